#pragma once

#include <cstdint>

#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The restoration's opening and closing slides. Six widgets move, looked up from the control:
// the picture area "original", the game tip "../game_tip" and the skip button "../button_skip"
// between just above the top edge and their "init_y"; the panel "panel" between y 600 and its
// "init_y"; the menu button "../button_menu" between just beyond the left edge and its
// "init_x"; the hint button "../button_hint" between x 800 and its "init_x". Each slide is
// linear in time and ends exactly at its end point.
class TRestoreSlideScenario : public TControlStateScenario {
 public:
  void ClearOwner() override;

 protected:
  // Looks up the six widgets; each must exist.
  void FindWidgets();
  // Moves every widget a fraction P of the way out of view (P 0: in place, 1: out of view).
  void SlideOut(double p);
  double Progress();

  Ref<IWidget> PictureArea, Panel, GameTip, MenuButton, HintButton, SkipButton;
};

// "scenario_restore_start_level" (named "scenario_start_level"): slides in over "duration" ms
// (default 1000), then shows "LevelName" through a "text_visualization" child for 1.5 times its
// reveal, then ends and reports its name to the control.
class TScenarioRestoreStartLevel : public TRestoreSlideScenario {
 public:
  void Init() override;

  void EnterEnter(TState& state);
  void EnterStartLevel(TState& state);
  void UpdateStartLevel(TState& state, int32_t dt);
  void EnterShowLevel(TState& state);
  void EnterExit(TState& state);
};

// "scenario_restore_end_level" (named "scenario_end_level"): slides out over "duration" ms,
// then reports its name to the control and ends.
class TScenarioRestoreEndLevel : public TRestoreSlideScenario {
 public:
  void Init() override;

  void EnterEnter(TState& state);
  void EnterEndLevel(TState& state);
  void UpdateEndLevel(TState& state, int32_t dt);
  void EnterExit(TState& state);
};

}  // namespace zk
