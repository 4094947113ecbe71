/*
 * Tests the nonogram grid definitions. XML text is parsed into hierarchical storage and loaded
 * into a collection of grid definitions keyed by "rows_cols". Each definition becomes a
 * TGridLayout whose fields position cells and clue digits. The layout math is checked against
 * hand-computed pixel values, including missing, unreadable and overflowing inputs.
 */
#include "game/nonogram/grid_defs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"

namespace zk {
namespace {

// Each test loads its own collection from text, so the tests share no state.
Ref<TGridDefCollection> LoadGrids(const std::string& xml) {
  Ref<IHierStorage> root = LoadHierStorageFromText(xml);
  Ref<TGridDefCollection> grids = Create<TGridDefCollection>();
  grids->Load(root.get());
  return grids;
}

// Three grids: a full one, one with only start_x, and one whose regular_shift "x" cannot be read
// as a number.
const char* const kGrids = R"(<grids>
  <grid name="10_15"><properties>
    <param name="start_x" value="100"/><param name="start_y" value="80"/>
    <param name="regular_shift" value="2"/><param name="fivefold_shift" value="4"/>
    <param name="info_shift_x" value="-20"/><param name="info_shift_y" value="-18"/>
    <param name="info_regular_shift" value="3"/>
  </properties></grid>
  <grid name="15_10"><properties>
    <param name="start_x" value="7"/>
  </properties></grid>
  <grid name="5_5"><properties>
    <param name="start_x" value="10"/><param name="regular_shift" value="x"/>
  </properties></grid>
</grids>)";

TEST(GridDefs, DefinitionsAreFoundByTheirSizeKey) {
  auto grids = LoadGrids(kGrids);
  ASSERT_EQ(grids->GetCount(), 3);
  EXPECT_EQ(GridSizeKey(10, 15), "10_15");
  // Rows come first: 10 rows and 15 columns is not 15_10.
  Ref<IGridDef> def = grids->GetGridDef(Variant(GridSizeKey(10, 15)));
  ASSERT_TRUE(def);
  EXPECT_EQ(TGridLayout::FromGridDef(def.get()).start_x, 100);
  EXPECT_EQ(TGridLayout::FromGridDef(grids->GetGridDef(Variant("15_10")).get()).start_x, 7);
  EXPECT_FALSE(grids->GetGridDef(Variant(GridSizeKey(10, 10))));
  // An integer key selects by position: with three entries, 2 is found and 3 is not.
  EXPECT_TRUE(grids->GetGridDef(Variant(int32_t{2})));
  EXPECT_FALSE(grids->GetGridDef(Variant(int32_t{3})));
}

TEST(GridDefs, AbsentOrUnreadableValuesAreZero) {
  auto grids = LoadGrids(kGrids);
  TGridLayout sparse = TGridLayout::FromGridDef(grids->GetGridDef(Variant("5_5")).get());
  EXPECT_EQ(sparse.start_x, 10);
  EXPECT_EQ(sparse.regular_shift, 0);
  EXPECT_EQ(sparse.fivefold_shift, 0);
  EXPECT_EQ(sparse.info_regular_shift, 0);
  // A null definition gives all-zero fields, so cells abut: column 3 of width 20 starts at 0 + 3 *
  // 20 = 60.
  TGridLayout none = TGridLayout::FromGridDef(nullptr);
  EXPECT_EQ(none.start_y, 0);
  EXPECT_EQ(none.CellLeft(3, 20), 60);
}

TEST(GridDefs, CellsStepByShiftAndSizeWithTheFivefoldGap) {
  auto grids = LoadGrids(kGrids);
  TGridLayout layout = TGridLayout::FromGridDef(grids->GetGridDef(Variant("10_15")).get());
  const int32_t w = 20, h = 18;
  EXPECT_EQ(layout.CellLeft(0, w), 100);
  EXPECT_EQ(layout.CellTop(0, h), 80);
  // Expected values follow start + index * (regular_shift + size) + (index / 5) * fivefold_shift;
  // for row 9 of height 18 that is 80 + 9 * 20 + 1 * 4.
  EXPECT_EQ(layout.CellLeft(4, w), 100 + 4 * 22);
  // The extra gap falls between columns 4 and 5, 9 and 10, and likewise for rows.
  EXPECT_EQ(layout.CellLeft(5, w) - layout.CellLeft(4, w), 2 + w + 4);
  EXPECT_EQ(layout.CellLeft(9, w) - layout.CellLeft(8, w), 2 + w);
  EXPECT_EQ(layout.CellLeft(10, w) - layout.CellLeft(9, w), 2 + w + 4);
  EXPECT_EQ(layout.CellTop(5, h) - layout.CellTop(4, h), 2 + h + 4);
  EXPECT_EQ(layout.CellTop(9, h), 80 + 9 * 20 + 4);

  // Without a fivefold gap the board is a regular lattice.
  TGridLayout regular = layout;
  regular.fivefold_shift = 0;
  for (int32_t c = 1; c < 15; ++c)
    EXPECT_EQ(regular.CellLeft(c, w) - regular.CellLeft(c - 1, w), 2 + w) << c;
}

TEST(GridDefs, CluesStepAwayFromTheBoard) {
  auto grids = LoadGrids(kGrids);
  TGridLayout layout = TGridLayout::FromGridDef(grids->GetGridDef(Variant("10_15")).get());
  // A row of three runs: the rightmost run's digit first, the others leftwards from it.
  const double row_left = layout.CellLeft(0, 20);
  // Each value follows anchor + info_shift_x - index * (digit width + info_regular_shift): 100 -
  // 20 - 1 * 15 = 65.
  EXPECT_DOUBLE_EQ(layout.RowClueLeft(row_left, 0, 12), 80.0);
  EXPECT_DOUBLE_EQ(layout.RowClueLeft(row_left, 1, 12), 65.0);
  EXPECT_DOUBLE_EQ(layout.RowClueLeft(row_left, 2, 12), 50.0);
  // Column clues climb from the column's first cell.
  const double col_top = layout.CellTop(0, 18);
  // The same rule upward: 80 - 18 - 2 * (10 + 3) = 36.
  EXPECT_DOUBLE_EQ(layout.ColumnClueTop(col_top, 0, 10), 62.0);
  EXPECT_DOUBLE_EQ(layout.ColumnClueTop(col_top, 2, 10), 36.0);
  // Anchors that are not whole pixels stay as they are.
  EXPECT_DOUBLE_EQ(layout.RowClueLeft(10.5, 1, 12), 10.5 - 20 - 15);
}

TEST(GridDefs, ExtremeValuesAreClampedNotWrapped) {
  TGridLayout layout;
  layout.start_x = 2147483000;
  layout.regular_shift = 2147483647;
  // 2147483000 + 3 * (2147483647 + 2147483647) exceeds int32, so the result saturates at
  // INT32_MAX; the negative case saturates at INT32_MIN.
  EXPECT_EQ(layout.CellLeft(3, 2147483647), 2147483647);
  layout.start_y = -2147483000;
  layout.regular_shift = -2147483647;
  EXPECT_EQ(layout.CellTop(3, 0), -2147483647 - 1);
}

}  // namespace
}  // namespace zk
