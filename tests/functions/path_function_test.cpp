/*
 * Tests path functions, which place a point (X, Y) for a given time: plain and accelerated
 * segments, arcs, Bezier curves, composite paths that walk their parts in order, and arbitrary
 * paths computed by sub-functions. Each test loads a fixture or uses a builder, calls
 * InitFunction, then Execute to compute derived values such as the length, then positions the
 * path. Looping and time outside the path's span are also checked, as are bounds and save and load
 * of the loop flag.
 */
#include "functions/path_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "function_test_util.h"

namespace zk {
namespace {

using test::FunctionTest;
using test::LoadFixture;
using test::LoadFunction;

constexpr double kPi = std::numbers::pi;

// One expected position: a time in milliseconds and the X and Y expected there.
struct At {
  int32_t t;
  float x, y;
};

// Positions the path at each time in order and compares the position.
void ExpectPositions(IPathFunction& path, std::initializer_list<At> positions,
                     float tolerance = 1e-3f) {
  // Positions are taken in list order. A composite path keeps the part it last used, so the order
  // of times can matter.
  for (const At& at : positions) {
    path.PositionAt(at.t);
    EXPECT_NEAR(path.GetX(), at.x, tolerance) << "t = " << at.t;
    EXPECT_NEAR(path.GetY(), at.y, tolerance) << "t = " << at.t;
  }
}

TRect Bounds(IPathFunction& path) {
  // The rectangle starts filled with -7 so that fields PathBounds does not write would show in the
  // result.
  TRect r{-7, -7, -7, -7};
  path.PathBounds(r);
  return r;
}

TEST_F(FunctionTest, SegmentPath) {
  Ref<IPathFunction> path = LoadFixture<IPathFunction>("path_segment.xml");
  ASSERT_TRUE(path);
  path->InitFunction(nullptr);
  path->Execute();
  EXPECT_EQ(path->GetTotalTime(), 1000);
  EXPECT_EQ(path->GetLength(), 100.0f);
  EXPECT_EQ(Bounds(*path), (TRect{0, 0, 100, 0}));
  // A segment from (0, 0) to (100, 0) over 1000 continues in a straight line outside its time
  // span: 1500 gives 150 and -500 gives -50. The T cell keeps the last time asked.
  ExpectPositions(*path, {{0, 0, 0}, {500, 50, 0}, {1500, 150, 0}, {-500, -50, 0}});
  EXPECT_EQ(path->GetValue("T"), -500.0f);
  path->DoneFunction();

  auto* base = dynamic_cast<TAbstractPathFunction*>(path.get());
  ASSERT_TRUE(base);
  base->SetLoop(true);
  path->InitFunction(nullptr);
  // With looping, time wraps by remainder and keeps its sign: 1500 becomes 500, giving 50, and
  // -1500 becomes -500, giving -50. 2000 wraps to 0.
  ExpectPositions(*path, {{1500, 50, 0}, {-1500, -50, 0}, {2000, 0, 0}});
  // A total time of 0 stands at the end, looping or not.
  path->SetValue("TotalTime", 0.4f);
  // A total time of 0.4 counts as 0, so every time lands on the end point (100, 0).
  ExpectPositions(*path, {{0, 100, 0}, {777, 100, 0}});
  path->DoneFunction();
  // "loop" is saved only when set.
  EXPECT_NE(test::SavedMarkup(path.get()).find(R"(loop="yes")"), std::string::npos);
  base->SetLoop(false);
  EXPECT_EQ(test::SavedMarkup(path.get()).find("loop"), std::string::npos);
}

TEST_F(FunctionTest, SegmentBuilderLengthAndBounds) {
  Ref<IPathFunction> path = CreateSegmentPath(0, 0, 3, 4, 100);
  path->InitFunction(nullptr);
  // Length stays 0 until Execute computes it: 5 for the 3-4-5 triangle.
  EXPECT_EQ(path->GetValue("Length"), 0.0f);
  path->Execute();
  EXPECT_EQ(path->GetLength(), 5.0f);
  path->DoneFunction();

  path = CreateSegmentPath(10.4f, 20.6f, 5, 1, 100);
  path->InitFunction(nullptr);
  // Bounds round coordinates to whole numbers (10.4 to 10, 20.6 to 21) and order the corners by
  // min and max.
  EXPECT_EQ(Bounds(*path), (TRect{5, 1, 10, 21}));
  for (const char* name : {"T", "X1", "Y1", "X2", "Y2", "TotalTime", "Length", "X", "Y"})
    EXPECT_NE(path->GetParamSpace()->GetCellPtrByName(name), nullptr) << name;
  EXPECT_EQ(path->GetParamSpace()->GetColCount(), 3);
  path->DoneFunction();
}

TEST_F(FunctionTest, AcceleratedSegmentPath) {
  Ref<IPathFunction> path = LoadFixture<IPathFunction>("path_segment_accelerate.xml");
  ASSERT_TRUE(path);
  path->InitFunction(nullptr);
  path->Execute();
  // The accelerated segment's length is 200, yet times give positions past it: 3000 gives 300.
  EXPECT_EQ(path->GetLength(), 200.0f);
  EXPECT_EQ(Bounds(*path), (TRect{0, 0, 200, 0}));
  // The total time plays no part; positions continue past the end point.
  ExpectPositions(*path, {{1000, 100, 0}, {3000, 300, 0}});
  path->SetValue("speed", 0);
  path->SetValue("accel", 0.001f);
  // With speed 0, the position is half the acceleration times the time squared: 0.5 × 0.001 ×
  // 60000² = 1800000.
  ExpectPositions(*path, {{60000, 1800000, 0}}, 1);
  // A length of 0 (the end points within a pixel) stands at the end point.
  path->SetValue("X2", 0.5f);
  path->Execute();
  EXPECT_EQ(path->GetLength(), 0.0f);
  ExpectPositions(*path, {{1000, 0.5f, 0}});
  path->DoneFunction();
}

TEST_F(FunctionTest, ArcPath) {
  Ref<IPathFunction> path = LoadFixture<IPathFunction>("path_arc.xml");
  ASSERT_TRUE(path);
  path->InitFunction(nullptr);
  path->Execute();
  EXPECT_NEAR(path->GetLength(), 100 * kPi / 2, 1e-3);
  EXPECT_FLOAT_EQ(path->GetValue("start_radius"), 100);
  EXPECT_FLOAT_EQ(path->GetValue("endAngle"), kPi / 2);
  // A quarter circle of radius 100 from angle 0 to pi / 2 has length 50π. Half time is 45 degrees,
  // at (70.71, 70.71).
  ExpectPositions(*path, {{0, 100, 0}, {500, 70.7107f, 70.7107f}, {1000, 0, 100}});
  EXPECT_EQ(Bounds(*path), (TRect{0, 0, 100, 100}));

  // The other way round: from 2 pi down to pi / 2, through the left and the top.
  path->SetValue("clockwise", 0);
  path->Execute();
  EXPECT_NEAR(path->GetLength(), 100 * 3 * kPi / 2, 1e-3);
  EXPECT_FLOAT_EQ(path->GetValue("beginAngle"), 2 * kPi);
  // Counter-clockwise, half time lies three quarters of pi below 2 pi, at angle 5π/4, which is
  // (-70.71, -70.71). The bounds then cover the whole circle's box.
  ExpectPositions(*path, {{500, -70.7107f, -70.7107f}, {1000, 0, 100}});
  EXPECT_EQ(Bounds(*path), (TRect{-100, -100, 100, 100}));
  path->DoneFunction();
}

TEST_F(FunctionTest, ArcBuilder) {
  Ref<IPathFunction> path = CreateArcPath(100, 0, 0, 200, 0, 0, true, 1000);
  path->InitFunction(nullptr);
  path->Execute();
  EXPECT_FLOAT_EQ(path->GetValue("end_radius"), 200);
  // The radius grows from 100 to 200 along the arc, so half time puts radius 150 at 45 degrees.
  ExpectPositions(*path, {{1000, 0, 200},
                          {500, static_cast<float>(150 * std::cos(kPi / 4)),
                           static_cast<float>(150 * std::sin(kPi / 4))}});
  EXPECT_EQ(path->GetParamSpace()->GetColCount(), 5);
  path->DoneFunction();
}

TEST_F(FunctionTest, BezierPath) {
  Ref<IPathFunction> path = LoadFixture<IPathFunction>("path_bezier.xml");
  ASSERT_TRUE(path);
  path->InitFunction(nullptr);
  path->Execute();
  EXPECT_NEAR(path->GetLength(), 200, 5);
  ExpectPositions(*path, {{0, 0, 0}, {500, 50, 75}, {1000, 100, 0}});
  // This Bezier's length is only near 200, within 5, and its bounds come back as an all-zero
  // rectangle.
  EXPECT_EQ(Bounds(*path), TRect{});
  // Control points on the end points: the straight line, at the cubic's pace.
  path->SetValue("ym1", 0);
  path->SetValue("xm2", 100);
  path->SetValue("ym2", 0);
  path->SetValue("xm1", 0);
  path->Execute();
  EXPECT_EQ(path->GetLength(), 100.0f);
  // The straight line is still walked at the cubic's pace, 100(3t² − 2t³). At t = 0.25 that is 100
  // × (0.1875 − 0.03125) = 15.625.
  ExpectPositions(*path, {{500, 50, 0}, {250, 15.625f, 0}});
  path->DoneFunction();
}

TEST_F(FunctionTest, CompositePathWalksItsParts) {
  Ref<IPathFunction> path = LoadFixture<IPathFunction>("path_composite.xml");
  ASSERT_TRUE(path);
  path->InitFunction(nullptr);
  path->Execute();
  EXPECT_EQ(path->GetTotalTime(), 2000);
  EXPECT_EQ(path->GetLength(), 200.0f);
  EXPECT_EQ(Bounds(*path), (TRect{0, 0, 100, 100}));
  // Two parts of 1000 ms each: right along x, then down along y. A time before the current part
  // restarts from part 0. 2001 lies past the last part and gives the composite's own values. -250
  // extends the first part back to (-25, 0).
  ExpectPositions(*path, {{1000, 100, 0},
                          {1500, 100, 50},
                          {500, 50, 0},  // back before the current part: from part 0 again
                          {2000, 100, 100},
                          {2001, -1, -1},  // past the last part: the composite's own end
                          {-250, -25, 0}});
  path->DoneFunction();

  auto* base = dynamic_cast<TAbstractPathFunction*>(path.get());
  base->SetLoop(true);
  path->InitFunction(nullptr);
  path->Execute();
  // With looping, 3500 wraps to 1500, in the second part at (100, 50), and 2250 wraps to 250, at
  // (25, 0).
  ExpectPositions(*path, {{3500, 100, 50}, {2250, 25, 0}});
  path->DoneFunction();
}

TEST_F(FunctionTest, CompositePathIgnoresSubFunctionsThatAreNoPaths) {
  std::string text = test::FixtureText("path_composite.xml");
  const std::string marker = R"(    <function type="path_segment" name="down">)";
  text.insert(text.find(marker), R"(    <function type="function_sum" name="stray"/>
)");
  Ref<IPathFunction> path = LoadFunction<IPathFunction>(text);
  ASSERT_TRUE(path);
  // The stray sum counts as a sub-function, but it adds no time (the total stays 2000) and does
  // not shift the positions of the parts after it.
  EXPECT_EQ(path->GetFunctions()->GetCount(), 3);
  path->InitFunction(nullptr);
  path->Execute();
  EXPECT_EQ(path->GetTotalTime(), 2000);
  ExpectPositions(*path, {{1500, 100, 50}});
  path->DoneFunction();
}

TEST_F(FunctionTest, ArbitraryPathComputesThroughSubFunctions) {
  Ref<IPathFunction> path = LoadFixture<IPathFunction>("path_arbitrary.xml");
  ASSERT_TRUE(path);
  path->InitFunction(nullptr);
  path->Execute();
  // The arbitrary path's length is 0 and its bounds are all zero. Its positions come only from its
  // sub-functions.
  EXPECT_EQ(path->GetLength(), 0.0f);
  EXPECT_EQ(Bounds(*path), TRect{});
  ExpectPositions(*path, {{250, 37.5f, 150}, {500, 75, 100}, {1750, 262.5f, 50}});
  path->DoneFunction();
}

TEST_F(FunctionTest, PreparationSetsEndPointsBeforeTheLength) {
  std::string text = test::FixtureText("path_segment.xml");
  // The before hook moves the end point to (30, 40) before Execute takes the length.
  text.insert(text.rfind("</function>"), R"(<preparation_function type="function_sum" name="prep">
    <paramspace><paramdefs>
      <paramdef name="x" col="0" outname="X2"/><paramdef name="y" col="0" outname="Y2"/>
      <paramdef name="a" col="1" static="yes" value="30"/>
      <paramdef name="b" col="2" static="yes" value="40"/>
    </paramdefs></paramspace></preparation_function>)");
  Ref<IPathFunction> path = LoadFunction<IPathFunction>(text);
  ASSERT_TRUE(path);
  path->InitFunction(nullptr);
  path->Execute();
  EXPECT_EQ(path->GetLength(), 50.0f);
  ExpectPositions(*path, {{500, 15, 20}});
  path->DoneFunction();
}

}  // namespace
}  // namespace zk
