/*
 * The score-entry and submit-error dialogs. TGameScreenSubmitScore drives a TNameEntry like the
 * new-user screen, but it accepts any name, even one that is empty after trimming.
 * TGameScreenSubmitError closes with ResubmitScore when OK is clicked and without results
 * otherwise.
 */
#include "shell/screens/score_entry_dialogs.h"

namespace zk {

// ---- Score entry ----

void TGameScreenSubmitScore::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  entry_.Prepare(*this, params);
}

void TGameScreenSubmitScore::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  Act(entry_.OnEvent(sender, code));
}

bool TGameScreenSubmitScore::ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) {
  if (TGameScreen::ScreenKeyEvent(kind, key, modifiers)) return true;
  TNameEntry::TAction action = entry_.OnUnusedKey(kind, key);
  Act(action);
  // Only an accept or a cancel marks the key as used.
  return action != TNameEntry::TAction::kNone;
}

void TGameScreenSubmitScore::FinishSubmitScore(bool accept) {
  // Without an owner nothing closes, so the screen stays shown.
  if (!owner_) return;
  if (!accept) {
    owner_->CloseGameScreen(this, nullptr);
    return;
  }
  Ref<IParamCollection> results = CreateParamCollection();
  results->SetValue("user_name", Variant(entry_.GetTrimmedName()));
  owner_->CloseGameScreen(this, results.get());
}

void TGameScreenSubmitScore::Act(TNameEntry::TAction action) {
  if (action == TNameEntry::TAction::kAccept) FinishSubmitScore(true);
  if (action == TNameEntry::TAction::kCancel) FinishSubmitScore(false);
}

// ---- Submit error ----

void TGameScreenSubmitError::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || code != 1) return;
  const std::string name = sender->GetName();
  if (name == "button_ok") {
    FinishSubmitError(true);
  } else if (name == "button_cancel") {
    FinishSubmitError(false);
  }
}

void TGameScreenSubmitError::FinishSubmitError(bool accept) {
  if (!owner_) return;
  // Left empty when cancelling, so CloseGameScreen gets a null collection rather than
  // ResubmitScore set to no.
  Ref<IParamCollection> results;
  if (accept) {
    results = CreateParamCollection();
    results->SetValue("ResubmitScore", Variant("yes"));
  }
  owner_->CloseGameScreen(this, results.get());
}

void TGameScreenSubmitScore::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TGameScreenSubmitScore*>(&target);
  if (!t) return;
  // The name entry is copied as a whole, with its typed name and its cancel flag.
  t->entry_ = entry_;
}

}  // namespace zk
