/*
 * Runs a nonogram level for TZimbrokControlGameNonogram. The grid definitions are loaded from the
 * element's "grids" child and published as the game parameter "grid_defs" while the control has an
 * owner. The start command looks the level up by number in the game parameter "level_defs",
 * announces it with evLevelLoaded and calls StartNonogramLevel, which builds the board, resets the
 * errors and timer, runs "scenario_start_level" and leaves the state "starting". The end of that
 * scenario turns play on; "scenario_end_level" and "scenario_failed_level" lead to
 * FinishNonogramLevel, which sends the results. The Variant helpers return a default instead of
 * throwing.
 */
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
  // Any non-interface value gives null without a query. A query that throws also gives null, so
  // callers only need to test for null.
  if (value.Type() != VarType::Interface) return nullptr;
  try {
    return Query<I>(value.ToInterface());
  } catch (const std::exception&) {
    return nullptr;
  }
}

int32_t VariantToInt(const Variant& value, int32_t default_value) {
  // Empty or null values and values ToInt cannot convert all fall back to default_value; for
  // example, a missing "level" becomes 0.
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
  TNonogramPlayControl::Init();
  grid_defs_ = Create<TGridDefCollection>();
}

void TZimbrokControlGameNonogram::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  // The grids come from the first child element named "grids" (index 0). The null test covers a
  // control whose Init has not run or whose ClearOwner has already reset grid_defs_.
  if (grid_defs_) LoadChildObject(grid_defs_.get(), node, "grids", 0);
}

void TZimbrokControlGameNonogram::SetOwner(IWidgetOwner* owner) {
  TNonogramPlayControl::SetOwner(owner);
  if (IGameScreenOwner* game = ScreenOwner()) {
    game->SetGameParamNoSave("grid_defs", Variant(grid_defs_));
  }
}

void TZimbrokControlGameNonogram::ClearOwner() {
  level_def_.reset();
  // The published parameter is replaced by an empty Variant before grid_defs_ is released, so the
  // game no longer holds the definitions once the control is detached.
  if (IGameScreenOwner* game = ScreenOwner()) game->SetGameParamNoSave("grid_defs", Variant());
  grid_defs_.reset();
  TNonogramPlayControl::ClearOwner();
}

// --- Commands ---

void TZimbrokControlGameNonogram::OnCommand(int32_t code, IParamCollection* params) {
  TNonogramPlayControl::OnCommand(code, params);
  if (code == cmdStartLevel) StartLevelCommand(params);
  if (code == cmdRestartLevel) StartNonogramLevel();
}

void TZimbrokControlGameNonogram::StartLevelCommand(IParamCollection* params) {
  // Each failed step returns silently and leaves the previous level_def_ and board in place.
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
  // The caller's own params gain "size" and "LevelName" before evLevelLoaded, so the screen
  // receives them. For example, 10 rows and 15 cols give "10 x 15".
  params->SetValue("size", Variant(Num(GetIntegerProperty(def.get(), "rows", 0)) + " x " +
                                   Num(GetIntegerProperty(def.get(), "cols", 0))));
  params->SetValue("LevelName", def->GetProperty("LevelName"));
  SendEventWith(evLevelLoaded, params);
  StartNonogramLevel();
}

void TZimbrokControlGameNonogram::StartNonogramLevel() {
  // ResetPlay runs even when no level is set; with no definition the board is cleared and nothing
  // is built.
  ResetPlay();
  Ref<ILevelDef> def = level_def_;
  if (!def) return;

  BuildBoard(def.get(), grid_defs_.get());
  if (Ref<IWidget> errors = OwnChild("errors")) {
    errors->SetProperty("value", Variant(int32_t{0}));
    errors->SetProperty("error_pos", def->GetProperty("errors"));
    // error_limit_ is updated only when an "errors" widget exists; otherwise it keeps its previous
    // value.
    error_limit_ = GetIntegerProperty(def.get(), "errors", 0);
  }
  if (Ref<IWidget> timer = OwnChild("timer")) {
    timer->SetProperty("currenttime", Variant(int32_t{0}));
    // The timer is reset to 0 but left paused; nothing in this method starts it.
    timer->SetPaused(true);
  }
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName",
                   Variant("%" + title_ + "%\n" + VariantToText(def->GetProperty("LevelName"))));
  params->SetValue("rows", Variant(board_.Rows()));
  params->SetValue("cols", Variant(board_.Cols()));
  RunScenario("scenario_start_level", params.get());
  // The state stays "starting" until OnScenarioFinished sees "scenario_start_level" end and sets
  // it to playing.
  state_ = kStateStarting;
  EnableHintButton();
  drag_tool_ = kNoTool;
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
    // Each row maps a level flag to a profile value and a help screen. ShowOnce is called for each
    // flag whose text in the level definition is exactly "yes".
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
  Ref<IParamCollection> params = CreateParamCollection();
  // When EndPlay returns true, nothing is reported. After that, results are sent only if the state
  // has become idle.
  if (EndPlay(solved, level_def_.get(), params.get())) return;
  if (state_ != kStateIdle) return;
  Ref<IWidget> timer = OwnChild("timer");
  Ref<IWidget> errors = OwnChild("errors");
  Ref<IParamCollection> results = CreateParamCollection();
  // Without a level definition the number is 0. "level_time" is added only for a solved level,
  // while the seconds, cup time, errors, hints and completion flag are always sent.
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
  TNonogramPlayControl::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokControlGameNonogram*>(&target);
  // For a target of another type, only the base part is copied.
  if (!t) return;
  t->grid_defs_ = grid_defs_;
  t->title_ = title_;
  t->level_def_ = level_def_;
}

}  // namespace zk
