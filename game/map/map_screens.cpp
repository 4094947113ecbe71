/*
 * Implements the screens that route the player through the journey: the world map, a region's map
 * and the location-completed message. The world map sends a chosen location to the big mosaic or
 * the region screen, and hands the results of those screens back to its map control. The region
 * screen starts a level through kLevelScreens after CheckLevelDef, passes game results tagged with
 * their level type to its control, and closes itself with the completion values after
 * GS_LocationCompleted. Each screen caches its control widget in SetOwner and drops it in
 * ClearOwner, so commands sent while detached do nothing.
 */
#include "game/map/map_screens.h"

#include <array>
#include <exception>

#include "core/param_text.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/map/level_checks.h"
#include "game/map/map_progress.h"
#include "shell/controls/control_widget.h"

namespace zk {

namespace {

// The two locations the journey's rules name.
constexpr const char* kFirstLocation = "north_america";
// Completing this location opens no GS_ShortStory.
constexpr const char* kLastStoryless = "arctica";

// Off-stage places of the region screen's widgets before its show scenario brings them in.
constexpr double kOffStageLeft = 800.0;
// Equal to the default screen size, so widgets placed there start just past the right or bottom
// edge.
constexpr double kOffStageTop = 600.0;

// A null screen lets the level's own "gs_name" pick the screen, as for path and satchel, whose
// checks require that name to exist.
struct TLevelScreen {
  const char* level_type;
  const char* screen;  // null: the level's "gs_name"
};

// The game screen of each level type, in the order the types are tested.
constexpr std::array<TLevelScreen, 8> kLevelScreens = {{
    {"nonogram", "GS_GameNonogram"},
    {"quiz", "GS_GameQuiz"},
    {"diffs", "GS_GameDiffs"},
    {"restore", "GS_GameRestore"},
    {"tree", "GS_GameTree"},
    {"path", nullptr},
    {"satchel", nullptr},
    {"puzzle", "GS_GamePuzzle"},
}};

// The level type of the results of each game screen.
constexpr std::array<std::pair<const char*, const char*>, 10> kClosedGameScreens = {{
    {"GS_GameQuiz", "quiz"},
    {"GS_GameNonogram", "nonogram"},
    {"GS_GameDiffs", "diffs"},
    {"GS_GameRestore", "restore"},
    {"GS_GamePath", "path"},
    {"GS_GamePath2", "path"},
    {"GS_GameSatchel", "satchel"},
    {"GS_GameSatchel2", "satchel"},
    {"GS_GameTree", "tree"},
    {"GS_GamePuzzle", "puzzle"},
}};

// A null sender never matches.
bool SenderIs(IWidget* sender, const char* name) {
  return sender && SameTextAscii(sender->GetName(), name);
}

}  // namespace

// --- TZimbrokGameScreenMap ---

void TZimbrokGameScreenMap::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  // Looked up once on attach; a screen without "map_control" makes SendMapCommand do nothing.
  map_control_ = FindWidget("map_control");
}

void TZimbrokGameScreenMap::ClearOwner() {
  // Released before the base detaches, so no command reaches the control afterwards.
  map_control_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenMap::SendMapCommand(int32_t code, IParamCollection* params) {
  if (map_control_) map_control_->OnCommand(code, params);
}

void TZimbrokGameScreenMap::ShowScreen(IParamCollection* params) {
  TGameScreen::ShowScreen(params);
  // The map control refreshes its locations on every show, before the first-time check may open
  // another screen.
  SendMapCommand(cmdRefreshLocations, params);
  Ref<IUserProfile> profile = CurrentProfileOf(this);
  // The first-time path runs only while "show_map" is still "no", which is also the default for a
  // profile without the value.
  if (!owner_ || !profile || ProfileText(profile.get(), "show_map", "no") != "no") return;
  owner_->ShowGameScreen("GS_MapFirstTime", nullptr);
  // Set to "yes" so the first-time screen opens once per profile, and the first location is then
  // made available.
  SetProfileValue(profile.get(), "show_map", Variant("yes"));
  if (Ref<IWidget> first = FindWidget(std::string("map_locations/") + kFirstLocation))
    first->SetProperty("location_state", Variant("available"));
}

void TZimbrokGameScreenMap::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!owner_ || !SenderIs(sender, "map_control")) return;
  if (code == evLocationChosen) {
    const std::string name = GetTextParam(params, "active_map_part", "");
    Ref<IUserProfile> profile = CurrentProfileOf(this);
    // A location other than the first whose "big_mosaic_completed_<name>" is still "no" goes
    // through the big mosaic; the first location, or a game without a profile, opens the region
    // directly.
    if (profile && name != kFirstLocation &&
        ProfileText(profile.get(), "big_mosaic_completed_" + name, "no") == "no") {
      owner_->ShowGameScreen("GS_GameBigMosaic", params);
    } else {
      owner_->ShowGameScreen("GS_MapPart", params);
    }
  } else if (code == evAllLocationsCompleted) {
    owner_->ShowGameScreen("GS_Final", nullptr);
  }
}

void TZimbrokGameScreenMap::OnChildScreenClosed(const std::string& name,
                                                IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  if (SameTextAscii(name, "GS_GameBigMosaic")) {
    // The mosaic's results go to the map control as level results, and the same results then open
    // the region.
    SendMapCommand(cmdLevelResults, results);
    if (owner_) owner_->ShowGameScreen("GS_MapPart", results);
  } else if (SameTextAscii(name, "GS_MapPart") && results) {
    if (GetTextParam(results, "location_completed", "no") == "yes") {
      SendMapCommand(cmdLocationCompleted, results);
      // "location_expert" carries the completed location's name here, so every location but
      // kLastStoryless is followed by its short story.
      if (owner_ && GetTextParam(results, "location_expert", "") != kLastStoryless)
        owner_->ShowGameScreen("GS_ShortStory", results);
    } else {
      // Results without a completion only update the location on the map.
      SendMapCommand(cmdUpdateLocation, results);
    }
  }
}

// --- TZimbrokGameScreenMapPart ---

void TZimbrokGameScreenMapPart::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  map_part_control_ = FindWidget("control_map_part");
}

void TZimbrokGameScreenMapPart::ClearOwner() {
  map_part_control_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenMapPart::ShowScreen(IParamCollection* params) {
  TGameScreen::ShowScreen(params);
  // Without parameters or the control the screen closes itself at once with no results.
  if (!params || !map_part_control_) {
    if (owner_) owner_->CloseGameScreen(this, nullptr);
    return;
  }
  // Prepared before the control shows the region, so its widgets start from their off-stage
  // places.
  PrepareShowScenario();
  map_part_control_->OnCommand(cmdShowMapPart, params);
  // The emblem in the corner is the player's medallion: it shows the parts earned so far.
  if (Ref<IWidget> eye = FindWidget("button_eye")) eye->OnCommand(cmdRefreshMedallion, nullptr);
}

void TZimbrokGameScreenMapPart::PrepareShowScenario() {
  Ref<IWidget> group = FindWidget("scenario_group");
  Ref<IWidgetCollection> scenarios = group ? group->GetWidgets() : nullptr;
  if (!scenarios) return;
  // Earlier scenarios are removed so repeated shows do not add a second one.
  scenarios->Clear();
  // The eye sits one width left of the screen, exit past the right edge, the panel below the
  // bottom and the control one panel height down, with play hidden.
  if (Ref<IWidget> eye = FindWidget("button_eye")) eye->SetAnchorLeft(-eye->GetWidth());
  if (Ref<IWidget> exit = FindWidget("button_exit")) exit->SetAnchorLeft(kOffStageLeft);
  if (Ref<IWidget> play = FindWidget("button_play")) play->SetVisible(false);
  if (Ref<IWidget> panel = FindWidget("panel")) {
    panel->SetAnchorTop(kOffStageTop);
    if (map_part_control_) map_part_control_->SetAnchorTop(panel->GetHeight());
  }
  if (Ref<IWidget> scenario = CreateScreenWidget("scenario_show_screen", nullptr))
    scenarios->AddWidget(scenario);
}

void TZimbrokGameScreenMapPart::StartSelectedLevel(IParamCollection* params) {
  if (!owner_) return;
  // A missing "level" parameter means level 1; an unknown number then returns without opening
  // anything.
  const int32_t number = GetWholeParam(params, "level", 1);
  Ref<ILevelDefCollection> levels = LevelDefsOf(this);
  Ref<ILevelDef> level = levels ? levels->GetLevelDefByNumber(number) : nullptr;
  if (!level) return;
  // A level its data does not let the game play is said in the log; the player stays on the
  // region's map with the profile as it was.
  if (!CheckLevelDef(level.get(), levels.get(), owner_)) return;
  const std::string type = GetTextProperty(level.get(), "level_type");
  for (const TLevelScreen& entry : kLevelScreens) {
    if (type != entry.level_type) continue;
    // A puzzle passes its picture name to its screen in the shared parameters; null parameters
    // skip this but the screen still opens.
    if (type == "puzzle" && params)
      params->SetValue("resourcename", Variant(GetTextProperty(level.get(), "resourcename")));
    const std::string screen =
        entry.screen ? std::string(entry.screen) : GetTextProperty(level.get(), "gs_name");
    owner_->ShowGameScreen(screen, params);
    break;
  }
  const std::string part = GetTextProperty(level.get(), "show_tutorial");
  Ref<IUserProfile> profile = CurrentProfileOf(this);
  if (part.empty() || !profile) return;
  const std::string flag = "show_tutorial" + part;
  // The tutorial opens after the game screen, once per part and profile: part "2" sets
  // "show_tutorial2" to "yes" so it is not shown again.
  if (ProfileText(profile.get(), flag, "no") != "no") return;
  SetProfileValue(profile.get(), flag, Variant("yes"));
  Ref<TParamCollection> tutorial = Create<TParamCollection>();
  tutorial->SetValue("tutorial_part", Variant(part));
  owner_->ShowGameScreen("GS_Tutorial", tutorial.get());
}

void TZimbrokGameScreenMapPart::OnChildScreenClosed(const std::string& name,
                                                    IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  for (const auto& [screen, level_type] : kClosedGameScreens) {
    if (!SameTextAscii(name, screen)) continue;
    // Tagged before the control reads them, so e.g. GS_GamePath2 reports its results as a path
    // level.
    if (results) results->SetValue("level_type", Variant(std::string(level_type)));
    if (map_part_control_) map_part_control_->OnCommand(cmdLevelResults, results);
    return;
  }
  if (SameTextAscii(name, "GS_LocationCompleted")) {
    // Only the two completion values are carried back to the world map, which reads them when this
    // screen closes.
    Ref<TParamCollection> carried = Create<TParamCollection>();
    carried->SetValue("location_completed",
                      Variant(GetTextParam(results, "location_completed", "no")));
    carried->SetValue("location_expert", Variant(GetTextParam(results, "location_expert", "")));
    if (owner_) owner_->CloseGameScreen(this, carried.get());
  }
}

void TZimbrokGameScreenMapPart::HandleEvent(IWidget* sender, int32_t code,
                                            IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || !owner_) return;
  if (SenderIs(sender, "button_play") && code == kEventButtonClick) {
    if (map_part_control_) map_part_control_->OnCommand(cmdPlayLevel, nullptr);
  } else if (SenderIs(sender, "button_diary") && code == kEventButtonClick) {
    Ref<TParamCollection> diary = Create<TParamCollection>();
    // The diary is opened with an empty "active_map_part".
    diary->SetValue("active_map_part", Variant(std::string()));
    owner_->ShowGameScreen("GS_Diary", diary.get());
  } else if (SenderIs(sender, "control_map_part")) {
    if (code == evPlayLevel) {
      StartSelectedLevel(params);
    } else if (code == evSelectLevel) {
      owner_->ShowGameScreen("GS_SelectLevel", nullptr);
    } else if (code == evLocationCompleted) {
      owner_->ShowGameScreen("GS_LocationCompleted", params);
    }
  }
}

// --- TZimbrokGameScreenLocationCompleted ---

void TZimbrokGameScreenLocationCompleted::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  medallion_ = FindWidget("medallion");
}

void TZimbrokGameScreenLocationCompleted::ClearOwner() {
  medallion_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenLocationCompleted::ShowScreen(IParamCollection* params) {
  TGameScreen::ShowScreen(params);
  // Kept for the results: the name returns to the world map as "location_expert".
  location_name_ = GetTextParam(params, "location_name", "");
  if (Ref<IWidget> title = FindWidget("location_name"))
    title->SetProperty("text", Variant("%" + location_name_ + "%"));
  Ref<IWidget> text = FindWidget("text");
  Ref<IWidget> tip = FindWidget("tip");
  if (text && tip) {
    // Only exactly "yes" picks the expert text and hides the tip.
    const bool expert = GetTextParam(params, "location_expert", "no") == "yes";
    text->SetProperty(
        "text", Variant(expert ? "%text_LocationCompletedExpert%" : "%text_LocationCompleted%"));
    tip->SetVisible(!expert);
  }
  // Defaults to "no", so a missing value reports the location as not completed when the player
  // closes this screen.
  location_completed_ = GetTextParam(params, "location_completed", "no");
  if (medallion_) medallion_->OnCommand(cmdShowMedallionPart, params);
}

void TZimbrokGameScreenLocationCompleted::HandleEvent(IWidget* sender, int32_t code,
                                                      IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  // Any event from "button_ok" closes the screen, not only clicks.
  if (!owner_ || !SenderIs(sender, "button_ok")) return;
  Ref<TParamCollection> results = Create<TParamCollection>();
  results->SetValue("location_completed", Variant(location_completed_));
  // The world map compares this name with kLastStoryless to decide on the short story.
  results->SetValue("location_expert", Variant(location_name_));
  owner_->CloseGameScreen(this, results.get());
}

void TZimbrokGameScreenLocationCompleted::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokGameScreenLocationCompleted*>(&target);
  if (!t) return;
  t->location_completed_ = location_completed_;
  t->location_name_ = location_name_;
}

}  // namespace zk
