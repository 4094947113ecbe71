/*
 * Two small screens shown around a nonogram level: the lost-level screen turns a click on one of
 * its two buttons into a "restart_level" result and asks its owner to close it, and the level
 * information screen fills three labels from its show parameters.
 */
#include "game/nonogram/nonogram_level_screens.h"

#include <string>

#include "game/common/widget_values.h"
#include "shell/controls/control_widget.h"

namespace zk {

void TZimbrokGameScreenNonogramFailed::ShowScreen(IParamCollection* params) {
  TGameScreen::ShowScreen(params);
}

void TZimbrokGameScreenNonogramFailed::HandleEvent(IWidget* sender, int32_t code,
                                                   IParamCollection*) {
  if (!sender) return;
  Ref<IParamCollection> results = CreateParamCollection();
  const std::string name = sender->GetName();
  const char* restart = nullptr;
  if (name == "button_restart" && code == kEventButtonClick) restart = "yes";
  if (name == "button_map" && code == kEventButtonClick) restart = "no";
  // Other senders and other event codes return here, so the screen stays open and sends no result.
  if (!restart) return;
  results->SetValue("restart_level", Variant(restart));
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, results.get());
}

void TZimbrokGameScreenLevelInfo::ShowScreen(IParamCollection* params) {
  Ref<IParamCollection> kept(params);
  TGameScreen::ShowScreen(params);
  if (!params) return;
  const auto set_text = [this](const char* name, const std::string& text) {
    if (Ref<IWidget> widget = FindWidget(name)) widget->SetProperty("text", Variant(text));
  };
  // For example, a title "forest" sets the label text to "%forest%".
  set_text("location_name", "%" + GetTextParam(params, "title") + "%");
  set_text("level", GetTextParam(params, "LevelName"));
  set_text("size", GetTextParam(params, "size"));
}

}  // namespace zk
