/*
 * Checks TCellTable as the tests use it: Reset lays out row counts per column and reserves room
 * for a number of stored cells. Positions without storage read 0 and ignore writes, AddStatic
 * fails past that room or outside the layout, linked cells share one float whose address survives
 * a move, and the int32 conversions saturate.
 */
#include "functions/cell_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace zk {

namespace {

TEST(CellTable, PositionsWithoutStorageReadZeroAndIgnoreWrites) {
  TCellTable t;
  // Three columns of 2, 0 and 3 rows with room for two stored cells; the two AddStatic calls use
  // it up, so the third gets null.
  t.Reset({2, 0, 3}, 2);
  EXPECT_EQ(t.ColCount(), 3);
  EXPECT_EQ(t.RowCount(0), 2);
  EXPECT_EQ(t.RowCount(1), 0);
  EXPECT_EQ(t.RowCount(3), 0);
  EXPECT_EQ(t.RowCount(-1), 0);
  ASSERT_NE(t.AddStatic(0, 1, 4.5f), nullptr);
  ASSERT_NE(t.AddStatic(2, 2, -1.0f), nullptr);
  EXPECT_EQ(t.AddStatic(2, 0, 9.0f), nullptr);  // no room left
  EXPECT_EQ(t.AddStatic(5, 0, 9.0f), nullptr);  // outside
  EXPECT_EQ(t.Get(0, 1), 4.5f);
  EXPECT_EQ(t.Get(2, 2), -1.0f);
  // Covers both in-layout positions without storage and positions outside the layout, negative
  // ones included.
  for (auto [c, r] : {std::pair{0, 0}, {2, 0}, {1, 0}, {0, 2}, {-1, 0}, {9, 9}, {2, -1}}) {
    EXPECT_EQ(t.Ptr(c, r), nullptr) << c << "," << r;
    EXPECT_EQ(t.Get(c, r), 0.0f);
    t.Set(c, r, 3.0f);
  }
  t.Set(0, 1, 2.25);
  EXPECT_EQ(t.Get(0, 1), 2.25f);
}

TEST(CellTable, LinksShareTheTargetAndAddressesSurviveMoves) {
  TCellTable owner;
  owner.Reset({1}, 1);
  float* cell = owner.AddStatic(0, 0, 1.0f);
  TCellTable child;
  child.Reset({0, 1}, 0);
  child.Link(1, 0, cell);
  child.Set(1, 0, 8.0f);
  EXPECT_EQ(owner.Get(0, 0), 8.0f);

  // cell stays valid after the move, so child's link still reaches the moved table's storage.
  TCellTable moved = std::move(owner);
  EXPECT_EQ(moved.Ptr(0, 0), cell);
  moved.Set(0, 0, 2.0f);
  EXPECT_EQ(child.Get(1, 0), 2.0f);

  moved.Clear();
  EXPECT_TRUE(moved.Empty());
  EXPECT_EQ(moved.Ptr(0, 0), nullptr);
}

TEST(CellTable, ConversionsToIntegersSaturate) {
  EXPECT_EQ(TruncToInt32(-2.9), -2);
  EXPECT_EQ(TruncToInt32(-1e20), std::numeric_limits<int32_t>::min());
  // Ties go to the even integer: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(RoundToInt32(2.5), 2);
  EXPECT_EQ(RoundToInt32(3.5), 4);
  EXPECT_EQ(RoundToInt32(std::numeric_limits<double>::infinity()),
            std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace zk
