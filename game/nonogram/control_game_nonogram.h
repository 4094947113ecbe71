#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/nonogram/grid_defs.h"
#include "game/nonogram/nonogram_play_control.h"

namespace zk {

// "ZimbrokControlGameNonogram": the game control of a nonogram level. It builds the board of
// cells and clue digits from the level definition and the grid definition of the board size,
// turns the player's presses into claims on cells (the arrow claims a cell filled, the hammer
// empty), counts errors against the level's limit, reveals a cell for a hint and reports the
// end of the level to its screen.
//
// Widgets it expects: its own children "grid" (with the groups "cells" and "digits"),
// "scenario_group", "errors" (a number label), "timer" (the level timer) and "button_hint",
// and the sibling tools selector "control_tools". Widget factories, searched outwards from the
// control: "cell<key>", "digit<key>" and "breaking_cell<key>" for the board size key (see
// GridSizeKey), and one per scenario, named like the scenario. Missing ones are skipped.
//
// Data: the first child element "grids" of its element holds the grid definitions, published
// as the game parameter "grid_defs" while the control is attached.
//
// Commands: 5 start the level numbered by "level" (title "title"), 6 restart it, 10 hint mode
// on, 11 a scenario named by "scenario_to_finalize" has ended. Events to the screen: 0x8009 the
// level is loaded, 0x8005 completed, 0x8006 failed (sender: the control).
class TZimbrokControlGameNonogram : public TNonogramPlayControl {
 public:
  static constexpr const char* kTypeName = "ZimbrokControlGameNonogram";

  // Values of the solution.
  enum : int32_t {
    kClosedEmpty = TNonogramBoard::kClosedEmpty,
    kClosedFull = TNonogramBoard::kClosedFull,
    kOpenedFull = TNonogramBoard::kOpenedFull,
    kOpenedEmpty = TNonogramBoard::kOpenedEmpty
  };

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  // Time changes nothing of the board by itself: the highlight follows the pointer, which is
  // input, and the scenarios, counters and timer are children that answer for themselves.
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill() && ChildrenStill(); }
  int32_t StillFor() override {
    if (!IsOwnClass(this)) return TNonogramPlayControl::StillFor();
    return std::min(InOwnerTime(ClockStillFor()), InOwnerTime(ChildrenStillFor()));
  }

  // Starts the current level anew: counters to 0, running scenarios removed, the board built,
  // the errors and timer reset, the start scenario run; the state becomes "starting".
  void StartNonogramLevel();

  int32_t GetRows() const { return board_.Rows(); }
  int32_t GetCols() const { return board_.Cols(); }
  const std::string& GetTitle() const { return title_; }
  Ref<ILevelDef> GetLevelDef() const { return level_def_; }
  Ref<IGridDefCollection> GetGridDefs() const { return grid_defs_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  void FinishBoard(bool solved) override { FinishNonogramLevel(solved); }
  void OnScenarioFinished(IParamCollection* params) override;

 private:
  void StartLevelCommand(IParamCollection* params);
  void FinishNonogramLevel(bool solved);

  Ref<IGridDefCollection> grid_defs_;
  std::string title_;
  Ref<ILevelDef> level_def_;
};

}  // namespace zk
