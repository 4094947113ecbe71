#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/level_scenarios.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The scripted sequences of the find-the-differences game. Each runs in its control's
// "scenario_group", bound to the control through "control_game", and reads its timing from its
// own properties (the template's "extraparams"): "duration" in every one, "pause_duration" and
// "final_duration" in the end scenario. A wait of 0 or less puts everything at its end place
// at once.
//
// Widgets: the control's "group1" and "group2" (the two copies; "init_y" where they stand in
// play, "middle_x" where the end brings them), "../game_tip" and "../button_skip" from the
// control ("init_y"), "button_menu" and "button_hint" from the control's owner ("init_x").

// "scenario_diffs_start_level" (named "scenario_start_level"): the buttons, copies, tip and
// skip button slide from where they stand to their places in play, the copies in 1/1.7 of
// "duration"; then the "text_visualization" child spells "LevelName" and is given 1.5 times
// its reveal time; "exit" ends the scenario and reports its name to the control (command 11).
class TScenarioDiffsStartLevel : public TLevelStartScenario {
 public:
  // Its slide is the state "start_level".
  TScenarioDiffsStartLevel();
  void ClearOwner() override;

  void EnterEnter(TState& state) override;
  void UpdateMove(TState& state, int32_t dt) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IWidget> MenuButton, HintButton;
  Ref<IWidget> Picture1, Picture2;
  double MenuFromX = 0, MenuToX = 0;
  double HintFromX = 0, HintToX = 0;
  double Picture1FromY = 0, Picture1ToY = 0;
  double Picture2FromY = 0, Picture2ToY = 0;
  Ref<IWidget> GameTip;
  double GameTipFromY = 0;
  Ref<IWidget> SkipButton;
  double SkipFromY = 0;
};

// "scenario_diffs_end_level" (named "scenario_end_level"): the menu button leaves by the left
// edge, the hint button to x 800, tip and skip button above the top while the copies come
// together at their "middle_x" (in 1/1.3 of "duration"); a pause of "pause_duration"; the
// copies rise out of view over "final_duration"; "exit" reports its name, then ends.
class TScenarioDiffsEndLevel : public TControlStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;

  void EnterEnter(TState& state);
  void EnterEndLevel(TState& state);
  void UpdateEndLevel(TState& state, int32_t dt);
  void EnterPause(TState& state);
  void EnterFinal(TState& state);
  void UpdateFinal(TState& state, int32_t dt);
  void EnterExit(TState& state);
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IWidget> Picture1, Picture2;
  Ref<IWidget> MenuButton, HintButton;
  Ref<IWidget> GameTip;
  double GameTipToY = 0;
  Ref<IWidget> SkipButton;
  double SkipToY = 0;
  double MenuFromX = 0, MenuToX = 0;
  double HintFromX = 0, HintToX = 0;
  double Picture1FromX = 0, Picture1ToX = 0;
  double Picture2FromX = 0, Picture2ToX = 0;
  double Picture1FromY = 0, Picture1ToY = 0;
  double Picture2FromY = 0, Picture2ToY = 0;
};

// "scenario_find_diff": the patch at "../" + "diff_name" from the scenario's owner fades from
// 255 to 0 over "duration" while its child "ps_selecteddiff" bursts 30 particles of the
// patch's image from its place; "exit" marks the patch dead and reports "scenario_find_diff"
// to the control, whatever the scenario's own name. Without the patch it reports at once.
class TScenarioDiffsFindDiff : public TControlStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;

  void EnterEnter(TState& state);
  void EnterHideDiff(TState& state);
  void UpdateHideDiff(TState& state, int32_t dt);
  void EnterExit(TState& state);

 private:
  Ref<IWidget> Diff;
  Ref<IWidget> Particles;
};

}  // namespace zk
