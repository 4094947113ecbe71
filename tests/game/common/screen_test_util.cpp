/*
 * Implements the stack game that screen tests use as the owner of their screens, plus the fixture
 * that creates it. Shown screens are pushed onto a vector and only the top one can close. Closing
 * hides and pops it, then activates the screen beneath and passes it the closed screen's name and
 * results. Shows and closes are recorded through the base class's RecordShow and RecordClose.
 * Input helpers send mouse events to whichever screen is on top at that moment, and DetachAll must
 * run before the game goes away.
 */
#include "screen_test_util.h"

#include "core/hier_storage.h"
#include "support/registered_classes.h"

namespace zk::test {

TStackGame::TStackGame() {
  engine = Create<TRecordingEngine>();
  screens = Create<TGSCollection>();
  profiles = Create<TCountingProfiles>();
  cursors = Create<TCursorCollection>();
  // A cursor set with "default", "arrow" and "hammer" is loaded so that screens asking for these
  // cursors find them.
  Ref<IHierStorage> node = LoadHierStorageFromText(
      R"(<cursors default_cursor_name="default"><cursor name="default"/><cursor name="arrow"/>)"
      R"(<cursor name="hammer"/></cursors>)");
  cursors->Load(node.get());
}

// Screens are detached before the profile and cursor collections release their references.
TStackGame::~TStackGame() {
  DetachAll();
  profiles->ReleaseReferences();
  cursors->ReleaseReferences();
}

bool TStackGame::ShowGameScreen(const std::string& name, IParamCollection* show_params) {
  Ref<IGameScreenSlave> screen = screens->GetGameScreen(Variant(name));
  if (!screen) return false;
  for (const Ref<IGameScreenSlave>& s : stack) {
    // A screen already in the stack is refused before anything is recorded or deactivated.
    if (SameObject(s.get(), screen.get())) return false;
  }
  RecordShow(name, show_params);
  // The old top is deactivated before the new screen is pushed. The push comes before ShowScreen,
  // so Top() already returns the new screen while it shows.
  if (Ref<IGameScreenSlave> top = Top()) top->Deactivate();
  stack.push_back(screen);
  screen->ShowScreen(show_params);
  return true;
}

bool TStackGame::CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) {
  if (stack.empty() || !SameObject(stack.back().get(), screen)) return false;
  // keep holds a reference so the screen stays alive after it is popped, for HideScreen and for
  // its name.
  Ref<IGameScreenSlave> keep = stack.back();
  RecordClose(screen, results);
  // Taken from the record just written by RecordClose, so the results stay alive until the screen
  // beneath has seen them.
  Ref<IParamCollection> kept = closed.back().params;
  keep->HideScreen();
  stack.pop_back();
  if (Ref<IGameScreenSlave> top = Top()) {
    top->Activate();
    // The screen beneath is told of the close only after it has been activated.
    top->OnChildScreenClosed(keep->GetName(), kept.get());
  }
  return true;
}

Ref<IGameScreenSlave> TStackGame::AddScreen(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  Ref<IGameScreenSlave> screen = Query<IGameScreenSlave>(CreateAndLoadObject(node.get()));
  // Markup whose object is not a game screen gives null and is neither added nor owned.
  if (!screen) return nullptr;
  screens->AddGameScreen(screen);
  screen->SetOwner(this);
  return screen;
}

void TStackGame::AddPlainScreen(const std::string& name) {
  AddScreen(R"(<gamescreen type="GameScreen" name=")" + name + R"("/>)");
}

void TStackGame::DetachAll() {
  stack.clear();
  for (int i = 0; i < screens->GetCount(); ++i) {
    // The collection is looked up by index here; ownership is cleared from each screen before the
    // collection is emptied.
    if (Ref<IGameScreenSlave> s = screens->GetGameScreen(Variant(int32_t{i}))) s->ClearOwner();
  }
  screens->Clear();
}

std::vector<std::string> TStackGame::StackNames() const {
  std::vector<std::string> names;
  for (const Ref<IGameScreenSlave>& s : stack) names.push_back(s->GetName());
  return names;
}

void TStackGame::RunFrames(int count, int32_t dt) {
  for (int i = 0; i < count; ++i) {
    Ref<IGameScreenSlave> top = Top();
    // Running stops early once the stack is empty.
    if (!top) return;
    top->UpdateScreen(dt);
    // Only the top screen updates, but every screen in the stack prepares to draw, bottom first.
    for (const Ref<IGameScreenSlave>& s : stack) s->PrepareDrawScreen();
  }
}

// The engine's mouse position is set first, so screens that read it see the click point.
void TStackGame::Click(int32_t x, int32_t y) {
  engine->mouse = TPoint{x, y};
  if (Ref<IGameScreenSlave> top = Top()) top->ScreenMouseEvent(11, x, y, 0);
  // Top is read again after the press (11), because the press may have changed the stack before
  // the release (12) is sent.
  if (Ref<IGameScreenSlave> top = Top()) top->ScreenMouseEvent(12, x, y, 0);
}

void TStackGame::ClickWidget(const std::string& path) {
  Ref<IGameScreenSlave> top = Top();
  ASSERT_TRUE(top);
  Ref<IWidget> widget = top->GetWindow()->FindWidget(path);
  ASSERT_TRUE(widget) << path;
  TRect r = widget->GetRect();
  Ref<IWidget> window = top->GetWindowWidget();
  // Widget rects are relative to their owner, so each owner's rounded anchor is added on the way
  // up to the window widget. A widget at (10, 5) inside a group anchored at (200, 100) lands at
  // (210, 105).
  for (Ref<IWidget> owner = Query<IWidget>(widget->GetOwner()); owner && owner != window;
       owner = Query<IWidget>(owner->GetOwner())) {
    r = MoveRect(r, RoundCoord(owner->GetAnchorLeft()), RoundCoord(owner->GetAnchorTop()));
  }
  // The centre is taken with integer division, rounding toward zero.
  Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void TStackGame::CloseTop(const std::vector<std::pair<std::string, std::string>>* results) {
  Ref<IParamCollection> list;
  if (results) {
    list = CreateParamCollection();
    for (const auto& [name, value] : *results) list->SetValue(name, Variant(value));
  }
  // Null Results give a close with no parameter collection at all.
  ASSERT_TRUE(Top());
  CloseGameScreen(Top().get(), list.get());
}

std::string TStackGame::ProfileValue(const std::string& name) {
  Ref<IUserProfile> profile = profiles->GetCurrentProfile();
  if (!profile) return {};
  // Empty and null values both come back as "".
  const Variant value = profile->GetParams()->GetValue(name, Variant(std::string()));
  return value.IsEmptyOrNull() ? std::string() : value.ToString();
}

// Classes are registered before the game is created, so its screens can be built from markup.
void GameScreenTestBase::SetUp() {
  RegisterAllClasses();
  game = Create<TStackGame>();
}

void GameScreenTestBase::TearDown() {
  game->DetachAll();
  game.reset();
  // The registry is cleared last, after the game and every screen it held are gone.
  ClearObjectRegistry();
}

}  // namespace zk::test
