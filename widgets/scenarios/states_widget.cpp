/*
 * Shows at most one child of a group, the one whose index equals state_, and hides the rest.
 * Loading applies the stored index to every child at once, while SetState later changes only the
 * old child and the new one.
 */
#include "widgets/scenarios/states_widget.h"

namespace zk {

void TStatesWdiget::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  // With no stored value the index is -1, which no child's index matches, so the loop below hides
  // every child.
  state_ = ReadIntegerAttr(node, "state", -1);
  for (int i = 0; i < children_->GetCount(); ++i) {
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->SetVisible(i == state_);
  }
}

void TStatesWdiget::SaveProperties(IHierStorage* node) {
  TVisualGroupWidget::SaveProperties(node);
  WriteIntegerAttr(node, "state", state_, state_ != -1);
}

Variant TStatesWdiget::GetProperty(const std::string& name) {
  if (name == "state") return Variant(state_);
  if (name == "states_count") return Variant(int32_t{children_->GetCount()});
  return TVisualGroupWidget::GetProperty(name);
}

void TStatesWdiget::SetProperty(const std::string& name, const Variant& value) {
  try {
    TVisualGroupWidget::SetProperty(name, value);
    if (name == "state") SetState(value.ToInt());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that is no number leaves the shown child as it was.
  }
}

void TStatesWdiget::SetState(int32_t state) {
  // The same index returns early, so the shown child is not restarted a second time.
  if (state == state_) return;
  if (Ref<IWidget> old = children_->GetWidgetByIndex(state_)) old->SetVisible(false);
  state_ = state;
  if (Ref<IWidget> child = children_->GetWidgetByIndex(state_)) {
    child->SetVisible(true);
    child->Restart();
  }
}

void TStatesWdiget::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TStatesWdiget*>(&target);
  if (!t) return;
  t->state_ = state_;
}

}  // namespace zk
