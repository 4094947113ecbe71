/*
 * Gives every control a declared box, enabled, tab-stop and focus flags, and turns the window's
 * numbered mouse events into four overridable mouse operations in local coordinates. Hit testing
 * goes through GetRect and ContainsPoint, optionally refined by a mask widget found by path, and
 * WidgetAtPos uses it after the children. Keyboard input goes to one focused child chosen among
 * the visible tab stops, with Tab moving forward; FocusLost and ClearOwner drop that child. The
 * protected helpers reach the owner's event handler, window and engine, and show or hide named
 * image children for subclasses.
 */
#include "shell/controls/control_widget.h"

#include <algorithm>

namespace zk {

void TControlWidget::Init() {
  TVisualGroupWidget::Init();
  pressed_ = false;
  focused_ = false;
  mask_path_.clear();
}

void TControlWidget::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  // Missing attributes give a zero-size box that is disabled and not a tab stop.
  width_ = ReadIntegerAttr(node, "width", 0);
  height_ = ReadIntegerAttr(node, "height", 0);
  enabled_ = ReadBoolAttr(node, "enabled", false);
  tab_stop_ = ReadBoolAttr(node, "tabstop", false);
  mask_path_ = ReadStringAttr(node, "maskwidget", "");
}

void TControlWidget::SaveProperties(IHierStorage* node) {
  TVisualGroupWidget::SaveProperties(node);
  WriteIntegerAttr(node, "width", width_);
  WriteIntegerAttr(node, "height", height_);
  WriteBoolAttr(node, "enabled", enabled_, enabled_);
  WriteBoolAttr(node, "tabstop", tab_stop_, tab_stop_);
  WriteStringAttr(node, "maskwidget", mask_path_, !mask_path_.empty());
}

void TControlWidget::ClearOwner() {
  focused_child_.reset();
  TVisualGroupWidget::ClearOwner();
}

TRect TControlWidget::GetRect() {
  const int32_t left = RoundCoord(anchor_left_);
  const int32_t top = RoundCoord(anchor_top_);
  // The far edges are summed in 64 bits and clamped, so a box near the int32 limit does not wrap
  // to a negative edge.
  return TRect{left, top, ClampCoord(int64_t{left} + width_), ClampCoord(int64_t{top} + height_)};
}

bool TControlWidget::ContainsPoint(int32_t x, int32_t y, bool force) {
  if (!GetVisible() && !force) return false;
  const TRect r = GetRect();
  // Both edges count: a box at left 0 with width 10 accepts x from 0 to 10, eleven values.
  const bool inside = r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
  if (!inside || mask_path_.empty()) return inside;
  Ref<IWidget> mask = FindWidget(mask_path_);
  if (!mask) return inside;
  // The mask is asked in the control's own frame (the point minus the rounded anchors) and with
  // force set, so a hidden mask still answers.
  return mask->ContainsPoint(ClampCoord(int64_t{x} - RoundCoord(anchor_left_)),
                             ClampCoord(int64_t{y} - RoundCoord(anchor_top_)), true);
}

Ref<IWidget> TControlWidget::WidgetAtPos(int32_t x, int32_t y) {
  // Children are tested first, so a child lying over the control takes the hit.
  if (Ref<IWidget> hit = TVisualGroupWidget::WidgetAtPos(x, y)) return hit;
  if (GetVisible() && GetMouseStop() && ContainsPoint(x, y, false)) return Ref<IWidget>(this);
  return nullptr;
}

void TControlWidget::FocusLost() {
  focused_ = false;
  // The child is moved out first, so focused_child_ is already empty while the child handles its
  // loss.
  if (Ref<IWidget> child = std::move(focused_child_)) child->FocusLost();
}

bool TControlWidget::MouseEvent(int32_t kind, int32_t x, int32_t y, int32_t shift) {
  // Kinds outside 10..19 are refused before any coordinate conversion.
  if (kind < 10 || kind > 19) return false;
  const TPoint p = ScreenToLocal(x, y);
  switch (kind) {
    case 10:
      return MouseMove(p.X, p.Y, shift);
    case 11:
      return MouseDown(p.X, p.Y, shift, kMouseLeft);
    case 12:
      return MouseUp(p.X, p.Y, shift, kMouseLeft);
    case 13:
      return DblClick(p.X, p.Y, shift, kMouseLeft);
    case 14:
      return MouseDown(p.X, p.Y, shift, kMouseMiddle);
    case 15:
      return MouseUp(p.X, p.Y, shift, kMouseMiddle);
    case 16:
      return DblClick(p.X, p.Y, shift, kMouseMiddle);
    case 17:
      return MouseDown(p.X, p.Y, shift, kMouseRight);
    case 18:
      return MouseUp(p.X, p.Y, shift, kMouseRight);
    // Only kind 19 reaches here: the right double click.
    default:
      return DblClick(p.X, p.Y, shift, kMouseRight);
  }
}

bool TControlWidget::MouseMove(int32_t, int32_t, int32_t) {
  return false;
}

bool TControlWidget::MouseDown(int32_t, int32_t, int32_t, uint8_t button) {
  // Only a left press on an unfocused tab stop asks for focus. The result stays false, so
  // subclasses decide whether the press is handled.
  if (!focused_ && GetTabStop() && button == kMouseLeft) {
    if (IWindow* window = OwnerWindow()) window->SetFocus(this);
  }
  return false;
}

bool TControlWidget::MouseUp(int32_t, int32_t, int32_t, uint8_t) {
  return false;
}

bool TControlWidget::DblClick(int32_t, int32_t, int32_t, uint8_t) {
  return false;
}

bool TControlWidget::KeyEvent(int32_t kind, int32_t key, int32_t shift) {
  bool handled = false;
  if (focused_) {
    // The first key after gaining focus picks the first visible tab stop child;
    // NextTabStopChild(-1) starts at index 0.
    if (!focused_child_) {
      focused_child_ = NextTabStopChild(-1);
      if (focused_child_) focused_child_->FocusGained();
    }
    if (Ref<IWidget> child = focused_child_) {
      handled = child->KeyEvent(kind, key, shift);
      // Only a Tab key-up the child left unhandled moves focus. Example: children 0 and 2 are tab
      // stops and child 2 is focused. The search from 3 finds none, focused_child_ becomes empty,
      // handled stays false and the group gets the key. The next key starts again at child 0.
      if (!handled && children_ && key == kKeyTab && kind == kKeyUpKind) {
        child->FocusLost();
        const int index = children_->IndexOf(child->GetName());
        focused_child_ = NextTabStopChild(index);
        if (focused_child_) {
          focused_child_->FocusGained();
          handled = true;
        }
      }
    }
  }
  if (!handled) handled = TVisualGroupWidget::KeyEvent(kind, key, shift);
  return handled;
}

Ref<IWidget> TControlWidget::NextTabStopChild(int from) {
  if (!children_) return nullptr;
  const int count = children_->GetCount();
  // Any From below -1 also starts at 0.
  for (int i = std::max(from + 1, 0); i < count; ++i) {
    Ref<IWidget> child = children_->GetWidgetByIndex(i);
    if (child && child->GetTabStop() && child->GetVisible()) return child;
  }
  return nullptr;
}

IEventHandler* TControlWidget::OwnerEventHandler() {
  return owner_ ? owner_->GetEventHandler() : nullptr;
}

void TControlWidget::SendEvent(int32_t code) {
  if (IEventHandler* handler = OwnerEventHandler()) handler->HandleEvent(this, code, nullptr);
}

IWindow* TControlWidget::OwnerWindow() {
  return owner_ ? owner_->GetWindow() : nullptr;
}

bool TControlWidget::PointerOver(bool& over) {
  IEngine* engine = owner_ ? owner_->GetEngine() : nullptr;
  if (!engine) return false;
  const TPoint mouse = engine->GetMousePos();
  // The engine's pointer is converted like the window's mouse events before the box test.
  const TPoint p = ScreenToLocal(mouse.X, mouse.Y);
  over = ContainsPoint(p.X, p.Y, false);
  return true;
}

bool TControlWidget::ShowImageChild(const std::string& name, bool show) {
  // Only direct children are searched, by name. A missing child, or no children at all, gives
  // false with nothing changed.
  Ref<IWidget> child = children_ ? children_->GetWidget(Variant(name)) : nullptr;
  if (!child) return false;
  child->SetVisible(show);
  if (show) {
    child->Play();
  } else {
    child->Stop();
  }
  return true;
}

void TControlWidget::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TControlWidget*>(&target);
  if (!t) return;
  // The focused child is not copied, so the copy starts with none.
  t->width_ = width_;
  t->height_ = height_;
  t->enabled_ = enabled_;
  t->tab_stop_ = tab_stop_;
  t->pressed_ = pressed_;
  t->focused_ = focused_;
  t->mask_path_ = mask_path_;
}

}  // namespace zk
