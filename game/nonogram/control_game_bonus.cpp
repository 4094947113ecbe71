#include "game/nonogram/control_game_bonus.h"

#include <cmath>
#include <exception>

#include "core/named_object.h"
#include "core/random.h"
#include "game/common/game_commands.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "game/map/level_checks.h"
#include "game/nonogram/grid_defs.h"
#include "shell/player/player_intf.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"

namespace zk {

namespace {

std::string Num(int64_t value) {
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

// A whole number given as text or number; Fallback for anything else (an absent or
// misspelt limit must not stop the game).
int32_t StrictInt(const Variant& value, int32_t fallback) {
  if (value.IsEmptyOrNull()) return fallback;
  try {
    if (value.IsText()) {
      const std::string text = value.ToString();
      int32_t result = 0;
      size_t used = 0;
      const long long parsed = std::stoll(text, &used, 10);
      if (used != text.size()) return fallback;
      result = static_cast<int32_t>(parsed);
      if (result != parsed) return fallback;
      return result;
    }
    return value.ToInt();
  } catch (const std::exception&) {
    return fallback;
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

void TZimbrokControlGameBonus::Init() {
  TControlWidget::Init();
  drag_tool_ = kNoTool;
  pool_ = Create<TLevelDefCollection>();
}

void TZimbrokControlGameBonus::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  grid_ = OwnChild("grid");
  scenario_group_ = OwnChild("scenario_group");
  points_widget_ = OwnChild("points");
  tools_ = owner ? owner->FindWidget("control_tools") : nullptr;
}

void TZimbrokControlGameBonus::ClearOwner() {
  ResetDragLine();
  points_widget_.reset();
  pool_.reset();
  tools_.reset();
  scenario_group_.reset();
  round_def_.reset();
  grid_.reset();
  highlighted_cell_.reset();
  board_.Clear();
  TControlWidget::ClearOwner();
}

// --- Neighbours ---

IGameScreenOwner* TZimbrokControlGameBonus::ScreenOwner() {
  IEventHandler* handler = OwnerEventHandler();
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

void TZimbrokControlGameBonus::SendEventWith(int32_t code, IParamCollection* params) {
  if (IEventHandler* handler = OwnerEventHandler()) handler->HandleEvent(this, code, params);
}

void TZimbrokControlGameBonus::PlaySound(const std::string& name) {
  if (IWindow* window = OwnerWindow()) window->PlayScreenSound(name);
}

void TZimbrokControlGameBonus::SetCursor(const std::string& name) {
  IGameScreenOwner* game = ScreenOwner();
  if (ICursorCollection* cursors = game ? game->GetCursors() : nullptr) cursors->SetCursor(name);
}

Ref<IWidget> TZimbrokControlGameBonus::OwnChild(const std::string& name) {
  return children_ ? children_->GetWidgetByName(name) : nullptr;
}

void TZimbrokControlGameBonus::ClearScenarios() {
  if (Ref<IWidgetCollection> running = scenario_group_ ? scenario_group_->GetWidgets() : nullptr)
    running->Clear();
}

Ref<IWidget> TZimbrokControlGameBonus::RunScenario(const std::string& name,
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

// --- Commands ---

void TZimbrokControlGameBonus::OnCommand(int32_t code, IParamCollection* params) {
  TControlWidget::OnCommand(code, params);
  switch (code) {
    case cmdStartLevel:
    case cmdRestartLevel:
      StartBonusLevel(params);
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

void TZimbrokControlGameBonus::ResetCounters() {
  hints_used_ = 0;
  error_limit_ = 0;
  error_count_ = 0;
  time_limit_ = 0;
  time_elapsed_ = 0;
}

void TZimbrokControlGameBonus::StartBonusLevel(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  ResetCounters();
  ClearScenarios();
  ResetDragLine();
  cell_award_ = BonusCellAward;
  if (points_widget_) points_widget_->SetProperty("animation", Variant(false));
  SetPoints(0);

  const Variant level_name = params ? params->GetValue("LevelName", Variant("")) : Variant("");
  if (!pool_) pool_ = Create<TLevelDefCollection>();
  pool_->Clear();
  IGameScreenOwner* game = ScreenOwner();
  if (Ref<ILevelDefCollection> defs =
          game ? ParamInterface<ILevelDefCollection>(game->GetGameParam("level_bonus_defs"))
               : nullptr) {
    for (int i = 0; i < defs->GetCount(); ++i) {
      Ref<ILevelDef> def = defs->GetLevelDef(Variant(int32_t{i}));
      // A board its data does not let the game draw is said in the log and left out.
      if (def && def->GetProperty("Level") == level_name &&
          CheckBonusBoard(def.get(), defs.get(), game))
        pool_->AddLevelDef(def);
    }
  }

  rounds_ = params ? GetWholeParam(params, "rounds", 0) : 0;
  current_round_ = 0;
  level_name_ = VariantToText(level_name);
  if (Ref<IWidget> errors = OwnChild("errors")) {
    const Variant limit = params ? params->GetValue("error_pos", Variant()) : Variant();
    errors->SetProperty("value", Variant(int32_t{0}));
    errors->SetProperty("error_pos", limit);
    error_limit_ = StrictInt(limit, 0);
  }
  const int32_t seconds = params ? GetWholeParam(params, "total_leveltime", 0) : 0;
  if (Ref<IWidget> timer = OwnChild("timer")) {
    timer->SetProperty("currenttime", Variant(seconds * 1000));
    timer->SetPaused(true);
    time_limit_ = seconds * 1000;
  }
  state_ = kStateStarting;
  EnableHintButton();
  drag_tool_ = kNoTool;
  if (rounds_ > current_round_) StartNextRound();
}

void TZimbrokControlGameBonus::StartNextRound() {
  round_def_.reset();
  ResetDragLine();
  ClearScenarios();
  ++current_round_;
  const int32_t count = pool_ ? pool_->GetCount() : 0;
  if (count <= 0) {
    // Fewer boards than rounds: nothing can be drawn, and the level ends as lost.
    state_ = kStatePlaying;
    FinishRound(false);
    return;
  }
  const int32_t i = RandomInt(count);
  round_def_ = pool_->GetLevelDef(Variant(i));
  pool_->Delete(Variant(i));
  if (!round_def_) return;

  BuildRoundBoard();
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("rows", Variant(board_.Rows()));
  params->SetValue("cols", Variant(board_.Cols()));
  params->SetValue("final_round", Variant(current_round_ == rounds_ ? "yes" : "no"));
  params->SetValue("current_round", Variant(current_round_));
  if (current_round_ == 1) {
    params->SetValue("LevelName", Variant("%title_extra_mode%\n%" + level_name_ +
                                          "%\n%title_round% 1"));
    RunScenario("scenario_start_level", params.get());
  } else {
    params->SetValue("LevelName", Variant(current_round_ == rounds_
                                              ? std::string("%title_final_round%")
                                              : "%title_round% " + Num(current_round_)));
    RunScenario("scenario_nonogram_start_round", params.get());
  }
  state_ = kStateStarting;
  drag_tool_ = kNoTool;
}

void TZimbrokControlGameBonus::BuildRoundBoard() {
  board_.BuildSolution(GetIntegerProperty(round_def_.get(), "rows", 0),
                       GetIntegerProperty(round_def_.get(), "cols", 0), round_def_.get());
  highlighted_cell_.reset();
  IGameScreenOwner* game = ScreenOwner();
  Ref<IGridDefCollection> grid_defs =
      game ? ParamInterface<IGridDefCollection>(game->GetGameParam("grid_defs")) : nullptr;
  if (!grid_defs) return;
  // The old board goes out of sight before it is replaced; the start scenario shows the new.
  for (const char* name : {"cells", "digits"}) {
    Ref<IWidget> group = grid_ ? grid_->FindWidget(name) : nullptr;
    if (group) group->SetVisible(false);
  }
  Ref<IGridDef> grid_def =
      grid_defs->GetGridDef(Variant(GridSizeKey(board_.Rows(), board_.Cols())));
  board_.BuildCellsAndClues(this, grid_.get(), TGridLayout::FromGridDef(grid_def.get()));
}

// --- The board ---

Ref<IWidget> TZimbrokControlGameBonus::CellAt(int32_t x, int32_t y) {
  return TNonogramBoard::CellAt(this, grid_.get(), x, y);
}

void TZimbrokControlGameBonus::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  if (IEngine* engine = owner_ ? owner_->GetEngine() : nullptr) {
    const TPoint mouse = engine->GetMousePos();
    const TPoint p = ScreenToLocal(mouse.X, mouse.Y);
    TNonogramBoard::MoveHighlight(highlighted_cell_, CellAt(p.X, p.Y));
  }
  if (state_ != kStatePlaying) return;
  combo_window_ -= dt;
  time_elapsed_ += dt;
  if (time_elapsed_ >= time_limit_) FinishRound(false);
}

// --- Play ---

bool TZimbrokControlGameBonus::MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) {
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

bool TZimbrokControlGameBonus::MouseMove(int32_t x, int32_t y, int32_t shift) {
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

bool TZimbrokControlGameBonus::MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) {
  const bool result = TControlWidget::MouseUp(x, y, shift, button);
  drag_tool_ = kNoTool;
  ResetDragLine();
  return result;
}

void TZimbrokControlGameBonus::ResetDragLine() {
  first_line_cell_.reset();
  second_line_cell_.reset();
}

bool TZimbrokControlGameBonus::IsOnDragLine(IWidget* first, IWidget* second, IWidget* added) {
  const int32_t row = GetIntegerProperty(first, "row", -1);
  if (row == GetIntegerProperty(second, "row", -1) && row == GetIntegerProperty(added, "row", -1))
    return true;
  const int32_t col = GetIntegerProperty(first, "col", -1);
  return col == GetIntegerProperty(second, "col", -1) &&
         col == GetIntegerProperty(added, "col", -1);
}

void TZimbrokControlGameBonus::ApplyTool(IWidget* cell, int32_t tool) {
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  // The cell stays alive through the claim even when the board is rebuilt meanwhile.
  Ref<IWidget> hold(cell);
  // The solution is read once: the claim that solves a round may draw the next board at once.
  const int32_t value = GetSolution(r, c);
  if (GetTextProperty(cell, "state") == "closed") {
    if (tool == kToolArrow) {
      drag_tool_ = kToolArrow;
      if (value == TNonogramBoard::kClosedFull) OpenCellFull(cell, true);
      if (value == TNonogramBoard::kClosedEmpty) {
        OpenCellEmpty(cell, false);
        drag_tool_ = kNoTool;
        ResetDragLine();
      }
      if (hint_mode_) SetHintMode(false);
    } else if (tool == kToolHammer && !hint_mode_) {
      drag_tool_ = kToolHammer;
      if (value == TNonogramBoard::kClosedEmpty) OpenCellEmpty(cell, true);
      if (value == TNonogramBoard::kClosedFull) {
        OpenCellFull(cell, false);
        drag_tool_ = kNoTool;
        ResetDragLine();
      }
    }
  } else if (!hint_mode_ && (tool == kToolArrow || tool == kToolHammer)) {
    drag_tool_ = tool;
  }
}

void TZimbrokControlGameBonus::OpenCellFull(IWidget* cell, bool claim_right) {
  const bool right = claim_right || hint_mode_;
  int32_t r = 0;
  int32_t c = 0;
  if (!board_.Position(cell, r, c)) return;
  cell->SetProperty("state", Variant("full"));
  board_.Set(r, c, TNonogramBoard::kOpenedFull);
  PlaySound(right ? "sound_globe_ok" : "sound_globe_wrong");
  AwardCellPoints(right, cell);
  if (!right) RegisterError(cell);
  if (state_ != kStateIdle) UpdateClues(cell);
}

void TZimbrokControlGameBonus::OpenCellEmpty(IWidget* cell, bool claim_right) {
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
  board_.Set(r, c, TNonogramBoard::kOpenedEmpty);
  PlaySound(right ? "sound_empty_ok" : "sound_empty_wrong");
  AwardCellPoints(right, cell);
  if (!right) RegisterError(cell);
  if (state_ != kStateIdle) UpdateClues(cell);
}

void TZimbrokControlGameBonus::UpdateClues(IWidget* cell) {
  board_.UpdateClues(grid_.get(), cell);
  if (board_.AllOpened()) FinishRound(true);
}

void TZimbrokControlGameBonus::RegisterError(IWidget* cell) {
  if (Ref<IWidget> errors = OwnChild("errors")) {
    errors->SetProperty("value", Variant(GetIntegerProperty(errors.get(), "value", 0) + 1));
    ++error_count_;
    if (error_count_ > error_limit_) FinishRound(false);
  }
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(cell->GetName()));
  params->SetValue("init_x", Variant(cell->GetAnchorLeft()));
  params->SetValue("init_y", Variant(cell->GetAnchorTop()));
  RunScenario("scenario_nonogram_error", params.get());
  IGameScreenOwner* game = ScreenOwner();
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
  Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
  if (values && VariantToText(values->GetValue("show_hint_error", Variant("no"))) == "no") {
    values->SetValue("show_hint_error", Variant("yes"));
    game->ShowGameScreen("GS_HintError", nullptr);
  }
}

// --- Hints ---

void TZimbrokControlGameBonus::SetHintMode(bool on) {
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

void TZimbrokControlGameBonus::EnableHintButton() {
  if (Ref<IWidget> button = OwnChild("button_hint")) button->SetEnabled(true);
}

// --- Points ---

void TZimbrokControlGameBonus::SetPoints(int32_t value) {
  points_ = value;
  if (points_widget_) points_widget_->SetProperty("value", Variant(value));
}

void TZimbrokControlGameBonus::AwardCellPoints(bool correct, IWidget* cell) {
  if (points_widget_) points_widget_->SetProperty("animation", Variant(true));
  std::string text;
  if (correct) {
    cell_award_ = combo_window_ > 0 ? cell_award_ + BonusComboStep : BonusCellAward;
    combo_window_ = BonusComboWindow;
    SetPoints(points_ + cell_award_);
    text = "+ " + Num(cell_award_);
  } else {
    cell_award_ = BonusCellAward;
    combo_window_ = 0;
    SetPoints(points_ - BonusErrorPenalty < 0 ? 0 : points_ - BonusErrorPenalty);
    text = "- " + Num(BonusErrorPenalty);
  }
  if (!cell) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant(Num(time_elapsed_) + cell->GetName()));
  params->SetValue("text", Variant(text));
  params->SetValue("anchor_left", Variant(cell->GetAnchorLeft() + cell->GetWidth() / 2));
  params->SetValue("anchor_top", Variant(cell->GetAnchorTop()));
  RunScenario("flying_points", params.get());
}

// --- Rounds and the end of the level ---

void TZimbrokControlGameBonus::OnScenarioFinished(IParamCollection* params) {
  const std::string name =
      params ? VariantToText(params->GetValue("scenario_to_finalize", Variant(""))) : "";
  if (name == "scenario_start_level" || name == "scenario_nonogram_start_round") {
    state_ = kStatePlaying;
    IGameScreenOwner* game = ScreenOwner();
    IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
    Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
    if (values && VariantToText(values->GetValue("show_bonus_help", Variant("no"))) == "no") {
      values->SetValue("show_bonus_help", Variant("yes"));
      game->ShowGameScreen("GS_HelpBonus", nullptr);
    }
  } else if (name == "scenario_end_level") {
    FinishRound(true);
  } else if (name == "scenario_failed_level") {
    FinishRound(false);
  } else if (name == "scenario_nonogram_end_round") {
    StartNextRound();
  }
}

void TZimbrokControlGameBonus::FinishRound(bool solved) {
  Ref<IParamCollection> params = CreateParamCollection();
  if (solved && state_ == kStatePlaying) {
    SetPoints(points_ + BonusRoundAward);
    params->SetValue("name", Variant(Num(time_elapsed_)));
    params->SetValue("text", Variant("+ " + Num(BonusRoundAward)));
    params->SetValue("anchor_left", Variant(int32_t{380}));
    params->SetValue("anchor_top", Variant(int32_t{100}));
    RunScenario("flying_points", params.get());
  }
  if (solved && current_round_ < rounds_) {
    state_ = kStateIdle;
    if (!RunScenario("scenario_nonogram_end_round", nullptr)) StartNextRound();
    PlaySound("sound_level_completed");
    return;
  }
  if (state_ == kStatePlaying) {
    EnableHintButton();
    state_ = kStateIdle;
    params->SetValue("rows", round_def_ ? round_def_->GetProperty("rows") : Variant(""));
    params->SetValue("cols", round_def_ ? round_def_->GetProperty("cols") : Variant(""));
    if (!RunScenario(solved ? "scenario_end_level" : "scenario_failed_level", params.get()))
      FinishRound(solved);
    PlaySound(solved ? "sound_level_completed" : "sound_level_failed");
    return;
  }
  if (state_ == kStateIdle) ReportBonusResults(solved);
}

std::string TZimbrokControlGameBonus::AwardNoHint() {
  if (hints_used_ > 0) return "0";
  SetPoints(points_ + BonusNoHintAward);
  return "+ " + Num(BonusNoHintAward) + " %points%";
}

void TZimbrokControlGameBonus::ReportBonusResults(bool solved) {
  Ref<IWidget> timer = OwnChild("timer");
  Ref<IParamCollection> results = CreateParamCollection();
  if (solved) {
    Ref<IWidget> errors = OwnChild("errors");
    results->SetValue("level_time", timer ? timer->GetProperty("time_string") : Variant());
    results->SetValue("level_time_in_sec", timer ? timer->GetProperty("time_in_sec") : Variant());
    results->SetValue("level_errors",
                      Variant(Num(GetWholeProperty(errors.get(), "current_value", 0))));
    results->SetValue("level_hints_used", Variant(hints_used_));
    results->SetValue("total_leveltime", Variant(time_limit_));
    results->SetValue("current_round", Variant(current_round_));
    results->SetValue("level_result", Variant("%bonus_level_completed%"));
    results->SetValue("level_progress", Variant("%bonus_level_progress_completed%"));
  } else {
    results->SetValue("level_result", Variant(error_count_ > error_limit_
                                                  ? "%bonus_level_progress_errors%"
                                                  : "%bonus_level_progress_timeout%"));
    results->SetValue("level_progress",
                      Variant(Num(current_round_ - 1) + " / " + Num(rounds_)));
  }
  results->SetValue("level_points", Variant(Num(points_)));
  results->SetValue("level_hints_bonus", Variant(AwardNoHint()));
  if (solved) {
    // Whole seconds left, a half to the even neighbour (the default rounding mode).
    const double seconds_left = (int64_t{time_limit_} - time_elapsed_) / 1000.0;
    int64_t award = static_cast<int64_t>(std::nearbyint(seconds_left)) * BonusTimeAwardPerSecond;
    if (award < 0) award = 0;
    results->SetValue("level_time_bonus", Variant("+ " + Num(award) + " %points%"));
    SetPoints(static_cast<int32_t>(points_ + award));
  } else {
    results->SetValue("level_time_bonus", Variant("0"));
  }
  results->SetValue("level_total_points", Variant(Num(points_)));
  IGameScreenOwner* game = ScreenOwner();
  IHighScores* scores = game ? game->GetHighScores() : nullptr;
  bool record = false;
  if (scores) {
    scores->ResetAllLastInserted();
    record = scores->QualifiesScore(points_, level_name_);
  }
  results->SetValue("award_record", Variant(record ? "yes" : "no"));
  results->SetValue("LevelName", Variant(level_name_));
  SendEventWith(solved ? evLevelCompleted : evLevelFailed, results.get());
}

void TZimbrokControlGameBonus::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokControlGameBonus*>(&target);
  if (!t) return;
  t->level_name_ = level_name_;
  t->state_ = state_;
  t->rounds_ = rounds_;
  t->current_round_ = current_round_;
  t->round_def_ = round_def_;
  t->hints_used_ = hints_used_;
  t->error_limit_ = error_limit_;
  t->error_count_ = error_count_;
  t->time_limit_ = time_limit_;
  t->time_elapsed_ = time_elapsed_;
  t->combo_window_ = combo_window_;
  t->cell_award_ = cell_award_;
  t->points_ = points_;
  t->hint_mode_ = hint_mode_;
  t->drag_pointer_ = drag_pointer_;
  t->drag_tool_ = drag_tool_;
  t->board_ = board_;
}

}  // namespace zk
