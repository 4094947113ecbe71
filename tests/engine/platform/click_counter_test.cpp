/*
 * Tests TClickCounter, whose Press takes a button, a position and a millisecond clock and returns
 * how many clicks in a row that press makes. Each case starts from a left press at (100, 100) at
 * 1000 ms and compares the counts of its further presses; a second test covers Reset and a
 * wrapping clock.
 */
#include "engine/platform/click_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zk {
namespace {

struct PressCase {
  const char* what;
  // The presses after a first left press at (100, 100) at 1000 ms.
  struct Press {
    int button, x, y;
    uint32_t ms;
  };
  std::vector<Press> presses;
  std::vector<int> counts;
};

TEST(ClickCounterTest, AFurtherClickIsCountedOnlyCloseByAndSoonAfter) {
  // Button numbers for the left and the other button.
  constexpr int L = 1, R = 3;
  // The cases set the bounds: 4 pixels off in x and y still counts but 5 in x does not, and 500 ms
  // after the last press counts but 501 does not. Each press is compared with the one just before
  // it, so a far press starts a new count at 1.
  const std::vector<PressCase> cases = {
      {"same place, soon", {{L, 100, 100, 1120}}, {2}},
      {"triple click", {{L, 101, 99, 1200}, {L, 102, 98, 1400}}, {2, 3}},
      {"a few pixels off", {{L, 104, 96, 1100}}, {2}},
      {"neighbouring cell, right", {{L, 120, 100, 1120}}, {1}},
      {"neighbouring cell, below", {{L, 100, 108, 1120}}, {1}},
      {"just too far", {{L, 105, 100, 1100}}, {1}},
      {"at the end of the interval", {{L, 100, 100, 1500}}, {2}},
      {"too late", {{L, 100, 100, 1501}}, {1}},
      {"other button", {{R, 100, 100, 1100}}, {1}},
      {"back after a press elsewhere", {{L, 150, 100, 1100}, {L, 100, 100, 1200}}, {1, 1}},
      {"a count ends with a far press",
       {{L, 100, 100, 1100}, {L, 130, 100, 1200}, {L, 130, 100, 1300}},
       {2, 1, 2}},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.what);
    TClickCounter counter;
    ASSERT_EQ(counter.Press(L, 100, 100, 1000), 1);
    std::vector<int> counts;
    for (const auto& p : c.presses) counts.push_back(counter.Press(p.button, p.x, p.y, p.ms));
    EXPECT_EQ(counts, c.counts);
  }
}

TEST(ClickCounterTest, ResetStartsANewCountAndTheClockMayWrap) {
  TClickCounter counter;
  EXPECT_EQ(counter.Press(1, 10, 10, 0xFFFFFF00u), 1);
  // A count of 2 requires the elapsed time to be taken modulo 2^32, as an unsigned subtraction
  // gives it.
  EXPECT_EQ(counter.Press(1, 10, 10, 0x00000010u), 2);  // 272 ms later, across the wrap
  // Reset forgets the last press, so a press at the same place soon after counts 1.
  counter.Reset();
  EXPECT_EQ(counter.Press(1, 10, 10, 0x00000020u), 1);
}

}  // namespace
}  // namespace zk
