/*
 * Exercises the mosaic game screen through the MosaicTest fixture: building the board from
 * per-level layout parameters, the start scenario, clicks that select and exchange cells, solving
 * and the end report, the pause menu, and the big-mosaic and rotate screen classes loaded from
 * altered markup. Each test loads a screen from TMosaicScreenMarkup, shows it with string
 * parameters, runs frames until play starts and then drives it by clicks at cell centres. A cell
 * carries its own row and col, and its "picture" child carries the row and col of that picture's
 * home. A cell is therefore in place when the two pairs agree.
 */
#include "game/pictures/mosaic/mosaic_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/random.h"
#include "support/found.h"
#include "tests/game/pictures/mosaic/mosaic_test_util.h"

namespace zk::test::mosaic {
namespace {

// Collects every parameter name and sorts them, so comparisons ignore order; a null collection
// gives an empty list.
std::vector<std::string> Names(IParamCollection* params) {
  std::vector<std::string> names;
  for (int i = 0; params && i < params->GetCount(); ++i) {
    names.push_back(params->GetParam(Variant(i))->GetName());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Compares the home row and col stored on the cell's picture with the cell's own row and col.
// Number gives -1 for a missing picture, which never equals a real row, so a cell without a
// picture counts as out of place.
bool InPlace(IWidget* cell) {
  Ref<IWidget> picture = cell->FindWidget("picture");
  return Number(picture.get(), "row") == Number(cell, "row") &&
         Number(picture.get(), "col") == Number(cell, "col");
}

class MosaicScreenTest : public MosaicTest {};

// The screen is loaded once, and BuildBoard is called again for every case and seed, so each call
// must rebuild the grid from scratch.
TEST_F(MosaicScreenTest, BoardLayoutSetsTheGridAndTheShuffleLeavesNoCellInPlace) {
  struct Case {
    const char* layout;  // nullptr: no layout parameter
    int32_t rows, cols, width, height;
  };
  // The expected sizes are 500 divided by the count, truncated. "cols=4" keeps the default of 3
  // rows: 500/4 = 125 wide and 500/3 = 166 high. A non-numeric, zero or negative value falls back
  // to 3, and an unknown key such as "other" is ignored.
  const Case cases[] = {
      {"rows=2\\cols=2", 2, 2, 250, 250},           {"cols=4", 3, 4, 125, 166},
      {"rows=x\\cols=2", 3, 2, 250, 166},           {nullptr, 3, 3, 166, 166},
      {"rows=0\\cols=-2\\other=5", 3, 3, 166, 166}, {"rows=1\\cols=2", 1, 2, 250, 500},
  };
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  // Three seeds give three different shuffles, so the check that no cell is in place does not rest
  // on one lucky order.
  for (int seed = 0; seed < 3; ++seed) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.layout ? c.layout : "(none)");
      SeedRandom(seed);
      if (c.layout) {
        game->params->SetValue("mosaic_level_params7", Variant(c.layout));
      } else {
        // With no parameters at all, the level-7 layout is absent and the 3 x 3 default applies.
        game->params->Clear();
      }
      // Builds the board for level 7, which reads "mosaic_level_params7" set just above.
      screen->BuildBoard(7);
      EXPECT_EQ(screen->GetRows(), c.rows);
      EXPECT_EQ(screen->GetCols(), c.cols);
      EXPECT_EQ(screen->GetCellWidth(), c.width);
      EXPECT_EQ(screen->GetCellHeight(), c.height);
      Ref<IWidgetCollection> cells = screen->GetCellsGroup()->GetWidgets();
      ASSERT_EQ(cells->GetCount(), c.rows * c.cols);
      // The board is built hidden; it becomes visible only once play starts, as the solving test
      // checks.
      EXPECT_FALSE(screen->GetCellsGroup()->GetVisible());
      for (int i = 0; i < cells->GetCount(); ++i) {
        Ref<IWidget> cell = test::Found(cells->GetWidgetByIndex(i));
        // Made row by row at their places.
        EXPECT_EQ(Number(cell.get(), "row"), i / c.cols);
        EXPECT_EQ(Number(cell.get(), "col"), i % c.cols);
        // Cell i sits at column i % cols and row i / cols. For "cols=4", cell 5 is at (1 * 125, 1
        // * 166).
        EXPECT_EQ(cell->GetAnchorLeft(), (i % c.cols) * c.width);
        EXPECT_EQ(cell->GetAnchorTop(), (i / c.cols) * c.height);
        // Every cell must be out of place, so the shuffle leaves no picture at home.
        EXPECT_FALSE(InPlace(cell.get())) << i;
        EXPECT_EQ(Number(cell.get(), "state"), 0);
        EXPECT_EQ(Number(cell->FindWidget("picture").get(), "state"), 0);
      }
    }
  }
}

// With a single cell, there is nothing to exchange it with, so its picture stays at home.
TEST_F(MosaicScreenTest, ASingleCellBoardIsNotShuffled) {
  game->params->SetValue("mosaic_level_params3", Variant("rows=1\\cols=1"));
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  screen->BuildBoard(3);
  ASSERT_EQ(screen->GetCellsGroup()->GetWidgets()->GetCount(), 1);
  EXPECT_TRUE(InPlace(Cell(screen.get(), 0, 0).get()));
}

TEST_F(MosaicScreenTest, PlayerSolvesTheBoardByClicksAndTheLevelReportsOnce) {
  SeedRandom(5);
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  // Every value is passed as a string. Of these, cup_time, level_tips and the picture name come
  // back in the report and on the board checked below.
  Show("GS_GameMosaic", {{"mosaic_level", "1"},
                         {"resourcename", "img_pond"},
                         {"LevelName", "pond"},
                         {"cup_time", "40"},
                         {"level_tips", "Look at the reeds"},
                         {"bg_image", "img_bg"},
                         {"title", "europe"}});
  EXPECT_EQ(test::Found(screen->FindWidget("bg"))->GetProperty("resourcename").ToString(),
            "img_bg");
  EXPECT_EQ(test::Found(screen->FindWidget("title"))->GetProperty("text_utf8").ToString(),
            "%europe%");
  // The mat's picture name is the level picture name with "Mat" appended.
  EXPECT_EQ(test::Found(screen->FindWidget("move_group/mosaic_mat"))
                ->GetProperty("resourcename")
                .ToString(),
            "img_pondMat");
  EXPECT_EQ(test::Found(Cell(screen.get(), 0, 0))->GetProperty("resource").ToString(), "img_pond");
  // The start scenario is still running after Show, so play has not begun.
  EXPECT_EQ(screen->GetPhase(), TMosaicGameState::gs_Starting);
  EXPECT_FALSE(test::Found(screen->FindWidget("button_close"))->GetVisible());

  // Presses while the start scenario runs are ignored.
  game->Frames(100);
  ClickCell(screen.get(), 0, 0);
  EXPECT_FALSE(screen->GetSelectedCell());

  PlayFromStart(screen.get());
  EXPECT_EQ(game->ShownNames().back(), "GS_HelpMosaic");
  EXPECT_EQ(game->ProfileValue("show_mosaic_help"), "yes");
  // After the start, the board rests at the start scenario's end_x of 150.
  EXPECT_EQ(test::Found(screen->FindWidget("move_group"))->GetAnchorLeft(), 150);
  EXPECT_TRUE(screen->GetCellsGroup()->GetVisible());
  Ref<IWidget> timer = test::Found(screen->FindWidget("timer"));
  EXPECT_TRUE(timer->GetVisible());
  EXPECT_FALSE(timer->GetPaused());

  // A shuffle of a 2 x 2 board leaves all four cells out of place. One exchange can put at most
  // two pictures home, so at least two exchanges are needed.
  const int exchanges = Solve(screen.get());
  EXPECT_GE(exchanges, 2);
  EXPECT_TRUE(screen->GetFinished());
  EXPECT_TRUE(test::Found(screen->FindWidget("button_close"))->GetVisible());
  EXPECT_TRUE(timer->GetPaused());
  // Solving pauses the timer. The value read here must stay put through the next 3000 frames, and
  // the report builds its seconds from it.
  const int32_t time_at_solve = timer->GetProperty("current_value").ToInt();
  game->Frames(3000);
  EXPECT_EQ(timer->GetProperty("current_value").ToInt(), time_at_solve);
  EXPECT_EQ(
      std::count(game->engine->sounds.begin(), game->engine->sounds.end(), "sound_level_completed"),
      1);
  // Solving alone reports nothing; the statistics wait for the close button.
  EXPECT_EQ(Shows("GS_StatMosaic"), 0);

  game->ClickWidget("button_close");
  EXPECT_FALSE(test::Found(screen->FindWidget("button_close"))->GetVisible());
  game->Frames(2000);
  EXPECT_FALSE(timer->GetVisible());
  // Only after the close click and the end scenario is the report shown, and exactly once.
  ASSERT_EQ(Shows("GS_StatMosaic"), 1);
  Ref<IParamCollection> results = LastShown("GS_StatMosaic");
  EXPECT_EQ(Names(results.get()), (std::vector<std::string>{"level_cup_time", "level_time",
                                                            "level_time_in_sec", "level_tips"}));
  EXPECT_EQ(results->GetValue("level_cup_time", Variant()).ToInt(), 40);
  // The seconds are the timer's milliseconds truncated: 12345 gives 12.
  EXPECT_EQ(results->GetValue("level_time_in_sec", Variant()).ToInt(), time_at_solve / 1000);
  EXPECT_EQ(results->GetValue("level_tips", Variant()).ToString(), "Look at the reeds");

  const std::vector<std::pair<std::string, std::string>> awards = {{"award_speed", "yes"}};
  // The statistics screen is closed with award_speed set. The mosaic screen's own closing
  // parameters must carry that pair on together with level_completed, and the stack returns to the
  // map.
  game->CloseTop(&awards);
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Map"});
  ASSERT_FALSE(game->closed.empty());
  Ref<IParamCollection> closing = game->closed.back().params;
  EXPECT_EQ(game->closed.back().name, "GS_GameMosaic");
  EXPECT_EQ(closing->GetValue("level_completed", Variant()).ToString(), "yes");
  EXPECT_EQ(closing->GetValue("award_speed", Variant()).ToString(), "yes");

  // The help is shown once per player.
  Show("GS_GameMosaic", {{"mosaic_level", "1"}});
  PlayFromStart(screen.get());
  EXPECT_EQ(Shows("GS_HelpMosaic"), 1);
}

TEST_F(MosaicScreenTest, ClicksSelectDeselectAndIgnoreFixedCellsAndDoubleClicks) {
  SeedRandom(2);
  game->params->SetValue("mosaic_level_params2", Variant("rows=1\\cols=3"));
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  Show("GS_GameMosaic", {{"mosaic_level", "2"}});
  PlayFromStart(screen.get());
  Ref<IWidget> a = test::Found(Cell(screen.get(), 0, 0));
  Ref<IWidget> b = Cell(screen.get(), 0, 1);
  Ref<IWidget> c = test::Found(Cell(screen.get(), 0, 2));
  // Clears the sounds so that only the clicks below are counted.
  game->engine->sounds.clear();

  // A double-click press selects nothing.
  screen->ScreenMouseEvent(13, 150 + 80, 50 + 80, 0);
  EXPECT_FALSE(screen->GetSelectedCell());

  ClickCell(screen.get(), 0, 0);
  EXPECT_EQ(screen->GetSelectedCell(), a);
  EXPECT_TRUE(a->FindWidget("selected"));
  // While a cell is selected its picture's shadow is hidden, and deselecting shows it again.
  EXPECT_FALSE(a->GetProperty("picture/shadow/visible").ToBool());
  ClickCell(screen.get(), 0, 0);
  EXPECT_FALSE(screen->GetSelectedCell());
  EXPECT_FALSE(a->FindWidget("selected"));
  EXPECT_TRUE(a->GetProperty("picture/shadow/visible").ToBool());
  EXPECT_EQ(game->engine->sounds, (std::vector<std::string>(2, "sound_buttonclick")));

  // A fixed cell: the first click plays the sound and selects nothing; as a second click it
  // does nothing and the selection stays.
  c->SetProperty("state", Variant(int32_t{1}));
  game->engine->sounds.clear();
  ClickCell(screen.get(), 0, 2);
  EXPECT_FALSE(screen->GetSelectedCell());
  EXPECT_EQ(game->engine->sounds, std::vector<std::string>{"sound_buttonclick"});
  ClickCell(screen.get(), 0, 1);
  ClickCell(screen.get(), 0, 2);
  EXPECT_EQ(screen->GetSelectedCell(), b);
  // Two sounds in total: the first click on the fixed cell and the click selecting b. The click on
  // c with b selected adds nothing.
  EXPECT_EQ(game->engine->sounds, (std::vector<std::string>(2, "sound_buttonclick")));
  // No exchange scenario was created for the refused pair.
  EXPECT_EQ(test::Found(screen->FindWidget("move_group/scenario_group"))->GetWidgets()->GetCount(),
            0);

  // The exchange starts: both cells are taken and cannot be selected while it runs.
  ClickCell(screen.get(), 0, 0);
  EXPECT_FALSE(screen->GetSelectedCell());
  game->Frames(10);
  // State 2 marks both cells as taken by the running exchange, so the click below cannot select a.
  EXPECT_EQ(Number(a.get(), "state"), 2);
  EXPECT_EQ(Number(b.get(), "state"), 2);
  ClickCell(screen.get(), 0, 0);
  EXPECT_FALSE(screen->GetSelectedCell());
}

TEST_F(MosaicScreenTest, PauseMenuChoicesAndDeactivation) {
  Ref<TZimbrokGameScreenGameMosaic> screen = Load();
  Show("GS_GameMosaic", {{"mosaic_level", "1"}});
  PlayFromStart(screen.get());
  game->ClickWidget("button_menu");
  EXPECT_EQ(game->Top()->GetName(), "GS_MiniMenuBrief");
  // Deactivated while the menu lies over the game: no second menu.
  for (const Ref<IGameScreenSlave>& s : game->stack) s->AppActivated(false);
  EXPECT_EQ(Shows("GS_MiniMenuBrief"), 1);
  const std::vector<std::pair<std::string, std::string>> rules = {{"Button", "button_rules"}};
  // Closing the menu with the rules button opens the mosaic help.
  game->CloseTop(&rules);
  EXPECT_EQ(game->Top()->GetName(), "GS_HelpMosaic");
  game->CloseTop(nullptr);
  // With the game on top again, deactivation opens the brief menu.
  screen->AppActivated(false);
  EXPECT_EQ(game->Top()->GetName(), "GS_MiniMenuBrief");
}

TEST_F(MosaicScreenTest, LargeMosaicTakesItsLayoutFromTheLocationAndClosesWithIt) {
  // The big mosaic keys its layout by map part, so the two literals join into
  // "mosaic_level_paramsasia". The layout also supplies the picture and the tips.
  game->params->SetValue(
      "mosaic_level_params"
      "asia",
      Variant("rows=4\\cols=5\\resourcename=img_big\\level_tips=Temples"));
  game->params->SetValue(
      "mosaic_level_params"
      "africa",
      Variant("rows=2\\cols=2"));
  TMosaicScreenMarkup markup;
  markup.type = "ZimbrokGameScreenGameBigMosaic";
  markup.name = "GS_GameBigMosaic";
  markup.start_type = "scenario_bigmosaic_start_level";
  markup.end_type = "scenario_bigmosaic_end_level";
  Ref<TZimbrokGameScreenGameMosaic> screen = Load(markup);
  auto big = Query<TZimbrokGameScreenGameBigMosaic>(screen);
  ASSERT_TRUE(big);
  game->profiles->GetCurrentProfile()->GetParams()->SetValue("show_mosaic_help", Variant("yes"));

  // Only "active_map_part" and "LevelName" are read: the mosaic's parameters are not.
  Show("GS_GameBigMosaic", {{"active_map_part", "asia"},
                            {"LevelName", "big_asia"},
                            {"resourcename", "other"},
                            {"cup_time", "30"},
                            {"bg_image", "img_bg"}});
  EXPECT_EQ(big->GetMapPart(), "asia");
  // The big board is 800 x 600: 800/5 = 160 wide and 600/4 = 150 high.
  EXPECT_EQ(screen->GetCellWidth(), 160);
  EXPECT_EQ(screen->GetCellHeight(), 150);
  EXPECT_EQ(screen->GetResourceName(), "img_big");
  // The bg_image show parameter is ignored here, so the background stays empty.
  EXPECT_EQ(test::Found(screen->FindWidget("bg"))->GetProperty("resourcename").ToString(), "");
  EXPECT_EQ(test::Found(screen->FindWidget("move_group"))->GetAnchorLeft(), 0);
  // The skip button starts disabled, so the test enables it by hand before using it.
  EXPECT_FALSE(test::Found(screen->FindWidget("button_skip"))->GetEnabled());
  PlayFromStart(screen.get());
  // The board stayed in place, the timer runs hidden, the help opened despite the flag.
  EXPECT_EQ(test::Found(screen->FindWidget("move_group"))->GetAnchorLeft(), 0);
  EXPECT_FALSE(test::Found(screen->FindWidget("timer"))->GetVisible());
  // The timer runs even though it is hidden.
  EXPECT_FALSE(test::Found(screen->FindWidget("timer"))->GetPaused());
  EXPECT_EQ(Shows("GS_HelpMosaic"), 1);

  // Skipped unsolved: the end runs once however often the button is clicked.
  test::Found(screen->FindWidget("button_skip"))->SetEnabled(true);
  // The second click arrives while the end is already running and must not start a second one.
  game->ClickWidget("button_skip");
  game->ClickWidget("button_skip");
  game->Frames(1000);
  ASSERT_EQ(Shows("GS_StatBigMosaic"), 1);
  Ref<IParamCollection> results = LastShown("GS_StatBigMosaic");
  // cup_time was never read, so the report carries 0, while the tips come from the layout.
  EXPECT_EQ(results->GetValue("level_cup_time", Variant()).ToInt(), 0);
  EXPECT_EQ(results->GetValue("level_tips", Variant()).ToString(), "Temples");
  const std::vector<std::pair<std::string, std::string>> awards = {{"award_speed", "yes"}};
  game->CloseTop(&awards);
  Ref<IParamCollection> closing = game->closed.back().params;
  // The award given on close is not passed on here; only the map part and level_completed remain.
  EXPECT_EQ(Names(closing.get()), (std::vector<std::string>{"active_map_part", "level_completed"}));
  EXPECT_EQ(closing->GetValue("active_map_part", Variant()).ToString(), "asia");

  // A layout without a picture: empty picture, "Mat" for the mat; the help opens again.
  Show("GS_GameBigMosaic", {{"active_map_part", "africa"}});
  EXPECT_EQ(screen->GetResourceName(), "");
  EXPECT_EQ(test::Found(screen->FindWidget("move_group/mosaic_mat"))
                ->GetProperty("resourcename")
                .ToString(),
            "Mat");
  EXPECT_EQ(test::Found(Cell(screen.get(), 1, 1))->GetProperty("resource").ToString(), "");
  PlayFromStart(screen.get());
  EXPECT_EQ(Shows("GS_HelpMosaic"), 2);
  Solve(screen.get());
  EXPECT_TRUE(screen->GetFinished());
}

TEST_F(MosaicScreenTest, RotateBoardStartsTurnedWithEveryPictureAtHome) {
  TMosaicScreenMarkup markup;
  markup.type = "ZimbrokGameScreenGameRotate";
  markup.name = "GS_GameRotate";
  // Appended to each cell's parameters. The screen fills %centerx% and %centery%, which are
  // checked below as half the cell size.
  markup.cell_extra = R"(\angle=0\cx=%centerx%\cy=%centery%)";
  Ref<TZimbrokGameScreenGameMosaic> screen = Load(markup);
  ASSERT_TRUE(Query<TZimbrokGameScreenGameRotate>(screen));
  game->params->SetValue("mosaic_level_params4", Variant("rows=2\\cols=3"));
  Show("GS_GameRotate", {{"mosaic_level", "4"}});
  EXPECT_EQ(screen->GetCellsGroup()->GetWidgets()->GetCount(), 6);
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 3; ++c) {
      Ref<IWidget> cell = Cell(screen.get(), r, c);
      EXPECT_TRUE(InPlace(cell.get()));
      // All six cells start turned by 90 with their picture at home. The centre is half of a 166 x
      // 250 cell, since a 2 x 3 board gives 500/3 = 166 and 500/2 = 250.
      EXPECT_EQ(Number(cell.get(), "angle"), 90);
      EXPECT_EQ(Number(cell.get(), "cx"), 83);
      EXPECT_EQ(Number(cell.get(), "cy"), 125);
    }
  }
}

}  // namespace
}  // namespace zk::test::mosaic
