#pragma once

#include <cstdint>

#include "functions/path_function.h"
#include "game/nonogram/scenario_panels.h"
#include "widgets/scenarios/state_scenario.h"

namespace zk {

// "scenario_failed_level": the end of a lost nonogram level. The timer of the control
// ("control_game") stops; every board cell is replaced by a widget of the factory
// "falling_cell" in the scenario's own child "cells" ("name", "anchor_left", "anchor_top" and
// "delaytime" given; its "surface" := the cell's picture), the last cell first, each
// Round(500 / n) ms after the one before from 100 ms on; meanwhile the background's
// "../bg_group/blackout" fades out and the panels slide off stage. When the cell that falls
// last has finished (its "durationtime"), the control receives command 11.
//
// States: "enter" -> "hide_cells" -> "exit".
class TScenarioFailedLevel : public TControlStateScenario {
 public:
  static constexpr const char* kTypeName = "scenario_failed_level";

  void Init() override;
  // Releases the widgets it holds, then detaches.
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

 private:
  void EnterBind(TState& state);
  void EnterHideCells(TState& state);
  void UpdateHideCells(TState& state, int32_t dt);
  void EnterExit(TState& state);
  void DropFallingCells();

  Ref<IWidget> blackout_;
  Ref<IWidget> board_cells_;
  Ref<IWidget> clue_digits_;
  Ref<IWidget> timer_;
  Ref<IWidget> falling_;
  TNonogramPanels panels_;
};

// "scenario_nonogram_error": the mark of a wrong claim. Its own child "error" flies from
// ("init_x", "init_y") to ("end_x", "end_y") along the path function of its data over
// "duration" ms; then the scenario ends without a command to anyone. Without a path function
// the mark stays at the start.
//
// Stored form, after the group's: the first child element "function" ("type": a path function
// type, "name", and the function's own data); it is read, never written.
//
// States: "enter" -> "move" -> "exit".
class TScenarioNonogramError : public TControlStateScenario {
 public:
  static constexpr const char* kTypeName = "scenario_nonogram_error";

  // Frees the path function's cells.
  ~TScenarioNonogramError() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;

  Ref<IPathFunction> GetPathFunction() const { return path_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void EnterPrepare(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterExit(TState& state);

  Ref<IPathFunction> path_;
  int32_t duration_ = 0;
  double start_x_ = 0.0;
  double start_y_ = 0.0;
  double end_x_ = 0.0;
  double end_y_ = 0.0;
  Ref<IWidget> error_;
};

}  // namespace zk
