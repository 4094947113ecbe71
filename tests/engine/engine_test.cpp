#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/cipher.h"
#include "core/log.h"
#include "core/object.h"
#include "engine/platform/headless_platform.h"
#include "engine/settings.h"
#include "support/lent_platform.h"
#include "support/recording_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_sounds.h"

namespace zk {
namespace {

using test::TRecordingGame;
using K = PlatformEventKind;
using Log = std::vector<std::string>;

const char* const kGameXml = R"(<game name="TestGame" type="RecordingGame" label="loaded"/>)";

// A registered class that is no game.
class TNotAGame : public TNamedObject {};

using test::TLentPlatform;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRecordingGame::Register();
    if (!FindObjectClass("NotAGame")) RegisterObjectClass<TNotAGame>("NotAGame");
    TRecordingGame::Log().clear();
    gMainDataFile = "data\\ini\\Zimbrok.ini";
    gMainDataCryptKey = "t3stk3yf0rth3ma1nd4t";
    gProductName = "EngineTest";
    NewPlatform(1280, 1024);
    SetPlatformFactory([this] { return std::make_unique<TLentPlatform>(*platform_); });
  }
  void TearDown() override {
    engine_.reset();
    gApp.reset();
    SetPlatformFactory({});
    ResetEngineSettings();
  }

  void NewPlatform(int display_width, int display_height) {
    engine_.reset();
    owned_platform_ = std::make_unique<THeadlessPlatform>(display_width, display_height);
    platform_ = owned_platform_.get();
  }
  void WriteMainData(const std::string& xml) {
    test::WriteTestFile("data/ini/Zimbrok.ini", EncipherToHex(xml, gMainDataCryptKey));
  }
  // A new engine initialised on the main data file.
  bool Start(const std::string& xml = kGameXml) {
    WriteMainData(xml);
    engine_ = Create<TEngine>();
    return engine_->Initialize(gMainDataFile);
  }
  // What Run does before its loop.
  void Open() {
    engine_->SetRunning(true);
    engine_->ApplyDisplayOptions();
  }
  TRecordingGame& Game() { return *dynamic_cast<TRecordingGame*>(engine_->GetGame().get()); }
  // The calls since the last TakeLog.
  Log TakeLog() { return std::exchange(TRecordingGame::Log(), {}); }
  void Push(K kind, int button = 0, int clicks = 0, char16_t ch = 0, uint32_t mods = 0) {
    PlatformEvent e;
    e.kind = kind;
    e.button = button;
    e.clicks = clicks;
    e.character = ch;
    e.modifiers = mods;
    platform_->PushEvent(e);
  }
  // One tick; the calls it made.
  Log Tick() {
    TakeLog();
    engine_->EngineTick();
    return TakeLog();
  }
  void Option(const std::string& name, const std::string& value) {
    engine_->SetOption(name, value);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
  }

  test::TTempDataDir dir_{"engine"};
  test::ScopedEnv data_dir_{"ZIMBROK_DATA_DIR", dir_.Path()};
  test::TempFolder home_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.Path().string()};
  std::unique_ptr<THeadlessPlatform> owned_platform_;
  THeadlessPlatform* platform_ = nullptr;
  Ref<TEngine> engine_;
};

Log Frame(uint32_t elapsed) {
  return {"Update " + std::to_string(elapsed), "AfterUpdate"};
}

TEST_F(EngineTest, InitializeSetsTheDefaultsAndCreatesTheGameWithoutADisplay) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(TakeLog(), Log{"InitGame TestGame"});
  EXPECT_EQ(Game().label, "loaded");
  EXPECT_EQ(Game().engine, static_cast<IEngine*>(engine_.get()));

  const std::pair<const char*, const char*> defaults[] = {
      {"ScreenWidth", "640"},   {"ScreenHeight", "480"},  {"ScreenBPP", "0"},
      {"FullScreenMode", "no"}, {"WideScreenMode", "no"}, {"ApplicationCaption", "EngineTest"},
      {"SoundVolume", "70"},    {"MusicVolume", "30"},    {"ShowFPS", "no"},
      {"ShowRects", "yes"},
  };
  ASSERT_EQ(engine_->Options()->GetCount(), 10);
  for (int i = 0; i < 10; ++i) {
    Ref<IParam> param = engine_->Options()->GetParam(Variant(int32_t(i)));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetName(), defaults[i].first);
    EXPECT_EQ(param->GetValue().ToString(), defaults[i].second);
  }
  EXPECT_TRUE(engine_->GetOption("NoSuchOption").IsEmpty());
  EXPECT_TRUE(engine_->IsActive());
  EXPECT_TRUE(engine_->IsRunning());
  EXPECT_EQ(engine_->FrameInterval(), 10u);
  EXPECT_EQ(engine_->Caption(), "EngineTest");
  // The display options are written without effect until the display is opened.
  EXPECT_EQ(engine_->DisplayWidth(), 0);
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::None);
  EXPECT_EQ(platform_->WindowsCreated(), 0);
}

TEST_F(EngineTest, AStartThatFailsFinishesOnceWithoutADisplay) {
  const std::string key = "t3stk3yf0rth3ma1nd4t";
  struct Case {
    const char* what;
    std::string file;  // "" leaves no file
    const char* reason;
  } cases[] = {
      {"missing file", "", "cannot be read"},
      {"damaged file", "this is not hexadecimal text at all\n", "another key"},
      {"another key", EncipherToHex(kGameXml, "an0th3rk3yw1th20chrs"), "another key"},
      {"not enciphered", kGameXml, "another key"},
      {"no element", EncipherToHex("<!-- nothing -->", key), "holds no document"},
      {"no type", EncipherToHex(R"(<game name="x"/>)", key), "names no game type"},
      {"unknown type", EncipherToHex(R"(<game type="NoSuchGame"/>)", key), "no class"},
      {"not a game", EncipherToHex(R"(<game type="NotAGame"/>)", key), "not a game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewPlatform(1280, 1024);
    std::remove("data/ini/Zimbrok.ini");
    if (!c.file.empty()) test::WriteTestFile("data/ini/Zimbrok.ini", c.file);
    std::string failure;
    EXPECT_FALSE(RunApplication(&failure));
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    EXPECT_NE(failure.find("data/ini/Zimbrok.ini"), std::string::npos) << failure;
    EXPECT_FALSE(gApp);
    EXPECT_EQ(platform_->WindowsCreated() + platform_->FullScreensCreated(), 0);
    EXPECT_EQ(platform_->DestroyDisplayCalls(), 1);  // Finish ran once
    EXPECT_EQ(TakeLog(), Log{});
  }
}

TEST_F(EngineTest, AGameThatFailsToStartIsFinishedOnce) {
  EXPECT_FALSE(Start(R"(<game name="G" type="RecordingGame" fail_init="yes"/>)"));
  EXPECT_EQ(TakeLog(), (Log{"InitGame G", "DoneGame"}));
  EXPECT_EQ(platform_->DestroyDisplayCalls(), 1);
  EXPECT_NE(engine_->StartFailure().find("the game cannot start"), std::string::npos);
}

TEST_F(EngineTest, RunApplicationRunsUntilTheGameQuitsThenFinishes) {
  WriteMainData(R"(<game name="G" type="RecordingGame" quit_after="3"/>)");
  std::string failure;
  EXPECT_TRUE(RunApplication(&failure)) << failure;
  EXPECT_FALSE(gApp);
  Log expected{"InitGame G", "Update 10", "AfterUpdate", "Update 10", "AfterUpdate",
               "Update 10",  "CanQuit",   "AfterUpdate", "DoneGame"};
  EXPECT_EQ(TakeLog(), expected);
  EXPECT_EQ(platform_->WindowsCreated(), 1);
  EXPECT_EQ(platform_->PresentCount(), 1);  // the first frame; nothing changed after it
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::None);
  EXPECT_TRUE(platform_->CursorVisible());
}

// The updates and events of a log, without the other calls.
Log UpdatesAndKeys(const Log& log) {
  Log out;
  for (const std::string& call : log)
    if (call.starts_with("Update ") || call.starts_with("Key ")) out.push_back(call);
  return out;
}

// After a frame, drawn or not, a still game is not ticked: the loop waits for input, at most a
// minute at a time, or until the game's next change is due, and the frame after the wait gets
// the time that passed. A game that moves, or whose next change is due within a tick, keeps the
// 10 ms ticks.
TEST_F(EngineTest, RunWaitsForInputWhileTheGameIsStill) {
  struct Case {
    const char* what;
    bool still;
    int32_t still_for;
    bool draws;
    Log updates;
    uint64_t ms;  // virtual time at the end
  } cases[] = {
      {"moving", false, 0, false, {"Update 10", "Update 10", "Update 10", "Update 10"}, 40},
      {"still",
       true,
       0,
       false,
       {"Update 10", "Update 60000", "Update 60000", "Update 60000"},
       180010},
      {"next change in 420 ms",
       false,
       420,
       false,
       {"Update 10", "Update 420", "Update 420", "Update 420"},
       1270},
      {"next change within a tick",
       false,
       8,
       false,
       {"Update 10", "Update 10", "Update 10", "Update 10"},
       40},
      {"next change in 5 s",
       false,
       5000,
       false,
       {"Update 10", "Update 5000", "Update 5000", "Update 5000"},
       15010},
      {"still, drawing every frame",
       true,
       0,
       true,
       {"Update 10", "Update 60000", "Update 60000", "Update 60000"},
       180010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewPlatform(1280, 1024);
    ASSERT_TRUE(Start(R"(<game type="RecordingGame" quit_after="4"/>)"));
    Game().still = c.still;
    Game().still_for = c.still_for;
    Game().invalidate = c.draws;
    Game().changed_area = TRect{0, 0, 8, 8};
    TakeLog();
    engine_->Run();
    EXPECT_TRUE(engine_->RunFailure().empty());
    EXPECT_EQ(UpdatesAndKeys(TakeLog()), c.updates);
    EXPECT_EQ(platform_->Microseconds(), c.ms * 1000);
  }
}

// Input that comes while a still game waits is handed on after a frame that gives the game the
// time waited; the next frame follows a tick later.
TEST_F(EngineTest, InputEndsTheWaitOfAStillGameAfterAFrame) {
  ASSERT_TRUE(Start(R"(<game type="RecordingGame" still="yes" quit_after="5"/>)"));
  Game().on_update = [&](int update) {
    if (update == 2) Push(K::KeyDown, 0, 0, uint8_t('k'));
  };
  TakeLog();
  engine_->Run();
  EXPECT_EQ(UpdatesAndKeys(TakeLog()), (Log{"Update 10", "Update 60000", "Update 0", "Key 1 107 0",
                                            "Update 10", "Update 60000"}));
  EXPECT_EQ(platform_->Microseconds(), 120'020'000u);
}

TEST_F(EngineTest, RunOpensTheWindowCentredWithTheCaption) {
  ASSERT_TRUE(Start(R"(<game type="RecordingGame" quit_after="1"/>)"));
  engine_->Run();
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::Window);
  EXPECT_EQ(platform_->WindowX(), (1280 - 640) / 2);
  EXPECT_EQ(platform_->WindowY(), (1024 - 480) / 2);
  EXPECT_EQ(platform_->DisplayWidth(), 640);
  EXPECT_EQ(platform_->DisplayHeight(), 480);
  EXPECT_EQ(platform_->Title(), "EngineTest");
  EXPECT_EQ(engine_->ScreenSurface()->GetWidth(), 640);
  EXPECT_EQ(engine_->ScreenSurface()->GetHeight(), 480);
  EXPECT_TRUE(engine_->RunFailure().empty());
}

// A tick of a game that the last frame found still runs no frame until the game's next change
// is due; the frame that reaches it gets all the time that passed. Input, an invalidated area,
// a moved pointer, a held button or a change made from outside run the next frame at once.
TEST_F(EngineTest, TicksOfAStillGameRunNoFrameUntilSomethingChanges) {
  struct Case {
    const char* what;
    std::function<void()> change;  // made after three quiet ticks; none when empty
    Log next;                      // the calls of the tick after it
  } cases[] = {
      {"nothing", nullptr, {}},
      {"an invalidated area",
       [&] { engine_->InvalidateRect(0, 0, 8, 8); },
       {"Update 40", "AfterUpdate", "Draw"}},
      {"a key", [&] { Push(K::KeyDown, 0, 0, uint8_t('k')); }, {"Key 1 107 0"}},
      {"the pointer moved", [&] { platform_->SetMouse(31, 40); }, Frame(40)},
      {"a button held", [&] { platform_->SetMouse(30, 40, kHeldLeft); }, Frame(40)},
      {"a change from outside", [&] { engine_->GameChanged(); }, Frame(40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewPlatform(1280, 1024);
    ASSERT_TRUE(Start());
    Open();
    platform_->SetMouse(30, 40);
    Game().still_for = 100;
    platform_->AdvanceMilliseconds(10);
    ASSERT_EQ(Tick(), Frame(10));
    for (int t = 0; t < 3; ++t) {
      platform_->AdvanceMilliseconds(10);
      EXPECT_EQ(Tick(), Log{});
    }
    if (!c.change) {
      for (int t = 3; t < 9; ++t) {
        platform_->AdvanceMilliseconds(10);
        EXPECT_EQ(Tick(), Log{});
      }
      platform_->AdvanceMilliseconds(10);
      EXPECT_EQ(Tick(), Frame(100));
      continue;
    }
    c.change();
    platform_->AdvanceMilliseconds(10);
    EXPECT_EQ(Tick(), c.next);
  }
  // A game that moves is ticked every time.
  NewPlatform(1280, 1024);
  ASSERT_TRUE(Start());
  Open();
  for (int t = 0; t < 3; ++t) {
    platform_->AdvanceMilliseconds(10);
    EXPECT_EQ(Tick(), Frame(10));
  }
}

TEST_F(EngineTest, EachTickHandlesOneEventOrRunsOneFrame) {
  ASSERT_TRUE(Start());
  Open();
  for (int i = 0; i < 12; ++i) Push(K::KeyDown, 0, 0, uint8_t('a' + i));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Tick(), Log{"Key 1 " + std::to_string('a' + i) + " 0"});
  platform_->AdvanceMilliseconds(10);
  EXPECT_EQ(Tick(), Frame(10));
}

TEST_F(EngineTest, FramesGetTheMillisecondsSinceThePreviousFrame) {
  ASSERT_TRUE(Start());
  Open();
  platform_->AdvanceMilliseconds(25);
  EXPECT_EQ(Tick(), Frame(25));
  platform_->AdvanceMilliseconds(10);
  EXPECT_EQ(Tick(), Frame(10));
  EXPECT_EQ(Tick(), Frame(0));
  // Sub-millisecond time counts once whole milliseconds have passed.
  platform_->SetMicroseconds(platform_->Microseconds() + 1500);
  EXPECT_EQ(Tick(), Frame(1));
  platform_->SetMicroseconds(platform_->Microseconds() + 500);
  EXPECT_EQ(Tick(), Frame(1));

  // Activation restarts the clock.
  platform_->AdvanceMilliseconds(40);
  engine_->SetActive(true);
  platform_->AdvanceMilliseconds(3);
  EXPECT_EQ(Tick(), Frame(3));

  // The millisecond clock wraps at 2^32 and differences still come out right.
  platform_->SetMicroseconds((uint64_t{0xFFFFFFFF} - 5) * 1000);
  engine_->SetRunning(true);
  platform_->AdvanceMilliseconds(20);
  EXPECT_EQ(Tick(), Frame(20));
}

// The display keeps showing the last frame: a frame is presented only when something changed,
// and then only the changed areas; a new display gets the whole frame once.
TEST_F(EngineTest, FramesArePresentedOnlyWhereSomethingChanged) {
  ASSERT_TRUE(Start());
  Open();
  TRecordingGame& game = Game();
  game.draw_pattern = true;
  using Areas = std::vector<std::tuple<int, int, int, int>>;
  auto areas = [&] {
    Areas out;
    for (const PlatformRect& r : platform_->LastPresentAreas())
      out.emplace_back(r.x, r.y, r.width, r.height);
    return out;
  };
  // The new window is shown the whole frame, drawn or not.
  EXPECT_EQ(Tick(), Frame(0));
  EXPECT_EQ(platform_->PresentCount(), 1);
  EXPECT_EQ(areas(), (Areas{{0, 0, 640, 480}}));
  EXPECT_EQ(platform_->FramePixel(5, 5), 0u);
  // Nothing changed: nothing drawn, nothing presented.
  EXPECT_EQ(Tick(), Frame(0));
  EXPECT_EQ(platform_->PresentCount(), 1);

  // Two changed areas: the game draws, and only those areas are presented (the pattern the
  // game wrote elsewhere does not reach the display).
  game.invalidate = true;
  game.changed_area = TRect{0, 0, 10, 10};
  game.more_changed_areas = {TRect{600, 470, 640, 480}};
  EXPECT_EQ(Tick(), (Log{"Update 0", "AfterUpdate", "Draw"}));
  EXPECT_EQ(platform_->PresentCount(), 2);
  EXPECT_EQ(areas(), (Areas{{0, 0, 10, 10}, {600, 470, 40, 10}}));
  ASSERT_EQ(platform_->FrameWidth(), 640);
  EXPECT_EQ(platform_->FramePixel(5, 5), TRecordingGame::Pattern(5, 5));
  EXPECT_EQ(platform_->FramePixel(639, 479), TRecordingGame::Pattern(639, 479));
  EXPECT_EQ(platform_->FramePixel(320, 240), 0u);
  // The frame ends with the dirty region and the redraw request cleared.
  EXPECT_FALSE(engine_->RedrawNeeded());
  EXPECT_EQ(engine_->ScreenSurface()->GetRegion().Count(), 0);

  game.invalidate = false;
  game.more_changed_areas.clear();
  EXPECT_EQ(Tick(), Frame(0));
  EXPECT_EQ(platform_->PresentCount(), 2);

  // Full screen is a new display: the whole frame, as the screen surface holds it, without
  // drawing.
  Option("FullScreenMode", "yes");
  EXPECT_EQ(Tick(), Frame(0));
  EXPECT_EQ(platform_->PresentCount(), 3);
  EXPECT_EQ(areas(), (Areas{{0, 0, 640, 480}}));
  EXPECT_EQ(platform_->FramePixel(320, 240), TRecordingGame::Pattern(320, 240));
}

TEST_F(EngineTest, InvalidateRectClampsToTheDisplayAndIgnoresWhatFallsOutside) {
  ASSERT_TRUE(Start());
  Open();
  const int W = 640, H = 480;
  struct Case {
    TRect in;
    bool marked;
    TRect out;
  } cases[] = {
      {{-10, -10, 5, 5}, true, {0, 0, 5, 5}},
      {{W, 0, W + 10, 10}, false, {}},
      {{W - 1, 0, W + 10, 10}, true, {W - 1, 0, W, 10}},
      {{W + 1, 0, W + 20, 10}, false, {}},
      {{0, H, 10, H + 10}, false, {}},
      {{0, H + 1, 10, H + 10}, false, {}},
      {{-20, 0, 0, 10}, false, {}},
      {{0, -20, 10, 0}, false, {}},
      {{10, 10, 10, 20}, false, {}},
      {{-100, -100, W + 100, H + 100}, true, {0, 0, W, H}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.in.Left << "," << c.in.Top << "," << c.in.Right << "," << c.in.Bottom);
    engine_->EndFrame();
    engine_->InvalidateRect(c.in.Left, c.in.Top, c.in.Right, c.in.Bottom);
    EXPECT_EQ(engine_->RedrawNeeded(), c.marked);
    const TRegion& region = engine_->ScreenSurface()->GetRegion();
    ASSERT_EQ(region.Count(), c.marked ? 1 : 0);
    if (c.marked) {
      EXPECT_EQ(region.GetRect(0), c.out);
    }
  }
}

TEST_F(EngineTest, MouseEventsBecomeEngineCodes) {
  ASSERT_TRUE(Start());
  Open();
  platform_->SetMouse(30, 40);
  const int L = kButtonLeft, R = kButtonRight, M = kButtonMiddle;
  struct Case {
    K kind;
    int button;
    int clicks;
    uint32_t mods;
    int code;  // 0: nothing reaches the game
  } cases[] = {
      {K::MouseDown, L, 1, 0, 11},
      {K::MouseDown, L, 2, 0, 13},  // second press of a double click
      {K::MouseDown, L, 3, 0, 13},  // and of a triple click
      {K::MouseDown, L, 0, 0, 11},  // no click count
      {K::MouseUp, L, 0, 0, 12},
      {K::MouseDown, R, 1, 0, 17},
      {K::MouseDown, R, 2, 0, 19},
      {K::MouseUp, R, 0, 0, 18},
      {K::MouseDown, L, 1, kModControl, 17},  // Control and left is right
      {K::MouseDown, L, 2, kModControl, 19},
      {K::MouseUp, L, 0, kModControl, 18},
      {K::MouseDown, L, 1, kModCommand | kModShift, 11},
      {K::MouseDown, kButtonNone, 1, 0, 11},  // no button named: the left one
      {K::MouseDown, M, 1, 0, 0},             // the middle button only on re-activation
      {K::MouseUp, M, 0, 0, 0},
      {K::MouseDown, 5, 1, 0, 0},
      {K::MouseMove, 0, 0, 0, 10},
  };
  for (const Case& c : cases) {
    Push(c.kind, c.button, c.clicks, 0, c.mods);
    Log expected;
    if (c.code) expected.push_back("Mouse " + std::to_string(c.code) + " 30 40 0");
    EXPECT_EQ(Tick(), expected) << "button " << c.button << " clicks " << c.clicks;
  }

  // Moves carry the buttons held; other codes do not.
  platform_->SetMouse(7, 8, kHeldLeft | kHeldRight | kHeldMiddle);
  Push(K::MouseMove);
  EXPECT_EQ(Tick(), Log{"Mouse 10 7 8 19"});
  platform_->SetMouse(7, 8, kHeldRight);
  Push(K::MouseMove);
  EXPECT_EQ(Tick(), Log{"Mouse 10 7 8 2"});
  Push(K::MouseDown, L, 1);
  EXPECT_EQ(Tick(), Log{"Mouse 11 7 8 0"});

  // The position is where the pointer is when the event is handled.
  Push(K::MouseDown, L, 1);
  platform_->SetMouse(50, 60);
  EXPECT_EQ(Tick(), Log{"Mouse 11 50 60 0"});

  // Without click counts every press is a single click.
  gClickCounts = false;
  Push(K::MouseDown, L, 2);
  EXPECT_EQ(Tick(), Log{"Mouse 11 50 60 0"});
}

TEST_F(EngineTest, MovesInAWindowShowTheSystemCursorOnlyOutsideTheContent) {
  ASSERT_TRUE(Start());
  Open();
  platform_->SetMouse(10, 10, 0, true);
  Push(K::MouseMove);
  Tick();
  EXPECT_FALSE(platform_->CursorVisible());
  platform_->SetMouse(-5, 10, 0, false);
  Push(K::MouseMove);
  Tick();
  EXPECT_TRUE(platform_->CursorVisible());
  platform_->SetMouse(10, 10, 0, true);
  platform_->SetCollapsed(true);
  Push(K::MouseMove);
  Tick();
  EXPECT_TRUE(platform_->CursorVisible());
}

TEST_F(EngineTest, KeysArriveAsDownThenUpAndCharacter) {
  ASSERT_TRUE(Start());
  Open();
  const uint32_t mods = kModCommand | kModShift;
  Push(K::KeyDown, 0, 0, 'M', mods);
  EXPECT_EQ(Tick(), Log{"Key 1 77 768"});
  Push(K::KeyUp, 0, 0, 'M', mods);
  EXPECT_EQ(Tick(), (Log{"Key 2 77 768", "Key 3 77 768"}));
  // The keypad's Enter arrives as Return.
  Push(K::KeyDown, 0, 0, kKeyKeypadEnter);
  EXPECT_EQ(Tick(), Log{"Key 1 13 0"});
  Push(K::KeyUp, 0, 0, kKeyKeypadEnter);
  EXPECT_EQ(Tick(), (Log{"Key 2 13 0", "Key 3 13 0"}));
  Push(K::KeyDown, 0, 0, 0xE9);
  EXPECT_EQ(Tick(), Log{"Key 1 233 0"});
}

TEST_F(EngineTest, DeactivationPausesMouseInputButNotKeysOrFrames) {
  ASSERT_TRUE(Start());
  Open();
  ASSERT_TRUE(engine_->Audio().IsAvailable());
  EXPECT_FALSE(engine_->AudioDevice()->Mixer().IsPaused());
  Push(K::AppDeactivated);
  EXPECT_EQ(Tick(), Log{"Activate 0"});
  EXPECT_FALSE(engine_->IsActive());
  EXPECT_TRUE(engine_->IsRunning());
  EXPECT_TRUE(engine_->AudioDevice()->Mixer().IsPaused());
  Push(K::MouseMove);
  EXPECT_EQ(Tick(), Log{});
  Push(K::MouseDown, kButtonLeft, 1);
  EXPECT_EQ(Tick(), Log{});
  Push(K::KeyDown, 0, 0, 'x');
  EXPECT_EQ(Tick(), Log{"Key 1 120 0"});
  platform_->AdvanceMilliseconds(10);
  EXPECT_EQ(Tick(), Frame(10));

  // Re-activation presses every button still held: left, right, middle, in that order.
  platform_->SetMouse(3, 4, kHeldLeft | kHeldRight | kHeldMiddle);
  Push(K::AppActivated);
  EXPECT_EQ(Tick(), (Log{"Activate 1", "Mouse 11 3 4 0", "Mouse 17 3 4 0", "Mouse 14 3 4 0"}));
  EXPECT_TRUE(engine_->IsActive());
  EXPECT_FALSE(engine_->AudioDevice()->Mixer().IsPaused());

  // The middle button alone: 14 on re-activation, nothing while active.
  platform_->SetMouse(3, 4, kHeldMiddle);
  Push(K::MouseDown, kButtonMiddle, 1);
  EXPECT_EQ(Tick(), Log{});
  Push(K::WindowCollapsed);
  EXPECT_EQ(Tick(), Log{"Activate 0"});
  Push(K::WindowExpanded);
  EXPECT_EQ(Tick(), (Log{"Activate 1", "Mouse 14 3 4 0"}));
  platform_->SetMouse(3, 4, 0);
  Push(K::WindowHidden);
  EXPECT_EQ(Tick(), Log{"Activate 0"});
  Push(K::WindowShown);
  EXPECT_EQ(Tick(), Log{"Activate 1"});

  // Without a window its events mean nothing.
  Option("FullScreenMode", "yes");
  Push(K::WindowCollapsed);
  EXPECT_EQ(Tick(), Log{});
}

TEST_F(EngineTest, QuitRequestsNeedTheGamesConsent) {
  ASSERT_TRUE(Start());
  Open();
  Game().can_quit = false;
  for (K kind : {K::WindowClose, K::AppQuit}) {
    Push(kind);
    EXPECT_EQ(Tick(), Log{"CanQuit"});
    EXPECT_FALSE(engine_->IsQuitting());
  }
  engine_->Quit();
  EXPECT_EQ(TakeLog(), Log{"CanQuit"});
  EXPECT_FALSE(engine_->IsQuitting());
  // The window stays open and the game runs on.
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::Window);
  EXPECT_EQ(Tick(), Frame(0));

  Game().can_quit = true;
  Push(K::WindowClose);
  EXPECT_EQ(Tick(), Log{"CanQuit"});
  EXPECT_TRUE(engine_->IsQuitting());
  // Quitting: no more frames; the window goes only when the application finishes.
  EXPECT_EQ(Tick(), Log{});
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::Window);
}

// A signal ends the run at once, whatever the game would answer and with events still queued;
// the application then finishes as after a granted quit.
TEST_F(EngineTest, TerminateEndsTheRunWithoutAskingTheGame) {
  ASSERT_TRUE(Start());
  Open();
  Game().can_quit = false;
  Push(K::KeyDown, 0, 0, 'a');
  Push(K::Terminate);
  Push(K::KeyDown, 0, 0, 'b');
  EXPECT_EQ(Tick(), Log{"Key 1 97 0"});
  EXPECT_EQ(Tick(), Log{});
  EXPECT_TRUE(engine_->IsQuitting());
  engine_->Finish();
  EXPECT_EQ(TakeLog(), Log{"DoneGame"});
}

// Without a window nobody could see the game or end it: the run ends on a failure at once.
TEST_F(EngineTest, RunEndsOnAFailureWhenNoWindowOpens) {
  WriteMainData(R"(<game name="G" type="RecordingGame" quit_after="2"/>)");
  platform_->SetWindowCreationFails(true);
  std::string failure;
  EXPECT_FALSE(RunApplication(&failure));
  EXPECT_EQ(failure, "the run ended on a failure: no window could be opened");
  EXPECT_EQ(TakeLog(), (Log{"InitGame G", "DoneGame"}));
}

TEST_F(EngineTest, QuitRequestsWhileNotRunningAreGrantedWithoutAsking) {
  ASSERT_TRUE(Start());
  Open();
  Game().can_quit = false;
  engine_->SetRunning(false);
  Push(K::AppQuit);
  EXPECT_EQ(Tick(), Log{});
  EXPECT_TRUE(engine_->IsQuitting());
}

TEST_F(EngineTest, DisplayOptionsCreateWindowsAndFullScreens) {
  ASSERT_TRUE(Start());
  Open();
  using D = THeadlessPlatform::DisplayKind;
  ASSERT_EQ(platform_->WindowsCreated(), 1);
  platform_->MoveWindow(100, 50);  // the user moves the window

  // Wide screen and bits per pixel mean nothing in a window.
  Option("WideScreenMode", "yes");
  Option("ScreenBPP", "16");
  EXPECT_EQ(platform_->WindowsCreated(), 1);
  EXPECT_FALSE(engine_->IsWideScreen());
  EXPECT_EQ(engine_->DisplayBpp(), 16);

  // Entering full screen takes the pending wide-screen flag, which rebuilds through a window.
  Option("FullScreenMode", "yes");
  EXPECT_EQ(platform_->Display(), D::FullScreen);
  EXPECT_EQ(platform_->FullScreensCreated(), 1);
  EXPECT_EQ(platform_->WindowsCreated(), 2);
  EXPECT_TRUE(engine_->IsWideScreen());
  // Toggling wide screen in full screen rebuilds it through a window once more.
  Option("WideScreenMode", "no");
  EXPECT_EQ(platform_->WindowsCreated(), 3);
  EXPECT_EQ(platform_->FullScreensCreated(), 2);
  EXPECT_EQ(platform_->Display(), D::FullScreen);
  Option("ScreenBPP", "32");
  EXPECT_EQ(platform_->FullScreensCreated(), 3);
  EXPECT_EQ(platform_->DisplayWidth(), 640);

  // Back in a window: where the user left it.
  Option("FullScreenMode", "no");
  EXPECT_EQ(platform_->Display(), D::Window);
  EXPECT_EQ(platform_->WindowX(), 100);
  EXPECT_EQ(platform_->WindowY(), 50);
  EXPECT_EQ(platform_->Title(), "EngineTest");

  // A new size: a new window, then the screen surface follows.
  Option("ScreenWidth", "800");
  Option("ScreenHeight", "600");
  EXPECT_EQ(platform_->DisplayWidth(), 800);
  EXPECT_EQ(platform_->DisplayHeight(), 600);
  EXPECT_EQ(engine_->ScreenSurface()->GetWidth(), 800);
  EXPECT_EQ(engine_->ScreenSurface()->GetHeight(), 600);
  EXPECT_EQ(platform_->WindowX(), 100);

  // A width that is no number reads as 0: no window can be made and the engine goes on.
  Option("ScreenWidth", "wide");
  EXPECT_EQ(engine_->DisplayWidth(), 0);
  EXPECT_FALSE(engine_->WindowCreated());
  EXPECT_EQ(platform_->Display(), D::None);
  EXPECT_EQ(Tick(), Frame(0));
}

TEST_F(EngineTest, AWindowLargerThanTheDisplayIsCentredAtANegativePosition) {
  NewPlatform(320, 200);
  ASSERT_TRUE(Start());
  Open();
  EXPECT_EQ(platform_->WindowX(), -160);
  EXPECT_EQ(platform_->WindowY(), -140);
}

TEST_F(EngineTest, TheCaptionIsTakenWholeAsUtf8) {
  ASSERT_TRUE(Start());
  Open();
  std::string caption;
  for (int i = 0; i < 150; ++i) caption += "\xC3\xA9t";  // 300 characters
  Option("ApplicationCaption", caption);
  EXPECT_EQ(engine_->Caption(), caption);
  EXPECT_EQ(platform_->Title(), caption);
}

TEST_F(EngineTest, HidingTheFullScreenLeavesItAndDeactivates) {
  ASSERT_TRUE(Start());
  Open();
  Push(K::AppHidden);
  EXPECT_EQ(Tick(), Log{});  // in a window nothing happens
  EXPECT_TRUE(engine_->IsActive());

  Option("FullScreenMode", "yes");
  engine_->HideSystemCursor();
  Push(K::AppHidden);
  EXPECT_EQ(Tick(), (Log{"SetGameParam FullScreenMode=no", "Activate 0"}));
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::Window);
  EXPECT_FALSE(engine_->IsActive());
  EXPECT_TRUE(platform_->CursorVisible());
}

TEST_F(EngineTest, OnlyWebAddressesAreOpenedAndFullScreenIsLeftFirst) {
  ASSERT_TRUE(Start());
  Open();
  const char* refused[] = {"file:///etc/passwd",  "javascript:alert(1)", "ftp://example.org/",
                           "http:/example.org",   "example.org",         "",
                           "mailto:a@example.org"};
  for (const char* url : refused) engine_->OpenURL(url);
  EXPECT_TRUE(platform_->OpenedURLs().empty());

  Option("FullScreenMode", "yes");
  engine_->OpenURL(refused[0]);
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::FullScreen);

  engine_->OpenURL("https://example.org/a?b=1");
  EXPECT_EQ(engine_->GetOption("FullScreenMode").ToString(), "no");
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::Window);
  // Leaving full screen for the browser does not apply the caption again.
  EXPECT_EQ(platform_->Title(), TEngine::kInitialWindowTitle);
  engine_->OpenURL("HTTP://EXAMPLE.ORG/");
  EXPECT_EQ(platform_->OpenedURLs(),
            (std::vector<std::string>{"https://example.org/a?b=1", "HTTP://EXAMPLE.ORG/"}));
}

TEST_F(EngineTest, SystemCursorIsShownAndHiddenOnChangeOnly) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(engine_->SystemCursorVisible());
  engine_->HideSystemCursor();
  EXPECT_FALSE(platform_->CursorVisible());
  platform_->SetSystemCursorVisible(true);  // changed behind the engine's back
  engine_->HideSystemCursor();              // recorded as hidden already: no call
  EXPECT_TRUE(platform_->CursorVisible());
  engine_->ShowSystemCursor();
  EXPECT_TRUE(engine_->SystemCursorVisible());
}

TEST_F(EngineTest, FinishEndsTheGameAndRemovesTheDisplay) {
  ASSERT_TRUE(Start());
  Open();
  engine_->HideSystemCursor();
  TakeLog();
  engine_->Finish();
  EXPECT_EQ(TakeLog(), Log{"DoneGame"});
  EXPECT_EQ(platform_->Display(), THeadlessPlatform::DisplayKind::None);
  EXPECT_TRUE(platform_->CursorVisible());
}

TEST_F(EngineTest, TextFilesAreReadWithLineFeedsAndDeciphered) {
  ASSERT_TRUE(Start());
  test::WriteTestFile("data/notes.txt", "one\r\ntwo\rthree");
  EXPECT_EQ(engine_->LoadTextFile("data\\notes.txt", ""), "one\ntwo\nthree\n");
  EXPECT_EQ(engine_->LoadTextFile("data/missing.txt", ""), "");
  // Enciphered text may be broken into lines of any kind.
  std::string hex = EncipherToHex("<a>line</a>", "k");
  std::string broken = hex.substr(0, 8) + "\r\n" + hex.substr(8, 6) + "\r" + hex.substr(14);
  test::WriteTestFile("data/secret.txt", broken);
  EXPECT_EQ(engine_->LoadTextFile("data/secret.txt", "k"), "<a>line</a>");
}

TEST_F(EngineTest, VolumeOptionsTakeEffectAtOnce) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(engine_->Audio().IsAvailable());
  EXPECT_EQ(engine_->Audio().GetSoundVolume(), 70);
  EXPECT_EQ(engine_->Audio().GetMusicVolume(), 30);
  engine_->SetOption("SoundVolume", "150");
  EXPECT_EQ(engine_->Audio().GetSoundVolume(), 100);
  engine_->SetOption("SoundVolume", "-5");
  EXPECT_EQ(engine_->Audio().GetSoundVolume(), 0);
  engine_->SetOption("MusicVolume", "45");
  EXPECT_EQ(engine_->Audio().GetMusicVolume(), 45);
  // The names compare exactly.
  engine_->SetOption("musicvolume", "10");
  EXPECT_EQ(engine_->Audio().GetMusicVolume(), 45);
}

TEST_F(EngineTest, LoadSampleChannelAlwaysAnswersTheSampleWithAudio) {
  ASSERT_TRUE(Start());
  const std::vector<uint8_t> wav = test::ConstantWav(1000, 64);
  test::WriteTestFile("data/sounds/loop.wav", std::string(wav.begin(), wav.end()));
  uint32_t sample = 0;
  const uint32_t channel = engine_->LoadSampleChannel("data/sounds/loop.wav", sample);
  EXPECT_NE(channel, 0u);
  ASSERT_NE(sample, 0u);
  engine_->FreeSample(sample);
  // A file that cannot be read leaves no handle behind, not even one from an earlier load.
  EXPECT_EQ(engine_->LoadSampleChannel("data/sounds/missing.wav", sample), 0u);
  EXPECT_EQ(sample, 0u);
}

// With audio at hand, a sound file that gives nothing is named in the log, once per load.
TEST_F(EngineTest, ASoundThatCannotBeLoadedIsNamedInTheLog) {
  std::vector<std::string> log;
  auto old_sink = SetLogSink([&log](const std::string& line) { log.push_back(line); });
  const std::vector<uint8_t> wav = test::ConstantWav(1000, 64);
  test::WriteTestFile("data/sounds/good.wav", std::string(wav.begin(), wav.end()));
  test::WriteTestFile("data/sounds/junk.wav", "this is no sound");
  uint32_t sample = 0;
  const std::function<uint32_t(TEngine&, const std::string&)> kLoads[] = {
      [](TEngine& e, const std::string& f) { return e.LoadSample(f, 1, false); },
      [&sample](TEngine& e, const std::string& f) { return e.LoadSampleChannel(f, sample); },
  };
  struct Case {
    const char* file;
    const char* logged;  // the line logged; "" for none
  } cases[] = {
      {"data/sounds/missing.wav",
       "the sound \"data/sounds/missing.wav\" is missing or cannot be read; it is not heard"},
      {"data/sounds/junk.wav", "the sound \"data/sounds/junk.wav\" cannot be decoded; it is not heard"},
      {"data/sounds/good.wav", ""},
  };
  ASSERT_TRUE(Start());
  ASSERT_TRUE(engine_->Audio().IsAvailable());
  for (const auto& load : kLoads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      log.clear();
      const uint32_t handle = load(*engine_, c.file);
      if (*c.logged) {
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(log, std::vector<std::string>{c.logged});
      } else {
        EXPECT_NE(handle, 0u);
        EXPECT_TRUE(log.empty()) << log.front();
      }
    }
  }
  log.clear();
  EXPECT_EQ(engine_->LoadMusic("data/sounds/missing.ogg"), 0u);
  EXPECT_EQ(log, std::vector<std::string>{
                     "the sound \"data/sounds/missing.ogg\" is missing or cannot be read; it is "
                     "not heard"});
  SetLogSink(old_sink);
}

TEST_F(EngineTest, WithoutAudioLoadSampleChannelLeavesTheSampleAlone) {
  platform_->SetAudioAvailable(false);
  ASSERT_TRUE(Start());
  uint32_t sample = 77;
  EXPECT_EQ(engine_->LoadSampleChannel("data/sounds/missing.wav", sample), 0u);
  EXPECT_EQ(sample, 77u);
}

TEST_F(EngineTest, WithoutAnAudioDeviceTheGameRunsSilent) {
  platform_->SetAudioAvailable(false);
  ASSERT_TRUE(Start());
  EXPECT_FALSE(engine_->Audio().IsAvailable());
  Open();
  EXPECT_EQ(Tick(), Frame(0));
}

TEST_F(EngineTest, PixelFormatIsZeroAndConvertsEveryColourToZero) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(engine_->GetPixelFormat(), TPixelFormat{});
  for (uint32_t c : {0u, 0xFFFFFFFFu, 0x00123456u}) EXPECT_EQ(engine_->ConvertColor(c), 0u);
}

}  // namespace
}  // namespace zk
