#pragma once

#include <cstdint>
#include <string>

#include "shell/game_screen.h"

namespace zk {

// A question with any number of buttons. Each show parameter names a widget by its path from
// the window and gives it its "text_utf8"; the first button click (event 1, from any widget)
// closes the dialog with the one result "Button" = the name of the widget that sent it
// ("button_yes" confirms by convention).
class TGameScreenQueryDialog : public TGameScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
};

// The question before a user profile is deleted: also shows the show parameter "user_name"
// in "label_user_profile_name" (emptied without one).
class TGameScreenQueryDeleteProfile : public TGameScreenQueryDialog {
 public:
  void InitScreen(IParamCollection* params) override;
};

}  // namespace zk
