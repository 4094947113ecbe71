#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "engine/engine_intf.h"
#include "engine/resource.h"
#include "engine/surface.h"
#include "support/recording_engine.h"
#include "support/recording_screen_owner.h"
#include "widgets/screen_intf.h"
#include "widgets/widget.h"

namespace zk::test {

// One event a control raised.
struct TEventRecord {
  IWidget* sender;
  std::string sender_name;
  int32_t code;
  bool has_params;
};

// A screen holding one window widget: it routes the mouse and keys the way a screen does
// (capture, the widget under the pointer, the focused control, Tab on key-up), keeps capture
// and focus, and records the events of its widgets.
class TFakeScreen : public TNamedObject,
                    public virtual IWidgetOwner,
                    public virtual IWindow,
                    public virtual IEventHandler,
                    public virtual IGameScreenSlave {
 public:
  ~TFakeScreen() override;

  // IWidgetOwner
  IEngine* GetEngine() override { return engine.get(); }
  IWindow* GetWindow() override { return this; }
  IEventHandler* GetEventHandler() override { return this; }
  TPoint ScreenToClient(int32_t x, int32_t y) override { return {x, y}; }
  Ref<IWidget> CreateWidgetFromFactory(const std::string&, IParamCollection*) override {
    return nullptr;
  }
  Ref<IWidget> FindWidget(const std::string& path) override {
    return window ? window->FindWidget(path) : nullptr;
  }
  std::string GetPath() override { return GetName(); }
  void InvalidateRect(const TRect&) override {}

  // IWindow
  void SetCapture(IWidget* widget) override;
  void ReleaseCapture() override;
  Ref<IWidget> GetCapture() override { return capture; }
  void SetFocus(IWidget* widget) override;
  void KillFocus() override;
  Ref<IWidget> GetFocus() override { return focus; }
  Ref<IWidgetCollection> GetWidgets() override { return window ? window->GetWidgets() : nullptr; }
  void InvalidateWindow() override {
    capture.reset();
    focus.reset();
  }
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override {
    return window ? window->WidgetAtPos(x, y) : nullptr;
  }
  uint32_t PlayScreenSound(const std::string&) override { return 0; }
  void StopScreenSound(const std::string&) override {}
  Variant GetProperty(const std::string&) override { return Variant::Null(); }
  void SetProperty(const std::string&, const Variant&) override {}
  Variant GetPropertyDef(const std::string&, const Variant& d) override { return d; }

  // IEventHandler
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  IGameScreenOwner* GetGameScreenOwner() override { return game.get(); }

  // IGameScreenSlave (only what the controls reach)
  void SetOwner(IGameScreenOwner*) override {}
  void ClearOwner() override {}
  void ShowScreen(IParamCollection*) override {}
  void HideScreen() override {}
  void Activate() override {}
  void Deactivate() override {}
  void UpdateScreen(int32_t dt) override { Update(dt); }
  void DrawScreen(ISurface*) override {}
  TRect GetScreenRect() override { return {}; }
  void AppActivated(bool) override {}
  bool ScreenMouseEvent(int32_t kind, int32_t x, int32_t y, int32_t flags) override {
    return Mouse(kind, x, y, flags);
  }
  bool ScreenKeyEvent(int32_t kind, int32_t key, int32_t modifiers) override {
    return Key(kind, key, modifiers);
  }
  void OnChildScreenClosed(const std::string&, IParamCollection*) override {}
  Ref<IWidget> GetWindowWidget() override { return window; }
  void PrepareDrawScreen() override {}
  bool IsWindowVisible() override { return true; }

  // Loads the window from markup and attaches it.
  void Load(const std::string& xml);
  // Attaches a window built elsewhere.
  void Attach(const Ref<IWidget>& root);
  // One frame: the window's step of Dt ms, then its draw preparation.
  void Update(int32_t dt);
  // One mouse event as a screen routes it: to the capture, else to the mouse-stop widget under
  // the point; the pointer moves there too.
  bool Mouse(int32_t kind, int32_t x, int32_t y, int32_t flags = 0);
  // A left click: press (kind 11) and release (kind 12) at one point.
  void Click(int32_t x, int32_t y);
  // One key event as a screen routes it, Tab moving the focus on a key-up nobody handled.
  bool Key(int32_t kind, int32_t key, int32_t modifiers = 0);
  // Key down, key up and the typed character, as the platform sends a key stroke.
  void Type(int32_t key);
  // The first window child from From + 1 on, then from 0, that is a visible tab stop.
  Ref<IWidget> NextTabStop(int from);
  // The codes of the events recorded so far.
  std::vector<int32_t> Codes() const;

  Ref<TRecordingEngine> engine = Create<TRecordingEngine>();
  Ref<TRecordingScreenOwner> game = Create<TRecordingScreenOwner>();
  Ref<IWidget> window;
  Ref<IWidget> capture;
  Ref<IWidget> focus;
  std::vector<TEventRecord> events;
};

// Every test starts from a registry holding the classes of every subsystem up to the shell.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The widget an element describes (by its "type"), loaded from it.
  template <class T = IWidget>
  static Ref<T> LoadWidget(const std::string& xml) {
    Ref<IHierStorage> node = LoadHierStorageFromText(xml);
    return Query<T>(CreateAndLoadObject(node.get()));
  }
  // The markup a widget saves as its own element.
  static std::string SavedXml(const Ref<IInterface>& widget);
  // The window element holding Children.
  static std::string Window(const std::string& children);
  // Loads the sample game's bitmap fonts ("font_text": A 13, B 12, c 10 and I 5 pixels wide,
  // the space 6) for the current screen's engine and every screen NewScreen makes.
  void LoadSampleFonts();
  // A fresh screen in place of the current one.
  void NewScreen();

  Ref<TResourceCollection> fonts;
  Ref<IInterface> font_owner;

  Ref<TFakeScreen> screen = Create<TFakeScreen>("");
};

}  // namespace zk::test
