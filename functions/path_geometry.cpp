/*
 * Pure geometry for the path kinds. It turns a time into a wrapped integer time and a fraction of
 * the duration, and gives positions, lengths and bounding rectangles for segments, spiral arcs and
 * cubic Bezier curves. Callers pass values read from float cells. The arc shape is rounded back to
 * float precision, so its angles compare the same way here as they will once stored.
 */
#include "functions/path_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zk {

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr int kBezierMaxDepth = 16;
// A legitimate arc sweeps less than two turns, which holds at most 7 quarter points; the cap
// only stops angles that data set to huge or undefined values.
constexpr int kArcMaxQuarterPoints = 8;

// Values as a float cell keeps them.
double AsCell(double value) noexcept {
  // Rounds through float, so ArcShape compares and returns angles exactly as a cell will hold
  // them.
  return static_cast<float>(value);
}

int32_t FloorToInt32(double value) noexcept {
  return TruncToInt32(std::floor(value));
}
int32_t AwayFromZeroToInt32(double value) noexcept {
  // Rounds outward for bounds: 2.3 gives 3 and -2.3 gives -3.
  return TruncToInt32(value >= 0 ? std::ceil(value) : std::floor(value));
}

double BezierPieceLength(TPathPoint p0, TPathPoint p1, TPathPoint p2, TPathPoint p3,
                         int depth) noexcept {
  // The chord's line a*x + b*y + c = 0; (a*x + b*y + c)^2 < a^2 + b^2 says the point lies
  // within one pixel of it.
  const double a = p3.Y - p0.Y;
  const double b = p0.X - p3.X;
  const double c = p0.Y * (p3.X - p0.X) - p0.X * (p3.Y - p0.Y);
  // The squared chord is rounded to a whole number before use, as in SegmentLength.
  const double chord2 = std::nearbyint(a * a + b * b);
  const double d1 = a * p1.X + b * p1.Y + c;
  const double d2 = a * p2.X + b * p2.Y + c;
  // Depth 16 caps the recursion at 65536 pieces. With coincident end points a, b and c are 0, the
  // test 0 < 0 fails, and the piece keeps splitting until the cap.
  if ((d1 * d1 < chord2 && d2 * d2 < chord2) || depth >= kBezierMaxDepth) return std::sqrt(chord2);
  // De Casteljau split at u = 0.5 with the halving deferred: m01 / 2 and m012 / 4 are the left
  // half's control points, and mid, (m012 + m123) / 8, is the curve point at 0.5.
  const TPathPoint m01{p0.X + p1.X, p0.Y + p1.Y};
  const TPathPoint m12{p1.X + p2.X, p1.Y + p2.Y};
  const TPathPoint m23{p2.X + p3.X, p2.Y + p3.Y};
  const TPathPoint m012{m01.X + m12.X, m01.Y + m12.Y};
  const TPathPoint m123{m12.X + m23.X, m12.Y + m23.Y};
  const TPathPoint mid{(m012.X + m123.X) / 8, (m012.Y + m123.Y) / 8};
  return BezierPieceLength(p0, {m01.X / 2, m01.Y / 2}, {m012.X / 4, m012.Y / 4}, mid, depth + 1) +
         BezierPieceLength(mid, {m123.X / 4, m123.Y / 4}, {m23.X / 2, m23.Y / 2}, p3, depth + 1);
}

}  // namespace

int32_t PathTime(double t, int32_t total_time, bool loop) noexcept {
  // Example: t = 2500.7 with total 1000 and loop gives 2500 % 1000 = 500. A negative time stays
  // negative, since % keeps the sign, and a zero total is never divided by.
  const int32_t time = TruncToInt32(t);
  if (!loop || total_time == 0) return time;
  // On 64 bits, so that the lowest time modulo -1 cannot overflow.
  return static_cast<int32_t>(static_cast<int64_t>(time) % static_cast<int64_t>(total_time));
}

double PathFraction(int32_t t, int32_t total_time) noexcept {
  // Example: t = 250 of 1000 gives 0.25. Times past the total give fractions above 1, which the
  // positions extrapolate, and a zero duration stands at the end at once.
  return total_time == 0 ? 1.0 : static_cast<double>(t) / total_time;
}

TPathPoint SegmentPosition(TPathPoint p1, TPathPoint p2, double fraction) noexcept {
  return {p1.X + (p2.X - p1.X) * fraction, p1.Y + (p2.Y - p1.Y) * fraction};
}

double SegmentLength(TPathPoint p1, TPathPoint p2) noexcept {
  const double dx = p2.X - p1.X;
  const double dy = p2.Y - p1.Y;
  // Example: offsets 3 and 4 give 25 and a length of 5; offsets 1.2 and 1.2 give 2.88, rounded to
  // 3, a length of about 1.73.
  return std::sqrt(std::nearbyint(dx * dx + dy * dy));
}

TRect SegmentBounds(TPathPoint p1, TPathPoint p2) noexcept {
  return {RoundToInt32(std::min(p1.X, p2.X)), RoundToInt32(std::min(p1.Y, p2.Y)),
          RoundToInt32(std::max(p1.X, p2.X)), RoundToInt32(std::max(p1.Y, p2.Y))};
}

TPathPoint AcceleratedSegmentPosition(TPathPoint p1, TPathPoint p2, double length, double speed,
                                      double acceleration, int32_t t) noexcept {
  if (length == 0) return p2;
  const double time = t;
  // Distance along the segment, made a fraction by dividing by its length: speed 0.1, acceleration
  // 0 and t = 500 over length 100 give 50, which is halfway.
  const double s = speed * time + acceleration * time * time / 2;
  return {p1.X + (p2.X - p1.X) * s / length, p1.Y + (p2.Y - p1.Y) * s / length};
}

TArcShape ArcShape(TPathPoint p1, TPathPoint p2, TPathPoint centre, double clockwise) noexcept {
  const double dx1 = p1.X - centre.X, dy1 = p1.Y - centre.Y;
  const double dx2 = p2.X - centre.X, dy2 = p2.Y - centre.Y;
  TArcShape arc;
  arc.StartRadius = AsCell(std::sqrt(dx1 * dx1 + dy1 * dy1));
  arc.EndRadius = AsCell(std::sqrt(dx2 * dx2 + dy2 * dy2));
  arc.BeginAngle = AsCell(std::atan2(dy1, dx1));
  arc.EndAngle = AsCell(std::atan2(dy2, dx2));
  // atan2 gives angles in -pi .. pi. With clockwise exactly 1, the end angle is raised a turn so
  // it exceeds the begin angle; with exactly 0, the begin angle is raised so it exceeds the end
  // angle; any other value leaves both as they are.
  if (clockwise == 1.0 && arc.BeginAngle > arc.EndAngle)
    arc.EndAngle = AsCell(arc.EndAngle + 2 * std::numbers::pi);
  else if (clockwise == 0.0 && arc.BeginAngle < arc.EndAngle)
    arc.BeginAngle = AsCell(arc.BeginAngle + 2 * std::numbers::pi);
  return arc;
}

TPathPoint ArcPosition(TPathPoint centre, const TArcShape& arc, double fraction) noexcept {
  // Radius and angle both move linearly with the fraction, which makes a spiral when the radii
  // differ.
  const double r = arc.StartRadius + (arc.EndRadius - arc.StartRadius) * fraction;
  const double a = arc.BeginAngle + (arc.EndAngle - arc.BeginAngle) * fraction;
  return {centre.X + r * std::cos(a), centre.Y + r * std::sin(a)};
}

double ArcLength(const TArcShape& arc) noexcept {
  // Uses the start radius alone, times the swept angle.
  return arc.StartRadius * std::fabs(arc.BeginAngle - arc.EndAngle);
}

TRect ArcBounds(TPathPoint p1, TPathPoint p2, TPathPoint centre, const TArcShape& arc) noexcept {
  // Starts from the rectangle around both end points, then adds the axis points the arc passes.
  TRect r{FloorToInt32(std::min(p1.X, p2.X)), FloorToInt32(std::min(p1.Y, p2.Y)),
          AwayFromZeroToInt32(std::max(p1.X, p2.X)), AwayFromZeroToInt32(std::max(p1.Y, p2.Y))};
  const double lo = std::min(arc.BeginAngle, arc.EndAngle);
  const double hi = std::max(arc.BeginAngle, arc.EndAngle);
  // The quarter-turn multiple at or below lo when lo >= 0, one step further below for negative lo;
  // each loop step first adds a quarter turn. Example: lo = 0.3 and hi = 3.5 add the points at
  // pi/2 and pi; lo = -2.0 starts at -pi and first adds -pi/2.
  double a = std::trunc(lo / kQuarterTurn) * kQuarterTurn;
  if (lo < 0) a -= kQuarterTurn;
  for (int i = 0; i < kArcMaxQuarterPoints; ++i) {
    a += kQuarterTurn;
    // Written as !(a < hi), so a NaN angle stops the loop at once.
    if (!(a < hi)) break;
    // Axis points use the start radius, as ArcLength does.
    const double x = centre.X + std::cos(a) * arc.StartRadius;
    const double y = centre.Y + std::sin(a) * arc.StartRadius;
    r.Left = FloorToInt32(std::min<double>(r.Left, x));
    r.Top = FloorToInt32(std::min<double>(r.Top, y));
    r.Right = AwayFromZeroToInt32(std::max<double>(r.Right, x));
    r.Bottom = AwayFromZeroToInt32(std::max<double>(r.Bottom, y));
  }
  return r;
}

TPathPoint BezierPosition(TPathPoint p0, TPathPoint p1, TPathPoint p2, TPathPoint p3,
                          double u) noexcept {
  const double v = 1 - u;
  // Bernstein weights; at u = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
  return {b0 * p0.X + b1 * p1.X + b2 * p2.X + b3 * p3.X,
          b0 * p0.Y + b1 * p1.Y + b2 * p2.Y + b3 * p3.Y};
}

double BezierLength(TPathPoint p0, TPathPoint p1, TPathPoint p2, TPathPoint p3) noexcept {
  return BezierPieceLength(p0, p1, p2, p3, 0);
}

}  // namespace zk
