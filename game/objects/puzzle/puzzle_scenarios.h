#pragma once

#include <cstdint>

#include "game/minigame/level_scenarios.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The puzzle's scripted sequences. They run in the control's "scenario_group" bound to the
// control ("control_game"); paths without the control are taken from that group, so "../" is
// the control and "../../" the screen's window. Each reads its length from "duration" (ms; 0
// or less: the end at once) and, from its "exit" state, reports its own name to the control
// (command 11). A transparency is the progress times 255, rounded, in its low 8 bits.

// "scenario_show_image": the pieces ("../elements") hide and the whole picture
// ("../puzzle_picture") shows and fades in from transparent to opaque.
class TScenarioShowImage : public TControlStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterShow(TState& state);
  void UpdateShow(TState& state, int32_t dt);
  void EnterExit(TState& state);

 private:
  Ref<IWidget> Picture;
  Ref<IWidget> Pieces;
};

// "scenario_puzzle_start_level": the control's "elements" show; the window's "bg" fades in over
// "duration" while, in its first half, "button_menu" slides in from x 800 to its "init_x" and
// "game_tip" and "button_skip" slide from where they stand to their "init_y"; then the child
// "text_visualization" spells "LevelName" and is given 1.1 times its reveal time.
class TScenarioPuzzleStartLevel : public TLevelStartScenario {
 public:
  TScenarioPuzzleStartLevel();
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state) override;
  void UpdateMove(TState& state, int32_t dt) override;

 private:
  Ref<IWidget> ButtonMenu;
  Ref<IWidget> Background;
  Ref<IWidget> GameTip;
  double GameTipFromY = 0;
  Ref<IWidget> ButtonSkip;
  double ButtonSkipFromY = 0;
};

// "scenario_puzzle_end_level": the control's "puzzle_picture_under" hides at once and its
// "timer" when the fade begins; over "duration" the timer, the control's "puzzle_picture" and
// "fixed/frame" and the window's "bg" fade out, and in its first half "button_menu" slides from
// its "init_x" to x 800 and "game_tip" and "button_skip" from their "init_y" to just above the
// top edge.
class TScenarioPuzzleEndLevel : public TLevelEndScenario {
 public:
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state) override;
  void EnterHide(TState& state) override;
  void UpdateHide(TState& state, int32_t dt) override;

 private:
  Ref<IWidget> Background;
  Ref<IWidget> Frame;
  Ref<IWidget> Picture;
  Ref<IWidget> Timer;
  Ref<IWidget> ButtonMenu;
  Ref<IWidget> GameTip;
  double GameTipToY = 0;
  Ref<IWidget> ButtonSkip;
  double ButtonSkipToY = 0;
};

}  // namespace zk
