/*
 * Question dialogs that fill named widgets from the show parameters and close on the first click,
 * reporting which widget was clicked.
 */
#include "shell/screens/query_dialogs.h"

#include <exception>

namespace zk {

void TGameScreenQueryDialog::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  if (!params) return;
  // Parameters are read by index and each one's name is looked up as a widget path; a name without
  // a widget is skipped.
  for (int i = 0; i < params->GetCount(); ++i) {
    Ref<IParam> param = params->GetParam(Variant(int32_t(i)));
    if (!param) continue;
    if (Ref<IWidget> widget = FindWidget(param->GetName())) {
      widget->SetProperty("text_utf8", param->GetValue());
    }
  }
}

void TGameScreenQueryDialog::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender || code != 1 || !owner_) return;
  Ref<IParamCollection> results = CreateParamCollection();
  results->SetValue("Button", Variant(sender->GetName()));
  owner_->CloseGameScreen(this, results.get());
}

void TGameScreenQueryDeleteProfile::InitScreen(IParamCollection* params) {
  TGameScreenQueryDialog::InitScreen(params);
  Ref<IWidget> label = FindWidget("label_user_profile_name");
  if (!label) return;
  try {
    // Emptied first, so that without user_name, or if setting it fails, an earlier name is not
    // left showing.
    label->SetProperty("text", Variant(std::u16string()));
    Ref<IParam> name = params ? params->GetParam(Variant("user_name")) : nullptr;
    if (name) label->SetProperty("text_utf8", name->GetValue());
  } catch (const std::exception&) {
    // The label keeps the empty text.
  }
}

}  // namespace zk
