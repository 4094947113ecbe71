#include "functions/function_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/surface.h"
#include "function_test_util.h"

namespace zk {
namespace {

using test::FunctionTest;
using Columns = std::vector<std::vector<float>>;

constexpr float kUnset = -99;  // the value outputs start with; "unchanged" keeps it

struct KindCase {
  const char* type;
  // Column 0: the outputs' start values. An empty column exists only before a column that has
  // cells.
  Columns columns;
  std::vector<float> expected;
};

void RunCases(const std::vector<KindCase>& cases) {
  for (const KindCase& c : cases) {
    Ref<IFunction> f = test::MakeFunction(c.type, c.columns);
    ASSERT_TRUE(f) << c.type;
    f->Calculate();
    std::vector<float> out = test::Outputs(*f);
    ASSERT_EQ(out.size(), c.expected.size()) << c.type;
    for (size_t i = 0; i < out.size(); ++i) {
      std::string args;
      for (const auto& col : c.columns) {
        args += "(";
        for (float v : col) args += std::to_string(v) + " ";
        args += ")";
      }
      EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.type << " output " << i << " of " << args;
    }
    f->DoneFunction();
  }
}

TEST_F(FunctionTest, FoldingKinds) {
  RunCases({
      {"function_sum", {{kUnset, kUnset}, {1, 2, 3}, {10}}, {6, 10}},
      {"function_sum", {{kUnset, kUnset}, {}, {5}}, {0, 5}},
      {"function_multiply", {{kUnset, kUnset}, {}, {2, 3, 4}}, {1, 24}},
      {"function_substr", {{kUnset, kUnset, kUnset}, {7}, {}, {10, 3, 2}}, {7, 0, 5}},
      {"function_division", {{kUnset, kUnset, kUnset}, {12, 0, 3}, {}, {5}}, {4, 0, 5}},
      // An argument column beyond the outputs has nowhere to go.
      {"function_sum", {{kUnset}, {1}, {2}}, {1}},
  });
}

TEST_F(FunctionTest, KindsThatNeedEnoughCells) {
  RunCases({
      {"function_polinom2", {{kUnset, kUnset}, {2, 3, 4, 5}, {2, 3, 4}}, {25, kUnset}},
      {"function_sin",
       {{kUnset, kUnset, kUnset}, {2, 250, 1000}, {2, 250, 0}, {2, 250}},
       {2, kUnset, kUnset}},
      // Phase in half turns, then addends.
      {"function_sin", {{kUnset, kUnset}, {1, 0, 1000, 0.5}, {2, 250, 1000, 0, 3, 4}}, {1, 9}},
      {"function_switch",
       {{kUnset, kUnset, kUnset, kUnset},
        {3, 3, 10, 20, 30},
        {2, 3, 10, 20, 30},
        {4, 3, 10, 20, 30},
        {3, 3, 10, 20}},
       {20, 10, 30, kUnset}},
      {"function_linear_segment",
       {{kUnset, kUnset, kUnset}, {0, 100, 1500, 1000}, {0, 100, 5, 0}, {0, 100, 5}},
       {150, 100, kUnset}},
  });
}

// How long a switch's outputs stay while its first cell counts a clock: the columns are
// calculated once, then asked with cell (1, 0) growing (or, without a clock, with no cell
// growing).
TEST_F(FunctionTest, ASwitchTellsHowLongItsOutputsStayAsItsClockGrows) {
  constexpr int32_t kForever = kFunctionStillForever;
  struct Case {
    const char* what;
    Columns columns;
    std::vector<bool> clock;
    int32_t still_for;
  } cases[] = {
      {"before the pivot", {{kUnset}, {1200, 5000, 0, 1, 1}}, {true}, 3800},
      {"a pivot that is no whole number of steps", {{kUnset}, {10, 20.5f, 0, 1, 1}}, {true}, 11},
      {"at the pivot, 'after' differs", {{kUnset}, {5000, 5000, 0, 1, 2}}, {true}, 1},
      {"past the pivot", {{kUnset}, {5010, 5000, 0, 1, 1}}, {true}, kForever},
      {"before the pivot, every case the same", {{kUnset}, {10, 5000, 1, 1, 1}}, {true}, kForever},
      {"no clock", {{kUnset}, {10, 5000, 0, 1, 1}}, {false}, kForever},
      {"a clock on the pivot", {{kUnset}, {6000, 5000, 0, 1, 1}}, {false, true}, 0},
      {"a second column past its pivot, the first waiting",
       {{kUnset, kUnset}, {100, 400, 0, 1, 1}, {9, 3, 0, 1, 1}},
       {true},
       300},
      {"a clock that is no number", {{kUnset}, {NAN, 5000, 0, 1, 1}}, {true}, 0},
      {"too few cells: never written", {{kUnset}, {10, 5000, 0, 1}}, {true}, kForever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IFunction> f = test::MakeFunction("function_switch", c.columns);
    ASSERT_TRUE(f);
    f->Calculate();
    EXPECT_EQ(f->StillFor(c.clock), c.still_for);
    f->DoneFunction();
  }
  // An output that the next Calculate would change is not still, whatever the clock.
  Ref<IFunction> f = test::MakeFunction("function_switch", {{kUnset}, {6000, 5000, 0, 1, 1}});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->StillFor({true}), 0);
  f->Calculate();
  EXPECT_EQ(f->StillFor({true}), kForever);
  f->DoneFunction();
  // Kinds that do not tell move.
  Ref<IFunction> sum = test::MakeFunction("function_sum", {{kUnset}, {1}});
  ASSERT_TRUE(sum);
  sum->Calculate();
  EXPECT_EQ(sum->StillFor({false}), 0);
  sum->DoneFunction();
}

TEST_F(FunctionTest, ArithmeticOperators) {
  RunCases({
      {"function_arithmetic", {{kUnset}, {10, 3, 4}, {2, 1}}, {26}},
      {"function_arithmetic", {{kUnset}, {7, 2}, {6}}, {1}},
      {"function_arithmetic", {{kUnset}, {7, 2}, {7}}, {3}},
      {"function_arithmetic", {{kUnset}, {7, 2}, {9}}, {7}},
      {"function_arithmetic", {{kUnset}, {7, 0}, {3}}, {7}},
      {"function_arithmetic", {{kUnset}, {7, 0.5}, {6}}, {7}},  // trunc(0.5) = 0
      {"function_arithmetic", {{kUnset}, {7, 0}, {7}}, {7}},
      {"function_arithmetic", {{kUnset}, {-7.9f, 2.5f}, {6}}, {-1}},  // sign of the dividend
      {"function_arithmetic", {{kUnset}, {-7.9f, 2.5f}, {7}}, {-3}},
      {"function_arithmetic", {{kUnset}, {5, 9, 2, 4}, {4, 5, 1}}, {-2}},  // max, min, minus
      {"function_arithmetic", {{kUnset}, {7, 2}, {3.9f}}, {3.5f}},         // code truncated
      {"function_arithmetic", {{kUnset}, {-1e30f, -1}, {7}}, {9.223372e18f}},
      {"function_arithmetic", {{kUnset}, {-1e30f, -1}, {6}}, {0}},
      // Two groups; a group with an empty values column leaves its output.
      {"function_arithmetic", {{kUnset, kUnset}, {1, 2}, {0}, {}, {9}}, {3, kUnset}},
      {"function_arithmetic", {{kUnset, kUnset}, {1, 2}, {0}, {6, 4}, {1}}, {3, 2}},
      // Operator codes without cells change nothing.
      {"function_arithmetic", {{kUnset}, {5, 6}}, {5}},
  });
}

TEST_F(FunctionTest, IntervalsAndPiecewiseLines) {
  std::vector<KindCase> cases;
  for (auto [x, y] : {std::pair{5.0f, 1.0f}, {10, 1}, {15, 2}, {20, 2}, {25, 3}, {-1e9f, 1}})
    cases.push_back({"function_interval", {{kUnset}, {x}, {10, 20, 0}, {1, 2, 3}}, {y}});
  // Second input with its own columns; a missing pair of columns gives 0.
  cases.push_back({"function_interval",
                   {{kUnset, kUnset, kUnset}, {5, 30, 1}, {10}, {1}, {20, 40}, {7, 8}},
                   {1, 8, 0}});
  cases.push_back({"function_interval", {{kUnset}, {5}, {}, {1}}, {0}});
  for (auto [x, y] : {std::pair{50.0f, 5.0f}, {150, 15}, {200, 20}, {300, 20}, {-10, 20}, {0, 0}})
    cases.push_back({"function_piecewise", {{kUnset}, {x}, {0, 100, 200}, {0, 10, 20}}, {y}});
  cases.push_back({"function_piecewise", {{kUnset}, {150}, {0, 100, 200}, {0, 10, 0}}, {5}});
  // Equal breakpoints: the later one is found, and nothing is divided by their distance.
  for (auto [x, y] : {std::pair{100.0f, 20.0f}, {99, 9.9f}, {150, 25}})
    cases.push_back(
        {"function_piecewise", {{kUnset}, {x}, {0, 100, 100, 200}, {0, 10, 20, 30}}, {y}});
  // Two groups share the input; an empty breakpoints column leaves its output.
  cases.push_back({"function_piecewise",
                   {{kUnset, kUnset, kUnset}, {50}, {0, 100}, {0, 1}, {0, 10}, {4, 6}, {}, {7}},
                   {0.5f, 6, kUnset}});
  cases.push_back({"function_piecewise", {{kUnset}, {50}, {0, 100}}, {kUnset}});
  RunCases(cases);
}

TEST_F(FunctionTest, RandomKinds) {
  SeedRandom(11);
  RunCases({
      {"function_random", {{kUnset, kUnset}, {}, {0, 5, 1}}, {0, 6}},
      {"function_int_random", {{kUnset, kUnset, kUnset}, {1, 5}, {}, {0, 2, 3}}, {5, 0, 5}},
  });
  Ref<IFunction> r = test::MakeFunction("function_random", {{0}, {10, 100}});
  Ref<IFunction> n = test::MakeFunction("function_int_random", {{0}, {-3.7f, 100}});
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) {
    r->Calculate();
    EXPECT_GE(r->GetOutput(0), 100.0f);
    EXPECT_LT(r->GetOutput(0), 110.0f);
    n->Calculate();
    seen.insert(n->GetOutput(0));
  }
  EXPECT_EQ(seen, (std::set<float>{100, 101, 102}));
  r->DoneFunction();
  n->DoneFunction();
}

// A 10 x 10 picture, transparent but for one pixel.
Ref<ISurface> PictureWithOnePixel(int x, int y, uint32_t color) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(true);
  s->SetSize(10, 10);
  s->SetPixel(x, y, color);
  return Ref<ISurface>(s);
}

TEST_F(FunctionTest, MonteCarloFindsAVisiblePixel) {
  Ref<IFunction> f = test::LoadFixture("montecarlo_picker.xml");
  ASSERT_TRUE(f);
  auto handles = Query<ISurfaceHandleOwner>(f);
  ASSERT_TRUE(handles);
  f->InitFunction(nullptr);
  SeedRandom(3);
  const float handle = handles->AddSurfaceHandle(PictureWithOnePixel(3, 7, 0x80102030));
  f->SetValue("surface", handle);
  f->Calculate();
  EXPECT_EQ(test::Outputs(*f), (std::vector<float>{1, 3, 7, 0x10, 0x20, 0x30, 0x80}));

  // An alpha below the threshold is never taken; outputs other than 0 keep their values.
  f->SetValue("threshold", 129);
  f->Calculate();
  EXPECT_EQ(test::Outputs(*f), (std::vector<float>{0, 3, 7, 0x10, 0x20, 0x30, 0x80}));

  // Without a live handle nothing is sampled.
  handles->ReleaseSurfaceHandle(handle);
  f->SetValue("threshold", 1);
  f->SetOutput(0, 5);
  f->Calculate();
  EXPECT_EQ(f->GetOutput(0), 0.0f);
  f->DoneFunction();
}

TEST_F(FunctionTest, MonteCarloEdgeCases) {
  SeedRandom(9);
  Ref<IFunction> f = test::MakeFunction("function_montecarlo", {{kUnset, kUnset, kUnset}, {0}});
  auto handles = Query<ISurfaceHandleOwner>(f);
  Ref<TSurface> clear = Create<TSurface>();
  clear->SetHasAlpha(true);
  clear->SetSize(4, 4);
  f->SetInput(0, handles->AddSurfaceHandle(Ref<ISurface>(clear)));
  // Threshold 1 and one try by default: a transparent picture gives only output 0 = 0.
  f->Calculate();
  EXPECT_EQ(test::Outputs(*f), (std::vector<float>{0, kUnset, kUnset}));
  // Output cells limit what is written.
  clear->SetPixel(0, 0, 0xFFFFFFFF);
  clear->SetPixel(1, 0, 0xFFFFFFFF);
  clear->SetPixel(0, 1, 0xFFFFFFFF);
  clear->SetPixel(1, 1, 0xFFFFFFFF);
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {
    f->Calculate();
    found = f->GetOutput(0) == 1.0f;
  }
  ASSERT_TRUE(found);
  EXPECT_LE(f->GetOutput(1), 1.0f);
  EXPECT_LE(f->GetOutput(2), 1.0f);
  f->DoneFunction();

  // Tries 0: nothing is drawn from the generator.
  Ref<IFunction> none = test::MakeFunction("function_montecarlo", {{kUnset}, {0, 1, 0.4f}});
  none->SetInput(
      0, Query<ISurfaceHandleOwner>(none)->AddSurfaceHandle(PictureWithOnePixel(0, 0, 0xFF000000)));
  SeedRandom(21);
  const uint32_t first = RandomUInt32();
  SeedRandom(21);
  none->Calculate();
  EXPECT_EQ(none->GetOutput(0), 0.0f);
  EXPECT_EQ(RandomUInt32(), first);
  none->DoneFunction();

  // No column 1: only output 0 is cleared. No outputs: nothing at all.
  RunCases({{"function_montecarlo", {{kUnset, kUnset}}, {0, kUnset}},
            {"function_montecarlo", {{}, {1}}, {}}});
}

TEST_F(FunctionTest, KindsOverTimeFromData) {
  Ref<IFunction> f = test::LoadFixture("kinds_over_time.xml");
  ASSERT_TRUE(f);
  f->InitFunction(nullptr);
  EXPECT_EQ(f->GetLinkName(1, 0), "currenttime");
  struct Step {
    float t, phase, countdown, curve, level, fade, blink;
  } steps[] = {
      {0, 0, 10000, 5, 1, 0, 0},     {500, 0.5f, 9500, 5, 1, 127.5f, 0},
      {1000, 1, 9000, 6, 1, 255, 0}, {2000, 2, 8000, 11, 2, 127.5f, 1},
      {3000, 3, 7000, 20, 2, 0, 1},  {4500, 4.5f, 5500, 41, 3, 0, 0},
  };
  SeedRandom(1);
  std::set<float> dice;
  for (const Step& s : steps) {
    f->SetInput(0, s.t);
    f->Calculate();
    EXPECT_FLOAT_EQ(f->GetValue("phase"), s.phase) << s.t;
    EXPECT_FLOAT_EQ(f->GetValue("countdown"), s.countdown) << s.t;
    EXPECT_FLOAT_EQ(f->GetValue("curve"), s.curve) << s.t;
    EXPECT_FLOAT_EQ(f->GetValue("level"), s.level) << s.t;
    EXPECT_FLOAT_EQ(f->GetValue("fade"), s.fade) << s.t;
    EXPECT_FLOAT_EQ(f->GetValue("blink"), s.blink) << s.t;
    EXPECT_GE(f->GetValue("jitter"), s.phase) << s.t;
    EXPECT_LT(f->GetValue("jitter"), s.phase + 0.5f) << s.t;
    for (int i = 0; i < 20; ++i) {
      f->Calculate();
      dice.insert(f->GetValue("dice"));
    }
  }
  EXPECT_EQ(dice, (std::set<float>{1, 2, 3, 4, 5, 6}));
  f->DoneFunction();
}

}  // namespace
}  // namespace zk
