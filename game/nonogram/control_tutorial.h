#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/nonogram/grid_defs.h"
#include "game/nonogram/nonogram_board.h"
#include "shell/controls/control_widget.h"
#include "widgets/effects/appearance_effect.h"

namespace zk {

// "ZimbrokTutorialCell": one square of a tutorial board. Like the nonogram cell it knows
// nothing of the solution; its state text picks one of four looks among its own children,
// each optional:
//   "closed"  a cell the current step does not let the player touch
//   "active"  a closed cell the player may claim now; takes "highlight"
//   "full"    opened as filled; the whole cell plays from its start each time it becomes full
//   "empty"   opened as empty
// Any other state hides all four.
//
// Properties (after the inherited handling): "state" (read: the state text; write: a
// different text becomes the state and the looks follow it) and "highlight" (write, only while
// "active": the child "active" gets "highlight" true for the text "yes", false otherwise).
// The state is "closed" once the cell is attached; attaching does not change the looks.
class TZimbrokTutorialCell : public TAppearanceEffectWdiget {
 public:
  static constexpr const char* kTypeName = "ZimbrokTutorialCell";

  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;

  const std::string& GetState() const { return state_; }

 private:
  void RefreshState();
  Ref<IWidget> Child(const char* name);

  std::string state_;
};

// "ZimbrokControlTutorial": plays the nonogram tutorial, a list of steps on two small boards.
// Each step is a child of the own "states" (a states widget, which shows the step's own panel)
// and says, in its properties (extra parameters):
//   "enable_mouse"    "yes" (default): the board takes hover and claims
//   "active_cells"    cells the player may claim now, "r_c" names separated by ","
//   "cells_to_solve"  cells whose opening moves on to the next step by itself
//   "error_text"      the text of a wrong claim (default: the language texts
//                     "%tutorial_error_text_full%" / "%tutorial_error_text_empty%")
//   "info_cell"       the child of "info_cells" to show
//   "tools_state"     "yes" (default): the tool pictures and the selector's frame are shown
// The step named "11" also selects the arrow. Step 0 builds board 1 and step 12 board 2, from
// the level definitions numbered 1 and 2 of the game parameter "level_tutorial_defs", laid
// out by the control's own grid definitions (element "grids") without the extra gap after
// every fifth cell; cells, clue digits and breaking animations come from the factories
// "cell<key>", "digit<key>" and "breaking_cell5_5".
//
// A right claim on an active cell opens it; a wrong one only shows the error panel "hint"
// beside the cell. The control handles its own children's events: "button_ok" moves on a
// step, "button_close_hint" hides the error panel, "image_select" / "image_hammer" choose the
// tool on the sibling "control_tools", "button_skip" asks to skip (only while no error is
// shown).
//
// Command 12 ("tutorial_part": "all" steps 0-21, "part1" 0-11, "part2" 12-21; any other text
// keeps the range) starts at the range's first step. Events to the screen (sender: the
// control, no parameters): 0x800B the last step is passed, 0x800C the player asks to skip.
class TZimbrokControlTutorial : public TControlWidget, public virtual IEventHandler {
 public:
  static constexpr const char* kTypeName = "ZimbrokControlTutorial";

  enum : int32_t { kNoTool = -1, kToolArrow = 0, kToolHammer = 1 };
  // The first steps of the two boards and the last step of the whole tutorial.
  enum : int32_t { kBoardOneStep = 0, kBoardTwoStep = 12, kLastStep = 21 };

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  // The control itself: the events of its buttons come here.
  IEventHandler* GetEventHandler() override { return this; }
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // IEventHandler
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  IEngine* GetEngine() override { return TControlWidget::GetEngine(); }
  IGameScreenOwner* GetGameScreenOwner() override;

  // Shows step N: past the range's last step (or past the last child of "states") the grid
  // is hidden and the end is reported; otherwise the step's panel, mouse, board (at steps 0
  // and 12), active cells, information cell and tools.
  void GoToStep(int32_t n);
  // The cell under a point in the frame of the control's anchors; null when none.
  Ref<IWidget> CellAt(int32_t x, int32_t y);

  int32_t GetFirstStep() const { return first_step_; }
  int32_t GetLastStep() const { return last_step_; }
  int32_t GetCurrentStep() const { return current_step_; }
  bool GetMouseEnabled() const { return mouse_enabled_; }
  int32_t GetDragTool() const { return drag_tool_; }
  int32_t GetRows() const { return board_.Rows(); }
  int32_t GetCols() const { return board_.Cols(); }
  // The solution value of a cell (TNonogramBoard's values); -1 outside the board.
  int32_t GetSolution(int32_t row, int32_t col) const { return board_.Get(row, col); }
  Ref<ILevelDef> GetTutorialLevel() const { return tutorial_level_; }
  Ref<IWidget> GetStep() const { return step_; }
  Ref<IWidget> GetHighlightedCell() const { return highlighted_cell_; }

 private:
  Ref<IWidget> OwnChild(const std::string& name);
  Ref<IWidgetCollection> Cells();
  void PlaySound(const std::string& name);
  std::string StepText(const std::string& name, const std::string& default_value);

  void StartTutorial();
  void BuildBoard(int32_t board_number);
  void ApplyActiveCells();
  void ShowInfoCell();
  void ApplyStepTools();
  void ApplyTool(IWidget* cell, int32_t tool);
  void OpenCellFull(IWidget* cell, bool right);
  void OpenCellEmpty(IWidget* cell, bool right);
  // After a right claim: the next step when the step's cells are all opened.
  void AfterRightClaim(IWidget* cell);
  bool StepCellsSolved();
  // Shows (beside Cell) or hides the error panel; Full: the cell belongs filled.
  void ShowTutorialError(bool show, bool full, IWidget* cell);
  void SetActiveTool(const char* tool);

  int32_t first_step_ = 0;
  int32_t last_step_ = 0;
  Ref<ILevelDef> tutorial_level_;
  Ref<IGridDefCollection> grid_defs_;
  Ref<IWidget> grid_;
  Ref<IWidget> highlighted_cell_;
  int32_t current_step_ = 0;
  Ref<IWidget> step_;
  Ref<IWidget> states_;
  Ref<IWidget> tools_;
  int32_t drag_tool_ = kNoTool;
  // Where the pointer was at the last press or move, in the control's frame.
  TPoint drag_pointer_;
  bool mouse_enabled_ = false;
  TNonogramBoard board_;
};

}  // namespace zk
