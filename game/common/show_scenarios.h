#pragma once

#include <cstdint>
#include <string>

#include "widgets/scenarios/state_scenario.h"

namespace zk {

// The show scenarios bring a screen's controls on stage when the screen opens: three states,
// "enter" (bind the widgets, take their start positions), "move" (for the scenario's
// "duration" in ms, with the sound "sound_show_screen" at its start, each update interpolating
// the widgets towards the positions in their own "init_x" / "init_y") and "exit" (the scenario
// ends). A duration of 0 or less moves everything to its target at once. Widgets are found from
// the scenario's owner ("../button_start" ...); a missing one is skipped.
class TShowScreenScenario : public TStateScenario {
 public:
  void Init() override;

 protected:
  // Binds the widgets and takes the start values.
  virtual void BindWidgets() = 0;
  // Places the widgets for the time in the "move" state.
  virtual void MoveWidgets() = 0;
  virtual void Finish();

  Ref<IWidget> FindFromOwner(const std::string& path);
  // Progress through the move for a share of the duration: time in the state over
  // (Share x wait), at most 1; 1 when that wait is not positive.
  double Progress(double share) const;

 private:
  void EnterBind(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterExit(TState& state);
};

// "scenario_main_screen_show_screen": the main screen's five buttons move from the top of
// "button_options" (for all five) to their "init_y"; the medallion moves from its own top to
// its "init_y" within the first 70 % of the duration.
class TScenarioMainScreenShowScreen : public TShowScreenScenario {
 public:
  // Releases the widgets, then the group's detach.
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  void BindWidgets() override;
  void MoveWidgets() override;

 private:
  Ref<IWidget> button_options_;
  Ref<IWidget> button_credits_;
  Ref<IWidget> button_exit_;
  Ref<IWidget> button_help_;
  Ref<IWidget> button_start_;
  Ref<IWidget> medallion_;
  double start_top_ = 0.0;
  double medallion_start_top_ = 0.0;
};

// "scenario_mappart_screen_show_screen": "button_exit" slides from left 800 and "button_eye"
// from its own left to their "init_x", "control_map_part" from its top to top 0, "panel" from
// top 600 to its "init_y"; at the end "button_play" becomes visible.
class TScenarioMapPartScreenShowScreen : public TShowScreenScenario {
 public:
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  void BindWidgets() override;
  void MoveWidgets() override;
  void Finish() override;

 private:
  Ref<IWidget> button_play_;
  Ref<IWidget> button_eye_;
  Ref<IWidget> button_exit_;
  Ref<IWidget> map_part_;
  Ref<IWidget> panel_;
  double eye_start_left_ = 0.0;
  double map_start_top_ = 0.0;
};

}  // namespace zk
