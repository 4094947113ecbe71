/*
 * Runs the nonogram bonus mode through two screens. The menu screen loads the bonus level
 * definitions, publishes them as "level_bonus_defs", unlocks each level entry from the player's
 * profile and, when a button is pressed, opens "GS_GameBonus" with that entry's settings. The game
 * screen keeps those settings for restarts. On the control's end-of-level event it opens the
 * statistics screen, and once that screen closes it closes itself with the outcome. The menu then
 * adds qualifying points to the level's high-score table and saves the scores.
 */
#include "game/nonogram/bonus_screens.h"

#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"
#include "shell/controls/control_widget.h"
#include "shell/player/player_intf.h"

namespace zk {

namespace {

constexpr const char* kGameScreen = "GS_GameBonus";

}  // namespace

// --- The bonus game screen ---

void TZimbrokGameScreenGameBonus::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  // Kept so RestartLevel can send the control the same settings the level was first shown with;
  // missing numbers default to 0.
  level_name_ = GetTextParam(params, "LevelName");
  rounds_ = GetWholeParam(params, "rounds", 0);
  error_pos_ = GetWholeParam(params, "error_pos", 0);
  bg_image_ = GetTextParam(params, "bg_image");
  total_leveltime_ = GetWholeParam(params, "total_leveltime", 0);

  if (Ref<IWidget> bg = FindWidget("bg_group")) bg->SetProperty("bg_image", Variant(bg_image_));
  if (Ref<IWidget> points = FindWidget(std::string(kControlName) + "/points")) {
    points->SetAnchorTop(-40);
  }
  PutPanelsOffStage();
}

void TZimbrokGameScreenGameBonus::PrepareStart(IParamCollection* /*params*/) {
  if (Ref<IWidget> frame = FindWidget("control_tools/frame")) frame->SetAnchorTop(600);
}

void TZimbrokGameScreenGameBonus::OnControlEvent(int32_t code, IParamCollection* params) {
  // Every other control event is ignored; a won level and a lost level both open the same
  // statistics screen, and only "completed" differs.
  if (code != evLevelCompleted && code != evLevelFailed) return;
  completed_ = code == evLevelCompleted ? "yes" : "no";
  // Kept until the statistics screen closes, then passed on in OnGameScreenClosed.
  total_points_ = WholeNumberOrZero(GetTextParam(params, "level_total_points", "0"));
  OpenScreen("GS_StatNonogramBonus", params);
}

bool TZimbrokGameScreenGameBonus::OnGameScreenClosed(const std::string& name,
                                                     IParamCollection* /*results*/) {
  // Only the statistics screen is handled here; false reports any other closing as not handled.
  if (name != "GS_StatNonogramBonus") return false;
  Ref<IParamCollection> own = CreateParamCollection();
  own->SetValue("level_completed", Variant(completed_));
  own->SetValue("level_total_points", Variant(total_points_));
  own->SetValue("LevelName", Variant(level_name_));
  // The statistics screen's own results are ignored; the game screen closes with these three
  // values, which the menu reads in OnChildScreenClosed.
  Close(own.get());
  return true;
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
  // The bonus control treats cmdRestartLevel the same as cmdStartLevel, so the level starts again
  // from round one with freshly drawn boards.
  control->OnCommand(cmdRestartLevel, params.get());
}

void TZimbrokGameScreenGameBonus::CopyTo(TNamedObject& target) const {
  TNonogramPlayScreen::CopyTo(target);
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
  // Created here so that LoadProperties has a collection to fill; after ClearOwner it is gone and
  // LoadProperties loads nothing.
  bonus_defs_ = Create<TLevelDefCollection>();
}

void TZimbrokGameScreenMainBonus::LoadProperties(IHierStorage* node) {
  TGameScreen::LoadProperties(node);
  if (bonus_defs_) LoadChildObject(bonus_defs_.get(), node, "level_defs", 0);
}

void TZimbrokGameScreenMainBonus::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  level_buttons_ = FindWidget("level_buttons");
  // Published without saving, as an interface that the bonus control reads back and filters by
  // level name to pick each round's boards.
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
    // An entry opens only when the profile marks the location of the same name "completed"; a
    // location the profile does not mention counts as "locked".
    const bool open = ProfileText(profile.get(), "location_state_" + name, "locked") == "completed";
    // The two switches are always opposite: 0 and -1 for an open entry, -1 and 0 for a locked one.
    entry->SetProperty("level_disabled", Variant(int32_t{open ? 0 : -1}));
    entry->SetProperty("level_enabled", Variant(int32_t{open ? -1 : 0}));
    // Without high scores the grids are left untouched; with high scores but no table collection,
    // each grid gets a null table.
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
  // The button sits in a group inside its entry, so the entry is the owner of the button's owner,
  // and its name is the level's name.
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
  // The entry's "errors" property is passed on as the game's "error_pos".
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
  // Points that do not qualify for the table named after the level are dropped without saving.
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
  // The copy shares the same definitions collection.
  t->bonus_defs_ = bonus_defs_;
}

}  // namespace zk
