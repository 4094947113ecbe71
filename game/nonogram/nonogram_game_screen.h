#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/nonogram/nonogram_play_screen.h"

namespace zk {

// "ZimbrokGameScreenGameNonogram": the screen of a nonogram level. Shown with the level's
// parameters ("level", "title", "bg_image", "replay"), it sets the tools selector
// "control_tools" from the player's choice of mouse buttons, puts its panels off stage for the
// start scenario and starts the level on its control "control_game_nonogram" (command 5).
//
// Clicks on the tool pictures choose the tool, "button_menu" opens the pause menu
// "GS_MiniMenu" (so does deactivating the application while the screen is on top),
// "button_hint" asks the control for a hint. A solved level opens "GS_StatNonogramWithTips"
// the first time for a player ("show_stat_tips"), "GS_StatNonogram" afterwards; a lost level
// opens "GS_FailedNonogram". The screen closes with "level_completed" = "yes" and the three
// awards after the statistics, or "level_completed" = "no" when the level was lost or left
// through the pause menu; a restart asked for on any of these screens restarts the level on
// this screen instead (command 6).
class TZimbrokGameScreenGameNonogram : public TNonogramPlayScreen {
 public:
  // The title and background from Params, the blackout clear, the board hidden and every panel
  // off stage where the start scenario fetches it from.
  void PrepareScreen(IParamCollection* params);

 protected:
  void PrepareStart(IParamCollection* params) override { PrepareScreen(params); }
  void OnControlEvent(int32_t code, IParamCollection* params) override;
  bool OnGameScreenClosed(const std::string& name, IParamCollection* results) override;
  void RestartLevel() override;
  std::string RulesScreen() const override { return "GS_Tutorial"; }
};

}  // namespace zk
