#pragma once

#include <cstdint>

#include "game/minigame/level_scenarios.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The tree game's start, hide-tips and end sequences. The start and end scenarios run bound to
// the tree control ("control_game") and reach the window's "game_tip", "button_menu",
// "button_skip" and "bg" as "../" paths from it and the board groups "places", "icons",
// "fixed" and "timer" as its children; their "exit" reports their own name (command 11). A
// slide with a wait of 0 or less puts the widget at its end at once.

// "scenario_tree_start_level": the tip panel slides to its "init_y", the menu button from
// x 800 and the skip button from where it stands to their "init_x" over "duration"; the
// "text_visualization" child spells "LevelName" and is given 1.1 times its reveal time; then
// the board shows, the timer stands at "timer_y" and shows, and the control is told.
class TScenarioTreeStartLevel : public TLevelStartScenario {
 public:
  TScenarioTreeStartLevel();
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state) override;
  void UpdateMove(TState& state, int32_t dt) override;
  void EnterExit(TState& state) override;

 private:
  Ref<IWidget> GameTip;
  double GameTipTop = 0;
  Ref<IWidget> ButtonSkip;
  double ButtonSkipLeft = 0;
  Ref<IWidget> ButtonMenu;
};

// "scenario_tree_hide_tips": a plain scenario in the control's "scenario_group" (paths from
// that group): over "duration" (1000 when empty) the tip panel leaves over the top edge, the
// menu button to x 800 and the skip button over the left edge, the control's timer hidden;
// then the window's "button_close" shows. It reports to nobody.
class TScenarioTreeHideTips : public TStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterExit(TState& state);

 private:
  Ref<IWidget> ButtonSkip;
  Ref<IWidget> GameTip;
  Ref<IWidget> ButtonMenu;
};

// "scenario_tree_end_level": the board and the window's "bg" hide, "duration" ms pass, and the
// control is told.
class TScenarioTreeEndLevel : public TLevelEndScenario {
 public:
  void EnterEnter(TState& state) override;
};

}  // namespace zk
