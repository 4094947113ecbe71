#include "game/nonogram/control_game_nonogram.h"

#include <algorithm>
#include <exception>

#include "core/named_object.h"
#include "game/map/game_commands.h"
#include "game/map/property_values.h"
#include "game/map/widget_values.h"
#include "shell/player/player_intf.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

// A board side beyond this builds nothing: a slip in the data must not allocate without bound.
constexpr int32_t kMaxBoardSide = 1000;

std::string Num(int32_t value) {
  return std::to_string(value);
}

// The interface a game parameter holds; null for any other value.
template <class I>
Ref<I> ParamInterface(const Variant& value) {
  if (value.Type() != VarType::Interface) return nullptr;
  try {
    return Query<I>(value.ToInterface());
  } catch (const std::exception&) {
    return nullptr;
  }
}

int32_t VariantToInt(const Variant& value, int32_t default_value) {
  if (value.IsEmptyOrNull()) return default_value;
  try {
    return value.ToInt();
  } catch (const std::exception&) {
    return default_value;
  }
}

std::string VariantToText(const Variant& value) {
  try {
    return value.IsEmptyOrNull() ? std::string() : value.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// --- Life cycle ---

void TZimbrokControlGameNonogram::Init() {
  TControlWidget::Init();
  grid_defs_ = Create<TGridDefCollection>();
  drag_tool_ = kNoTool;
}

void TZimbrokControlGameNonogram::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  if (grid_defs_) LoadChildObject(grid_defs_.get(), node, "grids", 0);
}

void TZimbrokControlGameNonogram::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  grid_ = OwnChild("grid");
  scenario_group_ = OwnChild("scenario_group");
  tools_ = owner ? owner->FindWidget("control_tools") : nullptr;
  if (IGameScreenOwner* game = ScreenOwner()) {
    game->SetGameParamNoSave("grid_defs", Variant(grid_defs_));
  }
}

void TZimbrokControlGameNonogram::ClearOwner() {
  ResetDragLine();
  tools_.reset();
  scenario_group_.reset();
  level_def_.reset();
  grid_.reset();
  if (IGameScreenOwner* game = ScreenOwner()) game->SetGameParamNoSave("grid_defs", Variant());
  grid_defs_.reset();
  highlighted_cell_.reset();
  solution_.clear();
  TControlWidget::ClearOwner();
}

// --- Neighbours ---

IGameScreenOwner* TZimbrokControlGameNonogram::ScreenOwner() {
  IEventHandler* handler = OwnerEventHandler();
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

void TZimbrokControlGameNonogram::SendEventWith(int32_t code, IParamCollection* params) {
  if (IEventHandler* handler = OwnerEventHandler()) handler->HandleEvent(this, code, params);
}

void TZimbrokControlGameNonogram::PlaySound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

void TZimbrokControlGameNonogram::SetCursor(const std::string& name) {
  IGameScreenOwner* game = ScreenOwner();
  if (ICursorCollection* cursors = game ? game->GetCursors() : nullptr) cursors->SetCursor(name);
}

Ref<IWidget> TZimbrokControlGameNonogram::OwnChild(const std::string& name) {
  return children_ ? children_->GetWidgetByName(name) : nullptr;
}

Ref<IWidgetCollection> TZimbrokControlGameNonogram::GridGroup(const char* name) {
  Ref<IWidget> group = grid_ ? grid_->FindWidget(name) : nullptr;
  return group ? group->GetWidgets() : nullptr;
}

// --- Commands ---

void TZimbrokControlGameNonogram::OnCommand(int32_t code, IParamCollection* params) {
  TControlWidget::OnCommand(code, params);
  switch (code) {
    case cmdStartLevel:
      StartLevelCommand(params);
      break;
    case cmdRestartLevel:
      StartNonogramLevel();
      break;
    case cmdUseHint:
      SetHintMode(true);
      break;
    case cmdScenarioFinished:
      OnScenarioFinished(params);
      break;
    default:
      break;
  }
}

void TZimbrokControlGameNonogram::StartLevelCommand(IParamCollection* params) {
  if (!params) return;
  IGameScreenOwner* game = ScreenOwner();
  if (!game) return;
  Ref<ILevelDefCollection> defs =
      ParamInterface<ILevelDefCollection>(game->GetGameParam("level_defs"));
  if (!defs) return;
  Ref<ILevelDef> def =
      defs->GetLevelDefByNumber(VariantToInt(params->GetValue("level", Variant(int32_t{0})), 0));
  if (!def) return;
  level_def_ = def;
  title_ = VariantToText(params->GetValue("title", Variant("")));
  params->SetValue("size", Variant(Num(GetIntegerProperty(def.get(), "rows", 0)) + " x " +
                                   Num(GetIntegerProperty(def.get(), "cols", 0))));
  params->SetValue("LevelName", def->GetProperty("LevelName"));
  SendEventWith(evLevelLoaded, params);
  StartNonogramLevel();
}

void TZimbrokControlGameNonogram::StartNonogramLevel() {
  hints_used_ = 0;
  error_limit_ = 0;
  error_count_ = 0;
  if (Ref<IWidgetCollection> running = scenario_group_ ? scenario_group_->GetWidgets() : nullptr)
    running->Clear();
  ResetDragLine();
  Ref<ILevelDef> def = level_def_;
  if (!def) return;

  rows_ = GetIntegerProperty(def.get(), "rows", 0);
  cols_ = GetIntegerProperty(def.get(), "cols", 0);
  BuildSolutionMatrix(rows_, cols_, def.get());
  BuildCellsAndClues();
  if (Ref<IWidget> errors = OwnChild("errors")) {
    errors->SetProperty("value", Variant(int32_t{0}));
    errors->SetProperty("error_pos", def->GetProperty("errors"));
    error_limit_ = GetIntegerProperty(def.get(), "errors", 0);
  }
  if (Ref<IWidget> timer = OwnChild("timer")) {
    timer->SetProperty("currenttime", Variant(int32_t{0}));
    timer->SetPaused(true);
  }
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName",
                   Variant("%" + title_ + "%\n" + VariantToText(def->GetProperty("LevelName"))));
  params->SetValue("rows", Variant(rows_));
  params->SetValue("cols", Variant(cols_));
  RunScenario("scenario_start_level", params.get());
  state_ = kStateStarting;
  EnableHintButton();
  drag_tool_ = kNoTool;
}

// --- The board ---

void TZimbrokControlGameNonogram::BuildSolutionMatrix(int32_t rows, int32_t cols, ILevelDef* def) {
  solution_.clear();
  if (rows <= 0 || cols <= 0 || !def) return;
  if (rows > kMaxBoardSide || cols > kMaxBoardSide) {
    // Nothing to play on: the board is treated as having no cells.
    rows_ = 0;
    cols_ = 0;
    return;
  }
  solution_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), kClosedEmpty);
  Ref<ILevelDefRowCollection> row_items = def->GetRows();
  if (!row_items) return;
  const int32_t count = std::min(row_items->GetCount(), rows);
  for (int32_t i = 0; i < count; ++i) {
    Ref<ILevelDefRow> row = row_items->GetRow(Variant(i));
    if (!row) continue;
    const std::string cells = row->GetCells();
    const int32_t n = std::min(static_cast<int32_t>(cells.size()), cols);
    for (int32_t j = 0; j < n; ++j) {
      const char ch = cells[static_cast<size_t>(j)];
      // The digits of the four cell values are taken as they are ("2" and "3" stand for cells
      // already opened); any other character, "4" to "9" included, leaves the cell empty, so
      // that bad data cannot make a cell no tool opens and a board that is never completed.
      SolutionAt(i, j) = (ch >= '0' && ch <= '3') ? ch - '0' : kClosedEmpty;
    }
  }
}

int32_t& TZimbrokControlGameNonogram::SolutionAt(int32_t row, int32_t col) {
  return solution_[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                   static_cast<size_t>(col)];
}

int32_t TZimbrokControlGameNonogram::GetSolution(int32_t row, int32_t col) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_ ||
      solution_.size() != static_cast<size_t>(rows_) * static_cast<size_t>(cols_))
    return -1;
  return solution_[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                   static_cast<size_t>(col)];
}

bool TZimbrokControlGameNonogram::CellOpened(int32_t row, int32_t col) const {
  const int32_t value = GetSolution(row, col);
  return value == kOpenedFull || value == kOpenedEmpty;
}

bool TZimbrokControlGameNonogram::CellPosition(IWidget* cell, int32_t& row, int32_t& col) const {
  if (!cell) return false;
  row = GetIntegerProperty(cell, "row", -1);
  col = GetIntegerProperty(cell, "col", -1);
  return GetSolution(row, col) >= 0;
}

void TZimbrokControlGameNonogram::BuildCellsAndClues() {
  Ref<IWidgetCollection> cells = GridGroup("cells");
  Ref<IWidgetCollection> digits = GridGroup("digits");
  if (!cells || !digits || !grid_defs_) return;
  cells->Clear();
  digits->Clear();
  highlighted_cell_.reset();

  const std::string key = GridSizeKey(rows_, cols_);
  Ref<IGridDef> def = grid_defs_->GetGridDef(Variant(key));
  // A size without a grid definition is laid out from zeros.
  const TGridLayout layout = TGridLayout::FromGridDef(def.get());
  Ref<IParamCollection> params = CreateParamCollection();

  for (int32_t r = 0; r < rows_; ++r) {
    for (int32_t c = 0; c < cols_; ++c) {
      params->SetValue("name", Variant(Num(r) + "_" + Num(c)));
      Ref<IWidget> cell = CreateWidgetFromFactory("cell" + key, params.get());
      if (!cell) continue;
      cell->SetAnchorLeft(layout.CellLeft(c, cell->GetWidth()));
      cell->SetAnchorTop(layout.CellTop(r, cell->GetHeight()));
      cell->SetProperty("row", Variant(r));
      cell->SetProperty("col", Variant(c));
      cell->SetProperty("state", Variant("closed"));
      cells->AddWidget(cell);
    }
  }
  BuildClues(cells.get(), digits.get(), layout, key, params.get(), true);
  BuildClues(cells.get(), digits.get(), layout, key, params.get(), false);
}

void TZimbrokControlGameNonogram::BuildClues(IWidgetCollection* cells, IWidgetCollection* digits,
                                             const TGridLayout& layout, const std::string& key,
                                             IParamCollection* params, bool rows) {
  // A row's runs are scanned from the right, a column's from the bottom; a run's clue is named
  // after the empty cell that closes it on the far side (or the edge, 0).
  const int32_t lines = rows ? rows_ : cols_;
  const int32_t length = rows ? cols_ : rows_;
  const char* order = rows ? "l" : "t";
  for (int32_t line = 0; line < lines; ++line) {
    int32_t count = 0;
    int32_t k = 0;
    bool in_run = false;
    bool any = false;
    Ref<IWidget> first =
        cells->GetWidgetByName(rows ? "cell" + Num(line) + "_0" : "cell0_" + Num(line));
    for (int32_t i = length - 1; i >= 0; --i) {
      const int32_t r = rows ? line : i;
      const int32_t c = rows ? i : line;
      const int32_t value = GetSolution(r, c);
      if (value == kClosedFull) {
        ++count;
        in_run = true;
        any = true;
      }
      const bool emit = (value == kClosedEmpty && in_run) || (i == 0 && in_run) || (i == 0 && !any);
      if (!emit) continue;
      params->SetValue("name", Variant(order + Num(r) + "_" + Num(c)));
      params->SetValue("text", Variant(Num(count)));
      if (Ref<IWidget> digit = CreateWidgetFromFactory("digit" + key, params)) {
        const double first_left = first ? first->GetAnchorLeft() : 0.0;
        const double first_top = first ? first->GetAnchorTop() : 0.0;
        if (rows) {
          digit->SetAnchorLeft(layout.RowClueLeft(first_left, k, digit->GetWidth()));
          digit->SetAnchorTop(first_top);
        } else {
          digit->SetAnchorLeft(first_left);
          digit->SetAnchorTop(layout.ColumnClueTop(first_top, k, digit->GetHeight()));
        }
        digit->SetProperty("order", Variant(order));
        digit->SetProperty("row", Variant(r));
        digit->SetProperty("col", Variant(c));
        digits->AddWidget(digit);
      }
      count = 0;
      ++k;
      in_run = false;
    }
  }
}

Ref<IWidget> TZimbrokControlGameNonogram::CellAt(int32_t x, int32_t y) {
  Ref<IWidget> group = grid_ ? grid_->FindWidget("cells") : nullptr;
  Ref<IWidgetCollection> cells = group ? group->GetWidgets() : nullptr;
  Ref<IWidgetOwner> frame = Query<IWidgetOwner>(group);
  if (!cells || !frame) return nullptr;
  // The point is taken to the frame of the cells' anchors: back to the root frame first (the
  // frames differ by translations only), then into the group "cells".
  const TPoint origin = ScreenToLocal(0, 0);
  const TPoint p =
      frame->ScreenToClient(ClampCoord(int64_t{x} - origin.X), ClampCoord(int64_t{y} - origin.Y));
  for (int i = 0; i < cells->GetCount(); ++i) {
    Ref<IWidget> cell = cells->GetWidgetByIndex(i);
    if (cell && cell->ContainsPoint(p.X, p.Y, false)) return cell;
  }
  return nullptr;
}

void TZimbrokControlGameNonogram::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  IEngine* engine = owner_ ? owner_->GetEngine() : nullptr;
  if (!engine) return;
  const TPoint mouse = engine->GetMousePos();
  const TPoint p = ScreenToLocal(mouse.X, mouse.Y);
  Ref<IWidget> cell = CellAt(p.X, p.Y);
  if (cell && !highlighted_cell_) {
    cell->SetProperty("highlight", Variant("yes"));
    highlighted_cell_ = cell;
  } else if (cell && cell.get() != highlighted_cell_.get()) {
    highlighted_cell_->SetProperty("highlight", Variant("no"));
    cell->SetProperty("highlight", Variant("yes"));
    highlighted_cell_ = cell;
  } else if (!cell && highlighted_cell_) {
    highlighted_cell_->SetProperty("highlight", Variant("no"));
    highlighted_cell_.reset();
  }
}

Ref<IWidget> TZimbrokControlGameNonogram::RunScenario(const std::string& name,
                                                      IParamCollection* params) {
  Ref<IWidgetCollection> group = scenario_group_ ? scenario_group_->GetWidgets() : nullptr;
  if (!group) return nullptr;
  Ref<IWidget> scenario = CreateWidgetFromFactory(name, params);
  if (!scenario) return nullptr;
  if (group->GetWidgetByName(scenario->GetName())) return nullptr;
  group->AddWidget(scenario);
  scenario->SetProperty("control_game", Variant(Ref<IWidget>(this)));
  return scenario;
}

// --- Play ---

bool TZimbrokControlGameNonogram::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseDown(x, y, shift, button);
  if (state_ != kStatePlaying) return result;
  int32_t tool = button;
  if (!hint_mode_ && GetTextProperty(tools_.get(), "tools_state") == "active") {
    if (button == kMouseRight && drag_tool_ != kToolHammer) {
      tools_->OnCommand(cmdActiveTool, nullptr);
      return result;
    }
    tool = GetTextProperty(tools_.get(), "active_tool") == "arrow" ? kToolArrow : kToolHammer;
  }
  Ref<IWidget> cell = CellAt(x, y);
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

bool TZimbrokControlGameNonogram::MouseMove(int32_t x, int32_t y, int32_t shift) {
  const bool result = TControlWidget::MouseMove(x, y, shift);
  if (drag_tool_ != kNoTool) MouseDown(x, y, shift, static_cast<uint8_t>(drag_tool_));
  return result;
}

bool TZimbrokControlGameNonogram::MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseUp(x, y, shift, button);
  drag_tool_ = kNoTool;
  ResetDragLine();
  return result;
}

void TZimbrokControlGameNonogram::ResetDragLine() {
  first_line_cell_.reset();
  second_line_cell_.reset();
}

bool TZimbrokControlGameNonogram::IsOnDragLine(IWidget* first, IWidget* second, IWidget* added) {
  const int32_t row = GetIntegerProperty(first, "row", -1);
  if (row == GetIntegerProperty(second, "row", -1) && row == GetIntegerProperty(added, "row", -1))
    return true;
  const int32_t col = GetIntegerProperty(first, "col", -1);
  return col == GetIntegerProperty(second, "col", -1) &&
         col == GetIntegerProperty(added, "col", -1);
}

void TZimbrokControlGameNonogram::ApplyTool(IWidget* cell, int32_t tool) {
  int32_t r = 0;
  int32_t c = 0;
  if (!CellPosition(cell, r, c)) return;
  // The cell stays alive through the claim even when the board is rebuilt meanwhile.
  Ref<IWidget> hold(cell);
  if (GetTextProperty(cell, "state") == "closed") {
    if (tool == kToolArrow) {
      drag_tool_ = kToolArrow;
      if (GetSolution(r, c) == kClosedFull) OpenCellFull(cell, true);
      if (GetSolution(r, c) == kClosedEmpty) {
        OpenCellEmpty(cell, false);
        drag_tool_ = kNoTool;
        ResetDragLine();
      }
      if (hint_mode_) SetHintMode(false);
    } else if (tool == kToolHammer && !hint_mode_) {
      drag_tool_ = kToolHammer;
      if (GetSolution(r, c) == kClosedEmpty) OpenCellEmpty(cell, true);
      if (GetSolution(r, c) == kClosedFull) {
        OpenCellFull(cell, false);
        drag_tool_ = kNoTool;
        ResetDragLine();
      }
    }
  } else if (!hint_mode_ && (tool == kToolArrow || tool == kToolHammer)) {
    drag_tool_ = tool;
  }
}

void TZimbrokControlGameNonogram::OpenCellFull(IWidget* cell, bool claim_right) {
  const bool right = claim_right || hint_mode_;
  int32_t r = 0;
  int32_t c = 0;
  if (!CellPosition(cell, r, c)) return;
  cell->SetProperty("state", Variant("full"));
  SolutionAt(r, c) = kOpenedFull;
  if (right) {
    PlaySound("sound_globe_ok");
  } else {
    PlaySound("sound_globe_wrong");
    RegisterError(cell);
  }
  if (state_ != kStateIdle) UpdateClues(cell);
}

void TZimbrokControlGameNonogram::OpenCellEmpty(IWidget* cell, bool claim_right) {
  const bool right = claim_right || hint_mode_;
  int32_t r = 0;
  int32_t c = 0;
  if (!CellPosition(cell, r, c)) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(cell->GetName()));
  params->SetValue("anchor_left", Variant(cell->GetAnchorLeft()));
  params->SetValue("anchor_top", Variant(cell->GetAnchorTop()));
  Ref<IWidget> breaking =
      CreateWidgetFromFactory("breaking_cell" + GridSizeKey(rows_, cols_), params.get());
  Ref<IWidgetCollection> group = scenario_group_ ? scenario_group_->GetWidgets() : nullptr;
  if (breaking && group) {
    group->AddWidget(breaking);
    breaking->Restart();
  }
  cell->SetProperty("state", Variant("empty"));
  SolutionAt(r, c) = kOpenedEmpty;
  if (right) {
    PlaySound("sound_empty_ok");
  } else {
    PlaySound("sound_empty_wrong");
    RegisterError(cell);
  }
  if (state_ != kStateIdle) UpdateClues(cell);
}

void TZimbrokControlGameNonogram::UpdateClues(IWidget* cell) {
  int32_t r = 0;
  int32_t c = 0;
  if (!CellPosition(cell, r, c)) return;
  bool row_open = true;
  for (int32_t i = 0; i < cols_ && row_open; ++i) row_open = CellOpened(r, i);
  if (row_open) {
    HideClueDigits("l", "row", r);
  } else {
    CrossRowClues(r);
  }
  bool col_open = true;
  for (int32_t i = 0; i < rows_ && col_open; ++i) col_open = CellOpened(i, c);
  if (col_open) {
    HideClueDigits("t", "col", c);
  } else {
    CrossColumnClues(c);
  }
  const bool all_open = std::all_of(solution_.begin(), solution_.end(), [](int32_t v) {
    return v == kOpenedFull || v == kOpenedEmpty;
  });
  if (all_open) FinishNonogramLevel(true);
}

void TZimbrokControlGameNonogram::HideClueDigits(const char* order, const char* key,
                                                 int32_t value) {
  Ref<IWidgetCollection> digits = GridGroup("digits");
  if (!digits) return;
  for (int i = 0; i < digits->GetCount(); ++i) {
    Ref<IWidget> digit = digits->GetWidgetByIndex(i);
    if (digit && GetTextProperty(digit.get(), "order") == order &&
        GetIntegerProperty(digit.get(), key, -1) == value)
      digit->SetVisible(false);
  }
}

void TZimbrokControlGameNonogram::CrossDigit(IWidgetCollection* digits, const std::string& name) {
  if (Ref<IWidget> digit = digits->GetWidgetByName(name))
    digit->SetProperty("crossed", Variant(true));
}

void TZimbrokControlGameNonogram::CrossRowClues(int32_t row) {
  Ref<IWidgetCollection> digits = GridGroup("digits");
  if (!digits) return;
  const std::string prefix = "digitl" + Num(row) + "_";
  bool seen = false;
  int32_t c = cols_ - 1;
  for (; c >= 0 && CellOpened(row, c); --c) {
    if (GetSolution(row, c) == kOpenedFull) {
      seen = true;
    } else if (seen) {
      CrossDigit(digits.get(), prefix + Num(c));
      seen = false;
    }
  }
  if (c < 0) return;
  seen = false;
  std::string name = prefix + "0";
  for (c = 0; c < cols_ && CellOpened(row, c); ++c) {
    if (GetSolution(row, c) == kOpenedFull) {
      seen = true;
    } else {
      if (seen) CrossDigit(digits.get(), name);
      seen = false;
      name = prefix + Num(c);
    }
  }
}

void TZimbrokControlGameNonogram::CrossColumnClues(int32_t col) {
  Ref<IWidgetCollection> digits = GridGroup("digits");
  if (!digits) return;
  const std::string suffix = "_" + Num(col);
  bool seen = false;
  int32_t r = rows_ - 1;
  for (; r >= 0 && CellOpened(r, col); --r) {
    if (GetSolution(r, col) == kOpenedFull) {
      seen = true;
    } else if (seen) {
      CrossDigit(digits.get(), "digitt" + Num(r) + suffix);
      seen = false;
    }
  }
  if (r < 0) return;
  seen = false;
  std::string name = "digitt0" + suffix;
  for (r = 0; r < rows_ && CellOpened(r, col); ++r) {
    if (GetSolution(r, col) == kOpenedFull) {
      seen = true;
    } else {
      if (seen) CrossDigit(digits.get(), name);
      seen = false;
      name = "digitt" + Num(r) + suffix;
    }
  }
}

void TZimbrokControlGameNonogram::RegisterError(IWidget* cell) {
  if (Ref<IWidget> errors = OwnChild("errors")) {
    errors->SetProperty("value", Variant(GetIntegerProperty(errors.get(), "value", 0) + 1));
    ++error_count_;
    if (error_count_ > error_limit_) FinishNonogramLevel(false);
  }
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(cell->GetName()));
  params->SetValue("init_x", Variant(cell->GetAnchorLeft()));
  params->SetValue("init_y", Variant(cell->GetAnchorTop()));
  RunScenario("scenario_nonogram_error", params.get());
  ShowOnce("show_hint_error", "GS_HintError");
}

void TZimbrokControlGameNonogram::ShowOnce(const std::string& profile_value,
                                           const std::string& screen) {
  IGameScreenOwner* game = ScreenOwner();
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
  Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
  if (!values) return;
  if (VariantToText(values->GetValue(profile_value, Variant("no"))) != "no") return;
  values->SetValue(profile_value, Variant("yes"));
  game->ShowGameScreen(screen, nullptr);
}

// --- Hints ---

void TZimbrokControlGameNonogram::SetHintMode(bool on) {
  if (on) {
    hint_mode_ = true;
    SetCursor("hint");
    return;
  }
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

void TZimbrokControlGameNonogram::EnableHintButton() {
  if (Ref<IWidget> button = OwnChild("button_hint")) button->SetEnabled(true);
}

// --- End of the level ---

void TZimbrokControlGameNonogram::OnScenarioFinished(IParamCollection* params) {
  const std::string name =
      params ? VariantToText(params->GetValue("scenario_to_finalize", Variant(""))) : "";
  if (name == "scenario_start_level") {
    state_ = kStatePlaying;
    struct THelp {
      const char* level_flag;
      const char* profile_value;
      const char* screen;
    };
    static constexpr THelp kHelp[] = {
        {"show_button_hint", "show_hint_button_hint", "GS_HintButtonHint"},
        {"show_right_button_hint", "show_right_button_hint", "GS_RightButtonHint"},
        {"show_tips_and_tricks", "show_tips_and_tricks", "GS_TipsAndTricks"},
    };
    for (const THelp& help : kHelp) {
      if (GetTextProperty(level_def_.get(), help.level_flag) == "yes")
        ShowOnce(help.profile_value, help.screen);
    }
  } else if (name == "scenario_end_level") {
    FinishNonogramLevel(true);
  } else if (name == "scenario_failed_level") {
    FinishNonogramLevel(false);
  }
}

void TZimbrokControlGameNonogram::FinishNonogramLevel(bool solved) {
  if (state_ == kStatePlaying) {
    EnableHintButton();
    state_ = kStateIdle;
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("rows", level_def_ ? level_def_->GetProperty("rows") : Variant(""));
    params->SetValue("cols", level_def_ ? level_def_->GetProperty("cols") : Variant(""));
    if (!RunScenario(solved ? "scenario_end_level" : "scenario_failed_level", params.get()))
      FinishNonogramLevel(solved);
    PlaySound(solved ? "sound_level_completed" : "sound_level_failed");
    return;
  }
  if (state_ != kStateIdle) return;
  Ref<IWidget> timer = OwnChild("timer");
  Ref<IWidget> errors = OwnChild("errors");
  Ref<IParamCollection> results = CreateParamCollection();
  results->SetValue("Level", Variant(level_def_ ? level_def_->GetLevelNumber() : 0));
  if (solved) results->SetValue("level_time", Variant(GetTextProperty(timer.get(), "time_string")));
  results->SetValue("level_time_in_sec", Variant(GetWholeProperty(timer.get(), "time_in_sec", 0)));
  results->SetValue("level_cup_time",
                    level_def_ ? level_def_->GetProperty("cup_time") : Variant(""));
  results->SetValue("level_errors",
                    Variant(Num(GetWholeProperty(errors.get(), "current_value", 0))));
  results->SetValue("level_hints_used", Variant(hints_used_));
  results->SetValue("level_completed", Variant(solved ? "yes" : "no"));
  SendEventWith(solved ? evLevelCompleted : evLevelFailed, results.get());
}

void TZimbrokControlGameNonogram::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokControlGameNonogram*>(&target);
  if (!t) return;
  t->grid_defs_ = grid_defs_;
  t->title_ = title_;
  t->state_ = state_;
  t->level_def_ = level_def_;
  t->hints_used_ = hints_used_;
  t->error_limit_ = error_limit_;
  t->error_count_ = error_count_;
  t->hint_mode_ = hint_mode_;
  t->drag_tool_ = drag_tool_;
  t->rows_ = rows_;
  t->cols_ = cols_;
  t->solution_ = solution_;
}

}  // namespace zk
