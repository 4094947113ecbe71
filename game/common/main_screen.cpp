/*
 * Drives the main menu screen. It creates and loads the level and map-part definition collections,
 * and publishes them as game parameters while an owner is attached. It reacts to button events and
 * to child screens closing by opening further screens through the owner. The current profile
 * decides the flow: with no profile "GS_NewUser" is forced, its "show_history" value picks the
 * story or the map, and its "new_bonus_levels_enabled" value triggers a one-time notice. Every
 * child-screen close ends with the profile check and a medallion refresh, so the welcome text and
 * medallion follow any profile change.
 */
#include "game/common/main_screen.h"

#include <exception>

#include "core/languages.h"
#include "core/param_text.h"
#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "shell/player/player_intf.h"

namespace zk {

namespace {

// Returns null when there is no owner, no profile collection or no current profile; callers treat
// all three cases alike.
Ref<IUserProfile> CurrentProfile(IGameScreenOwner* game) {
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  return profiles ? profiles->GetCurrentProfile() : nullptr;
}

}  // namespace

// The collections are created here so that the later load and attach steps have collections to
// fill and publish; each of those steps still checks them for null.
void TZimbrokGameScreenMain::Init() {
  TGameScreen::Init();
  map_part_defs_ = Create<TMapPartDefCollection>();
  level_defs_ = Create<TLevelDefCollection>();
}

void TZimbrokGameScreenMain::LoadProperties(IHierStorage* node) {
  TGameScreen::LoadProperties(node);
  // Level definitions are read before map-part definitions, both from the same node as the
  // screen's own properties.
  if (level_defs_) LoadChildObject(level_defs_.get(), node, "", 0);
  if (map_part_defs_) LoadChildObject(map_part_defs_.get(), node, "", 0);
}

void TZimbrokGameScreenMain::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  if (owner_) {
    owner_->SetGameParamNoSave("map_part_defs", Variant(Ref<IInterface>(map_part_defs_)));
    owner_->SetGameParamNoSave("level_defs", Variant(Ref<IInterface>(level_defs_)));
  }
  // The widgets are looked up after the inherited attachment and either may be null;
  // RefreshMedallion and ClearScenarioGroup check for that.
  medallion_ = FindWidget("medallion");
  scenario_group_ = FindWidget("scenario_group");
}

void TZimbrokGameScreenMain::ClearOwner() {
  medallion_.reset();
  scenario_group_.reset();
  map_part_defs_.reset();
  // Each parameter is nulled right after its collection is released, and both happen before
  // TGameScreen::ClearOwner runs.
  if (owner_) owner_->SetGameParamNoSave("map_part_defs", Variant::Null());
  level_defs_.reset();
  if (owner_) owner_->SetGameParamNoSave("level_defs", Variant::Null());
  TGameScreen::ClearOwner();
}

std::string TZimbrokGameScreenMain::ProfileValue(const std::string& name,
                                                 const std::string& default_value) {
  Ref<IUserProfile> profile = CurrentProfile(owner_);
  // Example: with no current profile, ProfileValue("show_history", "no") returns "no" without
  // reading any parameters.
  return profile ? GetTextParam(profile->GetParams().get(), name, default_value) : default_value;
}

void TZimbrokGameScreenMain::CheckCurrentUser() {
  IUserProfileCollection* profiles = owner_ ? owner_->GetUserProfiles() : nullptr;
  if (!profiles) return;
  Ref<IUserProfile> profile = profiles->GetCurrentProfile();
  // Without a current profile the new-user screen opens with "Necessary" set, and the welcome text
  // is left untouched.
  if (!profile) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("Necessary", Variant(true));
    owner_->ShowGameScreen("GS_NewUser", params.get());
    return;
  }
  if (Ref<IWidget> welcome = FindWidget("welcome_message")) {
    // The name is set before "%welcome%" is translated, so the translation sees the current
    // profile's name.
    SetLanguageString("username", profile->GetName());
    std::string text;
    AssignTranslated(text, "%welcome%");
    welcome->SetProperty("text_utf8", Variant(text));
  }
}

void TZimbrokGameScreenMain::ClearScenarioGroup() {
  if (!scenario_group_) return;
  if (Ref<IWidgetCollection> children = scenario_group_->GetWidgets()) children->Clear();
}

void TZimbrokGameScreenMain::RefreshMedallion() {
  if (medallion_) medallion_->OnCommand(cmdRefreshMedallion, nullptr);
}

void TZimbrokGameScreenMain::ShowScreen(IParamCollection* params) {
  TGameScreen::ShowScreen(params);
  // On each showing the user is checked first, then the medallion is refreshed, then the scenario
  // group is emptied.
  CheckCurrentUser();
  RefreshMedallion();
  ClearScenarioGroup();
}

void TZimbrokGameScreenMain::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  // Only code 1 from a sender is handled, and nothing happens while the screen has no owner.
  if (code != 1 || !sender || !owner_) return;
  const std::string name = sender->GetName();
  if (SameTextAscii(name, "button_start")) {
    Ref<IUserProfile> profile = CurrentProfile(owner_);
    // On a profile's first start the flag goes from "no" (or absent) to "yes" and the story opens;
    // later starts, and starts without a profile, go straight to the map.
    if (profile && ProfileValue("show_history", "no") == "no") {
      profile->GetParams()->SetValue("show_history", Variant(std::string("yes")));
      owner_->ShowGameScreen("GS_History", nullptr);
    } else {
      owner_->ShowGameScreen("GS_Map", nullptr);
    }
  } else if (SameTextAscii(name, "button_exit")) {
    owner_->ShowGameScreen("GS_Quit", nullptr);
  }
}

void TZimbrokGameScreenMain::OnChildScreenClosed(const std::string& name,
                                                 IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  if (!owner_) return;
  IUserProfileCollection* profiles = owner_->GetUserProfiles();
  if (SameTextAscii(name, "GS_NewUser")) {
    try {
      // If the new-user screen closes without a "user_name" result, nothing changes here, and the
      // CheckCurrentUser call at the end reopens "GS_NewUser" while no profile is current.
      if (profiles && results && results->GetParam(Variant(std::string("user_name")))) {
        const std::string user = results->GetValue("user_name", Variant()).ToString();
        if (Ref<IUserProfile> profile = profiles->GetOrCreateProfile(user)) {
          // The current profile is set by the created profile's own name rather than by the
          // entered text.
          profiles->SetCurrentProfile(profile->GetName());
        }
        profiles->SaveUserProfiles(GetEngine());
      }
    } catch (const std::exception&) {
      // A profile that cannot be made leaves the profiles as they are.
    }
  } else if (SameTextAscii(name, "GS_Game")) {
    // A closed game without results shows no high scores.
    if (results) owner_->ShowGameScreen("GS_HighScores", results);
  } else if (SameTextAscii(name, "GS_Map")) {
    Ref<IUserProfile> profile = CurrentProfile(owner_);
    // The flag is reset to "no" and saved before the notice opens, so the notice appears once each
    // time the levels are enabled.
    if (profile && ProfileValue("new_bonus_levels_enabled", "no") == "yes") {
      profile->GetParams()->SetValue("new_bonus_levels_enabled", Variant(std::string("no")));
      if (profiles) profiles->SaveUserProfiles(GetEngine());
      owner_->ShowGameScreen("GS_BonusEnabled", nullptr);
    }
    ClearScenarioGroup();
  } else if (SameTextAscii(name, "GS_History")) {
    // The map is opened before the tutorial so that the tutorial's first part is shown over it.
    owner_->ShowGameScreen("GS_Map", nullptr);
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("tutorial_part", Variant(std::string("part1")));
    owner_->ShowGameScreen("GS_Tutorial", params.get());
  }
  // This runs after every child close, whichever screen it was, so a newly chosen profile is
  // greeted and the medallion is redrawn.
  CheckCurrentUser();
  RefreshMedallion();
}

void TZimbrokGameScreenMain::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  // A target of another class gets only the inherited copy; a matching target takes the same
  // definition references.
  auto* t = dynamic_cast<TZimbrokGameScreenMain*>(&target);
  if (!t) return;
  t->map_part_defs_ = map_part_defs_;
  t->level_defs_ = level_defs_;
}

}  // namespace zk
