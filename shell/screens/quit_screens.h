#pragma once

#include <cstdint>
#include <string>

#include "shell/game_screen.h"
#include "shell/screens/name_entry.h"

namespace zk {

// Asks whether to leave the game: "button_exit" asks the engine to quit, "button_cancel"
// closes the screen. Any screen that closes above it also asks the engine to quit. As the
// game's close-query screen, the engine's first quit request shows it and the one made while
// it is shown is granted.
class TGameScreenQuit : public TGameScreen {
 public:
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;

 private:
  void Quit();
};

// Asks for the name of a new user profile ("edit_name", "button_ok", "button_cancel"; show
// parameters "Necessary" and "user_name"). An empty name, or one a profile has already, opens
// "GS_QueryNotUniqueName" over the screen, which stays open; a free name closes it with
// "user_name" = the name without blanks at its ends; cancelling closes it without results.
class TGameScreenNewUser : public TGameScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  bool ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) override;

  // False for the empty name and for a name of an existing profile.
  bool IsNewUserNameFree(const std::string& name);
  void FinishNewUser(bool accept);

  const TNameEntry& GetNameEntry() const { return entry_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void Act(TNameEntry::TAction action);

  TNameEntry entry_;
};

}  // namespace zk
