/*
 * The quit question and the new-user dialog. TGameScreenNewUser holds a TNameEntry that it
 * prepares in InitScreen and feeds with events and unused keys. The resulting action goes through
 * Act to FinishNewUser, which checks the name and either closes the screen or opens the not-unique
 * notice.
 */
#include "shell/screens/quit_screens.h"

#include "shell/player/player_intf.h"

namespace zk {

// ---- Quit ----

void TGameScreenQuit::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || code != 1) return;
  const std::string name = sender->GetName();
  if (name == "button_exit") {
    Quit();
  } else if (name == "button_cancel" && owner_) {
    owner_->CloseGameScreen(this, nullptr);
  }
}

void TGameScreenQuit::OnChildScreenClosed(const std::string& name, IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  // Whatever screen closed and whatever its results, the engine is asked to quit.
  Quit();
}

void TGameScreenQuit::Quit() {
  if (IEngine* engine = GetEngine()) engine->Quit();
}

// ---- New user ----

void TGameScreenNewUser::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  entry_.Prepare(*this, params);
}

void TGameScreenNewUser::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  Act(entry_.OnEvent(sender, code));
}

bool TGameScreenNewUser::ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) {
  if (TGameScreen::ScreenKeyEvent(kind, key, modifiers)) return true;
  TNameEntry::TAction action = entry_.OnUnusedKey(kind, key);
  Act(action);
  // A key counts as handled only when it produced an accept or a cancel.
  return action != TNameEntry::TAction::kNone;
}

bool TGameScreenNewUser::IsNewUserNameFree(const std::string& name) {
  if (name.empty()) return false;
  IUserProfileCollection* profiles = owner_ ? owner_->GetUserProfiles() : nullptr;
  // Without an owner or a profile collection, any non-empty name counts as free.
  return !(profiles && profiles->GetProfile(Variant(name)));
}

void TGameScreenNewUser::FinishNewUser(bool accept) {
  if (!owner_) return;
  if (!accept) {
    owner_->CloseGameScreen(this, nullptr);
    return;
  }
  // Trimmed before the check, so a name of blanks only becomes empty and is refused.
  const std::string name = entry_.GetTrimmedName();
  if (!IsNewUserNameFree(name)) {
    // The screen stays open under the notice so the user can edit the name.
    owner_->ShowGameScreen("GS_QueryNotUniqueName", nullptr);
    return;
  }
  Ref<IParamCollection> results = CreateParamCollection();
  results->SetValue("user_name", Variant(name));
  owner_->CloseGameScreen(this, results.get());
}

void TGameScreenNewUser::Act(TNameEntry::TAction action) {
  if (action == TNameEntry::TAction::kAccept) FinishNewUser(true);
  if (action == TNameEntry::TAction::kCancel) FinishNewUser(false);
}

void TGameScreenNewUser::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenNewUser*>(&target);
  if (!t) return;
  t->entry_ = entry_;
}

}  // namespace zk
