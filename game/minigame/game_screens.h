#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// The screen names the mini-game screens open.
inline constexpr const char* kPauseMenuScreen = "GS_MiniMenuBrief";
inline constexpr const char* kOptionsScreen = "GS_Options";

// The screen side every mini-game screen shares: the pause menu (on "button_menu" and when the
// application is deactivated while the screen is on top) with its choices "button_options"
// and "button_rules", and the help screen. The screens with a game control add it through
// TMiniGameControlScreen.
class TMiniGameScreen : public TGameScreen {
 public:
  // The inherited activation; when the application was deactivated and this screen is the top
  // of the stack, the pause menu opens.
  void AppActivated(bool active) override;
  // The inherited handling; a closed pause menu's choice (the value of its first result).
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;

  // The help screen "button_rules" opens.
  virtual std::string HelpScreenName() = 0;

 protected:
  // Opens a screen over this one through the game; false when it is refused or there is no
  // game.
  bool OpenScreen(const std::string& name, IParamCollection* params);
  void OpenPauseMenu() { OpenScreen(kPauseMenuScreen, nullptr); }
  // Acts on the value of the pause menu's first result.
  virtual void PauseMenuChoice(const std::string& choice);

  // Widget helpers: each does nothing for a null widget.
  static void SetShown(IWidget* widget, bool shown);
  // "anchor_top" := minus the widget's own height.
  static void PlaceAbove(IWidget* widget);
  // "anchor_left" := minus the widget's own width.
  static void PlaceBeyondLeft(IWidget* widget);
  // Restarted and disabled (its data enables it again in time).
  static void RestartDisabled(IWidget* widget);
  static void SetText(IWidget* widget, const std::string& property, const std::string& text);
};

// A mini-game screen that plays its level through one game control: it binds the control of
// its name, resets its widgets, starts the level with command 5, turns the clicks of its
// buttons into commands, opens its statistics screen on the control's report (event 0x8005)
// and, when that closes, closes itself with "level_completed" = "yes" and its game's awards.
class TMiniGameControlScreen : public TMiniGameScreen {
 public:
  // The inherited attachment, then GameControl := the window's widget of ControlName.
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  // The inherited show, then ResetShownWidgets, then command 5 with Params to the control.
  void ShowScreen(IParamCollection* params) override;
  // Events of its own control and its buttons, by the sender's exact name.
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  // The statistics screen's results become the closing results.
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;

  // The name of the game control widget.
  virtual std::string ControlName() const = 0;
  // The statistics screen opened with the level's results.
  virtual std::string StatScreenName() const = 0;
  // The awards passed on when the screen closes.
  virtual std::vector<std::string> Awards() const { return {"award_speed"}; }
  // The command a click on the named button sends to the control; 0 for none.
  virtual int32_t ButtonCommand(const std::string& button) const;

  const Ref<IWidget>& GetGameControl() const { return GameControl; }

 protected:
  // Resets widgets after the window is shown. Nothing here.
  virtual void ResetShownWidgets(IParamCollection* params);
  // A child of the game control at Path, or null.
  Ref<IWidget> ControlWidget(const std::string& path);
  // "bg" and "title" from the show parameters, as most screens set them.
  void ResetBackgroundAndTitle(IParamCollection* params);
  // "%" + the show parameter "title" + "%" on the window's "title".
  void ResetTitle(IParamCollection* params);
  void SendCommand(int32_t code);

  Ref<IWidget> GameControl;
};

// "ZimbrokGameScreenGameQuiz".
class TZimbrokGameScreenGameQuiz : public TMiniGameControlScreen {
 public:
  std::string ControlName() const override { return "control_game_quiz"; }
  std::string StatScreenName() const override { return "GS_StatQuiz"; }
  std::string HelpScreenName() override { return "GS_HelpQuiz"; }

 protected:
  void ResetShownWidgets(IParamCollection* params) override;
};

// "ZimbrokGameScreenGameRestore": resets in InitScreen, before the window is shown.
class TZimbrokGameScreenGameRestore : public TMiniGameControlScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  std::string ControlName() const override { return "control_game_restore"; }
  std::string StatScreenName() const override { return "GS_StatDiffs"; }
  std::string HelpScreenName() override { return "GS_HelpRestore"; }
  std::vector<std::string> Awards() const override { return {"award_speed", "award_hint"}; }
  int32_t ButtonCommand(const std::string& button) const override;
};

// "ZimbrokGameScreenGameReaction": its skip button, where the window has one, stays where the
// window puts it, and is disabled at each start until its own timing enables it.
class TZimbrokGameScreenGameReaction : public TMiniGameControlScreen {
 public:
  std::string ControlName() const override { return "control_game_reaction"; }
  std::string StatScreenName() const override { return "GS_StatReaction"; }
  std::string HelpScreenName() override { return "GS_HelpReaction"; }
  std::vector<std::string> Awards() const override { return {"award_speed", "award_accuracy"}; }

 protected:
  void ResetShownWidgets(IParamCollection* params) override;
};

// "ZimbrokGameScreenGameDiffs": resets in InitScreen and again after the window is shown.
class TZimbrokGameScreenGameFindDiffs : public TMiniGameControlScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  std::string ControlName() const override { return "control_game_diffs"; }
  std::string StatScreenName() const override { return "GS_StatDiffs"; }
  std::string HelpScreenName() override { return "GS_HelpDiffs"; }
  std::vector<std::string> Awards() const override { return {"award_speed", "award_hint"}; }
  int32_t ButtonCommand(const std::string& button) const override;

 protected:
  void ResetShownWidgets(IParamCollection* params) override;
};

// "ZimbrokGameScreenGameTree".
class TZimbrokGameScreenGameTree : public TMiniGameControlScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  std::string ControlName() const override { return "control_game_tree"; }
  std::string StatScreenName() const override { return "GS_StatMosaic"; }
  std::string HelpScreenName() override { return "GS_HelpTree"; }
  int32_t ButtonCommand(const std::string& button) const override;
};

// "ZimbrokGameScreenGamePath": one class for "GS_GamePath" and "GS_GamePath2"; its help
// follows its own name.
class TZimbrokGameScreenGamePath : public TMiniGameControlScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  std::string ControlName() const override { return "control_game_path"; }
  std::string StatScreenName() const override { return "GS_StatMosaic"; }
  std::string HelpScreenName() override;
  int32_t ButtonCommand(const std::string& button) const override;
};

// "ZimbrokGameScreenGameSatchel": one class for "GS_GameSatchel" and "GS_GameSatchel2".
class TZimbrokGameScreenGameSatchel : public TMiniGameControlScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  std::string ControlName() const override { return "control_game_satchel"; }
  std::string StatScreenName() const override { return "GS_StatMosaic"; }
  std::string HelpScreenName() override { return "GS_HelpSatchel"; }
  int32_t ButtonCommand(const std::string& button) const override;
};

// "ZimbrokGameScreenGamePuzzle": the level's picture comes as the show parameter
// "resourcename".
class TZimbrokGameScreenGamePuzzle : public TMiniGameControlScreen {
 public:
  std::string ControlName() const override { return "control_game_puzzle"; }
  std::string StatScreenName() const override { return "GS_StatMosaic"; }
  std::string HelpScreenName() override { return "GS_HelpPuzzle"; }
  int32_t ButtonCommand(const std::string& button) const override;

 protected:
  void ResetShownWidgets(IParamCollection* params) override;
};

}  // namespace zk
