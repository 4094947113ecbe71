#pragma once

#include <cstdint>
#include <string>

#include "core/named_object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "engine/sound_intf.h"
#include "engine/surface.h"
#include "widgets/screen_intf.h"
#include "widgets/widget.h"

namespace zk {

// One screen of the game: a tree of widgets under one root widget, the window. The game
// attaches every screen to itself at start-up and shows, hides, updates, draws and feeds input
// to the screens of its stack. The window's widgets reach the screen as their window (capture,
// focus, lookup, screen sounds), as the window's owner and as the handler of their events.
//
// Stored form (element "gamescreen"): "name", "type", "cursor_name" (when not empty) and the
// child "window": its "left" and "top" (whole pixels, 0 when missing or not a number), the
// window widget's own attributes and children, and its children "sounds" and "musics", which
// belong to the screen ("sound_show_window", "sound_hide_window", "music_background").
//
// Every screen of the game derives from this class; the interface methods are the virtual
// operations, so an override takes effect for the game too.
class TGameScreen : public TPropertyObject,
                    public virtual IGameScreenSlave,
                    public virtual IEventHandler,
                    public virtual IWindow,
                    public virtual IWidgetOwner {
 public:
  ~TGameScreen() override;
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // The window's references, then the sounds and musics.
  void ReleaseReferences() override;

  // Screen life.
  // The sound "sound_show_window"; the music "music_background" started.
  virtual void OnShow();
  // The sound "sound_hide_window"; the music "music_background" stopped.
  virtual void OnHide();
  // Before the window is shown: screens fill their widgets from the show parameters. Empty.
  virtual void InitScreen(IParamCollection* params);
  // Once per show, as soon as the window plays no show effect any more. Empty.
  virtual void AfterShow(IParamCollection* params);
  // Runs AfterShow when it is due and the window applies no effect.
  void CheckAfterShow();
  // The first visible tab stop among the window's direct children after position From,
  // wrapping round to the start; null when there is none.
  Ref<IWidget> NextTabStop(int from);
  // A widget made by the window's nearest factory of that name; added nowhere. Null without a
  // window or factory.
  Ref<IWidget> CreateScreenWidget(const std::string& factory_name, IParamCollection* params);

  // IGameScreenSlave
  void SetOwner(IGameScreenOwner* owner) override;
  // Drops the show parameters, capture and focus without notice, detaches the window.
  void ClearOwner() override;
  void ShowScreen(IParamCollection* params) override;
  void HideScreen() override;
  void Activate() override { active_ = true; }
  // A window still playing its show effect finishes it first: a covered screen is not updated,
  // so the effect would stand still part way and leave the screen half drawn under the one
  // above. A hide effect stands still until the screen is active again.
  void Deactivate() override;
  void UpdateScreen(int32_t dt) override;
  // Inactive (not updated), or no show waits for its effect and the window is still. A
  // subclass that overrides UpdateScreen answers for itself.
  bool IsScreenStill() override;
  // The window's StillFor, forever while not active; a subclass that answers IsScreenStill
  // with false answers 0 here too.
  int32_t ScreenStillFor() override;
  void DrawScreen(ISurface* target) override;
  bool ScreenPaintsOver(const TRect& area) override;
  TRect GetScreenRect() override;
  void AppActivated(bool active) override;
  bool ScreenMouseEvent(int32_t kind, int32_t x, int32_t y, int32_t flags) override;
  bool ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  IWindow* GetWindow() override { return this; }
  Ref<IWidget> GetWindowWidget() override { return window_; }
  void PrepareDrawScreen() override;
  bool IsWindowVisible() override;

  // IEventHandler: events of the window's widgets. Empty here.
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  // The game's engine and the game; null while the screen is not attached.
  IEngine* GetEngine() override;
  IGameScreenOwner* GetGameScreenOwner() override;

  // IWindow
  void SetCapture(IWidget* widget) override;
  void ReleaseCapture() override;
  Ref<IWidget> GetCapture() override { return capture_; }
  void SetFocus(IWidget* widget) override;
  void KillFocus() override;
  Ref<IWidget> GetFocus() override { return focus_; }
  Ref<IWidgetCollection> GetWidgets() override;
  void InvalidateWindow() override;
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override;
  Ref<IWidget> FindWidget(const std::string& path) override;
  uint32_t PlayScreenSound(const std::string& name) override;
  void StopScreenSound(const std::string& name) override;

  // IWidgetOwner, as the window's owner.
  IEventHandler* GetEventHandler() override { return this; }
  TPoint ScreenToClient(int32_t x, int32_t y) override { return TPoint{x, y}; }
  // The search for factories ends at the window: always null.
  Ref<IWidget> CreateWidgetFromFactory(const std::string& factory_name,
                                       IParamCollection* params) override;
  std::string GetPath() override { return GetName(); }
  void InvalidateRect(const TRect& rect) override;

  // State, for the game's screens and for tests.
  IGameScreenOwner* GetOwner() const { return owner_; }
  bool IsActive() const { return active_; }
  bool IsAfterShowPending() const { return after_show_pending_; }
  Ref<IParamCollection> GetShowParams() const { return show_params_; }
  const std::string& GetCursorName() const { return cursor_name_; }
  int32_t GetWindowLeft() const { return window_left_; }
  int32_t GetWindowTop() const { return window_top_; }
  Ref<IMusicCollection> GetMusics() const { return musics_; }
  Ref<ISoundCollection> GetScreenSounds() const { return sounds_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  bool after_show_pending_ = false;
  Ref<IWidget> capture_;
  Ref<IWidget> focus_;
  IGameScreenOwner* owner_ = nullptr;  // the game; it outlives the attachment
  bool active_ = false;
  bool was_active_ = false;  // the active flag at the last PrepareDrawScreen
  std::string previous_cursor_name_;
  std::string cursor_name_;
  Ref<IMusicCollection> musics_;
  Ref<ISoundCollection> sounds_;
  Ref<IWidget> window_;
  int32_t window_left_ = 0;
  int32_t window_top_ = 0;
  Ref<IParamCollection> show_params_;
};

// The screens by name (letter case aside) in the order added: every "gamescreen" element made
// by its "type". The game keeps all its screens in one and uses another as its stack.
class TGSCollection : public TTypedCreationPersistItemCollection, public virtual IGSCollection {
 public:
  void Init() override;
  Ref<IGameScreenSlave> GetGameScreen(const Variant& key) override;
  void AddGameScreen(const Ref<IGameScreenSlave>& screen) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

// The window widget a new screen is made with.
Ref<IWidget> CreateScreenWindow();

}  // namespace zk
