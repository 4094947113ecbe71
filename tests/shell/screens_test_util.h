#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/player/player_intf.h"
#include "shell/shell_test_util.h"
#include "support/found.h"

namespace zk::test {

// "field_widget": a box ("width", "height", "tabstop" as a probe widget) that keeps every
// control property the screens write ("value", "text", "text_utf8", "position",
// "CheckBoxState") and logs each write and its widget sounds under its name.
class TFieldWidget : public TProbeWidget {
 public:
  static constexpr const char* kTypeName = "field_widget";
  Variant GetProperty(const std::string& name) override {
    auto it = fields.find(name);
    if (it != fields.end()) return it->second;
    if (IsField(name)) return Variant::Null();
    return TProbeWidget::GetProperty(name);
  }
  void SetProperty(const std::string& name, const Variant& value) override {
    if (!IsField(name)) return TProbeWidget::SetProperty(name, value);
    fields[name] = value;
    Note(GetName() + "." + name + "=" + value.ToString());
  }
  uint32_t PlayWidgetSound(const std::string& name, bool, int32_t, int32_t) override {
    Note(GetName() + " sound " + name);
    return 1;
  }
  bool KeyEvent(int32_t, int32_t, int32_t) override { return false; }
  void FocusLost() override {}
  void FocusGained() override {}
  bool GetEnabled() override { return enabled_; }
  void SetEnabled(bool value) override { enabled_ = value; }
  static bool IsField(const std::string& name) {
    return name == "value" || name == "text" || name == "text_utf8" || name == "position" ||
           name == "CheckBoxState";
  }

  std::map<std::string, Variant> fields;

 private:
  bool enabled_ = true;
};

// The game's screen stack as the screens use it: shows push and show, closes hide the top and
// pop every screen whose window is invisible, telling the one beneath. Shows, closes, the
// main-screen request and quit requests are logged.
class TStackOwner : public TFakeOwner {
 public:
  bool ShowGameScreen(const std::string& name, IParamCollection* params) override {
    for (auto& s : stack)
      if (s->GetName() == name) return false;
    Ref<IGameScreenSlave> screen = screens->GetGameScreen(Variant(name));
    Note("Show " + name + Describe(params));
    if (!screen) return false;
    if (!stack.empty()) stack.back()->Deactivate();
    stack.push_back(screen);
    screen->ShowScreen(params);
    return true;
  }
  bool CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) override {
    if (stack.empty() || !screen || stack.back()->GetName() != screen->GetName()) return false;
    Note("Close " + screen->GetName() + Describe(results));
    screen->HideScreen();
    last_results = results;
    RemoveClosed();
    return true;
  }
  void ShowMainScreen() override { Note("ShowMainScreen"); }
  void SetGameParam(const std::string& name, const std::string& value) override {
    Note("SetGameParam " + name + "=" + value);
    TFakeOwner::SetGameParam(name, value);
  }
  // " {name=value,...}" of a parameter list ("?" for a value that is no text), "" without one.
  static std::string Describe(IParamCollection* params) {
    if (!params) return "";
    std::string text = " {";
    for (int i = 0; i < params->GetCount(); ++i) {
      Ref<IParam> p = params->GetParam(Variant(int32_t(i)));
      if (i) text += ",";
      text += p->GetName() + "=";
      try {
        text += p->GetValue().ToString();
      } catch (const std::exception&) {
        text += "?";
      }
    }
    return text + "}";
  }
  // One frame: the top screen's update, the closed screens leave, the stacked screens
  // prepare their drawing.
  void Update(int32_t dt) {
    if (!stack.empty()) stack.back()->UpdateScreen(dt);
    RemoveClosed();
    for (auto& s : stack) s->PrepareDrawScreen();
  }
  void RemoveClosed() {
    for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i) {
      if (i >= static_cast<int>(stack.size()) || stack[i]->IsWindowVisible()) continue;
      const std::string name = stack[i]->GetName();
      stack.erase(stack.begin() + i);
      if (i > 0) {
        stack[i - 1]->Activate();
        stack[i - 1]->OnChildScreenClosed(name, last_results.get());
      }
    }
  }
  std::string Top() const { return stack.empty() ? "" : stack.back()->GetName(); }
  // Loads a screen from its element, adds it to the screens and attaches it.
  template <class T>
  Ref<T> Add(const std::string& xml) {
    Ref<T> screen = LoadFromXml<T>(xml);
    EXPECT_TRUE(screen) << xml;
    if (!screen) return nullptr;
    screens->AddGameScreen(Ref<IGameScreenSlave>(screen));
    screen->SetOwner(this);
    return screen;
  }

  std::vector<Ref<IGameScreenSlave>> stack;
  Ref<IParamCollection> last_results;
};

// A resource that logs when its data is loaded and unloaded.
class TLogResource : public TNamedObject, public virtual IResource {
 public:
  std::string GetFileName() override { return {}; }
  std::string GetGroup() override { return {}; }
  void SetGroup(const std::string&) override {}
  void LoadData() override { Note("LoadData " + GetName()); }
  void UnloadData() override { Note("UnloadData " + GetName()); }
  bool Exists() override { return true; }
};

// The log engine with quit requests and saves logged and a few resources by name.
class TScreensEngine : public TLogEngine {
 public:
  void Quit() override { Note("Quit"); }
  bool SaveTextToUserFile(const std::string&, const std::string& file_name) override {
    Note("Save " + file_name);
    return true;
  }
  void AddResource(const std::string& name) {
    auto resource = Create<TLogResource>();
    resource->SetName(name);
    resources[name] = resource;
  }
};

class ScreensTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectClass<TFieldWidget>(TFieldWidget::kTypeName);
    engine = Create<TScreensEngine>();
    owner = Create<TStackOwner>();
    owner->engine = engine.get();
  }
  // Shows a plain screen "GS_Below" for the screens under test to return to.
  void ShowScreenBelow() {
    owner->Add<TGameScreen>(
        R"(<gamescreen type="GameScreen" name="GS_Below"><window/></gamescreen>)");
    owner->ShowGameScreen("GS_Below", nullptr);
    TakeShellLog();
  }
  void TearDown() override {
    for (int i = owner->screens->GetCount() - 1; i >= 0; --i)
      test::Found(owner->screens->GetGameScreen(Variant(int32_t(i))))->ClearOwner();
    ShellTest::TearDown();
  }
  static Ref<IParamCollection> Params(
      std::initializer_list<std::pair<const char*, Variant>> items) {
    Ref<IParamCollection> p = CreateParamCollection();
    for (const auto& [name, value] : items) p->SetValue(name, value);
    return p;
  }
  // A widget of the screen's window by path.
  static Ref<TFieldWidget> Field(TGameScreen& screen, const std::string& path) {
    return Query<TFieldWidget>(screen.FindWidget(path));
  }

  Ref<TScreensEngine> engine;
  Ref<TStackOwner> owner;
};

}  // namespace zk::test
