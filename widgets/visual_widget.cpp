/*
 * Loads, saves, copies and reports to the owner the placement state of visual widgets and of
 * widgets with a size of their own. Setters of z, anchors and size only change flags. PrepareDraw
 * reads those flags once per frame, reports the rectangles to the owner and then clears them. A
 * change of z also tells the owner right away, so that the list holding the widget orders it
 * again. Each subclass method calls its base first, so the stored form and a copy build up from
 * the abstract widget's part.
 */
#include "widgets/visual_widget.h"

namespace zk {

// --- TVisualWidget ---

void TVisualWidget::LoadProperties(IHierStorage* node) {
  TAbstractWidget::LoadProperties(node);
  visible_ = ReadBoolAttr(node, "visible", false);
  z_ = ReadIntegerAttr(node, "z", 0);
  // The owner is told after z is read, so the list holding the widget orders it by the loaded z.
  if (owner_) owner_->ChildZOrLifeChanged();
  anchor_left_ = ReadFloatAttr(node, "anchor_left", 0.0);
  anchor_top_ = ReadFloatAttr(node, "anchor_top", 0.0);
  mouse_stop_ = ReadBoolAttr(node, "mousestop", false);
}

void TVisualWidget::SaveProperties(IHierStorage* node) {
  TAbstractWidget::SaveProperties(node);
  // The last argument is true only when the value differs from the default LoadProperties falls
  // back to (false, 0), so a default is left out and reads back the same.
  WriteBoolAttr(node, "visible", visible_, visible_);
  WriteIntegerAttr(node, "z", z_, z_ != 0);
  WriteFloatAttr(node, "anchor_left", anchor_left_);
  WriteFloatAttr(node, "anchor_top", anchor_top_);
  WriteBoolAttr(node, "mousestop", mouse_stop_, mouse_stop_);
}

void TVisualWidget::SetZ(int32_t value) {
  // An equal z returns early: the widget is not marked changed and the owner is not told.
  if (value == z_) return;
  SetChanged(true);
  z_ = value;
  if (owner_) owner_->ChildZOrLifeChanged();
}

void TVisualWidget::SetAnchorLeft(double value) {
  // The value is compared before it is stored. A NaN anchor never compares equal, so setting NaN
  // flags the geometry every time.
  if (value != anchor_left_) geometry_changed_ = true;
  anchor_left_ = value;
}

void TVisualWidget::SetAnchorTop(double value) {
  if (value != anchor_top_) geometry_changed_ = true;
  anchor_top_ = value;
}

Ref<ISurface> TVisualWidget::GetImage() {
  IEngine* engine = owner_ ? owner_->GetEngine() : nullptr;
  if (!engine) return nullptr;
  Ref<ISurface> surface = engine->CreateSurface();
  if (!surface) return nullptr;
  surface->SetHasAlpha(true);
  const TRect r = GetRect();
  surface->SetSize(r.Width(), r.Height());
  // The anchor is drawn at its offset from the rectangle's corner, so the rectangle's top-left
  // lands at surface pixel (0, 0). With a left of 4 and an anchor of 10.0, it is drawn at x 6.
  Draw(surface.get(), RoundCoord(anchor_left_ - r.Left), RoundCoord(anchor_top_ - r.Top));
  return surface;
}

void TVisualWidget::PrepareDraw(bool force, bool content_changed) {
  TAbstractWidget::PrepareDraw(force, content_changed);
  if (!owner_) return;
  const bool visible = GetVisible();
  // The area covered last frame is erased when the widget moved, is now hidden, or a full redraw
  // is forced. It is erased only if the widget was visible then.
  if (was_visible_ && (geometry_changed_ || !visible || force)) {
    owner_->InvalidateRect(old_rect_);
    if (!visible) invalidated_ = true;
  }
  if (visible && !GetDead() &&
      (geometry_changed_ || first_draw_ || GetChanged() || content_changed || !was_visible_)) {
    // The root origin in the owner's frame, negated, shifts the local rectangle into the root
    // frame. With the owner's client origin at root (100, 50), (0, 0) maps to (-100, -50), and a
    // rectangle at (10, 10) moves to (110, 60). Negating in 64 bits avoids overflow at INT32_MIN.
    const TPoint origin = ScreenToLocal(0, 0);
    new_rect_ = MoveRect(GetRect(), -int64_t{origin.X}, -int64_t{origin.Y});
    // The owner may be dropped by what the report sets off; the widget stays consistent.
    if (owner_) owner_->InvalidateRect(new_rect_);
    invalidated_ = true;
  }
  first_draw_ = false;
  geometry_changed_ = false;
  SetChanged(false);
  // When new_rect_ was not recomputed, the last reported place carries over, so a widget that did
  // not move still has the right area to erase later.
  old_rect_ = new_rect_;
  was_visible_ = GetVisible();
}

// --- TSingleWidget ---

void TSingleWidget::LoadProperties(IHierStorage* node) {
  TVisualWidget::LoadProperties(node);
  width_ = ReadIntegerAttr(node, "width", 0);
  height_ = ReadIntegerAttr(node, "height", 0);
}

void TSingleWidget::SaveProperties(IHierStorage* node) {
  TVisualWidget::SaveProperties(node);
  WriteIntegerAttr(node, "width", width_);
  WriteIntegerAttr(node, "height", height_);
}

void TSingleWidget::SetProperty(const std::string& name, const Variant& value) {
  // Only conversion failures of width and height are caught here. The base call stays outside the
  // try because the base catches its own.
  try {
    if (name == "width") return SetWidth(value.ToInt());
    if (name == "height") return SetHeight(value.ToInt());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TVisualWidget::SetProperty(name, value);
}

void TSingleWidget::SetWidth(int32_t value) {
  if (value == width_) return;
  width_ = value;
  geometry_changed_ = true;
}

void TSingleWidget::SetHeight(int32_t value) {
  if (value == height_) return;
  height_ = value;
  geometry_changed_ = true;
}

void TVisualWidget::CopyTo(TNamedObject& target) const {
  TAbstractWidget::CopyTo(target);
  auto* t = dynamic_cast<TVisualWidget*>(&target);
  if (!t) return;
  t->visible_ = visible_;
  t->z_ = z_;
  t->anchor_left_ = anchor_left_;
  t->anchor_top_ = anchor_top_;
  t->mouse_stop_ = mouse_stop_;
  // The frame state is copied as well, so the copy's first PrepareDraw erases and redraws the same
  // areas the source would.
  t->old_rect_ = old_rect_;
  t->was_visible_ = was_visible_;
  t->new_rect_ = new_rect_;
  t->geometry_changed_ = geometry_changed_;
}

void TSingleWidget::CopyTo(TNamedObject& target) const {
  TVisualWidget::CopyTo(target);
  auto* t = dynamic_cast<TSingleWidget*>(&target);
  if (!t) return;
  t->width_ = width_;
  t->height_ = height_;
}

}  // namespace zk
