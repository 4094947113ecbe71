#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/cipher.h"
#include "core/exception.h"
#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/params.h"
#include "core/register_core.h"
#include "engine/engine_intf.h"
#include "engine/register_engine.h"
#include "engine/sound_intf.h"
#include "engine/surface.h"
#include "functions/register_functions.h"
#include "shell/game_screen.h"
#include "shell/register_shell.h"
#include "support/recording_engine.h"
#include "support/recording_screen_owner.h"
#include "widgets/cursor.h"
#include "widgets/register_widgets.h"
#include "widgets/screen_intf.h"
#include "widgets/visual_widget.h"

namespace zk::test {

using Log = std::vector<std::string>;

// One log every fake of these tests writes to, in call order.
inline Log& ShellLog() {
  static Log log;
  return log;
}
inline Log TakeShellLog() {
  return std::exchange(ShellLog(), {});
}
inline void Note(const std::string& line) {
  ShellLog().push_back(line);
}

// The recording engine writing to the shell log, with a few options of the engine's own; a name
// that is not in them is no option. Saves and display changes succeed; the resource group
// "broken" cannot be loaded.
class TLogEngine : public TRecordingEngine {
 public:
  TLogEngine() {
    log = &ShellLog();
    options->SetValue("FullScreenMode", Variant("no"));
    options->SetValue("ShowFPS", Variant("no"));
    options->SetValue("ShowRects", Variant("yes"));
    options->SetValue("MusicVolume", Variant("30"));
    options->SetValue("SoundVolume", Variant("70"));
    options->SetValue("ScreenWidth", Variant("640"));
    saves_succeed = true;
    display_applies = true;
    broken_group = "broken";
    mouse = TPoint{0, 0};
  }
};

// "probe_widget": a box ("width", "height") that may be a tab stop ("tabstop") and logs, under
// its name, the input and focus notices it receives. "handles" = "no" makes it answer false.
class TProbeWidget : public TVisualWidget {
 public:
  static constexpr const char* kTypeName = "probe_widget";
  void LoadProperties(IHierStorage* node) override {
    TVisualWidget::LoadProperties(node);
    width_ = ReadIntegerAttr(node, "width", 10);
    height_ = ReadIntegerAttr(node, "height", 10);
    tab_stop_ = ReadBoolAttr(node, "tabstop", false);
    handles_ = ReadBoolAttr(node, "handles", true);
  }
  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  bool GetTabStop() override { return tab_stop_; }
  void SetTabStop(bool value) override { tab_stop_ = value; }
  void CaptureLost() override { Note(GetName() + " CaptureLost"); }
  void FocusLost() override { Note(GetName() + " FocusLost"); }
  void FocusGained() override { Note(GetName() + " FocusGained"); }
  bool MouseEvent(int32_t kind, int32_t x, int32_t y, int32_t) override {
    Note(GetName() + " Mouse " + std::to_string(kind) + " " + std::to_string(x) + "," +
         std::to_string(y));
    return handles_;
  }
  bool KeyEvent(int32_t kind, int32_t key, int32_t) override {
    Note(GetName() + " Key " + std::to_string(kind) + " " + std::to_string(key));
    return handles_;
  }
  void Draw(ISurface*, int32_t x, int32_t y) override {
    Note(GetName() + " Draw " + std::to_string(x) + "," + std::to_string(y));
  }

 private:
  int32_t width_ = 10;
  int32_t height_ = 10;
  bool tab_stop_ = false;
  bool handles_ = true;
};

// "ProbeScreen": a game screen that logs its virtual operations under its name.
class TProbeScreen : public TGameScreen {
 public:
  static constexpr const char* kTypeName = "ProbeScreen";
  void InitScreen(IParamCollection* params) override {
    Note(GetName() + " InitScreen" + Describe(params));
    if (on_init) on_init(*this);
  }
  void OnShow() override {
    Note(GetName() + " OnShow");
    TGameScreen::OnShow();
  }
  void OnHide() override {
    Note(GetName() + " OnHide");
    TGameScreen::OnHide();
  }
  void AfterShow(IParamCollection* params) override {
    Note(GetName() + " AfterShow" + Describe(params));
    if (on_after_show) on_after_show(*this);
  }
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override {
    Note(GetName() + " ChildClosed " + name + Describe(results));
    if (on_child_closed) on_child_closed(*this, name);
  }
  void AppActivated(bool active) override {
    Note(GetName() + " AppActivated " + (active ? "yes" : "no"));
  }
  void UpdateScreen(int32_t dt) override {
    Note(GetName() + " Update " + std::to_string(dt));
    TGameScreen::UpdateScreen(dt);
  }
  void DrawScreen(ISurface* target) override {
    Note(GetName() + " Draw");
    TGameScreen::DrawScreen(target);
  }
  void SetOwner(IGameScreenOwner* owner) override {
    Note(GetName() + " SetOwner");
    TGameScreen::SetOwner(owner);
  }
  void ClearOwner() override {
    Note(GetName() + " ClearOwner");
    TGameScreen::ClearOwner();
  }

  // " {name=value,...}" of a parameter list, " {}" when empty, "" without one.
  static std::string Describe(IParamCollection* params) {
    if (!params) return "";
    std::string text = " {";
    for (int i = 0; i < params->GetCount(); ++i) {
      Ref<IParam> p = params->GetParam(Variant(int32_t(i)));
      if (i) text += ",";
      text += p->GetName() + "=" + p->GetValue().ToString();
    }
    return text + "}";
  }

  std::function<void(TProbeScreen&)> on_init;
  std::function<void(TProbeScreen&)> on_after_show;
  std::function<void(TProbeScreen&, const std::string&)> on_child_closed;
};

// The game as a screen sees it: the recording owner with a list of screens, refusing to show
// or close any; what is set without saving is logged.
class TFakeOwner : public TRecordingScreenOwner {
 public:
  TFakeOwner() {
    screens = Create<TGSCollection>();
    show_answer = false;
    close_answer = false;
  }
  void SetGameParamNoSave(const std::string& name, const Variant& value) override {
    Note("SetGameParamNoSave " + name + "=" + value.ToString());
    TRecordingScreenOwner::SetGameParamNoSave(name, value);
  }
};

// Every test starts from a registry holding the classes of every subsystem up to the shell and
// the probes, and an empty log.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearObjectRegistry();
    RegisterCoreClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterShellClasses();
    RegisterObjectClass<TProbeWidget>(TProbeWidget::kTypeName);
    RegisterObjectClass<TProbeScreen>(TProbeScreen::kTypeName);
    ShellLog().clear();
  }
  void TearDown() override {
    ShellLog().clear();
    ClearObjectRegistry();
  }

  Ref<TLogEngine> engine_ = Create<TLogEngine>();
};

// The object an element describes (by its "type"), loaded from it.
template <class T>
Ref<T> LoadFromXml(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  return Query<T>(CreateAndLoadObject(node.get()));
}

// The markup an object saves as its own element.
inline std::string SavedXml(const Ref<IInterface>& object, const std::string& root) {
  Ref<IHierStorageRoot> doc = CreateHierStorage(root);
  doc->SaveObject(object);
  std::string text;
  doc->GetXmlText(text);
  return text;
}

}  // namespace zk::test
