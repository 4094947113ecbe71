#pragma once

#include <cstdint>
#include <string>

#include "shell/game_screen.h"

namespace zk {

// The screen shown while the game loads its "asynch" resource files. The game shows it once
// without parameters before loading and once more with "LoadComplete" when loading is done
// (only the parameter's presence counts). Then the screen either asks the game at once for
// its main screen (no widget named by "wait_button_name" in the window) or runs
// OnLoadComplete and waits until that widget reports an event.
//
// Stored form: the game screen's, plus "wait_button_name" (always written). An empty name
// stands for the window itself.
class TGameScreenSplash : public TGameScreen {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ShowScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  // Loading is complete and the wait button is there. Empty here.
  virtual void OnLoadComplete();
  // Asks the game for its main screen, which also closes this one.
  virtual void ShowMainScreen();

  const std::string& GetWaitButtonName() const { return wait_button_name_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  std::string wait_button_name_;
};

// The first screen of the game: its window shows a sequence of logos, and the screen closes
// itself when a control reports that its sequence has finished (event 10). A sequence repeats
// that event on every later advance; the screen asks to close only once per showing, so a
// hide effect plays once to its end.
class TGameScreenSplashLogos : public TGameScreen {
 public:
  void InitScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  void CopyTo(TNamedObject& target) const override;

 private:
  bool close_requested_ = false;
};

// The splash screen with a progress bar: while loading, every update moves the bar "progress"
// inside the group "image_loading" by one update out of "TotalUpdates" (default 200, not
// limited to 1.0) and advances that group by 1 ms; when loading is complete the wait button
// and "image_loaded" are shown (the latter from its start), "image_loading" is hidden, the
// screen's sound "sound_effect" plays and the game's default cursor returns. Going on to the
// main screen frees the resource groups "splash" and "splash2".
class TGameScreenSplashProgress : public TGameScreenSplash {
 public:
  void LoadProperties(IHierStorage* node) override;
  void UpdateScreen(int32_t dt) override;
  bool IsScreenStill() override { return false; }
  int32_t ScreenStillFor() override { return 0; }
  void OnLoadComplete() override;
  void ShowMainScreen() override;

  // Shows (and plays) or hides (and stops) the widget at Path; false when there is none.
  bool SetWidgetShown(const std::string& path, bool shown);

  bool IsLoaded() const { return loaded_; }
  int32_t GetUpdateCount() const { return update_count_; }
  int32_t GetTotalUpdates() const { return total_updates_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  bool loaded_ = false;
  int32_t update_count_ = 0;
  int32_t total_updates_ = 200;
};

}  // namespace zk
