/*
 * Tests the satchel mini-game. A level builds draggable elements and a grid of cells. A press
 * picks up the topmost visible element, and a put-down settles it on the nearest cell within 50 px
 * where its whole shape fits on free cells. Filling every cell completes the level, and closing
 * the board leads to the report. SatchelShapeCells is tested on its own, for how a structure text
 * expands into cells. The fixture loads the default screen in SetUp, and presses only count after
 * StartLevel and PlayFromStart. Taken scans the control's grid to show which cells are held.
 */
#include "game/objects/satchel/satchel_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/common/game_commands.h"
#include "support/found.h"
#include "tests/game/objects/satchel/satchel_test_util.h"

namespace zk::test::satchel {
namespace {

// Counts how many times name appears in a log, such as played sounds or shown screen names.
int Count(const std::vector<std::string>& sounds, const std::string& name) {
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

class SatchelControlTest : public SatchelTest {
 protected:
  void SetUp() override {
    SatchelTest::SetUp();
    LoadScreen();
  }
  // Returned by reference so a test can clear the log before the step it checks.
  std::vector<std::string>& Sounds() { return game->engine->sounds; }
  void Command(int32_t code) { control->OnCommand(code, nullptr); }
  // Lists occupied cells row by row, left to right, so expected vectors must be written in that
  // order.
  std::vector<TSatchelPos> Taken() const {
    std::vector<TSatchelPos> taken;
    // Row lengths are read one row at a time rather than assumed equal.
    for (int32_t r = 0; r < static_cast<int32_t>(control->GetCells().size()); ++r) {
      for (int32_t c = 0; c < static_cast<int32_t>(control->GetCells()[r].size()); ++c) {
        if (Occupied(r, c)) taken.push_back({r, c});
      }
    }
    return taken;
  }
};

TEST(SatchelShapeTest, StructureTextsCoverTheirStaircase) {
  struct Case {
    const char* structure;
    std::vector<TSatchelPos> cells;  // from (1, 2)
  };
  // Rows run right from the anchor column and columns run down from the anchor row:
  // "row1=3\row2=1" gives (1, 2), (1, 3) and (1, 4), then (2, 2).
  const Case cases[] = {
      {"row1=3\\row2=1", {{1, 2}, {1, 3}, {1, 4}, {2, 2}}},
      {"col1=2\\col2=2", {{1, 2}, {2, 2}, {1, 3}, {2, 3}}},
      {"col1=3", {{1, 2}, {2, 2}, {3, 2}}},
      {"column = 1\\row=2", {{1, 2}, {1, 3}, {2, 3}}},  // the first name decides
      {"Col1=2", {{1, 2}, {1, 3}}},                     // "col" is case-sensitive
      {"row1=0\\row2=-2\\row3=1", {{3, 2}}},            // nothing for lengths below 1
      {"row1=x\\row2=2", {{2, 2}, {2, 3}}},             // nor for a length that is no number
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.structure);
    EXPECT_EQ(SatchelShapeCells(c.structure, 1, 2), c.cells);
  }
}

// Builds level 1, then checks that presses are ignored during the start and that the help screen
// appears on every start.
TEST_F(SatchelControlTest, LevelBuildsElementsAndGridAndPlayBeginsAfterTheStart) {
  StartLevel(1);
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Starting);
  ASSERT_EQ(test::Found(control->FindWidget("elements"))->GetWidgets()->GetCount(), 2);
  Ref<IWidget> b = test::Found(Element("b"));
  EXPECT_EQ(b->GetAnchorLeft(), 200);
  EXPECT_EQ(b->GetAnchorTop(), 400);
  // The drag z, 4, is above b's 3, so a carried element is drawn over the others.
  EXPECT_EQ(b->GetZ(), 3);
  EXPECT_EQ(ElementValue("b", "structure"), "row1=2");
  EXPECT_EQ(control->GetDragZ(), 4);
  ASSERT_EQ(control->GetCells().size(), 2u);
  // Cell (0, 0) is at 300, 200, as the put-down tests show, so (1, 1) at 350, 250 means cells are
  // 50 px apart both ways.
  const TSatchelCell& cell = control->GetCells()[1][1];
  EXPECT_EQ(cell.x, 350);
  EXPECT_EQ(cell.y, 250);
  Ref<IWidget> timer = test::Found(control->FindWidget("timer"));
  // The timer is paused and hidden until play begins.
  EXPECT_TRUE(timer->GetPaused());
  EXPECT_FALSE(timer->GetVisible());
  EXPECT_EQ(control->FindWidget("scenario_group/scenario_start_level")
                ->GetProperty("LevelName")
                .ToString(),
            "%europe%\nPack");
  // Presses count only in play.
  PressOn("a");
  EXPECT_FALSE(control->GetDraggedElement());

  // PlayFromStart runs the start scenario through to play, and the help screen opens last.
  PlayFromStart();
  EXPECT_EQ(game->ShownNames().back(), "GS_HelpSatchel");
  EXPECT_FALSE(timer->GetPaused());
  EXPECT_TRUE(timer->GetVisible());
  // The help comes at every start.
  Command(cmdRestartLevel);
  PlayFromStart();
  EXPECT_EQ(Count(game->ShownNames(), "GS_HelpSatchel"), 2);
}

TEST_F(SatchelControlTest, ElementFollowsThePointerFromWhereItWasTaken) {
  StartLevel(1);
  PlayFromStart();
  Sounds().clear();
  control->MouseDown(130, 420, 0, 0);  // "a" spans 100..200 x 400..450
  ASSERT_EQ(control->GetDraggedElement(), Element("a"));
  EXPECT_EQ(ElementValue("a", "state"), "draging");
  EXPECT_EQ(test::Found(Element("a"))->GetZ(), 4);
  EXPECT_EQ(Count(Sounds(), "sound_buttonclick"), 1);
  // The grab offset is kept: a press at 130, 420 on an element anchored at 100, 400 gives an
  // offset of 30, 20, so a move to 20, 30 puts the anchor at -10, 10.
  control->MouseMove(20, 30, 0);
  EXPECT_EQ(test::Found(Element("a"))->GetAnchorLeft(), -10);
  EXPECT_EQ(test::Found(Element("a"))->GetAnchorTop(), 10);
  // Nothing under the point: nothing taken.
  control->MouseDown(5, 5, 0, 0);
  EXPECT_FALSE(control->GetDraggedElement());
  // The topmost of overlapping elements is taken: the later one of equal "z".
  test::Found(Element("a"))->SetAnchorLeft(190);
  test::Found(Element("a"))->SetAnchorTop(400);
  Frames(1);
  // The press at 5, 5 put "a" down off the grid, and the restack left both elements on z 2.
  EXPECT_EQ(test::Found(Element("a"))->GetZ(), 2);
  EXPECT_EQ(test::Found(Element("b"))->GetZ(), 2);
  control->MouseDown(205, 405, 0, 0);  // on both "a" and "b"
  EXPECT_EQ(control->GetDraggedElement(), Element("b"));
  // A press at 0, 0 puts "b" down before the next pick.
  control->MouseDown(0, 0, 0, 0);
  test::Found(Element("b"))->SetVisible(false);
  control->MouseDown(205, 405, 0, 0);  // hidden elements are never taken
  EXPECT_EQ(control->GetDraggedElement(), Element("a"));
}

TEST_F(SatchelControlTest, PutDownSettlesOnTheNearestFittingCellWithin50Px) {
  struct Case {
    double x, y;                      // the anchor at the put-down
    std::optional<TSatchelPos> cell;  // where "a" settles; none: it stays
  };
  // Distances are measured from the put-down anchor to a cell's point. Cell (0, 0) is at 300, 200,
  // so an anchor at 250, 200 is exactly 50 px away.
  const Case cases[] = {
      {250, 200, TSatchelPos{0, 0}},  // exactly 50 px
      {249, 200, std::nullopt},       // 51 px
      {350, 200, TSatchelPos{0, 0}},  // on (0, 1), where it sticks out; (0, 0) is 50 px away
      {351, 200, std::nullopt},
      {300, 225, TSatchelPos{1, 0}},    // a tie goes to the later cell
      {300, 224.5, TSatchelPos{0, 0}},  // the anchor is rounded, a half to even
      {300, 225.5, TSatchelPos{1, 0}},
      {340, 260, TSatchelPos{1, 0}},
  };
  StartLevel(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // Each case restarts the level, so "a" begins at 100, 400 on an empty grid.
    Command(cmdRestartLevel);
    PlayFromStart();
    Drop("a", c.x, c.y);
    EXPECT_FALSE(control->GetDraggedElement());
    Ref<IWidget> a = test::Found(Element("a"));
    if (c.cell) {
      EXPECT_EQ(ElementValue("a", "state"), "placed");
      EXPECT_EQ(ElementValue("a", "row"), std::to_string(c.cell->row));
      EXPECT_EQ(ElementValue("a", "col"), std::to_string(c.cell->col));
      EXPECT_EQ(a->GetZ(), 1);
      // The two-cell-wide "a" takes its cell and the cell in column 1 of the same row.
      EXPECT_EQ(Taken(), (std::vector<TSatchelPos>{*c.cell, {c.cell->row, 1}}));
      // The put-down glide must finish before the anchor reaches the cell's point, which is 250
      // for row 1.
      SettleGlides();
      EXPECT_EQ(a->GetAnchorLeft(), 300);
      EXPECT_EQ(a->GetAnchorTop(), 200 + 50 * c.cell->row);
    } else {
      EXPECT_EQ(ElementValue("a", "state"), "normal");
      EXPECT_EQ(ElementValue("a", "row"), "-1");
      // A failed put-down leaves the element exactly where it was dropped, unrounded.
      EXPECT_EQ(a->GetAnchorLeft(), c.x);
      EXPECT_EQ(a->GetAnchorTop(), c.y);
      EXPECT_TRUE(Taken().empty());
      // Restacked on top of the others: those after it step down.
      EXPECT_EQ(a->GetZ(), 2);
      EXPECT_EQ(test::Found(Element("b"))->GetZ(), 2);
    }
  }
}

TEST_F(SatchelControlTest, ShapesGoOnlyWhereTheyFitOnFreeCells) {
  struct Case {
    bool l_placed;  // "l" first put on (0, 0)
    const char* element;
    double x, y;
    std::optional<TSatchelPos> cell;
  };
  const Case cases[] = {
      {false, "sq", 170, 170, TSatchelPos{1, 1}},  // (2, 2) is nearer, but it sticks out there
      {false, "sq", 180, 180, std::nullopt},       // nothing within 50 px where it fits
      {true, "sq", 100, 100, std::nullopt},        // the near cells are taken
      {true, "sq", 130, 130, TSatchelPos{1, 1}},
      {true, "bar", 100, 140, std::nullopt},        // (1, 0) is taken, and (2, 0) sticks out
      {false, "bar", 100, 140, TSatchelPos{0, 0}},  // a tie of (0, 0) and (1, 0): (1, 0) sticks out
  };
  StartLevel(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.element << " at " << c.x << ", " << c.y << (c.l_placed ? " beside l" : ""));
    Command(cmdRestartLevel);
    PlayFromStart();
    if (c.l_placed) Drop("l", 100, 100);
    Drop(c.element, c.x, c.y);
    if (c.cell) {
      EXPECT_EQ(ElementValue(c.element, "state"), "placed");
      EXPECT_EQ(ElementValue(c.element, "row"), std::to_string(c.cell->row));
      EXPECT_EQ(ElementValue(c.element, "col"), std::to_string(c.cell->col));
    } else {
      EXPECT_EQ(ElementValue(c.element, "state"), "normal");
    }
    // "l" holds 4 cells, a placed "sq" 4 and a placed "bar" 3, so the expected count adds up what
    // landed.
    EXPECT_EQ(Taken().size(),
              (c.l_placed ? 4u : 0u) + (c.cell ? (c.element[0] == 's' ? 4u : 3u) : 0u));
  }
}

TEST_F(SatchelControlTest, TakingAPlacedElementFreesItsCellsAndPuttingItBackTakesThem) {
  StartLevel(1);
  PlayFromStart();
  Drop("a", 300, 250);
  SettleGlides();
  EXPECT_EQ(Taken(), (std::vector<TSatchelPos>{{1, 0}, {1, 1}}));
  // Taking a placed element frees its cells at once, before it is put down again.
  PressOn("a");
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(ElementValue("a", "state"), "draging");
  // A put-down far from every cell sends a placed element back to the cells it came from, still
  // placed rather than normal.
  control->MouseDown(0, 0, 0, 0);
  EXPECT_EQ(Taken(), (std::vector<TSatchelPos>{{1, 0}, {1, 1}}));
  EXPECT_EQ(ElementValue("a", "state"), "placed");
}

TEST_F(SatchelControlTest, AnElementCannotBeTakenWhileItGlides) {
  StartLevel(1);
  PlayFromStart();
  Drop("a", 280, 220);
  // Five frames into the put-down glide, "a" is still on its way but already holds its two cells.
  Frames(5);
  PressOn("a");
  EXPECT_FALSE(control->GetDraggedElement());
  EXPECT_EQ(Taken().size(), 2u);
  SettleGlides();
  PressOn("a");
  EXPECT_EQ(control->GetDraggedElement(), Element("a"));
}

TEST_F(SatchelControlTest, RightAndMiddlePressesPickUpAndPutDownLikeTheLeft) {
  for (uint8_t button : {uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(static_cast<int>(button));
    StartLevel(1);
    PlayFromStart();
    Drop("a", 300, 200, button);
    EXPECT_EQ(ElementValue("a", "state"), "placed");
    // Closing the top screen lets the next iteration start the level afresh.
    game->CloseTop(nullptr);
  }
}

TEST_F(SatchelControlTest, TheLastElementEndsTheLevelWhileItGlidesAndCloseLeadsToTheReport) {
  StartLevel(1);
  PlayFromStart();
  Drop("a", 300, 200);
  Sounds().clear();
  Drop("b", 300, 200.4);  // (0, 0) is taken; (1, 0) is 50 px away
  EXPECT_EQ(ElementValue("b", "row"), "1");
  // The level completes as soon as the last cells are taken, without waiting for the glide.
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Completing);
  EXPECT_EQ(Count(Sounds(), "sound_level_completed"), 1);
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_TRUE(test::Found(control->FindWidget("timer"))->GetPaused());
  EXPECT_NE(test::Found(Element("b"))->GetAnchorTop(), 250);  // still on its way
  // Fifty frames are enough for "b" to land at row 1's 250.
  Frames(50);
  EXPECT_EQ(test::Found(Element("b"))->GetAnchorTop(), 250);
  // No report appears until the board is closed.
  EXPECT_EQ(StatShows(), 0);
  // Nothing moves after the end.
  PressOn("a");
  EXPECT_FALSE(control->GetDraggedElement());

  Command(cmdCloseBoard);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  // Thirty frames let the end scenario run out, after which the report is shown once.
  Frames(30);
  ASSERT_EQ(StatShows(), 1);
  Ref<IParamCollection> results = Results();
  // The cup time and tips come from the level definition's extraparams.
  EXPECT_EQ(results->GetValue("level_cup_time", Variant()).ToInt(), 60);
  EXPECT_EQ(results->GetValue("level_tips", Variant()).ToString(), "Fill every cell");
  EXPECT_EQ(results->GetValue("level_time_in_sec", Variant()).ToInt(), 0);
  EXPECT_FALSE(results->GetValue("level_time", Variant()).IsEmptyOrNull());
  EXPECT_TRUE(results->GetValue("skipped", Variant()).IsEmptyOrNull());
}

TEST_F(SatchelControlTest, WithoutACloseButtonTheEndRunsAtOnce) {
  TSatchelScreenMarkup markup;
  markup.close_button = false;
  // The screen loaded by SetUp is detached and the game is set up again, so that the screen
  // without a close button can be loaded instead.
  game->DetachAll();
  SatchelTest::SetUp();
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  Drop("a", 300, 200);
  Drop("b", 300, 250);
  // With no close button, the end scenario is spawned as soon as the last element is placed.
  EXPECT_TRUE(control->FindWidget("scenario_group/scenario_end_level"));
  Frames(30);
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(SatchelControlTest, ResetSendsEveryElementBackAndFreesTheCells) {
  StartLevel(1);
  PlayFromStart();
  Drop("a", 300, 200);
  SettleGlides();
  PressOn("b");
  control->MouseMove(330, 270, 0);
  // Reset drops the carried element, frees every cell and sends each element gliding back to its
  // start.
  Command(cmdResetElements);
  EXPECT_FALSE(control->GetDraggedElement());
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(ElementValue("a", "state"), "moving");
  EXPECT_EQ(ElementValue("b", "state"), "moving");
  control->MouseMove(0, 0, 0);  // the carried element no longer follows
  SettleGlides();
  // The elements are back where level 1 starts them: 100, 400 and 200, 400.
  for (const auto& [name, x] : {std::pair{"a", 100}, std::pair{"b", 200}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::Found(Element(name))->GetAnchorLeft(), x);
    EXPECT_EQ(test::Found(Element(name))->GetAnchorTop(), 400);
    EXPECT_EQ(ElementValue(name, "state"), "normal");
  }
  // A reset during a put-down glide stops it: the element ends at its start, normal, and
  // holds no cells.
  Drop("a", 300, 200);
  Frames(3);
  Command(cmdResetElements);
  SettleGlides();
  EXPECT_EQ(ElementValue("a", "state"), "normal");
  EXPECT_EQ(test::Found(Element("a"))->GetAnchorLeft(), 100);
  EXPECT_TRUE(Taken().empty());
  // A reset never ends the level; play goes on.
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Playing);
}

TEST_F(SatchelControlTest, SkipInEachState) {
  // During the start: play still begins; the report says skipped.
  StartLevel(1);
  Command(cmdSkipLevel);
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Starting);
  PlayFromStart();
  Drop("a", 300, 200);
  Drop("b", 300, 250);
  Command(cmdCloseBoard);
  Frames(30);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(Results()->GetValue("skipped", Variant()).ToString(), "yes");
  // Closing the report lets the next StartLevel begin afresh.
  game->CloseTop(nullptr);

  // During play: the level ends at once; the next start clears the mark.
  StartLevel(1);
  PlayFromStart();
  Command(cmdSkipLevel);
  // A skip during play completes the level and shows the close button straight away.
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Completing);
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  Command(cmdCloseBoard);
  Frames(30);
  ASSERT_EQ(StatShows(), 2);
  EXPECT_EQ(Results()->GetValue("skipped", Variant()).ToString(), "yes");
  game->CloseTop(nullptr);

  StartLevel(1);
  EXPECT_FALSE(control->GetSkipped());
  PlayFromStart();
  Drop("a", 300, 200);
  Drop("b", 300, 250);
  Command(cmdSkipLevel);  // after the end: no second report
  Command(cmdCloseBoard);
  Frames(30);
  ASSERT_EQ(StatShows(), 3);
  EXPECT_EQ(Results()->GetValue("skipped", Variant()).ToString(), "yes");
}

TEST_F(SatchelControlTest, RestartDuringPlayRebuildsTheBoard) {
  StartLevel(1);
  PlayFromStart();
  Drop("a", 300, 200);
  PressOn("b");
  Command(cmdRestartLevel);
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Starting);
  EXPECT_FALSE(control->GetDraggedElement());
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(test::Found(Element("a"))->GetAnchorLeft(), 100);
  EXPECT_EQ(ElementValue("a", "state"), "normal");
  EXPECT_EQ(test::Found(control->FindWidget("elements"))->GetWidgets()->GetCount(), 2);
  EXPECT_TRUE(control->FindWidget("scenario_group/scenario_start_level"));
  // The put-down glide of "a" is removed along with the rest of the old board.
  EXPECT_FALSE(control->FindWidget("scenario_group/move_a"));
  // The rebuilt level can be played through again.
  PlayFromStart();
}

// Level 7 has no definition, so the control goes straight to completing with no elements, and with
// no close no report appears.
TEST_F(SatchelControlTest, ALevelWithoutDefinitionLeavesTheControlIdle) {
  StartLevel(7);
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Completing);
  EXPECT_EQ(test::Found(control->FindWidget("elements"))->GetWidgets()->GetCount(), 0);
  Frames(30);
  EXPECT_EQ(StatShows(), 0);
}

}  // namespace
}  // namespace zk::test::satchel
