/*
 * Runs the life of one mini-game level, with two helpers that read a parameter and fall back to a
 * default on any failure. A start command looks up the level's definition and calls StartLevel,
 * which builds the board, zeroes and pauses the timer and runs the start scenario in state
 * Starting. When that scenario reports back, play begins with the timer running; a finish from
 * play moves to Completing, hides the play widgets and runs the end scenario, whose own report, or
 * a direct second FinishLevel, sends a single level-completed event. The flags "skipped_" and
 * "reported_" are reset on each start.
 */
#include "game/minigame/game_control.h"

#include <exception>

#include "game/common/property_values.h"
#include "shell/player/player_intf.h"
#include "widgets/screen_intf.h"

namespace zk {

std::string ParamText(IParamCollection* params, const std::string& name,
                      const std::string& default_value) {
  if (!params) return default_value;
  try {
    // A value that fails to read or convert gives the default instead of an exception.
    return params->GetValue(name, Variant(default_value)).ToString();
  } catch (const std::exception&) {
    return default_value;
  }
}

int32_t ParamInt(IParamCollection* params, const std::string& name, int32_t default_value) {
  if (!params) return default_value;
  try {
    Variant value = params->GetValue(name, Variant(default_value));
    // An empty or null value also gives the default, so a missing "level" becomes 0.
    if (value.IsEmptyOrNull()) return default_value;
    return value.ToInt();
  } catch (const std::exception&) {
    return default_value;
  }
}

// ---- Commands ----

void TMiniGameControl::OnCommand(int32_t code, IParamCollection* params) {
  // The base control handles every code first; codes not listed here get only that handling.
  TControlWidget::OnCommand(code, params);
  switch (code) {
    case cmdStartLevel:
      StartLevelCommand(params);
      break;
    case cmdRestartLevel:
      RestartLevel();
      break;
    case cmdCloseBoard:
      CloseBoard();
      break;
    case cmdUseHint:
      UseHint();
      break;
    case cmdScenarioFinished:
      OnScenarioFinished(params);
      break;
    case cmdResetElements:
      ResetElements();
      break;
    case cmdSkipLevel:
      SkipLevel();
      break;
    default:
      break;
  }
}

void TMiniGameControl::ClearOwner() {
  level_def_.reset();
  hidden_after_play_.clear();
  TControlWidget::ClearOwner();
}

void TMiniGameControl::StartLevelCommand(IParamCollection* params) {
  if (!params) return;
  IGameScreenOwner* game = GetGameScreenOwner();
  if (!game) return;
  Ref<ILevelDefCollection> defs;
  try {
    // The game parameter must hold an interface that is a level-definition collection; anything
    // else stops the start.
    defs = Query<ILevelDefCollection>(game->GetGameParam("level_defs").ToInterface());
  } catch (const std::exception&) {
    return;  // a parameter of another kind
  }
  if (!defs) return;
  const int32_t level = ParamInt(params, "level", 0);
  Ref<ILevelDef> def = defs->GetLevelDefByNumber(level);
  // A level number without a definition leaves the control as it was: there is no board to
  // build.
  if (!def) return;
  title_ = ParamText(params, "title");
  // "replay" is "no" unless the command says otherwise.
  replay_ = ParamText(params, "replay", "no");
  level_number_ = level;
  level_def_ = def;
  StartLevel();
}

void TMiniGameControl::StartLevel() {
  skipped_ = false;
  // Both flags are cleared so a restarted level can be skipped and reported again.
  reported_ = false;
  // Widgets hidden at the end of the previous run come back before the new board is built.
  ShowPlayWidgets();
  ResetLevelCounters();
  BuildBoard();
  if (Ref<IWidget> timer = GetTimer()) {
    timer->SetProperty("currenttime", Variant(int32_t{0}));
    // The clock stays at zero and paused until StartPlay, after the start scenario has reported
    // back.
    timer->SetPaused(true);
  }
  Ref<IParamCollection> params = StartScenarioParams();
  RunScenario("scenario_start_level", params.get());
  state_ = TMiniGameState::gs_Starting;
}

void TMiniGameControl::RestartLevel() {
  // A restart reuses the last definition, title and replay value; before any start it does
  // nothing.
  if (level_def_) StartLevel();
}

void TMiniGameControl::CloseBoard() {}

void TMiniGameControl::UseHint() {}

void TMiniGameControl::ResetElements() {}

void TMiniGameControl::OnScenarioFinished(IParamCollection* params) {
  // Only the start and end scenarios move the level on; other names are ignored.
  const std::string name = ParamText(params, "scenario_to_finalize");
  if (name == "scenario_start_level") {
    StartPlay();
  } else if (name == "scenario_end_level") {
    FinishLevel();
  }
}

void TMiniGameControl::SkipLevel() {
  skipped_ = true;
  // Outside play only the flag is set, so a report still to come carries "skipped".
  if (state_ == TMiniGameState::gs_Playing) FinishLevel();
}

void TMiniGameControl::FinishLevel() {
  // Two steps: the first call from play starts finishing, and a call while completing sends the
  // report.
  if (state_ == TMiniGameState::gs_Playing) {
    state_ = TMiniGameState::gs_Completing;
    if (Ref<IWidget> timer = GetTimer()) timer->SetPaused(true);
    HidePlayWidgets();
    BeginFinishing();
  } else if (state_ == TMiniGameState::gs_Completing) {
    ReportLevelCompleted();
  }
}

// The instruction line, the skip button and the satchel's reset button speak of play: once
// play is over they go (a reset would empty the finished bag the player looks at), and the hint
// button takes no more clicks. Only what this control hid comes back with the next start, so a
// screen that keeps them hidden for its own reasons is left alone.
void TMiniGameControl::HidePlayWidgets() {
  for (const char* name : {"game_tip", "button_skip", "button_reset"}) {
    Ref<IWidget> widget = FindWindowWidget(name);
    if (!widget || !widget->GetVisible()) continue;
    widget->SetVisible(false);
    hidden_after_play_.push_back(widget);
  }
  if (Ref<IWidget> hint = FindWindowWidget("button_hint")) hint->SetEnabled(false);
}

void TMiniGameControl::ShowPlayWidgets() {
  for (const Ref<IWidget>& widget : hidden_after_play_) widget->SetVisible(true);
  hidden_after_play_.clear();
}

Ref<IWidget> TMiniGameControl::RunScenario(const std::string& factory_name,
                                           IParamCollection* params, bool add_to_finish_list) {
  Ref<IWidget> group = FindWidget("scenario_group");
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  if (!children) return nullptr;
  Ref<IWidget> scenario = CreateWidgetFromFactory(factory_name, params);
  if (!scenario) return nullptr;
  const std::string name = scenario->GetName();
  if (Ref<IWidget> present = children->GetWidgetByName(name)) {
    if (!present->GetDead()) return nullptr;  // never twice at once
    // One that has ended but not yet left the group (its group removes it in its next update)
    // no longer runs.
    children->Delete(Variant(name));
  }
  children->AddWidget(scenario);
  // The scenario receives this control as its "control_game" property.
  scenario->SetProperty("control_game", Variant(Ref<IWidget>(this)));
  // Names are joined with a trailing ";", for example "scenario_end_level;".
  if (add_to_finish_list) scenarios_to_finish_ += name + ";";
  return scenario;
}

// ---- Steps of a level ----

Ref<IParamCollection> TMiniGameControl::StartScenarioParams() {
  Ref<IParamCollection> params = CreateParamCollection();
  // With title "T" and level name "Marsh" this gives "%T%\nMarsh".
  params->SetValue("LevelName", Variant(LevelNameText()));
  return params;
}

void TMiniGameControl::StartPlay() {
  state_ = TMiniGameState::gs_Playing;
  // The clock runs only during play.
  if (Ref<IWidget> timer = GetTimer()) timer->SetPaused(false);
  OpenHelpScreen();
}

void TMiniGameControl::BeginFinishing() {
  RunEndScenario();
}

void TMiniGameControl::AddLevelResults(IParamCollection* results) {
  if (Ref<IWidget> timer = GetTimer()) {
    try {
      results->SetValue("level_time", Variant(timer->GetProperty("time_string").ToString()));
      // Both values share one try, so if the second read fails "level_time" is already set.
      results->SetValue("level_time_in_sec", Variant(timer->GetProperty("time_in_sec").ToInt()));
    } catch (const std::exception&) {
      // A widget at the timer's path that is no timer reports no time.
    }
  }
  // 0 when the definition has no "cup_time".
  results->SetValue("level_cup_time", Variant(GetIntegerProperty(level_def_.get(), "cup_time", 0)));
}

void TMiniGameControl::RunEndScenario() {
  // A newly built end scenario reports its own end through the finished command.
  if (RunScenario("scenario_end_level", nullptr)) return;
  Ref<IWidget> group = FindWidget("scenario_group");
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  Ref<IWidget> running = children ? children->GetWidgetByName("scenario_end_level") : nullptr;
  if (running && !running->GetDead()) return;  // its own report follows
  // No end scenario could be built and none is running, so the level goes on at once; while
  // completing this sends the report directly.
  FinishLevel();
}

void TMiniGameControl::OfferCloseButton() {
  if (Ref<IWidget> button = FindWindowWidget("button_close")) {
    button->SetVisible(true);
  } else {
    // Without a close button the finishing goes on at once.
    RunEndScenario();
  }
}

void TMiniGameControl::HideCloseButton() {
  if (Ref<IWidget> button = FindWindowWidget("button_close")) button->SetVisible(false);
}

void TMiniGameControl::OpenHelpScreen() {
  const std::string screen = HelpScreenName();
  IGameScreenOwner* game = GetGameScreenOwner();
  // With no help screen name or no screen owner nothing opens.
  if (screen.empty() || !game) return;
  const std::string flag = HelpProfileFlag();
  if (!flag.empty()) {
    IUserProfileCollection* profiles = game->GetUserProfiles();
    Ref<IUserProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    Ref<IParamCollection> values = profile ? profile->GetParams() : nullptr;
    if (!values) return;
    // Any value other than "no" means the help was already shown; "yes" is stored before opening,
    // so with a flag the help opens once per profile, and with no flag it opens at every play
    // start.
    if (ParamText(values.get(), flag, "no") != "no") return;
    values->SetValue(flag, Variant("yes"));
  }
  game->ShowGameScreen(screen, nullptr);
}

std::string TMiniGameControl::LevelNameText() {
  std::string level_name;
  if (level_def_) {
    try {
      level_name = level_def_->GetProperty("LevelName").ToString();
    } catch (const std::exception&) {
      // An unreadable name leaves only the title line, "%T%\n".
      level_name.clear();
    }
  }
  return "%" + title_ + "%\n" + level_name;
}

std::string TMiniGameControl::LevelTips() {
  if (!level_def_) return {};
  try {
    Variant tips = level_def_->GetProperty("level_tips");
    // An empty or null definition value gives an empty text.
    return tips.IsEmptyOrNull() ? std::string() : tips.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

void TMiniGameControl::AddTipsResult(IParamCollection* results) {
  results->SetValue("level_tips", Variant(LevelTips()));
}

void TMiniGameControl::ReportLevelCompleted() {
  // One report per level start: a second end-scenario report, or a skip during the finishing
  // sequence, must not open the statistics screen again.
  if (reported_ || !level_def_) return;
  // Set before the event is sent, so a handler that leads back into FinishLevel cannot send a
  // second report.
  reported_ = true;
  Ref<IParamCollection> results = CreateParamCollection();
  AddLevelResults(results.get());
  // "skipped" is present only for a skipped level; otherwise it is absent.
  if (skipped_) results->SetValue("skipped", Variant("yes"));
  if (IEventHandler* handler = OwnerEventHandler()) {
    handler->HandleEvent(this, evLevelCompleted, results.get());
  }
}

// ---- Lookups ----

Ref<IWidget> TMiniGameControl::GetTimer() {
  return FindWidget(TimerPath());
}

Ref<IWidget> TMiniGameControl::FindWindowWidget(const std::string& path) {
  IWindow* window = OwnerWindow();
  // Searches the whole owner window, so screen buttons outside this control are found.
  return window ? window->FindWidget(path) : nullptr;
}

IGameScreenOwner* TMiniGameControl::GetGameScreenOwner() {
  IEventHandler* handler = OwnerEventHandler();
  // Null when the control has no event handler or the handler has no game screen owner.
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

void TMiniGameControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TMiniGameControl*>(&target);
  if (!t) return;
  t->state_ = state_;
  t->skipped_ = skipped_;
  t->reported_ = reported_;
  t->level_def_ = level_def_;
  t->title_ = title_;
  t->replay_ = replay_;
  t->level_number_ = level_number_;
  t->scenarios_to_finish_ = scenarios_to_finish_;
}

}  // namespace zk
