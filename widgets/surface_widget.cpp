/*
 * Three picture widgets. TSurfaceWidget draws a rectangle of a surface handed over at run time,
 * either as it is or as a mask filled with a colour. TLinkedSurfaceWidget takes that surface from
 * another widget's image on each update. TReplicatorWidget tiles its single child in a grid. Draw
 * reads the size and shift fields on every call, so SetProperty only stores them and flags
 * geometry_changed_. Setting a surface resets the size to the surface's and the shifts to 0, so a
 * custom width, height or shift must be set after the surface.
 */
#include "widgets/surface_widget.h"

namespace zk {

// --- TSurfaceWidget ---

void TSurfaceWidget::LoadProperties(IHierStorage* node) {
  TVisualWidget::LoadProperties(node);
  draw_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "drawmode", kDrawModeNames, dmCopyRect));
  fill_color_ = ReadColorAttr(node, "fillcolor", 0);
}

void TSurfaceWidget::SaveProperties(IHierStorage* node) {
  TVisualWidget::SaveProperties(node);
  // Copyrect is left out because loading falls back to it.
  WriteEnumAttr(node, "drawmode", kDrawModeNames, draw_mode_, draw_mode_ != dmCopyRect);
  WriteColorAttr(node, "fillcolor", fill_color_);
}

Variant TSurfaceWidget::GetProperty(const std::string& name) {
  if (name == "surface") return Variant(Ref<IInterface>(surface_));
  if (name == "shifttop") return Variant(shift_top_);
  if (name == "shiftleft") return Variant(shift_left_);
  if (name == "fillcolor") return Variant(static_cast<int32_t>(fill_color_));
  if (name == "drawmode") return Variant(int32_t{draw_mode_});
  return TVisualWidget::GetProperty(name);
}

void TSurfaceWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    // Geometry is flagged only on a real change. When ToInt throws, the catch below logs it and
    // the field keeps its value.
    auto set_int = [&](int32_t& field) {
      const int32_t v = value.ToInt();
      if (v == field) return;
      field = v;
      geometry_changed_ = true;
    };
    if (name == "surface") return SetSurface(value);
    // Width and height are handled here and returned early, so the base class never receives them.
    if (name == "width") return set_int(width_);
    if (name == "height") return set_int(height_);
    if (name == "shifttop") return set_int(shift_top_);
    if (name == "shiftleft") return set_int(shift_left_);
    if (name == "fillcolor") {
      // The colour is parsed from text, with 0 as the fallback. The widget is marked changed only
      // when the colour differs.
      const uint32_t color = StrToColor(value.ToString(), 0);
      if (color != fill_color_) SetChanged(true);
      fill_color_ = color;
      return;
    }
    if (name == "drawmode") {
      // Only the low 8 bits are kept, so 257 becomes 1 (fillcolor). Draw paints nothing for any
      // mode other than 0 or 1.
      const auto mode = static_cast<uint8_t>(value.ToInt() & 0xFF);
      if (mode != draw_mode_) SetChanged(true);
      draw_mode_ = mode;
      return;
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that fails to convert is not passed on to the base class either.
    return;
  }
  // Names not handled above reach the base class outside the try, so its exceptions are not caught
  // here.
  TVisualWidget::SetProperty(name, value);
}

void TSurfaceWidget::SetSurface(const Variant& value) {
  // A variant that is not an interface, or an interface that is not an ISurface, leaves no
  // surface.
  surface_ = value.Type() == VarType::Interface ? Query<ISurface>(value.ToInterface()) : nullptr;
  // The fields are zeroed first, so a missing surface gives a 0 by 0 widget.
  width_ = height_ = shift_left_ = shift_top_ = 0;
  if (surface_) {
    width_ = surface_->GetWidth();
    height_ = surface_->GetHeight();
  }
  geometry_changed_ = true;
}

void TSurfaceWidget::ClearOwner() {
  surface_.reset();
  TVisualWidget::ClearOwner();
}

void TSurfaceWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!surface_ || !target) return;
  // The sums are taken in 64 bits and then clamped. For example, x = 10 and width 50 give a
  // destination from 10 to 60.
  const TRect dest{x, y, ClampCoord(int64_t{x} + width_), ClampCoord(int64_t{y} + height_)};
  // The source starts at the shifts. For example, shiftleft 8 and width 50 read columns 8 to 58 of
  // the surface.
  const TRect src{shift_left_, shift_top_, ClampCoord(int64_t{shift_left_} + width_),
                  ClampCoord(int64_t{shift_top_} + height_)};
  if (draw_mode_ == dmCopyRect) {
    target->Draw(surface_.get(), src, dest, GetTransparentLevel(), bmNormal);
  } else if (draw_mode_ == dmFillColor) {
    target->FillColor(fill_color_, surface_.get(), src, dest, GetTransparentLevel(), bmNormal);
  }
}

// --- TLinkedSurfaceWidget ---

void TLinkedSurfaceWidget::LoadProperties(IHierStorage* node) {
  TSurfaceWidget::LoadProperties(node);
  linked_widget_name_ = ReadStringAttr(node, "linked_widget_name");
}

void TLinkedSurfaceWidget::SaveProperties(IHierStorage* node) {
  TSurfaceWidget::SaveProperties(node);
  WriteStringAttr(node, "linked_widget_name", linked_widget_name_, !linked_widget_name_.empty());
}

Variant TLinkedSurfaceWidget::GetProperty(const std::string& name) {
  if (name == "linked_widget_name") return Variant(linked_widget_name_);
  return TSurfaceWidget::GetProperty(name);
}

void TLinkedSurfaceWidget::SetProperty(const std::string& name, const Variant& value) {
  // Every other name goes to the base class. Only the link name is handled below.
  if (name != "linked_widget_name") return TSurfaceWidget::SetProperty(name, value);
  try {
    linked_widget_name_ = value.ToString();
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // The name stays.
  }
}

void TLinkedSurfaceWidget::DoUpdate(int32_t dt) {
  TSurfaceWidget::DoUpdate(dt);
  // An empty path would name this widget itself: there is nothing to copy then.
  if (linked_widget_name_.empty()) return;
  // When no widget is found under the path, the surface from the last successful update stays.
  if (Ref<IWidget> linked = FindWidget(linked_widget_name_)) {
    // SetSurface runs on every update and resets size and shifts to the image's. Values set
    // through width, height, shiftleft or shifttop therefore last only until the next update.
    SetSurface(Variant(Ref<IInterface>(linked->GetImage())));
  }
}

// --- TReplicatorWidget ---

void TReplicatorWidget::LoadProperties(IHierStorage* node) {
  TDecorateWidget::LoadProperties(node);
  columns_ = ReadIntegerAttr(node, "cols", 1);
  rows_ = ReadIntegerAttr(node, "rows", 1);
}

void TReplicatorWidget::SaveProperties(IHierStorage* node) {
  TDecorateWidget::SaveProperties(node);
  WriteIntegerAttr(node, "cols", columns_);
  WriteIntegerAttr(node, "rows", rows_);
}

Variant TReplicatorWidget::GetProperty(const std::string& name) {
  if (name == "cols") return Variant(columns_);
  if (name == "rows") return Variant(rows_);
  return TDecorateWidget::GetProperty(name);
}

void TReplicatorWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "cols") {
      // Any integer is accepted. A count of 0 or less draws nothing, because the loops in Draw
      // never run.
      columns_ = value.ToInt();
      return;
    }
    if (name == "rows") {
      rows_ = value.ToInt();
      return;
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TDecorateWidget::SetProperty(name, value);
}

int32_t TReplicatorWidget::GetWidth() {
  // The product is taken in 64 bits, then clamped. For example, a child 40 wide with 3 columns
  // gives 120. Without a child the width is 0.
  return child_ ? ClampCoord(int64_t{child_->GetWidth()} * columns_) : 0;
}

int32_t TReplicatorWidget::GetHeight() {
  return child_ ? ClampCoord(int64_t{child_->GetHeight()} * rows_) : 0;
}

void TReplicatorWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  // The local reference keeps the child alive while the loops draw it.
  Ref<IWidget> child = child_;
  if (!child) return;
  // The sizes are 64-bit so that c * w cannot overflow before ClampCoord.
  const int64_t w = child->GetWidth();
  const int64_t h = child->GetHeight();
  // Columns form the outer loop. For a 10 by 5 child in a 2 by 2 grid at 0,0, it is drawn at
  // (0,0), (0,5), (10,0) and (10,5).
  for (int32_t c = 0; c < columns_; ++c) {
    for (int32_t r = 0; r < rows_; ++r) {
      child->Draw(target, ClampCoord(x + c * w), ClampCoord(y + r * h));
    }
  }
}

void TSurfaceWidget::CopyTo(TNamedObject& target) const {
  TVisualWidget::CopyTo(target);
  auto* t = dynamic_cast<TSurfaceWidget*>(&target);
  if (!t) return;
  // The target shares the same surface reference instead of getting a new surface.
  t->surface_ = surface_;
  t->draw_mode_ = draw_mode_;
  t->fill_color_ = fill_color_;
  t->width_ = width_;
  t->height_ = height_;
  t->shift_top_ = shift_top_;
  t->shift_left_ = shift_left_;
}

void TLinkedSurfaceWidget::CopyTo(TNamedObject& target) const {
  TSurfaceWidget::CopyTo(target);
  auto* t = dynamic_cast<TLinkedSurfaceWidget*>(&target);
  if (!t) return;
  t->linked_widget_name_ = linked_widget_name_;
}

void TReplicatorWidget::CopyTo(TNamedObject& target) const {
  TDecorateWidget::CopyTo(target);
  auto* t = dynamic_cast<TReplicatorWidget*>(&target);
  if (!t) return;
  t->columns_ = columns_;
  t->rows_ = rows_;
}

}  // namespace zk
