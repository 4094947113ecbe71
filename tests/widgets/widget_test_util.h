#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/register_core.h"
#include "engine/engine_intf.h"
#include "engine/image_resource.h"
#include "engine/register_engine.h"
#include "engine/surface.h"
#include "functions/register_functions.h"
#include "support/recording_engine.h"
#include "widgets/register_widgets.h"
#include "widgets/visual_widget.h"
#include "widgets/widget.h"

namespace zk::test {

// An image resource holding a surface made by the test.
class TTestImage : public TImageResource {
 public:
  Ref<ISurface> GetSurface() override { return picture; }
  Ref<ISurface> picture;
};

// A screen-like owner of one root widget: passes dirty rectangles to its engine and keeps them,
// answers paths from its root, leaves points unchanged.
class TRecordingOwner : public TNamedObject, public virtual IWidgetOwner, public virtual IWindow {
 public:
  IEngine* GetEngine() override { return engine.get(); }
  IWindow* GetWindow() override { return this; }
  IEventHandler* GetEventHandler() override { return nullptr; }
  TPoint ScreenToClient(int32_t x, int32_t y) override { return {x, y}; }
  Ref<IWidget> CreateWidgetFromFactory(const std::string&, IParamCollection*) override {
    return nullptr;
  }
  Ref<IWidget> FindWidget(const std::string& path) override {
    return root ? root->FindWidget(path) : nullptr;
  }
  std::string GetPath() override { return GetName(); }
  void InvalidateRect(const TRect& rect) override {
    rects.push_back(rect);
    if (engine) engine->InvalidateRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
  }
  // IWindow
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override {
    return root ? root->WidgetAtPos(x, y) : nullptr;
  }
  void InvalidateWindow() override {
    if (root) root->Invalidate();
  }
  void SetCapture(IWidget* widget) override { capture = widget; }
  void ReleaseCapture() override { capture.reset(); }
  Ref<IWidget> GetCapture() override { return capture; }
  void SetFocus(IWidget* widget) override { focus = widget; }
  void KillFocus() override { focus.reset(); }
  Ref<IWidget> GetFocus() override { return focus; }
  Ref<IWidgetCollection> GetWidgets() override { return root ? root->GetWidgets() : nullptr; }
  uint32_t PlayScreenSound(const std::string&) override { return 0; }
  void StopScreenSound(const std::string&) override {}
  void SetProperty(const std::string&, const Variant&) override {}
  Variant GetProperty(const std::string&) override { return Variant::Null(); }
  Variant GetPropertyDef(const std::string&, const Variant& d) override { return d; }

  // Attaches Root as the screen does with its window.
  void Attach(const Ref<IWidget>& widget) {
    root = widget;
    root->SetOwner(this);
  }
  // One frame of the screen: update, then draw preparation. Answers the rectangles reported.
  std::vector<TRect> Frame(int32_t dt) {
    rects.clear();
    root->Update(dt);
    root->PrepareDraw(false, false);
    return rects;
  }
  std::vector<TRect> Prepare() {
    rects.clear();
    root->PrepareDraw(false, false);
    return rects;
  }

  Ref<TRecordingEngine> engine = Create<TRecordingEngine>();
  Ref<IWidget> root;
  Ref<IWidget> capture;
  Ref<IWidget> focus;
  std::vector<TRect> rects;
};

// A box of one colour ("color"), for drawing tests.
class TTestBox : public TSingleWidget {
 public:
  static constexpr const char* kTypeName = "test_box";
  void LoadProperties(IHierStorage* node) override {
    TSingleWidget::LoadProperties(node);
    color = ReadColorAttr(node, "color", 0xFFFFFFFF);
  }
  void Draw(ISurface* target, int32_t x, int32_t y) override {
    for (int32_t j = 0; j < height_; ++j) {
      for (int32_t i = 0; i < width_; ++i) {
        target->SetPixel(ClampCoord(int64_t{x} + i), ClampCoord(int64_t{y} + j), color);
      }
    }
    ++draws;
  }
  void DoUpdate(int32_t dt) override {
    TSingleWidget::DoUpdate(dt);
    ++updates;
    if (on_update) on_update(*this);
  }
  uint32_t color = 0xFFFFFFFF;
  int draws = 0;
  int updates = 0;
  std::function<void(TTestBox&)> on_update;
};

// Every test starts from a registry holding the classes of every subsystem up to the widgets,
// and the test box.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearObjectRegistry();
    RegisterCoreClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterObjectClass<TTestBox>(TTestBox::kTypeName);
  }
  void TearDown() override { ClearObjectRegistry(); }
};

inline std::string FixtureText(const std::string& name) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/widgets/fixtures/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The widget an element describes (by its "type"), loaded from it.
template <class T = IWidget>
Ref<T> LoadWidget(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  return Query<T>(CreateAndLoadObject(node.get()));
}

// The markup a widget saves as its own element.
inline std::string SavedXml(const Ref<IInterface>& widget) {
  Ref<IHierStorageRoot> doc = CreateHierStorage("widget");
  doc->SaveObject(widget);
  std::string text;
  doc->GetXmlText(text);
  return text;
}

}  // namespace zk::test
