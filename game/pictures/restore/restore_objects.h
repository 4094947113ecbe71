#pragma once

#include <cstdint>
#include <string>

#include "widgets/group_widget.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokRestoreItem": a piece of the restoration board; a group the data names so that the
// piece's template ("restore_id", "state") reads as one.
class TZimbrokRestoreItem : public TVisualGroupWidget {};

// "scenario_restore_item_move": glides a dropped piece ("restore_item", its path from the
// control) in a straight line to ("final_x", "final_y") in "duration" ms (default 1000). A
// correct drop ("correct" "yes") then bursts 30 particles of the piece's image from a "ps_effect"
// child and waits for them; the piece ends "solved", or "normal" after a wrong drop.
class TRestoreItemMoveScenario : public TStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterMoving(TState& state);
  void UpdateMoving(TState& state, int32_t dt);
  void EnterShowEffect(TState& state);
  void EnterExit(TState& state);

 private:
  Ref<IWidget> Item;
  bool Correct = false;
  double StartX = 0, StartY = 0;
  double FinalX = 0, FinalY = 0;
  double StepX = 0, StepY = 0;
};

// "scenario_restore_hint": a few particles of the piece's image over the loose piece
// ("restore_item") and many over its outline in the picture ("original/conturs/" + its
// "restore_id"), both from the factory "ps_hint" (named after "ps_name"); ends when both
// bursts have.
class TRestoreHint : public TStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;

  void EnterEnter(TState& state);
  void EnterShowEffect(TState& state);
  void EnterExit(TState& state);

 private:
  Ref<IWidget> Item;
  Ref<IWidget> Contour;
};

// "scenario_restore_show_final" (named "scenario_show_final_room"): over "duration" ms the
// complete picture ("original/final_image") fades in while the pieces are hidden, and the
// child "ps_showeffect" emits particles over the child "mask", fewer and fewer until 2 s before
// the end; then it reports its name to the control (command 11).
class TScenarioRestoreShowFinal : public TControlStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterShow(TState& state);
  void UpdateShow(TState& state, int32_t dt);
  void EnterExit(TState& state);

  int32_t GetParticleBudget() const { return ParticleBudget; }

 private:
  int32_t ParticleBudget = 0;
  Ref<IWidget> FinalImage;
  Ref<IWidget> Mask;
  Ref<IWidget> Items;
  Ref<IWidget> Effect;
};

}  // namespace zk
