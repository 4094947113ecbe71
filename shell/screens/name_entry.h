#pragma once

#include <cstdint>
#include <string>

#include "shell/game_screen.h"

namespace zk {

// What the name-entry screens (new user, score entry) share: the edit control "edit_name"
// (set through "value", read through "text_utf8", event 4 per typed character), "button_ok"
// and "button_cancel", the show parameters "Necessary" (present: no cancelling) and
// "user_name" (the name offered), and the result "user_name" (the entered name without
// characters below code 33 at either end).
class TNameEntry {
 public:
  enum class TAction { kNone, kAccept, kCancel };

  // A new showing on Screen: the entered name empties; cancelling is allowed unless Params
  // hold "Necessary"; "button_cancel" is enabled accordingly; "edit_name" is emptied and then
  // gets the offered "user_name", which becomes the entered name (not without "edit_name").
  void Prepare(TGameScreen& screen, IParamCollection* params);
  // A control's event: what it asks for; "edit_name"'s event 4 takes over its text.
  TAction OnEvent(IWidget* sender, int32_t code);
  // A key the screen's controls left unused: Enter accepts on key down, Escape cancels when
  // cancelling is allowed.
  TAction OnUnusedKey(int32_t kind, int32_t key) const;

  const std::string& GetEnteredName() const { return entered_name_; }
  std::string GetTrimmedName() const;
  bool GetMayCancel() const { return may_cancel_; }

 private:
  std::string entered_name_;
  bool may_cancel_ = true;
};

}  // namespace zk
