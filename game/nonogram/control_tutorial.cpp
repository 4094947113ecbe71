/*
 * Runs the nonogram tutorial. A command picks a range of steps, and GoToStep shows each step by
 * reading text properties from the matching child of "states". Mouse input claims cells on a board
 * built from the tutorial level definitions. TZimbrokTutorialCell turns its "state" text into
 * which of its children is visible. step_ must be set before the board, active cells, info cell
 * and tools are applied, because StepText reads every per-step setting from it. A right claim
 * opens the cell in both the widget and board_, refreshes the clues and may advance the step; a
 * wrong claim only shows the "hint" panel beside the cell.
 */
#include "game/nonogram/control_tutorial.h"

#include <exception>

#include "core/named_object.h"
#include "core/param_text.h"
#include "engine/engine_intf.h"
#include "game/common/game_commands.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// These state texts are shared by the cell and the control, and each also names the cell child
// that shows that look.
constexpr char kClosed[] = "closed";
constexpr char kActive[] = "active";
constexpr char kFull[] = "full";
constexpr char kEmpty[] = "empty";

// The tutorial's boards are 5 x 5; its breaking animation is that size's whatever the board.
constexpr char kBreakingFactory[] = "breaking_cell5_5";

// The error panel goes this far left of the cell, and below it (or above it near the bottom).
constexpr double kHintLeftOfCell = 120.0;
constexpr double kHintBelowCell = 65.0;
constexpr double kHintAboveCell = 10.0;
constexpr double kScreenBottom = 600.0;

// Turns a variant into text. Both an empty or null value and a conversion that throws give the
// default, so callers never see an exception from a malformed property.
std::string Text(const Variant& value, const std::string& default_value = {}) {
  try {
    return value.IsEmptyOrNull() ? default_value : value.ToString();
  } catch (const std::exception&) {
    return default_value;
  }
}

// The interface a game parameter holds; null for any other value.
template <class I>
Ref<I> ParamInterface(const Variant& value) {
  // Only interface-typed values are queried, and a query that throws counts as a missing
  // interface.
  if (value.Type() != VarType::Interface) return nullptr;
  try {
    return Query<I>(value.ToInterface());
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Splits a comma-separated list of "r_c" cell keys. Callers prefix each item with "cell" to find
// the widget.
TOneArrayOfString SplitCells(const std::string& list) {
  TOneArrayOfString items;
  SplitParamList(list, items, ',');
  return items;
}

}  // namespace

// --- Tutorial cell ---

Ref<IWidget> TZimbrokTutorialCell::Child(const char* name) {
  // Each look is optional: a missing children collection or a missing child gives null, and
  // callers skip it.
  Ref<IWidgetCollection> children = GetWidgets();
  return children ? children->GetWidgetByName(name) : nullptr;
}

Variant TZimbrokTutorialCell::GetProperty(const std::string& name) {
  // The base class handles every property first. Only "state" is answered from state_, replacing
  // whatever the base returned.
  Variant value = TAppearanceEffectWdiget::GetProperty(name);
  if (name == "state") return Variant(state_);
  return value;
}

void TZimbrokTutorialCell::SetProperty(const std::string& name, const Variant& value) {
  // The base class sees every write too. Writing the state it already has returns early, so a
  // repeated "full" does not restart the cell.
  TAppearanceEffectWdiget::SetProperty(name, value);
  if (name == "state") {
    const std::string state = Text(value);
    if (state == state_) return;
    state_ = state;
    RefreshState();
  } else if (name == "highlight") {
    // The highlight only reaches the "active" child while the cell is active. Any value other than
    // the text "yes" clears it.
    if (state_ != kActive) return;
    if (Ref<IWidget> active = Child(kActive))
      active->SetProperty("highlight", Variant(value.IsText() && value.ToString() == "yes"));
  }
}

void TZimbrokTutorialCell::SetOwner(IWidgetOwner* owner) {
  TAppearanceEffectWdiget::SetOwner(owner);
  // The state text is reset without RefreshState, so the children keep their visibility, and a
  // later write of "closed" is then a no-op.
  state_ = kClosed;
}

void TZimbrokTutorialCell::RefreshState() {
  // At most one child is shown: the one named like state_. A state that matches none of the four
  // hides all of them.
  if (Ref<IWidget> closed = Child(kClosed)) closed->SetVisible(state_ == kClosed);
  // Restart is called on the whole cell, not on the child, whenever the full look ends up visible.
  if (Ref<IWidget> full = Child(kFull)) {
    full->SetVisible(state_ == kFull);
    // The whole cell plays from its start each time it becomes full.
    if (full->GetVisible()) Restart();
  }
  if (Ref<IWidget> empty = Child(kEmpty)) empty->SetVisible(state_ == kEmpty);
  if (Ref<IWidget> active = Child(kActive)) active->SetVisible(state_ == kActive);
}

// --- Life cycle ---

void TZimbrokControlTutorial::Init() {
  TControlWidget::Init();
  // The collection is created here so that LoadProperties can fill it from the "grids" element.
  grid_defs_ = Create<TGridDefCollection>();
  drag_tool_ = kNoTool;
}

void TZimbrokControlTutorial::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  // Skipped when Init has not created the collection.
  if (grid_defs_) LoadChildObject(grid_defs_.get(), node, "grids", 0);
}

void TZimbrokControlTutorial::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  // Children are looked up once on attach. "control_tools" is a sibling found through the owner
  // and stays null without one.
  states_ = OwnChild("states");
  grid_ = OwnChild("grid");
  tools_ = owner ? owner->FindWidget("control_tools") : nullptr;
}

void TZimbrokControlTutorial::ClearOwner() {
  // Releases every held reference and clears the board before the base class detaches.
  tools_.reset();
  highlighted_cell_.reset();
  board_.Clear();
  grid_defs_.reset();
  step_.reset();
  states_.reset();
  tutorial_level_.reset();
  grid_.reset();
  TControlWidget::ClearOwner();
}

// --- Neighbours ---

IGameScreenOwner* TZimbrokControlTutorial::GetGameScreenOwner() {
  // Reached through the owner's event handler. Null when there is none, and then BuildBoard leaves
  // the old board in place.
  IEventHandler* handler = OwnerEventHandler();
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

Ref<IWidget> TZimbrokControlTutorial::OwnChild(const std::string& name) {
  return children_ ? children_->GetWidgetByName(name) : nullptr;
}

Ref<IWidgetCollection> TZimbrokControlTutorial::Cells() {
  // The board's cells are the children of "cells" inside "grid". When either is missing the result
  // is null, and StepCellsSolved counts that as solved.
  Ref<IWidget> group = grid_ ? grid_->FindWidget("cells") : nullptr;
  return group ? group->GetWidgets() : nullptr;
}

void TZimbrokControlTutorial::PlaySound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

std::string TZimbrokControlTutorial::StepText(const std::string& name,
                                              const std::string& default_value) {
  // Gives the default without a step or when reading throws. An empty or null property reads as
  // "", not the default, so an empty "enable_mouse" disables the mouse.
  if (!step_) return default_value;
  try {
    return Text(step_->GetPropertyDef(name, Variant(default_value)));
  } catch (const std::exception&) {
    return default_value;
  }
}

// --- Commands and events ---

void TZimbrokControlTutorial::OnCommand(int32_t code, IParamCollection* params) {
  TControlWidget::OnCommand(code, params);
  // Only the tutorial-part command is handled beyond the base. "all" covers steps 0-21, "part1"
  // 0-11 and "part2" 12-21; any other text keeps the previous range but still restarts from its
  // first step.
  if (code != cmdTutorialPart) return;
  const std::string part = GetTextParam(params, "tutorial_part");
  if (part == "all") {
    first_step_ = kBoardOneStep;
    last_step_ = kLastStep;
  } else if (part == "part1") {
    first_step_ = kBoardOneStep;
    last_step_ = kBoardTwoStep - 1;
  } else if (part == "part2") {
    first_step_ = kBoardTwoStep;
    last_step_ = kLastStep;
  }
  StartTutorial();
}

void TZimbrokControlTutorial::HandleEvent(IWidget* sender, int32_t, IParamCollection*) {
  if (!sender) return;
  // Dispatches on the sender's name; the event code and parameters are ignored.
  const std::string name = sender->GetName();
  if (name == "button_ok") {
    // Past last_step_ this hides the grid and reports the end instead of showing a step.
    GoToStep(current_step_ + 1);
  } else if (name == "button_close_hint") {
    ShowTutorialError(false, false, nullptr);
  } else if (name == "image_select") {
    SetActiveTool("arrow");
  } else if (name == "image_hammer") {
    SetActiveTool("hammer");
  } else if (name == "button_skip") {
    Ref<IWidget> hint = OwnChild("hint");
    // A skip is only reported while the error panel exists and is hidden.
    if (hint && !hint->GetVisible()) SendEvent(evTutorialSkip);
  }
}

void TZimbrokControlTutorial::SetActiveTool(const char* tool) {
  // The choice is forwarded to the tools control as an "active_tool" parameter; nothing happens
  // without that sibling.
  if (!tools_) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("active_tool", Variant(tool));
  tools_->OnCommand(cmdActiveTool, params.get());
}

// --- Steps ---

void TZimbrokControlTutorial::StartTutorial() {
  GoToStep(first_step_);
  // Hides any error panel left from an earlier run, after the first step has set step_.
  ShowTutorialError(false, false, nullptr);
}

void TZimbrokControlTutorial::GoToStep(int32_t n) {
  // The range check comes first. Passing the end leaves current_step_ and step_ unchanged.
  if (n > last_step_) {
    if (grid_) grid_->SetVisible(false);
    SendEvent(evTutorialFinished);
    return;
  }
  current_step_ = n;
  if (states_) {
    // The states widget switches its panel by index, and the step widget is the n-th child, so
    // step numbers must match child order. A negative n or a missing child ends the tutorial just
    // like passing the last step.
    states_->SetProperty("state", Variant(n));
    Ref<IWidgetCollection> steps = states_->GetWidgets();
    step_ = steps && n >= 0 ? steps->GetWidgetByIndex(n) : nullptr;
    if (!step_) {
      if (grid_) grid_->SetVisible(false);
      SendEvent(evTutorialFinished);
      return;
    }
    if (Ref<IWidget> test = OwnChild("TEST"))
      test->SetProperty("text", Variant("TUTORIAL STATE = " + step_->GetName()));
    // This is read only when states exist; otherwise mouse_enabled_ keeps its previous value.
    mouse_enabled_ = StepText("enable_mouse", "yes") == "yes";
  }
  // Steps 0 and 12 build boards 1 and 2. Every other step keeps the current board but still
  // reapplies the active cells, info cell and tools.
  if (n == kBoardOneStep || n == kBoardTwoStep) {
    BuildBoard(n == kBoardOneStep ? 1 : 2);
    if (grid_) grid_->SetVisible(true);
  }
  ApplyActiveCells();
  ShowInfoCell();
  ApplyStepTools();
}

void TZimbrokControlTutorial::BuildBoard(int32_t board_number) {
  if (Ref<IWidget> group = OwnChild("scenario_group")) {
    // Breaking animations still running from the previous board are removed first.
    if (Ref<IWidgetCollection> running = group->GetWidgets()) running->Clear();
  }
  IGameScreenOwner* game = GetGameScreenOwner();
  Ref<ILevelDefCollection> levels =
      game ? ParamInterface<ILevelDefCollection>(game->GetGameParam("level_tutorial_defs"))
           : nullptr;
  // Without the level list or the numbered level, the old level, board and cells stay as they
  // were.
  if (!levels) return;
  Ref<ILevelDef> level = levels->GetLevelDefByNumber(board_number);
  if (!level) return;
  tutorial_level_ = level;
  // Rows and columns come from the level's integer properties, 0 when absent.
  board_.BuildSolution(GetIntegerProperty(level.get(), "rows", 0),
                       GetIntegerProperty(level.get(), "cols", 0), level.get());
  highlighted_cell_.reset();
  // The layout is looked up by the board's size key, and def is null when no grid definition
  // matches that size.
  Ref<IGridDef> def =
      grid_defs_ ? grid_defs_->GetGridDef(Variant(GridSizeKey(board_.Rows(), board_.Cols())))
                 : nullptr;
  // Tutorial boards are small: no extra gap after every fifth cell.
  TGridLayout layout = TGridLayout::FromGridDef(def.get());
  layout.fivefold_shift = 0;
  board_.BuildCellsAndClues(this, grid_.get(), layout);
}

void TZimbrokControlTutorial::ApplyActiveCells() {
  Ref<IWidgetCollection> cells = Cells();
  if (!cells) return;
  // Cells still active from the previous step go back to closed before the new step's list is
  // applied. Opened cells are left alone.
  for (int i = 0; i < cells->GetCount(); ++i) {
    Ref<IWidget> cell = cells->GetWidgetByIndex(i);
    if (cell && GetTextProperty(cell.get(), "state") == kActive) {
      cell->SetProperty("state", Variant(kClosed));
      cell->SetProperty("highlight", Variant("no"));
    }
  }
  // Items with no matching cell widget are skipped.
  for (const std::string& item : SplitCells(StepText("active_cells", ""))) {
    if (Ref<IWidget> cell = cells->GetWidgetByName("cell" + item))
      cell->SetProperty("state", Variant(kActive));
  }
}

void TZimbrokControlTutorial::ShowInfoCell() {
  Ref<IWidget> info = OwnChild("info_cells");
  Ref<IWidgetCollection> children = info ? info->GetWidgets() : nullptr;
  if (!children) return;
  // An empty or missing "info_cell" hides every child.
  const std::string shown = StepText("info_cell", "");
  for (int i = 0; i < children->GetCount(); ++i) {
    Ref<IWidget> child = children->GetWidgetByIndex(i);
    if (!child) continue;
    // Every child restarts, including the hidden ones.
    child->Restart();
    child->SetVisible(!shown.empty() && child->GetName() == shown);
  }
}

void TZimbrokControlTutorial::ApplyStepTools() {
  // Any value other than "yes" hides both tool pictures and the selector's frame.
  const bool visible = StepText("tools_state", "yes") == "yes";
  if (Ref<IWidget> arrow = OwnChild("image_select")) arrow->SetVisible(visible);
  if (Ref<IWidget> hammer = OwnChild("image_hammer")) hammer->SetVisible(visible);
  if (Ref<IWidget> frame = tools_ ? tools_->FindWidget("frame") : nullptr)
    frame->SetVisible(visible);
  // Entering the step named "11" also sends the tools the select-arrow command.
  if (step_ && step_->GetName() == "11" && tools_) tools_->OnCommand(cmdSelectArrow, nullptr);
}

// --- The board ---

Ref<IWidget> TZimbrokControlTutorial::CellAt(int32_t x, int32_t y) {
  return TNonogramBoard::CellAt(this, grid_.get(), x, y);
}

void TZimbrokControlTutorial::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  // Hover highlighting runs only while the current step enables the mouse.
  if (mouse_enabled_) TNonogramBoard::HighlightUnderPointer(this, grid_.get(), highlighted_cell_);
}

bool TZimbrokControlTutorial::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseDown(x, y, shift, button);
  // The press position starts the next move's sweep.
  drag_pointer_ = {x, y};
  // Without active tools, the button number itself is the tool.
  int32_t tool = button;
  if (GetTextProperty(tools_.get(), "tools_state") == "active") {
    // With active tools, a right press outside a hammer drag only sends the tools an empty
    // active-tool command and claims nothing. Otherwise the tools' "active_tool" picks arrow or
    // hammer.
    if (button == kMouseRight && drag_tool_ != kToolHammer) {
      tools_->OnCommand(cmdActiveTool, nullptr);
      return result;
    }
    tool = GetTextProperty(tools_.get(), "active_tool") == "arrow" ? kToolArrow : kToolHammer;
  }
  if (Ref<IWidget> cell = CellAt(x, y)) ApplyTool(cell.get(), tool);
  return result;
}

bool TZimbrokControlTutorial::MouseMove(int32_t x, int32_t y, int32_t shift) {
  const bool result = TControlWidget::MouseMove(x, y, shift);
  // A move with no button held ends a drag whose release this control never saw.
  if (!(shift & (kMouseFlagLeft | kMouseFlagRight))) drag_tool_ = kNoTool;
  // Every cell the pointer passed since its last report is claimed in turn, until a claim
  // ends the drag.
  TNonogramBoard::Sweep(this, grid_.get(), drag_pointer_, {x, y}, shift, drag_tool_);
  return result;
}

bool TZimbrokControlTutorial::MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseUp(x, y, shift, button);
  // A release always ends the drag tool.
  drag_tool_ = kNoTool;
  return result;
}

void TZimbrokControlTutorial::ApplyTool(IWidget* cell, int32_t tool) {
  // Only active cells of the current board are claimed, and only while the step enables the mouse.
  if (!mouse_enabled_ || GetTextProperty(cell, "state") != kActive) return;
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  // The cell stays alive through the claim even when a new board replaces it meanwhile.
  Ref<IWidget> hold(cell);
  // The solution is read once: a right claim may move on to a step that builds another board.
  const int32_t value = board_.Get(r, c);
  // The arrow is right on a cell that is closed full, and the hammer on one that is closed empty.
  // A wrong claim ends the drag so the sweep stops at that cell; a right one keeps the tool for
  // the rest of the drag.
  if (tool == kToolArrow) {
    drag_tool_ = kToolArrow;
    if (value == TNonogramBoard::kClosedFull) {
      OpenCellFull(cell, true);
    } else if (value == TNonogramBoard::kClosedEmpty) {
      OpenCellEmpty(cell, false);
      drag_tool_ = kNoTool;
    }
  } else if (tool == kToolHammer) {
    drag_tool_ = kToolHammer;
    if (value == TNonogramBoard::kClosedEmpty) {
      OpenCellEmpty(cell, true);
    } else if (value == TNonogramBoard::kClosedFull) {
      OpenCellFull(cell, false);
      drag_tool_ = kNoTool;
    }
  }
}

void TZimbrokControlTutorial::OpenCellFull(IWidget* cell, bool right) {
  // A wrong claim only shows the error with the full-cell text; the widget and board stay closed.
  if (!right) {
    ShowTutorialError(true, true, cell);
    return;
  }
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  // Any earlier error is hidden before the widget and board are marked opened. AfterRightClaim
  // comes last because it may move to another step.
  ShowTutorialError(false, false, nullptr);
  cell->SetProperty("state", Variant(kFull));
  board_.Set(r, c, TNonogramBoard::kOpenedFull);
  PlaySound("sound_globe_ok");
  AfterRightClaim(cell);
}

void TZimbrokControlTutorial::OpenCellEmpty(IWidget* cell, bool right) {
  if (!right) {
    // A wrong hammer claim shows the error with the empty-cell text and leaves the cell closed.
    ShowTutorialError(true, false, cell);
    return;
  }
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  ShowTutorialError(false, false, nullptr);
  // A breaking animation is created at the cell's anchors under the cell's name and added to
  // "scenario_group". Without either one, the cell still opens, just without the animation.
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(cell->GetName()));
  params->SetValue("anchor_left", Variant(cell->GetAnchorLeft()));
  params->SetValue("anchor_top", Variant(cell->GetAnchorTop()));
  Ref<IWidget> breaking = CreateWidgetFromFactory(kBreakingFactory, params.get());
  Ref<IWidget> group = OwnChild("scenario_group");
  Ref<IWidgetCollection> running = group ? group->GetWidgets() : nullptr;
  if (breaking && running) {
    running->AddWidget(breaking);
    breaking->Restart();
  }
  cell->SetProperty("state", Variant(kEmpty));
  board_.Set(r, c, TNonogramBoard::kOpenedEmpty);
  PlaySound("sound_empty_ok");
  AfterRightClaim(cell);
}

void TZimbrokControlTutorial::AfterRightClaim(IWidget* cell) {
  // A board that is all open ends nothing here: the steps decide when the tutorial goes on.
  board_.UpdateClues(grid_.get(), cell);
  if (StepCellsSolved()) GoToStep(current_step_ + 1);
}

bool TZimbrokControlTutorial::StepCellsSolved() {
  Ref<IWidgetCollection> cells = Cells();
  if (!cells) return true;
  // True when none of the step's "cells_to_solve" is still active. An empty list counts as solved,
  // so a step without one advances on its first right claim.
  for (const std::string& item : SplitCells(StepText("cells_to_solve", ""))) {
    Ref<IWidget> cell = cells->GetWidgetByName("cell" + item);
    if (cell && GetTextProperty(cell.get(), "state") == kActive) return false;
  }
  return true;
}

void TZimbrokControlTutorial::ShowTutorialError(bool show, bool full, IWidget* cell) {
  Ref<IWidget> hint = OwnChild("hint");
  if (!hint) return;
  std::string text = StepText("error_text", "");
  // The text is never empty here, so the panel shows whenever show is true. The text is still set
  // when hiding.
  if (text.empty()) text = full ? "%tutorial_error_text_full%" : "%tutorial_error_text_empty%";
  hint->SetProperty("text", Variant(text));
  if (cell) {
    // For example, a cell at (300, 500) with a 60-high panel gives left 180 and top 565. Since 565
    // + 60 reaches 600, top becomes 500 - 10 - 60 = 430. A cell at left 100 clamps left to 0.
    double left = cell->GetAnchorLeft() - kHintLeftOfCell;
    if (left <= 0) left = 0;
    const double height = hint->GetHeight();
    double top = cell->GetAnchorTop() + kHintBelowCell;
    if (top + height >= kScreenBottom) {
      top = cell->GetAnchorTop() - kHintAboveCell - height;
      if (top <= 0) top = 0;
    }
    // Without a cell, the panel keeps its last position.
    hint->SetAnchorLeft(left);
    hint->SetAnchorTop(top);
  }
  hint->SetVisible(show && !text.empty());
}

}  // namespace zk
