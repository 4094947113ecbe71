#pragma once

#include <cstdint>
#include <string>

#include "core/persist_intf.h"
#include "functions/path_function.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The reaction game's scenarios. They run in the reaction control's "scenario_group", bound to
// the control ("control_game"), and reach its children ("cards", "counter", "timer",
// "control_animal") and, through "../", the screen's "mat" and "game_tip". The card scenarios
// end by becoming dead without a report; the start and end scenarios report their own name
// (command 11) from "exit". A wait of 0 or less puts a slide at its end at once.

// "scenario_open_card": the card "cards/" + "widgetname" turns face up; the scenario lasts its
// turn.
class TScenarioOpenCard : public TControlStateScenario {
 public:
  void Init() override;
  void EnterEnter(TState& state);
  void EnterExit(TState& state);
};

// Turns every card of "cards" that does not show the target side; plays "sound_effect" when
// one turned and lasts the turn of the last one that turned.
class TScenarioTurnAllCards : public TControlStateScenario {
 public:
  void Init() override;
  void EnterEnter(TState& state);
  void EnterExit(TState& state);

 protected:
  virtual std::string TargetState() const = 0;
};

// "scenario_open_cards": every card face up.
class TScenarioOpenCards : public TScenarioTurnAllCards {
 protected:
  std::string TargetState() const override { return "face"; }
};

// "scenario_close_cards": every card face down.
class TScenarioCloseCards : public TScenarioTurnAllCards {
 protected:
  std::string TargetState() const override { return "back"; }
};

// "scenario_flying_fish": the child "fish" flies from ("init_x", "init_y") to ("end_x",
// "end_y") in "duration" ms along the path function of the element "function", disappears,
// and the control's "control_animal" plays its "animation_catch" (the scenario lasts it) with
// the screen sound "sound_seagull". Without a path the fish stays at its start.
class TScenarioFlyingFish : public TControlStateScenario {
 public:
  ~TScenarioFlyingFish() override;
  void Init() override;
  // The inherited load, then the path function of the child element "function".
  void LoadProperties(IHierStorage* node) override;
  // The path is not stored.
  void SaveProperties(IHierStorage* node) override;
  void ClearOwner() override;

  void EnterEnter(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterCatch(TState& state);
  void EnterExit(TState& state);

  const Ref<IPathFunction>& GetFlightPath() const { return Path; }

 private:
  Ref<IPathFunction> Path;
  double InitX = 0, InitY = 0, EndX = 0, EndY = 0;
  Ref<IWidget> Fish;
};

// What the reaction game's start and end scenarios share: the mat ("../mat" from the control),
// the control's "cards", "control_animal" and "counter", the tip ("../game_tip"), and the
// slide of the mat and the tip.
class TReactionLevelScenario : public TControlStateScenario {
 public:
  void ClearOwner() override;

 protected:
  // Looks up the mat, the cards, the animal, the counter and the tip from the control.
  void FindBoard();

  Ref<IWidget> Mat, Cards, Animal, Counter;
  int32_t MoveFrom = 0, MoveTo = 0;
  Ref<IWidget> GameTip;
  double GameTipFromY = 0;
};

// "scenario_reaction_start_level": the mat comes in from the right as a strip (left 800 to 0,
// top 285, height 30) while the tip slides down to its "init_y", both in "duration"; in 300 ms
// the strip widens to 455 pixels while its top moves to "end_y"; then the cards, the counter,
// the animal and the timer show and "text_visualization" spells "LevelName", given 1.5 times
// its reveal time.
class TScenarioReactionStartLevel : public TReactionLevelScenario {
 public:
  void Init() override;

  void EnterEnter(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterWiden(TState& state);
  void UpdateWiden(TState& state, int32_t dt);
  void EnterShowLevelName(TState& state);
  void EnterExit(TState& state);

 private:
  int32_t HeightFrom = 0, HeightTo = 0;
};

// "scenario_reaction_end_level": the cards, the counter and the animal hide, 700 ms pass, then
// in "duration" the mat sinks to top 600 and the tip rises to just above the top edge; the
// timer hides.
class TScenarioReactionEndLevel : public TReactionLevelScenario {
 public:
  void Init() override;

  void EnterEnter(TState& state);
  void EnterHide(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterExit(TState& state);
};

}  // namespace zk
