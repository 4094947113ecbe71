#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/list_box_control.h"
#include "shell/game_screen.h"

namespace zk {

// Chooses, creates and deletes user profiles. The list box "listbox_profiles" holds the entry
// gCreateNewUserText, then the profiles' names in collection order (list item k is profile
// k - 1); the current profile is preselected. The entry opens "GS_NewUser" (or
// "GS_TooManyProfiles" once there are 7 profiles); "button_delete" asks "GS_QueryDeleteProfile"
// and deletes on "button_yes", saving at once. "button_ok" and a double click make the chosen
// profile current and save the users file; "button_cancel" changes nothing more. A new name
// from "GS_NewUser" becomes the current profile at once. The list empties on hiding.
class TGameScreenUserProfiles : public TGameScreen {
 public:
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  void InitScreen(IParamCollection* params) override;
  void HideScreen() override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;

  void FinishProfiles(bool accept);

  const std::string& GetSelectedName() const { return selected_name_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  IUserProfileCollection* Profiles();
  void SaveProfiles();
  void DeleteSelectedProfile();

  Ref<IListBoxControl> list_;
  std::string selected_name_;
};

}  // namespace zk
