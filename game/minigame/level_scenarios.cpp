/*
 * Defines two state-machine scenarios on TControlStateScenario. The start scenario runs enter,
 * then the slide state named at construction, then show_level, then exit. The end scenario runs
 * enter, hide and exit. The slide and hide states wait for the scenario's whole "duration"
 * property (0 when absent) until WaitElapsed holds. show_level calls ShowLevelName with the factor
 * and precision given to the constructor, and both exit states call FinishAndReport.
 */
#include "game/minigame/level_scenarios.h"

#include <utility>

#include "game/common/widget_values.h"

namespace zk {

// ---- Start ----

TLevelStartScenario::TLevelStartScenario(double name_wait_factor, TRevealPrecision name_precision,
                                         std::string slide_state)
    : NameWaitFactor(name_wait_factor),
      NamePrecision(name_precision),
      SlideState(std::move(slide_state)) {}

void TLevelStartScenario::Init() {
  TControlStateScenario::Init();
  // Each state names its successor. With SlideState "slide_in", for example, the chain is enter,
  // slide_in, show_level, exit. The last state has no successor.
  AddState("enter", SlideState, &TLevelStartScenario::EnterEnter, &TLevelStartScenario::AlwaysDone,
           nullptr, nullptr);
  AddState(SlideState, "show_level", &TLevelStartScenario::EnterMove,
           &TLevelStartScenario::WaitElapsed, nullptr, &TLevelStartScenario::UpdateMove);
  AddState("show_level", "exit", &TLevelStartScenario::EnterShowLevel,
           &TLevelStartScenario::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TLevelStartScenario::EnterExit, &TLevelStartScenario::AlwaysDone, nullptr,
           nullptr);
}

void TLevelStartScenario::EnterEnter(TState&) {}

void TLevelStartScenario::EnterMove(TState&) {
  // The wait is read when the state is entered, so a later change to "duration" does not affect a
  // slide that is already running.
  WaitFor(GetWholeProperty(this, "duration", 0));
}

void TLevelStartScenario::UpdateMove(TState&, int32_t) {}

void TLevelStartScenario::EnterShowLevel(TState&) {
  // The name is shown with the factor and precision fixed at construction.
  ShowLevelName(*this, NameWaitFactor, NamePrecision);
}

void TLevelStartScenario::EnterExit(TState&) {
  FinishAndReport(*this);
}

// ---- End ----

void TLevelEndScenario::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide", &TLevelEndScenario::EnterEnter, &TLevelEndScenario::AlwaysDone, nullptr,
           nullptr);
  AddState("hide", "exit", &TLevelEndScenario::EnterHide, &TLevelEndScenario::WaitElapsed, nullptr,
           &TLevelEndScenario::UpdateHide);
  AddState("exit", "", &TLevelEndScenario::EnterExit, &TLevelEndScenario::AlwaysDone, nullptr,
           nullptr);
}

void TLevelEndScenario::EnterEnter(TState&) {}

void TLevelEndScenario::EnterHide(TState&) {
  // The same "duration" wait as the start scenario's slide.
  WaitFor(GetWholeProperty(this, "duration", 0));
}

void TLevelEndScenario::UpdateHide(TState&, int32_t) {}

void TLevelEndScenario::EnterExit(TState&) {
  FinishAndReport(*this);
}

}  // namespace zk
