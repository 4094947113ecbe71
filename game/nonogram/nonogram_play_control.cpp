/*
 * Turns presses and drags over the board into claims on cells and follows each board from play to
 * its end. MouseDown picks the tool, keeps a drag to one line and hands the cell to ApplyTool,
 * which opens the cell full or empty by comparing the claim with board_'s solution. Each opening
 * may count an error, updates the clues and calls FinishBoard once the board is complete or the
 * errors pass the limit. EndPlay moves a played board to idle and runs its end scenario.
 */
#include "game/nonogram/nonogram_play_control.h"

#include <exception>

#include "core/named_object.h"
#include "engine/engine_intf.h"
#include "game/common/game_commands.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "shell/player/player_intf.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// An empty or null value, or one that fails to convert, reads as an empty string, so callers get a
// mismatch instead of an exception.
std::string VariantToText(const Variant& value) {
  try {
    return value.IsEmptyOrNull() ? std::string() : value.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// --- Life cycle ---

void TNonogramPlayControl::Init() {
  TControlWidget::Init();
  drag_tool_ = kNoTool;
}

void TNonogramPlayControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  grid_ = OwnChild("grid");
  scenario_group_ = OwnChild("scenario_group");
  // The tools selector is a sibling, so it is looked up through the owner and not among the
  // control's children; it stays null without an owner.
  tools_ = owner ? owner->FindWidget("control_tools") : nullptr;
}

void TNonogramPlayControl::ClearOwner() {
  ResetDragLine();
  tools_.reset();
  scenario_group_.reset();
  grid_.reset();
  highlighted_cell_.reset();
  board_.Clear();
  TControlWidget::ClearOwner();
}

void TNonogramPlayControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TNonogramPlayControl*>(&target);
  if (!t) return;
  // Only the play values and the board are copied; the widget references are bound again by the
  // copy's own SetOwner.
  t->state_ = state_;
  t->hints_used_ = hints_used_;
  t->error_limit_ = error_limit_;
  t->error_count_ = error_count_;
  t->hint_mode_ = hint_mode_;
  t->drag_tool_ = drag_tool_;
  t->drag_pointer_ = drag_pointer_;
  t->board_ = board_;
}

// --- Neighbours ---

IGameScreenOwner* TNonogramPlayControl::ScreenOwner() {
  IEventHandler* handler = OwnerEventHandler();
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

void TNonogramPlayControl::SendEventWith(int32_t code, IParamCollection* params) {
  if (IEventHandler* handler = OwnerEventHandler()) handler->HandleEvent(this, code, params);
}

void TNonogramPlayControl::PlaySound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

void TNonogramPlayControl::SetCursor(const std::string& name) {
  IGameScreenOwner* game = ScreenOwner();
  if (ICursorCollection* cursors = game ? game->GetCursors() : nullptr) cursors->SetCursor(name);
}

Ref<IWidget> TNonogramPlayControl::OwnChild(const std::string& name) {
  return children_ ? children_->GetWidgetByName(name) : nullptr;
}

void TNonogramPlayControl::ClearScenarios() {
  if (Ref<IWidgetCollection> running = scenario_group_ ? scenario_group_->GetWidgets() : nullptr)
    running->Clear();
}

Ref<IWidget> TNonogramPlayControl::RunScenario(const std::string& name, IParamCollection* params) {
  Ref<IWidgetCollection> group = scenario_group_ ? scenario_group_->GetWidgets() : nullptr;
  if (!group) return nullptr;
  Ref<IWidget> scenario = CreateWidgetFromFactory(name, params);
  if (!scenario) return nullptr;
  // A scenario whose name already runs is not started twice: the new widget is dropped and null is
  // returned, which EndPlay treats as having no scenario.
  if (group->GetWidgetByName(scenario->GetName())) return nullptr;
  group->AddWidget(scenario);
  scenario->SetProperty("control_game", Variant(Ref<IWidget>(this)));
  return scenario;
}

void TNonogramPlayControl::ShowOnce(const std::string& profile_value, const std::string& screen) {
  IGameScreenOwner* game = ScreenOwner();
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
  Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
  if (!values) return;
  // Only a stored "no", or no value at all, shows the screen; "yes", any other text or an
  // unreadable value leaves it unshown.
  if (VariantToText(values->GetValue(profile_value, Variant("no"))) != "no") return;
  // The flag is set before the screen opens, so each profile sees the screen once.
  values->SetValue(profile_value, Variant("yes"));
  game->ShowGameScreen(screen, nullptr);
}

// --- Commands ---

void TNonogramPlayControl::OnCommand(int32_t code, IParamCollection* params) {
  TControlWidget::OnCommand(code, params);
  // This only arms hint mode; the hint is spent when the next closed cell is claimed with the
  // arrow (see ApplyTool).
  if (code == cmdUseHint) SetHintMode(true);
  if (code == cmdScenarioFinished) OnScenarioFinished(params);
}

// --- The board ---

void TNonogramPlayControl::ResetPlay() {
  hints_used_ = 0;
  error_limit_ = 0;
  error_count_ = 0;
  ClearScenarios();
  ResetDragLine();
  // A hint asked for while the last board ended (the button takes clicks again then) is not
  // carried into this one: the mode ends without a reveal, a sound or a count, and the pointer
  // shows the tool again.
  if (hint_mode_) {
    hint_mode_ = false;
    if (GetTextProperty(tools_.get(), "tools_state") == "active") {
      SetCursor(GetTextProperty(tools_.get(), "active_tool") == "arrow" ? "arrow" : "hammer");
    } else {
      SetCursor("default");
    }
  }
}

void TNonogramPlayControl::BuildBoard(ILevelDef* def, IGridDefCollection* grid_defs) {
  board_.BuildSolution(GetIntegerProperty(def, "rows", 0), GetIntegerProperty(def, "cols", 0), def);
  // The old highlighted cell belongs to the previous board's cells, so it is dropped.
  highlighted_cell_.reset();
  if (!grid_defs) return;
  Ref<IGridDef> grid_def =
      grid_defs->GetGridDef(Variant(GridSizeKey(board_.Rows(), board_.Cols())));
  board_.BuildCellsAndClues(this, grid_.get(), TGridLayout::FromGridDef(grid_def.get()));
}

Ref<IWidget> TNonogramPlayControl::CellAt(int32_t x, int32_t y) {
  return TNonogramBoard::CellAt(this, grid_.get(), x, y);
}

void TNonogramPlayControl::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  TNonogramBoard::HighlightUnderPointer(this, grid_.get(), highlighted_cell_);
}

// --- Play ---

bool TNonogramPlayControl::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseDown(x, y, shift, button);
  // The press point is stored even when the board is not being played, so the next move's sweep
  // starts from it.
  drag_pointer_ = {x, y};
  if (state_ != kStatePlaying) return result;
  // In hint mode, or while the selector is inactive, the button number itself serves as the tool,
  // so a button matching neither tool claims nothing.
  int32_t tool = button;
  if (!hint_mode_ && GetTextProperty(tools_.get(), "tools_state") == "active") {
    // With the selector active, a right press sends the selector its tool command instead of
    // claiming, unless a hammer drag is under way.
    if (button == kMouseRight && drag_tool_ != kToolHammer) {
      tools_->OnCommand(cmdActiveTool, nullptr);
      return result;
    }
    tool = GetTextProperty(tools_.get(), "active_tool") == "arrow" ? kToolArrow : kToolHammer;
  }
  Ref<IWidget> cell = CellAt(x, y);
  // Hint clicks skip the line check. Otherwise, the first cell and the first different cell fix a
  // line, and each later cell must share a row or column with both. For example, after (2,3) and
  // (2,4), the cell (2,7) is claimed and (5,4) is skipped.
  if (!hint_mode_ && cell) {
    if (!first_line_cell_) {
      first_line_cell_ = cell;
    } else if (!second_line_cell_) {
      if (cell.get() != first_line_cell_.get()) second_line_cell_ = cell;
    } else if (cell.get() != second_line_cell_.get()) {
      if (IsOnDragLine(first_line_cell_.get(), second_line_cell_.get(), cell.get())) {
        first_line_cell_ = second_line_cell_;
        second_line_cell_ = cell;
      } else {
        cell.reset();
      }
    }
  }
  if (cell) ApplyTool(cell.get(), tool);
  return result;
}

bool TNonogramPlayControl::MouseMove(int32_t x, int32_t y, int32_t shift) {
  const bool result = TControlWidget::MouseMove(x, y, shift);
  // A move with no button held ends a drag whose release this control never saw (it went to a
  // screen opened over the board meanwhile, or came while the window was inactive).
  if (!(shift & (kMouseFlagLeft | kMouseFlagRight))) {
    drag_tool_ = kNoTool;
    ResetDragLine();
  }
  // Every cell the pointer passed since its last report is claimed in turn, until a claim
  // ends the drag.
  TNonogramBoard::Sweep(this, grid_.get(), drag_pointer_, {x, y}, shift, drag_tool_);
  return result;
}

bool TNonogramPlayControl::MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseUp(x, y, shift, button);
  drag_tool_ = kNoTool;
  ResetDragLine();
  return result;
}

void TNonogramPlayControl::ResetDragLine() {
  first_line_cell_.reset();
  second_line_cell_.reset();
}

// True when the three cells share a row, or else when they share a column; a cell without "row" or
// "col" reads -1 for it.
bool TNonogramPlayControl::IsOnDragLine(IWidget* first, IWidget* second, IWidget* added) {
  const int32_t row = GetIntegerProperty(first, "row", -1);
  if (row == GetIntegerProperty(second, "row", -1) && row == GetIntegerProperty(added, "row", -1))
    return true;
  const int32_t col = GetIntegerProperty(first, "col", -1);
  return col == GetIntegerProperty(second, "col", -1) &&
         col == GetIntegerProperty(added, "col", -1);
}

void TNonogramPlayControl::ApplyTool(IWidget* cell, int32_t tool) {
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  // The cell stays alive through the claim even when the board is rebuilt meanwhile.
  Ref<IWidget> hold(cell);
  const int32_t before = GetSolution(r, c);
  // The solution as the claim's second test reads it.
  auto value = [&] { return ReadsSolutionOnce() ? before : GetSolution(r, c); };
  if (GetTextProperty(cell, "state") == "closed") {
    // On a closed cell, a full solution opens as a right claim. An empty one opens empty as a
    // wrong claim and ends the drag, so a drag stops at its first mistake. The hammer below
    // mirrors this with full and empty swapped.
    if (tool == kToolArrow) {
      drag_tool_ = kToolArrow;
      if (before == TNonogramBoard::kClosedFull) OpenCellFull(cell, true);
      if (value() == TNonogramBoard::kClosedEmpty) {
        OpenCellEmpty(cell, false);
        drag_tool_ = kNoTool;
        ResetDragLine();
      }
      if (hint_mode_) SetHintMode(false);
    } else if (tool == kToolHammer && !hint_mode_) {
      drag_tool_ = kToolHammer;
      if (before == TNonogramBoard::kClosedEmpty) OpenCellEmpty(cell, true);
      if (value() == TNonogramBoard::kClosedFull) {
        OpenCellFull(cell, false);
        drag_tool_ = kNoTool;
        ResetDragLine();
      }
    }
  } else if (!hint_mode_ && (tool == kToolArrow || tool == kToolHammer)) {
    drag_tool_ = tool;
  }
}

void TNonogramPlayControl::OpenCellFull(IWidget* cell, bool claim_right) {
  const bool right = claim_right || hint_mode_;
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  cell->SetProperty("state", Variant("full"));
  board_.Set(r, c, TNonogramBoard::kOpenedFull);
  PlaySound(right ? "sound_globe_ok" : "sound_globe_wrong");
  OnCellOpened(right, cell);
  // An error may call FinishBoard, so state_ is tested after it; a board that has gone idle gets
  // no clue update or second completion check.
  if (!right) RegisterError(cell);
  if (state_ != kStateIdle) UpdateClues(cell);
}

void TNonogramPlayControl::OpenCellEmpty(IWidget* cell, bool claim_right) {
  const bool right = claim_right || hint_mode_;
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(cell->GetName()));
  params->SetValue("anchor_left", Variant(cell->GetAnchorLeft()));
  params->SetValue("anchor_top", Variant(cell->GetAnchorTop()));
  // A breaking animation for the board's size (for example "breaking_cell" plus GridSizeKey(10,
  // 10)) starts at the cell's anchors. Without its factory or the scenario group, the cell still
  // opens.
  Ref<IWidget> breaking = CreateWidgetFromFactory(
      "breaking_cell" + GridSizeKey(board_.Rows(), board_.Cols()), params.get());
  Ref<IWidgetCollection> group = scenario_group_ ? scenario_group_->GetWidgets() : nullptr;
  if (breaking && group) {
    group->AddWidget(breaking);
    breaking->Restart();
  }
  cell->SetProperty("state", Variant("empty"));
  board_.Set(r, c, TNonogramBoard::kOpenedEmpty);
  PlaySound(right ? "sound_empty_ok" : "sound_empty_wrong");
  OnCellOpened(right, cell);
  if (!right) RegisterError(cell);
  if (state_ != kStateIdle) UpdateClues(cell);
}

void TNonogramPlayControl::UpdateClues(IWidget* cell) {
  board_.UpdateClues(grid_.get(), cell);
  if (board_.AllOpened()) FinishBoard(true);
}

void TNonogramPlayControl::RegisterError(IWidget* cell) {
  // Errors are counted and tested only when the control has an "errors" child. With a limit of 2,
  // the third error (3 > 2) loses the board.
  if (Ref<IWidget> errors = OwnChild("errors")) {
    errors->SetProperty("value", Variant(GetIntegerProperty(errors.get(), "value", 0) + 1));
    ++error_count_;
    if (error_count_ > error_limit_) FinishBoard(false);
  }
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(cell->GetName()));
  params->SetValue("init_x", Variant(cell->GetAnchorLeft()));
  params->SetValue("init_y", Variant(cell->GetAnchorTop()));
  RunScenario("scenario_nonogram_error", params.get());
  ShowOnce("show_hint_error", "GS_HintError");
}

// --- Hints ---

void TNonogramPlayControl::SetHintMode(bool on) {
  if (on) {
    hint_mode_ = true;
    SetCursor("hint");
    return;
  }
  // Turning the mode off spends the hint: the arrow becomes the active tool again, the hint button
  // restarts and stays disabled, and hints_used_ grows by one. ResetPlay clears the mode directly,
  // so an unspent hint is not counted.
  hint_mode_ = false;
  if (GetTextProperty(tools_.get(), "tools_state") == "active") {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("active_tool", Variant("arrow"));
    tools_->OnCommand(cmdActiveTool, params.get());
  } else {
    SetCursor("default");
  }
  PlaySound("sound_using_hint");
  if (Ref<IWidget> button = OwnChild("button_hint")) {
    button->Restart();
    button->SetEnabled(false);
  }
  ++hints_used_;
}

void TNonogramPlayControl::EnableHintButton() {
  if (Ref<IWidget> button = OwnChild("button_hint")) button->SetEnabled(true);
}

// --- The end of a board ---

bool TNonogramPlayControl::EndPlay(bool solved, ILevelDef* def, IParamCollection* params) {
  if (state_ != kStatePlaying) return false;
  EnableHintButton();
  state_ = kStateIdle;
  // Params must not be null, since it receives "rows" and "cols" (empty text without a level
  // definition) for the end scenario.
  params->SetValue("rows", def ? def->GetProperty("rows") : Variant(""));
  params->SetValue("cols", def ? def->GetProperty("cols") : Variant(""));
  // FinishBoard is called at once, instead of from the scenario's end, when there is no group or
  // factory or when the scenario runs already.
  if (!RunScenario(solved ? "scenario_end_level" : "scenario_failed_level", params))
    FinishBoard(solved);
  PlaySound(solved ? "sound_level_completed" : "sound_level_failed");
  return true;
}

}  // namespace zk
