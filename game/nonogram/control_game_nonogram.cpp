#include "game/nonogram/control_game_nonogram.h"

#include <algorithm>
#include <exception>

#include "core/named_object.h"
#include "game/common/game_commands.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "shell/player/player_intf.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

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
  board_.Clear();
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

  board_.BuildSolution(GetIntegerProperty(def.get(), "rows", 0),
                       GetIntegerProperty(def.get(), "cols", 0), def.get());
  highlighted_cell_.reset();
  if (grid_defs_) {
    // A size without a grid definition is laid out from zeros.
    Ref<IGridDef> grid_def =
        grid_defs_->GetGridDef(Variant(GridSizeKey(board_.Rows(), board_.Cols())));
    board_.BuildCellsAndClues(this, grid_.get(), TGridLayout::FromGridDef(grid_def.get()));
  }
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
  params->SetValue("rows", Variant(board_.Rows()));
  params->SetValue("cols", Variant(board_.Cols()));
  RunScenario("scenario_start_level", params.get());
  state_ = kStateStarting;
  EnableHintButton();
  drag_tool_ = kNoTool;
}

// --- The board ---

Ref<IWidget> TZimbrokControlGameNonogram::CellAt(int32_t x, int32_t y) {
  return TNonogramBoard::CellAt(this, grid_.get(), x, y);
}

void TZimbrokControlGameNonogram::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  IEngine* engine = owner_ ? owner_->GetEngine() : nullptr;
  if (!engine) return;
  const TPoint mouse = engine->GetMousePos();
  const TPoint p = ScreenToLocal(mouse.X, mouse.Y);
  TNonogramBoard::MoveHighlight(highlighted_cell_, CellAt(p.X, p.Y));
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
  drag_pointer_ = {x, y};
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
  // Every cell the pointer passed since its last report is claimed in turn, until a claim
  // ends the drag.
  const TPoint from = drag_pointer_;
  drag_pointer_ = {x, y};
  if (drag_tool_ == kNoTool) return result;
  for (const TPoint& p : TNonogramBoard::CellEntries(this, grid_.get(), from, {x, y})) {
    if (drag_tool_ == kNoTool) break;
    MouseDown(p.X, p.Y, shift, static_cast<uint8_t>(drag_tool_));
  }
  drag_pointer_ = {x, y};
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
  if (!board_.Position(cell, r, c)) return;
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
  if (!board_.Position(cell, r, c)) return;
  cell->SetProperty("state", Variant("full"));
  board_.Set(r, c, kOpenedFull);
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
  if (!board_.Position(cell, r, c)) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(cell->GetName()));
  params->SetValue("anchor_left", Variant(cell->GetAnchorLeft()));
  params->SetValue("anchor_top", Variant(cell->GetAnchorTop()));
  Ref<IWidget> breaking = CreateWidgetFromFactory(
      "breaking_cell" + GridSizeKey(board_.Rows(), board_.Cols()), params.get());
  Ref<IWidgetCollection> group = scenario_group_ ? scenario_group_->GetWidgets() : nullptr;
  if (breaking && group) {
    group->AddWidget(breaking);
    breaking->Restart();
  }
  cell->SetProperty("state", Variant("empty"));
  board_.Set(r, c, kOpenedEmpty);
  if (right) {
    PlaySound("sound_empty_ok");
  } else {
    PlaySound("sound_empty_wrong");
    RegisterError(cell);
  }
  if (state_ != kStateIdle) UpdateClues(cell);
}

void TZimbrokControlGameNonogram::UpdateClues(IWidget* cell) {
  board_.UpdateClues(grid_.get(), cell);
  if (board_.AllOpened()) FinishNonogramLevel(true);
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
  t->drag_pointer_ = drag_pointer_;
  t->board_ = board_;
}

}  // namespace zk
