#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/scenario_steps.h"
#include "widgets/scenarios/state_scenario.h"

namespace zk {

// The start scenario most mini-games run, bound to the game control ("control_game"):
//   "enter"      EnterEnter, done at once;
//   the slide    (named "move" unless a game names it otherwise) EnterMove waits "duration" ms
//                (0 when empty), UpdateMove runs every frame, done when the wait has elapsed;
//   "show_level" the level's name (ShowLevelName with the game's factor and precision), done
//                when the wait has elapsed;
//   "exit"       the scenario marks itself dead and reports its name to the control.
// A game overrides the steps that do more; its factor, precision and slide name are given by
// its constructor.
class TLevelStartScenario : public TControlStateScenario {
 public:
  void Init() override;

  virtual void EnterEnter(TState& state);
  virtual void EnterMove(TState& state);
  virtual void UpdateMove(TState& state, int32_t dt);
  virtual void EnterShowLevel(TState& state);
  virtual void EnterExit(TState& state);

 protected:
  TLevelStartScenario(double name_wait_factor, TRevealPrecision name_precision,
                      std::string slide_state = "move");

 private:
  double NameWaitFactor;
  TRevealPrecision NamePrecision;
  std::string SlideState;
};

// The end scenario most mini-games run, bound to the game control:
//   "enter" EnterEnter, done at once;
//   "hide"  EnterHide waits "duration" ms (0 when empty), UpdateHide runs every frame, done
//           when the wait has elapsed;
//   "exit"  the scenario marks itself dead and reports its name to the control.
class TLevelEndScenario : public TControlStateScenario {
 public:
  void Init() override;

  virtual void EnterEnter(TState& state);
  virtual void EnterHide(TState& state);
  virtual void UpdateHide(TState& state, int32_t dt);
  virtual void EnterExit(TState& state);
};

}  // namespace zk
