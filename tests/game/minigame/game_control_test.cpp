/*
 * Tests the minigame control's level cycle on a stack game. The fixture loads two level
 * definitions, puts a map screen at the bottom of the stack, then loads the game screen and finds
 * its test control. A level starts either by showing GS_GameRestore with level parameters or by
 * sending cmdStartLevel straight to the control; time passes through Frames and buttons are
 * pressed through SendEvent. A report counts as one show of GS_StatDiffs. The expected order is
 * start, start scenario, play, solve, close, end scenario, then report, and the tests check that
 * skips, missing buttons or scenarios, repeated commands and unusable parameters neither lose nor
 * duplicate a report.
 */
#include "game/minigame/game_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::frame {
namespace {

// The extraparams of level 2 hold two pairs separated by a backslash. They reappear in the report
// with a level_ prefix, as level_cup_time=45 and level_tips=Look left. No definition 7 exists, and
// one start case relies on that.
const char* const kLevels =
    R"(<level_def name="2" LevelName="Vineyard" extraparams="cup_time=45\level_tips=Look left"/>
       <level_def name="3" LevelName="Harbour" extraparams="level_type=restore"/>)";

class GameControlTest : public FrameTest {
 protected:
  // The plain screens are the ones the control opens or returns to. Showing GS_MapPart first puts
  // it at the bottom of the stack, so closing the statistics screen leaves only the map.
  void SetUp() override {
    FrameTest::SetUp();
    game->params->SetValue("level_defs", Variant(LoadLevelDefs(kLevels)));
    game->AddPlainScreen("GS_MapPart");
    game->AddPlainScreen("GS_HelpTest");
    game->AddPlainScreen("GS_StatDiffs");
    game->ShowFirst("GS_MapPart");
  }

  // Loads the game screen and finds its control.
  void LoadScreen(const TGameScreenMarkup& markup = {}) {
    // ASSERTs inside a void helper return only from the helper: the test is marked failed, but
    // control may be null for whatever the caller does next.
    screen = game->LoadScreen(markup.Xml());
    ASSERT_TRUE(screen);
    control = Query<TTestGameControl>(screen->GetWindow()->FindWidget(markup.control_name));
    ASSERT_TRUE(control);
  }

  // For example, the title "europe" together with the definition's LevelName "Vineyard" becomes
  // the start value "%europe%\nVineyard".
  static Ref<IParamCollection> LevelParams(int32_t level) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("level", Variant(level));
    params->SetValue("title", Variant("europe"));
    params->SetValue("replay", Variant("no"));
    params->SetValue("bg_image", Variant("bg_europe"));
    return params;
  }

  // Starting through the stack, unlike StartAgain, puts the game screen on top, so later closes
  // and reports pass through the stack game. It fails when GS_GameRestore is already in the stack.
  void StartLevel(int32_t level = 2) {
    ASSERT_TRUE(game->ShowGameScreen("GS_GameRestore", LevelParams(level).get()));
  }
  // Command 5 straight to the control, the screen staying up.
  void StartAgain(int32_t level = 2) {
    // Used when the game screen is already on top, so the control restarts without a new show.
    control->OnCommand(cmdStartLevel, LevelParams(level).get());
  }

  // The start scenario runs out and play begins; the help screen it opens is closed again.
  void PlayFromStart() {
    // Fifteen milliseconds of frames are enough for the start scenario to end here. The help
    // screen is closed only when it actually opened, since help_once or a profile can suppress it.
    game->Frames(15);
    ASSERT_EQ(control->GetState(), TMiniGameState::gs_Playing);
    if (game->Top()->GetName() == "GS_HelpTest") game->CloseTop(nullptr);
  }

  // A non-empty scenario name is sent as "scenario_to_finalize". An empty one sends null
  // parameters, which cmdScenarioFinished has to tolerate.
  void Command(int32_t code, const std::string& scenario = {}) {
    Ref<IParamCollection> params;
    if (!scenario.empty()) {
      params = CreateParamCollection();
      params->SetValue("scenario_to_finalize", Variant(scenario));
    }
    control->OnCommand(code, params.get());
  }

  Ref<IWidget> Window(const std::string& path) { return screen->GetWindow()->FindWidget(path); }
  Ref<IWidgetCollection> Scenarios() {
    // Scenarios are children of the control's scenario group and are looked up by the name they
    // were run with, such as scenario_start_level.
    return test::Found(control->FindWidget("scenario_group"))->GetWidgets();
  }
  // Reports counts every show of the statistics screen so far; LastReport is the parameter copy
  // kept from its latest show.
  int Reports(const std::string& stat = "GS_StatDiffs") const { return game->ShowCount(stat); }
  Ref<IParamCollection> LastReport() const { return game->LastShownParams("GS_StatDiffs"); }

  Ref<IGameScreenSlave> screen;
  Ref<TTestGameControl> control;
};

TEST_F(GameControlTest, LevelRunsFromStartScenarioThroughPlayAndCloseToTheReport) {
  LoadScreen();
  StartLevel();
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Starting);
  // The board is built once per start, and again on a restart, as a later test shows.
  EXPECT_EQ(control->boards_built, 1);
  EXPECT_EQ(control->GetTitle(), "europe");
  EXPECT_EQ(control->GetLevelNumber(), 2);
  EXPECT_EQ(control->StartParams()->GetValue("LevelName", Variant()).ToString(),
            "%europe%\nVineyard");
  Ref<IWidget> timer = control->GetTimer();
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->GetPaused());
  // The start scenario runs in the scenario group, linked to the control.
  Ref<IWidget> start = Scenarios()->GetWidgetByName("scenario_start_level");
  ASSERT_TRUE(start);
  // Both sides are converted to the same IInterface base through IWidget, so the pointers compare
  // equal despite multiple inheritance.
  EXPECT_EQ(start->GetProperty("control_game").ToInterface().get(),
            static_cast<IInterface*>(static_cast<IWidget*>(control.get())));

  // Its exit state reports; play starts, the timer runs and the help screen opens.
  game->Frames(12);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Playing);
  EXPECT_FALSE(timer->GetPaused());
  EXPECT_EQ(game->Top()->GetName(), "GS_HelpTest");
  game->CloseTop(nullptr);

  // These 3 s of play appear later as level_time_in_sec=3, and the two hint presses below as
  // level_hints_used=2.
  game->Frames(300);  // 3 s of play
  SendEvent(screen.get(), Window("button_hint").get(), 1, nullptr);
  SendEvent(screen.get(), Window("button_hint").get(), 1, nullptr);
  control->Solve();
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Completing);
  EXPECT_TRUE(timer->GetPaused());
  // The finished board waits for the close button; nothing is reported yet.
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  game->Frames(50);
  EXPECT_FALSE(Scenarios()->GetWidgetByName("scenario_end_level"));
  EXPECT_EQ(Reports(), 0);

  // The close button hides itself and runs scenario_end_level; twelve more milliseconds let that
  // scenario end and the report open.
  SendEvent(screen.get(), Window("button_close").get(), 1, nullptr);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_TRUE(Scenarios()->GetWidgetByName("scenario_end_level"));
  game->Frames(12);
  ASSERT_EQ(Reports(), 1);
  Ref<IParamCollection> results = LastReport();
  ASSERT_TRUE(results);
  // The report lists, in this order, the timer's text, the whole seconds, the definition's
  // extraparams with a level_ prefix and the hints used. A level played through carries no
  // "skipped".
  EXPECT_EQ(ParamsText(results.get()),
            "level_time=" + timer->GetProperty("time_string").ToString() +
                "\nlevel_time_in_sec=3\nlevel_cup_time=45\nlevel_tips=Look left\n"
                "level_hints_used=2\n");
}

TEST_F(GameControlTest, SkipIsReportedWheneverItArrivesAndEndsPlayOnlyDuringPlay) {
  LoadScreen();
  struct Case {
    const char* when;
    TMiniGameState skip_in;
  };
  // In every case the skip is recorded and reported, but only a skip during play moves the state
  // to gs_Completing. During the start scenario it is only marked, and after the solve the state
  // is already gs_Completing.
  for (const Case& c : {Case{"during the start scenario", TMiniGameState::gs_Starting},
                        Case{"during play", TMiniGameState::gs_Playing},
                        Case{"while finishing", TMiniGameState::gs_Completing}}) {
    SCOPED_TRACE(c.when);
    const int before = Reports();
    StartLevel();
    if (c.skip_in == TMiniGameState::gs_Starting) {
      SendEvent(screen.get(), Window("button_skip").get(), 1, nullptr);
      EXPECT_EQ(control->GetState(), TMiniGameState::gs_Starting);  // only marked
    }
    PlayFromStart();
    if (c.skip_in == TMiniGameState::gs_Playing) {
      SendEvent(screen.get(), Window("button_skip").get(), 1, nullptr);
      EXPECT_EQ(control->GetState(), TMiniGameState::gs_Completing);
    } else {
      control->Solve();
    }
    if (c.skip_in == TMiniGameState::gs_Completing) {
      SendEvent(screen.get(), Window("button_skip").get(), 1, nullptr);
    }
    EXPECT_TRUE(control->GetSkipped());
    EXPECT_EQ(Reports(), before);  // the finishing sequence comes first
    // The close runs the end scenario, and twelve milliseconds of frames let it finish and open
    // the report.
    Command(cmdCloseBoard);
    game->Frames(12);
    ASSERT_EQ(Reports(), before + 1);
    EXPECT_EQ(LastReport()->GetValue("skipped", Variant("absent")).ToString(), "yes");
    // The statistics screen closes, and the game screen with it.
    game->CloseTop(nullptr);
    // Each case must leave only the map, because the next StartLevel has to push GS_GameRestore
    // again and the stack refuses a name it already holds.
    ASSERT_EQ(game->StackNames(), std::vector<std::string>{"GS_MapPart"});
  }
  // A level played to the end carries no "skipped".
  StartLevel();
  PlayFromStart();
  control->Solve();
  Command(cmdCloseBoard);
  game->Frames(12);
  // Variant("absent") is the default returned for a missing key, so this checks the key is not
  // there at all, not that it is "no".
  EXPECT_EQ(LastReport()->GetValue("skipped", Variant("absent")).ToString(), "absent");
}

// Each unusable start leaves the control in gs_Completing, with no board, no level definition and
// no scenario. This covers missing parameters, missing level_defs, a string or an unrelated object
// in their place, and a number without a definition.
TEST_F(GameControlTest, StartCommandWithoutUsableLevelLeavesTheControlIdle) {
  LoadScreen();
  struct Case {
    const char* why;
    bool params;
    int32_t level;
    Variant level_defs;
  };
  const Case cases[] = {
      {"no parameters", false, 2, Variant(LoadLevelDefs(kLevels))},
      {"no level definitions", true, 2, Variant::Null()},
      {"level definitions of another kind", true, 2, Variant("level_defs")},
      {"an object of another kind", true, 2, Variant(Ref<IInterface>(CreateParamCollection()))},
      {"no definition for the number", true, 7, Variant(LoadLevelDefs(kLevels))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // level_defs is replaced for each case, so each case sees only its own value; the last case
    // restores real definitions but asks for level 7.
    game->params->SetValue("level_defs", c.level_defs);
    control->OnCommand(cmdStartLevel, c.params ? LevelParams(c.level).get() : nullptr);
    EXPECT_EQ(control->GetState(), TMiniGameState::gs_Completing);
    EXPECT_EQ(control->boards_built, 0);
    EXPECT_FALSE(control->GetLevelDef());
    EXPECT_EQ(Scenarios()->GetCount(), 0);
  }
}

TEST_F(GameControlTest, ScenarioRunsOnceAtATimeInTheScenarioGroup) {
  LoadScreen();
  // A second run under the same name while the first is alive fails, and so does an unknown name.
  // GetScenariosToFinish lists the running names, each followed by ";".
  Ref<IWidget> first = control->RunScenario("scenario_end_level", nullptr, true);
  ASSERT_TRUE(first);
  EXPECT_FALSE(control->RunScenario("scenario_end_level", nullptr, true));
  EXPECT_FALSE(control->RunScenario("no_such_factory", nullptr));
  EXPECT_EQ(Scenarios()->GetCount(), 1);
  EXPECT_EQ(control->GetScenariosToFinish(), "scenario_end_level;");
  // Once it has ended and left the group, it may run again.
  game->ShowFirst("GS_GameRestore");
  // Frames drive only the top screen, so the game screen is shown first, letting the scenario run
  // out and leave the group.
  game->Frames(15);
  EXPECT_EQ(Scenarios()->GetCount(), 0);
  Ref<IWidget> again = control->RunScenario("scenario_end_level", nullptr);
  ASSERT_TRUE(again);
  // One that has ended but not yet left the group is replaced.
  again->SetDead(true);
  Ref<IWidget> replaced = control->RunScenario("scenario_end_level", nullptr);
  EXPECT_TRUE(replaced);
  EXPECT_NE(replaced.get(), again.get());
  EXPECT_EQ(Scenarios()->GetCount(), 1);

  // Without a scenario group nothing runs.
  TGameScreenMarkup markup;
  markup.type = "ZimbrokGameScreenGameQuiz";
  markup.name = "GS_GameQuiz";
  markup.control_name = "control_game_quiz";
  Ref<IGameScreenSlave> other = game->LoadScreen(markup.Xml());
  Ref<IWidget> other_control = test::Found(other->GetWindow()->FindWidget("control_game_quiz"));
  Ref<IWidgetCollection> siblings = other_control->GetWidgets();
  // The group is removed by name from the control's children before RunScenario is asked to use
  // it.
  siblings->Delete(Variant("scenario_group"));
  EXPECT_FALSE(Query<TMiniGameControl>(other_control)->RunScenario("scenario_end_level", nullptr));
}

TEST_F(GameControlTest, HelpWithAProfileFlagShowsOncePerProfile) {
  LoadScreen();
  control->help_once = true;
  // Without a current profile there is no help.
  StartLevel();
  PlayFromStart();
  // With no current profile, the last show is still the game screen itself, so no help opened.
  EXPECT_EQ(game->shown.back().name, "GS_GameRestore");

  Ref<IUserProfile> ann = game->profiles->GetOrCreateProfile("ann");
  game->profiles->GetOrCreateProfile("bob");
  game->profiles->SetCurrentProfile("ann");
  // The count covers every help show since the test began, so the expectations are cumulative: 1
  // after ann's two starts, 2 after bob's start, still 2 for cid, and 3 once help_once is off.
  auto help_count = [&] {
    int count = 0;
    for (const auto& record : game->shown) count += record.name == "GS_HelpTest";
    return count;
  };
  for (int level = 0; level < 2; ++level) {
    StartAgain();
    game->Frames(12);
    EXPECT_EQ(help_count(), 1) << "level " << level;
    if (game->Top()->GetName() == "GS_HelpTest") game->CloseTop(nullptr);
  }
  // After ann's first start her profile holds "yes". cid's preset "later" is not "no", so cid is
  // treated as having already seen the help.
  EXPECT_EQ(ann->GetParams()->GetValue("show_test_help", Variant()).ToString(), "yes");

  // Another profile sees it once too; a value other than "no" counts as seen.
  game->profiles->SetCurrentProfile("bob");
  StartAgain();
  game->Frames(12);
  EXPECT_EQ(help_count(), 2);
  // This close assumes bob's help is the top screen, which the count of 2 above implies.
  game->CloseTop(nullptr);
  game->profiles->GetOrCreateProfile("cid")->GetParams()->SetValue("show_test_help",
                                                                   Variant("later"));
  game->profiles->SetCurrentProfile("cid");
  StartAgain();
  game->Frames(12);
  EXPECT_EQ(help_count(), 2);

  // Without a flag the help opens at every start.
  control->help_once = false;
  StartAgain();
  game->Frames(12);
  EXPECT_EQ(help_count(), 3);
}

TEST_F(GameControlTest, LevelIsReportedOncePerStart) {
  LoadScreen();
  StartLevel();
  PlayFromStart();
  control->Solve();
  Command(cmdCloseBoard);
  game->Frames(12);
  ASSERT_EQ(Reports(), 1);
  game->CloseTop(nullptr);  // the statistics screen, and the game screen with it
  // A second end report, a late close or skip: no second report.
  Command(cmdScenarioFinished, "scenario_end_level");
  Command(cmdCloseBoard);
  Command(cmdSkipLevel);
  game->Frames(20);
  EXPECT_EQ(Reports(), 1);
  // A new start reports again; so does a restart.
  StartLevel();
  PlayFromStart();
  Command(cmdRestartLevel);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Starting);
  // The count of 3 covers the first start, the second start and this restart, because the same
  // control instance lives through the whole test.
  EXPECT_EQ(control->boards_built, 3);
  PlayFromStart();
  control->Solve();
  Command(cmdCloseBoard);
  game->Frames(12);
  // The second start was restarted before it finished, so it never reported; only the restarted
  // play adds a report, bringing the total to 2.
  EXPECT_EQ(Reports(), 2);
}

TEST_F(GameControlTest, UnknownScenarioNamesAndCommandsChangeNothing) {
  LoadScreen();
  StartLevel();
  // Unknown names, a missing name, a name differing only in letter case, cmdResetElements and
  // command 3 all leave the start scenario running. Only the exact "scenario_start_level" moves
  // the control to play.
  Command(cmdScenarioFinished, "scenario_other");
  Command(cmdScenarioFinished);
  Command(cmdScenarioFinished, "SCENARIO_START_LEVEL");
  Command(cmdResetElements);
  Command(3);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Starting);
  Command(cmdScenarioFinished, "scenario_start_level");
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Playing);
  // A restart before any level does nothing.
  TGameScreenMarkup fresh;
  fresh.name = "GS_Fresh";
  Ref<IGameScreenSlave> other = game->LoadScreen(fresh.Xml());
  Ref<TTestGameControl> idle =
      test::Found(Query<TTestGameControl>(other->GetWindow()->FindWidget("control_game_restore")));
  // This control has never started a level, so a restart builds nothing and leaves it in
  // gs_Completing, the same state as after an unusable start.
  idle->OnCommand(cmdRestartLevel, nullptr);
  EXPECT_EQ(idle->boards_built, 0);
  EXPECT_EQ(idle->GetState(), TMiniGameState::gs_Completing);
}

TEST_F(GameControlTest, MissingCloseButtonOrEndScenarioStillEndsTheLevel) {
  struct Case {
    const char* what;
    bool close_button;
    bool end_scenario;
    int frames_to_report;  // after the board is solved (and closed when there is a button)
  };
  const Case cases[] = {
      {"no close button: the end scenario runs at once", false, true, 12},
      {"no end scenario: the close reports at once", true, false, 0},
      {"neither: the solve reports at once", false, false, 0},
  };
  // n numbers the case in the failure message, in addition to SCOPED_TRACE.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGameScreenMarkup markup;
    markup.name = "GS_GameRestore";
    markup.close_button = c.close_button;
    markup.end_scenario = c.end_scenario;
    // Each case expects exactly one report, so SetUp is run again to reset the game before the
    // case's markup is loaded; LoadScreen then replaces screen and control.
    SetUp();
    LoadScreen(markup);
    StartLevel();
    PlayFromStart();
    control->Solve();
    if (c.close_button) Command(cmdCloseBoard);
    // With zero frames, the last two cases check that the report was already shown by the close or
    // the solve itself.
    game->Frames(c.frames_to_report);
    EXPECT_EQ(Reports(), 1) << ++n;
  }
}

}  // namespace
}  // namespace zk::test::frame
