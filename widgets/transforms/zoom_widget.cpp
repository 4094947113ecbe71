/*
 * Scales the child about a pivot, on top of the smooth move widget's sub-pixel placement. The
 * left, top, size and transform offset all come from the scale magnitudes times the pivot, so Draw
 * puts the whole part of the scaled pivot on the anchor. RenderToSurface shifts the sampling by
 * the pivot's fractional part less the smooth-move fraction. Every scale passes LimitZoom, because
 * rendering and InverseTransformPoint divide by it.
 */
#include "widgets/transforms/zoom_widget.h"

#include <cmath>

namespace zk {

namespace {

double Frac(double v) {
  // The sign is kept: -2.5 gives -0.5 and 2.5 gives 0.5.
  return v - std::trunc(v);
}

}  // namespace

float TZoomWidget::LimitZoom(float value) {
  // NaN is limited too: nothing may divide by it.
  return std::fabs(value) > kMinZoom ? value : kMinZoom;
}

void TZoomWidget::Init() {
  TSmoothMoveWidget::Init();
  zoom_x_ = 1.0f;
  zoom_y_ = 1.0f;
  center_x_ = 0.0f;
  center_y_ = 0.0f;
  smooth_ = true;
}

void TZoomWidget::LoadProperties(IHierStorage* node) {
  TSmoothMoveWidget::LoadProperties(node);
  // A stored form without "smooth" loads false, although Init starts it at true.
  smooth_ = ReadBoolAttr(node, "smooth", false);
  const double zoom = ReadFloatAttr(node, "zoom", 1.0);
  // Each axis falls back to "zoom", which itself defaults to 1. The fields are set directly, so no
  // flags are set and OnZoomChanged does not run.
  zoom_x_ = LimitZoom(static_cast<float>(ReadFloatAttr(node, "zoomx", zoom)));
  zoom_y_ = LimitZoom(static_cast<float>(ReadFloatAttr(node, "zoomy", zoom)));
  center_x_ = static_cast<float>(ReadFloatAttr(node, "centerx", 0.0));
  center_y_ = static_cast<float>(ReadFloatAttr(node, "centery", 0.0));
}

void TZoomWidget::SaveProperties(IHierStorage* node) {
  TSmoothMoveWidget::SaveProperties(node);
  WriteBoolAttr(node, "smooth", smooth_);
  if (zoom_x_ == zoom_y_) {
    WriteFloatAttr(node, "zoom", SingleToText(zoom_x_));
  } else {
    WriteFloatAttr(node, "zoomx", SingleToText(zoom_x_));
    WriteFloatAttr(node, "zoomy", SingleToText(zoom_y_));
  }
  WriteFloatAttr(node, "centerx", SingleToText(center_x_));
  WriteFloatAttr(node, "centery", SingleToText(center_y_));
}

Variant TZoomWidget::GetProperty(const std::string& name) {
  if (name == "zoom" || name == "zoomx") return Variant(zoom_x_);
  if (name == "zoomy") return Variant(zoom_y_);
  if (name == "centerx") return Variant(center_x_);
  if (name == "centery") return Variant(center_y_);
  if (name == "smooth") return Variant(smooth_);
  return TSmoothMoveWidget::GetProperty(name);
}

void TZoomWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "zoom") {
      const float v = static_cast<float>(value.ToDouble());
      SetZoomX(v);
      // Both setters run after a single conversion, so a value that fails to convert changes
      // neither scale.
      SetZoomY(v);
      return;
    }
    if (name == "zoomx") return SetZoomX(static_cast<float>(value.ToDouble()));
    if (name == "zoomy") return SetZoomY(static_cast<float>(value.ToDouble()));
    if (name == "centerx") return SetCenterX(static_cast<float>(value.ToDouble()));
    if (name == "centery") return SetCenterY(static_cast<float>(value.ToDouble()));
    if (name == "smooth") return SetSmooth(value.ToBool());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TSmoothMoveWidget::SetProperty(name, value);
}

double TZoomWidget::GetLeft() {
  if (!child_) return TSmoothMoveWidget::GetLeft();
  // Example: anchor 100, zoom 2 and pivot 10.3 give a scaled pivot of 20.6, so left is 100 - 20 =
  // 80.
  return std::trunc(anchor_left_) - std::trunc(ScaledCenterX());
}

double TZoomWidget::GetTop() {
  if (!child_) return TSmoothMoveWidget::GetTop();
  return std::trunc(anchor_top_) - std::trunc(ScaledCenterY());
}

int32_t TZoomWidget::GetWidth() {
  if (!child_) return 0;
  // Example: zoom -1.5 and child width 11 give 16.5, which truncates to 16, plus 1 gives 17; the
  // sum is formed in 64 bits before clamping.
  return ClampCoord(int64_t{TruncCoord(std::fabs(double{zoom_x_}) * child_->GetWidth())} + 1);
}

int32_t TZoomWidget::GetHeight() {
  if (!child_) return 0;
  return ClampCoord(int64_t{TruncCoord(std::fabs(double{zoom_y_}) * child_->GetHeight())} + 1);
}

void TZoomWidget::GetTransformOffset(int32_t& x, int32_t& y) {
  // This is the same whole part that GetLeft removes, so the drawn surface starts at the widget's
  // left.
  x = ClampCoord(int64_t{x} - TruncCoord(ScaledCenterX()));
  y = ClampCoord(int64_t{y} - TruncCoord(ScaledCenterY()));
}

void TZoomWidget::InverseTransformPoint(int32_t& x, int32_t& y) {
  // Single-precision division: zoom -2 maps x 10 to -5, which mirrors the child. The child's left
  // is then added to reach its frame.
  int64_t px = RoundCoord(static_cast<float>(x) / zoom_x_);
  int64_t py = RoundCoord(static_cast<float>(y) / zoom_y_);
  if (child_) {
    px += TruncCoord(child_->GetLeft());
    py += TruncCoord(child_->GetTop());
  }
  x = ClampCoord(px);
  y = ClampCoord(py);
}

void TZoomWidget::RenderToSurface() {
  // This path includes the smooth move widget's cache; scaled renders are never cached.
  if (zoom_x_ == 1.0f && zoom_y_ == 1.0f) return TSmoothMoveWidget::RenderToSurface();
  if (!child_ || !surface_) return;
  Ref<ISurface> image = child_->GetImage();
  if (!image) return;
  // Destination pixel d samples the source at d / zoom + offset: the pivot lands on the anchor
  // point, its fractional part included.
  const double ox = (Frac(ScaledCenterX()) - frac_x_) / zoom_x_;
  const double oy = (Frac(ScaledCenterY()) - frac_y_) / zoom_y_;
  surface_->DrawScaled(image.get(), smooth_, zoom_x_, zoom_y_, ox, oy);
}

void TZoomWidget::SetZoomX(float value) {
  value = LimitZoom(value);
  // The comparison comes after limiting, so 0.001 set on a widget already at kMinZoom is no
  // change.
  if (value == zoom_x_) return;
  zoom_x_ = value;
  geometry_changed_ = true;
  need_repaint_ = true;
  OnZoomChanged();
}

void TZoomWidget::SetZoomY(float value) {
  value = LimitZoom(value);
  if (value == zoom_y_) return;
  zoom_y_ = value;
  geometry_changed_ = true;
  need_repaint_ = true;
  OnZoomChanged();
}

void TZoomWidget::SetCenterX(float value) {
  if (value == center_x_) return;
  center_x_ = value;
  geometry_changed_ = true;
}

void TZoomWidget::SetCenterY(float value) {
  if (value == center_y_) return;
  center_y_ = value;
  geometry_changed_ = true;
}

void TZoomWidget::OnZoomChanged() {}

void TZoomWidget::SetSmooth(bool value) {
  if (value == smooth_) return;
  smooth_ = value;
  need_repaint_ = true;
}

void TZoomWidget::CopyTo(TNamedObject& target) const {
  TSmoothMoveWidget::CopyTo(target);
  auto* t = dynamic_cast<TZoomWidget*>(&target);
  if (!t) return;
  t->zoom_x_ = zoom_x_;
  t->zoom_y_ = zoom_y_;
  t->center_x_ = center_x_;
  t->center_y_ = center_y_;
  t->smooth_ = smooth_;
}

}  // namespace zk
