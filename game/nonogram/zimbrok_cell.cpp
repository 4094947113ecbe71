/*
 * Keeps a nonogram cell's state text and makes its child looks follow it. SetProperty stores a
 * changed state and RefreshState shows the one child named like it. The other cell properties pass
 * on to the "closed" child or the final animation, after the inherited handling.
 */
#include "game/nonogram/zimbrok_cell.h"

#include "game/common/property_values.h"

namespace zk {

namespace {

constexpr char kClosed[] = "closed";
constexpr char kFull[] = "full";
constexpr char kEmpty[] = "empty";
constexpr char kFinalAnimation[] = "final_animation";

}  // namespace

Ref<IWidget> TZimbrokCell::Child(const char* name) {
  Ref<IWidgetCollection> children = GetWidgets();
  return children ? children->GetWidgetByName(name) : nullptr;
}

Variant TZimbrokCell::GetProperty(const std::string& name) {
  // The inherited read runs for every name, and its result is returned for any name this cell does
  // not answer itself.
  Variant value = TAppearanceEffectWdiget::GetProperty(name);
  if (name == "state") return Variant(state_);
  if (name == "final_animation_duration") {
    Ref<IWidget> animation = Child(kFinalAnimation);
    return Variant(animation ? GetIntegerProperty(animation.get(), "animationtime", 0) : 0);
  }
  return value;
}

void TZimbrokCell::SetProperty(const std::string& name, const Variant& value) {
  TAppearanceEffectWdiget::SetProperty(name, value);
  if (name == "state") {
    // A null or empty value becomes the empty state, which matches no look and so hides all three.
    const std::string state = value.IsEmptyOrNull() ? std::string() : value.ToString();
    // Rewriting the current state returns here, so it does not restart the "full" look.
    if (state == state_) return;
    state_ = state;
    RefreshState();
  } else if (name == "highlight") {
    if (state_ != kClosed) return;
    if (Ref<IWidget> closed = Child(kClosed))
      closed->SetProperty("highlight", Variant(value.IsText() && value.ToString() == "yes"));
  } else if (name == "play_final_animation") {
    if (Ref<IWidget> animation = Child(kFinalAnimation)) {
      animation->SetVisible(true);
      animation->Restart();
      // The time is written after the restart, so the value passed decides where the animation
      // stands.
      animation->SetProperty("currenttime", value);
    }
  }
}

void TZimbrokCell::SetOwner(IWidgetOwner* owner) {
  TAppearanceEffectWdiget::SetOwner(owner);
  // Attaching sets "closed" without RefreshState, and a later write of "closed" then stops at the
  // same-text check, so only a change to another state refreshes the looks.
  state_ = kClosed;
}

void TZimbrokCell::RefreshState() {
  if (Ref<IWidget> closed = Child(kClosed)) closed->SetVisible(state_ == kClosed);
  if (Ref<IWidget> full = Child(kFull)) {
    full->SetVisible(state_ == kFull);
    // The filled look plays from its start each time the cell becomes full.
    if (full->GetVisible()) full->Restart();
  }
  if (Ref<IWidget> empty = Child(kEmpty)) empty->SetVisible(state_ == kEmpty);
}

void TZimbrokCell::CopyTo(TNamedObject& target) const {
  TAppearanceEffectWdiget::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokCell*>(&target);
  if (!t) return;
  // Only the state text is copied here; the target's looks are not refreshed.
  t->state_ = state_;
}

}  // namespace zk
