/*
 * Adds one checkbox to the wide-screen options screen and binds it to the current profile's
 * "UseRightButtonAsHammer" text. SetOwner looks the box up once, and ClearOwner drops it before
 * the base detaches. ShowScreen copies the profile value into the box after the base has shown the
 * screen. HandleEvent writes the box state back as "yes" or "no" and saves the profiles at once.
 * Both do nothing when the box was not found.
 */
#include "game/common/options_screen.h"

#include <exception>

#include "core/param_text.h"
#include "shell/controls/control_widget.h"
#include "shell/player/player_intf.h"

namespace zk {

namespace {

// Null when there is no owner, no profile collection or no current profile; callers treat null as
// "no profile".
Ref<IUserProfile> CurrentProfile(IGameScreenOwner* game) {
  IUserProfileCollection* profiles = game ? game->GetUserProfiles() : nullptr;
  return profiles ? profiles->GetCurrentProfile() : nullptr;
}

// The profile's value as text; "" when it has none.
std::string ProfileText(IUserProfile* profile, const std::string& name) {
  // Any std::exception while reading the parameters gives "", so an unreadable value leaves the
  // box unchecked.
  try {
    // The empty-text default makes an absent value come back as "".
    const Variant value = profile->GetParams()->GetValue(name, Variant(std::string()));
    return value.IsEmptyOrNull() ? std::string() : value.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void TZimbrokGameScreenOptions::SetOwner(IGameScreenOwner* owner) {
  TGameScreenOptionsWideScreen::SetOwner(owner);
  right_button_ = FindWidget("checkbox_right_button");
}

void TZimbrokGameScreenOptions::ClearOwner() {
  right_button_.reset();
  TGameScreenOptionsWideScreen::ClearOwner();
}

void TZimbrokGameScreenOptions::ShowScreen(IParamCollection* params) {
  TGameScreenOptionsWideScreen::ShowScreen(params);
  if (!right_button_) return;
  bool checked = false;
  if (Ref<IUserProfile> profile = CurrentProfile(owner_)) {
    // Only the exact text "yes" checks the box; "Yes", "true" or "" leave it unchecked.
    checked = ProfileText(profile.get(), "UseRightButtonAsHammer") == "yes";
  }
  right_button_->SetProperty("CheckBoxState", Variant(checked));
}

void TZimbrokGameScreenOptions::HandleEvent(IWidget* sender, int32_t code,
                                            IParamCollection* params) {
  // The base sees every event first, so its own controls keep working whatever the checks below
  // decide.
  TGameScreenOptionsWideScreen::HandleEvent(sender, code, params);
  if (code != kEventCheckBoxChanged || !sender || !right_button_) return;
  if (!SameTextAscii(sender->GetName(), "checkbox_right_button")) return;
  Ref<IUserProfile> profile = CurrentProfile(owner_);
  if (!profile) return;
  bool checked = false;
  try {
    // The state is read back from the widget, not from Params; a state that cannot be read as a
    // bool counts as unchecked.
    checked = right_button_->GetProperty("CheckBoxState").ToBool();
  } catch (const std::exception&) {
    checked = false;
  }
  profile->GetParams()->SetValue("UseRightButtonAsHammer",
                                 Variant(std::string(checked ? "yes" : "no")));
  // Saving right away keeps the choice even if the screen is never left normally. owner_ is
  // non-null here, because a profile was found through it.
  if (IUserProfileCollection* profiles = owner_->GetUserProfiles()) {
    profiles->SaveUserProfiles(GetEngine());
  }
}

}  // namespace zk
