#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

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
class TZimbrokGameScreenGameNonogram : public TGameScreen {
 public:
  void Init() override;
  // The inherited attachment, then the game control and the tools selector bound.
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  // The inherited show, the tools state (command 13), PrepareScreen, the level started.
  void ShowScreen(IParamCollection* params) override;
  void AppActivated(bool active) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  // The title and background from Params, the blackout clear, the board hidden and every panel
  // off stage where the start scenario fetches it from.
  void PrepareScreen(IParamCollection* params);

  const Ref<IWidget>& GetGameControl() const { return game_control_; }
  const Ref<IWidget>& GetTools() const { return tools_; }

 private:
  bool OpenScreen(const std::string& name, IParamCollection* params);
  void Close(IParamCollection* results);
  void RestartLevel();
  void PauseMenuChoice(const std::string& choice, IParamCollection* results);
  // The tools state the current player's mouse setting asks for.
  std::string WantedToolsState();
  void SendToolsState(const std::string& state);

  Ref<IWidget> game_control_;
  Ref<IWidget> tools_;
};

}  // namespace zk
