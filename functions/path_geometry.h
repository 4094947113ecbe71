#pragma once

#include <cstdint>

#include "engine/surface.h"
#include "functions/cell_table.h"

namespace zk {

// The plane geometry of the path functions, apart from their cells. Times are milliseconds,
// positions pixels with Y growing downward, angles radians.

struct TPathPoint {
  double X = 0;
  double Y = 0;
};

// The time a path is positioned at: T truncated; with Loop, T mod TotalTime (the remainder
// keeps the sign of T). A total time of 0 leaves T as it is.
int32_t PathTime(double t, int32_t total_time, bool loop) noexcept;
// T / TotalTime; 1 when the total time is 0, so that a path without duration stands at its end.
double PathFraction(int32_t t, int32_t total_time) noexcept;

// Straight segment.
TPathPoint SegmentPosition(TPathPoint p1, TPathPoint p2, double fraction) noexcept;
// Square root of the squared length rounded to an integer.
double SegmentLength(TPathPoint p1, TPathPoint p2) noexcept;
// Each coordinate rounded to the nearest integer.
TRect SegmentBounds(TPathPoint p1, TPathPoint p2) noexcept;
// Travelled with initial Speed and Acceleration: distance s = Speed*t + Acceleration*t*t/2
// along the segment, Length being its stored length. A length of 0 places it at P2.
TPathPoint AcceleratedSegmentPosition(TPathPoint p1, TPathPoint p2, double length, double speed,
                                      double acceleration, int32_t t) noexcept;

// Circular or spiral arc around a centre, from P1 to P2.
struct TArcShape {
  double StartRadius = 0;
  double EndRadius = 0;
  double BeginAngle = 0;
  double EndAngle = 0;
};
// Radii and angles (atan2, in -pi..pi) of the end points. Clockwise 1 makes the end angle
// exceed the begin angle (adding 2 pi when needed), Clockwise 0 the begin angle exceed the
// end angle; any other value keeps the angles as they are.
TArcShape ArcShape(TPathPoint p1, TPathPoint p2, TPathPoint centre, double clockwise) noexcept;
// Radius and angle interpolated by Fraction.
TPathPoint ArcPosition(TPathPoint centre, const TArcShape& arc, double fraction) noexcept;
// Start radius times the angle swept.
double ArcLength(const TArcShape& arc) noexcept;
// The rectangle of the end points (left and top floored, right and bottom rounded away from
// zero), widened by each point at a multiple of a quarter turn strictly inside the swept angle
// on the circle of the start radius.
TRect ArcBounds(TPathPoint p1, TPathPoint p2, TPathPoint centre, const TArcShape& arc) noexcept;

// Cubic Bezier curve from P0 to P3 with control points P1 and P2.
TPathPoint BezierPosition(TPathPoint p0, TPathPoint p1, TPathPoint p2, TPathPoint p3,
                          double u) noexcept;
// Length by halving the curve until both control points lie within one pixel of the chord of
// each piece; a piece still not flat after 16 halvings counts as its chord.
double BezierLength(TPathPoint p0, TPathPoint p1, TPathPoint p2, TPathPoint p3) noexcept;

}  // namespace zk
