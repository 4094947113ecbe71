// The nonogram level's screens on a stack game: the statistics screens (awards, solved
// picture, choice), the bonus statistics, the lost-level and level-information screens, and
// the game screen's handling of its panels, tools, reports and child screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/hier_storage.h"
#include "core/languages.h"
#include "game/common/game_commands.h"
#include "game/common/level_defs.h"
#include "game/common/widget_values.h"
#include "game/nonogram/nonogram_game_screen.h"
#include "game/nonogram/nonogram_level_screens.h"
#include "game/nonogram/nonogram_stat_screens.h"
#include "support/found.h"
#include "tests/game/common/screen_test_util.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Records the commands it receives.
class TCommandRecorder : public TVisualGroupWidget {
 public:
  // Lets the base group handle the command first, then appends the code and the command's own
  // "tools_state" parameter, so a test can check both the order of commands and the state each one
  // carried.
  void OnCommand(int32_t code, IParamCollection* params) override {
    TVisualGroupWidget::OnCommand(code, params);
    codes.push_back(code);
    states.push_back(GetTextParam(params, "tools_state"));
  }
  // Every command code received, oldest first.
  std::vector<int32_t> codes;
  // Runs in step with codes: one entry per command, holding whatever GetTextParam gives for
  // "tools_state" in that command's parameters.
  std::vector<std::string> states;
};

// Flattens a parameter collection into name and value strings in index order, so a whole result
// can be compared with one EXPECT_EQ. A null collection gives an empty list, the same as a
// collection with no entries.
Pairs PairsOf(IParamCollection* params) {
  Pairs out;
  if (!params) return out;
  for (int i = 0; i < params->GetCount(); ++i) {
    // The index goes in as an int32 Variant; each value is turned to text, so every expected value
    // in these tests is a string.
    Ref<IParam> p = params->GetParam(Variant(int32_t{i}));
    out.emplace_back(p->GetName(), p->GetValue().ToString());
  }
  return out;
}

// Builds a collection from name and value strings, set in list order; tests that later compare
// through PairsOf expect the entries back in that order.
Ref<IParamCollection> Params(const Pairs& pairs) {
  Ref<IParamCollection> params = CreateParamCollection();
  for (const auto& [name, value] : pairs) params->SetValue(name, Variant(value));
  return params;
}

// Markup for a visible, enabled ten by ten button, so that FindWidget and ClickSender can reach it
// by name.
std::string Button(const char* name) {
  return std::string(R"(<widget type="ButtonControl" name=")") + name +
         R"(" visible="yes" mousestop="yes" enabled="yes" width="10" height="10"/>)";
}

// Markup for a visible text line whose starting text is "data"; a test that finds "data"
// afterwards knows the screen never wrote that line.
std::string Text(const char* name) {
  return std::string(R"(<widget type="text_widget" name=")") + name +
         R"(" visible="yes" width="100" height="20" text="data"/>)";
}

// Every test begins with GS_Below shown, so a screen that closes itself leaves GS_Below on top,
// and the game's closed list then holds that screen's results.
class NonogramScreensTest : public test::GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    // Registers the recorder under the type name that kGameScreen uses for its tools and control
    // panels.
    RegisterObjectClass<TCommandRecorder>("test_command_recorder");
    game->AddPlainScreen("GS_Below");
    ASSERT_TRUE(game->ShowGameScreen("GS_Below", nullptr));
  }
  // Parses the definitions text, loads it into a fresh collection and puts that collection in the
  // game's parameters as "level_defs"; the solved-picture test depends on the statistics screen
  // reading the level rows from there.
  void PublishLevels(const std::string& defs) {
    levels = Create<TLevelDefCollection>();
    Ref<IHierStorage> node = LoadHierStorageFromText(defs);
    levels->Load(node.get());
    game->params->SetValue("level_defs", Variant(Ref<IInterface>(levels)));
  }
  // Reads "text_utf8" of a widget found by path under the window of whichever screen is on top,
  // not under a fixed screen.
  std::string WidgetText(const std::string& path) {
    return GetTextProperty(game->Top()->GetWindow()->FindWidget(path).get(), "text_utf8");
  }
  // Found makes the test fail when the path names no widget, rather than dereferencing null.
  bool Visible(const std::string& path) {
    return test::Found(game->Top()->GetWindow()->FindWidget(path))->GetVisible();
  }
  // Delivers the event to the top screen as if the named widget had sent it. The code defaults to
  // 1; several tests pass other codes to show that a button ignores them. The ASSERT only ends
  // this helper, not the calling test.
  void ClickSender(const std::string& path, int32_t code = 1) {
    Ref<IWidget> sender = game->Top()->GetWindow()->FindWidget(path);
    ASSERT_TRUE(sender) << path;
    Query<IEventHandler>(game->Top())->HandleEvent(sender.get(), code, nullptr);
  }
  // Results of the screen that closed most recently, flattened; an empty list when it closed with
  // null.
  Pairs LastClosed() { return PairsOf(game->closed.back().params.get()); }

  Ref<TLevelDefCollection> levels;
};

// ---- Statistics ----

// Lines and medals; the scenario records the awards it is given; the solved picture's
// factories mark each square by its kind.
const std::string kStatWindow = R"(<window><widgets>)" + Text("levelTime") +
                                Text("levelExpertTime") + Text("levelHints") + Text("levelErrors") +
                                Text("levelTips") + Text("label_levelTips") + R"(
  <widget type="group_widget" name="award_speed" visible="yes"/>
  <widget type="group_widget" name="award_hint" visible="yes"/>
  <widget type="group_widget" name="award_error" visible="yes"/>
  <widget type="group_widget" name="grid" visible="yes"/>
  <widget type="group_widget" name="scenario_group" visible="yes"/>)" +
                                Button("button_ok") + Button("button_restart") + R"(
  </widgets>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="scenario_stat"><widgetstring>
      <widget type="group_widget" name="plain" extraparams="award_speed=%award_speed%\award_hint=%award_hint%\award_error=%award_error%"/>
    </widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="scenario_stat_tips"><widgetstring>
      <widget type="group_widget" name="tips"/>
    </widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="grid_frame_2_5"><widgetstring>
      <widget type="group_widget" name="frame" anchor_left="10.5" anchor_top="21.5"/>
    </widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="grid_cell_2_5"><widgetstring>
      <widget type="rect_widget" name="%name%" anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="6" height="7" extraparams="kind=filled"/>
    </widgetstring></widgetfactory>
    <widgetfactory type="WidgetFactory" name="grid_cell_black_2_5"><widgetstring>
      <widget type="rect_widget" name="%name%" anchor_left="%anchor_left%" anchor_top="%anchor_top%" width="6" height="7" extraparams="kind=black"/>
    </widgetstring></widgetfactory>
  </widgetfactories></window>)";

// Publishes level "4", two rows by five columns, and adds two statistics screens that share one
// window: the plain one and the one with tips.
class NonogramStatTest : public NonogramScreensTest {
 protected:
  void SetUp() override {
    NonogramScreensTest::SetUp();
    // Row 0 "10001" has all five cells, while row 1 "01" has only two; the picture test shows the
    // three missing cells drawn the same way as "0" cells.
    PublishLevels(R"(<level_defs><level_def name="4" extraparams="rows=2\cols=5">
        <rows><row name="0" cells="10001"/><row name="1" cells="01"/></rows>
      </level_def></level_defs>)");
    stat = Query<TZimbrokGameScreenNonogramStat>(game->AddScreen(
        R"(<gamescreen type="ZimbrokGameScreenNonogramStat" name="GS_StatNonogram">)" +
        kStatWindow + "</gamescreen>"));
    tips = Query<TZimbrokGameScreenNonogramStatWithTips>(game->AddScreen(
        R"(<gamescreen type="ZimbrokGameScreenNonogramStatWithTips" name="GS_StatNonogramWithTips">)" +
        kStatWindow + "</gamescreen>"));
    ASSERT_TRUE(stat && tips);
  }
  // Drops the fixture's references to both screens before the base tear-down runs.
  void TearDown() override {
    stat.reset();
    tips.reset();
    NonogramScreensTest::TearDown();
  }
  // The scenario running in the top screen's group, "" when none.
  std::string Scenario() {
    // Counts only the widgets now running in "scenario_group"; zero or more than one gives "".
    Ref<IWidgetCollection> running =
        test::Found(game->Top()->GetWindow()->FindWidget("scenario_group")->GetWidgets());
    return running->GetCount() == 1 ? test::Found(running->GetWidgetByIndex(0))->GetName() : "";
  }

  Ref<TZimbrokGameScreenNonogramStat> stat;
  Ref<TZimbrokGameScreenNonogramStatWithTips> tips;
};

TEST_F(NonogramStatTest, AwardsAndLinesFollowTheLevelsResults) {
  // One showing of the plain screen: the results it is given, the awards it should judge in speed,
  // hint, error order, and the expected expert-time text.
  struct Case {
    Pairs results;
    Pairs awards;  // speed, hint, error
    const char* expert_time;
  } cases[] = {
      {{{"level_time_in_sec", "90"}, {"level_cup_time", "90"}},
       {{"award_speed", "yes"}, {"award_hint", "yes"}, {"award_error", "yes"}},
       "1 : 30"},
      {{{"level_time_in_sec", "91"},
        {"level_cup_time", "90"},
        {"level_hints_used", "3"},
        {"level_errors", "0"}},
       {{"award_speed", "no"}, {"award_hint", "yes"}, {"award_error", "yes"}},
       "1 : 30"},
      {{{"level_cup_time", "75"}, {"level_hints_used", "4"}, {"level_errors", "1"}},
       {{"award_speed", "yes"}, {"award_hint", "no"}, {"award_error", "no"}},
       "1 : 15"},
      {{{"level_cup_time", "3725"}, {"level_hints_used", "many"}},
       {{"award_speed", "yes"}, {"award_hint", "no"}, {"award_error", "yes"}},
       "1 : 2 : 05"},
  };
  // Speed is "yes" when level_time_in_sec does not exceed level_cup_time (90 against 90 yes, 91
  // against 90 no) or when no time is given. Hints pass at 3 and fail at 4 or at the non-number
  // "many". Errors pass only at 0 or when absent. The cup time prints as minutes and seconds, 75
  // as "1 : 15", or as hours, minutes and two-digit seconds, 3725 as "1 : 2 : 05".
  for (const Case& c : cases) {
    Ref<IParamCollection> results = Params(c.results);
    // level_time is shown exactly as given, trailing space included, so the screen does no
    // formatting of its own on it.
    results->SetValue("level_time", Variant("1 : 02 "));
    ASSERT_TRUE(game->ShowGameScreen("GS_StatNonogram", results.get()));
    // GetResults holds the three awards only, none of the level figures that came in.
    EXPECT_EQ(PairsOf(stat->GetResults().get()), c.awards);
    EXPECT_EQ(WidgetText("levelExpertTime"), c.expert_time);
    EXPECT_EQ(WidgetText("levelTime"), "1 : 02 ");
    // A missing hints or errors figure appears as "0".
    EXPECT_EQ(WidgetText("levelHints"), GetTextParam(results.get(), "level_hints_used", "0"));
    EXPECT_EQ(WidgetText("levelErrors"), GetTextParam(results.get(), "level_errors", "0"));
    // Every line and medal waits hidden for the scenario, which has the awards.
    for (const char* hidden : {"levelTime", "levelExpertTime", "levelHints", "levelErrors",
                               "award_speed", "award_hint", "award_error"}) {
      EXPECT_FALSE(Visible(hidden)) << hidden;
    }
    // The "scenario_stat" factory makes "plain" and fills its award_* properties from the judged
    // awards, which the loop below reads back.
    ASSERT_EQ(Scenario(), "plain");
    Ref<IWidget> scenario = test::Found(game->Top()->GetWindow()->FindWidget("scenario_group"))
                                ->GetWidgets()
                                ->GetWidgetByIndex(0);
    for (const auto& [award, value] : c.awards) {
      EXPECT_EQ(GetTextProperty(scenario.get(), award), value) << award;
    }
    // OK closes the screen with the awards first and restart_game=no last.
    ClickSender("button_ok");
    EXPECT_EQ(LastClosed().back(), (std::pair<std::string, std::string>{"restart_game", "no"}));
  }
  // "Restart": the same awards, in their order, and the choice last.
  ASSERT_TRUE(game->ShowGameScreen(
      "GS_StatNonogram", Params({{"level_hints_used", "4"}, {"level_errors", "2"}}).get()));
  // A restart event with code 0 is ignored: the screen stays on top.
  ClickSender("button_restart", 0);
  EXPECT_EQ(game->Top()->GetName(), "GS_StatNonogram");
  ClickSender("button_restart");
  // With 4 hints and 2 errors both of those awards fail, while speed passes for want of times;
  // restart_game=yes comes after the three awards.
  EXPECT_EQ(LastClosed(), (Pairs{{"award_speed", "yes"},
                                 {"award_hint", "no"},
                                 {"award_error", "no"},
                                 {"restart_game", "yes"}}));
}

TEST_F(NonogramStatTest, TheSolvedPictureIsBuiltAnewAtEachShowing) {
  for (int showing = 0; showing < 2; ++showing) {
    ASSERT_TRUE(game->ShowGameScreen("GS_StatNonogram", Params({{"Level", "4"}}).get()));
    Ref<IWidgetCollection> picture = test::Found(stat->FindWidget("grid")->GetWidgets());
    // The frame, then row by row; the step is the size of the square made before.
    ASSERT_EQ(picture->GetCount(), 11);
    EXPECT_EQ(test::Found(picture->GetWidgetByIndex(0))->GetName(), "frame");
    // A "1" cell comes from "grid_cell_2_5" (filled) and a "0" or absent cell from
    // "grid_cell_black_2_5" (black).
    const char* kinds[2][5] = {{"filled", "black", "black", "black", "filled"},
                               {"black", "filled", "black", "black", "black"}};
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 5; ++c) {
        // Squares follow the frame in row-major order, so cell (r, c) sits at index 1 + 5r + c,
        // named "r_c".
        Ref<IWidget> square = test::Found(picture->GetWidgetByIndex(1 + r * 5 + c));
        const std::string where = std::to_string(r) + "_" + std::to_string(c);
        ASSERT_EQ(square->GetName(), where);
        EXPECT_EQ(GetTextProperty(square.get(), "kind"), kinds[r][c]) << where;
        // Origin 3 px inside the frame, its anchors rounded half to even.
        EXPECT_EQ(square->GetAnchorLeft(), 13 + 6 * c) << where;
        EXPECT_EQ(square->GetAnchorTop(), 25 + 7 * r) << where;
      }
    }
    // After closing, the second showing must again give exactly eleven children, not twenty-two,
    // so the grid is emptied before it is rebuilt.
    ClickSender("button_ok");
  }
  // Without a definition of the level, no picture; the screen works on.
  ASSERT_TRUE(game->ShowGameScreen("GS_StatNonogram", Params({{"level", "9"}}).get()));
  EXPECT_EQ(test::Found(stat->FindWidget("grid"))->GetWidgets()->GetCount(), 0);
  EXPECT_EQ(Scenario(), "plain");
}

TEST_F(NonogramStatTest, TheTipsScreenKeepsTheTipsForItsOwnScenario) {
  ASSERT_TRUE(
      game->ShowGameScreen("GS_StatNonogramWithTips", Params({{"level_errors", "1"}}).get()));
  // The tips screen runs "tips" from "scenario_stat_tips" instead of "plain".
  EXPECT_EQ(Scenario(), "tips");
  // The tips line and its label are hidden, and the line keeps its markup text "data", so this
  // screen writes no text into it.
  EXPECT_FALSE(Visible("levelTips"));
  EXPECT_FALSE(Visible("label_levelTips"));
  EXPECT_EQ(WidgetText("levelTips"), "data");
  // One error fails only the error award; with no times and no hints, speed and hint pass.
  EXPECT_EQ(PairsOf(tips->GetResults().get()),
            (Pairs{{"award_speed", "yes"}, {"award_hint", "yes"}, {"award_error", "no"}}));
  // Without results nothing is judged; the scenario starts all the same, and OK still closes.
  ClickSender("button_ok");
  // With null results GetResults is empty, the scenario still runs, and OK closes with
  // restart_game=no alone.
  ASSERT_TRUE(game->ShowGameScreen("GS_StatNonogramWithTips", nullptr));
  EXPECT_EQ(PairsOf(tips->GetResults().get()), Pairs{});
  EXPECT_EQ(Scenario(), "tips");
  ClickSender("button_ok");
  EXPECT_EQ(LastClosed(), (Pairs{{"restart_game", "no"}}));
}

TEST_F(NonogramScreensTest, BonusStatisticsLeadThroughTheScoreEntryToTheScoreList) {
  // Result lines the screen fills from its parameters; the window also holds two medal groups, the
  // scenario group and a submit button.
  const char* lines[] = {"title_Result",    "levelProgress",  "levelPoints",
                         "levelHintsBonus", "levelTimeBonus", "levelTotalPoints"};
  std::string window = "<window><widgets>";
  for (const char* line : lines) window += Text(line);
  // The factory's "bonus_%award_record%" name takes the award_record parameter, so the scenario
  // for "yes" is named "bonus_yes".
  window += R"(<widget type="group_widget" name="award_record" visible="yes"/>
    <widget type="group_widget" name="award_text" visible="yes"/>
    <widget type="group_widget" name="scenario_group" visible="yes"/>)" +
            Button("button_submit") + R"(</widgets><widgetfactories>
    <widgetfactory type="WidgetFactory" name="scenario_stat_bonus"><widgetstring>
      <widget type="group_widget" name="bonus_%award_record%"/>
    </widgetstring></widgetfactory></widgetfactories></window>)";
  Ref<TZimbrokGameScreenNonogramBonusStat> bonus =
      Query<TZimbrokGameScreenNonogramBonusStat>(game->AddScreen(
          R"(<gamescreen type="ZimbrokGameScreenNonogramBonusStat" name="GS_StatNonogramBonus">)" +
          window + "</gamescreen>"));
  ASSERT_TRUE(bonus);
  game->AddPlainScreen("GS_SubmitScore");
  game->AddPlainScreen("GS_OnlineScores");
  ASSERT_TRUE(game->ShowGameScreen("GS_StatNonogramBonus", Params({{"LevelName", "asia"},
                                                                   {"level_result", "Done"},
                                                                   {"level_progress", "3 / 3"},
                                                                   {"level_points", "900"},
                                                                   {"level_hints_bonus", "1000"},
                                                                   {"level_time_bonus", "290"},
                                                                   {"level_total_points", "2190"},
                                                                   {"award_record", "yes"}})
                                                               .get()));
  // Only the title is left visible, holding level_result; every other line already has its value
  // but stays hidden until the scenario shows it.
  EXPECT_TRUE(Visible("title_Result"));
  EXPECT_EQ(WidgetText("title_Result"), "Done");
  EXPECT_EQ(WidgetText("levelTimeBonus"), "290");
  for (const char* hidden : {"levelProgress", "levelPoints", "levelHintsBonus", "levelTimeBonus",
                             "levelTotalPoints", "award_record", "award_text"}) {
    EXPECT_FALSE(Visible(hidden)) << hidden;
  }
  EXPECT_EQ(test::Found(bonus->FindWidget("scenario_group/bonus_yes"))->GetName(), "bonus_yes");

  // Submit opens the score entry with no parameters.
  ClickSender("button_submit");
  ASSERT_EQ(game->Top()->GetName(), "GS_SubmitScore");
  EXPECT_EQ(PairsOf(game->shown.back().params.get()), Pairs{});
  // The entry dismissed without a name: no score list.
  game->CloseTop(nullptr);
  EXPECT_EQ(game->Top()->GetName(), "GS_StatNonogramBonus");
  ClickSender("button_submit");
  const Pairs entered{{"user_name", "Ada"}};
  // Closed with a user name, the entry leads to the score list, given that name followed by the
  // bonus screen's LevelName and level_total_points.
  game->CloseTop(&entered);
  ASSERT_EQ(game->Top()->GetName(), "GS_OnlineScores");
  EXPECT_EQ(PairsOf(game->shown.back().params.get()),
            (Pairs{{"user_name", "Ada"}, {"LevelName", "asia"}, {"level_total_points", "2190"}}));
  // Closing the score list also closes the bonus screen, and it closes with null results.
  game->CloseTop(nullptr);
  EXPECT_EQ(game->Top()->GetName(), "GS_Below");
  EXPECT_EQ(game->closed.back().name, "GS_StatNonogramBonus");
  EXPECT_FALSE(game->closed.back().params);
}

TEST_F(NonogramScreensTest, LostLevelAndLevelInformationScreens) {
  game->AddScreen(R"(<gamescreen type="ZimbrokGameScreenNonogramFailed" name="GS_FailedNonogram">
      <window><widgets>)" +
                  Button("button_restart") + Button("button_map") + Button("button_other") +
                  "</widgets></window></gamescreen>");
  struct Case {
    const char* sender;
    int32_t code;
    const char* restart_level;  // null: stays open
  } cases[] = {{"button_other", 1, nullptr},
               {"button_map", 2, nullptr},
               {"button_map", 1, "no"},
               {"button_restart", 1, "yes"}};
  // Buttons other than restart and map, and map with code 2, leave the screen open; map with code
  // 1 closes with restart_level=no and restart with restart_level=yes.
  ASSERT_TRUE(game->ShowGameScreen("GS_FailedNonogram", nullptr));
  for (const Case& c : cases) {
    ClickSender(c.sender, c.code);
    if (!c.restart_level) {
      EXPECT_EQ(game->Top()->GetName(), "GS_FailedNonogram") << c.sender;
      continue;
    }
    EXPECT_EQ(game->Top()->GetName(), "GS_Below");
    EXPECT_EQ(LastClosed(), (Pairs{{"restart_level", c.restart_level}}));
    // The screen is shown again after each closing so the next case has it on top.
    ASSERT_TRUE(game->ShowGameScreen("GS_FailedNonogram", nullptr));
  }

  // Starts from an empty language table and loads one English string, so the title "europe"
  // resolves; the second reset keeps that string from reaching other tests.
  ResetMultiLanguages();
  Ref<IHierStorage> strings =
      LoadHierStorageFromText(R"(<language id="en" name="English"><strings>)"
                              R"(<string name="europe">Europe</string></strings></language>)");
  MultiLanguages().LoadLanguageStrings(strings.get());
  game->AddScreen(R"(<gamescreen type="ZimbrokGameScreenLevelInfo" name="GS_LevelInfo">
      <window><widgets>)" +
                  Text("location_name") + Text("level") + Text("size") +
                  "</widgets></window></gamescreen>");
  // The title is looked up as a string name ("europe" gives "Europe"), while LevelName and size
  // are copied as they are.
  ASSERT_TRUE(game->ShowGameScreen(
      "GS_LevelInfo",
      Params({{"title", "europe"}, {"LevelName", "Farmhouse"}, {"size", "10 x 10"}}).get()));
  EXPECT_EQ(WidgetText("location_name"), "Europe");
  EXPECT_EQ(WidgetText("level"), "Farmhouse");
  EXPECT_EQ(WidgetText("size"), "10 x 10");
  game->CloseTop(nullptr);
  // A showing with parameters blanks any text whose parameter is missing.
  ASSERT_TRUE(game->ShowGameScreen("GS_LevelInfo", Params({{"title", "europe"}}).get()));
  EXPECT_EQ(WidgetText("level"), "");
  EXPECT_EQ(WidgetText("size"), "");
  game->CloseTop(nullptr);
  // Without parameters the texts stay as they are.
  ASSERT_TRUE(game->ShowGameScreen("GS_LevelInfo", nullptr));
  EXPECT_EQ(WidgetText("location_name"), "Europe");
  ResetMultiLanguages();
}

// ---- The game screen ----

const std::string kGameScreen =
    R"(<gamescreen type="ZimbrokGameScreenGameNonogram" name="GS_GameNonogram"><window><widgets>
  <widget type="group_widget" name="bg_group" visible="yes" extraparams="title=\bg_image=">
    <widgets><widget type="rect_widget" name="blackout" visible="yes" transparentlevel="200"/></widgets>
  </widget>
  <widget type="test_command_recorder" name="control_tools" visible="yes" extraparams="tools_state=active">
    <widgets><widget type="group_widget" name="frame" visible="yes" anchor_top="40"/></widgets>
  </widget>
  <widget type="test_command_recorder" name="control_game_nonogram" visible="yes">
    <widgets>
      <widget type="text_widget" name="title" visible="yes" width="200" height="20"/>
      <widget type="group_widget" name="grid" visible="yes"><widgets>
        <widget type="group_widget" name="cells" visible="yes"/>
        <widget type="group_widget" name="digits" visible="yes"/>
      </widgets></widget>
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

class NonogramGameScreenTest : public NonogramScreensTest {
 protected:
  void SetUp() override {
    NonogramScreensTest::SetUp();
    screen = Query<TZimbrokGameScreenGameNonogram>(game->AddScreen(kGameScreen));
    ASSERT_TRUE(screen);
    // Both panels are recorders from kGameScreen; the raw pointers are valid only while the screen
    // holds them, so TearDown clears them before releasing the screen.
    tools = dynamic_cast<TCommandRecorder*>(screen->GetTools().get());
    control = dynamic_cast<TCommandRecorder*>(screen->GetGameControl().get());
    ASSERT_TRUE(tools && control);
    for (const char* name :
         {"GS_MiniMenu", "GS_StatNonogram", "GS_StatNonogramWithTips", "GS_FailedNonogram",
          "GS_QueryMainMenu", "GS_QueryRestart", "GS_Options", "GS_Tutorial"}) {
      game->AddPlainScreen(name);
    }
    game->profiles->GetOrCreateProfile("Ada");
    game->profiles->SetCurrentProfile("Ada");
  }
  void TearDown() override {
    tools = nullptr;
    control = nullptr;
    screen.reset();
    NonogramScreensTest::TearDown();
  }
  // Shows the game screen for level 1 with title "asia" and background "lvl_bg", not as a replay.
  void Show() {
    ASSERT_TRUE(game->ShowGameScreen(
        "GS_GameNonogram",
        Params({{"replay", "no"}, {"level", "1"}, {"title", "asia"}, {"bg_image", "lvl_bg"}})
            .get()));
  }
  // Sends the event as if the game control had reported it, with the given results as its
  // parameters.
  void Report(int32_t code, const Pairs& results = {}) {
    screen->HandleEvent(control, code, Params(results).get());
  }
  // Left anchor when left is true, otherwise top anchor, of a widget under the game screen.
  double Anchor(const std::string& path, bool left) {
    Ref<IWidget> w = test::Found(screen->FindWidget(path));
    return left ? w->GetAnchorLeft() : w->GetAnchorTop();
  }

  Ref<TZimbrokGameScreenGameNonogram> screen;
  TCommandRecorder* tools = nullptr;
  TCommandRecorder* control = nullptr;
};

TEST_F(NonogramGameScreenTest, ShowingPutsThePanelsOffStageAndStartsTheLevel) {
  // With the profile's hammer-on-right-button value at "yes", the showing sends the tools one
  // cmdToolsState carrying "nonactive".
  game->profiles->GetCurrentProfile()->GetParams()->SetValue("UseRightButtonAsHammer",
                                                             Variant("yes"));
  Show();
  EXPECT_EQ(tools->codes, std::vector<int32_t>{cmdToolsState});
  EXPECT_EQ(tools->states, std::vector<std::string>{"nonactive"});
  EXPECT_EQ(control->codes, std::vector<int32_t>{cmdStartLevel});
  // The title is stored wrapped in percent signs, "%asia%", while the background name is copied as
  // is.
  EXPECT_EQ(GetTextProperty(screen->FindWidget("bg_group").get(), "title"), "%asia%");
  EXPECT_EQ(GetTextProperty(screen->FindWidget("bg_group").get(), "bg_image"), "lvl_bg");
  // The blackout's transparency goes from 200 in the markup to 0.
  EXPECT_EQ(test::Found(screen->FindWidget("bg_group/blackout"))->GetTransparentLevel(), 0);
  EXPECT_FALSE(test::Found(screen->FindWidget("control_game_nonogram/grid/cells"))->GetVisible());
  EXPECT_FALSE(test::Found(screen->FindWidget("control_game_nonogram/grid/digits"))->GetVisible());
  for (const char* path :
       {"control_game_nonogram/errors", "control_game_nonogram/timer",
        "control_game_nonogram/image_select", "control_game_nonogram/image_hammer",
        "control_game_nonogram/nonogram_panel", "control_tools/frame"}) {
    // Every panel given top 10 or 40 in the markup is moved to top 600.
    EXPECT_EQ(Anchor(path, false), 600) << path;
  }
  // The menu button, 60 wide, moves to left -60, just beyond the left edge at 0; the hint button
  // moves to left 800.
  EXPECT_EQ(Anchor("control_game_nonogram/button_menu", true), -60);
  EXPECT_EQ(Anchor("control_game_nonogram/button_hint", true), 800);

  // The options closing with the right button back on the arrow and hammer switch the tools
  // on; closing them again changes nothing.
  game->profiles->GetCurrentProfile()->GetParams()->SetValue("UseRightButtonAsHammer",
                                                             Variant("no"));
  // Tools marked nonactive, with the option now "no": closing the options sends one tools command
  // with state "active".
  tools->SetProperty("tools_state", Variant("nonactive"));
  ASSERT_TRUE(game->ShowGameScreen("GS_Options", nullptr));
  game->CloseTop(nullptr);
  EXPECT_EQ(tools->states.back(), "active");
  tools->SetProperty("tools_state", Variant("active"));
  ASSERT_TRUE(game->ShowGameScreen("GS_Options", nullptr));
  game->CloseTop(nullptr);
  // Tools already active: the second closing sends nothing, so the count stays at two, the
  // showing's command plus the first closing's.
  EXPECT_EQ(tools->codes.size(), 2u);
}

TEST_F(NonogramGameScreenTest, TheControlsReportsLeadToStatisticsOrTheLostLevel) {
  Show();
  // The first solved level of the player brings the tips.
  Report(evLevelCompleted, {{"Level", "1"}, {"level_errors", "0"}});
  EXPECT_EQ(game->Top()->GetName(), "GS_StatNonogramWithTips");
  EXPECT_EQ(PairsOf(game->shown.back().params.get()),
            (Pairs{{"Level", "1"}, {"level_errors", "0"}}));
  EXPECT_EQ(game->ProfileValue("show_stat_tips"), "yes");
  // A replay asked for: the level starts again and the screen stays.
  const Pairs replay{{"award_speed", "yes"}, {"restart_game", "yes"}};
  // restart_game=yes keeps the game screen on top and sends cmdRestartLevel to the control.
  game->CloseTop(&replay);
  EXPECT_EQ(game->Top()->GetName(), "GS_GameNonogram");
  EXPECT_EQ(control->codes.back(), cmdRestartLevel);
  // The profile now has show_stat_tips, so the next completion opens the plain statistics screen.
  Report(evLevelCompleted);
  EXPECT_EQ(game->Top()->GetName(), "GS_StatNonogram");
  const Pairs go_on{{"award_speed", "yes"}, {"award_error", "yes"}, {"restart_game", "no"}};
  // restart_game=no closes the game screen with level_completed=yes and the three awards; the
  // missing award_hint is filled in as "no".
  game->CloseTop(&go_on);
  EXPECT_EQ(game->Top()->GetName(), "GS_Below");
  EXPECT_EQ(LastClosed(), (Pairs{{"level_completed", "yes"},
                                 {"award_speed", "yes"},
                                 {"award_hint", "no"},
                                 {"award_error", "yes"}}));

  // Lost: a restart from the lost-level screen; then lost again and left without results.
  Show();
  Report(evLevelFailed);
  ASSERT_EQ(game->Top()->GetName(), "GS_FailedNonogram");
  const Pairs again{{"restart_level", "yes"}};
  // restart_level=yes from the lost-level screen restarts the level and keeps the game screen.
  game->CloseTop(&again);
  EXPECT_EQ(control->codes.back(), cmdRestartLevel);
  EXPECT_EQ(game->Top()->GetName(), "GS_GameNonogram");
  Report(evLevelFailed);
  // The lost-level screen closed with null closes the game screen with level_completed=no only.
  game->CloseTop(nullptr);
  EXPECT_EQ(game->Top()->GetName(), "GS_Below");
  EXPECT_EQ(LastClosed(), (Pairs{{"level_completed", "no"}}));
  // Other reports, the loaded level's among them, do nothing.
  Show();
  // A loaded-level report opens no screen.
  Report(evLevelLoaded);
  EXPECT_EQ(game->Top()->GetName(), "GS_GameNonogram");
}

TEST_F(NonogramGameScreenTest, ButtonsToolsAndThePauseMenu) {
  Show();
  control->codes.clear();
  tools->codes.clear();
  // The hammer and the arrow each send cmdActiveTool to the tools, whatever the event code, here 0
  // and 5.
  ClickSender("control_game_nonogram/image_hammer", 0);
  ClickSender("control_game_nonogram/image_select", 5);
  EXPECT_EQ(tools->codes, (std::vector<int32_t>{cmdActiveTool, cmdActiveTool}));
  // The hint button acts only on code 1, which sends cmdUseHint to the control; code 2 sends
  // nothing.
  ClickSender("control_game_nonogram/button_hint", 2);
  EXPECT_TRUE(control->codes.empty());
  ClickSender("control_game_nonogram/button_hint");
  EXPECT_EQ(control->codes, std::vector<int32_t>{cmdUseHint});

  // One menu choice: the screens it opens, the answer each of them closes with (empty meaning
  // null), how many restarts reach the control, and the level_completed the game screen closes
  // with, or null when it stays.
  struct Case {
    const char* button;
    std::vector<std::string> then_shown;  // screens shown after the menu
    std::vector<std::pair<const char*, Pairs>> answers;
    int32_t restart_commands;
    const char* closed_with;  // the game screen's level_completed, or null while it stays
  } cases[] = {
      {"button_unpause", {}, {}, 0, nullptr},
      {"button_options", {"GS_Options"}, {{"GS_Options", {}}}, 0, nullptr},
      {"button_rules", {"GS_Tutorial"}, {{"GS_Tutorial", {}}}, 0, nullptr},
      {"button_restart",
       {"GS_QueryRestart"},
       {{"GS_QueryRestart", {{"Button", "button_no"}}}},
       0,
       nullptr},
      {"button_restart",
       {"GS_QueryRestart"},
       {{"GS_QueryRestart", {{"Button", "button_yes"}}}},
       1,
       nullptr},
      {"button_main_menu", {"GS_QueryMainMenu"}, {{"GS_QueryMainMenu", {}}}, 0, nullptr},
      {"button_main_menu",
       {"GS_QueryMainMenu"},
       {{"GS_QueryMainMenu", {{"Button", "button_yes"}}}},
       0,
       "no"},
  };
  for (const Case& c : cases) {
    control->codes.clear();
    ClickSender("control_game_nonogram/button_menu");
    ASSERT_EQ(game->Top()->GetName(), "GS_MiniMenu");
    // Only screens shown after the menu closes count as the choice's outcome.
    const size_t shown_before = game->shown.size();
    const Pairs choice{{"Button", c.button}};
    game->CloseTop(&choice);
    std::vector<std::string> then;
    for (size_t i = shown_before; i < game->shown.size(); ++i) then.push_back(game->shown[i].name);
    EXPECT_EQ(then, c.then_shown) << c.button;
    if (std::string(c.button) == "button_rules") {
      // Rules open the tutorial with tutorial_part "all".
      EXPECT_EQ(GetTextParam(game->shown.back().params.get(), "tutorial_part"), "all");
    }
    for (const auto& [name, answer] : c.answers) {
      ASSERT_EQ(game->Top()->GetName(), name);
      // An empty answer closes the query with null, which counts as neither yes nor no.
      game->CloseTop(answer.empty() ? nullptr : &answer);
    }
    // A restart needs "button_yes" from GS_QueryRestart; "button_no" gives no cmdRestartLevel.
    EXPECT_EQ(static_cast<int32_t>(std::count(control->codes.begin(), control->codes.end(),
                                              int32_t{cmdRestartLevel})),
              c.restart_commands)
        << c.button;
    // Only "button_yes" from GS_QueryMainMenu closes the game screen, with level_completed=no; any
    // other answer returns to the game.
    if (c.closed_with) {
      EXPECT_EQ(game->Top()->GetName(), "GS_Below");
      EXPECT_EQ(GetTextParam(game->closed.back().params.get(), "level_completed"), c.closed_with);
    } else {
      EXPECT_EQ(game->Top()->GetName(), "GS_GameNonogram") << c.button;
    }
  }

  // A menu dismissed without a choice resumes; a deactivated application pauses under the
  // menu, only once.
  Show();
  // The last case closed the game screen, so it is shown again first; the menu closed with null
  // goes straight back to the game.
  ClickSender("control_game_nonogram/button_menu");
  game->CloseTop(nullptr);
  EXPECT_EQ(game->Top()->GetName(), "GS_GameNonogram");
  // Deactivation opens the mini menu over the game; a second deactivation while the menu is on top
  // shows nothing more.
  screen->AppActivated(false);
  EXPECT_EQ(game->Top()->GetName(), "GS_MiniMenu");
  const size_t shown = game->shown.size();
  screen->AppActivated(false);
  EXPECT_EQ(game->shown.size(), shown);
}

TEST_F(NonogramGameScreenTest, WithoutTheQueryScreensTheMenuActsAtOnce) {
  // Clears every screen and registers only GS_Below, the mini menu and the game screen, so
  // GS_QueryRestart and GS_QueryMainMenu do not exist.
  game->DetachAll();
  game->AddPlainScreen("GS_Below");
  game->AddPlainScreen("GS_MiniMenu");
  screen = Query<TZimbrokGameScreenGameNonogram>(game->AddScreen(kGameScreen));
  // The control pointer is taken again from the new game screen, since the earlier one belonged to
  // the screen now detached.
  control = dynamic_cast<TCommandRecorder*>(screen->GetGameControl().get());
  // GS_Below is shown again so the game screen has a screen beneath it when it closes.
  ASSERT_TRUE(game->ShowGameScreen("GS_Below", nullptr));
  Show();
  ClickSender("control_game_nonogram/button_menu");
  const Pairs restart{{"Button", "button_restart"}};
  // With no restart query to ask, the restart choice sends cmdRestartLevel at once.
  game->CloseTop(&restart);
  EXPECT_EQ(control->codes.back(), cmdRestartLevel);
  ClickSender("control_game_nonogram/button_menu");
  const Pairs leave{{"Button", "button_main_menu"}};
  // With no main-menu query, the game screen closes at once; its results are the menu's own
  // parameters followed by level_completed=no.
  game->CloseTop(&leave);
  EXPECT_EQ(game->Top()->GetName(), "GS_Below");
  EXPECT_EQ(LastClosed(), (Pairs{{"Button", "button_main_menu"}, {"level_completed", "no"}}));
}

}  // namespace
}  // namespace zk
