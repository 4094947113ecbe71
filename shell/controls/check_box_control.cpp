/*
 * Implements a check box and a radio group. The check box keeps a checked flag and a hover flag,
 * and turns them, together with the enabled flag, into one of six image states. Every change to
 * checked, hover or enabled runs UpdateCheckBoxState. That method picks a state and lets
 * SetCheckBoxImage hide all six image children before showing one. A completed left click flips
 * the box and sends the checked-change event to the owner's handler. When that handler is a radio
 * group, HandleEvent turns the sender into an item index, rewrites every child's state through the
 * property path and reports its own change upward.
 */
#include "shell/controls/check_box_control.h"

#include "core/log.h"

namespace zk {

// --- TCheckBoxControl ---

namespace {

// One image state: the child to show and, when that child is missing, the child shown in its
// place.
struct TCheckBoxImage {
  const char* child;
  const char* stand_in;  // nullptr: none
};

constexpr TCheckBoxImage kCheckBoxImages[6] = {
    {"image_uncheck_disabled", "image_uncheck_normal"},
    {"image_check_disabled", "image_check_normal"},
    {"image_uncheck_normal", nullptr},
    {"image_uncheck_selected", "image_uncheck_normal"},
    {"image_check_normal", nullptr},
    {"image_check_selected", "image_check_normal"},
};

}  // namespace

void TCheckBoxControl::Init() {
  TControlWidget::Init();
  checked_ = false;
}

Variant TCheckBoxControl::GetProperty(const std::string& name) {
  if (name == "CheckBoxState") return Variant(checked_);
  return TControlWidget::GetProperty(name);
}

void TCheckBoxControl::SetProperty(const std::string& name, const Variant& value) {
  if (name != "CheckBoxState") return TControlWidget::SetProperty(name, value);
  try {
    checked_ = value.ToBool();
    // Redraws right away but sends no event, so a radio group setting its items this way does not
    // hear back from them.
    UpdateCheckBoxState();
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no Boolean leaves the box as it was.
  }
}

void TCheckBoxControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  UpdateCheckBoxState();
}

void TCheckBoxControl::SetEnabled(bool value) {
  TControlWidget::SetEnabled(value);
  UpdateCheckBoxState();
}

void TCheckBoxControl::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  bool over = false;
  // PointerOver fails when the owner chain has no engine, and the hover flag then stays as it was.
  // The image is rebuilt only when hover actually changes, not on every update.
  if (PointerOver(over) && over != hovered_) {
    hovered_ = over;
    UpdateCheckBoxState();
  }
}

void TCheckBoxControl::UpdateCheckBoxState() {
  uint8_t state;
  // Disabled wins over hover: a disabled, hovered, checked box shows state 1. An enabled, hovered,
  // unchecked box gives 3, which falls back to "image_uncheck_normal" when
  // "image_uncheck_selected" is absent.
  if (!GetEnabled()) {
    state = checked_ ? 1 : 0;
  } else if (hovered_) {
    state = checked_ ? 5 : 3;
  } else {
    state = checked_ ? 4 : 2;
  }
  SetCheckBoxImage(state);
}

void TCheckBoxControl::SetCheckBoxImage(uint8_t state) {
  image_state_ = state;
  for (const TCheckBoxImage& image : kCheckBoxImages) ShowImageChild(image.child, false);
  if (state > 5) return;
  const TCheckBoxImage& image = kCheckBoxImages[state];
  if (!ShowImageChild(image.child, true) && image.stand_in) ShowImageChild(image.stand_in, true);
}

bool TCheckBoxControl::MouseDown(int32_t, int32_t, int32_t, uint8_t button) {
  if (button != kMouseLeft || !GetEnabled()) return false;
  // Capturing the mouse sends the matching release here even after the pointer has left the box.
  if (IWindow* window = OwnerWindow()) window->SetCapture(this);
  pressed_ = true;
  PlayWidgetSound("sound_buttonclick", false, 0, 0);
  return true;
}

bool TCheckBoxControl::MouseUp(int32_t x, int32_t y, int32_t, uint8_t button) {
  // Only a release that follows this box's own left press counts.
  if (!pressed_ || button != kMouseLeft) return false;
  Ref<IWidget> keep(this);  // the receiver of the event may take the box away
  // A release outside the box cancels the click: no flip and no event. The capture is still
  // released below.
  if (ContainsPoint(x, y, false)) {
    checked_ = !checked_;
    UpdateCheckBoxState();
    SendEvent(kEventCheckBoxChanged);
  }
  if (IWindow* window = OwnerWindow()) window->ReleaseCapture();
  pressed_ = false;
  return true;
}

// --- TRadioGroupControl ---

void TRadioGroupControl::Init() {
  TControlWidget::Init();
  item_index_ = -1;
}

Variant TRadioGroupControl::GetProperty(const std::string& name) {
  if (name == "RadioGroupItemIndex") return Variant(item_index_);
  return TControlWidget::GetProperty(name);
}

void TRadioGroupControl::SetProperty(const std::string& name, const Variant& value) {
  if (name != "RadioGroupItemIndex") return TControlWidget::SetProperty(name, value);
  try {
    SetItemIndex(value.ToInt());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no number leaves the index as it was.
  }
}

void TRadioGroupControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  // Starts from none, so a group with no checked child ends with index -1.
  item_index_ = -1;
  const int count = children_ ? children_->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    Ref<IWidget> child = children_->GetWidgetByIndex(i);
    if (!child) continue;
    try {
      const Variant state = child->GetProperty("CheckBoxState");
      // An empty or null state counts as unchecked. The scan stops at the first checked child:
      // with children 1 and 3 checked the index is 1, and SetItemIndex below then unchecks 3.
      if (!state.IsEmptyOrNull() && state.ToBool()) {
        item_index_ = i;
        break;
      }
    } catch (const std::exception& e) {
      LogIgnoredFailure("reading the state of an item of " + DescribeObject(*this), e);
      // An item whose state is no Boolean counts as unchecked.
    }
  }
  SetItemIndex(item_index_);
}

void TRadioGroupControl::SetItemIndex(int32_t index) {
  item_index_ = index;
  const int count = children_ ? children_->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) {
      // Clearing goes through each child's own property, so check boxes redraw without sending
      // events and HandleEvent is not re-entered.
      child->SetProperty("CheckBoxState", Variant(false));
    }
  }
  // An index outside 0..count-1, such as -1 or 7 with five items, leaves every item unchecked
  // while item_index_ keeps the given value.
  if (index >= 0 && index < count) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(index)) {
      child->SetProperty("CheckBoxState", Variant(true));
    }
  }
}

void TRadioGroupControl::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  IEventHandler* handler = OwnerEventHandler();
  if (code == kEventCheckBoxChanged) {
    // The item is found by the sender's name among the children. A sender that is not a direct
    // child gives -1, so every item ends unchecked.
    const int index = sender && children_ ? children_->IndexOf(sender->GetName()) : -1;
    SetItemIndex(index);
    // Reported with the group as sender and no parameters, after the items already show the new
    // choice.
    if (handler) handler->HandleEvent(this, kEventRadioGroupChanged, nullptr);
  } else if (handler) {
    handler->HandleEvent(sender, code, params);
  }
}

IGameScreenOwner* TRadioGroupControl::GetGameScreenOwner() {
  IEventHandler* handler = OwnerEventHandler();
  // The group stands in as its children's event handler, so screen owner lookups continue up the
  // owner chain.
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

void TCheckBoxControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TCheckBoxControl*>(&target);
  // A target of another class gets only the base control's fields.
  if (!t) return;
  t->checked_ = checked_;
  t->hovered_ = hovered_;
  t->image_state_ = image_state_;
}

void TRadioGroupControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TRadioGroupControl*>(&target);
  if (!t) return;
  t->item_index_ = item_index_;
}

}  // namespace zk
