#pragma once

#include <cstdint>
#include <string>

#include "core/named_object.h"
#include "core/persist_collections.h"
#include "widgets/group_widget.h"

namespace zk {

// One action of a state machine: in state "state" it may be drawn with weight "probability";
// it shows the child "widgetname" for "duration" milliseconds and then leads to "nextstate".
class IActionDef : public virtual INamedObject {
 public:
  virtual int32_t GetState() = 0;
  virtual std::string GetWidgetName() = 0;
  virtual int32_t GetProbability() = 0;
  virtual int32_t GetDuration() = 0;
  virtual int32_t GetNextState() = 0;
};

// The actions of a state machine, in file order, keyed by name.
class IActionDefCollection : public virtual ICollection {
 public:
  // A text key is a name, an integer key a position from 0; null when absent.
  virtual Ref<IActionDef> GetActionDef(const Variant& key) = 0;
  // Appends under the action's name; nothing for a null action or a name already present.
  virtual void AddActionDef(const Ref<IActionDef>& action) = 0;
  // The sum of the weights of the actions of that state.
  virtual int32_t GetTotalProbability(int32_t state) = 0;
  // Walking the actions of that state in order, the first whose weight is at least Value,
  // Value being reduced by each weight passed; null when the list ends first.
  virtual Ref<IActionDef> SelectAction(int32_t state, int32_t value) = 0;
  // SelectAction with a draw below the state's total weight from the process-wide generator.
  virtual Ref<IActionDef> ChooseWeightedAction(int32_t state) = 0;
};

// Element "actiondef": "name", "state", "probability", "duration", "nextstate", "widgetname".
class TActionDef : public TPersistObject, public virtual IActionDef {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  int32_t GetState() override { return state_; }
  std::string GetWidgetName() override { return widget_name_; }
  int32_t GetProbability() override { return probability_; }
  int32_t GetDuration() override { return duration_; }
  int32_t GetNextState() override { return next_state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t state_ = 0;
  int32_t probability_ = 0;
  int32_t duration_ = 0;
  int32_t next_state_ = 0;
  std::string widget_name_;
};

// Element "actiondefs" of "actiondef" elements.
class TActionDefCollection : public TStaticCreationPersistItemCollection,
                             public virtual IActionDefCollection {
 public:
  void Init() override;
  void AddItem(const Ref<IInterface>& item) override;

  Ref<IActionDef> GetActionDef(const Variant& key) override;
  void AddActionDef(const Ref<IActionDef>& action) override;
  int32_t GetTotalProbability(int32_t state) override;
  Ref<IActionDef> SelectAction(int32_t state, int32_t value) override;
  Ref<IActionDef> ChooseWeightedAction(int32_t state) override;
};

// "statemachine_widget": an idle animation. Its children are hidden; once attached it runs one
// action at a time, drawn by weight among the actions of the current state (state 0 at the
// start), showing and restarting the action's child until the action's duration has passed on
// the widget's clock; then the child is stopped and hidden and the next action is drawn for the
// action's next state. A state without actions leaves nothing running, and the next step
// starts again from state 0.
//
// Stored form adds the child "actiondefs".
class TStateMachineWidget : public TVisualGroupWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;
  // The group's attach, then the first action.
  void SetOwner(IWidgetOwner* owner) override;
  // Stops and hides the running action's child, then the group's detach.
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;

  Ref<IActionDefCollection> GetActions() const { return actions_; }
  int32_t GetCurrentState() const { return current_state_; }
  Ref<IActionDef> GetCurrentAction() const { return current_action_; }
  int32_t GetActionDuration() const { return action_duration_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void NextAction();
  // Stops and hides the child of the running action, when it has one.
  void StopActionWidget();

  Ref<TActionDefCollection> actions_;
  int32_t current_state_ = 0;
  Ref<IActionDef> current_action_;
  int32_t action_duration_ = 0;
};

}  // namespace zk
