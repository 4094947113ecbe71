#pragma once

#include <cstdint>
#include <string>

#include "shell/game_screen.h"
#include "shell/screens/name_entry.h"

namespace zk {

// Asks for the name to enter a score under ("edit_name", "button_ok", "button_cancel"; show
// parameters "Necessary" and "user_name"). Accepting closes it with "user_name" = the name
// without blanks at its ends, whatever it is (the empty name too); cancelling closes it
// without results. Nothing is sent anywhere.
class TGameScreenSubmitScore : public TGameScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  bool ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) override;

  void FinishSubmitScore(bool accept);

  const TNameEntry& GetNameEntry() const { return entry_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void Act(TNameEntry::TAction action);

  TNameEntry entry_;
};

// Asks whether to try again: "button_ok" closes it with "ResubmitScore" = "yes",
// "button_cancel" without results. No keys of its own.
class TGameScreenSubmitError : public TGameScreen {
 public:
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  void FinishSubmitError(bool accept);
};

}  // namespace zk
