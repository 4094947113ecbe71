#pragma once

#include <cstdint>

#include "game/nonogram/scenario_panels.h"
#include "widgets/scenarios/state_scenario.h"

namespace zk {

// What the start of a nonogram level and of a bonus round share. The board of the control
// ("control_game") is hidden and its timer paused; the title is revealed by a widget of the
// factory "text_visualization" (given "LevelName"; the state lasts its "visualization_time");
// then a copy of every board cell comes into view from the factory
// "appearance_cell<rows>_<cols>" into the scenario's own child "cells", the k-th starting
// k x Round(1500 / m) ms later; then the clue digits show for 1000 ms; at "exit" the cells
// show, the timer runs and the control receives command 11. Properties read: "LevelName",
// "rows", "cols".
//
// States: "enter" -> "show_level_name" -> "show_cells" -> "show_digits" -> "exit".
class TScenarioStartBase : public TControlStateScenario {
 public:
  void Init() override;
  // Releases the widgets it holds, then detaches.
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Whether the blackout fades in and the panels slide in during the title.
  virtual bool MovesPanels() const = 0;

 private:
  void EnterBind(TState& state);
  void EnterShowLevelName(TState& state);
  void UpdateShowLevelName(TState& state, int32_t dt);
  void EnterShowCells(TState& state);
  void EnterShowDigits(TState& state);
  void EnterExit(TState& state);
  void ReleaseWidgets();

  Ref<IWidget> blackout_;
  uint8_t blackout_start_ = 0;
  Ref<IWidget> board_cells_;
  Ref<IWidget> clue_digits_;
  Ref<IWidget> timer_;
  Ref<IWidget> appearance_;
  int32_t rows_ = 0;
  int32_t cols_ = 0;
  TNonogramPanels panels_;
};

// "scenario_start_level": the start of a level: during the title the background's
// "../bg_group/blackout" fades in from its level to opaque and the panels slide from where the
// screen placed them to their home positions, arriving at half the title's time.
class TScenarioStartLevel : public TScenarioStartBase {
 public:
  static constexpr const char* kTypeName = "scenario_start_level";

 protected:
  bool MovesPanels() const override { return true; }
};

// "scenario_nonogram_start_round": the start of a later bonus round: the same without the
// blackout and the panels.
class TScenarioNonogramStartRound : public TScenarioStartBase {
 public:
  static constexpr const char* kTypeName = "scenario_nonogram_start_round";

 protected:
  bool MovesPanels() const override { return false; }
};

}  // namespace zk
