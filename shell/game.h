#pragma once

#include <cstdint>
#include <string>

#include "core/named_object.h"
#include "core/params.h"
#include "engine/engine_intf.h"
#include "engine/surface.h"
#include "shell/game_screen.h"
#include "shell/player/player_intf.h"
#include "shell/resource_file.h"
#include "shell/screens/custom_settings.h"
#include "widgets/cursor.h"
#include "widgets/screen_intf.h"
#include "widgets/widget.h"

namespace zk {

// Whether Name is one of the options shared by all users (gGlobalOptionNames; exact,
// case-sensitive).
bool IsGlobalOption(const std::string& name);

// The game object: the root object of the main data file. It owns the game parameters, every
// screen, the stack of shown screens, the resource-file entries, the custom settings, the
// software cursors and the player's stores; the engine drives it through IGame and its screens
// reach it through IGameScreenOwner.
//
// Stored form (element "game"): "splashlogosgs", "splashgs", "closequerygs", "maings",
// "savefailedgs" (screen names, written when not empty), then the children "custom_settings",
// "cursors", "resourcefiles", "params" and "gamescreens".
//
// Start-up: the player stores read their files, the cursors are attached, the global options
// are read and applied, the "synch" resource files load, every screen is attached, the
// splash-logos screen is shown and the custom settings are applied. The update after the
// splash logos have left the stack runs the loading phase once: the splash screen is shown,
// the "asynch" resource files load with the engine's loop ticking between resources (nested
// frames), and the splash screen is shown anew with "LoadComplete". Quitting is refused until
// the loading phase has ended.
//
// A player file that could not be written (TakeUnwrittenUserFile) is told to the player once
// per run: the first update after it, once the loading phase has ended, shows the
// "savefailedgs" screen with the show parameter "file" = the file's path. Later failures are
// only in the failure log.
//
// Drawing: every stacked screen is drawn, from the bottom up, then the cursor. A screen that
// lies wholly under another is drawn too (within the changed areas only), since the one above
// may let it show through: an area it leaves to the screen beneath, such as the place the
// cursor left, would otherwise keep its old pixels.
class TGame : public TPersistObject,
              public virtual IGame,
              public virtual IGameScreenOwner,
              public virtual IWidgetOwner {
 public:
  ~TGame() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // The loading phase; run once by the update after the splash logos.
  virtual void StartLoading();
  // Every global parameter takes its value from the options store when the store has a
  // non-empty one; otherwise the parameter's value is written to the store.
  virtual void LoadSettings();
  // Every parameter is handed to the engine's option of its name, when the engine has one.
  virtual void ApplySettings();

  // IGame
  void InitGame(IEngine* engine) override;
  void DoneGame() override;
  void UpdateGame(uint32_t elapsed) override;
  void DrawGame(ISurface* surface) override;
  bool GameMouseEvent(int32_t code, int32_t x, int32_t y, int32_t flags) override;
  bool GameKeyEvent(int32_t kind, char16_t key, uint32_t modifiers) override;
  void ActivateGame(bool active) override;
  bool CanQuit() override;
  void SetGameParam(const std::string& name, const std::string& value) override;
  void AfterUpdate() override;
  // The top screen (the only one updated) and the cursor are still, and nothing waits for a
  // frame: no logo screen, loading, splash to show again or screen to leave the stack.
  bool IsStill() override;
  // The top screen's and the pointer's StillFor, under the same conditions as IsStill.
  int32_t StillFor() override;

  // IGameScreenOwner
  void SetGameParamNoSave(const std::string& name, const Variant& value) override;
  Variant GetGameParam(const std::string& name) override;
  IEngine* GetEngine() override { return engine_; }
  IGameScreenOwner* GetGameScreenOwner() override { return this; }
  bool ShowGameScreen(const std::string& name, IParamCollection* params) override;
  bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) override;
  IGSCollection* GetGameScreens() override { return screens_.get(); }
  IHighScores* GetHighScores() override { return high_scores_.get(); }
  IUserProfileCollection* GetUserProfiles() override { return user_profiles_.get(); }
  ILevelRecords* GetLevelRecords() override { return level_records_.get(); }
  ICursorCollection* GetCursors() override { return cursors_.get(); }
  void ShowMainScreen() override;

  // IWidgetOwner, as the owner of the cursor widgets.
  IWindow* GetWindow() override { return nullptr; }
  IEventHandler* GetEventHandler() override { return nullptr; }
  TPoint ScreenToClient(int32_t x, int32_t y) override { return TPoint{x, y}; }
  Ref<IWidget> CreateWidgetFromFactory(const std::string&, IParamCollection*) override {
    return nullptr;
  }
  Ref<IWidget> FindWidget(const std::string&) override { return nullptr; }
  std::string GetPath() override { return {}; }
  void InvalidateRect(const TRect& rect) override;

  // State, for tests and the game's own screens.
  const std::string& GetSplashLogosScreenName() const { return splash_logos_name_; }
  const std::string& GetSplashScreenName() const { return splash_name_; }
  const std::string& GetCloseQueryScreenName() const { return close_query_name_; }
  const std::string& GetMainScreenName() const { return main_name_; }
  const std::string& GetSaveFailedScreenName() const { return save_failed_name_; }
  IGSCollection* GetScreenStack() const { return stack_.get(); }
  Ref<IParamCollection> GetParams() const { return params_; }
  IResourceFileCollection* GetResourceFiles() const { return resource_files_.get(); }
  ICustomSettingsCollection* GetCustomSettingsList() const { return custom_settings_.get(); }
  Ref<IParamCollection> GetLastCloseResults() const { return last_close_results_; }
  bool IsLoadingNotStarted() const { return loading_not_started_; }
  bool IsLoadingPending() const { return loading_pending_; }
  bool IsSplashLogosShown() const { return splash_logos_shown_; }
  // Whether a screen of that name is in the stack.
  bool IsScreenShown(const std::string& name) const;
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Pops every screen whose window has become invisible, from the top down; the screen
  // beneath each is activated and told which screen closed.
  void RemoveClosedScreens();
  // The option store's value of a global parameter; false when it has none (or no text).
  bool LoadSetting(const std::string& name);
  // Writes the parameter to the options store; false when it is no parameter, its value has
  // no text or the store could not be written.
  bool SaveSetting(const std::string& name);
  // Hands the value to the engine's option of that name; true when the option changed.
  bool SetEngineOption(const std::string& name, const Variant& value);

 private:
  // The splash screen, once the loading phase wanted to show it anew while it was still
  // hiding: it is shown with "LoadComplete" as soon as it has left the stack.
  void ShowPendingSplash();
  // Shows the save-failed screen for a player file that could not be written, once per run.
  void TellUnwrittenFile();

  std::string splash_logos_name_;
  std::string splash_name_;
  std::string close_query_name_;
  std::string main_name_;
  std::string save_failed_name_;
  bool unwritten_file_told_ = false;
  bool loading_not_started_ = true;
  Ref<IHighScores> high_scores_;
  Ref<IParamCollection> params_;
  Ref<TGSCollection> stack_;
  Ref<TGSCollection> screens_;
  Ref<TResourceFileCollection> resource_files_;
  IEngine* engine_ = nullptr;  // set by InitGame, dropped by DoneGame; outlives the game's use
  bool loading_pending_ = true;
  bool splash_logos_shown_ = false;
  Ref<IUserProfileCollection> user_profiles_;
  Ref<ILevelRecords> level_records_;
  Ref<TCursorCollection> cursors_;
  Ref<TCustomSettingsCollection> custom_settings_;
  Ref<IParamCollection> last_close_results_;
  bool splash_reshow_pending_ = false;
  // The software cursor stays hidden until an update has put it where the pointer is while the
  // pointer lay over the game: before that it would stand in the top-left corner (the logos do
  // not move it), or wherever the pointer was outside the window.
  bool cursor_placed_ = false;
  // The screen that took the last press (only compared, never used): a quick further click
  // reaches only that screen.
  const void* last_press_screen_ = nullptr;
  // The release of a dropped further click, dropped in turn when it comes; 0 when none is due.
  int32_t dropped_release_ = 0;
};

}  // namespace zk
