#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/game_commands.h"
#include "game/nonogram/end_scenarios.h"
#include "game/nonogram/failed_scenarios.h"
#include "game/nonogram/nonogram_test_util.h"
#include "game/nonogram/start_scenarios.h"
#include "support/found.h"
#include "support/registered_classes.h"
#include "widgets/widget_factory.h"

namespace zk::test {
namespace {

using Texts = std::vector<std::string>;

// The sample level 1 ("Heart", 5 x 5, three errors allowed) on the fixture's window with every
// scenario of its data, frames of 10 ms.
//   01010
//   11111
//   11111
//   01110
//   00100
class NonogramScenariosTest : public NonogramTest {
 protected:
  TZimbrokControlGameNonogram* control() { return Control(); }
  Ref<IWidget> Scenario(const std::string& name) {
    return Widget("control_game_nonogram/scenario_group/" + name);
  }
  double Top(const std::string& path) { return test::Found(Widget(path))->GetAnchorTop(); }
  double Left(const std::string& path) { return test::Found(Widget(path))->GetAnchorLeft(); }
  int Blackout() { return test::Found(Widget("bg_group/blackout"))->GetTransparentLevel(); }
  bool Visible(const std::string& path) { return test::Found(Widget(path))->GetVisible(); }
  // Frames until the control plays; the milliseconds that took.
  int32_t RunStart() {
    int32_t ms = 0;
    while (control()->GetState() != TZimbrokControlGameNonogram::kStatePlaying && ms < 10000) {
      screen->Update(10);
      ms += 10;
    }
    return ms;
  }
  // Frames until an event with Code arrives; the milliseconds that took.
  int32_t RunUntilEvent(int32_t code) {
    int32_t ms = 0;
    while ((Codes().empty() || Codes().back() != code) && ms < 10000) {
      screen->Update(10);
      ms += 10;
    }
    return ms;
  }
  void SetTools(const char* state) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("tools_state", Variant(state));
    test::Found(Widget("control_tools"))->OnCommand(cmdToolsState, params.get());
  }
  void Drag(int32_t row, int32_t from, int32_t to) {
    TPoint p = CellCentre(row, from);
    screen->Mouse(11, p.X, p.Y);
    for (int32_t c = from + 1; c <= to; ++c) {
      p = CellCentre(row, c);
      screen->Mouse(10, p.X, p.Y);
    }
    screen->Mouse(12, p.X, p.Y);
  }
};

TEST_F(NonogramScenariosTest, StartLevelRevealsTheTitleSlidesThePanelsInAndStartsPlay) {
  StartLevel(1);
  ASSERT_TRUE(Scenario("scenario_start_level"));
  screen->Update(10);  // "enter", then "show_level_name" with a title of 2000 ms
  EXPECT_FALSE(Visible("control_game_nonogram/grid/cells"));
  EXPECT_FALSE(Visible("control_game_nonogram/grid/digits"));
  EXPECT_TRUE(test::Found(Widget("control_game_nonogram/timer"))->GetPaused());
  Ref<IWidget> title = test::Found(Scenario("scenario_start_level"))->FindWidget("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetProperty("InitVizualization").ToString(), "yes");
  EXPECT_EQ(title->GetProperty("text").ToString().substr(0, 15), "%north_america%");

  screen->Run(500);  // 500 ms into the title: the panels are half way
  EXPECT_DOUBLE_EQ(Top("control_game_nonogram/timer"), 600 + (10 - 600) * 0.5);
  EXPECT_DOUBLE_EQ(Left("control_game_nonogram/button_menu"), -60 + (20 + 60) * 0.5);
  EXPECT_DOUBLE_EQ(Left("control_game_nonogram/button_hint"), 800 + (700 - 800) * 0.5);
  EXPECT_DOUBLE_EQ(Top("control_tools/frame"), 600 + (500 - 600) * 0.5);
  EXPECT_EQ(Blackout(), 64);  // Round(255 * 500 / 2000) = Round(63.75)
  screen->Run(500);
  EXPECT_DOUBLE_EQ(Top("control_game_nonogram/nonogram_panel"), 100);
  EXPECT_DOUBLE_EQ(Top("control_game_nonogram/errors"), 40);
  EXPECT_EQ(Blackout(), 128);  // Round(127.5): a half goes to the even neighbour
  screen->Run(500);
  EXPECT_DOUBLE_EQ(Top("control_game_nonogram/timer"), 10);  // and stays there

  // At 2000 ms the 25 cell copies start 60 ms apart over 1500 ms; then the digits show for
  // 1000 ms; then play starts.
  screen->Run(500);
  Ref<IWidget> copies = test::Found(Scenario("scenario_start_level")->FindWidget("cells"));
  ASSERT_EQ(copies->GetWidgets()->GetCount(), 25);
  EXPECT_EQ(Blackout(), 255);
  Ref<IWidget> copy = copies->FindWidget("appear2_3");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetAnchorLeft(), test::Found(Cell(2, 3))->GetAnchorLeft());
  EXPECT_EQ(
      test::Found(copies->GetWidgets()->GetWidgetByIndex(0))->GetProperty("currenttime").ToInt(),
      -60);
  EXPECT_EQ(
      test::Found(copies->GetWidgets()->GetWidgetByIndex(24))->GetProperty("currenttime").ToInt(),
      -1500);
  screen->Run(1500);
  EXPECT_TRUE(Visible("control_game_nonogram/grid/digits"));
  EXPECT_FALSE(Visible("control_game_nonogram/grid/cells"));
  EXPECT_EQ(control()->GetState(), TZimbrokControlGameNonogram::kStateStarting);
  // 10 ms for "enter", 2000 + 1500 + 1000 for the three waits.
  EXPECT_EQ(RunStart(), 1000);
  EXPECT_TRUE(Visible("control_game_nonogram/grid/cells"));
  EXPECT_FALSE(test::Found(Widget("control_game_nonogram/timer"))->GetPaused());
  EXPECT_FALSE(Scenario("scenario_start_level"));
  EXPECT_EQ(screen->game->ShownNames(), (Texts{"GS_HintButtonHint"}));
}

TEST_F(NonogramScenariosTest, StartRoundLeavesTheBlackoutAndThePanels) {
  // The round's scenario from the level's template under the round's type and name.
  Ref<IWidgetFactoryCollection> factories = Control()->GetFactories();
  std::string text =
      test::Found(factories->GetFactory(Variant("scenario_start_level")))->GetWidgetString();
  for (size_t at; (at = text.find("scenario_start_level")) != std::string::npos;)
    text.replace(at, 20, "scenario_nonogram_start_round");
  Ref<TWidgetFactory> round = Create<TWidgetFactory>();
  round->SetName("scenario_nonogram_start_round");
  round->SetWidgetString(text);
  factories->AddFactory(round);
  RemoveFactory("scenario_start_level");
  StartLevel(1);

  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant("%title_round% 2"));
  params->SetValue("rows", Variant(5));
  params->SetValue("cols", Variant(5));
  ASSERT_TRUE(Control()->RunScenario("scenario_nonogram_start_round", params.get()));
  screen->Run(4500);
  EXPECT_FALSE(Visible("control_game_nonogram/grid/cells"));
  EXPECT_TRUE(Visible("control_game_nonogram/grid/digits"));
  EXPECT_EQ(Blackout(), 0);
  EXPECT_DOUBLE_EQ(Top("control_game_nonogram/timer"), 600);
  screen->Run(10);
  EXPECT_TRUE(Visible("control_game_nonogram/grid/cells"));
  EXPECT_FALSE(test::Found(Widget("control_game_nonogram/timer"))->GetPaused());
  EXPECT_FALSE(Scenario("scenario_nonogram_start_round"));
  // The nonogram control starts play only on its own start scenario.
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateStarting);
}

// The whole level through the mouse: both tools of the selector, drag painting, an error with
// its flying mark, a hint, then the end scenario and the results.
TEST_F(NonogramScenariosTest, APlayedLevelEndsThroughTheEndScenario) {
  SetTools("active");
  StartLevel(1);
  RunStart();
  screen->Run(3000);  // the timer runs

  Drag(1, 0, 4);
  Drag(2, 0, 4);
  // A right press picks the hammer; it opens row 4's first two cells, then claims the filled
  // middle cell: an error that opens it full and stops the drag.
  Click(0, 0, true);
  Drag(4, 0, 3);
  EXPECT_EQ(Control()->GetErrorCount(), 1);
  ASSERT_TRUE(Scenario("scenario_nonogram_error"));
  // A second error while the mark flies gets no mark of its own.
  Click(3, 1);
  EXPECT_EQ(Control()->GetErrorCount(), 2);
  EXPECT_EQ(test::Found(Widget("control_game_nonogram/scenario_group"))->GetWidgets()->GetCount(),
            2 + 1);  // two breaking cells and one mark
  screen->Run(1000);
  EXPECT_FALSE(Scenario("scenario_nonogram_error"));  // ended, without a command

  for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {0, 4}, {3, 0}, {3, 4}, {4, 3}, {4, 4}}) Click(r, c);
  Control()->OnCommand(cmdUseHint, nullptr);
  Click(0, 1);  // the hint opens it and gives the arrow back
  EXPECT_EQ(Control()->GetHintsUsed(), 1);
  screen->Run(1000);
  Click(0, 3);
  Click(3, 2);
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStatePlaying);
  Click(3, 3);  // the last closed cell
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateIdle);
  ASSERT_TRUE(Scenario("scenario_end_level"));

  screen->Update(10);
  EXPECT_TRUE(test::Found(Widget("control_game_nonogram/timer"))->GetPaused());
  // The empty cells vanish; the full ones play their final animations 28 ms apart:
  // Round((1200 - 500) / 25).
  EXPECT_FALSE(test::Found(Cell(0, 0))->GetVisible());
  EXPECT_TRUE(test::Found(Cell(0, 1))->GetVisible());
  EXPECT_EQ(test::Found(test::Found(Cell(0, 1))->FindWidget("final_animation"))
                ->GetProperty("currenttime")
                .ToInt(),
            -28);
  EXPECT_EQ(test::Found(test::Found(Cell(2, 3))->FindWidget("final_animation"))
                ->GetProperty("currenttime")
                .ToInt(),
            -28 * 13);
  screen->Run(1200);
  EXPECT_FALSE(test::Found(Cell(0, 1))->GetVisible());
  screen->Run(400);  // panels off stage, blackout half way down
  EXPECT_DOUBLE_EQ(Top("control_game_nonogram/timer"), 600);
  EXPECT_DOUBLE_EQ(Left("control_game_nonogram/button_menu"), -60);
  EXPECT_DOUBLE_EQ(Left("control_game_nonogram/button_hint"), 800);
  EXPECT_EQ(Blackout(), 128);
  // The rest of the 800 ms wait, then one frame for "hide_cells".
  EXPECT_EQ(RunUntilEvent(evLevelCompleted), 410);
  EXPECT_EQ(Blackout(), 0);
  Ref<IParamCollection> results = screen->events.back().params;
  EXPECT_EQ(results->GetValue("level_time_in_sec", Variant()).ToInt(), 5);
  EXPECT_EQ(results->GetValue("level_time", Variant()).ToString(), "0 : 05 ");
  EXPECT_EQ(results->GetValue("level_errors", Variant()).ToString(), "2");
  EXPECT_EQ(results->GetValue("level_hints_used", Variant()).ToInt(), 1);
  EXPECT_EQ(results->GetValue("level_completed", Variant()).ToString(), "yes");
}

TEST_F(NonogramScenariosTest, ErrorMarkFliesAlongItsPath) {
  StartLevel(1);
  RunStart();
  Click(0, 0);  // the arrow on an empty cell
  ASSERT_TRUE(Scenario("scenario_nonogram_error"));
  const double x0 = test::Found(Cell(0, 0))->GetAnchorLeft();
  const double y0 = test::Found(Cell(0, 0))->GetAnchorTop();
  screen->Update(10);  // "enter", then "move"
  Ref<IWidget> mark = test::Found(Scenario("scenario_nonogram_error")->FindWidget("error"));
  EXPECT_TRUE(mark->GetVisible());
  EXPECT_DOUBLE_EQ(mark->GetAnchorLeft(), x0);
  screen->Run(300);
  EXPECT_NEAR(mark->GetAnchorLeft(), x0 + (700 - x0) * 0.5, 0.01);
  EXPECT_NEAR(mark->GetAnchorTop(), y0 + (40 - y0) * 0.5, 0.01);
  screen->Run(290);
  EXPECT_TRUE(Scenario("scenario_nonogram_error"));
  screen->Run(10);
  EXPECT_FALSE(Scenario("scenario_nonogram_error"));
  EXPECT_EQ(Codes().size(), 1u);  // only the level's loading
}

TEST_F(NonogramScenariosTest, FailedLevelDropsTheCellsFromTheLastToTheFirst) {
  StartLevel(1);
  RunStart();
  for (int c = 0; c < 4; ++c) Click(1, c, true);  // the hammer on four filled cells
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameNonogram::kStateIdle);
  ASSERT_TRUE(Scenario("scenario_failed_level"));
  screen->Update(10);
  Ref<IWidget> falling = test::Found(Scenario("scenario_failed_level")->FindWidget("cells"));
  ASSERT_EQ(falling->GetWidgets()->GetCount(), 25);
  // Round(500 / 25) = 20 ms apart, from 120 for the last cell to 600 for the first.
  EXPECT_EQ(test::Found(falling->FindWidget("fallcell4_4"))->GetProperty("delaytime").ToInt(), 120);
  EXPECT_EQ(test::Found(falling->FindWidget("fallcell0_0"))->GetProperty("delaytime").ToInt(), 600);
  EXPECT_FALSE(
      test::Found(falling->FindWidget("fallcell1_0"))->GetProperty("surface").IsEmptyOrNull());
  EXPECT_TRUE(falling->GetVisible());
  EXPECT_FALSE(Visible("control_game_nonogram/grid/cells"));
  EXPECT_FALSE(Visible("control_game_nonogram/grid/digits"));
  EXPECT_TRUE(test::Found(Widget("control_game_nonogram/timer"))->GetPaused());
  // The first cell's fall ends 600 + 700 ms later.
  EXPECT_EQ(RunUntilEvent(evLevelFailed), 1300);
  EXPECT_EQ(screen->events.back().params->GetValue("level_completed", Variant()).ToString(), "no");
  EXPECT_DOUBLE_EQ(Top("control_game_nonogram/errors"), 600);
  EXPECT_EQ(Blackout(), 0);
}

TEST(NonogramScenarioAloneTest, WithoutAControlTheScenariosRunOutAndReportNothing) {
  RegisterAllClasses();
  struct Case {
    const char* type;
    int32_t last_alive_ms;  // still alive after this many ms of 10 ms frames; dead 10 ms later
  };
  // Failed: a wait of 100 ms; end level: 1200 + 800 and a frame per state; end round: 1200;
  // start level: a frame each for the missing title and the missing cells, then the digits'
  // 1000 ms.
  const Case cases[] = {{"scenario_failed_level", 100},
                        {"scenario_end_level", 2010},
                        {"scenario_nonogram_end_round", 1200},
                        {"scenario_start_level", 1020}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Ref<IWidget> scenario = Query<IWidget>(CreateObjectFromText(c.type));
    ASSERT_TRUE(scenario);
    int32_t ms = 0;
    while (!scenario->GetDead() && ms < 5000) {
      scenario->Update(10);
      ms += 10;
    }
    EXPECT_EQ(ms, c.last_alive_ms + 10);
  }
  ClearObjectRegistry();
}

TEST_F(NonogramScenariosTest, FinalAnimationStepsFollowTheFirstCellsLength) {
  StartLevel(1);
  Ref<IWidget> cells = Widget("control_game_nonogram/grid/cells");
  // A final animation longer than 1200 ms gives a negative step: later cells start part-way.
  test::Found(test::Found(Cell(0, 0))->FindWidget("final_animation"))
      ->SetProperty("animationtime", Variant(1500));
  test::Found(Cell(0, 0))->SetProperty("state", Variant("empty"));
  test::Found(Cell(0, 1))->SetProperty("state", Variant("full"));
  test::Found(Cell(4, 4))->SetProperty("state", Variant("full"));
  StartFinalAnimation(cells.get());
  EXPECT_FALSE(test::Found(Cell(0, 0))->GetVisible());
  EXPECT_EQ(test::Found(test::Found(Cell(0, 1))->FindWidget("final_animation"))
                ->GetProperty("currenttime")
                .ToInt(),
            12);
  EXPECT_EQ(test::Found(test::Found(Cell(4, 4))->FindWidget("final_animation"))
                ->GetProperty("currenttime")
                .ToInt(),
            288);
  EXPECT_TRUE(test::Found(Cell(2, 2))->GetVisible());  // closed cells are left alone
  HideFullCells(cells.get());
  EXPECT_FALSE(test::Found(Cell(4, 4))->GetVisible());
  EXPECT_TRUE(test::Found(Cell(2, 2))->GetVisible());
}

}  // namespace
}  // namespace zk::test
