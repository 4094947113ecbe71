#pragma once

#include <cstdint>
#include <string>

#include "shell/game_screen.h"

namespace zk {

// "ZimbrokGameScreenMiniMenu": the pause menu of a mini-game. Each time it is shown it stands
// the visible children of its "buttons" group evenly in a column of the group's
// "group_height" (default 360), hidden ones taking no room. Any event of one of its widgets
// closes it with the single result "Button" = that widget's name; Escape, or a button release
// that no widget used, closes it without results. The screen beneath decides what follows.
class TZimbrokGameScreenMiniMenu : public TGameScreen {
 public:
  // Forgets the pressed button and lays the buttons out.
  void InitScreen(IParamCollection* params) override;
  bool ScreenMouseEvent(int32_t kind, int32_t x, int32_t y, int32_t flags) override;
  bool ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  // Asks the game to close the menu, with "Button" when a button was pressed.
  void CloseMenu();

  const std::string& GetPressedButton() const { return pressed_button_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void ArrangeButtons();

  std::string pressed_button_;
};

// "ZimbrokGameScreenMiniMenuBrief": the pause menu of the games other than the nonograms; the
// data gives it its own buttons.
class TZimbrokGameScreenMiniMenuBrief : public TZimbrokGameScreenMiniMenu {};

// "ZimbrokGameScreenShortStory": the short story told after a location is completed. Shown
// with "location_expert" = the location's name, it sets "story_image"'s "resourcename" to
// "img_StoryAfter<name>" and "story_text"'s "text" to "%story_after_<name>%"; shown without
// parameters, or without either widget, it keeps what the data gives.
class TZimbrokGameScreenShortStory : public TGameScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;

 private:
  Ref<IWidget> story_image_;
  Ref<IWidget> story_text_;
};

// "ZimbrokGameScreenHistory" (the opening story) and "ZimbrokGameScreenDiary" (a region's
// diary): plain screens whose pictures, texts and buttons come from the data; they close
// through a button's "closegamescreen" action.
class TZimbrokGameScreenHistory : public TGameScreen {};
class TZimbrokGameScreenDiary : public TGameScreen {};

}  // namespace zk
