/*
 * Implements the test frame for mini-game screens. TFrameGame keeps `known_screens` and a `stack`:
 * ShowGameScreen pushes, CloseGameScreen pops, and each records the call through RecordShow and
 * RecordClose. Frames updates only the top screen, then runs the draw preparation of every stacked
 * screen. TTestReportScenario waits and then reports cmdScenarioFinished to its control, and
 * TTestGameControl logs commands and counts hints. FrameTest::SetUp registers the test classes
 * before it creates the game, so markup from TGameScreenMarkup can be loaded through LoadScreen.
 */
#include "tests/game/minigame/minigame_test_util.h"

#include <algorithm>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "support/registered_classes.h"

namespace zk::test::frame {

// ---- TFrameGame ----

TFrameGame::TFrameGame() {
  profiles = Create<TCountingProfiles>();
  profiles->write_file = true;
}

TFrameGame::~TFrameGame() {
  // Undoes the SetOwner done in AddScreen for every known screen, including those no longer
  // stacked.
  for (const Ref<IGameScreenSlave>& screen : known_screens) screen->ClearOwner();
}

bool TFrameGame::ShowGameScreen(const std::string& name, IParamCollection* show_params) {
  auto named = [&](const Ref<IGameScreenSlave>& s) { return s->GetName() == name; };
  auto found = std::find_if(known_screens.begin(), known_screens.end(), named);
  if (found == known_screens.end()) return false;
  // An unknown name or a screen already on the stack fails with no record, so no screen is ever
  // stacked twice.
  if (std::find_if(stack.begin(), stack.end(), named) != stack.end()) return false;
  RecordShow(name, show_params);
  Ref<IGameScreenSlave> screen = *found;
  // The old top is deactivated before the new screen is pushed, so the new screen is already Top()
  // while its ShowScreen runs.
  if (!stack.empty()) stack.back()->Deactivate();
  stack.push_back(screen);
  screen->ShowScreen(show_params);
  return true;
}

bool TFrameGame::CloseGameScreen(IGameScreenSlave* screen, IParamCollection* results) {
  // Only the current top can close; asking to close any other screen returns false and changes
  // nothing.
  if (stack.empty() || stack.back().get() != screen) return false;
  Ref<IGameScreenSlave> closing = stack.back();
  // The name is read before hiding and popping, because it is passed to the screen beneath.
  const std::string name = closing->GetName();
  RecordClose(screen, results);
  closing->HideScreen();
  closing->Deactivate();
  stack.pop_back();
  // Closing the bottom screen leaves no screen to activate or notify.
  if (stack.empty()) return true;
  Ref<IGameScreenSlave> top = stack.back();
  top->Activate();
  // Holds a reference to Results for as long as the screen beneath handles it.
  Ref<IParamCollection> kept(results);
  top->OnChildScreenClosed(name, results);
  return true;
}

void TFrameGame::AddScreen(const Ref<IGameScreenSlave>& screen) {
  known_screens.push_back(screen);
  screen->SetOwner(this);
}

Ref<TGameScreen> TFrameGame::AddPlainScreen(const std::string& name) {
  Ref<TGameScreen> screen = Create<TGameScreen>();
  screen->SetName(name);
  AddScreen(Ref<IGameScreenSlave>(screen));
  return screen;
}

Ref<IGameScreenSlave> TFrameGame::LoadScreen(const std::string& xml) {
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  Ref<IGameScreenSlave> screen = Query<IGameScreenSlave>(CreateAndLoadObject(node.get()));
  // EXPECT rather than ASSERT, so a failed load still returns null and adds nothing to the list.
  EXPECT_TRUE(screen) << xml;
  if (screen) AddScreen(screen);
  return screen;
}

void TFrameGame::ShowFirst(const std::string& name) {
  ShowGameScreen(name, nullptr);
  // Clearing `shown` drops the record of this first show, so tests count only the shows that
  // follow.
  shown.clear();
}

void TFrameGame::Frames(int count, int32_t dt) {
  for (int i = 0; i < count; ++i) {
    Ref<IGameScreenSlave> top = Top();
    // Stops early if the stack emptied during an earlier frame.
    if (!top) return;
    top->UpdateScreen(dt);
    // Groups update their children while they were visible at the last draw preparation.
    for (const Ref<IGameScreenSlave>& screen : stack) screen->PrepareDrawScreen();
  }
}

void TFrameGame::AppActivated(bool active) {
  // Iterates over a copy because a screen's handler may show or close screens and change `stack`
  // meanwhile.
  const std::vector<Ref<IGameScreenSlave>> stacked = stack;
  for (const Ref<IGameScreenSlave>& screen : stacked) screen->AppActivated(active);
}

Ref<IGameScreenSlave> TFrameGame::Top() const {
  return stack.empty() ? nullptr : stack.back();
}

std::vector<std::string> TFrameGame::StackNames() const {
  std::vector<std::string> names;
  for (const Ref<IGameScreenSlave>& screen : stack) names.push_back(screen->GetName());
  return names;
}

void TFrameGame::CloseTop(IParamCollection* results) {
  if (Ref<IGameScreenSlave> top = Top()) CloseGameScreen(top.get(), results);
}

void TRecordingBaseScreen::OnChildScreenClosed(const std::string& name, IParamCollection* results) {
  TGameScreen::OnChildScreenClosed(name, results);
  // Results are cloned so that later changes to the caller's collection leave the record as it
  // was; a null result stays null.
  children_closed.push_back(
      {name, results ? CloneParamCollection(Ref<IParamCollection>(results)) : nullptr});
}

// ---- TTestReportScenario ----

void TTestReportScenario::Init() {
  TControlStateScenario::Init();
  AddState("enter", "exit", &TTestReportScenario::EnterWait, &TTestReportScenario::WaitElapsed,
           nullptr, nullptr);
  AddState("exit", "", &TTestReportScenario::EnterExit, &TTestReportScenario::AlwaysDone, nullptr,
           nullptr);
}

void TTestReportScenario::EnterWait(TState&) {
  // A missing, null or non-numeric "wait" keeps 100 ms, since any exception from reading or
  // converting it is swallowed.
  int32_t wait = 100;
  try {
    Variant value = GetProperty("wait");
    if (!value.IsEmptyOrNull()) wait = value.ToInt();
  } catch (const std::exception&) {
  }
  WaitFor(wait);
}

void TTestReportScenario::EnterExit(TState&) {
  // Ended before it reports, so that the control may run it again at once.
  SetDead(true);
  if (Ref<IWidget> control = GetControlGame()) {
    Ref<IParamCollection> params = CreateParamCollection();
    // The scenario's own name tells the control which scenario to finalize.
    params->SetValue("scenario_to_finalize", Variant(GetName()));
    control->OnCommand(cmdScenarioFinished, params.get());
  }
}

// ---- TTestGameControl ----

void TTestGameControl::OnCommand(int32_t code, IParamCollection* params) {
  // The code is recorded before the base handles it, so an outer command appears ahead of any
  // command sent while it is handled.
  commands.push_back(code);
  TMiniGameControl::OnCommand(code, params);
}

void TTestGameControl::UseHint() {
  // Hints asked for outside play are not counted.
  if (state_ == TMiniGameState::gs_Playing) ++hints_used;
}

void TTestGameControl::CloseBoard() {
  // Only a completing board that has not yet reported goes on; a repeated close does nothing.
  if (state_ != TMiniGameState::gs_Completing || reported_) return;
  HideCloseButton();
  RunEndScenario();
}

void TTestGameControl::AddLevelResults(IParamCollection* results) {
  TMiniGameControl::AddLevelResults(results);
  AddTipsResult(results);
  results->SetValue("level_hints_used", Variant(int32_t{hints_used}));
}

// ---- Markup ----

std::string TGameScreenMarkup::Xml() const {
  auto button = [](const char* name) {
    return std::string(R"(<widget type="ButtonControl" name=")") + name +
           R"(" width="40" height="20" anchor_left="700" anchor_top="10" visible="yes" enabled="yes"/>)";
  };
  auto factory = [](const char* name) {
    return std::string(R"(<widgetfactory type="WidgetFactory" name=")") + name +
           R"("><widgetstring><widget type="test_report_scenario" name=")" + name +
           R"(" visible="yes"/></widgetstring></widgetfactory>)";
  };
  // With the defaults this opens as `<gamescreen name="GS_GameRestore"
  // type="ZimbrokGameScreenGameRestore">`.
  std::string xml =
      R"(<gamescreen name=")" + name + R"(" type=")" + type + R"("><window><widgets>)";
  xml += R"(<widget type="test_game_control" name=")" + control_name +
         R"(" width="800" height="600" visible="yes"><widgets>)";
  xml += R"(<widget type="group_widget" name="scenario_group" visible="yes"/>)";
  xml += R"(<widget type="DigitTimerControl" name="timer" visible="yes"/>)";
  xml += control_children;
  xml += "</widgets><widgetfactories>";
  // Each factory's widget is a test_report_scenario of the same name, so start and end scenarios
  // finish after their wait.
  xml += factory("scenario_start_level");
  if (end_scenario) xml += factory("scenario_end_level");
  xml += "</widgetfactories></widget>";
  xml += R"(<widget type="image_widget" name="bg" visible="yes"/>)";
  // A text the test can read back untranslated.
  xml += R"(<widget type="group_widget" name="title" extraparams="text_utf8=" visible="yes"/>)";
  xml += R"(<widget type="rect_widget" name="game_tip" width="300" height="40" visible="no"/>)";
  // All these buttons share one 40 x 20 spot at (700, 10); tests reach them by name, not by
  // position.
  for (const char* name : {"button_menu", "button_skip", "button_hint", "button_reset"}) {
    xml += button(name);
  }
  if (close_button) xml += button("button_close");
  xml += extra;
  xml += "</widgets></window></gamescreen>";
  return xml;
}

void SendEvent(IGameScreenSlave* screen, IWidget* sender, int32_t code, IParamCollection* params) {
  // The screen must expose IEventHandler; otherwise the assertion fails and no event is sent.
  Ref<IEventHandler> handler = Query<IEventHandler>(Ref<IGameScreenSlave>(screen));
  ASSERT_TRUE(handler);
  handler->HandleEvent(sender, code, params);
}

// ---- Set-up ----

void RegisterFrameTestClasses() {
  RegisterAllClasses();
  RegisterObjectClass<TTestReportScenario>("test_report_scenario");
  RegisterObjectClass<TTestGameControl>("test_game_control");
  RegisterObjectClass<TRecordingBaseScreen>("test_base_screen");
}

Ref<IInterface> LoadLevelDefs(const std::string& level_defs_xml) {
  Ref<IHierStorage> node =
      LoadHierStorageFromText("<level_defs>" + level_defs_xml + "</level_defs>");
  Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
  defs->Load(node.get());
  // Casting through ILevelDefCollection selects which IInterface base of the collection is
  // returned.
  return Ref<IInterface>(static_cast<IInterface*>(static_cast<ILevelDefCollection*>(defs.get())));
}

std::string ParamsText(IParamCollection* params) {
  // A null collection gives "(none)" and an empty one gives "", so the two stay distinguishable.
  if (!params) return "(none)";
  std::string text;
  for (int i = 0; i < params->GetCount(); ++i) {
    Ref<IParam> param = params->GetParam(Variant(int32_t{i}));
    if (!param) continue;
    std::string value;
    // A value that cannot be turned into text shows as "?", so the listing always completes; for
    // example, level 3 and title "x" give "level=3\ntitle=x\n".
    try {
      value = param->GetValue().ToString();
    } catch (const std::exception&) {
      value = "?";
    }
    text += param->GetName() + "=" + value + "\n";
  }
  return text;
}

void FrameTest::SetUp() {
  RegisterFrameTestClasses();
  game = Create<TFrameGame>();
}

void FrameTest::TearDown() {
  // The game and its screens are released before the class registry is rolled back to the shell's
  // classes.
  game.reset();
  RegisterClassesUpToShell();
}

}  // namespace zk::test::frame
