/*
 * Checks the seeded generator. The same seed must repeat the same draws, and Random and RandomInt
 * must stay in range and spread about evenly. RandomInt with a bound of zero or less returns 0
 * without using up a draw.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace zk {
namespace {

TEST(Random, SeedRepeatsTheSequence) {
  SeedRandom(42);
  std::vector<uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(RandomUInt32());
  SeedRandom(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(RandomUInt32(), first[i]) << i;
  SeedRandom(43);
  EXPECT_NE(RandomUInt32(), first[0]);
}

TEST(Random, RangesAndSpread) {
  SeedRandom(7);
  int counts[10] = {};
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    double r = Random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
    int k = RandomInt(10);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 10);
    ++counts[k];
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.02);
  // Each of the 10 buckets expects 20000 / 10 = 2000 hits, give or take 300.
  for (int c : counts) EXPECT_NEAR(c, 2000, 300);
}

TEST(Random, EmptyRangeTakesNoDraw) {
  SeedRandom(5);
  uint32_t expected = RandomUInt32();
  SeedRandom(5);
  // If either call took a draw, the RandomUInt32 below would no longer match the first value after
  // seed 5.
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(RandomInt(-3), 0);
  EXPECT_EQ(RandomUInt32(), expected);
  // A bound of 1 leaves 0 as the only result.
  EXPECT_EQ(RandomInt(1), 0);
}

}  // namespace
}  // namespace zk
