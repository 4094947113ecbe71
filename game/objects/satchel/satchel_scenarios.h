#pragma once

#include <cstdint>

#include "game/minigame/level_scenarios.h"
#include "widgets/widget.h"

namespace zk {

// The satchel game's start and end sequences. They run in the control's "scenario_group" and
// reach the window's "bg", "button_menu", "button_reset", "game_tip" and "button_skip" as
// "../../" paths from it, and the control's "fixed" (the board's frame), "timer" and "elements"
// as "../" paths. Their own child "internal" shows a picture of "fixed" in its place while the
// board fades in or out. Their "exit" reports their own name to "control_game" (command 11).
// Slides finish in the first half of "duration"; a "duration" of 0 or less puts everything at
// its end at once.

// "scenario_satchel_start_level": background and picture fade in, the menu button slides in
// from x 800 and the reset button from beyond the left edge, the tip and the skip button from
// where they stand to their "init_y"; the elements show, each with a small random delay; then
// the "text_visualization" child spells "LevelName" for 1.1 times its reveal time, and the board
// and the timer show.
class TScenarioSatchelStartLevel : public TLevelStartScenario {
 public:
  TScenarioSatchelStartLevel();
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state) override;
  void EnterMove(TState& state) override;
  void UpdateMove(TState& state, int32_t dt) override;
  void EnterShowLevel(TState& state) override;
  void EnterExit(TState& state) override;

 private:
  Ref<IWidget> Background;
  Ref<IWidget> Internal;
  Ref<IWidget> ButtonMenu;
  Ref<IWidget> ButtonReset;
  Ref<IWidget> GameTip;
  double GameTipFromY = 0;
  Ref<IWidget> ButtonSkip;
  double ButtonSkipFromY = 0;
};

// "scenario_satchel_end_level": the timer hides; background and picture fade out while the
// board and the elements are hidden, the menu button slides to x 800, the reset button beyond
// the left edge, the tip and the skip button above the top edge.
class TScenarioSatchelEndLevel : public TLevelEndScenario {
 public:
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state) override;
  void EnterHide(TState& state) override;
  void UpdateHide(TState& state, int32_t dt) override;

 private:
  Ref<IWidget> Background;
  Ref<IWidget> Internal;
  Ref<IWidget> ButtonMenu;
  Ref<IWidget> ButtonReset;
  Ref<IWidget> GameTip;
  double GameTipFromY = 0;
  Ref<IWidget> ButtonSkip;
  double ButtonSkipFromY = 0;
};

}  // namespace zk
