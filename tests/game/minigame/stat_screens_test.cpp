/*
 * Tests the statistics screens by building a screen from XML that holds every line, medal and
 * button the screens look for, then showing it over "GS_Game" with a results collection. Each
 * screen judges awards from those results and writes them to GetResultParams(). It also fills and
 * hides its lines and builds one scenario from the "scenario_stat" factory inside
 * "scenario_group". A click from "button_ok" closes the screen, and the test game records the
 * closing parameters in game->closed. Tests that loop over cases call SetUp() again for each case,
 * so every case starts on a fresh game with a newly loaded screen.
 */
#include "game/minigame/stat_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::frame {
namespace {

// A statistics screen of class Type named Name with every line, medal and button the family
// uses; "ps_statlevel" is a control that records the commands it gets; the scenario copies the
// awards it is built with into its own values.
std::string StatScreenXml(const std::string& type, const std::string& name = "GS_Stat") {
  // The screen's name defaults to "GS_Stat", which is the name that Show() opens.
  std::string xml =
      R"(<gamescreen name=")" + name + R"(" type=")" + type + R"("><window><widgets>)";
  // Each line starts with the text "old", so a test can tell a line the screen never wrote from
  // one it did write.
  for (const char* line :
       {"title_LevelCompleted", "levelTime", "levelExpertTime", "levelHints", "levelAccuracy",
        "levelExpertAccuracy", "levelTips", "label_levelTips"}) {
    // Lines as widgets whose "text" reads back untranslated.
    xml += std::string(R"(<widget type="group_widget" name=")") + line +
           R"(" extraparams="text=old" visible="yes"/>)";
  }
  // The medals start out visible, so a test can see when the screen hides them.
  for (const char* medal : {"award_speed", "award_hint", "award_accuracy"}) {
    xml += std::string(R"(<widget type="rect_widget" name=")") + medal + R"(" visible="yes"/>)";
  }
  // The recording control stands where the screen expects its particle control, so the commands it
  // gets can be checked.
  xml += R"(<widget type="test_game_control" name="ps_statlevel" visible="yes"/>)";
  xml += R"(<widget type="ButtonControl" name="button_ok" width="60" height="20" visible="yes"/>)";
  // Starts empty: Scenario() expects exactly one child here after a showing.
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  // The scenario copies its awards through %award_...% macros. When it is built with the judged
  // results they are replaced, and when it is built without parameters they stay as written.
  xml += R"(</widgets><widgetfactories><widgetfactory type="WidgetFactory" name="scenario_stat">)"
         R"(<widgetstring><widget type="state_scenario" name="scenario_stat_test" )"
         R"(extraparams="award_speed=%award_speed%\award_hint=%award_hint%\)"
         R"(award_accuracy=%award_accuracy%"/></widgetstring></widgetfactory></widgetfactories>)";
  xml += "</window></gamescreen>";
  return xml;
}

// "GS_Game" is shown first, so the statistics screen opens on top of it and has a screen to close
// back to.
class StatScreensTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    game->AddPlainScreen("GS_Game");
    game->ShowFirst("GS_Game");
  }

  // Sets screen and stat, which every other helper uses, so Load must run before Show, Find, Text
  // or ClickOk.
  Ref<IGameScreenSlave> Load(const std::string& type) {
    screen = game->LoadScreen(StatScreenXml(type));
    stat = Query<TMiniGameStatScreen>(screen);
    EXPECT_TRUE(stat);
    return screen;
  }

  // Always opens "GS_Stat". The params may be null, and the test without results relies on that.
  void Show(IParamCollection* params) { ASSERT_TRUE(game->ShowGameScreen("GS_Stat", params)); }

  Ref<IWidget> Find(const std::string& path) { return screen->GetWindow()->FindWidget(path); }
  // test::Found fails when the widget is missing instead of dereferencing null.
  std::string Text(const std::string& name) {
    return test::Found(Find(name))->GetProperty("text").ToString();
  }
  bool Visible(const std::string& name) { return test::Found(Find(name))->GetVisible(); }
  // Returns null unless the group holds exactly one child, so a scenario left over from an earlier
  // showing also counts as a failure.
  Ref<IWidget> Scenario() {
    Ref<IWidgetCollection> children = test::Found(Find("scenario_group")->GetWidgets());
    return children->GetCount() == 1 ? children->GetWidgetByIndex(0) : nullptr;
  }
  // Code 1 is the click; another test checks that other codes and senders do not close the screen.
  void ClickOk() { SendEvent(screen.get(), Find("button_ok").get(), 1, nullptr); }

  // Builds a results collection from name and value pairs, setting them in the order given.
  static Ref<IParamCollection> Params(std::initializer_list<std::pair<const char*, Variant>> list) {
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [name, value] : list) params->SetValue(name, value);
    return params;
  }

  Ref<IGameScreenSlave> screen;
  Ref<TMiniGameStatScreen> stat;
};

// Speed allows equality: 60 of 60 is yes and 61 of 60 is no. Numbers may arrive as text ("59" of
// "60"). A missing cup time counts as 0, so 1 second fails, while a missing play time with an
// empty cup time passes. Hints pass at 0 or when none are reported, and "many" fails. Accuracy
// passes from the target up: 80 of 80 and 100 of 80 pass, 79 of 80 fails.
TEST_F(StatScreensTest, AwardsAreJudgedAtTheirThresholds) {
  struct Case {
    const char* type;
    std::vector<std::pair<const char*, Variant>> results;
    const char* awards;  // the screen's results, in order
  };
  const Case cases[] = {
      // Speed: the play time may reach the cup time, not pass it.
      {"ZimbrokGameScreenQuizStat",
       {{"level_time_in_sec", Variant(int32_t{60})}, {"level_cup_time", Variant(int32_t{60})}},
       "award_speed=yes\n"},
      {"ZimbrokGameScreenQuizStat",
       {{"level_time_in_sec", Variant(int32_t{61})}, {"level_cup_time", Variant(int32_t{60})}},
       "award_speed=no\n"},
      {"ZimbrokGameScreenQuizStat",
       {{"level_time_in_sec", Variant("59")}, {"level_cup_time", Variant("60")}},
       "award_speed=yes\n"},
      {"ZimbrokGameScreenQuizStat",
       {{"level_time_in_sec", Variant(int32_t{1})}},
       "award_speed=no\n"},  // no cup time: 0
      {"ZimbrokGameScreenQuizStat", {{"level_cup_time", Variant("")}}, "award_speed=yes\n"},
      // Hints: none used, or none reported.
      {"ZimbrokGameScreenDiffsStat",
       {{"level_hints_used", Variant(int32_t{0})}},
       "award_speed=yes\naward_hint=yes\n"},
      {"ZimbrokGameScreenDiffsStat",
       {{"level_hints_used", Variant(int32_t{1})}},
       "award_speed=yes\naward_hint=no\n"},
      {"ZimbrokGameScreenDiffsStat",
       {{"level_hints_used", Variant("0")}},
       "award_speed=yes\naward_hint=yes\n"},
      {"ZimbrokGameScreenDiffsStat",
       {{"level_time", Variant("0 : 01 ")}},
       "award_speed=yes\naward_hint=yes\n"},
      {"ZimbrokGameScreenDiffsStat",
       {{"level_hints_used", Variant("many")}},
       "award_speed=yes\naward_hint=no\n"},
      // Accuracy: reaching the target is enough.
      {"ZimbrokGameScreenReactionStat",
       {{"level_accuracy", Variant(int32_t{80})}, {"level_cup_accuracy", Variant(int32_t{80})}},
       "award_speed=yes\naward_accuracy=yes\n"},
      {"ZimbrokGameScreenReactionStat",
       {{"level_accuracy", Variant("79")}, {"level_cup_accuracy", Variant("80")}},
       "award_speed=yes\naward_accuracy=no\n"},
      {"ZimbrokGameScreenReactionStat",
       {{"level_accuracy", Variant(int32_t{100})}, {"level_cup_accuracy", Variant(int32_t{80})}},
       "award_speed=yes\naward_accuracy=yes\n"},
  };
  for (const Case& c : cases) {
    // Starts each case on a fresh game, so game->closed holds only this case's closing.
    SetUp();
    Load(c.type);
    Ref<IParamCollection> results = CreateParamCollection();
    for (const auto& [name, value] : c.results) results->SetValue(name, value);
    SCOPED_TRACE(std::string(c.type) + "\n" + ParamsText(results.get()));
    Show(results.get());
    EXPECT_EQ(ParamsText(stat->GetResultParams().get()), c.awards);
    // The medals wait for the scenario, which gets the awards.
    for (const char* medal : {"award_speed", "award_hint", "award_accuracy"}) {
      // Only the medals named in the case's awards are expected to be hidden; the other medals are
      // not checked.
      const bool judged = std::string(c.awards).find(medal) != std::string::npos;
      if (judged) {
        EXPECT_FALSE(Visible(medal)) << medal;
      }
    }
    Ref<IWidget> scenario = Scenario();
    ASSERT_TRUE(scenario);
    // The scenario's "award_speed" equals the judged value, which shows that the scenario was
    // built with the results.
    EXPECT_EQ(scenario->GetProperty("award_speed").ToString(),
              stat->GetResultParams()->GetValue("award_speed", Variant()).ToString());
    // "button_ok" closes with the awards.
    ClickOk();
    ASSERT_EQ(game->closed.size(), 1u);
    EXPECT_EQ(ParamsText(game->closed[0].params.get()), c.awards);
  }
}

// Diffs case: a play time of 127 against a cup time of 125 fails speed. No hints were reported, so
// the hint award passes and the hint line reads "0". The cup time of 125 seconds is shown as "2 :
// 05", while the play time keeps its given text, trailing space included.
TEST_F(StatScreensTest, LinesShowTheResultsAsTheyCame) {
  Load("ZimbrokGameScreenDiffsStat");
  Show(Params({{"level_time", Variant("2 : 07 ")},
               {"level_time_in_sec", Variant(int32_t{127})},
               {"level_cup_time", Variant(int32_t{125})},
               {"level_tips", Variant("Birds fly south")},
               {"skipped", Variant("yes")}})
           .get());
  EXPECT_EQ(Text("title_LevelCompleted"), "%title_MinigameSkipped%");
  EXPECT_EQ(Text("levelTime"), "2 : 07 ");
  EXPECT_EQ(Text("levelExpertTime"), "2 : 05");
  EXPECT_EQ(Text("levelHints"), "0");
  EXPECT_EQ(Text("levelTips"), "Birds fly south");
  // The find-the-differences screen leaves its time and hint lines hidden for the scenario.
  for (const char* hidden : {"levelTime", "levelExpertTime", "levelHints", "award_speed",
                             "award_hint", "levelTips", "label_levelTips"}) {
    EXPECT_FALSE(Visible(hidden)) << hidden;
  }
  // The particles of the last showing are cleared.
  Ref<TTestGameControl> particles = test::Found(Query<TTestGameControl>(Find("ps_statlevel")));
  // The particle control got exactly one command, code 2.
  EXPECT_EQ(particles->commands, std::vector<int32_t>{2});
  EXPECT_EQ(ParamsText(stat->GetResultParams().get()), "award_speed=no\naward_hint=yes\n");

  // Starts over on a fresh game so that the second screen class loads into a clean fixture.
  SetUp();
  Load("ZimbrokGameScreenReactionStat");
  Show(Params({{"level_accuracy", Variant("87")},
               {"level_cup_accuracy", Variant(int32_t{90})},
               {"level_cup_time", Variant(int32_t{3725})},
               {"skipped", Variant("yes")}})
           .get());
  // Accuracy lines get " %" appended to the value.
  EXPECT_EQ(Text("levelAccuracy"), "87 %");
  EXPECT_EQ(Text("levelExpertAccuracy"), "90 %");
  // A cup time of 3725 seconds is 1 hour, 2 minutes and 5 seconds. Only the seconds are padded to
  // two digits, giving "1 : 2 : 05".
  EXPECT_EQ(Text("levelExpertTime"), "1 : 2 : 05");
  // No title line on the reaction screen, and the lines stay for the scenario to reveal.
  EXPECT_EQ(Text("title_LevelCompleted"), "old");
  for (const char* hidden :
       {"levelTime", "levelExpertTime", "levelAccuracy", "levelExpertAccuracy", "award_accuracy"}) {
    EXPECT_FALSE(Visible(hidden)) << hidden;
  }
}

// Only the exact text "yes" counts as skipped, so "Yes" gives the completed title. The restore and
// tree classes leave the title line as it was.
TEST_F(StatScreensTest, TitleLineByScreenClass) {
  struct Case {
    const char* type;
    const char* skipped;
    const char* title;
    const char* awards;  // the level was played within its time
  };
  const Case cases[] = {
      {"ZimbrokGameScreenQuizStat", "yes", "%title_MinigameSkipped%", "award_speed=yes\n"},
      {"ZimbrokGameScreenQuizStat", "no", "%title_LevelCompleted%", "award_speed=yes\n"},
      {"ZimbrokGameScreenMosaicStat", "yes", "%title_MinigameSkipped%", "award_speed=yes\n"},
      {"ZimbrokGameScreenMosaicStat", "Yes", "%title_LevelCompleted%", "award_speed=yes\n"},
      {"ZimbrokGameScreenDiffsStat", "yes", "%title_MinigameSkipped%",
       "award_speed=yes\naward_hint=yes\n"},
      {"ZimbrokGameScreenRestoreStat", "yes", "old", "award_speed=yes\n"},
      {"ZimbrokGameScreenTreeStat", "yes", "old", "award_speed=yes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " skipped=" + c.skipped);
    SetUp();
    Load(c.type);
    Show(Params({{"skipped", Variant(c.skipped)}}).get());
    EXPECT_EQ(Text("title_LevelCompleted"), c.title);
    EXPECT_EQ(ParamsText(stat->GetResultParams().get()), c.awards);
  }
}

// Results do not carry over between showings. The first showing used 3 hints and fails the hint
// award. The second reports no hints and passes; with a cup time of 5 and no play time, speed
// passes too.
TEST_F(StatScreensTest, EachShowingStartsAFreshScenarioAndFreshResults) {
  Load("ZimbrokGameScreenDiffsStat");
  Show(Params({{"level_hints_used", Variant(int32_t{3})}}).get());
  Ref<IWidget> first = Scenario();
  ASSERT_TRUE(first);
  // The scenario is still there after five frames.
  game->Frames(5);
  EXPECT_TRUE(Scenario());  // still running
  ClickOk();
  Show(Params({{"level_cup_time", Variant(int32_t{5})}}).get());
  Ref<IWidget> second = Scenario();
  ASSERT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
  // The second showing builds a new scenario object instead of reusing the first one.
  EXPECT_EQ(ParamsText(stat->GetResultParams().get()), "award_speed=yes\naward_hint=yes\n");
  // Closing at once, while the scenario still reveals the lines, gives the judged awards.
  ClickOk();
  ASSERT_EQ(game->closed.size(), 2u);
  EXPECT_EQ(ParamsText(game->closed[0].params.get()), "award_speed=yes\naward_hint=no\n");
  EXPECT_EQ(ParamsText(game->closed[1].params.get()), "award_speed=yes\naward_hint=yes\n");
}

// With null results, no line or title is written and no award is judged, but a scenario is still
// built.
TEST_F(StatScreensTest, WithoutResultsNothingIsJudgedAndOkClosesEmpty) {
  Load("ZimbrokGameScreenQuizStat");
  Show(nullptr);
  EXPECT_EQ(Text("levelTime"), "old");
  EXPECT_EQ(Text("title_LevelCompleted"), "old");
  EXPECT_TRUE(Scenario());
  EXPECT_EQ(stat->GetResultParams()->GetCount(), 0);
  // Only "button_ok" clicks close.
  SendEvent(screen.get(), Find("levelTime").get(), 1, nullptr);
  SendEvent(screen.get(), Find("button_ok").get(), 2, nullptr);
  SendEvent(screen.get(), nullptr, 1, nullptr);
  EXPECT_TRUE(game->closed.empty());
  ClickOk();
  ASSERT_EQ(game->closed.size(), 1u);
  // The screen closes with an empty collection, which ParamsText prints as "".
  EXPECT_EQ(ParamsText(game->closed[0].params.get()), "");
}

// The large mosaic writes only its tip and ignores the play time. The tip line stays hidden, while
// its label, hidden by the test before showing, becomes visible.
TEST_F(StatScreensTest, LargeMosaicShowsOnlyItsTipAndClosesWithoutResults) {
  Load("ZimbrokGameScreenBigMosaicStat");
  test::Found(Find("label_levelTips"))->SetVisible(false);
  Show(Params({{"level_tips", Variant("%tip_europe%")}, {"level_time_in_sec", Variant(int32_t{1})}})
           .get());
  EXPECT_EQ(Text("levelTips"), "%tip_europe%");
  EXPECT_FALSE(Visible("levelTips"));
  EXPECT_TRUE(Visible("label_levelTips"));
  EXPECT_EQ(Text("levelTime"), "old");
  EXPECT_EQ(stat->GetResultParams()->GetCount(), 0);
  // The scenario is built without parameters: its macros stay as written.
  ASSERT_TRUE(Scenario());
  EXPECT_EQ(Scenario()->GetProperty("award_speed").ToString(), "%award_speed%");
  ClickOk();
  ASSERT_EQ(game->closed.size(), 1u);
  // It closes with no collection at all, not an empty one.
  EXPECT_FALSE(game->closed[0].params);
}

// A screen with no widgets at all still judges. An accuracy of 50 with no target reported passes,
// because the missing target counts as 0.
TEST_F(StatScreensTest, MissingWidgetsAreSkipped) {
  Ref<IGameScreenSlave> bare = game->LoadScreen(
      R"(<gamescreen name="GS_Bare" type="ZimbrokGameScreenReactionStat"><window/></gamescreen>)");
  ASSERT_TRUE(game->ShowGameScreen(
      "GS_Bare",
      Params({{"level_accuracy", Variant(int32_t{50})}, {"skipped", Variant("yes")}}).get()));
  EXPECT_EQ(ParamsText(Query<TMiniGameStatScreen>(bare)->GetResultParams().get()),
            "award_speed=yes\naward_accuracy=yes\n");
}

}  // namespace
}  // namespace zk::test::frame
