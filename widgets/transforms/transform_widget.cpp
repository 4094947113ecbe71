/*
 * Supplies the machinery shared by the transform widgets, plus two helpers that convert data
 * values. Draw and ContainsPoint both call UpdateSurface, which creates and sizes the private
 * surface through the engine and calls the subclass's RenderToSurface only while the re-render
 * flag is set. Subclasses supply the offset and the inverse mapping used by drawing, hit tests and
 * ScreenToClient. PrepareDraw turns a child's invalidation into InvalidateTransform, and the
 * masked widget combines the child's image with an image resource found by name.
 */
#include "widgets/transforms/transform_widget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/image_resource.h"
#include "widgets/image_widget.h"

namespace zk {

int32_t TruncCoord(double value) noexcept {
  // NaN compares false with every bound, so it is handled before the clamps.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // Both int32 ends are exact as doubles, so 3e9 returns the maximum and -3e9 the minimum.
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(t);
}

double SingleToText(float value) noexcept {
  char text[32];
  // to_chars for a float writes the shortest text that reads back as the same float, and parsing
  // that text as a double turns 0.3f into the double 0.3. If conversion fails, the plainly widened
  // value is returned.
  const auto written = std::to_chars(text, text + sizeof text, value);
  double result = value;
  if (written.ec == std::errc()) std::from_chars(text, written.ptr, result);
  return result;
}

// --- TTransformWidget ---

void TTransformWidget::Init() {
  TDecorateWidget::Init();
  surface_.reset();
  need_repaint_ = false;
  blend_mode_ = bmNormal;
}

void TTransformWidget::LoadProperties(IHierStorage* node) {
  TDecorateWidget::LoadProperties(node);
  blend_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "blendingmode", kBlendModeNames, bmNormal));
}

void TTransformWidget::SaveProperties(IHierStorage* node) {
  TDecorateWidget::SaveProperties(node);
  WriteEnumAttr(node, "blendingmode", kBlendModeNames, blend_mode_);
}

void TTransformWidget::ReleaseReferences() {
  surface_.reset();
  TDecorateWidget::ReleaseReferences();
}

Variant TTransformWidget::GetProperty(const std::string& name) {
  if (name == "need_to_repaint") return Variant(need_repaint_);
  return TDecorateWidget::GetProperty(name);
}

void TTransformWidget::SetProperty(const std::string& name, const Variant& value) {
  if (name != "need_to_repaint") return TDecorateWidget::SetProperty(name, value);
  try {
    need_repaint_ = value.ToBool();
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no Boolean leaves the flag as it was.
  }
}

bool TTransformWidget::UpdateSurface() {
  const TRect r = GetRect();
  // A rectangle with a negative width or height gives an empty surface.
  const int32_t w = std::max(0, r.Width());
  const int32_t h = std::max(0, r.Height());
  if (!surface_) {
    IEngine* engine = GetEngine();
    if (!engine) return false;
    surface_ = engine->CreateSurface();
    if (!surface_) return false;
    surface_->SetHasAlpha(true);
    // A fresh surface holds nothing yet, so it must be rendered.
    need_repaint_ = true;
  }
  if (surface_->GetWidth() != w || surface_->GetHeight() != h) {
    surface_->SetSize(w, h);
    need_repaint_ = true;
  }
  if (need_repaint_) {
    // The surface is cleared before rendering, as RenderToSurface expects, and the flag is cleared
    // only after rendering.
    surface_->Clear();
    RenderToSurface();
    need_repaint_ = false;
  }
  return true;
}

void TTransformWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  // UpdateSurface returns false only when no surface exists, and then nothing is drawn.
  if (!child_ || !target || !UpdateSurface()) return;
  const int32_t w = surface_->GetWidth();
  const int32_t h = surface_->GetHeight();
  GetTransformOffset(x, y);
  // The destination's right and bottom are summed in 64 bits and clamped, so an x near the 32-bit
  // maximum stops at that maximum.
  target->Draw(surface_.get(), TRect{0, 0, w, h},
               TRect{x, y, ClampCoord(int64_t{x} + w), ClampCoord(int64_t{y} + h)},
               transparent_level_, blend_mode_);
}

bool TTransformWidget::ContainsPoint(int32_t x, int32_t y, bool force) {
  if (!TDecorateWidget::ContainsPoint(x, y, force)) return false;
  // The pixels are brought up to date so the test sees what the next drawing shows.
  if (!UpdateSurface()) return false;
  int32_t dx = 0, dy = 0;
  GetTransformOffset(dx, dy);
  // This is the position within the surface, with the rounded anchor and the transform offset
  // removed, computed in 64 bits so extreme inputs cannot wrap.
  const int64_t px = int64_t{x} - RoundCoord(anchor_left_) - dx;
  const int64_t py = int64_t{y} - RoundCoord(anchor_top_) - dy;
  if (px < 0 || py < 0 || px >= surface_->GetWidth() || py >= surface_->GetHeight()) return false;
  uint32_t color = 0;
  surface_->GetPixel(color, static_cast<int32_t>(px), static_cast<int32_t>(py));
  // The top byte is the pixel's alpha, and any alpha other than 0 counts as a hit.
  return (color >> 24) != 0;
}

void TTransformWidget::PrepareDraw(bool force, bool content_changed) {
  if (Ref<IWidget> child = child_) {
    // The child is prepared first, without forcing, so its invalidation is known before this
    // widget is prepared.
    child->PrepareDraw(false, false);
    // InvalidateTransform marks this widget changed before the base call below, so that call sees
    // the change.
    if (child->GetInvalidated()) InvalidateTransform();
  }
  TDecorateWidget::PrepareDraw(force, content_changed);
}

TPoint TTransformWidget::ScreenToClient(int32_t x, int32_t y) {
  const TPoint p = TDecorateWidget::ScreenToClient(x, y);
  int32_t dx = 0, dy = 0;
  GetTransformOffset(dx, dy);
  // The offset comes off before the inverse mapping, the reverse of Draw, which adds it after
  // rendering.
  int32_t px = ClampCoord(int64_t{p.X} - dx);
  int32_t py = ClampCoord(int64_t{p.Y} - dy);
  InverseTransformPoint(px, py);
  return TPoint{px, py};
}

void TTransformWidget::InvalidateRect(const TRect&) {
  // The rectangle is ignored, and the whole surface is rendered again.
  need_repaint_ = true;
}

void TTransformWidget::GetTransformOffset(int32_t&, int32_t&) {}

void TTransformWidget::InverseTransformPoint(int32_t&, int32_t&) {}

void TTransformWidget::InvalidateTransform() {
  SetChanged(true);
  geometry_changed_ = true;
  need_repaint_ = true;
}

void TTransformWidget::SetBlendingMode(uint8_t mode) {
  if (mode != blend_mode_) SetChanged(true);
  blend_mode_ = mode;
}

// --- TMaskedSurfaceWidget ---

void TMaskedSurfaceWidget::LoadProperties(IHierStorage* node) {
  TTransformWidget::LoadProperties(node);
  mask_name_ = ReadStringAttr(node, "resourcename", "");
}

void TMaskedSurfaceWidget::SaveProperties(IHierStorage* node) {
  TTransformWidget::SaveProperties(node);
  WriteStringAttr(node, "resourcename", mask_name_);
}

int32_t TMaskedSurfaceWidget::GetWidth() {
  return child_ ? child_->GetWidth() : 0;
}

int32_t TMaskedSurfaceWidget::GetHeight() {
  return child_ ? child_->GetHeight() : 0;
}

void TMaskedSurfaceWidget::RenderToSurface() {
  // The mask is looked up at every rendering: resources may come and go between frames. A
  // resource that is no image masks everything away, like a missing one.
  IEngine* engine = GetEngine();
  if (!engine || !child_ || !surface_) return;
  Ref<IImageResource> resource = Query<IImageResource>(engine->FindResource(mask_name_));
  Ref<ISurface> mask = resource ? resource->GetSurface() : nullptr;
  if (!mask) return;
  const TRect r = child_->GetRect();
  Ref<ISurface> image = child_->GetImage();
  if (!image) return;
  // The child's image and the destination both span the child's size, while the whole mask is
  // passed as its own rectangle.
  surface_->DrawMasked(image.get(), TRect{0, 0, r.Width(), r.Height()}, mask.get(),
                       TRect{0, 0, mask->GetWidth(), mask->GetHeight()},
                       TRect{0, 0, r.Width(), r.Height()});
}

void TTransformWidget::CopyTo(TNamedObject& target) const {
  TDecorateWidget::CopyTo(target);
  auto* t = dynamic_cast<TTransformWidget*>(&target);
  if (!t) return;
  // The private surface is not copied, only the flag and the mode.
  t->need_repaint_ = need_repaint_;
  t->blend_mode_ = blend_mode_;
}

void TMaskedSurfaceWidget::CopyTo(TNamedObject& target) const {
  TTransformWidget::CopyTo(target);
  auto* t = dynamic_cast<TMaskedSurfaceWidget*>(&target);
  if (!t) return;
  t->mask_name_ = mask_name_;
}

}  // namespace zk
