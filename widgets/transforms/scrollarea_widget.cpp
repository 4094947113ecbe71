/*
 * Gives the child a fixed-size viewport. The four integers come from storage or the named
 * properties, and every setter goes through Change, so only a real change raises the moved and
 * re-render flags. Rendering and point mapping apply the shifts in opposite directions, so a point
 * hit on the surface maps back to the child pixel drawn there.
 */
#include "widgets/transforms/scrollarea_widget.h"

namespace zk {

void TScrollAreaWidget::LoadProperties(IHierStorage* node) {
  TTransformWidget::LoadProperties(node);
  width_ = ReadIntegerAttr(node, "width", 0);
  height_ = ReadIntegerAttr(node, "height", 0);
  shift_left_ = ReadIntegerAttr(node, "shiftleft", 0);
  shift_top_ = ReadIntegerAttr(node, "shifttop", 0);
}

void TScrollAreaWidget::SaveProperties(IHierStorage* node) {
  TTransformWidget::SaveProperties(node);
  WriteIntegerAttr(node, "width", width_);
  WriteIntegerAttr(node, "height", height_);
  WriteIntegerAttr(node, "shiftleft", shift_left_, shift_left_ != 0);
  WriteIntegerAttr(node, "shifttop", shift_top_, shift_top_ != 0);
}

Variant TScrollAreaWidget::GetProperty(const std::string& name) {
  if (name == "width") return Variant(GetWidth());
  if (name == "height") return Variant(GetHeight());
  if (name == "shiftleft") return Variant(shift_left_);
  if (name == "shifttop") return Variant(shift_top_);
  return TTransformWidget::GetProperty(name);
}

void TScrollAreaWidget::SetProperty(const std::string& name, const Variant& value) {
  // A value that ToInt cannot convert is logged and dropped here and never reaches the base class,
  // whose setter gets only the names not matched above.
  try {
    if (name == "width") return SetAreaWidth(value.ToInt());
    if (name == "height") return SetAreaHeight(value.ToInt());
    if (name == "shiftleft") return SetShiftLeft(value.ToInt());
    if (name == "shifttop") return SetShiftTop(value.ToInt());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TTransformWidget::SetProperty(name, value);
}

void TScrollAreaWidget::Change(int32_t& field, int32_t value) {
  // An equal value returns early, so setting the same size or shift again costs no re-render.
  if (value == field) return;
  field = value;
  geometry_changed_ = true;
  need_repaint_ = true;
}

void TScrollAreaWidget::SetAreaWidth(int32_t value) {
  Change(width_, value);
}

void TScrollAreaWidget::SetAreaHeight(int32_t value) {
  Change(height_, value);
}

void TScrollAreaWidget::SetShiftLeft(int32_t value) {
  Change(shift_left_, value);
}

void TScrollAreaWidget::SetShiftTop(int32_t value) {
  Change(shift_top_, value);
}

void TScrollAreaWidget::RenderToSurface() {
  if (!child_ || !surface_) return;
  // The anchor is rounded first and the difference is formed in 64 bits before clamping, so a
  // large shift cannot overflow; for example anchor 10 and shift 30 draw the child at x -20, which
  // shows its columns from 20 on.
  child_->Draw(surface_.get(),
               ClampCoord(int64_t{RoundCoord(child_->GetAnchorLeft())} - shift_left_),
               ClampCoord(int64_t{RoundCoord(child_->GetAnchorTop())} - shift_top_));
}

void TScrollAreaWidget::InverseTransformPoint(int32_t& x, int32_t& y) {
  // This is the inverse of the drawing shift: surface point (5, 5) with shifts 30 and 0 becomes
  // (35, 5) in the child.
  x = ClampCoord(int64_t{x} + shift_left_);
  y = ClampCoord(int64_t{y} + shift_top_);
}

void TScrollAreaWidget::CopyTo(TNamedObject& target) const {
  TTransformWidget::CopyTo(target);
  auto* t = dynamic_cast<TScrollAreaWidget*>(&target);
  if (!t) return;
  t->width_ = width_;
  t->height_ = height_;
  t->shift_top_ = shift_top_;
  t->shift_left_ = shift_left_;
}

}  // namespace zk
