/*
 * Moves a surface widget along a path as its clock runs, and fades its transparency level on the
 * way. DoUpdate lets the surface widget advance current_time_ and marks the widget dead once that
 * time passes time_to_live_. Otherwise it asks the virtual UpdatePosition to place the anchor,
 * then interpolates the level; the circular subclass only replaces that placement. LoadProperties
 * puts the anchor at the start point and the level at the start level, so a loaded widget shows
 * its first state before any update.
 */
#include "widgets/move_widget.h"

#include <cmath>
#include <numbers>

namespace zk {

// --- TMoveWidget ---

void TMoveWidget::Init() {
  TSurfaceWidget::Init();
  // Both levels at 255 keep DoUpdate's fade from doing anything until a load or copy sets
  // different ones.
  start_level_ = end_level_ = 255;
  start_x_ = start_y_ = end_x_ = end_y_ = 0;
  anchor_left_ = anchor_top_ = 0.0;
  transparent_level_ = start_level_;
}

void TMoveWidget::LoadProperties(IHierStorage* node) {
  TSurfaceWidget::LoadProperties(node);
  start_x_ = ReadIntegerAttr(node, "startposx", start_x_);
  start_y_ = ReadIntegerAttr(node, "startposy", start_y_);
  start_level_ = static_cast<uint8_t>(ReadIntegerAttr(node, "start_trans_level", start_level_));
  end_x_ = ReadIntegerAttr(node, "endposx", end_x_);
  end_y_ = ReadIntegerAttr(node, "endposy", end_y_);
  end_level_ = static_cast<uint8_t>(ReadIntegerAttr(node, "end_trans_level", end_level_));
  anchor_left_ = start_x_;
  anchor_top_ = start_y_;
  SetTransparentLevel(start_level_);
}

void TMoveWidget::SetProperty(const std::string& name, const Variant& value) {
  int32_t* field = name == "startposx"   ? &start_x_
                   : name == "startposy" ? &start_y_
                   : name == "endposx"   ? &end_x_
                   : name == "endposy"   ? &end_y_
                                         : nullptr;
  if (!field) return TSurfaceWidget::SetProperty(name, value);
  try {
    *field = value.ToInt();
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // The point stays.
  }
}

void TMoveWidget::DoUpdate(int32_t dt) {
  TSurfaceWidget::DoUpdate(dt);
  const int32_t t = current_time_;
  const int32_t d = time_to_live_;
  // A negative clock, before the start, leaves position and level untouched.
  if (t < 0) return;
  if (t > d) {
    SetDead(true);
    return;
  }
  UpdatePosition(dt);
  // Without a duration the fade has no fraction: the level stays.
  if (start_level_ != end_level_ && d != 0) {
    // Integer interpolation truncates toward zero: start 255, end 0, d 1000, t 500 gives 255 + 500
    // * -255 / 1000 = 255 - 127 = 128.
    const int64_t level = start_level_ + int64_t{t} * (end_level_ - start_level_) / d;
    SetTransparentLevel(static_cast<uint8_t>(level & 0xFF));
  }
}

void TMoveWidget::UpdatePosition(int32_t) {
  const int32_t d = time_to_live_;
  // With no duration the widget is held at the start point, which also keeps the divisions below
  // from dividing by zero.
  if (d == 0) {
    SetAnchorLeft(start_x_);
    SetAnchorTop(start_y_);
    return;
  }
  const int64_t t = current_time_;
  // The offset is computed in 64 bits, rounded, then clamped: start_x_ 0, end_x_ 100, d 1000, t
  // 250 gives 250 * 100 / 1000 = 25, so the anchor's left is 25.
  SetAnchorLeft(static_cast<double>(ClampCoord(
      start_x_ + int64_t{RoundCoord(static_cast<double>(t * (int64_t{end_x_} - start_x_)) / d)})));
  SetAnchorTop(static_cast<double>(ClampCoord(
      start_y_ + int64_t{RoundCoord(static_cast<double>(t * (int64_t{end_y_} - start_y_)) / d)})));
}

// --- TCircularMotionWidget ---

void TCircularMotionWidget::LoadProperties(IHierStorage* node) {
  TMoveWidget::LoadProperties(node);
  center_x_ = ReadIntegerAttr(node, "centerx", 0);
  center_y_ = ReadIntegerAttr(node, "centery", 0);
}

void TCircularMotionWidget::UpdatePosition(int32_t step) {
  const int32_t d = time_to_live_;
  // No duration: no fraction of the arc; the widget stands where a straight move would.
  if (d == 0) return TMoveWidget::UpdatePosition(step);
  constexpr double kPi = std::numbers::pi;
  const auto distance = [](int64_t dx, int64_t dy) {
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
  };
  const int64_t sx = int64_t{start_x_} - center_x_, sy = int64_t{start_y_} - center_y_;
  const int64_t ex = int64_t{end_x_} - center_x_, ey = int64_t{end_y_} - center_y_;
  const double r1 = distance(sx, sy);
  const double r2 = distance(ex, ey);
  double a1 = std::atan2(static_cast<double>(sy), static_cast<double>(sx));
  double a2 = std::atan2(static_cast<double>(ey), static_cast<double>(ex));
  // This applies only when the two angles lie on opposite sides of the x axis; an angle of exactly
  // 0 takes neither branch.
  if ((a1 > 0 && a2 < 0) || (a1 < 0 && a2 > 0)) {
    // A start in the left half crosses the line at ±pi instead of 0.
    if (a1 > kPi / 2) a2 += 2 * kPi;
    if (a1 < -kPi / 2) a1 += 2 * kPi;
  }
  // f runs from 0 at the start to 1 at time_to_live_; angle and radius both change linearly, so
  // different radii give a spiral.
  const double f = static_cast<double>(current_time_) / d;
  const double angle = a1 + (a2 - a1) * f;
  const double r = r1 + (r2 - r1) * f;
  SetAnchorLeft(center_x_ + r * std::cos(angle));
  SetAnchorTop(center_y_ + r * std::sin(angle));
}

// When the target is a move widget, copies the two levels and the two end points; any other target
// gets only the surface widget's part.
void TMoveWidget::CopyTo(TNamedObject& target) const {
  TSurfaceWidget::CopyTo(target);
  auto* t = dynamic_cast<TMoveWidget*>(&target);
  if (!t) return;
  t->start_level_ = start_level_;
  t->end_level_ = end_level_;
  t->start_x_ = start_x_;
  t->start_y_ = start_y_;
  t->end_x_ = end_x_;
  t->end_y_ = end_y_;
}

void TCircularMotionWidget::CopyTo(TNamedObject& target) const {
  TMoveWidget::CopyTo(target);
  auto* t = dynamic_cast<TCircularMotionWidget*>(&target);
  if (!t) return;
  t->center_x_ = center_x_;
  t->center_y_ = center_y_;
}

}  // namespace zk
