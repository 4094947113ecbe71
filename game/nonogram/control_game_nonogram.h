#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/nonogram/grid_defs.h"
#include "game/nonogram/nonogram_board.h"
#include "shell/controls/control_widget.h"

namespace zk {

class IGameScreenOwner;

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
class TZimbrokControlGameNonogram : public TControlWidget {
 public:
  static constexpr const char* kTypeName = "ZimbrokControlGameNonogram";

  // The play state.
  enum : uint8_t { kStateIdle = 0, kStateStarting = 1, kStatePlaying = 2 };
  // Values of the solution.
  enum : int32_t {
    kClosedEmpty = TNonogramBoard::kClosedEmpty,
    kClosedFull = TNonogramBoard::kClosedFull,
    kOpenedFull = TNonogramBoard::kOpenedFull,
    kOpenedEmpty = TNonogramBoard::kOpenedEmpty
  };
  // Tools.
  enum : int32_t { kNoTool = -1, kToolArrow = 0, kToolHammer = 1 };

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // Starts the current level anew: counters to 0, running scenarios removed, the board built,
  // the errors and timer reset, the start scenario run; the state becomes "starting".
  void StartNonogramLevel();
  // The cell under a point given in the frame of the control's anchors (the frame its mouse
  // operations receive); null when no visible cell lies there.
  Ref<IWidget> CellAt(int32_t x, int32_t y);
  // The widget built by the factory Name with Params, added to "scenario_group" with
  // "control_game" set to this control; null without a group or factory, or when a child of
  // that name runs already.
  Ref<IWidget> RunScenario(const std::string& name, IParamCollection* params);

  uint8_t GetState() const { return state_; }
  int32_t GetRows() const { return board_.Rows(); }
  int32_t GetCols() const { return board_.Cols(); }
  // The solution value of a cell; -1 outside the board.
  int32_t GetSolution(int32_t row, int32_t col) const { return board_.Get(row, col); }
  int32_t GetHintsUsed() const { return hints_used_; }
  int32_t GetErrorCount() const { return error_count_; }
  int32_t GetErrorLimit() const { return error_limit_; }
  bool GetHintMode() const { return hint_mode_; }
  int32_t GetDragTool() const { return drag_tool_; }
  const std::string& GetTitle() const { return title_; }
  Ref<ILevelDef> GetLevelDef() const { return level_def_; }
  Ref<IGridDefCollection> GetGridDefs() const { return grid_defs_; }
  Ref<IWidget> GetHighlightedCell() const { return highlighted_cell_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  IGameScreenOwner* ScreenOwner();
  void SendEventWith(int32_t code, IParamCollection* params);
  void PlaySound(const std::string& name);
  void SetCursor(const std::string& name);
  Ref<IWidget> OwnChild(const std::string& name);

  void StartLevelCommand(IParamCollection* params);

  void ApplyTool(IWidget* cell, int32_t tool);
  void OpenCellFull(IWidget* cell, bool claim_right);
  void OpenCellEmpty(IWidget* cell, bool claim_right);
  void UpdateClues(IWidget* cell);
  void RegisterError(IWidget* cell);
  void SetHintMode(bool on);
  void EnableHintButton();
  void OnScenarioFinished(IParamCollection* params);
  void FinishNonogramLevel(bool solved);
  void ResetDragLine();
  static bool IsOnDragLine(IWidget* first, IWidget* second, IWidget* added);
  // Sets a one-time flag of the current profile and shows Screen when the flag was "no".
  void ShowOnce(const std::string& profile_value, const std::string& screen);

  Ref<IWidget> tools_;
  Ref<IWidget> highlighted_cell_;
  Ref<IWidget> grid_;
  Ref<IWidget> scenario_group_;
  Ref<IGridDefCollection> grid_defs_;
  std::string title_;
  uint8_t state_ = kStateIdle;
  Ref<ILevelDef> level_def_;
  int32_t hints_used_ = 0;
  int32_t error_limit_ = 0;
  int32_t error_count_ = 0;
  bool hint_mode_ = false;
  Ref<IWidget> first_line_cell_;
  Ref<IWidget> second_line_cell_;
  int32_t drag_tool_ = kNoTool;
  // Where the pointer was at the last press or move, in the control's frame.
  TPoint drag_pointer_;
  TNonogramBoard board_;
};

}  // namespace zk
