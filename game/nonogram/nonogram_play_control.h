#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/nonogram/grid_defs.h"
#include "game/nonogram/nonogram_board.h"
#include "shell/controls/control_widget.h"

namespace zk {

class IGameScreenOwner;

// The board play of the nonogram and bonus game controls: the player's presses and drags turned
// into claims on cells (the arrow claims a cell filled, the hammer empty, a drag keeps to one
// row or column), the errors counted against a limit, one hint that opens a cell, the hover
// highlight, and the scenarios run in "scenario_group". What ends a board is left to the game:
// FinishBoard is called when the board is complete, when the errors pass the limit, and for the
// end scenarios' reports the game passes on.
//
// Widgets it expects: its own children "grid" (groups "cells" and "digits"), "scenario_group",
// "errors" (a number label) and "button_hint", and the sibling tools selector "control_tools".
class TNonogramPlayControl : public TControlWidget {
 public:
  // The play state.
  enum : uint8_t { kStateIdle = 0, kStateStarting = 1, kStatePlaying = 2 };
  // Tools.
  enum : int32_t { kNoTool = -1, kToolArrow = 0, kToolHammer = 1 };

  void Init() override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // The cell under a point given in the frame of the control's anchors (the frame its mouse
  // operations receive); null when no visible cell lies there.
  Ref<IWidget> CellAt(int32_t x, int32_t y);
  // The widget built by the factory Name with Params, added to "scenario_group" with
  // "control_game" set to this control; null without a group or factory, or when a child of
  // that name runs already.
  Ref<IWidget> RunScenario(const std::string& name, IParamCollection* params);

  uint8_t GetState() const { return state_; }
  // The solution value of a cell; -1 outside the board.
  int32_t GetSolution(int32_t row, int32_t col) const { return board_.Get(row, col); }
  int32_t GetHintsUsed() const { return hints_used_; }
  int32_t GetErrorCount() const { return error_count_; }
  int32_t GetErrorLimit() const { return error_limit_; }
  bool GetHintMode() const { return hint_mode_; }
  int32_t GetDragTool() const { return drag_tool_; }
  Ref<IWidget> GetHighlightedCell() const { return highlighted_cell_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // The board is complete (Solved) or lost to errors, or an end scenario has ended.
  virtual void FinishBoard(bool solved) = 0;
  // A scenario named by "scenario_to_finalize" has ended (command 11).
  virtual void OnScenarioFinished(IParamCollection* params) = 0;
  // A cell was opened, before a wrong claim counts as an error; Right for a right claim and
  // for a cell opened as a hint.
  virtual void OnCellOpened(bool /*right*/, IWidget* /*cell*/) {}
  // Whether a claim reads the cell's solution once, before the claim: a game whose claim may
  // build the next board at once must not test the new board's cell.
  virtual bool ReadsSolutionOnce() const { return false; }

  IGameScreenOwner* ScreenOwner();
  void SendEventWith(int32_t code, IParamCollection* params);
  void PlaySound(const std::string& name);
  void SetCursor(const std::string& name);
  Ref<IWidget> OwnChild(const std::string& name);
  void ClearScenarios();
  // Counters to 0, running scenarios removed, the drag ended.
  void ResetPlay();
  // The solution built from Def; the cells and clues laid out by Grid Defs' definition for the
  // board's size (from zeros without one) when there are Grid Defs.
  void BuildBoard(ILevelDef* def, IGridDefCollection* grid_defs);
  // While the board is played: play ends, the hint button comes back, and the end scenario
  // ("scenario_end_level" or "scenario_failed_level", with Params and Def's "rows" and "cols")
  // runs, or FinishBoard at once without one. False when the board was not played.
  bool EndPlay(bool solved, ILevelDef* def, IParamCollection* params);
  // Sets a one-time flag of the current profile and shows Screen when the flag was "no".
  void ShowOnce(const std::string& profile_value, const std::string& screen);
  void EnableHintButton();
  void ResetDragLine();

  Ref<IWidget> tools_;
  Ref<IWidget> highlighted_cell_;
  Ref<IWidget> grid_;
  Ref<IWidget> scenario_group_;
  uint8_t state_ = kStateIdle;
  int32_t hints_used_ = 0;
  int32_t error_limit_ = 0;
  int32_t error_count_ = 0;
  bool hint_mode_ = false;
  int32_t drag_tool_ = kNoTool;
  TNonogramBoard board_;

 private:
  void ApplyTool(IWidget* cell, int32_t tool);
  void OpenCellFull(IWidget* cell, bool claim_right);
  void OpenCellEmpty(IWidget* cell, bool claim_right);
  void UpdateClues(IWidget* cell);
  void RegisterError(IWidget* cell);
  void SetHintMode(bool on);
  static bool IsOnDragLine(IWidget* first, IWidget* second, IWidget* added);

  Ref<IWidget> first_line_cell_;
  Ref<IWidget> second_line_cell_;
  // Where the pointer was at the last press or move, in the control's frame.
  TPoint drag_pointer_;
};

}  // namespace zk
