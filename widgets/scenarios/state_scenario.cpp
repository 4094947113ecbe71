/*
 * Implements a machine of named states on top of the scenario clock. AddState builds owned TState
 * records whose handlers are bound to this scenario. DoUpdate enters the first state once the
 * clock reaches 0, then runs the current state's OnUpdate and CheckTransition on each update;
 * EnterState either switches state or marks the scenario dead. The ready-made handlers share
 * wait_time_ and wait_list_ with WaitFor, StartChildWidget and AddToWaitList, which a state's
 * OnEnter calls so that its check can wait.
 */
#include "widgets/scenarios/state_scenario.h"

#include "core/param_text.h"

namespace zk {

// --- TStateScenario ---

void TStateScenario::Init() {
  TScenario::Init();
  first_update_ = true;
  force_complete_ = false;
  ClearStates();
}

bool TStateScenario::AddState(const std::string& name, const std::string& next,
                              TStateEvent on_enter, TStateCheckEvent on_check,
                              TStateSelectNextEvent on_select_next, TStateUpdateEvent on_update) {
  if (FindState(name)) return false;
  auto state = std::make_unique<TState>();
  state->Name = name;
  state->Next = next;
  state->OnCheck = on_check;
  state->OnEnter = on_enter;
  state->OnSelectNext = on_select_next;
  state->OnUpdate = on_update;
  // Binding leaves a handler without code unbound, so its bool test stays false and it is never
  // called.
  state->OnCheck.Bind(this);
  state->OnEnter.Bind(this);
  state->OnSelectNext.Bind(this);
  state->OnUpdate.Bind(this);
  states_.push_back(std::move(state));
  return true;
}

void TStateScenario::ClearStates() {
  // current_state_ points into states_, so it is cleared first and never points at a destroyed
  // state.
  current_state_ = nullptr;
  states_.clear();
}

TState* TStateScenario::FindState(const std::string& name) const {
  for (const auto& state : states_) {
    if (SameTextAscii(state->Name, name)) return state.get();
  }
  return nullptr;
}

Variant TStateScenario::GetProperty(const std::string& name) {
  if (name == "force_complete") return Variant(force_complete_);
  return TScenario::GetProperty(name);
}

void TStateScenario::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "force_complete") {
      force_complete_ = value.ToBool();
      return;
    }
    TScenario::SetProperty(name, value);
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // The flag keeps its value.
  }
}

void TStateScenario::DoUpdate(int32_t dt) {
  TScenario::DoUpdate(dt);
  // Time in state grows even while a negative clock delays the start; EnterState sets it back to
  // 0.
  time_in_state_ = ClampCoord(int64_t{time_in_state_} + dt);
  if (current_time_ < 0) return;
  if (first_update_) {
    first_update_ = false;
    if (TState* first = FindState("enter")) {
      EnterState(first->Name);
    } else if (!states_.empty()) {
      EnterState(states_.front()->Name);
    }
  }
  if (TState* state = current_state_) {
    // A state entered in this update gets its OnUpdate and its check at once, so a state without a
    // check is left in the same update it was entered. Its successor's OnUpdate waits for the next
    // update.
    if (state->OnUpdate) state->OnUpdate(*state, dt);
    CheckTransition();
  }
}

void TStateScenario::CheckTransition() {
  TState* state = current_state_;
  if (!state) return;
  const bool done = state->OnCheck ? state->OnCheck(*state) : true;
  if (!done) return;
  // The successor starts as the state's Next, so a handler that leaves the string untouched keeps
  // it.
  std::string next = state->Next;
  if (state->OnSelectNext) {
    state->OnSelectNext(next, *state);
    if (next == "next") next = state->Next;
  }
  EnterState(next);
}

void TStateScenario::EnterState(const std::string& name) {
  current_state_ = FindState(name);
  if (!current_state_) {
    SetDead(true);
    return;
  }
  // Time in state is reset before OnEnter, so a handler entering the state sees 0 and may call
  // WaitFor.
  time_in_state_ = 0;
  if (current_state_->OnEnter) current_state_->OnEnter(*current_state_);
}

void TStateScenario::Complete() {
  SetDead(true);
}

void TStateScenario::WaitFor(int32_t milliseconds) {
  // A negative start delay is kept: with the clock at -500 and WaitFor(1000), WaitElapsed returns
  // true only after the clock has climbed 1500 ms.
  if (current_time_ > 0) current_time_ = 0;
  wait_time_ = milliseconds;
}

void TStateScenario::StartChildWidget(Ref<IWidget>& widget, IWidget* container,
                                      const std::string& factory_name, IParamCollection* params,
                                      bool wait_for) {
  // The reference is cleared first, so every early return leaves the caller's reference null.
  widget.reset();
  if (!container) return;
  Ref<IWidgetCollection> children = container->GetWidgets();
  if (!children) return;
  Ref<IWidget> built = CreateWidgetFromFactory(factory_name, params);
  if (!built) return;
  const std::string name = built->GetName();
  // A name already in use is not added twice; the built widget is then released when this function
  // returns.
  if (children->GetWidgetByName(name)) return;
  children->AddWidget(built);
  widget = built;
  if (wait_for) AddToWaitList(name);
}

void TStateScenario::AddToWaitList(const std::string& name) {
  wait_list_ += name + ";";
}

bool TStateScenario::WaitElapsed(TState&) {
  if (current_time_ < wait_time_) return false;
  // Clearing the wait lets a later state that checks WaitElapsed without calling WaitFor pass at
  // once while the clock is not negative.
  wait_time_ = 0;
  return true;
}

bool TStateScenario::AlwaysDone(TState&) {
  return true;
}

bool TStateScenario::ChildrenFinished(TState&) {
  if (AnyNamedChildRunning(this, wait_list_)) return false;
  // The list is emptied after success, so the next waiting state starts with a fresh list.
  wait_list_.clear();
  return true;
}

void TStateScenario::FinishScenario(TState&) {
  SetDead(true);
}

// --- TControlStateScenario ---

Variant TControlStateScenario::GetProperty(const std::string& name) {
  if (name == "control_game") return Variant(Ref<IInterface>(control_game_));
  return TStateScenario::GetProperty(name);
}

void TControlStateScenario::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "control_game") {
      control_game_.reset();
      control_game_ = Query<IWidget>(value.ToInterface());
      return;
    }
    TStateScenario::SetProperty(name, value);
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that holds no interface leaves no control.
  }
}

void TControlStateScenario::ClearOwner() {
  // The control is released before the base detach.
  control_game_.reset();
  TStateScenario::ClearOwner();
}

// --- Waiting for children ---

bool AnyNamedChildRunning(IWidget* widget, const std::string& names) {
  if (!widget) return false;
  const std::string text = TrimBlanks(names);
  size_t start = 0;
  // The test uses <= so the segment after the last ';' is also read. "a;b" reads "a" then "b";
  // "a;b;" ends with an empty segment that is skipped; an empty text yields false.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      Ref<IWidget> child = widget->FindWidget(text.substr(start, end - start));
      if (child && !child->GetDead()) return true;
    }
    start = end + 1;
  }
  return false;
}

void TStateScenario::CopyTo(TNamedObject& target) const {
  TScenario::CopyTo(target);
  auto* t = dynamic_cast<TStateScenario*>(&target);
  if (!t) return;
  t->first_update_ = first_update_;
  t->force_complete_ = force_complete_;
  t->wait_list_ = wait_list_;
  t->time_in_state_ = time_in_state_;
  t->wait_time_ = wait_time_;
  // The states are the class's own (made by Init); the copy stands in the state of that name.
  t->current_state_ = current_state_ ? t->FindState(current_state_->Name) : nullptr;
}

}  // namespace zk
