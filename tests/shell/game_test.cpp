#include "shell/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/global_options.h"
#include "engine/settings.h"
#include "shell/shell_log.h"
#include "shell/shell_settings.h"
#include "shell/shell_test_util.h"
#include "support/found.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;
using test::TProbeScreen;

// The effects a window needs to hide slowly: a hide effect of 300 ms.
const char* const kHideEffect = R"(
      <effects><widgets>
        <widget type="func_appearance_effect" name="hide_effect" durationtime="300">
          <widgets><widget type="surface_widget" name="s" visible="yes"/></widgets>
        </widget>
      </widgets></effects>)";

// A probe screen whose window at (Left, Top) holds one box of W x H named after the screen.
std::string Screen(const std::string& name, int left = 0, int top = 0, int w = 800, int h = 600,
                   const std::string& extra = {}, const std::string& box = {}) {
  return R"(<gamescreen type="ProbeScreen" name=")" + name + R"("><window left=")" +
         std::to_string(left) + R"(" top=")" + std::to_string(top) +
         R"("><widgets><widget type="probe_widget" name=")" + name +
         R"(_box" visible="yes" mousestop="yes" tabstop="yes" )" + box + R"( width=")" +
         std::to_string(w) + R"(" height=")" + std::to_string(h) + R"("/></widgets>)" + extra +
         "</window></gamescreen>";
}

struct GameXml {
  std::string attrs =
      R"(splashlogosgs="GS_Logos" splashgs="GS_Splash" closequerygs="GS_Quit" maings="GS_Main")";
  std::string custom_settings;
  std::string cursors = R"(
      <cursors default_cursor_name="arrow">
        <cursor name="hand"/>
        <cursor name="arrow" hotspotx="2" hotspoty="3">
          <widget type="probe_widget" name="arrow_pic" width="16" height="16"/>
        </cursor>
      </cursors>)";
  // The boxes of the splash and of the hiding screen decline keys.
  std::string screens =
      Screen("GS_Logos") + Screen("GS_Splash", 0, 0, 800, 600, {}, R"(handles="no")") +
      Screen("GS_Main") + Screen("GS_Quit", 200, 150, 400, 300) +
      Screen("GS_Dialog", 100, 100, 200, 100) +
      Screen("GS_Hiding", 0, 0, 800, 600, kHideEffect, R"(handles="no")") + Screen("GS_Other");
  std::string Text() const {
    return R"(<game name="Zimbrok" type="Game" )" + attrs + ">" + custom_settings + cursors + R"(
      <resourcefiles>
        <resourcefile name="fonts" filename="data/res/fonts.xml" loadmode="synch"/>
        <resourcefile name="common" filename="data/res/common.xml" loadmode="asynch"/>
        <resourcefile name="sounds" filename="data/res/sounds.xml"/>
      </resourcefiles>
      <params>
        <param name="ShowHints" value="yes"/>
        <param name="MusicVolume" value="40"/>
        <param name="ScreenWidth" value="800"/>
        <param name="level_defs" value="defs"/>
      </params>
      <gamescreens>)" +
           screens + "</gamescreens></game>";
  }
};

class GameTest : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    gProductName = "GameTest";
    ResetShellSettings();
    gGlobalOptionNames = ";FullScreenMode;MusicVolume;SoundVolume;ShowHints;WideScreenMode;";
    CreateGlobalOptions();
    engine_->user_path = home_.Path().string() + "/";
    previous_sink_ = SetShellLogSink([this](const std::string& m) { failures_.push_back(m); });
  }
  void TearDown() override {
    if (game_) game_->DoneGame();
    game_.reset();
    SetShellLogSink(previous_sink_);
    DestroyGlobalOptions();
    ResetShellSettings();
    ResetEngineSettings();
    ShellTest::TearDown();
  }

  // The game of that main data, loaded and not yet initialised.
  Ref<TGame> Load(const GameXml& xml = {}) {
    game_ = test::LoadFromXml<TGame>(xml.Text());
    EXPECT_TRUE(game_);
    return game_;
  }
  // Loaded and initialised; the log is emptied.
  Ref<TGame> Start(const GameXml& xml = {}) {
    Load(xml);
    game_->InitGame(engine_.get());
    TakeShellLog();
    return game_;
  }
  // Loaded and initialised, the splash logos closed and the loading phase run: GS_Splash with
  // "LoadComplete" on top.
  Ref<TGame> Running(const GameXml& xml = {}) {
    Start(xml);
    Close("GS_Logos");
    Frame(10);
    Frame(10);
    TakeShellLog();
    return game_;
  }
  // One frame as the engine runs it.
  void Frame(uint32_t ms) {
    game_->UpdateGame(ms);
    game_->AfterUpdate();
  }
  Ref<TProbeScreen> ScreenOf(const std::string& name) {
    return Ref<TProbeScreen>(
        dynamic_cast<TProbeScreen*>(game_->GetGameScreens()->GetGameScreen(Variant(name)).get()));
  }
  bool Close(const std::string& name, IParamCollection* results = nullptr) {
    return game_->CloseGameScreen(ScreenOf(name).get(), results);
  }
  std::vector<std::string> Stack() {
    std::vector<std::string> names;
    IGSCollection* stack = game_->GetScreenStack();
    for (int i = 0; i < stack->GetCount(); ++i) {
      names.push_back(test::Found(stack->GetGameScreen(Variant(int32_t(i))))->GetName());
    }
    return names;
  }
  std::string Stored(const std::string& option) {
    std::string value;
    GetGlobalOption(option, value);
    return value;
  }
  static Log Only(const Log& log, const std::string& prefix) {
    Log out;
    for (const std::string& line : log) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }

  test::TempFolder home_;
  test::TempFolder data_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  test::ScopedEnv root_{"ZIMBROK_DATA_DIR", data_.Path().string()};
  Ref<TGame> game_;
  std::vector<std::string> failures_;
  std::function<void(const std::string&)> previous_sink_;
};

TEST_F(GameTest, LoadsTheGameElementAndSavesItInTheSameOrder) {
  GameXml xml;
  xml.custom_settings =
      R"(<custom_settings><custom_setting name="extra" filename="x.xml"/></custom_settings>)";
  Load(xml);
  EXPECT_EQ(game_->GetSplashLogosScreenName(), "GS_Logos");
  EXPECT_EQ(game_->GetSplashScreenName(), "GS_Splash");
  EXPECT_EQ(game_->GetCloseQueryScreenName(), "GS_Quit");
  EXPECT_EQ(game_->GetMainScreenName(), "GS_Main");
  EXPECT_EQ(game_->GetGameScreens()->GetCount(), 7);
  EXPECT_EQ(game_->GetResourceFiles()->GetCount(), 3);
  EXPECT_EQ(game_->GetCursors()->GetCount(), 2);
  EXPECT_EQ(game_->GetCustomSettingsList()->GetCount(), 1);
  EXPECT_EQ(game_->GetGameParam("LEVEL_DEFS").ToString(), "defs");
  EXPECT_TRUE(game_->GetGameParam("NoSuchParam").IsNull());
  EXPECT_FALSE(game_->GetEngine());
  EXPECT_TRUE(game_->IsLoadingNotStarted());
  EXPECT_TRUE(game_->IsLoadingPending());
  EXPECT_FALSE(game_->IsSplashLogosShown());

  const std::string saved = test::SavedXml(game_, "game");
  const char* order[] = {
      "splashlogosgs=", "splashgs=",      "closequerygs=", "maings=",     "<custom_settings",
      "<cursors",       "<resourcefiles", "<params",       "<gamescreens"};
  size_t at = 0;
  for (const char* item : order) {
    size_t found = saved.find(item);
    ASSERT_NE(found, std::string::npos) << item;
    EXPECT_GT(found, at) << item;
    at = found;
  }

  // Without attributes and children: empty names, empty lists, no custom settings.
  auto bare = test::LoadFromXml<TGame>(R"(<game name="G" type="Game"/>)");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetMainScreenName(), "");
  EXPECT_EQ(bare->GetGameScreens()->GetCount(), 0);
  EXPECT_FALSE(bare->GetCustomSettingsList());
  EXPECT_EQ(test::SavedXml(bare, "game").find("splashgs"), std::string::npos);
}

TEST_F(GameTest, StartUpRunsItsStepsInOrder) {
  GameXml xml;
  xml.custom_settings =
      R"(<custom_settings><custom_setting name="extra" filename="data/extra.xml"/></custom_settings>)";
  engine_->files["data/extra.xml"] =
      R"(<s><commands><command type="param_command" name="p" paramname="Extra" value="1"/></commands></s>)";
  SetGlobalOption("MusicVolume", "55");
  for (const char* file : {"highscores.dat", "records.dat", "users.dat"}) {
    test::WriteTestFile(engine_->user_path + file, "");
  }
  Load(xml);
  TakeShellLog();
  game_->InitGame(engine_.get());
  Log log = TakeShellLog();
  EXPECT_EQ(Only(log, "LoadTextFile " + engine_->user_path),
            (Log{"LoadTextFile " + engine_->user_path + "highscores.dat",
                 "LoadTextFile " + engine_->user_path + "records.dat",
                 "LoadTextFile " + engine_->user_path + "users.dat"}));
  // Player data, cursor, options, "synch" files, screens, the splash logos, custom settings.
  auto at = [&](const std::string& line) {
    auto it = std::find(log.begin(), log.end(), line);
    EXPECT_NE(it, log.end()) << line << "\n" << ::testing::PrintToString(log);
    return it - log.begin();
  };
  EXPECT_LT(at("LoadTextFile " + engine_->user_path + "users.dat"), at("HideSystemCursor"));
  EXPECT_LT(at("HideSystemCursor"), at("SetOption MusicVolume=55"));
  EXPECT_LT(at("SetOption MusicVolume=55"), at("SetOption ScreenWidth=800"));
  EXPECT_LT(at("SetOption ScreenWidth=800"), at("LoadResourceFile data/res/fonts.xml fonts"));
  EXPECT_LT(at("LoadResourceFile data/res/fonts.xml fonts"), at("GS_Logos SetOwner"));
  EXPECT_LT(at("GS_Other SetOwner"), at("GS_Logos InitScreen"));
  EXPECT_LT(at("GS_Logos AfterShow"), at("LoadTextFile data/extra.xml"));
  EXPECT_EQ(Only(log, "LoadResourceFile"), (Log{"LoadResourceFile data/res/fonts.xml fonts"}));
  EXPECT_EQ(Only(log, "ApplyDisplayOptions"), Log{});  // the engine applies them when it runs
  EXPECT_EQ(game_->GetGameParam("Extra").ToString(), "1");
  EXPECT_EQ(game_->GetGameParam("MusicVolume").ToString(), "55");  // the store's value
  EXPECT_EQ(Stored("ShowHints"), "yes");  // the data's value, written to the store
  EXPECT_EQ(Stored("ScreenWidth"), "");   // no global option
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Logos"}));
  EXPECT_TRUE(game_->IsSplashLogosShown());
  // The cursor widgets belong to the game and the default cursor is current.
  Ref<ICursor> arrow = game_->GetCursors()->GetCurrentCursor();
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->GetName(), "arrow");
  EXPECT_EQ(arrow->GetWidget()->GetOwner(), static_cast<IWidgetOwner*>(game_.get()));
}

TEST_F(GameTest, TheLoadingPhaseRunsOnceAfterTheLogosWithNestedFramesAndNoQuitting) {
  Start();
  // While the logos are up only the top screen is updated; the cursor stands still.
  engine_->mouse = TPoint{100, 100};
  Frame(10);
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Logos Update 10"}));
  EXPECT_FALSE(game_->CanQuit());
  ASSERT_TRUE(Close("GS_Logos"));
  TakeShellLog();
  Frame(10);  // the update that finds the logos gone does nothing more
  EXPECT_EQ(Only(TakeShellLog(), "LoadResourceFile"), Log{});
  EXPECT_FALSE(game_->IsSplashLogosShown());
  EXPECT_TRUE(game_->IsLoadingPending());

  std::vector<bool> quit_allowed;
  engine_->on_load_resource_file = [&](const std::string&) {
    // The engine runs a whole frame between two resources: nested in the loading update.
    quit_allowed.push_back(game_->CanQuit());
    Frame(10);
  };
  Frame(10);
  engine_->on_load_resource_file = nullptr;
  Log log = TakeShellLog();
  EXPECT_EQ(Only(log, "LoadResourceFile"),
            (Log{"LoadResourceFile data/res/common.xml common pump",
                 "LoadResourceFile data/res/sounds.xml sounds pump"}));
  EXPECT_EQ(quit_allowed, (std::vector<bool>{false, false}));
  EXPECT_EQ(Only(log, "GS_Splash InitScreen"),
            (Log{"GS_Splash InitScreen", "GS_Splash InitScreen {LoadComplete=True}"}));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash"}));
  EXPECT_FALSE(game_->IsLoadingNotStarted());
  // The cursor follows the mouse less its hot spot.
  Ref<IWidget> arrow = game_->GetCursors()->GetCurrentCursor()->GetWidget();
  EXPECT_EQ(arrow->GetAnchorLeft(), 98.0);
  EXPECT_EQ(arrow->GetAnchorTop(), 97.0);
  // A later update does not load again.
  Frame(10);
  EXPECT_EQ(Only(TakeShellLog(), "LoadResourceFile"), Log{});
}

TEST_F(GameTest, WithoutLogosOrSplashTheMainScreenFollowsTheFirstUpdate) {
  GameXml xml;
  xml.attrs = R"(maings="GS_Main")";
  Start(xml);
  EXPECT_FALSE(game_->IsSplashLogosShown());
  EXPECT_EQ(Stack(), std::vector<std::string>{});
  Frame(10);
  EXPECT_EQ(Only(TakeShellLog(), "LoadResourceFile").size(), 2u);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Main"}));
  game_->ShowMainScreen();  // already shown: nothing changes
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Main"}));
}

TEST_F(GameTest, ASplashScreenThatHidesSlowlyIsShownAgainOnceItHasLeft) {
  GameXml xml;
  xml.attrs = R"(splashgs="GS_Hiding" maings="GS_Main")";
  Start(xml);
  Frame(10);
  // Closing the splash started its hide effect: it is still in the stack.
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Hiding"}));
  EXPECT_FALSE(game_->IsLoadingNotStarted());
  for (int i = 0; i < 4; ++i) Frame(100);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Hiding"}));
  EXPECT_EQ(Only(TakeShellLog(), "GS_Hiding InitScreen"),
            (Log{"GS_Hiding InitScreen", "GS_Hiding InitScreen {LoadComplete=True}"}));
  EXPECT_TRUE(test::Found(ScreenOf("GS_Hiding"))->IsWindowVisible());
}

TEST_F(GameTest, ShowingIsRefusedForAShownOrUnknownScreenAndCoversTheTop) {
  Running();
  EXPECT_FALSE(game_->ShowGameScreen("GS_Splash", nullptr));
  EXPECT_FALSE(game_->ShowGameScreen("gs_splash", nullptr));
  EXPECT_FALSE(game_->ShowGameScreen("GS_Nowhere", nullptr));
  EXPECT_FALSE(game_->ShowGameScreen("", nullptr));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash"}));

  engine_->rects.clear();
  ASSERT_TRUE(game_->ShowGameScreen("GS_Dialog", nullptr));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash", "GS_Dialog"}));
  EXPECT_FALSE(test::Found(ScreenOf("GS_Splash"))->IsActive());
  EXPECT_TRUE(test::Found(ScreenOf("GS_Dialog"))->IsActive());
  EXPECT_NE(std::find(engine_->rects.begin(), engine_->rects.end(), TRect{100, 100, 300, 200}),
            engine_->rects.end());
}

TEST_F(GameTest, OnlyTheTopClosesAndTheScreenBeneathHearsItBeforeTheCallReturns) {
  Running();
  game_->ShowGameScreen("GS_Main", nullptr);
  game_->ShowGameScreen("GS_Dialog", nullptr);
  TakeShellLog();
  Ref<IParamCollection> results = CreateParamCollection();
  results->SetValue("Button", Variant("button_yes"));
  EXPECT_FALSE(Close("GS_Main", results.get()));
  EXPECT_FALSE(game_->CloseGameScreen(nullptr, results.get()));
  EXPECT_FALSE(game_->GetLastCloseResults());
  EXPECT_EQ(TakeShellLog(), Log{});

  ASSERT_TRUE(Close("GS_Dialog", results.get()));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash", "GS_Main"}));
  EXPECT_TRUE(test::Found(ScreenOf("GS_Main"))->IsActive());
  EXPECT_EQ(Only(TakeShellLog(), "GS_Main"),
            (Log{"GS_Main ChildClosed GS_Dialog {Button=button_yes}"}));
  EXPECT_EQ(game_->GetLastCloseResults(), results);
}

TEST_F(GameTest, AHidingScreenStaysOnTopUpdatedUntilItsEffectEnds) {
  Running();
  game_->ShowGameScreen("GS_Hiding", nullptr);
  Frame(10);
  ASSERT_TRUE(Close("GS_Hiding"));
  Frame(0);
  TakeShellLog();
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash", "GS_Hiding"}));
  EXPECT_FALSE(game_->ShowGameScreen("GS_Hiding", nullptr));  // hiding is still shown
  Frame(200);
  EXPECT_EQ(Only(TakeShellLog(), "GS_"), (Log{"GS_Hiding Update 200"}));
  // Input still reaches it while it hides.
  EXPECT_FALSE(game_->GameKeyEvent(kKeyEventDown, 'a', 0));
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Hiding_box FocusGained", "GS_Hiding_box Key 1 97"}));
  Frame(100);
  EXPECT_EQ(Only(TakeShellLog(), "GS_"),
            (Log{"GS_Hiding Update 100", "GS_Splash ChildClosed GS_Hiding"}));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash"}));
}

TEST_F(GameTest, AScreenShownOverAHidingOneFreezesItUntilItsOwnCloseComesBack) {
  Running();
  game_->ShowGameScreen("GS_Hiding", nullptr);
  Frame(10);
  Close("GS_Hiding");
  Frame(100);
  game_->ShowGameScreen("GS_Dialog", nullptr);
  TakeShellLog();
  for (int i = 0; i < 5; ++i) Frame(100);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash", "GS_Hiding", "GS_Dialog"}));
  EXPECT_EQ(Only(TakeShellLog(), "GS_Hiding"), Log{});

  Ref<IParamCollection> results = CreateParamCollection();
  results->SetValue("Button", Variant("button_ok"));
  Close("GS_Dialog", results.get());
  EXPECT_EQ(Only(TakeShellLog(), "GS_Hiding"),
            (Log{"GS_Hiding ChildClosed GS_Dialog {Button=button_ok}"}));
  Frame(150);
  Frame(150);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash"}));
  EXPECT_EQ(Only(TakeShellLog(), "GS_Splash ChildClosed"),
            (Log{"GS_Splash ChildClosed GS_Hiding {Button=button_ok}"}));
}

TEST_F(GameTest, OnlyTheTopScreenIsUpdatedAndReceivesInput) {
  Running();
  game_->ShowGameScreen("GS_Main", nullptr);
  game_->ShowGameScreen("GS_Dialog", nullptr);
  TakeShellLog();
  Frame(10);
  EXPECT_EQ(Only(TakeShellLog(), "GS_"), (Log{"GS_Dialog Update 10"}));
  // The dialog's box covers (100, 100)-(300, 200); outside it nothing stops the mouse.
  EXPECT_TRUE(game_->GameMouseEvent(kMouseLeftDown, 150, 150, 0));
  EXPECT_FALSE(game_->GameMouseEvent(kMouseLeftDown, 50, 50, 0));
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Dialog_box Mouse 11 150,150"}));
  EXPECT_TRUE(game_->GameKeyEvent(kKeyEventDown, 'x', 0));
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Dialog_box Key 1 120"}));

  game_->ActivateGame(false);
  EXPECT_EQ(TakeShellLog(), (Log{"GS_Splash AppActivated no", "GS_Main AppActivated no",
                                 "GS_Dialog AppActivated no"}));
}

// A quick further click reaches only the screen that took the click before it. When that click
// closed its dialog, the screen beneath never saw it: the further clicks of the series, press
// and release, are dropped (no double click there, and no click on what lies under the
// pointer); a new single click there starts a series of its own.
TEST_F(GameTest, AQuickFurtherClickReachesOnlyTheScreenThatTookTheClickBefore) {
  Running();
  game_->ShowGameScreen("GS_Main", nullptr);
  struct Case {
    int32_t press;
    int32_t further;
    int32_t release;
  } cases[] = {{kMouseLeftDown, kMouseLeftMultiDown, kMouseLeftUp},
               {kMouseRightDown, kMouseRightMultiDown, kMouseRightUp}};
  auto seen = [](int32_t code) { return "GS_Main_box Mouse " + std::to_string(code) + " 150,150"; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.further);
    ASSERT_TRUE(game_->ShowGameScreen("GS_Dialog", nullptr));
    EXPECT_TRUE(game_->GameMouseEvent(c.press, 150, 150, 0));
    EXPECT_TRUE(game_->GameMouseEvent(c.release, 150, 150, 0));
    ASSERT_TRUE(Close("GS_Dialog"));
    TakeShellLog();
    for (int click = 2; click <= 3; ++click) {
      EXPECT_FALSE(game_->GameMouseEvent(c.further, 150, 150, 0));
      EXPECT_FALSE(game_->GameMouseEvent(c.release, 150, 150, 0));
    }
    EXPECT_EQ(Only(TakeShellLog(), "GS_Main_box"), Log{});
    EXPECT_TRUE(game_->GameMouseEvent(c.press, 150, 150, 0));
    EXPECT_TRUE(game_->GameMouseEvent(c.release, 150, 150, 0));
    EXPECT_TRUE(game_->GameMouseEvent(c.further, 150, 150, 0));
    EXPECT_EQ(Only(TakeShellLog(), "GS_Main_box"),
              (Log{seen(c.press), seen(c.release), seen(c.further)}));
    EXPECT_TRUE(game_->GameMouseEvent(c.release, 150, 150, 0));
  }
}

TEST_F(GameTest, AHandledPressRestartsTheCursorAnimation) {
  Running();
  game_->ShowGameScreen("GS_Dialog", nullptr);
  Ref<IWidget> arrow = game_->GetCursors()->GetCurrentCursor()->GetWidget();
  struct Case {
    int32_t code;
    int32_t x;
    bool restarted;
  } cases[] = {{kMouseLeftDown, 150, true},   {kMouseRightDown, 150, true},
               {kMouseMiddleDown, 150, true}, {kMouseLeftMultiDown, 150, false},
               {kMouseLeftUp, 150, false},    {kMouseLeftDown, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto* clock = dynamic_cast<TAbstractWidget*>(arrow.get());
    Frame(50);
    ASSERT_GT(clock->GetCurrentTime(), 0);
    game_->GameMouseEvent(c.code, c.x, 150, 0);
    EXPECT_EQ(clock->GetCurrentTime() == 0, c.restarted);
  }
}

// A screen above may let the ones beneath show through (the probe boxes cannot tell that they
// hide them), so every stacked screen is drawn, even one wholly covered, from the bottom up; the
// cursor comes last.
TEST_F(GameTest, EveryStackedScreenIsDrawnFromTheBottomUpThenTheCursor) {
  Running();
  auto draws = [&] {
    Ref<TSurface> target = Create<TSurface>();
    target->SetSize(800, 600);
    TakeShellLog();
    game_->DrawGame(target.get());
    Log log = TakeShellLog();
    Log out = Only(log, "GS_");
    for (const std::string& line : Only(log, "arrow_pic")) out.push_back(line);
    return out;
  };
  game_->ShowGameScreen("GS_Dialog", nullptr);
  game_->ShowGameScreen("GS_Main", nullptr);  // covers both screens beneath
  engine_->mouse = TPoint{50, 60};
  Frame(10);
  EXPECT_EQ(draws(), (Log{"GS_Splash Draw", "GS_Splash_box Draw 0,0", "GS_Dialog Draw",
                          "GS_Dialog_box Draw 100,100", "GS_Main Draw", "GS_Main_box Draw 0,0",
                          "arrow_pic Draw 48,57"}));
}

// A screen whose window paints over every pixel of the surface hides the screens beneath: they
// are not drawn at all. One that leaves a pixel to them, or lets them show through, does not.
TEST_F(GameTest, TheScreensBeneathAScreenThatPaintsOverTheSurfaceAreNotDrawn) {
  struct Case {
    const char* what;
    int left;
    int width;
    const char* color;
    bool hides;
  } cases[] = {{"an opaque fill over all", 0, 800, "$FF3080C0", true},
               {"a see-through fill", 0, 800, "$F03080C0", false},
               {"a column left out", 1, 800, "$FF3080C0", false},
               {"a narrower fill", 0, 799, "$FF3080C0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameXml xml;
    xml.screens += R"(<gamescreen type="ProbeScreen" name="GS_Cover"><window left=")" +
                   std::to_string(c.left) +
                   R"(" top="0"><widgets><widget type="rect_widget" name="fill" visible="yes" )"
                   R"(height="600" width=")" +
                   std::to_string(c.width) + R"(" color=")" + c.color +
                   R"("/></widgets></window></gamescreen>)";
    Running(xml);
    game_->ShowGameScreen("GS_Dialog", nullptr);
    game_->ShowGameScreen("GS_Cover", nullptr);
    Frame(10);
    Ref<TSurface> target = Create<TSurface>();
    target->SetSize(800, 600);
    TakeShellLog();
    game_->DrawGame(target.get());
    const Log beneath{"GS_Splash Draw", "GS_Splash_box Draw 0,0", "GS_Dialog Draw",
                      "GS_Dialog_box Draw 100,100"};
    Log expected = c.hides ? Log{} : beneath;
    expected.push_back("GS_Cover Draw");
    EXPECT_EQ(Only(TakeShellLog(), "GS_"), expected);
    game_->DoneGame();
    game_.reset();
  }
}

// The place the cursor left under a see-through screen that covers the whole game shows what
// lies beneath again, not the cursor seen through it.
TEST_F(GameTest, TheCursorLeavesNothingBehindUnderASeeThroughScreen) {
  GameXml xml;
  auto rect_screen = [](const std::string& name, const std::string& color) {
    return R"(<gamescreen type="GameScreen" name=")" + name +
           R"("><window left="0" top="0"><widgets><widget type="rect_widget" name="fill" )"
           R"(visible="yes" width="800" height="600" color=")" +
           color + R"("/></widgets></window></gamescreen>)";
  };
  xml.screens = Screen("GS_Logos") + Screen("GS_Splash", 0, 0, 800, 600, {}, R"(handles="no")") +
                rect_screen("GS_Ground", "$FF3080C0") + rect_screen("GS_Shade", "$80000000");
  xml.cursors = R"(<cursors default_cursor_name="square"><cursor name="square">
      <widget type="rect_widget" name="square_pic" width="12" height="12" color="$FFFFFFFF"/>
      </cursor></cursors>)";
  Running(xml);
  ASSERT_TRUE(game_->ShowGameScreen("GS_Ground", nullptr));
  ASSERT_TRUE(game_->ShowGameScreen("GS_Shade", nullptr));

  // The engine's frame: the reported areas become the screen's dirty region, and the game
  // draws when there is one.
  Ref<TSurface> screen = Create<TSurface>();
  screen->SetSize(800, 600);
  auto frame = [&] {
    Frame(10);
    for (const TRect& r : engine_->rects) screen->AddDirtyRect(r);
    if (!engine_->rects.empty()) game_->DrawGame(screen.get());
    engine_->rects.clear();
    screen->ClearDirtyRects();
  };
  auto pixel = [&](int x, int y) {
    uint32_t color = 0;
    screen->GetPixel(color, x, y);
    return color & 0xFFFFFF;
  };
  const std::pair<int, int> path[] = {{100, 100}, {104, 103}, {300, 300}, {300, 300}};
  for (auto [x, y] : path) {
    engine_->mouse = TPoint{x, y};
    game_->GameMouseEvent(kMouseMove, x, y, 0);
    frame();
  }
  EXPECT_EQ(pixel(305, 305), 0xFFFFFFu);
  const uint32_t untouched = pixel(500, 100);
  EXPECT_NE(untouched, 0u);  // the ground shows through the shade
  for (auto [x, y] : {std::pair{100, 100}, {110, 110}, {115, 114}})
    EXPECT_EQ(pixel(x, y), untouched) << x << "," << y;
}

// Until the pointer has been over the game, the cursor would stand where nobody pointed; during
// the logos it does not follow the pointer at all.
TEST_F(GameTest, TheCursorIsDrawnOnlyOnceItWasPlacedAtThePointer) {
  Start();
  Ref<TSurface> target = Create<TSurface>();
  target->SetSize(800, 600);
  auto cursor_draws = [&] {
    TakeShellLog();
    game_->DrawGame(target.get());
    return Only(TakeShellLog(), "arrow_pic");
  };
  engine_->mouse = TPoint{40, 30};
  Frame(10);
  EXPECT_EQ(cursor_draws(), Log{});  // the logos, with the pointer over the game
  Close("GS_Logos");
  engine_->mouse_over = false;
  Frame(10);  // the update that finds the logos gone does nothing more
  Frame(10);
  EXPECT_EQ(cursor_draws(), Log{});  // the pointer is not over the game
  engine_->mouse_over = true;
  engine_->rects.clear();
  Frame(10);
  EXPECT_EQ(cursor_draws(), Log{"arrow_pic Draw 38,27"});
  // Its area is reported, so that the frame draws it.
  const TRect placed{38, 27, 54, 43};
  EXPECT_NE(std::find(engine_->rects.begin(), engine_->rects.end(), placed), engine_->rects.end());
  // It stays once the pointer has left.
  engine_->mouse_over = false;
  Frame(10);
  EXPECT_EQ(cursor_draws(), Log{"arrow_pic Draw 38,27"});
}

TEST_F(GameTest, CommandKeysSwitchEngineOptionsAndSaveOnlyGlobalOnes) {
  Running();
  struct Case {
    int32_t kind;
    uint8_t key;
    uint32_t mods;
    bool handled;
    Log log;
  } cases[] = {
      {kKeyEventDown, 'm', 0x100, true, {"SetOption FullScreenMode=yes", "ApplyDisplayOptions"}},
      {kKeyEventDown, 'M', 0x100, true, {"SetOption FullScreenMode=no", "ApplyDisplayOptions"}},
      {kKeyEventDown, 'f', 0x100, true, {"SetOption ShowFPS=yes", "ApplyDisplayOptions"}},
      {kKeyEventDown, 'R', 0x100, true, {"SetOption ShowRects=no", "ApplyDisplayOptions"}},
      {kKeyEventUp, 'm', 0x100, false, {}},
      {kKeyEventChar, 'm', 0x100, false, {}},
      {kKeyEventDown, 'm', 0, false, {}},
      {kKeyEventDown, 'q', 0x100, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.key)) + " " + std::to_string(c.kind));
    // The splash screen's box has the focus and declines every key.
    EXPECT_EQ(game_->GameKeyEvent(c.kind, c.key, c.mods), c.handled);
    Log log = TakeShellLog();
    Log options = Only(log, "SetOption");
    for (const std::string& line : Only(log, "ApplyDisplayOptions")) options.push_back(line);
    EXPECT_EQ(options, c.log);
  }
  EXPECT_EQ(Stored("FullScreenMode"), "no");
  EXPECT_EQ(game_->GetGameParam("FullScreenMode").ToString(), "no");
  EXPECT_EQ(Stored("ShowFPS"), "");
  EXPECT_EQ(game_->GetGameParam("ShowFPS").ToString(), "yes");
}

TEST_F(GameTest, GameParametersReachTheEngineAndTheOptionsStore) {
  Running();
  game_->SetGameParam("ShowHints", "no");  // global, not the engine's
  EXPECT_EQ(TakeShellLog(), Log{});
  EXPECT_EQ(Stored("ShowHints"), "no");
  game_->SetGameParam("MusicVolume", "40");  // the engine has it already: saved only
  EXPECT_EQ(TakeShellLog(), Log{});
  game_->SetGameParam("MusicVolume", "80");
  EXPECT_EQ(TakeShellLog(), (Log{"SetOption MusicVolume=80", "ApplyDisplayOptions"}));
  EXPECT_EQ(Stored("MusicVolume"), "80");
  game_->SetGameParam("Brand_new", "x");
  EXPECT_EQ(game_->GetGameParam("brand_new").ToString(), "x");
  EXPECT_EQ(Stored("Brand_new"), "");

  game_->SetGameParamNoSave("SoundVolume", Variant("12"));
  EXPECT_EQ(TakeShellLog(), (Log{"SetOption SoundVolume=12"}));
  EXPECT_EQ(Stored("SoundVolume"), "");
  EXPECT_TRUE(failures_.empty());

  // An options file that cannot be written keeps the old file and is reported.
  DestroyGlobalOptions();
  game_->SetGameParam("ShowHints", "yes");
  EXPECT_EQ(game_->GetGameParam("ShowHints").ToString(), "yes");
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].find("\"ShowHints\" cannot be saved"), std::string::npos);
  CreateGlobalOptions();
  EXPECT_EQ(Stored("ShowHints"), "no");
}

TEST_F(GameTest, QuittingAsksOnceThroughTheCloseQueryScreen) {
  Start();
  EXPECT_FALSE(game_->CanQuit());  // before loading
  Close("GS_Logos");
  Frame(10);
  Frame(10);
  EXPECT_FALSE(game_->CanQuit());
  EXPECT_EQ(Stack(), (std::vector<std::string>{"GS_Splash", "GS_Quit"}));
  EXPECT_TRUE(game_->CanQuit());

  // A close-query name that names no screen grants the first request after loading.
  game_->DoneGame();
  GameXml no_screen;
  no_screen.attrs = R"(closequerygs="GS_NoSuchScreen")";
  Start(no_screen);
  EXPECT_FALSE(game_->CanQuit());
  Frame(10);
  EXPECT_TRUE(game_->CanQuit());
}

TEST_F(GameTest, DoneGameDetachesEverythingSavesProfilesAndUnloadsResources) {
  Running();
  game_->GetUserProfiles()->GetOrCreateProfile("Ann");
  game_->ShowGameScreen("GS_Main", nullptr);
  TakeShellLog();
  game_->DoneGame();
  Log log = TakeShellLog();
  EXPECT_EQ(Only(log, "UnloadResources"),
            (Log{"UnloadResources sounds", "UnloadResources common", "UnloadResources fonts"}));
  EXPECT_EQ(Only(log, "GS_Logos"), (Log{"GS_Logos ClearOwner"}));
  EXPECT_EQ(Stack(), std::vector<std::string>{});
  EXPECT_FALSE(game_->GetEngine());
  EXPECT_FALSE(game_->GetUserProfiles());
  EXPECT_TRUE(game_->GetGameParam("ShowHints").IsNull());
  EXPECT_FALSE(game_->GetCursors()->GetCurrentCursor()->GetWidget()->GetOwner());
  EXPECT_NE(std::find(log.begin(), log.end(), "SaveTextToUserFile users.dat"), log.end())
      << ::testing::PrintToString(log);
  game_.reset();
}

}  // namespace
}  // namespace zk
