/*
 * Implements two screens. The pause menu lays out its visible buttons each time it is shown and
 * closes itself through the owner on a button event, on Escape, or on an unused mouse event. The
 * short story screen fills its picture and text from the location name it is given.
 */
#include "game/common/menu_screens.h"

#include <exception>

#include "core/param_text.h"
#include "core/params.h"
#include "game/common/widget_values.h"
#include "shell/controls/control_widget.h"

namespace zk {

// --- Pause menu ---

void TZimbrokGameScreenMiniMenu::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  // Cleared on each showing, so a close without a button press reports no results.
  pressed_button_.clear();
  ArrangeButtons();
}

void TZimbrokGameScreenMiniMenu::ArrangeButtons() {
  Ref<IWidget> buttons = FindWidget("buttons");
  Ref<IWidgetCollection> children = buttons ? buttons->GetWidgets() : nullptr;
  if (!children) return;
  int32_t count = 0;
  int32_t height = 0;
  for (int i = 0; i < children->GetCount(); ++i) {
    Ref<IWidget> child = children->GetWidgetByIndex(i);
    if (!child || !child->GetVisible()) continue;
    ++count;
    // Every visible button is spaced using the first visible button's height.
    if (height == 0) height = child->GetHeight();
  }
  if (count == 0) return;
  const int64_t group_height = GetWholeProperty(buttons.get(), "group_height", 360);
  // Integer divisions truncate toward zero, also for the negative gap of a crowded group.
  const int64_t gap = (group_height - int64_t{count} * height) / count;
  int64_t y = gap / 2;
  for (int i = 0; i < children->GetCount(); ++i) {
    Ref<IWidget> child = children->GetWidgetByIndex(i);
    if (!child || !child->GetVisible()) continue;
    child->SetAnchorTop(static_cast<double>(y));
    y += height + gap;
  }
}

void TZimbrokGameScreenMiniMenu::CloseMenu() {
  if (!owner_) return;
  Ref<IParamCollection> results;
  if (!pressed_button_.empty()) {
    results = CreateParamCollection();
    results->SetValue("Button", Variant(pressed_button_));
  }
  // results is null when no button was pressed, so the owner receives no parameter collection.
  owner_->CloseGameScreen(this, results.get());
}

void TZimbrokGameScreenMiniMenu::HandleEvent(IWidget* sender, int32_t code,
                                             IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  if (!sender) return;
  // Any event code from any sender counts as a press, and the menu closes at once.
  pressed_button_ = sender->GetName();
  CloseMenu();
}

bool TZimbrokGameScreenMiniMenu::ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) {
  const bool used = TGameScreen::ScreenKeyEvent(kind, key, modifiers);
  // Escape closes the menu only if the inherited handling did not use the key; the return value is
  // still the inherited one.
  if (!used && kind == kKeyDownKind && key == 27) CloseMenu();
  return used;
}

bool TZimbrokGameScreenMiniMenu::ScreenMouseEvent(int32_t kind, int32_t x, int32_t y,
                                                  int32_t flags) {
  const bool used = TGameScreen::ScreenMouseEvent(kind, x, y, flags);
  // Only kinds 12, 15 and 18 close the menu, and only while no widget holds the capture and the
  // inherited handling left the event unused.
  if (!used && !GetCapture() && (kind == 12 || kind == 15 || kind == 18)) CloseMenu();
  return used;
}

// --- Short story ---

void TZimbrokGameScreenShortStory::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  story_image_ = FindWidget("story_image");
  story_text_ = FindWidget("story_text");
}

void TZimbrokGameScreenShortStory::ClearOwner() {
  story_image_.reset();
  story_text_.reset();
  TGameScreen::ClearOwner();
}

void TZimbrokGameScreenShortStory::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  if (!params) return;
  std::string name;
  try {
    const Variant value = params->GetValue("location_expert", Variant(std::string()));
    // A missing or empty value, or one that fails to read or convert, leaves the name empty; the
    // properties below are still set.
    if (!value.IsEmptyOrNull()) name = value.ToString();
  } catch (const std::exception&) {
    name.clear();
  }
  // Falls back to a lookup when SetOwner cached nothing; if either widget is missing, the values
  // from the data stay.
  Ref<IWidget> image = story_image_ ? story_image_ : FindWidget("story_image");
  Ref<IWidget> text = story_text_ ? story_text_ : FindWidget("story_text");
  if (!image || !text) return;
  image->SetProperty("resourcename", Variant("img_StoryAfter" + name));
  text->SetProperty("text", Variant("%story_after_" + name + "%"));
}

void TZimbrokGameScreenMiniMenu::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TZimbrokGameScreenMiniMenu*>(&target);
  if (!t) return;
  // Beyond the inherited state, only the pressed button is copied.
  t->pressed_button_ = pressed_button_;
}

}  // namespace zk
