#include "functions/path_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace zk {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(PathGeometry, TimeLoopsWithTheSignOfT) {
  struct Case {
    double t;
    int32_t total;
    bool loop;
    int32_t expected;
  } cases[] = {
      {1500.9, 1000, false, 1500},   {1500, 1000, true, 500},
      {-1500, 1000, true, -500},     {-0.7, 1000, false, 0},
      {2000, 1000, true, 0},         {700, 0, true, 700},
      {-2147483648.0, -1, true, 0},  {1e30, 1000, false, std::numeric_limits<int32_t>::max()},
      {std::nan(""), 1000, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathTime(c.t, c.total, c.loop), c.expected) << c.t << " " << c.total;
}

TEST(PathGeometry, ZeroTotalTimeStandsAtTheEnd) {
  EXPECT_EQ(PathFraction(0, 0), 1.0);
  EXPECT_EQ(PathFraction(-40, 0), 1.0);
  EXPECT_EQ(PathFraction(250, 1000), 0.25);
}

TEST(PathGeometry, SegmentPositionLengthAndBounds) {
  const TPathPoint a{0, 0}, b{100, 0};
  EXPECT_DOUBLE_EQ(SegmentPosition(a, b, PathFraction(500, 1000)).X, 50);
  EXPECT_DOUBLE_EQ(SegmentPosition(a, b, PathFraction(1500, 1000)).X, 150);  // not clamped
  EXPECT_DOUBLE_EQ(SegmentLength({0, 0}, {3, 4}), 5);
  // The squared length is rounded before the root: 1.2^2 = 1.44 -> 1.
  EXPECT_DOUBLE_EQ(SegmentLength({0, 0}, {1.2, 0}), 1);
  EXPECT_EQ(SegmentBounds({10.4, 20.6}, {5, 1}), (TRect{5, 1, 10, 21}));
  // Halves round to even.
  EXPECT_EQ(SegmentBounds({2.5, -3.5}, {-0.5, 0.5}), (TRect{0, -4, 2, 0}));
}

TEST(PathGeometry, AcceleratedSegment) {
  const TPathPoint a{0, 0}, b{200, 0};
  EXPECT_DOUBLE_EQ(AcceleratedSegmentPosition(a, b, 200, 0.1, 0, 1000).X, 100);
  // t squared is taken as a real number: 60000^2 overflows 32 bits.
  EXPECT_DOUBLE_EQ(AcceleratedSegmentPosition(a, b, 200, 0, 0.001, 60000).X, 1800000);
  // Along a diagonal the distance splits over both axes.
  TPathPoint p = AcceleratedSegmentPosition({0, 0}, {30, 40}, 50, 0.01, 0, 1000);
  EXPECT_DOUBLE_EQ(p.X, 6);
  EXPECT_DOUBLE_EQ(p.Y, 8);
  // A segment of length 0 has nowhere to go but its end.
  p = AcceleratedSegmentPosition({7, 7}, {7.2, 7}, 0, 1, 1, 500);
  EXPECT_DOUBLE_EQ(p.X, 7.2);
}

TEST(PathGeometry, QuarterArcBothWaysRound) {
  const TPathPoint centre{0, 0}, start{100, 0}, end{0, 100};
  TArcShape cw = ArcShape(start, end, centre, 1);
  EXPECT_FLOAT_EQ(cw.StartRadius, 100);
  EXPECT_FLOAT_EQ(cw.BeginAngle, 0);
  EXPECT_FLOAT_EQ(cw.EndAngle, kPi / 2);
  TPathPoint p = ArcPosition(centre, cw, 0.5);
  EXPECT_NEAR(p.X, 70.71, 0.01);
  EXPECT_NEAR(p.Y, 70.71, 0.01);
  EXPECT_NEAR(ArcLength(cw), 100 * kPi / 2, 1e-4);
  EXPECT_EQ(ArcBounds(start, end, centre, cw), (TRect{0, 0, 100, 100}));

  TArcShape ccw = ArcShape(start, end, centre, 0);
  EXPECT_FLOAT_EQ(ccw.BeginAngle, 2 * kPi);
  EXPECT_FLOAT_EQ(ccw.EndAngle, kPi / 2);
  p = ArcPosition(centre, ccw, 0.5);
  EXPECT_NEAR(p.X, -70.71, 0.01);
  EXPECT_NEAR(p.Y, -70.71, 0.01);
  EXPECT_NEAR(ArcLength(ccw), 100 * 3 * kPi / 2, 1e-3);
  // Three quarters of the circle reach its left and top.
  EXPECT_EQ(ArcBounds(start, end, centre, ccw), (TRect{-100, -100, 100, 100}));

  // Other clockwise values keep the raw angles.
  TArcShape raw = ArcShape(end, start, centre, 0.5);
  EXPECT_FLOAT_EQ(raw.BeginAngle, kPi / 2);
  EXPECT_FLOAT_EQ(raw.EndAngle, 0);
}

TEST(PathGeometry, ArcBoundsRoundOutwardAndTakeQuarterPoints) {
  // Half circle over the top (angles from -pi/2 .. pi/2 through 0): the point at angle 0
  // widens the right side.
  const TPathPoint centre{10.5, 10.5};
  TArcShape arc = ArcShape({10.5, 0.5}, {10.5, 20.5}, centre, 1);
  EXPECT_EQ(ArcBounds({10.5, 0.5}, {10.5, 20.5}, centre, arc), (TRect{10, 0, 21, 21}));
  // Negative coordinates round away from zero on the right and bottom.
  TArcShape small = ArcShape({-3.2, -1.5}, {-3.2, -1.5}, {-3.2, -1.5}, 1);
  EXPECT_EQ(ArcBounds({-3.2, -1.5}, {-3.2, -1.5}, {-3.2, -1.5}, small), (TRect{-4, -2, -4, -2}));
  // Angles that data made meaningless end the walk instead of running forever.
  TArcShape wild{50, 50, 1e30, 1e31};
  (void)ArcBounds({0, 0}, {0, 0}, {0, 0}, wild);
  TArcShape undefined{50, 50, std::nan(""), 1};
  EXPECT_EQ(ArcBounds({0, 0}, {1, 1}, {0, 0}, undefined), (TRect{0, 0, 1, 1}));
}

TEST(PathGeometry, SpiralInterpolatesTheRadius) {
  TArcShape arc = ArcShape({100, 0}, {0, 200}, {0, 0}, 1);
  EXPECT_FLOAT_EQ(arc.EndRadius, 200);
  TPathPoint p = ArcPosition({0, 0}, arc, 1);
  EXPECT_NEAR(p.X, 0, 1e-3);
  EXPECT_NEAR(p.Y, 200, 1e-3);
  // The length takes the start radius alone.
  EXPECT_NEAR(ArcLength(arc), 100 * kPi / 2, 1e-4);
}

TEST(PathGeometry, BezierPositions) {
  const TPathPoint p0{0, 0}, p1{0, 100}, p2{100, 100}, p3{100, 0};
  TPathPoint m = BezierPosition(p0, p1, p2, p3, 0.5);
  EXPECT_DOUBLE_EQ(m.X, 50);
  EXPECT_DOUBLE_EQ(m.Y, 75);
  EXPECT_DOUBLE_EQ(BezierPosition(p0, p1, p2, p3, 1).X, 100);
  // Control points on the end points: a straight line.
  for (double u : {0.1, 0.3, 0.77}) {
    TPathPoint q = BezierPosition({0, 0}, {0, 0}, {40, 20}, {40, 20}, u);
    EXPECT_NEAR(q.Y * 2, q.X, 1e-9) << u;
  }
}

TEST(PathGeometry, BezierLength) {
  // Flat at once: the rounded chord.
  EXPECT_DOUBLE_EQ(BezierLength({0, 0}, {0, 0}, {30, 40}, {30, 40}), 50);
  // A half-circle-like arch: longer than the chord, shorter than the control polygon.
  const double arch = BezierLength({0, 0}, {0, 100}, {100, 100}, {100, 0});
  EXPECT_GT(arch, 190);
  EXPECT_LT(arch, 300);
  EXPECT_NEAR(arch, 200, 5);  // the exact curve is 200.0 long
  // Coincident end points give a chord of 0, which is never flat: the loop is measured by its
  // halves (the exact curve is 82.6 long), and four equal points end at the depth limit.
  EXPECT_NEAR(BezierLength({5, 5}, {5, 50}, {50, 50}, {5, 5}), 82.6, 3);
  EXPECT_DOUBLE_EQ(BezierLength({5, 5}, {5, 5}, {5, 5}, {5, 5}), 0);
}

}  // namespace
}  // namespace zk
