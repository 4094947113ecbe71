/*
 * Name-entry logic that screens hold as a member: Prepare runs on each showing, then OnEvent and
 * OnUnusedKey turn control events and keys into actions the screen carries out.
 */
#include "shell/screens/name_entry.h"

#include <exception>

#include "core/param_text.h"

namespace zk {

void TNameEntry::Prepare(TGameScreen& screen, IParamCollection* params) {
  entered_name_.clear();
  // Only the presence of Necessary counts, not its value; no params at all allows cancelling.
  may_cancel_ = !params || !params->GetParam(Variant("Necessary"));
  if (Ref<IWidget> cancel = screen.FindWidget("button_cancel")) cancel->SetEnabled(may_cancel_);
  Ref<IWidget> edit = screen.FindWidget("edit_name");
  if (!edit) return;
  try {
    // Emptied first so that a showing without user_name does not keep the previous text.
    edit->SetProperty("value", Variant(std::string()));
    Ref<IParam> offered = params ? params->GetParam(Variant("user_name")) : nullptr;
    if (offered) {
      entered_name_ = offered->GetValue().ToString();
      edit->SetProperty("value", Variant(entered_name_));
    }
  } catch (const std::exception&) {
    // A value that is no text: the name stays as far as it was taken over.
  }
}

TNameEntry::TAction TNameEntry::OnEvent(IWidget* sender, int32_t code) {
  if (!sender) return TAction::kNone;
  const std::string name = sender->GetName();
  TAction action = TAction::kNone;
  if (name == "button_ok" && code == 1) action = TAction::kAccept;
  if (name == "button_cancel" && code == 1) action = TAction::kCancel;
  if (name == "edit_name" && code == 4) {
    try {
      // Typing only updates the stored name; it never yields an action.
      entered_name_ = sender->GetProperty("text_utf8").ToString();
    } catch (const std::exception&) {
      // A control without a text keeps the name as it was.
    }
  }
  return action;
}

TNameEntry::TAction TNameEntry::OnUnusedKey(int32_t kind, int32_t key) const {
  // Keys other than Enter and Escape, and key events of other kinds, give no action.
  if (kind != 1) return TAction::kNone;
  if (key == 13) return TAction::kAccept;
  if (key == 27 && may_cancel_) return TAction::kCancel;
  return TAction::kNone;
}

std::string TNameEntry::GetTrimmedName() const {
  return TrimBlanks(entered_name_);
}

}  // namespace zk
