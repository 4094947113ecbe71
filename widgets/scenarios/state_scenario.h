#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/scenarios/scenario.h"

namespace zk {

class TStateScenario;
struct TState;

// A handler of a state: a method of the scenario (or of a subclass) and the scenario it is
// called on; both empty when unassigned. A subclass passes its own methods:
//   AddState("enter", "exit", &TMyScenario::EnterStart, &TMyScenario::WaitElapsed, nullptr,
//            &TMyScenario::UpdateFade);
// AddState binds every handler to the scenario that adds the state.
template <class R, class... Args>
class TStateMethod {
 public:
  using Code = R (TStateScenario::*)(Args...);

  TStateMethod() = default;
  TStateMethod(std::nullptr_t) {}
  template <class S>
  requires std::derived_from<S, TStateScenario> TStateMethod(R (S::*code)(Args...))
      : code_(static_cast<Code>(code)) {}

  explicit operator bool() const { return code_ != nullptr && object_ != nullptr; }
  // Only for an assigned handler.
  R operator()(Args... args) const { return (object_->*code_)(args...); }

  void Bind(TStateScenario* object) { object_ = code_ ? object : nullptr; }
  TStateScenario* GetObject() const { return object_; }

 private:
  Code code_ = nullptr;
  TStateScenario* object_ = nullptr;  // not owned: the scenario that holds the state
};

// Runs when the state becomes current.
using TStateEvent = TStateMethod<void, TState&>;
// Is the state done? Unassigned means done at the first check.
using TStateCheckEvent = TStateMethod<bool, TState&>;
// May replace the successor's name (given by reference); leaving exactly "next" keeps the
// state's own successor.
using TStateSelectNextEvent = TStateMethod<void, std::string&, TState&>;
// Runs on every update while the state is current, with the time step in milliseconds.
using TStateUpdateEvent = TStateMethod<void, TState&, int32_t>;

// One state of a state scenario; made only by AddState and owned by the scenario's list.
struct TState {
  std::string Name;
  // The default successor; an empty name, or one that no state has, ends the scenario.
  std::string Next;
  TStateCheckEvent OnCheck;
  TStateEvent OnEnter;
  TStateSelectNextEvent OnSelectNext;
  TStateUpdateEvent OnUpdate;
};

// "state_scenario": a scenario that runs a machine of named states, one step per update. In
// its first update with a clock at 0 or more (a negative "currenttime" delays the start) it
// enters the state "enter" (letter case ignored), or the first state added; then, in every
// update, the current state's OnUpdate runs and its check decides whether to move on to its
// successor; at most one transition happens per update. A successor name that names no state
// ends the scenario (it marks itself dead and its owner's child list removes it).
//
// Subclasses add their states in Init, after this class's Init, with the ready-made handlers
// below or methods of their own; the states that wait call WaitFor (and StartChildWidget) in
// their OnEnter. Restart does not reset the machine: it goes on in its current state with its
// clock at 0. A plain "state_scenario" without states does nothing and never ends by itself.
//
// Properties: "force_complete" (Boolean; writing it only sets the flag).
class TStateScenario : public TScenario {
 public:
  void Init() override;
  Variant GetProperty(const std::string& name) override;
  // Failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  // The group's step, then the machine's (see the class comment).
  void DoUpdate(int32_t dt) override;

  // Ends the scenario at once: it marks itself dead.
  virtual void Complete();

  // The states: false, with nothing added, when a state of that name exists (letter case
  // ignored). Handlers are passed in this order (OnEnter before OnCheck), unassigned ones as
  // nullptr.
  bool AddState(const std::string& name, const std::string& next, TStateEvent on_enter,
                TStateCheckEvent on_check, TStateSelectNextEvent on_select_next,
                TStateUpdateEvent on_update);
  // Removes every state; a subclass calls it after its parent's Init to replace the parent's
  // states.
  void ClearStates();
  // The state of that name (letter case ignored), or null.
  TState* FindState(const std::string& name) const;
  int GetStateCount() const { return static_cast<int>(states_.size()); }

  // Sets the clock back to 0 when it is positive (a negative start delay stays), and the time
  // WaitElapsed waits for.
  void WaitFor(int32_t milliseconds);
  // Builds a widget from the factory FactoryName with Params (this scenario's factories first,
  // then outwards through its owners) and adds it to Container's children; with wait_for its
  // name also joins the wait list. Widget is null when there is no container, the container has
  // no child list, nothing was built, or the container already has a child of that name.
  void StartChildWidget(Ref<IWidget>& widget, IWidget* container, const std::string& factory_name,
                        IParamCollection* params, bool wait_for);
  // Appends Name and ";" to the wait list.
  void AddToWaitList(const std::string& name);

  // Ready-made handlers.
  // True once the clock has reached the time set by WaitFor; the wait time is then 0.
  bool WaitElapsed(TState& state);
  bool AlwaysDone(TState& state);
  // True when no name of the wait list is a running child (AnyNamedChildRunning); the list is
  // then emptied.
  bool ChildrenFinished(TState& state);
  // Marks the scenario dead at once.
  void FinishScenario(TState& state);

  // The current state; null before the first state and after the scenario ended by a name
  // that names no state.
  TState* GetCurrentState() const { return current_state_; }
  // Milliseconds since the current state was entered (handlers animate within a state by it).
  int32_t GetTimeInState() const { return time_in_state_; }
  // The wait set by WaitFor (handlers use it as the length of a state's animation).
  int32_t GetWaitTime() const { return wait_time_; }
  const std::string& GetWaitList() const { return wait_list_; }
  bool GetFirstUpdate() const { return first_update_; }
  bool GetForceComplete() const { return force_complete_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Makes the named state current and runs its OnEnter; a name that names no state ends the
  // scenario.
  void EnterState(const std::string& name);
  // The current state's check and, when it is done, the move to its successor.
  void CheckTransition();

 private:
  std::vector<std::unique_ptr<TState>> states_;
  TState* current_state_ = nullptr;  // one of states_
  bool first_update_ = true;
  bool force_complete_ = false;
  std::string wait_list_;
  int32_t time_in_state_ = 0;
  int32_t wait_time_ = 0;
};

// A state scenario bound to the game control that runs it, held through the property
// "control_game" (an interface value; one that is no widget leaves none). Its handlers send
// their commands to that control. Not registered: only the game's subclasses are.
class TControlStateScenario : public TStateScenario {
 public:
  Variant GetProperty(const std::string& name) override;
  // Failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  // Releases the control, then the group's detach.
  void ClearOwner() override;

  const Ref<IWidget>& GetControlGame() const { return control_game_; }

 private:
  Ref<IWidget> control_game_;
};

// Whether a name of Names (";"-separated, blanks at both ends of the text ignored, empty names
// skipped) is a path from Widget to a widget that is not dead. False for an empty list and for
// a null Widget.
bool AnyNamedChildRunning(IWidget* widget, const std::string& names);

}  // namespace zk
