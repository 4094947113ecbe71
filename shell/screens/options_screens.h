#pragma once

#include <cstdint>
#include <string>

#include "shell/game_screen.h"

namespace zk {

// The options: check boxes "checkbox_screenmode" (engine option "FullScreenMode") and
// "checkbox_showhints" (game parameter "ShowHints"), track bars "trackbar_soundvolume" and
// "trackbar_musicvolume" (engine options "SoundVolume", "MusicVolume"). Each showing reads the
// settings anew (a setting that does not exist hides its control); every change is written at
// once through the game's parameters ("yes"/"no", or the position in decimal). Moving the
// sound volume plays the track bar's "sound_checksoundvolume". "button_close" and Escape
// close the screen, "button_highscores" opens "GS_HighScores".
class TGameScreenOptions : public TGameScreen {
 public:
  // The inherited attachment, then the controls by name.
  void SetOwner(IGameScreenOwner* owner) override;
  // The controls released, then the inherited detachment.
  void ClearOwner() override;
  void InitScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  bool ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) override;

  void CloseOptions();

 protected:
  // A check box's state from a setting's value, or a hidden control when the value is null.
  static void ShowCheckSetting(IWidget* check_box, const Variant& value);
  static void ShowTrackSetting(IWidget* track_bar, const Variant& value);
  // "yes" or "no" from a check box's "CheckBoxState".
  static std::string CheckText(IWidget* check_box);
  Variant EngineOption(const std::string& name);

  Ref<IWidget> show_hints_;
  Ref<IWidget> screen_mode_;
  Ref<IWidget> sound_volume_;
  Ref<IWidget> music_volume_;
};

// The options with a check box "checkbox_widescreen" for the engine option "WideScreenMode".
// The game's own options screen derives from it and calls SetOwner, ClearOwner and
// HandleEvent as its inherited operations.
class TGameScreenOptionsWideScreen : public TGameScreenOptions {
 public:
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  void InitScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

 protected:
  Ref<IWidget> wide_screen_;
};

}  // namespace zk
