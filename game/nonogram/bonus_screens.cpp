#include "game/nonogram/bonus_screens.h"

#include <exception>

#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"
#include "shell/controls/control_widget.h"
#include "shell/player/player_intf.h"

namespace zk {

namespace {

constexpr const char* kControlName = "control_game_nonogram";
constexpr const char* kPauseMenu = "GS_MiniMenu";
constexpr const char* kGameScreen = "GS_GameBonus";

// The text of a result collection's first value; empty when there is none.
std::string FirstValue(IParamCollection* results) {
  if (!results || results->GetCount() == 0) return {};
  Ref<IParam> first = results->GetParam(Variant(int32_t{0}));
  if (!first) return {};
  try {
    const Variant value = first->GetValue();
    return value.IsEmptyOrNull() ? std::string() : value.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// --- The bonus game screen ---

void TZimbrokGameScreenGameBonus::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  game_control_ = FindWidget(kControlName);
  tools_ = FindWidget("control_tools");
}

void TZimbrokGameScreenGameBonus::ClearOwner() {
  game_control_.reset();
  tools_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenGameBonus::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  level_name_ = GetTextParam(params, "LevelName");
  rounds_ = GetWholeParam(params, "rounds", 0);
  error_pos_ = GetWholeParam(params, "error_pos", 0);
  bg_image_ = GetTextParam(params, "bg_image");
  total_leveltime_ = GetWholeParam(params, "total_leveltime", 0);

  const std::string control = std::string(kControlName) + "/";
  if (Ref<IWidget> bg = FindWidget("bg_group")) bg->SetProperty("bg_image", Variant(bg_image_));
  if (Ref<IWidget> blackout = FindWidget("bg_group/blackout")) blackout->SetTransparentLevel(0);
  for (const char* name : {"grid/cells", "grid/digits"}) {
    if (Ref<IWidget> board = FindWidget(control + name)) board->SetVisible(false);
  }
  if (Ref<IWidget> points = FindWidget(control + "points")) points->SetAnchorTop(-40);
  for (const std::string& path :
       {control + "errors", control + "timer", control + "image_select", control + "image_hammer",
        std::string("control_tools/frame"), control + "nonogram_panel"}) {
    if (Ref<IWidget> panel = FindWidget(path)) panel->SetAnchorTop(600);
  }
  if (Ref<IWidget> menu = FindWidget(control + "button_menu")) {
    menu->SetAnchorLeft(-static_cast<double>(menu->GetWidth()));
  }
  if (Ref<IWidget> hint = FindWidget(control + "button_hint")) hint->SetAnchorLeft(800);
}

std::string TZimbrokGameScreenGameBonus::WantedToolsState() {
  Ref<IUserProfile> profile = CurrentProfileOf(this);
  return ProfileText(profile.get(), "UseRightButtonAsHammer", "no") == "no" ? "active"
                                                                            : "nonactive";
}

void TZimbrokGameScreenGameBonus::SendToolsState(const std::string& state) {
  if (!tools_) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("tools_state", Variant(state));
  tools_->OnCommand(cmdToolsState, params.get());
}

void TZimbrokGameScreenGameBonus::ShowScreen(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  TGameScreen::ShowScreen(params);
  if (tools_) SendToolsState(WantedToolsState());
  // Command 13 has just put the frame on the arrow; it waits off stage for the start.
  if (Ref<IWidget> frame = FindWidget("control_tools/frame")) frame->SetAnchorTop(600);
  if (Ref<IWidget> control = game_control_) control->OnCommand(cmdStartLevel, params);
}

void TZimbrokGameScreenGameBonus::AppActivated(bool active) {
  TGameScreen::AppActivated(active);
  if (!active && IsActive()) OpenScreen(kPauseMenu, nullptr);
}

void TZimbrokGameScreenGameBonus::HandleEvent(IWidget* sender, int32_t code,
                                              IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender) return;
  const std::string name = sender->GetName();
  if (name == "image_select" || name == "image_hammer") {
    if (!tools_) return;
    Ref<IParamCollection> tool = CreateParamCollection();
    tool->SetValue("active_tool", Variant(name == "image_select" ? "arrow" : "hammer"));
    tools_->OnCommand(cmdActiveTool, tool.get());
  } else if (name == "button_menu") {
    OpenScreen(kPauseMenu, nullptr);
  } else if (name == "button_hint") {
    if (code == kEventButtonClick && game_control_) game_control_->OnCommand(cmdUseHint, nullptr);
  } else if (name == kControlName) {
    if (code != evLevelCompleted && code != evLevelFailed) return;
    completed_ = code == evLevelCompleted ? "yes" : "no";
    total_points_ = WholeNumberOrZero(GetTextParam(params, "level_total_points", "0"));
    OpenScreen("GS_StatNonogramBonus", params);
  }
}

void TZimbrokGameScreenGameBonus::OnChildScreenClosed(const std::string& name,
                                                      IParamCollection* results) {
  Ref<IParamCollection> kept(results);
  TGameScreen::OnChildScreenClosed(name, results);
  Ref<IParamCollection> own = CreateParamCollection();
  if (name == "GS_StatNonogramBonus") {
    own->SetValue("level_completed", Variant(completed_));
    own->SetValue("level_total_points", Variant(total_points_));
    own->SetValue("LevelName", Variant(level_name_));
    Close(own.get());
  } else if (name == kPauseMenu) {
    if (results) PauseMenuChoice(FirstValue(results), results);
  } else if (name == "GS_QueryRestart") {
    if (results && GetTextParam(results, "Button") == "button_yes") RestartLevel();
  } else if (name == "GS_QueryMainMenu") {
    if (results && GetTextParam(results, "Button") == "button_yes") {
      results->SetValue("level_completed", Variant("no"));
      Close(results);
    }
  } else if (name == "GS_Options") {
    if (!tools_) return;
    const std::string wanted = WantedToolsState();
    const std::string current = GetTextProperty(tools_.get(), "tools_state");
    if (wanted == "active" && current == "nonactive") SendToolsState("active");
    if (wanted == "nonactive" && current == "active") SendToolsState("nonactive");
  }
}

void TZimbrokGameScreenGameBonus::PauseMenuChoice(const std::string& choice,
                                                  IParamCollection* results) {
  if (choice == "button_main_menu") {
    if (!OpenScreen("GS_QueryMainMenu", nullptr)) {
      results->SetValue("level_completed", Variant("no"));
      Close(results);
    }
  } else if (choice == "button_options") {
    OpenScreen("GS_Options", nullptr);
  } else if (choice == "button_rules") {
    results->SetValue("tutorial_part", Variant("all"));
    OpenScreen("GS_HelpBonus", results);
  } else if (choice == "button_restart") {
    if (game_control_ && !OpenScreen("GS_QueryRestart", nullptr)) RestartLevel();
  }
  // "button_unpause": closing the menu has resumed the game already.
}

bool TZimbrokGameScreenGameBonus::OpenScreen(const std::string& name, IParamCollection* params) {
  IGameScreenOwner* game = GetOwner();
  return game && game->ShowGameScreen(name, params);
}

void TZimbrokGameScreenGameBonus::Close(IParamCollection* results) {
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, results);
}

void TZimbrokGameScreenGameBonus::RestartLevel() {
  Ref<IWidget> control = game_control_;
  if (!control) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant(level_name_));
  params->SetValue("rounds", Variant(rounds_));
  params->SetValue("error_pos", Variant(error_pos_));
  params->SetValue("bg_image", Variant(bg_image_));
  params->SetValue("total_leveltime", Variant(total_leveltime_));
  control->OnCommand(cmdRestartLevel, params.get());
}

void TZimbrokGameScreenGameBonus::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokGameScreenGameBonus*>(&target);
  if (!t) return;
  t->total_points_ = total_points_;
  t->completed_ = completed_;
  t->level_name_ = level_name_;
  t->rounds_ = rounds_;
  t->error_pos_ = error_pos_;
  t->bg_image_ = bg_image_;
  t->total_leveltime_ = total_leveltime_;
}

// --- The bonus level menu ---

void TZimbrokGameScreenMainBonus::Init() {
  TGameScreen::Init();
  bonus_defs_ = Create<TLevelDefCollection>();
}

void TZimbrokGameScreenMainBonus::LoadProperties(IHierStorage* node) {
  TGameScreen::LoadProperties(node);
  if (bonus_defs_) LoadChildObject(bonus_defs_.get(), node, "level_defs", 0);
}

void TZimbrokGameScreenMainBonus::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  level_buttons_ = FindWidget("level_buttons");
  if (owner_) owner_->SetGameParamNoSave("level_bonus_defs", Variant(Ref<IInterface>(bonus_defs_)));
}

void TZimbrokGameScreenMainBonus::ClearOwner() {
  level_buttons_.reset();
  bonus_defs_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenMainBonus::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  Ref<IUserProfile> profile = CurrentProfileOf(this);
  Ref<IWidgetCollection> entries = level_buttons_ ? level_buttons_->GetWidgets() : nullptr;
  if (!entries) return;
  IHighScores* scores = owner_ ? owner_->GetHighScores() : nullptr;
  Ref<IRecordTableCollection> tables = scores ? scores->GetRecordTables() : nullptr;
  for (int i = 0; i < entries->GetCount(); ++i) {
    Ref<IWidget> entry = entries->GetWidgetByIndex(i);
    if (!entry) continue;
    const std::string name = entry->GetName();
    const bool open =
        ProfileText(profile.get(), "location_state_" + name, "locked") == "completed";
    entry->SetProperty("level_disabled", Variant(int32_t{open ? 0 : -1}));
    entry->SetProperty("level_enabled", Variant(int32_t{open ? -1 : 0}));
    if (!scores) continue;
    if (Ref<IWidget> grid = entry->FindWidget("enabled_image/highscores_grid")) {
      Ref<IRecordTable> table = tables ? tables->GetRecordTable(Variant(name)) : nullptr;
      grid->SetProperty("recordtable", Variant(Ref<IInterface>(table)));
    }
  }
}

void TZimbrokGameScreenMainBonus::HandleEvent(IWidget* sender, int32_t code,
                                              IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || sender->GetName() != "button") return;
  auto* group = dynamic_cast<IWidget*>(sender->GetOwner());
  auto* entry = group ? dynamic_cast<IWidget*>(group->GetOwner()) : nullptr;
  if (entry) StartLevel(entry->GetName());
}

void TZimbrokGameScreenMainBonus::StartLevel(const std::string& name) {
  if (name.empty()) return;
  Ref<IWidgetCollection> entries = level_buttons_ ? level_buttons_->GetWidgets() : nullptr;
  Ref<IWidget> entry = entries ? entries->GetWidgetByName(name) : nullptr;
  if (!entry) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("bg_image", entry->GetProperty("bg_image"));
  params->SetValue("LevelName", Variant(name));
  params->SetValue("rounds", entry->GetProperty("rounds"));
  params->SetValue("error_pos", entry->GetProperty("errors"));
  params->SetValue("total_leveltime", entry->GetProperty("total_leveltime"));
  if (owner_) owner_->ShowGameScreen(kGameScreen, params.get());
}

void TZimbrokGameScreenMainBonus::OnChildScreenClosed(const std::string& name,
                                                      IParamCollection* results) {
  Ref<IParamCollection> kept(results);
  TGameScreen::OnChildScreenClosed(name, results);
  if (name != kGameScreen || !owner_) return;
  IHighScores* scores = owner_->GetHighScores();
  if (!scores) return;
  scores->ResetAllLastInserted();
  const int32_t points = GetWholeParam(results, "level_total_points", 0);
  const std::string table = GetTextParam(results, "LevelName");
  if (!scores->QualifiesScore(points, table)) return;
  Ref<IUserProfile> profile = CurrentProfileOf(this);
  Ref<IParamCollection> record = CreateParamCollection();
  record->SetValue("Player", Variant(profile ? profile->GetName() : std::string()));
  record->SetValue("Score", Variant(points));
  scores->AddRecord(record, table);
  scores->SaveHighScores(owner_->GetEngine());
}

void TZimbrokGameScreenMainBonus::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokGameScreenMainBonus*>(&target);
  if (!t) return;
  t->bonus_defs_ = bonus_defs_;
}

}  // namespace zk
