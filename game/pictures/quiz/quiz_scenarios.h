#pragma once

#include <cstdint>

#include "game/minigame/level_scenarios.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The quiz's opening and closing sequences. Each runs in the control's "scenario_group", bound
// to the control through "control_game"; its "exit" ends it and reports its own name to the
// control (command 11). Every slide is linear in time and stands at its end point on the frame
// in which its wait elapses.

// "scenario_quiz_start_level" (named "scenario_start_level"): "frame_places" and
// "frame_icons" slide in "duration" ms from ("places_x1", "places_y1") to ("places_x2",
// "places_y2") and from ("icons_x1", "icons_y1") to ("icons_x2", "icons_y2") while the game tip
// comes down to its "init_y" and the skip button in to its "init_x"; then the level's name
// ("LevelName") is spelt by a "text_visualization" child and given 1.1 times its reveal; then
// the places, the icons and the timer (at "timer_y") are shown.
class TScenarioQuizStartLevel : public TLevelStartScenario {
 public:
  TScenarioQuizStartLevel();
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state) override;
  void EnterMove(TState& state) override;
  void UpdateMove(TState& state, int32_t dt) override;
  void EnterExit(TState& state) override;

 private:
  Ref<IWidget> FramePlaces;
  Ref<IWidget> FrameIcons;
  int32_t PlacesX1 = 0, PlacesY1 = 0, PlacesX2 = 0, PlacesY2 = 0;
  int32_t IconsX1 = 0, IconsY1 = 0, IconsX2 = 0, IconsY2 = 0;
  Ref<IWidget> GameTip;
  double GameTipTop = 0;
  Ref<IWidget> ButtonSkip;
  double ButtonSkipLeft = 0;
};

// "scenario_quiz_end_level" (named "scenario_end_level"): in "duration" ms the places, their
// frame, the icons (which sit on the places) and the timer move down by "places_shift", the
// icon frame by "icons_shift", and the tip leaves over the top edge; then every icon, in the
// order of the level's items, is shown by a "zoom_icon" child of "icons" started
// "delaytime" ms after the previous one; then in "duration" / 2 ms the board drops until the
// places' frame stands at y = 600, and everything is hidden.
class TScenarioQuizEndLevel : public TControlStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterZoom(TState& state);
  void EnterHide(TState& state);
  void UpdateHide(TState& state, int32_t dt);
  void EnterExit(TState& state);

  // The first child of "icons" whose "quiz_id" is Id; null when none.
  Ref<IWidget> FindIconByQuizId(int32_t id);

 private:
  void ZoomIcons();

  Ref<IWidget> FramePlaces, FrameIcons;
  Ref<IWidget> Places, Icons, Timer;
  int32_t PlacesTop = 0, IconsTop = 0, FrameIconsTop = 0, FramePlacesTop = 0, TimerTop = 0;
  int32_t PlacesShift = 0, IconsShift = 0;
  Ref<IWidget> GameTip;
  double GameTipTarget = 0;
};

}  // namespace zk
