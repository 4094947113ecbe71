#pragma once

#include <cstdint>

#include "game/minigame/level_scenarios.h"
#include "widgets/widget.h"

namespace zk {

// The path game's start and end sequences. They run in the control's "scenario_group" and
// resolve their paths from it: "../" is the control, "../../" the screen's window. Over
// "duration" ms the window's "bg" and the scenario's child "internal" (a surface widget that
// shows a picture of the control's "fixed", taken on entry, laid exactly over it) fade in or
// out, while "button_menu", "game_tip" and "button_skip" slide in or out at twice that pace,
// the resting places being their "init_x" / "init_y", read anew at every update. Their "exit"
// reports their own name to the control (command 11). A "duration" of 0 puts everything at its
// end at once.

// "scenario_path_start_level": the pieces show, the background and the fixed parts fade in,
// the menu button comes in from x 800 and the tip and the skip button from where they stand;
// then the timer shows and the "text_visualization" child spells "LevelName", given 1.1 times
// its reveal time; the real "fixed" shows on exit.
class TScenarioPathStartLevel : public TLevelStartScenario {
 public:
  TScenarioPathStartLevel();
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
  Ref<IWidget> MenuButton;
  Ref<IWidget> GameTip;
  Ref<IWidget> SkipButton;
  double SkipFromY = 0;
  double GameTipFromY = 0;
};

// "scenario_path_end_level": "fixed" and every piece hide at once; the background and the
// picture of the fixed parts fade out while the menu button leaves to x 800 and the tip and the
// skip button over the top edge.
class TScenarioPathEndLevel : public TLevelEndScenario {
 public:
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state) override;
  void EnterHide(TState& state) override;
  void UpdateHide(TState& state, int32_t dt) override;

 private:
  Ref<IWidget> Background;
  Ref<IWidget> Internal;
  Ref<IWidget> SkipButton;
  double SkipToY = 0;
  Ref<IWidget> MenuButton;
  Ref<IWidget> GameTip;
  double GameTipToY = 0;
};

}  // namespace zk
