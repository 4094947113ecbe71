/*
 * Checks the mosaic screen's scenarios. In an exchange of two cells the movers fly for a time set
 * by distance, and then cells that received their own picture flash and become fixed. The start
 * and end scenarios slide the board, tip and timer, in plain and large-mosaic forms. Each test
 * loads the screen, shows it with a level, then waits frames for named states or compares anchors
 * at a chosen time in state. Arrange lays out a board by moving picture widgets between cells, and
 * cell state 0, 1 and 2 are read as selectable, fixed and taken by an exchange.
 */
#include "game/pictures/mosaic/mosaic_scenarios.h"
#include "game/pictures/mosaic/exchange_cells_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/random.h"
#include "support/found.h"
#include "tests/game/pictures/mosaic/mosaic_test_util.h"

namespace zk::test::mosaic {
namespace {

class MosaicScenariosTest : public MosaicTest {
 protected:
  // Scenarios live under the screen's "move_group/scenario_group", the same group that holds the
  // board.
  Ref<TStateScenario> Scenario(TZimbrokGameScreenGameMosaic* screen, const std::string& name) {
    return Query<TStateScenario>(screen->FindWidget("move_group/scenario_group/" + name));
  }
  static std::string StateOf(TStateScenario* scenario) {
    return scenario->GetCurrentState() ? scenario->GetCurrentState()->Name : "";
  }
  // Puts the picture of cell (from_row, from_col) into cell (row, col), as a board set up by
  // hand; every cell selectable.
  void Arrange(TZimbrokGameScreenGameMosaic* screen,
               const std::vector<std::pair<int32_t, int32_t>>& pictures) {
    // The pictures by the part of the image they show.
    std::vector<Ref<IWidget>> taken(pictures.size());
    // First pass files every picture under the image part it shows, row x cols + col, so a picture
    // showing row 0, col 2 on a three-column board lands in slot 2 wherever it stood.
    for (int32_t i = 0; i < static_cast<int32_t>(pictures.size()); ++i) {
      Ref<IWidget> picture = test::Found(Cell(screen, i / screen->GetCols(), i % screen->GetCols()))
                                 ->FindWidget("picture");
      taken[Number(picture.get(), "row") * screen->GetCols() + Number(picture.get(), "col")] =
          picture;
    }
    // Every cell is emptied and reset to state 0 before any picture is placed again.
    for (int32_t i = 0; i < static_cast<int32_t>(pictures.size()); ++i) {
      Ref<IWidget> cell = test::Found(Cell(screen, i / screen->GetCols(), i % screen->GetCols()));
      cell->GetWidgets()->Clear();
      cell->SetProperty("state", Variant(int32_t{0}));
    }
    for (int32_t i = 0; i < static_cast<int32_t>(pictures.size()); ++i) {
      // Cell i, at row i / cols and column i % cols, receives the picture of part pictures[i].
      const auto [r, c] = pictures[i];
      Ref<IWidget> cell = test::Found(Cell(screen, i / screen->GetCols(), i % screen->GetCols()));
      cell->GetWidgets()->AddWidget(taken[r * screen->GetCols() + c]);
    }
  }
};

TEST(MosaicExchangeLifetime, FivePerPixelAtMostHalfASecond) {
  // Lifetime is five times the distance, rounded, capped at 500: 62 gives 310, 70.71 gives 353.55
  // and so 354, 0.3 gives 1.5 and so 2, while 166 and 100.1 pass 500 and are capped.
  const std::pair<double, int32_t> cases[] = {{166, 500}, {62, 310},    {50 * std::sqrt(2.0), 354},
                                              {0, 0},     {100.1, 500}, {0.3, 2}};
  for (const auto& [distance, lifetime] : cases) {
    EXPECT_EQ(TMosaicExchangeCellsScenario::MoveLifetime(distance), lifetime) << distance;
  }
}

TEST_F(MosaicScenariosTest, ExchangeFliesThePicturesThenFixesTheCellsThatHoldTheirOwn) {
  // A one-row, three-column board for level 2.
  game->params->SetValue("mosaic_level_params2", Variant("rows=1\\cols=3"));
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  Show("GS_GameMosaic", {{"mosaic_level", "2"}});
  PlayFromStart(screen.get());
  // Cell 0 holds picture 1, cell 1 picture 0, cell 2 picture 2 (not fixed).
  Arrange(screen.get(), {{0, 1}, {0, 0}, {0, 2}});
  Ref<IWidget> a = test::Found(Cell(screen.get(), 0, 0));
  Ref<IWidget> b = Cell(screen.get(), 0, 1);
  game->engine->sounds.clear();
  // Selecting two cells one after the other starts the exchange, named after both cells in the
  // order clicked.
  ClickCell(screen.get(), 0, 0);
  ClickCell(screen.get(), 0, 1);
  Ref<TStateScenario> exchange = Scenario(screen.get(), "x_c_0_0_c_0_1");
  ASSERT_TRUE(exchange);
  game->Frames(10);
  // At once: pictures exchanged and hidden, both cells taken, movers flying 166 px apart.
  EXPECT_EQ(StateOf(exchange.get()), "enter");
  // The pictures are swapped at once: cell 0 now holds part 0, hidden while its mover flies.
  EXPECT_EQ(Number(a->FindWidget("picture").get(), "col"), 0);
  EXPECT_FALSE(test::Found(a->FindWidget("picture"))->GetVisible());
  EXPECT_EQ(Number(a.get(), "state"), 2);
  EXPECT_EQ(Number(b.get(), "state"), 2);
  Ref<IWidget> mover = exchange->FindWidget("c_0_0");
  ASSERT_TRUE(mover);
  // The scenario waits for both movers by name; 166 px of flight reaches the 500 cap by the rule
  // tested above.
  EXPECT_EQ(exchange->GetWaitList(), "c_0_0;c_0_1;");
  // The board cannot be complete while the exchange runs.
  test::Found(Cell(screen.get(), 0, 2))->SetProperty("state", Variant(int32_t{1}));
  game->Frames(400);
  EXPECT_FALSE(screen->GetFinished());
  game->Frames(150);
  // Both cells got their own part, so both flash, and the correct-click sound plays once for the
  // pair.
  EXPECT_EQ(StateOf(exchange.get()), "flash");
  EXPECT_TRUE(exchange->FindWidget("mosaic_cell_flash_c_0_0"));
  EXPECT_TRUE(exchange->FindWidget("mosaic_cell_flash_c_0_1"));
  EXPECT_FALSE(a->GetProperty("picture/shadow/visible").ToBool());
  EXPECT_EQ(Number(a.get(), "state"), 2);
  EXPECT_EQ(
      std::count(game->engine->sounds.begin(), game->engine->sounds.end(), "sound_correct_click"),
      1);
  game->Frames(300);
  EXPECT_TRUE(exchange->GetDead() || !Scenario(screen.get(), "x_c_0_0_c_0_1"));
  // Once the scenario ends both cells are fixed with visible pictures, which completes the board.
  EXPECT_EQ(Number(a.get(), "state"), 1);
  EXPECT_EQ(Number(b.get(), "state"), 1);
  EXPECT_TRUE(test::Found(a->FindWidget("picture"))->GetVisible());
  EXPECT_TRUE(screen->GetFinished());
}

TEST_F(MosaicScenariosTest, ExchangeWithoutAPictureInPlaceFreesTheCellsAtOnce) {
  game->params->SetValue("mosaic_level_params2", Variant("rows=1\\cols=4"));
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  Show("GS_GameMosaic", {{"mosaic_level", "2"}});
  PlayFromStart(screen.get());
  // On four columns cells 0 and 1 hold parts 2 and 3, cells 2 and 3 parts 0 and 1.
  Arrange(screen.get(), {{0, 2}, {0, 3}, {0, 0}, {0, 1}});
  Ref<IWidget> a = test::Found(Cell(screen.get(), 0, 0));
  Ref<IWidget> b = Cell(screen.get(), 0, 1);
  Ref<IWidget> c = test::Found(Cell(screen.get(), 0, 2));
  game->engine->sounds.clear();
  // Neither cell receives its own picture: no flash, no sound, both selectable again.
  ClickCell(screen.get(), 0, 0);
  ClickCell(screen.get(), 0, 1);
  Ref<TStateScenario> exchange = Scenario(screen.get(), "x_c_0_0_c_0_1");
  ASSERT_TRUE(exchange);
  for (int i = 0; i < 100 && StateOf(exchange.get()) != "flash"; ++i) game->Frames(10);
  ASSERT_EQ(StateOf(exchange.get()), "flash");
  // After the swap cell 0 holds part 3 and cell 1 part 2, so nothing waits, neither cell flashes
  // and both return to state 0 without a sound.
  EXPECT_EQ(exchange->GetWaitList(), "");
  EXPECT_EQ(Number(a.get(), "state"), 0);
  EXPECT_EQ(Number(b.get(), "state"), 0);
  game->Frames(50);
  EXPECT_FALSE(Scenario(screen.get(), "x_c_0_0_c_0_1"));
  EXPECT_EQ(
      std::count(game->engine->sounds.begin(), game->engine->sounds.end(), "sound_correct_click"),
      0);
  EXPECT_EQ(Number(a->FindWidget("picture").get(), "col"), 3);

  // Only the second cell receives its own picture: the first is selectable while it flashes.
  ClickCell(screen.get(), 0, 2);
  ClickCell(screen.get(), 0, 0);
  exchange = Scenario(screen.get(), "x_c_0_2_c_0_0");
  ASSERT_TRUE(exchange);
  for (int i = 0; i < 100 && StateOf(exchange.get()) != "flash"; ++i) game->Frames(10);
  ASSERT_EQ(StateOf(exchange.get()), "flash");
  EXPECT_EQ(Number(c.get(), "state"), 0);
  EXPECT_TRUE(test::Found(c->FindWidget("picture"))->GetVisible());
  EXPECT_EQ(Number(a.get(), "state"), 2);
  EXPECT_FALSE(exchange->FindWidget("mosaic_cell_flash_c_0_2"));
  EXPECT_TRUE(exchange->FindWidget("mosaic_cell_flash_c_0_0"));
  // The freed cell can be selected while the other is still flashing.
  ClickCell(screen.get(), 0, 2);
  EXPECT_EQ(screen->GetSelectedCell(), c);
  game->Frames(200);
  // The flashing cell becomes fixed once the scenario finishes.
  EXPECT_EQ(Number(a.get(), "state"), 1);
}

TEST_F(MosaicScenariosTest, ExchangeOfUnknownCellsChangesNothingAndEnds) {
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  Show("GS_GameMosaic", {{"mosaic_level", "1"}});
  PlayFromStart(screen.get());
  // The scenario is built by hand with one real cell and one name no cell has.
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("cell1", Variant("c_0_0"));
  params->SetValue("cell2", Variant("nowhere"));
  Ref<IWidget> exchange =
      screen->CreateScreenWidget("mosaic_scenario_exchange_cells", params.get());
  test::Found(screen->FindWidget("move_group/scenario_group"))->GetWidgets()->AddWidget(exchange);
  const int32_t col =
      Number(test::Found(Cell(screen.get(), 0, 0))->FindWidget("picture").get(), "col");
  game->Frames(50);
  // It ends within 50 frames, dead or already removed from its owner, leaving cell 0's picture and
  // state as they were.
  EXPECT_TRUE(exchange->GetDead() || !exchange->GetOwner());
  EXPECT_EQ(Number(test::Found(Cell(screen.get(), 0, 0))->FindWidget("picture").get(), "col"), col);
  EXPECT_EQ(Number(Cell(screen.get(), 0, 0).get(), "state"), 0);
}

TEST_F(MosaicScenariosTest, StartSlidesBoardAndTipThenShowsCellsAndTimerAndReportsWhenDead) {
  TMosaicScreenMarkup markup;
  // start_duration 1000 sets the move, and the text's visualization_time 1001 the show_level wait.
  markup.start_duration = 1000;
  markup.factories =
      R"(<widgetfactory type="WidgetFactory" name="text_visualization"><widgetstring>)"
      R"(<widget type="group_widget" name="level_text" visible="yes" )"
      R"(extraparams="visualization_time=1001\InitVizualization=\LevelName=%LevelName%"/>)"
      R"(</widgetstring></widgetfactory>)";
  Ref<TZimbrokGameScreenGameMosaic> screen = Load(markup);
  Show("GS_GameMosaic", {{"mosaic_level", "1"}, {"LevelName", "pond"}});
  Ref<TStateScenario> start = Scenario(screen.get(), "scenario_start_level");
  ASSERT_TRUE(start);
  Ref<IWidget> group = test::Found(screen->FindWidget("move_group"));
  Ref<IWidget> tip = test::Found(screen->FindWidget("game_tip"));
  Ref<IWidget> timer = test::Found(screen->FindWidget("timer"));
  // Before the move the board stands at left 800 and the tip at -40, and the timer is hidden and
  // paused.
  EXPECT_EQ(group->GetAnchorLeft(), 800);
  EXPECT_EQ(tip->GetAnchorTop(), -40);
  EXPECT_FALSE(timer->GetVisible());
  EXPECT_TRUE(timer->GetPaused());
  game->Frames(10);  // enter, then "move"
  ASSERT_EQ(StateOf(start.get()), "move");
  while (start->GetTimeInState() < 250) game->Frames(10);
  EXPECT_DOUBLE_EQ(tip->GetAnchorTop(), -40 + 600 * 0.25);
  EXPECT_NEAR(group->GetAnchorLeft(), 800 - 650 * 0.25, 0.01);
  EXPECT_NEAR(group->GetAnchorTop(), 50 * 0.25, 0.01);
  // Cells stay hidden until the move ends.
  EXPECT_FALSE(screen->GetCellsGroup()->GetVisible());
  while (StateOf(start.get()) == "move") game->Frames(10);
  EXPECT_EQ(tip->GetAnchorTop(), 560);
  EXPECT_NEAR(group->GetAnchorLeft(), 150, 0.01);
  ASSERT_EQ(StateOf(start.get()), "show_level");
  // 1.5 x 1001 = 1501.5, to the even neighbour.
  EXPECT_EQ(start->GetWaitTime(), 1502);
  // show_level reveals the cells and the timer while the phase is still gs_Starting.
  EXPECT_TRUE(screen->GetCellsGroup()->GetVisible());
  EXPECT_TRUE(timer->GetVisible());
  Ref<IWidget> text = start->FindWidget("level_text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetProperty("LevelName").ToString(), "pond");
  EXPECT_EQ(text->GetProperty("InitVizualization").ToString(), "yes");
  EXPECT_EQ(screen->GetPhase(), TMosaicGameState::gs_Starting);
  // Past the 1502 wait the phase is gs_Playing, the scenario is dead and the timer runs.
  game->Frames(1530);
  EXPECT_EQ(screen->GetPhase(), TMosaicGameState::gs_Playing);
  EXPECT_TRUE(start->GetDead());
  EXPECT_FALSE(timer->GetPaused());
}

TEST_F(MosaicScenariosTest, EndHidesTheTimerAndSlidesFromWhereTheBoardStands) {
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  Show("GS_GameMosaic", {{"mosaic_level", "1"}});
  PlayFromStart(screen.get());
  Solve(screen.get());
  Ref<IWidget> group = test::Found(screen->FindWidget("move_group"));
  // The board is moved by hand so the end slide is seen to start from where it stands.
  group->SetAnchorLeft(100);
  game->ClickWidget("button_close");
  Ref<TStateScenario> end = Scenario(screen.get(), "scenario_end_level");
  ASSERT_TRUE(end);
  // The close button starts the end scenario, which has hidden the timer by its move state.
  game->Frames(10);
  ASSERT_EQ(StateOf(end.get()), "move");
  EXPECT_FALSE(test::Found(screen->FindWidget("timer"))->GetVisible());
  while (end->GetTimeInState() < 50) game->Frames(10);
  // At 50 into the move the default slide is halfway. Left goes from 100 toward 150 and gives 125,
  // top from 50 toward -600 gives -275, and the tip from 560 toward -40 gives 260.
  EXPECT_DOUBLE_EQ(group->GetAnchorLeft(), 100 + 50 * 0.5);
  EXPECT_DOUBLE_EQ(group->GetAnchorTop(), 50 + (-600 - 50) * 0.5);
  EXPECT_DOUBLE_EQ(test::Found(screen->FindWidget("game_tip"))->GetAnchorTop(),
                   560 + (-40 - 560) * 0.5);
  // The statistics screen appears only once the end scenario has run.
  EXPECT_EQ(Shows("GS_StatMosaic"), 0);
  game->Frames(100);
  EXPECT_EQ(Shows("GS_StatMosaic"), 1);
  EXPECT_TRUE(end->GetDead());
}

TEST_F(MosaicScenariosTest, LargeMosaicScenariosLeaveTheBoardAndHideTheTimer) {
  // The large mosaic takes its parameters by map part, here a 2 x 2 board for "asia".
  game->params->SetValue("mosaic_level_paramsasia", Variant("rows=2\\cols=2"));
  TMosaicScreenMarkup markup;
  markup.type = "ZimbrokGameScreenGameBigMosaic";
  markup.name = "GS_GameBigMosaic";
  markup.start_type = "scenario_bigmosaic_start_level";
  markup.end_type = "scenario_bigmosaic_end_level";
  Ref<TZimbrokGameScreenGameMosaic> screen = Load(markup);
  Show("GS_GameBigMosaic", {{"active_map_part", "asia"}});
  Ref<TStateScenario> start = Scenario(screen.get(), "scenario_start_level");
  ASSERT_TRUE(start);
  Ref<IWidget> group = test::Found(screen->FindWidget("move_group"));
  Ref<IWidget> tip = test::Found(screen->FindWidget("game_tip"));
  game->Frames(10);
  while (start->GetTimeInState() < 100) game->Frames(10);
  // The tip is halfway at 100 here: -40 + 300 = 260.
  EXPECT_DOUBLE_EQ(tip->GetAnchorTop(), -40 + 600 * 0.5);
  PlayFromStart(screen.get());
  // The large start leaves the board at (0, 0) and keeps the timer hidden once play begins.
  EXPECT_EQ(group->GetAnchorLeft(), 0);
  EXPECT_EQ(group->GetAnchorTop(), 0);
  EXPECT_FALSE(test::Found(screen->FindWidget("timer"))->GetVisible());
  EXPECT_TRUE(screen->GetCellsGroup()->GetVisible());
  Solve(screen.get());
  game->ClickWidget("button_close");
  game->Frames(60);
  // The large end leaves the board in place while the tip moves up, then shows the large
  // statistics screen.
  EXPECT_EQ(group->GetAnchorTop(), 0);
  EXPECT_LT(tip->GetAnchorTop(), 560);
  game->Frames(100);
  EXPECT_EQ(Shows("GS_StatBigMosaic"), 1);
}

}  // namespace
}  // namespace zk::test::mosaic
