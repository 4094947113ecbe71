/*
 * Runs a bonus nonogram level as a series of rounds. Each round plays a board drawn at random,
 * without repeats, from the bonus definitions whose "Level" matches the level name. A start or
 * restart command resets play, refills the pool, reads the round count, error limit and time
 * limit, and starts round one. Reports of finished scenarios then move the state from starting to
 * playing and from one round to the next. The clock in DoUpdate ends the level as lost when time
 * runs out. ReportBonusResults adds the bonuses and sends the points in a completed or failed
 * event.
 */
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
  // A value that is not an interface, or an interface that does not provide I, gives null instead
  // of an error.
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
      // Parsed as a 64-bit number first so the range check below can catch values beyond int32;
      // "12abc" stops after two characters and is refused, and "3000000000" parses but fails the
      // range check.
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
  TNonogramPlayControl::Init();
  pool_ = Create<TLevelDefCollection>();
}

void TZimbrokControlGameBonus::SetOwner(IWidgetOwner* owner) {
  TNonogramPlayControl::SetOwner(owner);
  points_widget_ = OwnChild("points");
}

void TZimbrokControlGameBonus::ClearOwner() {
  points_widget_.reset();
  pool_.reset();
  round_def_.reset();
  TNonogramPlayControl::ClearOwner();
}

// --- Commands ---

void TZimbrokControlGameBonus::OnCommand(int32_t code, IParamCollection* params) {
  TNonogramPlayControl::OnCommand(code, params);
  // The base control handles the command first; both start and restart then rebuild the whole
  // level, so a restart never resumes a round.
  if (code == cmdStartLevel || code == cmdRestartLevel) StartBonusLevel(params);
}

void TZimbrokControlGameBonus::StartBonusLevel(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  ResetPlay();
  // The clock, the combo award and the points are reset before the pool is refilled, so a restart
  // keeps nothing from the previous attempt.
  time_limit_ = 0;
  time_elapsed_ = 0;
  cell_award_ = BonusCellAward;
  if (points_widget_) points_widget_->SetProperty("animation", Variant(false));
  SetPoints(0);

  // Kept as a Variant so it can be compared directly with each definition's "Level" property.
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

  // A round count of 0 starts no round: the state stays starting, and DoUpdate does nothing until
  // another command arrives.
  rounds_ = params ? GetWholeParam(params, "rounds", 0) : 0;
  current_round_ = 0;
  level_name_ = VariantToText(level_name);
  if (Ref<IWidget> errors = OwnChild("errors")) {
    const Variant limit = params ? params->GetValue("error_pos", Variant()) : Variant();
    errors->SetProperty("value", Variant(int32_t{0}));
    errors->SetProperty("error_pos", limit);
    // The widget gets the raw limit; the control keeps it as a whole number, 0 when it is not one,
    // and only when an "errors" child exists.
    error_limit_ = StrictInt(limit, 0);
  }
  const int32_t seconds = params ? GetWholeParam(params, "total_leveltime", 0) : 0;
  if (Ref<IWidget> timer = OwnChild("timer")) {
    // Seconds become milliseconds for both the timer display and time_limit_; e.g. 90 gives 90000,
    // which DoUpdate compares with time_elapsed_.
    timer->SetProperty("currenttime", Variant(seconds * 1000));
    timer->SetPaused(true);
    time_limit_ = seconds * 1000;
  }
  state_ = kStateStarting;
  EnableHintButton();
  drag_tool_ = kNoTool;
  // The state stays starting until the start scenario reports back; the hint button is enabled and
  // any drag tool is dropped before that.
  if (rounds_ > current_round_) StartNextRound();
}

void TZimbrokControlGameBonus::StartNextRound() {
  round_def_.reset();
  ResetDragLine();
  ClearScenarios();
  ++current_round_;
  // Each round removes its board from the pool, so a level with more rounds than matching boards
  // runs out of boards.
  const int32_t count = pool_ ? pool_->GetCount() : 0;
  if (count <= 0) {
    // Fewer boards than rounds: nothing can be drawn, and the level ends as lost.
    state_ = kStatePlaying;
    FinishRound(false);
    return;
  }
  const int32_t i = RandomInt(count);
  round_def_ = pool_->GetLevelDef(Variant(i));
  // The drawn definition is removed right after it is taken, so no board repeats within a level.
  pool_->Delete(Variant(i));
  if (!round_def_) return;

  BuildRoundBoard();
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("rows", Variant(board_.Rows()));
  params->SetValue("cols", Variant(board_.Cols()));
  // With 3 rounds, round 3 gets "yes"; in a one-round level, round 1 is both the first round and
  // the final one.
  params->SetValue("final_round", Variant(current_round_ == rounds_ ? "yes" : "no"));
  params->SetValue("current_round", Variant(current_round_));
  if (current_round_ == 1) {
    // Round one shows a three-line title: the mode, the level's name and "round 1". Later rounds
    // show "round N", or the final-round title.
    params->SetValue("LevelName",
                     Variant("%title_extra_mode%\n%" + level_name_ + "%\n%title_round% 1"));
    RunScenario("scenario_start_level", params.get());
  } else {
    params->SetValue("LevelName",
                     Variant(current_round_ == rounds_ ? std::string("%title_final_round%")
                                                       : "%title_round% " + Num(current_round_)));
    RunScenario("scenario_nonogram_start_round", params.get());
  }
  state_ = kStateStarting;
  drag_tool_ = kNoTool;
}

void TZimbrokControlGameBonus::BuildRoundBoard() {
  IGameScreenOwner* game = ScreenOwner();
  Ref<IGridDefCollection> grid_defs =
      game ? ParamInterface<IGridDefCollection>(game->GetGameParam("grid_defs")) : nullptr;
  // The old board goes out of sight before it is replaced; the start scenario shows the new.
  for (const char* name : {"cells", "digits"}) {
    Ref<IWidget> group = grid_ && grid_defs ? grid_->FindWidget(name) : nullptr;
    if (group) group->SetVisible(false);
  }
  BuildBoard(round_def_.get(), grid_defs.get());
}

void TZimbrokControlGameBonus::DoUpdate(int32_t dt) {
  TNonogramPlayControl::DoUpdate(dt);
  if (state_ != kStatePlaying) return;
  // The combo window runs down only while playing; once it reaches 0 or less, the next correct
  // cell drops the award back to BonusCellAward.
  combo_window_ -= dt;
  time_elapsed_ += dt;
  // With the state still playing, FinishRound(false) ends the level as lost through EndPlay.
  if (time_elapsed_ >= time_limit_) FinishRound(false);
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
    // Each correct cell within BonusComboWindow ms of the previous one raises the award by
    // BonusComboStep; a slower cell or any error resets it to BonusCellAward.
    cell_award_ = combo_window_ > 0 ? cell_award_ + BonusComboStep : BonusCellAward;
    combo_window_ = BonusComboWindow;
    SetPoints(points_ + cell_award_);
    text = "+ " + Num(cell_award_);
  } else {
    cell_award_ = BonusCellAward;
    combo_window_ = 0;
    // The points never go below 0: with 3 points and a larger penalty, the total becomes 0.
    SetPoints(points_ - BonusErrorPenalty < 0 ? 0 : points_ - BonusErrorPenalty);
    text = "- " + Num(BonusErrorPenalty);
  }
  if (!cell) return;
  Ref<IParamCollection> params = CreateParamCollection();
  // The elapsed milliseconds prefix the cell's name, so two flying labels for the same cell get
  // different names.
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
  // When either start scenario ends, play begins and the bonus rules screen is offered.
  if (name == "scenario_start_level" || name == "scenario_nonogram_start_round") {
    state_ = kStatePlaying;
    ShowOnce("show_bonus_help", "GS_HelpBonus");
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
  // The round award is paid only for a round solved while playing; its label flies from the fixed
  // point (380, 100).
  if (solved && state_ == kStatePlaying) {
    SetPoints(points_ + BonusRoundAward);
    params->SetValue("name", Variant(Num(time_elapsed_)));
    params->SetValue("text", Variant("+ " + Num(BonusRoundAward)));
    params->SetValue("anchor_left", Variant(int32_t{380}));
    params->SetValue("anchor_top", Variant(int32_t{100}));
    RunScenario("flying_points", params.get());
  }
  // A round before the last goes to the end-of-round scenario, whose finish starts the next round;
  // if RunScenario returns false, the next round starts at once.
  if (solved && current_round_ < rounds_) {
    state_ = kStateIdle;
    if (!RunScenario("scenario_nonogram_end_round", nullptr)) StartNextRound();
    PlaySound("sound_level_completed");
    return;
  }
  // Otherwise the level ends; results are reported here only when EndPlay returns false and the
  // state is idle.
  if (EndPlay(solved, round_def_.get(), params.get())) return;
  if (state_ == kStateIdle) ReportBonusResults(solved);
}

std::string TZimbrokControlGameBonus::AwardNoHint() {
  // The text goes to "level_hints_bonus"; the award is added to the points at once, before the
  // totals are written.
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
    // The failure reason is errors when the count exceeds the limit, and a timeout otherwise.
    // Progress counts only the rounds before the current one, e.g. losing round 3 of 5 gives "2 /
    // 5".
    results->SetValue("level_result",
                      Variant(error_count_ > error_limit_ ? "%bonus_level_progress_errors%"
                                                          : "%bonus_level_progress_timeout%"));
    results->SetValue("level_progress", Variant(Num(current_round_ - 1) + " / " + Num(rounds_)));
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
  // Written after both bonuses, so the total includes them; the high-score check below uses the
  // same total.
  results->SetValue("level_total_points", Variant(Num(points_)));
  IGameScreenOwner* game = ScreenOwner();
  IHighScores* scores = game ? game->GetHighScores() : nullptr;
  bool record = false;
  if (scores) {
    scores->ResetAllLastInserted();
    // The level's name is also its high-score table's name. This only sets the record flag; the
    // menu adds the record later when the game screen closes.
    record = scores->QualifiesScore(points_, level_name_);
  }
  results->SetValue("award_record", Variant(record ? "yes" : "no"));
  results->SetValue("LevelName", Variant(level_name_));
  SendEventWith(solved ? evLevelCompleted : evLevelFailed, results.get());
}

void TZimbrokControlGameBonus::CopyTo(TNamedObject& target) const {
  TNonogramPlayControl::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokControlGameBonus*>(&target);
  if (!t) return;
  t->level_name_ = level_name_;
  t->rounds_ = rounds_;
  t->current_round_ = current_round_;
  t->round_def_ = round_def_;
  t->time_limit_ = time_limit_;
  t->time_elapsed_ = time_elapsed_;
  t->combo_window_ = combo_window_;
  t->cell_award_ = cell_award_;
  t->points_ = points_;
}

}  // namespace zk
