// The bonus game's screens on a stack game: the game screen's panels, reports, pause menu and
// results, and the bonus level menu's entries, level start and high scores.
#include "game/nonogram/bonus_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "shell/player/high_scores.h"
#include "support/found.h"
#include "tests/game/common/screen_test_util.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Turns a collection into name and value texts in index order. A null collection gives no pairs,
// so "closed without params" compares equal to an empty Pairs.
Pairs PairsOf(IParamCollection* params) {
  Pairs out;
  if (!params) return out;
  for (int i = 0; i < params->GetCount(); ++i) {
    Ref<IParam> p = params->GetParam(Variant(int32_t{i}));
    out.emplace_back(p->GetName(), p->GetValue().ToString());
  }
  return out;
}

// Every value is stored as text, so numbers in the tests are written as strings.
Ref<IParamCollection> Params(const Pairs& pairs) {
  Ref<IParamCollection> params = CreateParamCollection();
  for (const auto& [name, value] : pairs) params->SetValue(name, Variant(value));
  return params;
}

// Records the commands it receives with their parameters.
class TBonusRecorder : public TVisualGroupWidget {
 public:
  // The base class handles the command first. codes and received grow together, one entry per
  // command, so their indexes match.
  void OnCommand(int32_t code, IParamCollection* params) override {
    TVisualGroupWidget::OnCommand(code, params);
    codes.push_back(code);
    received.push_back(PairsOf(params));
  }
  std::vector<int32_t> codes;
  std::vector<Pairs> received;
};

// High scores that count their saves instead of writing a file.
class TCountingHighScores : public THighScores {
 public:
  // Counts each save and reports success without writing anything, so tests can check when the
  // table was saved.
  bool SaveHighScores(IEngine*) override {
    ++saves;
    return true;
  }
  int saves = 0;
};

// The level the game screen is shown with. The game control must get exactly these pairs, in this
// order, with cmdStartLevel.
const Pairs kLevel = {{"LevelName", "north_america"},
                      {"rounds", "3"},
                      {"error_pos", "2"},
                      {"bg_image", "lvl_bg"},
                      {"total_leveltime", "180"}};

// Two recorders stand in for the tools panel and the game control, and the game screen's
// GetGameControl() is expected to return "control_game_nonogram". The panels start at small
// nonzero anchors, so their moves off stage can be seen.
const std::string kGameScreen =
    R"(<gamescreen type="ZimbrokGameScreenGameBonus" name="GS_GameBonus"><window><widgets>
  <widget type="group_widget" name="bg_group" visible="yes" extraparams="bg_image=">
    <widgets><widget type="rect_widget" name="blackout" visible="yes" transparentlevel="200"/></widgets>
  </widget>
  <widget type="test_bonus_recorder" name="control_tools" visible="yes" extraparams="tools_state=active">
    <widgets><widget type="group_widget" name="frame" visible="yes" anchor_top="40"/></widgets>
  </widget>
  <widget type="test_bonus_recorder" name="control_game_nonogram" visible="yes">
    <widgets>
      <widget type="group_widget" name="grid" visible="yes"><widgets>
        <widget type="group_widget" name="cells" visible="yes"/>
        <widget type="group_widget" name="digits" visible="yes"/>
      </widgets></widget>
      <widget type="group_widget" name="points" visible="yes" anchor_top="10"/>
      <widget type="group_widget" name="errors" visible="yes" anchor_top="10"/>
      <widget type="group_widget" name="timer" visible="yes" anchor_top="10"/>
      <widget type="group_widget" name="nonogram_panel" visible="yes" anchor_top="10"/>
      <widget type="ButtonControl" name="image_select" visible="yes" anchor_top="10" width="10" height="10"/>
      <widget type="ButtonControl" name="image_hammer" visible="yes" anchor_top="10" width="10" height="10"/>
      <widget type="ButtonControl" name="button_menu" visible="yes" anchor_left="10" width="60" height="10"/>
      <widget type="ButtonControl" name="button_hint" visible="yes" anchor_left="10" width="60" height="10"/>
    </widgets>
  </widget>
</widgets></window></gamescreen>)";

// Two entries: one with its grid, one without; a stray "button" outside the entries.
const std::string kMenu =
    R"(<gamescreen type="ZimbrokGameScreenMainBonus" name="GS_HighScores"><window><widgets>
  <widget type="group_widget" name="level_buttons" visible="yes"><widgets>
    <widget type="group_widget" name="north_america" visible="yes" extraparams="bg_image=bg_na\rounds=3\errors=2\total_leveltime=180" aliases="\level_enabled=enabled_image/visible\level_disabled=disabled_image/visible">
      <widgets>
        <widget type="group_widget" name="enabled_image" visible="no"><widgets>
          <widget type="ButtonControl" name="button" visible="yes" width="10" height="10"/>
          <widget type="HighScoresGridControl" name="highscores_grid" visible="yes" width="100" height="60"/>
        </widgets></widget>
        <widget type="group_widget" name="disabled_image" visible="yes"/>
      </widgets>
    </widget>
    <widget type="group_widget" name="asia" visible="yes" extraparams="bg_image=bg_asia\rounds=2\errors=5\total_leveltime=600" aliases="\level_enabled=enabled_image/visible\level_disabled=disabled_image/visible">
      <widgets>
        <widget type="group_widget" name="enabled_image" visible="no"><widgets>
          <widget type="ButtonControl" name="button" visible="yes" width="10" height="10"/>
        </widgets></widget>
        <widget type="group_widget" name="disabled_image" visible="yes"/>
      </widgets>
    </widget>
  </widgets></widget>
  <widget type="group_widget" name="stray" visible="yes"><widgets>
    <widget type="ButtonControl" name="button" visible="yes" width="10" height="10"/>
  </widgets></widget>
</widgets></window>
<level_defs>
  <level_def name="na_1" extraparams="Level=north_america\rows=1\cols=2"><rows><row name="0" cells="10"/></rows></level_def>
  <level_def name="asia_1" extraparams="Level=asia\rows=1\cols=2"><rows><row name="0" cells="01"/></rows></level_def>
</level_defs></gamescreen>)";

class BonusScreensTest : public test::GameScreenTestBase {
 protected:
  // The recorder class is registered before any XML uses "test_bonus_recorder". "GS_Below" is
  // shown first so that closed screens have somewhere to return to, and the profile "Ada" is
  // current because the high score rows take its name.
  void SetUp() override {
    GameScreenTestBase::SetUp();
    RegisterObjectClass<TBonusRecorder>("test_bonus_recorder");
    game->AddPlainScreen("GS_Below");
    ASSERT_TRUE(game->ShowGameScreen("GS_Below", nullptr));
    game->profiles->GetOrCreateProfile("Ada");
    game->profiles->SetCurrentProfile("Ada");
  }
  // The event is sent to the top screen's handler with the found widget as sender, the given code
  // and no params.
  void ClickSender(const std::string& path, int32_t code = 1) {
    Ref<IWidget> sender = game->Top()->GetWindow()->FindWidget(path);
    ASSERT_TRUE(sender) << path;
    Query<IEventHandler>(game->Top())->HandleEvent(sender.get(), code, nullptr);
  }
  // Reads the params of the most recent closing; it fails if nothing has closed yet.
  Pairs LastClosed() { return PairsOf(game->closed.back().params.get()); }
};

class BonusGameScreenTest : public BonusScreensTest {
 protected:
  // Every screen the game screen can open is added as a plain screen, so each step of its flow has
  // a screen to land on.
  void SetUp() override {
    BonusScreensTest::SetUp();
    screen = Query<TZimbrokGameScreenGameBonus>(game->AddScreen(kGameScreen));
    ASSERT_TRUE(screen);
    // Raw pointers into widgets the screen owns. TearDown clears them before releasing the screen,
    // so they never outlive it.
    tools = dynamic_cast<TBonusRecorder*>(screen->FindWidget("control_tools").get());
    control = dynamic_cast<TBonusRecorder*>(screen->GetGameControl().get());
    ASSERT_TRUE(tools && control);
    for (const char* name : {"GS_MiniMenu", "GS_StatNonogramBonus", "GS_QueryMainMenu",
                             "GS_QueryRestart", "GS_Options", "GS_HelpBonus"}) {
      game->AddPlainScreen(name);
    }
  }
  void TearDown() override {
    tools = nullptr;
    control = nullptr;
    screen.reset();
    BonusScreensTest::TearDown();
  }
  // Shows the game screen with a fresh copy of kLevel each time.
  void Show() { ASSERT_TRUE(game->ShowGameScreen("GS_GameBonus", Params(kLevel).get())); }
  // Makes the game control report an event to the screen, as the control would when the game
  // changes state.
  void Report(int32_t code, const Pairs& results) {
    screen->HandleEvent(control, code, Params(results).get());
  }
  // Returns the left anchor when left is true and the top anchor otherwise.
  double Anchor(const std::string& path, bool left) {
    Ref<IWidget> w = test::Found(screen->FindWidget(path));
    return left ? w->GetAnchorLeft() : w->GetAnchorTop();
  }

  Ref<TZimbrokGameScreenGameBonus> screen;
  TBonusRecorder* tools = nullptr;
  TBonusRecorder* control = nullptr;
};

// Showing sends the tools panel its own "tools_state" and starts the level with kLevel. The
// level's background goes to "bg_group", the blackout is set to 0, and the grid's cells and digits
// are hidden. "points" goes up to -40, the other panels go down to 600, and the menu and hint
// buttons go to -60 and 800.
TEST_F(BonusGameScreenTest, ShowingPutsThePanelsOffStageAndStartsTheLevel) {
  Show();
  EXPECT_EQ(tools->codes, std::vector<int32_t>{cmdToolsState});
  EXPECT_EQ(tools->received.back(), (Pairs{{"tools_state", "active"}}));
  EXPECT_EQ(control->codes, std::vector<int32_t>{cmdStartLevel});
  EXPECT_EQ(control->received.back(), kLevel);
  EXPECT_EQ(GetTextProperty(screen->FindWidget("bg_group").get(), "bg_image"), "lvl_bg");
  EXPECT_EQ(test::Found(screen->FindWidget("bg_group/blackout"))->GetTransparentLevel(), 0);
  EXPECT_FALSE(test::Found(screen->FindWidget("control_game_nonogram/grid/cells"))->GetVisible());
  EXPECT_FALSE(test::Found(screen->FindWidget("control_game_nonogram/grid/digits"))->GetVisible());
  EXPECT_EQ(Anchor("control_game_nonogram/points", false), -40);
  for (const char* path :
       {"control_game_nonogram/errors", "control_game_nonogram/timer",
        "control_game_nonogram/image_select", "control_game_nonogram/image_hammer",
        "control_game_nonogram/nonogram_panel", "control_tools/frame"}) {
    EXPECT_EQ(Anchor(path, false), 600) << path;
  }
  EXPECT_EQ(Anchor("control_game_nonogram/button_menu", true), -60);
  EXPECT_EQ(Anchor("control_game_nonogram/button_hint", true), 800);
}

// An end report opens the statistics screen with that report as its params. Closing the statistics
// screen also closes the game screen, down to "GS_Below". The closing carries whether the level
// was completed, the points (0 when the report has none) and the level name.
TEST_F(BonusGameScreenTest, TheEndOfTheGameLeadsThroughTheStatisticsToTheResults) {
  struct Case {
    int32_t code;
    Pairs report;
    Pairs closed;
  };
  const Case cases[] = {
      {evLevelCompleted,
       {{"level_total_points", "6290"}, {"award_record", "yes"}},
       {{"level_completed", "yes"},
        {"level_total_points", "6290"},
        {"LevelName", "north_america"}}},
      {evLevelFailed,
       {{"level_result", "%bonus_level_progress_timeout%"}, {"level_total_points", "1000"}},
       {{"level_completed", "no"}, {"level_total_points", "1000"}, {"LevelName", "north_america"}}},
      {evLevelFailed,
       {{"level_result", "%bonus_level_progress_errors%"}},
       {{"level_completed", "no"}, {"level_total_points", "0"}, {"LevelName", "north_america"}}},
  };
  for (const Case& c : cases) {
    Show();
    // A report that is not an end (level loaded) leaves the game screen on top.
    Report(evLevelLoaded, c.report);  // not an end
    EXPECT_EQ(game->Top()->GetName(), "GS_GameBonus");
    Report(c.code, c.report);
    ASSERT_EQ(game->Top()->GetName(), "GS_StatNonogramBonus");
    EXPECT_EQ(PairsOf(game->shown.back().params.get()), c.report);
    game->CloseTop(nullptr);
    EXPECT_EQ(game->Top()->GetName(), "GS_Below");
    EXPECT_EQ(LastClosed(), c.closed);
  }
}

TEST_F(BonusGameScreenTest, ButtonsToolsAndThePauseMenu) {
  Show();
  control->codes.clear();
  tools->codes.clear();
  // The tool buttons switch tools whatever the event code (0 and 5 here). The hint button sends
  // cmdUseHint only for code 1: code 2 sends nothing.
  ClickSender("control_game_nonogram/image_hammer", 0);
  EXPECT_EQ(tools->received.back(), (Pairs{{"active_tool", "hammer"}}));
  ClickSender("control_game_nonogram/image_select", 5);
  EXPECT_EQ(tools->received.back(), (Pairs{{"active_tool", "arrow"}}));
  EXPECT_EQ(tools->codes, (std::vector<int32_t>{cmdActiveTool, cmdActiveTool}));
  ClickSender("control_game_nonogram/button_hint", 2);
  EXPECT_TRUE(control->codes.empty());
  ClickSender("control_game_nonogram/button_hint");
  EXPECT_EQ(control->codes, std::vector<int32_t>{cmdUseHint});

  struct Case {
    const char* button;
    // then_shown is the screen that the menu's choice opens, or null when the choice only closes
    // the menu.
    const char* then_shown;  // the screen shown after the menu, or null
    Pairs answer;            // its answer
    bool restart;
    bool leaves;
  } cases[] = {
      {"button_unpause", nullptr, {}, false, false},
      {"button_options", "GS_Options", {}, false, false},
      {"button_rules", "GS_HelpBonus", {}, false, false},
      {"button_restart", "GS_QueryRestart", {{"Button", "button_no"}}, false, false},
      {"button_restart", "GS_QueryRestart", {{"Button", "button_yes"}}, true, false},
      {"button_main_menu", "GS_QueryMainMenu", {}, false, false},
      {"button_main_menu", "GS_QueryMainMenu", {{"Button", "button_yes"}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    control->codes.clear();
    // The menu button opens the pause menu even with code 7.
    ClickSender("control_game_nonogram/button_menu", 7);
    ASSERT_EQ(game->Top()->GetName(), "GS_MiniMenu");
    const size_t shown_before = game->shown.size();
    const Pairs choice{{"Button", c.button}};
    // The menu is closed with the chosen "Button", the way a real menu reports its choice.
    game->CloseTop(&choice);
    if (c.then_shown) {
      ASSERT_EQ(game->shown.size(), shown_before + 1);
      EXPECT_EQ(game->Top()->GetName(), c.then_shown);
      if (std::string(c.button) == "button_rules") {
        // The rules screen is opened with the button and "tutorial_part=all".
        EXPECT_EQ(PairsOf(game->shown.back().params.get()),
                  (Pairs{{"Button", "button_rules"}, {"tutorial_part", "all"}}));
      }
      // An empty answer closes the screen with no params. Only "button_yes" restarts or leaves.
      game->CloseTop(c.answer.empty() ? nullptr : &c.answer);
    } else {
      EXPECT_EQ(game->shown.size(), shown_before);
    }
    if (c.restart) {
      ASSERT_EQ(control->codes, std::vector<int32_t>{cmdRestartLevel});
      // A restart sends the level's params, in the order the level was shown with.
      EXPECT_EQ(control->received.back(), (Pairs{{"LevelName", "north_america"},
                                                 {"rounds", "3"},
                                                 {"error_pos", "2"},
                                                 {"bg_image", "lvl_bg"},
                                                 {"total_leveltime", "180"}}));
    } else {
      EXPECT_TRUE(control->codes.empty());
    }
    if (c.leaves) {
      EXPECT_EQ(game->Top()->GetName(), "GS_Below");
      // Leaving closes the game screen with the answer and "level_completed=no".
      EXPECT_EQ(LastClosed(), (Pairs{{"Button", "button_yes"}, {"level_completed", "no"}}));
    } else {
      EXPECT_EQ(game->Top()->GetName(), "GS_GameBonus");
    }
  }

  // A deactivated application pauses under the menu, only once.
  Show();
  // The first deactivation opens the pause menu. The second, while the menu is up, shows no
  // further screen.
  screen->AppActivated(false);
  EXPECT_EQ(game->Top()->GetName(), "GS_MiniMenu");
  const size_t shown = game->shown.size();
  screen->AppActivated(false);
  EXPECT_EQ(game->shown.size(), shown);
}

class BonusMenuTest : public BonusScreensTest {
 protected:
  void SetUp() override {
    BonusScreensTest::SetUp();
    // Two tables, "north_america" and "asia", each hold at most 2 records of Score and Player.
    // They replace the game's high scores, so saves are counted and no file is written.
    scores = Create<TCountingHighScores>(
        "\\record_table={name=north_america\\max_records=2\\record_structure={param=Score\\param="
        "Player}}\\record_table={name=asia\\max_records=2\\record_structure={param=Score\\param="
        "Player}}");
    game->high_scores = scores;
    menu = Query<TZimbrokGameScreenMainBonus>(game->AddScreen(kMenu));
    ASSERT_TRUE(menu);
    game->AddPlainScreen("GS_GameBonus");
  }
  void TearDown() override {
    menu.reset();
    scores.reset();
    BonusScreensTest::TearDown();
  }
  bool Visible(const std::string& path) {
    return test::Found(menu->FindWidget(path))->GetVisible();
  }
  void SetProfile(const std::string& name, const std::string& value) {
    game->profiles->GetCurrentProfile()->GetParams()->SetValue(name, Variant(value));
  }
  // "Player:Score" of the rows of a table.
  std::vector<std::string> Rows(const std::string& table) {
    std::vector<std::string> rows;
    Ref<IRecordCollection> records =
        test::Found(scores->GetRecordTables()->GetRecordTable(Variant(table)))->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
      Ref<IParamCollection> values =
          test::Found(records->GetRecord(Variant(int32_t{i})))->GetParams();
      rows.push_back(GetTextParam(values.get(), "Player") + ":" +
                     GetTextParam(values.get(), "Score"));
    }
    return rows;
  }

  Ref<TCountingHighScores> scores;
  Ref<TZimbrokGameScreenMainBonus> menu;
};

// The menu's "level_defs" become the game parameter "level_bonus_defs", with index 1 being the
// "asia" level. An entry opens only when the profile value "location_state_<entry>" is
// "completed". "available" or no value keeps it closed, and "asia" is never set. The grid of
// "north_america" shows the table that has the entry's name.
TEST_F(BonusMenuTest, EntriesOpenWithTheirLocationsAndShowTheirTables) {
  // The rounds are the game's from the start.
  Ref<ILevelDefCollection> defs =
      Query<ILevelDefCollection>(game->GetGameParam("level_bonus_defs").ToInterface());
  ASSERT_TRUE(defs);
  EXPECT_EQ(defs->GetCount(), 2);
  EXPECT_EQ(GetTextProperty(defs->GetLevelDef(Variant(int32_t{1})).get(), "Level"), "asia");

  struct Case {
    const char* north_america;  // its location's state
    bool open;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"available", false}, Case{"completed", true}}) {
    SCOPED_TRACE(c.north_america ? c.north_america : "none");
    // The value is set on the current profile and is not cleared, so each case builds on the
    // previous one.
    if (c.north_america) SetProfile("location_state_north_america", c.north_america);
    ASSERT_TRUE(game->ShowGameScreen("GS_HighScores", nullptr));
    EXPECT_EQ(Visible("level_buttons/north_america/enabled_image"), c.open);
    EXPECT_EQ(Visible("level_buttons/north_america/disabled_image"), !c.open);
    EXPECT_FALSE(Visible("level_buttons/asia/enabled_image"));
    EXPECT_TRUE(Visible("level_buttons/asia/disabled_image"));
    game->CloseTop(nullptr);
  }
  Ref<IRecordTable> shown = Query<IRecordTable>(
      menu->FindWidget("level_buttons/north_america/enabled_image/highscores_grid")
          ->GetProperty("recordtable")
          .ToInterface());
  EXPECT_EQ(shown.get(), scores->GetRecordTables()->GetRecordTable(Variant("north_america")).get());
}

// The "asia" entry is not enabled here, yet its button still starts the level. The entry's
// "errors" is passed on as "error_pos", and its name as "LevelName".
TEST_F(BonusMenuTest, AButtonStartsItsEntrysLevelAndTheResultEntersItsTable) {
  ASSERT_TRUE(game->ShowGameScreen("GS_HighScores", nullptr));
  // Whatever the event, a "button" starts the level its entry names.
  ClickSender("level_buttons/asia/enabled_image/button", 0);
  ASSERT_EQ(game->Top()->GetName(), "GS_GameBonus");
  EXPECT_EQ(PairsOf(game->shown.back().params.get()), (Pairs{{"bg_image", "bg_asia"},
                                                             {"LevelName", "asia"},
                                                             {"rounds", "2"},
                                                             {"error_pos", "5"},
                                                             {"total_leveltime", "600"}}));
  struct Case {
    Pairs results;
    std::vector<std::string> rows;
    int saves;
  };
  // A closing whose points enter the table adds a row and a save; one that does not enter changes
  // neither. With a limit of 2, a third 1000 equal to the lowest row stays out, as do 0 points,
  // the unknown table "europe" and a closing without LevelName.
  const Case cases[] = {
      {{{"level_completed", "yes"}, {"level_total_points", "6290"}, {"LevelName", "asia"}},
       {"Ada:6290"},
       1},
      // A lost game's points count as well.
      {{{"level_completed", "no"}, {"level_total_points", "1000"}, {"LevelName", "asia"}},
       {"Ada:6290", "Ada:1000"},
       2},
      // The table is full: an equal score stays out, and so do 0 points and unknown tables.
      {{{"level_completed", "no"}, {"level_total_points", "1000"}, {"LevelName", "asia"}},
       {"Ada:6290", "Ada:1000"},
       2},
      {{{"level_completed", "no"}, {"level_total_points", "0"}, {"LevelName", "asia"}},
       {"Ada:6290", "Ada:1000"},
       2},
      {{{"level_total_points", "9000"}, {"LevelName", "europe"}}, {"Ada:6290", "Ada:1000"}, 2},
      {{{"level_total_points", "9000"}}, {"Ada:6290", "Ada:1000"}, 2},
  };
  for (const Case& c : cases) {
    // The first case uses the game screen that the click above opened; later cases reopen it from
    // the menu.
    if (game->Top()->GetName() != "GS_GameBonus") {
      ClickSender("level_buttons/asia/enabled_image/button");
      ASSERT_EQ(game->Top()->GetName(), "GS_GameBonus");
    }
    // Closing the game screen with the results is what returns to the menu and enters the score.
    game->CloseTop(&c.results);
    ASSERT_EQ(game->Top()->GetName(), "GS_HighScores");
    EXPECT_EQ(Rows("asia"), c.rows);
    EXPECT_EQ(scores->saves, c.saves);
  }
  EXPECT_TRUE(Rows("north_america").empty());
  // The mark of the row added last goes with the next game's end.
  EXPECT_EQ(test::Found(scores->GetRecordTables()->GetRecordTable(Variant("asia")))
                ->GetLastInsertedIndex(),
            -1);

  // A button outside the entries starts nothing.
  const size_t shown = game->shown.size();
  // The stray "button" lies outside "level_buttons", so no screen is shown.
  ClickSender("stray/button");
  EXPECT_EQ(game->shown.size(), shown);
}

}  // namespace
}  // namespace zk
