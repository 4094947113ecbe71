#pragma once

#include <cstdint>

#include "core/params.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokGameScreenNonogramFailed": shown over the nonogram game screen when a level is lost.
// A click on "button_restart" closes it with "restart_level" = "yes", one on "button_map" with
// "restart_level" = "no"; other events leave it open.
class TZimbrokGameScreenNonogramFailed : public TGameScreen {
 public:
  void ShowScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
};

// "ZimbrokGameScreenLevelInfo": the title, name and size of a level from the show parameters
// "title" (shown as the language text "%<title>%" in "location_name"), "LevelName" (in "level")
// and "size" (in "size"); without parameters the window keeps its own texts. Its data closes
// it; it has no results.
class TZimbrokGameScreenLevelInfo : public TGameScreen {
 public:
  void ShowScreen(IParamCollection* params) override;
};

}  // namespace zk
