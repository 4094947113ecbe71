/*
 * Shows its children one at a time. SetStep swaps the shown child: the old one is hidden and
 * stopped, and the new one is shown and restarted with the base class's clock set back to 0, so
 * that clock counts the time on the current step. DoUpdate shows step 0 first and advances
 * whenever that clock reaches the step duration. MouseDown advances on any press. current_step_
 * stays -1 until the first step shows.
 */
#include "shell/controls/sequence_control.h"

namespace zk {

void TSequenceControl::Init() {
  TControlWidget::Init();
  step_duration_ = 0;
  current_step_ = -1;
}

void TSequenceControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  step_duration_ = ReadIntegerAttr(node, "step_duration_time", 0);
  // Every child starts hidden and stopped, so that only the one SetStep picks is ever visible.
  for (int i = 0; i < GetStepCount(); ++i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) {
      child->SetVisible(false);
      child->Stop();
    }
  }
}

void TSequenceControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteIntegerAttr(node, "step_duration_time", step_duration_);
}

Variant TSequenceControl::GetProperty(const std::string& name) {
  if (name == "step_duration_time") return Variant(step_duration_);
  return TControlWidget::GetProperty(name);
}

void TSequenceControl::SetProperty(const std::string& name, const Variant& value) {
  if (name != "step_duration_time") return TControlWidget::SetProperty(name, value);
  try {
    step_duration_ = value.ToInt();
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no number leaves the duration as it was.
  }
}

void TSequenceControl::SetStep(int32_t n) {
  // The end is checked before anything else: with three children, an n of 3 or more sends the
  // finished event and leaves both the current step and the clock untouched.
  if (n >= GetStepCount()) {
    SendEvent(kEventSequenceFinished);
    return;
  }
  if (n == current_step_) return;
  if (Ref<IWidget> old = GetChild(Variant(current_step_))) {
    old->SetVisible(false);
    old->Stop();
  }
  current_step_ = n;
  if (Ref<IWidget> next = GetChild(Variant(n))) {
    current_time_ = 0;
    next->SetVisible(true);
    next->Restart();
  }
}

void TSequenceControl::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  if (current_step_ < 0 && current_time_ >= 0) SetStep(0);
  if (GetStepCount() > 0 && step_duration_ > 0 && current_time_ >= step_duration_) {
    // The +1 is done in 64 bits and clamped, so a step index at the int32 top cannot wrap.
    SetStep(ClampCoord(int64_t{current_step_} + 1));
  }
}

bool TSequenceControl::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseDown(x, y, shift, button);
  // The press advances the sequence whether or not the base class handled it.
  SetStep(ClampCoord(int64_t{current_step_} + 1));
  return result;
}

void TSequenceControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TSequenceControl*>(&target);
  if (!t) return;
  t->step_duration_ = step_duration_;
  t->current_step_ = current_step_;
}

}  // namespace zk
