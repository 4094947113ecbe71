#include "widgets/rect_widget.h"

namespace zk {

void TRectWidget::LoadProperties(IHierStorage* node) {
  TSingleWidget::LoadProperties(node);
  color_ = ReadColorAttr(node, "color", 0);
}

void TRectWidget::SaveProperties(IHierStorage* node) {
  TSingleWidget::SaveProperties(node);
  WriteColorAttr(node, "color", color_);
}

void TRectWidget::SetProperty(const std::string& name, const Variant& value) {
  if (name != "color") return TSingleWidget::SetProperty(name, value);
  try {
    const uint32_t color = StrToColor(value.ToString(), 0);
    if (color != color_) SetChanged(true);
    color_ = color;
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // The colour stays.
  }
}

void TRectWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  IEngine* engine = owner_ ? owner_->GetEngine() : nullptr;
  if (!engine || !target) return;
  // The mask is made once for the widget's size: a screen-sized shade drawn every frame would
  // otherwise allocate and clear megabytes a frame.
  if (!mask_ || mask_->GetWidth() != width_ || mask_->GetHeight() != height_) {
    mask_ = engine->CreateSurface();
    if (!mask_) return;
    mask_->SetSize(width_, height_);
    mask_->SetHasAlpha(false);
  }
  target->FillColor(color_, mask_.get(), TRect{0, 0, width_, height_},
                    TRect{x, y, ClampCoord(int64_t{x} + width_), ClampCoord(int64_t{y} + height_)},
                    GetTransparentLevel(), bmNormal);
}

bool TRectWidget::PaintsOver(const TRect& area, int32_t x, int32_t y) {
  if (!IsOwnClass(this) || (color_ >> 24) != 0xFF || GetTransparentLevel() != 255) return false;
  // The mask must be one the engine can make at this size: a refused size draws nothing.
  if (width_ > TSurface::kMaxSide || height_ > TSurface::kMaxSide ||
      int64_t{width_} * height_ > TSurface::kMaxPixels)
    return false;
  if (!owner_ || !owner_->GetEngine()) return false;
  return RectWithin(area, TRect{x, y, ClampCoord(int64_t{x} + width_),
                                ClampCoord(int64_t{y} + height_)});
}

void TRectWidget::CopyTo(TNamedObject& target) const {
  TSingleWidget::CopyTo(target);
  auto* t = dynamic_cast<TRectWidget*>(&target);
  if (!t) return;
  t->color_ = color_;
}

}  // namespace zk
