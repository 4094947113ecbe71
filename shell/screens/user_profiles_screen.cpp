/*
 * Drives the profile list box against the owner's user profile collection, keeping list item k
 * paired with profile k - 1 behind a leading new-user entry. SetOwner binds the list box and
 * ClearOwner drops it, so every other method checks list_ first. InitScreen fills the list and
 * HideScreen empties it, so the pairing is rebuilt for each showing. selected_name_ carries the
 * choice between selection, deletion and FinishProfiles, which makes it current and saves. Child
 * screens report back through OnChildScreenClosed: a new name is created and accepted at once, and
 * "button_yes" deletes the selected profile.
 */
#include "shell/screens/user_profiles_screen.h"

#include <exception>

#include "shell/player/player_intf.h"
#include "shell/shell_settings.h"

namespace zk {

namespace {

// The new-user screen is refused once the collection holds more profiles than this.
constexpr int kMaxProfilesBeforeNew = 6;

}  // namespace

void TGameScreenUserProfiles::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  // A missing widget, or one without the list-box interface, leaves list_ empty, and every later
  // method then leaves the list alone.
  list_ = Query<IListBoxControl>(FindWidget("listbox_profiles"));
}

void TGameScreenUserProfiles::ClearOwner() {
  list_.reset();
  TGameScreen::ClearOwner();
}

void TGameScreenUserProfiles::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  if (!list_) return;
  // Item 0 is always the new-user entry, which is why profile i goes at item i + 1.
  list_->AddItem(gCreateNewUserText, "");
  // Cleared before the current profile is read, so with no current profile nothing is preselected
  // and selected_name_ stays empty.
  selected_name_.clear();
  IUserProfileCollection* profiles = Profiles();
  if (!profiles) return;
  if (Ref<IUserProfile> current = profiles->GetCurrentProfile()) {
    selected_name_ = current->GetName();
  }
  for (int i = 0; i < profiles->GetCount(); ++i) {
    Ref<IUserProfile> profile = profiles->GetProfile(Variant(int32_t(i)));
    if (!profile) continue;
    const std::string name = profile->GetName();
    list_->AddItem(name, "");
    // Preselection matches by name; with duplicate names the last match stays selected.
    if (name == selected_name_) list_->SetSelectedIndex(i + 1);
  }
}

void TGameScreenUserProfiles::HideScreen() {
  TGameScreen::HideScreen();
  if (list_) list_->ClearItems();
}

void TGameScreenUserProfiles::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || !owner_) return;
  const std::string name = sender->GetName();
  if (name == "listbox_profiles" && code == 5) {
    if (!list_) return;
    const int32_t index = list_->GetSelectedIndex();
    // Index 0 is the new-user entry. With 7 or more profiles (count > 6) the too-many screen opens
    // instead, and a missing collection counts as not too many.
    if (index == 0) {
      IUserProfileCollection* profiles = Profiles();
      const bool too_many = profiles && profiles->GetCount() > kMaxProfilesBeforeNew;
      owner_->ShowGameScreen(too_many ? "GS_TooManyProfiles" : "GS_NewUser", nullptr);
    } else {
      // Choosing a profile only records its name; nothing becomes current until
      // FinishProfiles(true).
      selected_name_ = list_->GetItemText(Variant(index));
    }
  } else if (name == "listbox_profiles" && code == 6) {
    FinishProfiles(true);
  } else if (name == "button_ok" && code == 1) {
    FinishProfiles(true);
  } else if (name == "button_cancel" && code == 1) {
    FinishProfiles(false);
  } else if (name == "button_delete" && code == 1) {
    // The new-user entry at index 0, and any index below it, is never offered for deletion.
    if (list_ && list_->GetSelectedIndex() > 0) {
      Ref<IParamCollection> query = CreateParamCollection();
      query->SetValue("user_name", Variant(list_->GetItemText(Variant(list_->GetSelectedIndex()))));
      owner_->ShowGameScreen("GS_QueryDeleteProfile", query.get());
    }
  }
}

void TGameScreenUserProfiles::OnChildScreenClosed(const std::string& name,
                                                  IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  // Both branches read the results, so a child that closes without results changes nothing.
  if (!results) return;
  if (name == "GS_NewUser") {
    Ref<IParam> user_name = results->GetParam(Variant("user_name"));
    IUserProfileCollection* profiles = Profiles();
    if (!user_name || !profiles) return;
    try {
      const std::string new_name = user_name->GetValue().ToString();
      // Only when the collection answers a profile does the name become current and the screen
      // close; otherwise the screen stays open.
      if (profiles->GetOrCreateProfile(new_name)) {
        selected_name_ = new_name;
        FinishProfiles(true);
      }
    } catch (const std::exception&) {
      // The screen stays open as it was.
    }
  } else if (name == "GS_QueryDeleteProfile") {
    Ref<IParam> button = results->GetParam(Variant("Button"));
    bool confirmed = false;
    try {
      // A missing button, or a value that cannot be read as text, counts as no.
      confirmed = button && button->GetValue().ToString() == "button_yes";
    } catch (const std::exception&) {
      confirmed = false;
    }
    if (confirmed) DeleteSelectedProfile();
  }
}

void TGameScreenUserProfiles::FinishProfiles(bool accept) {
  if (accept && list_) {
    if (IUserProfileCollection* profiles = Profiles()) {
      profiles->SetCurrentProfile(selected_name_);
      SaveProfiles();
    }
  }
  if (owner_) owner_->CloseGameScreen(this, nullptr);
}

IUserProfileCollection* TGameScreenUserProfiles::Profiles() {
  return owner_ ? owner_->GetUserProfiles() : nullptr;
}

void TGameScreenUserProfiles::SaveProfiles() {
  IUserProfileCollection* profiles = Profiles();
  if (profiles) profiles->SaveUserProfiles(GetEngine());
}

void TGameScreenUserProfiles::DeleteSelectedProfile() {
  IUserProfileCollection* profiles = Profiles();
  if (!list_ || !profiles) return;
  const int32_t index = list_->GetSelectedIndex();
  if (index <= 0) return;
  // The profile index is the list index minus one because of the new-user entry. The profile is
  // removed first, then its list item.
  profiles->Delete(Variant(int32_t(index - 1)));
  list_->DeleteItem(Variant(index));
  // Checked after the item is gone. When the list then reports item 0, the new-user entry, the
  // current profile is cleared and a new user is demanded with "Necessary".
  if (list_->GetSelectedIndex() == 0) {
    profiles->SetCurrentProfile("");
    Ref<IParamCollection> necessary = CreateParamCollection();
    necessary->SetValue("Necessary", Variant(true));
    owner_->ShowGameScreen("GS_NewUser", necessary.get());
  } else {
    selected_name_ = list_->GetItemText(Variant(list_->GetSelectedIndex()));
    // An existing current profile is kept; the newly selected one becomes current only when none
    // remains.
    if (!profiles->GetCurrentProfile()) profiles->SetCurrentProfile(selected_name_);
  }
  // Saved on both paths, right after the deletion.
  SaveProfiles();
}

void TGameScreenUserProfiles::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenUserProfiles*>(&target);
  if (!t) return;
  t->selected_name_ = selected_name_;
}

}  // namespace zk
