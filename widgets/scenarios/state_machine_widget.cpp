/*
 * Implements a weighted random state machine. Action definitions are loaded into a named
 * collection, and the widget asks that collection for a weighted draw among the actions of its
 * current state. It shows the action's named child while the action's duration runs on its clock,
 * then stops and hides the child and draws again for the action's next state. current_action_ is
 * both the running action and the source of the next state; when it is null, the next draw starts
 * from state 0.
 */
#include "widgets/scenarios/state_machine_widget.h"

#include "core/random.h"

namespace zk {

// --- TActionDef ---

void TActionDef::Init() {
  TPersistObject::Init();
  element_tag_ = "actiondef";
}

void TActionDef::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  state_ = ReadIntegerAttr(node, "state", 0);
  probability_ = ReadIntegerAttr(node, "probability", 0);
  duration_ = ReadIntegerAttr(node, "duration", 0);
  next_state_ = ReadIntegerAttr(node, "nextstate", 0);
  widget_name_ = ReadStringAttr(node, "widgetname");
}

void TActionDef::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteIntegerAttr(node, "state", state_);
  WriteIntegerAttr(node, "probability", probability_);
  WriteIntegerAttr(node, "duration", duration_);
  WriteIntegerAttr(node, "nextstate", next_state_);
  WriteStringAttr(node, "widgetname", widget_name_);
}

// --- TActionDefCollection ---

void TActionDefCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "actiondefs";
  item_tag_ = "actiondef";
  item_class_ = ClassOf<TActionDef>();
}

void TActionDefCollection::AddItem(const Ref<IInterface>& item) {
  // Items of another interface become null through Query and are then skipped by AddActionDef.
  AddActionDef(Query<IActionDef>(item));
}

Ref<IActionDef> TActionDefCollection::GetActionDef(const Variant& key) {
  return Query<IActionDef>(items_.GetItem(key));
}

void TActionDefCollection::AddActionDef(const Ref<IActionDef>& action) {
  if (action) AddNamedItem(action);
}

int32_t TActionDefCollection::GetTotalProbability(int32_t state) {
  int64_t total = 0;
  for (int i = 0; i < GetCount(); ++i) {
    Ref<IActionDef> action = GetActionDef(Variant(int32_t{i}));
    if (action && action->GetState() == state) total += action->GetProbability();
  }
  // The weights are summed in 64 bits and passed through ClampCoord before narrowing to int32_t.
  return ClampCoord(total);
}

Ref<IActionDef> TActionDefCollection::SelectAction(int32_t state, int32_t value) {
  int64_t rest = value;
  for (int i = 0; i < GetCount(); ++i) {
    Ref<IActionDef> action = GetActionDef(Variant(int32_t{i}));
    if (!action || action->GetState() != state) continue;
    // For weights 3 and 5 (total 8, draws 0 to 7), draws 0 to 3 pick the first action. Draw 6
    // fails 3 >= 6, leaves a rest of 3, and picks the second because 5 >= 3. An action of weight 0
    // is picked when the rest is 0.
    if (action->GetProbability() >= rest) return action;
    rest -= action->GetProbability();
  }
  return nullptr;
}

Ref<IActionDef> TActionDefCollection::ChooseWeightedAction(int32_t state) {
  const int32_t total = GetTotalProbability(state);
  // Random(N): 0 to N - 1; 0 for 0; N + 1 to 0 for a negative N.
  const int32_t draw = total >= 0 ? RandomInt(total) : -RandomInt(ClampCoord(-int64_t{total}));
  return SelectAction(state, draw);
}

// --- TStateMachineWidget ---

void TStateMachineWidget::Init() {
  TVisualGroupWidget::Init();
  // The collection is created here, before LoadProperties fills it.
  actions_ = Create<TActionDefCollection>();
  current_state_ = 0;
  action_duration_ = 0;
}

void TStateMachineWidget::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  for (int i = 0; i < children_->GetCount(); ++i) {
    // Every loaded child starts hidden; only the running action's child is shown, by NextAction.
    if (Ref<IWidget> child = children_->GetWidgetByIndex(i)) child->SetVisible(false);
  }
  LoadChildObject(actions_.get(), node, "actiondefs", 0);
}

void TStateMachineWidget::SaveProperties(IHierStorage* node) {
  TVisualGroupWidget::SaveProperties(node);
  SaveChildObject(actions_.get(), node, "actiondefs");
}

void TStateMachineWidget::ReleaseReferences() {
  // The actions are cleared before the group releases its own references.
  actions_->Clear();
  current_action_.reset();
  TVisualGroupWidget::ReleaseReferences();
}

void TStateMachineWidget::SetOwner(IWidgetOwner* owner) {
  TVisualGroupWidget::SetOwner(owner);
  // ClearOwner resets current_action_, so a new attach starts from state 0.
  NextAction();
}

void TStateMachineWidget::ClearOwner() {
  StopActionWidget();
  current_action_.reset();
  TVisualGroupWidget::ClearOwner();
}

void TStateMachineWidget::DoUpdate(int32_t dt) {
  TVisualGroupWidget::DoUpdate(dt);
  // The clock counts up to the action's duration; with a duration of 0, a new action is drawn on
  // every update. When no action was found, the last duration still sets the wait before the retry
  // from state 0.
  if (current_time_ < action_duration_) return;
  current_time_ = 0;
  NextAction();
  SetChanged(true);
}

void TStateMachineWidget::StopActionWidget() {
  if (!current_action_) return;
  // An action naming no child has nothing to stop.
  if (Ref<IWidget> child = children_->GetWidget(Variant(current_action_->GetWidgetName()))) {
    child->Stop();
    child->SetVisible(false);
  }
}

void TStateMachineWidget::NextAction() {
  if (current_action_) {
    current_state_ = current_action_->GetNextState();
    // The stop must come before current_action_ is replaced, since it finds the child by the
    // running action's widget name.
    StopActionWidget();
  } else {
    current_state_ = 0;
  }
  current_action_ = actions_->ChooseWeightedAction(current_state_);
  // With no action for the state, nothing is shown and current_action_ stays null, so the next
  // step returns to state 0.
  if (!current_action_) return;
  action_duration_ = current_action_->GetDuration();
  if (Ref<IWidget> child = children_->GetWidget(Variant(current_action_->GetWidgetName()))) {
    child->Restart();
    child->SetVisible(true);
  }
}

void TActionDef::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TActionDef*>(&target);
  if (!t) return;
  t->state_ = state_;
  t->probability_ = probability_;
  t->duration_ = duration_;
  t->next_state_ = next_state_;
  t->widget_name_ = widget_name_;
}

void TStateMachineWidget::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  auto* t = dynamic_cast<TStateMachineWidget*>(&target);
  if (!t) return;
  // The running action itself is not copied, only the state and the duration.
  CopyCollection(actions_, t->actions_);
  t->current_state_ = current_state_;
  t->action_duration_ = action_duration_;
}

}  // namespace zk
