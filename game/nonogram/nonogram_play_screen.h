#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// What the nonogram and bonus game screens share around their control "control_game_nonogram"
// and the tools selector "control_tools": the tools state set from the player's choice of mouse
// buttons, clicks on the tool pictures choosing the tool, "button_menu" opening the pause menu
// "GS_MiniMenu" (so does deactivating the application while the screen is on top),
// "button_hint" asking the control for a hint, the pause menu's choices and the dialogs they
// open, and the panels put off stage where the start scenario fetches them from. The game's own
// ends (the control's events, its result screens, a restart) are left to the game.
class TNonogramPlayScreen : public TGameScreen {
 public:
  // The inherited attachment, then the game control and the tools selector bound.
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  // The inherited show, the tools state (command 13), PrepareStart, the level started
  // (command 5 with Params).
  void ShowScreen(IParamCollection* params) override;
  void AppActivated(bool active) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  const Ref<IWidget>& GetGameControl() const { return game_control_; }
  const Ref<IWidget>& GetTools() const { return tools_; }

 protected:
  static constexpr const char* kControlName = "control_game_nonogram";

  // Between the tools state and the start of the level when the screen is shown.
  virtual void PrepareStart(IParamCollection* params) = 0;
  // An event of the game control.
  virtual void OnControlEvent(int32_t code, IParamCollection* params) = 0;
  // A screen of the game's own closed; false for any other screen.
  virtual bool OnGameScreenClosed(const std::string& name, IParamCollection* results) = 0;
  // Plays the level again from its start.
  virtual void RestartLevel() = 0;
  // The screen the pause menu's "button_rules" opens.
  virtual std::string RulesScreen() const = 0;

  // The blackout clear, the board hidden, every panel off stage.
  void PutPanelsOffStage();
  bool OpenScreen(const std::string& name, IParamCollection* params);
  void Close(IParamCollection* results);

  Ref<IWidget> game_control_;
  Ref<IWidget> tools_;

 private:
  void PauseMenuChoice(const std::string& choice, IParamCollection* results);
  // The tools state the current player's mouse setting asks for.
  std::string WantedToolsState();
  void SendToolsState(const std::string& state);
};

}  // namespace zk
