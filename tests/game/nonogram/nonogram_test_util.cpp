/*
 * Builds a test harness for the nonogram window. TNonogramScreen serves as owner, window and event
 * handler for a window loaded from markup. It records every event raised and sends mouse events to
 * the widget under the pointer, along with the buttons held. NonogramTest registers all classes,
 * reads the sample level definitions from a fixture file, publishes them in the game's params and
 * makes profile "ann" current, all before loading the window fixture. Its helpers find cells by
 * path, click their centres and send start and finish commands to the control.
 */
#include "game/nonogram/nonogram_test_util.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/common/game_commands.h"
#include "support/registered_classes.h"

namespace zk::test {

// Load gave the window this screen as its owner, so the destructor detaches it and the window is
// not left pointing at a destroyed owner.
TNonogramScreen::~TNonogramScreen() {
  if (window) window->ClearOwner();
}

// The Ref keeps each event's params alive after the call, so tests can inspect them later.
void TNonogramScreen::HandleEvent(IWidget*, int32_t code, IParamCollection* params) {
  events.push_back({code, Ref<IParamCollection>(params)});
}

// If the markup does not create a widget, ASSERT_TRUE returns from this function before SetOwner
// is called.
void TNonogramScreen::Load(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  window = Query<IWidget>(CreateAndLoadObject(node.get()));
  ASSERT_TRUE(window);
  window->SetOwner(this);
}

// One frame is an update followed by draw preparation, in that order.
void TNonogramScreen::Update(int32_t dt) {
  window->Update(dt);
  window->PrepareDraw(false, false);
}

// Runs ceil(ms / step) frames; for example, ms 25 and step 10 runs frames at t = 0, 10 and 20,
// which is 30 ms in all.
void TNonogramScreen::Run(int32_t ms, int32_t step) {
  for (int32_t t = 0; t < ms; t += step) Update(step);
}

// The engine's pointer moves first, and press or release flags change before dispatch. Kinds 11
// and 13 set the left flag, 17 and 19 set the right flag. Only a move (10) carries the held flags,
// so press 11 then move 10 gives kMouseFlagLeft, and after 12 a move gives 0. Returns false when
// no widget is under the point.
bool TNonogramScreen::Mouse(int32_t kind, int32_t x, int32_t y) {
  game->engine->mouse = {x, y};
  if (kind == 11 || kind == 13) held |= kMouseFlagLeft;
  if (kind == 17 || kind == 19) held |= kMouseFlagRight;
  if (kind == 12) held &= ~kMouseFlagLeft;
  if (kind == 18) held &= ~kMouseFlagRight;
  Ref<IWidget> target = WidgetAtPos(x, y);
  return target && target->MouseEvent(kind, x, y, kind == 10 ? held : 0);
}

// The path is relative to ZK_SOURCE_DIR, or to the working directory when that is unset; a file
// that cannot be opened yields an empty string.
std::string ReadFixture(const std::string& name) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Ref<ILevelDefCollection> LoadSampleLevelDefs() {
  Ref<IHierStorage> node = LoadHierStorageFromText(ReadFixture("data/defs/level_defs.xml"));
  Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
  Ref<IPersistObject> persist = Query<IPersistObject>(defs);
  persist->Load(node.get());
  return defs;
}

// ASSERT_GT stops SetUp early if the fixture holds no level definitions.
void NonogramTest::SetUp() {
  RegisterAllClasses();
  level_defs = LoadSampleLevelDefs();
  ASSERT_GT(level_defs->GetCount(), 0);
  screen = Create<TNonogramScreen>();
  screen->game->params->SetValue("level_defs", Variant(level_defs));
  screen->game->profiles->GetOrCreateProfile("ann");
  screen->game->profiles->SetCurrentProfile("ann");
  screen->Load(ReadFixture("tests/game/fixtures/nonogram_window.xml"));
}

// The screen is released first, then the definitions it was given, and the class registry is
// cleared last.
void NonogramTest::TearDown() {
  screen.reset();
  level_defs.reset();
  ClearObjectRegistry();
}

// Returns null if the widget is missing or has another type; the callers below dereference it
// unchecked.
TZimbrokControlGameNonogram* NonogramTest::Control() {
  return dynamic_cast<TZimbrokControlGameNonogram*>(Widget("control_game_nonogram").get());
}

void NonogramTest::RemoveFactory(const std::string& name) {
  Control()->GetFactories()->Delete(Variant(name));
}

void NonogramTest::StartLevel(int32_t level) {
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("level", Variant(level));
  params->SetValue("title", Variant("north_america"));
  Control()->OnCommand(cmdStartLevel, params.get());
}

void NonogramTest::Finish(const std::string& scenario) {
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("scenario_to_finalize", Variant(scenario));
  Control()->OnCommand(cmdScenarioFinished, params.get());
}

// For example, row 2 and column 3 give "control_game_nonogram/grid/cells/cell2_3".
Ref<IWidget> NonogramTest::Cell(int32_t row, int32_t col) {
  return Widget("control_game_nonogram/grid/cells/cell" + std::to_string(row) + "_" +
                std::to_string(col));
}

// EXPECT rather than ASSERT lets the test go on; a missing cell gives {0, 0}. A cell anchored at
// (100, 40), 20 by 20, has its centre at (110, 50).
TPoint NonogramTest::CellCentre(int32_t row, int32_t col) {
  Ref<IWidget> cell = Cell(row, col);
  EXPECT_TRUE(cell);
  if (!cell) return {};
  return {static_cast<int32_t>(cell->GetAnchorLeft()) + cell->GetWidth() / 2,
          static_cast<int32_t>(cell->GetAnchorTop()) + cell->GetHeight() / 2};
}

void NonogramTest::Click(int32_t row, int32_t col, bool right) {
  const TPoint p = CellCentre(row, col);
  screen->Mouse(right ? 17 : 11, p.X, p.Y);
  screen->Mouse(right ? 18 : 12, p.X, p.Y);
}

Ref<IParamCollection> NonogramTest::Profile() {
  return screen->game->profiles->GetCurrentProfile()->GetParams();
}

// The text "<missing>" makes an absent widget show up in failure messages instead of crashing.
std::string NonogramTest::Text(const std::string& path, const std::string& name) {
  Ref<IWidget> widget = Widget(path);
  return widget ? widget->GetProperty(name).ToString() : "<missing>";
}

std::vector<int32_t> NonogramTest::Codes() const {
  std::vector<int32_t> codes;
  for (const TNonogramEvent& event : screen->events) codes.push_back(event.code);
  return codes;
}

}  // namespace zk::test
