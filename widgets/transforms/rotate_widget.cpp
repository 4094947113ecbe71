/*
 * Works out the geometry of a child that is turned and zoomed. OnZoomChanged derives the radius of
 * a square that holds the child at any angle, plus the pivot offset, and every change of angle,
 * pivot or transform calls it again. The box methods and GetTransformOffset use only the whole
 * parts of radius and pivot, while RenderToSurface hands the fractional parts to the surface's
 * draw call, so the image is placed with sub-pixel precision inside a box of whole pixels.
 * InverseTransformPoint undoes the same steps in reverse. The timed variant sets the angle from
 * its clock on each update.
 */
#include "widgets/transforms/rotate_widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zk {

namespace {

// The sign follows V: Frac(-2.3) = -0.3, matching the trunc used for the whole parts.
double Frac(double v) {
  return v - std::trunc(v);
}

// Cosine and sine of an angle in degrees; exact at whole multiples of 90 degrees, so that
// right-angle turns of whole points give whole points before they are truncated.
void CosSin(double degrees, double& c, double& s) {
  // fmod keeps the sign of Degrees, so 450 gives 90 and -450 gives -90, and both hit the exact
  // branches.
  const double turn = std::fmod(degrees, 360.0);
  if (turn == 0.0) {
    c = 1.0, s = 0.0;
  } else if (turn == 90.0 || turn == -270.0) {
    c = 0.0, s = 1.0;
  } else if (turn == 180.0 || turn == -180.0) {
    c = -1.0, s = 0.0;
  } else if (turn == 270.0 || turn == -90.0) {
    c = 0.0, s = -1.0;
  } else {
    const double a = degrees * std::numbers::pi / 180.0;
    c = std::cos(a), s = std::sin(a);
  }
}

}  // namespace

// --- TRotateWidget ---

void TRotateWidget::LoadProperties(IHierStorage* node) {
  TZoomWidget::LoadProperties(node);
  angle_ = ReadFloatAttr(node, "angle", 0.0);
  // The angle is assigned directly, so the geometry is recomputed here rather than through
  // SetAngle, and no repaint flag is set.
  OnZoomChanged();
}

void TRotateWidget::SaveProperties(IHierStorage* node) {
  TZoomWidget::SaveProperties(node);
  WriteFloatAttr(node, "angle", angle_);
}

Variant TRotateWidget::GetProperty(const std::string& name) {
  if (name == "angle") return Variant(angle_);
  return TZoomWidget::GetProperty(name);
}

void TRotateWidget::SetProperty(const std::string& name, const Variant& value) {
  if (name != "angle") return TZoomWidget::SetProperty(name, value);
  try {
    SetAngle(value.ToDouble());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no number leaves the angle as it was.
  }
}

void TRotateWidget::OnZoomChanged() {
  if (!child_) return;
  const int32_t w = child_->GetWidth();
  const int32_t h = child_->GetHeight();
  // The larger absolute zoom is used so the square holds the image at any angle. Example: a 30 x
  // 40 child at zoom 2 has diagonal 50, radius 50 and a square side of 101.
  const double zoom = std::max(std::fabs(double{zoom_x_}), std::fabs(double{zoom_y_}));
  radius_ = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) * zoom / 2.0;
  // The pivot from the image's centre, scaled (single precision), then turned by -angle.
  const float px = (center_x_ - static_cast<float>(w / 2)) * zoom_x_;
  const float py = (center_y_ - static_cast<float>(h / 2)) * zoom_y_;
  double c = 0.0, s = 0.0;
  CosSin(angle_, c, s);
  pivot_x_ = px * c + py * s;
  pivot_y_ = -px * s + py * c;
}

double TRotateWidget::GetLeft() {
  if (!child_) return TZoomWidget::GetLeft();
  // Each part is truncated separately: anchor 100.7, radius 50.9 and pivot 3.5 give 100 - 50 - 3 =
  // 47. The pivot's dropped fraction is applied in RenderToSurface through Frac.
  return std::trunc(anchor_left_) - std::trunc(radius_) - std::trunc(pivot_x_);
}

double TRotateWidget::GetTop() {
  if (!child_) return TZoomWidget::GetTop();
  return std::trunc(anchor_top_) - std::trunc(radius_) - std::trunc(pivot_y_);
}

int32_t TRotateWidget::GetWidth() {
  if (!child_) return TZoomWidget::GetWidth();
  // Example: radius 25 gives a side of 51; the sum is in 64 bits before clamping.
  return ClampCoord(int64_t{TruncCoord(2.0 * radius_)} + 1);
}

int32_t TRotateWidget::GetHeight() {
  if (!child_) return TZoomWidget::GetHeight();
  return ClampCoord(int64_t{TruncCoord(2.0 * radius_)} + 1);
}

void TRotateWidget::GetTransformOffset(int32_t& x, int32_t& y) {
  const int64_t r = TruncCoord(radius_);
  x = ClampCoord(int64_t{x} - r - TruncCoord(pivot_x_));
  y = ClampCoord(int64_t{y} - r - TruncCoord(pivot_y_));
}

void TRotateWidget::InverseTransformPoint(int32_t& x, int32_t& y) {
  const int64_t r = TruncCoord(radius_);
  // Measured from the square's centre, trunc(radius), then turned: at angle 90, (10, 0) becomes
  // (0, 10). Each step truncates toward zero.
  const double dx = static_cast<double>(x - r);
  const double dy = static_cast<double>(y - r);
  double c = 0.0, s = 0.0;
  CosSin(angle_, c, s);
  x = TruncCoord(dx * c - dy * s);
  y = TruncCoord(dx * s + dy * c);
  // The zoom widget undoes the scale, then adding the child's half size moves the origin from the
  // image centre to its top left.
  TZoomWidget::InverseTransformPoint(x, y);
  if (child_) {
    x = ClampCoord(int64_t{x} + child_->GetWidth() / 2);
    y = ClampCoord(int64_t{y} + child_->GetHeight() / 2);
  }
}

void TRotateWidget::RenderToSurface() {
  if (!child_ || !surface_) return;
  Ref<ISurface> image = child_->GetImage();
  if (!image) return;
  const int32_t w = child_->GetWidth();
  const int32_t h = child_->GetHeight();
  const double r = TruncCoord(radius_);
  // Only exactly 0 or 360 skips rotation; other multiples of 360 still go through DrawRotated.
  if (angle_ == 0.0 || angle_ == 360.0) {
    if (zoom_x_ == 1.0f && zoom_y_ == 1.0f && frac_x_ == 0.0 && frac_y_ == 0.0) {
      // Example: a 30 x 40 child at zoom 1 has radius 25 and is drawn at (10, 5), centred in the
      // 51-pixel square.
      surface_->DrawShifted(image.get(), frac_x_ - w / 2 + r, frac_y_ - h / 2 + r);
      return;
    }
    // S: the image's centre, counted from the far edge for a mirroring scale.
    const double sx = zoom_x_ > 0 ? w / 2 : (-w) / 2;
    const double sy = zoom_y_ > 0 ? h / 2 : (-h) / 2;
    // The source offsets are in image units, so the square's radius and the sub-pixel remainders
    // are divided by the zoom.
    const double ox = sx - r / zoom_x_ + (Frac(pivot_x_) - frac_x_) / zoom_x_;
    const double oy = sy - r / zoom_y_ + (Frac(pivot_y_) - frac_y_) / zoom_y_;
    surface_->DrawScaled(image.get(), smooth_, zoom_x_, zoom_y_, ox, oy);
    return;
  }
  // The sub-pixel part of the pivot offset, turned back into the image's frame.
  double c = 0.0, s = 0.0;
  CosSin(angle_, c, s);
  // Uses the same turn as InverseTransformPoint, so the fraction the box dropped is expressed in
  // the image's frame before the zoom is undone.
  const double fpx = Frac(pivot_x_), fpy = Frac(pivot_y_);
  const double gx = fpx * c - fpy * s;
  const double gy = fpx * s + fpy * c;
  const double ox = (w / 2 - r) + (gx - frac_x_) / zoom_x_;
  const double oy = (h / 2 - r) + (gy - frac_y_) / zoom_y_;
  // The whole radius, the square's centre, is the rotation centre on the surface.
  surface_->DrawRotated(image.get(), TruncCoord(radius_), TruncCoord(radius_), angle_, smooth_,
                        zoom_x_, zoom_y_, ox, oy);
}

void TRotateWidget::InvalidateTransform() {
  TZoomWidget::InvalidateTransform();
  OnZoomChanged();
}

void TRotateWidget::SetCenterX(float value) {
  // Compared before the base call, so an equal value neither moves the widget nor recomputes the
  // geometry.
  if (value == center_x_) return;
  TZoomWidget::SetCenterX(value);
  OnZoomChanged();
}

void TRotateWidget::SetCenterY(float value) {
  if (value == center_y_) return;
  TZoomWidget::SetCenterY(value);
  OnZoomChanged();
}

void TRotateWidget::SetAngle(double value) {
  if (value == angle_) return;
  angle_ = value;
  // geometry_changed_ is set for the moved box, and need_repaint_ is the re-render flag.
  geometry_changed_ = true;
  need_repaint_ = true;
  OnZoomChanged();
}

// --- TTimedRotateWidget ---

void TTimedRotateWidget::Init() {
  TRotateWidget::Init();
  start_angle_ = 0.0;
  rotation_time_ = 1000;
  rotate_ = false;
}

void TTimedRotateWidget::LoadProperties(IHierStorage* node) {
  TRotateWidget::LoadProperties(node);
  rotate_ = ReadBoolAttr(node, "rotate", false);
  start_angle_ = ReadFloatAttr(node, "startangle", 0.0);
  rotation_time_ = ReadIntegerAttr(node, "rotationtime", 1000);
  // No setter: the geometry follows at the next change of the angle or of the child.
  angle_ = start_angle_;
}

void TTimedRotateWidget::SaveProperties(IHierStorage* node) {
  TRotateWidget::SaveProperties(node);
  WriteBoolAttr(node, "rotate", rotate_);
  WriteFloatAttr(node, "startangle", start_angle_);
  WriteIntegerAttr(node, "rotationtime", rotation_time_);
}

Variant TTimedRotateWidget::GetProperty(const std::string& name) {
  if (name == "rotate") return Variant(rotate_);
  if (name == "startangle") return Variant(start_angle_);
  if (name == "rotationtime") return Variant(rotation_time_);
  return TRotateWidget::GetProperty(name);
}

void TTimedRotateWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "rotate") {
      rotate_ = value.ToBool();
      return;
    }
    if (name == "startangle") {
      // Stored raw, with no setter and no repaint; the next DoUpdate with rotate on applies it.
      start_angle_ = value.ToDouble();
      return;
    }
    if (name == "rotationtime") {
      rotation_time_ = value.ToInt();
      return;
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TRotateWidget::SetProperty(name, value);
}

void TTimedRotateWidget::DoUpdate(int32_t dt) {
  TRotateWidget::DoUpdate(dt);
  // A rotation time of 0 would divide by zero: the angle is left as it is.
  if (current_time_ >= 0 && rotate_ && rotation_time_ != 0) {
    // Example: start 0, time 1000 and clock 250 give -90; clock 1500 gives -540, not wrapped. The
    // product is computed in double, and a negative rotation time turns the other way.
    SetAngle(start_angle_ - 360.0 * current_time_ / rotation_time_);
  }
}

void TRotateWidget::CopyTo(TNamedObject& target) const {
  TZoomWidget::CopyTo(target);
  auto* t = dynamic_cast<TRotateWidget*>(&target);
  if (!t) return;
  t->angle_ = angle_;
  // The derived geometry is copied too, so the target matches without calling OnZoomChanged.
  t->radius_ = radius_;
  t->pivot_x_ = pivot_x_;
  t->pivot_y_ = pivot_y_;
}

void TTimedRotateWidget::CopyTo(TNamedObject& target) const {
  TRotateWidget::CopyTo(target);
  auto* t = dynamic_cast<TTimedRotateWidget*>(&target);
  if (!t) return;
  t->start_angle_ = start_angle_;
  t->rotation_time_ = rotation_time_;
  t->rotate_ = rotate_;
}

}  // namespace zk
