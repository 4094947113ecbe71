/*
 * Gives widget tests a fake screen and the fixture that owns it. The screen holds one window
 * widget plus capture and focus references. Mouse and Key do nothing to widgets until Load or
 * Attach has set the window. Widgets report their events through HandleEvent, which keeps them in
 * order for Codes. ControlTest registers the classes in SetUp and, in TearDown, drops the screen
 * before clearing the fonts and the object registry.
 */
#include "support/control_screen.h"

#include <cstdlib>

#include "support/registered_classes.h"
#include "support/resource_owner_fake.h"

namespace zk::test {

TFakeScreen::~TFakeScreen() {
  // Detaches the window, so it no longer refers to this screen once the screen is gone.
  if (window) window->ClearOwner();
}

void TFakeScreen::SetCapture(IWidget* widget) {
  if (capture) capture->CaptureLost();
  capture = Ref<IWidget>(widget);
}

void TFakeScreen::ReleaseCapture() {
  // Moving the reference out first means capture is already empty while CaptureLost runs, so a
  // handler that asks the screen sees no capture.
  if (Ref<IWidget> old = std::move(capture)) old->CaptureLost();
}

void TFakeScreen::SetFocus(IWidget* widget) {
  // As with capture, focus is cleared before FocusLost runs; FocusGained reaches the new widget
  // only when it is not null.
  if (Ref<IWidget> old = std::move(focus)) old->FocusLost();
  focus = Ref<IWidget>(widget);
  if (focus) focus->FocusGained();
}

void TFakeScreen::KillFocus() {
  if (Ref<IWidget> old = std::move(focus)) old->FocusLost();
}

void TFakeScreen::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  // A null sender is recorded with an empty name; only the presence of params is kept, not their
  // contents.
  events.push_back({sender, sender ? sender->GetName() : std::string(), code, params != nullptr});
}

void TFakeScreen::Load(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  Ref<IWidget> root = Query<IWidget>(CreateAndLoadObject(node.get()));
  // ASSERT_TRUE returns from Load only, so on failure the test goes on with no window attached.
  ASSERT_TRUE(root) << xml;
  Attach(root);
}

void TFakeScreen::Attach(const Ref<IWidget>& root) {
  window = root;
  window->SetOwner(this);
}

void TFakeScreen::Update(int32_t dt) {
  if (!window) return;
  window->Update(dt);
  window->PrepareDraw(false, false);  // ends the frame: every widget may be updated again
}

bool TFakeScreen::Mouse(int32_t kind, int32_t x, int32_t y, int32_t flags) {
  // The pointer is stored before routing, so a widget reading the engine's mouse position sees
  // this event's point.
  engine->mouse = TPoint{x, y};
  // Capture takes every event wherever it lands; the temporary reference keeps the widget alive
  // even if its handler releases the capture.
  if (capture) return Ref<IWidget>(capture)->MouseEvent(kind, x, y, flags);
  Ref<IWidget> hit = WidgetAtPos(x, y);
  if (hit && hit->GetMouseStop()) return hit->MouseEvent(kind, x, y, flags);
  return false;
}

void TFakeScreen::Click(int32_t x, int32_t y) {
  Mouse(11, x, y);
  Mouse(12, x, y);
}

bool TFakeScreen::Key(int32_t kind, int32_t key, int32_t modifiers) {
  // With nothing focused, the first visible tab stop from index 0 gets focus before the key is
  // delivered.
  if (!focus) SetFocus(NextTabStop(-1).get());
  if (!focus) return false;
  Ref<IWidget> target = focus;
  bool handled = target->KeyEvent(kind, key, modifiers);
  // Unhandled Tab key-up moves focus on, e.g. children a (tab stop), b (not), c (tab stop) with a
  // focused: index 0, so NextTabStop checks 1 then 2 and focuses c; a name not found gives -1 and
  // the search starts at 0.
  if (!handled && key == 9 && kind == 2) {
    Ref<IWidgetCollection> children = GetWidgets();
    const int index = children ? children->IndexOf(target->GetName()) : -1;
    SetFocus(NextTabStop(index).get());
    handled = focus != nullptr;
  }
  return handled;
}

void TFakeScreen::Type(int32_t key) {
  Key(1, key);
  Key(2, key);
  Key(3, key);
}

Ref<IWidget> TFakeScreen::NextTabStop(int from) {
  Ref<IWidgetCollection> children = GetWidgets();
  if (!children) return nullptr;
  const int count = children->GetCount();
  for (int step = 1; step <= count; ++step) {
    // With from -1 the steps visit 0 to count-1; with from 2 and count 3 they visit 0, 1, 2, so
    // the current widget comes last. Count 0 skips the loop and never divides by zero.
    const int i = ((from < 0 ? -1 : from) + step) % count;
    Ref<IWidget> child = children->GetWidgetByIndex(i);
    if (child && child->GetTabStop() && child->GetVisible()) return child;
  }
  return nullptr;
}

std::vector<int32_t> TFakeScreen::Codes() const {
  std::vector<int32_t> codes;
  for (const TEventRecord& e : events) codes.push_back(e.code);
  return codes;
}

void ControlTest::SetUp() {
  RegisterClassesUpToShell();
}

void ControlTest::TearDown() {
  screen.reset();
  if (fonts) {
    fonts->RemoveGroup("fonts");
    fonts->Clear();
  }
  ClearObjectRegistry();
}

void ControlTest::LoadSampleFonts() {
  fonts = Create<TResourceCollection>();
  Ref<TFakeResourceOwner> owner = Create<TFakeResourceOwner>();
  // ZK_SOURCE_DIR names the folder holding data/; without it the current directory is used.
  const char* root = std::getenv("ZK_SOURCE_DIR");
  owner->root = root ? root : ".";
  owner->list = fonts.get();
  font_owner = owner;
  Ref<IHierStorage> node = LoadHierStorageFromFile(owner->root + "/data/res/fonts.xml");
  ASSERT_TRUE(node);
  LoadResourceElements(node.get(), "fonts", *fonts, owner.get(), nullptr);
  // Only the current screen gets the fonts here; NewScreen hands them to later screens, and before
  // this call it hands them null.
  screen->engine->resource_list = fonts.get();
}

void ControlTest::NewScreen() {
  screen = Create<TFakeScreen>();
  screen->engine->resource_list = fonts.get();
}

std::string ControlTest::SavedXml(const Ref<IInterface>& widget) {
  Ref<IHierStorageRoot> doc = CreateHierStorage("widget");
  doc->SaveObject(widget);
  std::string text;
  doc->GetXmlText(text);
  return text;
}

std::string ControlTest::Window(const std::string& children) {
  return R"(<widget type="group_widget" name="window" visible="yes" mousestop="yes"><widgets>)" +
         children + "</widgets></widget>";
}

}  // namespace zk::test
