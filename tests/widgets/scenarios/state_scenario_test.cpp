#include "widgets/scenarios/state_scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/found.h"
#include "widgets/widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

// A scenario whose handlers write what they see into a log; the test adds its states.
class TScriptScenario : public TStateScenario {
 public:
  void LogEnter(TState& state) { log.push_back("enter " + state.Name); }
  void EnterAndWait(TState& state) {
    LogEnter(state);
    WaitFor(wait);
  }
  void LogUpdate(TState& state, int32_t dt) {
    log.push_back("update " + state.Name + " " + std::to_string(dt));
  }
  void Select(std::string& next, TState&) { next = select_to; }
  bool NeverDone(TState&) { return false; }
  void StartKids(TState& state) {
    LogEnter(state);
    for (const char* name : {"kid1", "kid2"}) {
      Ref<IParamCollection> params = CreateParamCollection();
      params->SetValue("name", Variant(name));
      Ref<IWidget> kid;
      StartChildWidget(kid, this, "Kid", params.get(), true);
      if (kid) kids.push_back(kid);
    }
  }
  std::string Current() const { return GetCurrentState() ? GetCurrentState()->Name : "-"; }

  std::vector<std::string> log;
  std::vector<Ref<IWidget>> kids;
  int32_t wait = 0;
  std::string select_to;
};

Ref<TScriptScenario> Script() {
  return Create<TScriptScenario>();
}

using Log = std::vector<std::string>;

TEST_F(WidgetTest, StateScenarioEntersThenMovesOncePerUpdate) {
  Ref<TScriptScenario> s = Script();
  EXPECT_TRUE(s->AddState("enter", "exit", &TScriptScenario::LogEnter, &TStateScenario::AlwaysDone,
                          nullptr, &TScriptScenario::LogUpdate));
  EXPECT_TRUE(s->AddState("exit", "", &TScriptScenario::LogEnter, &TScriptScenario::AlwaysDone,
                          nullptr, &TScriptScenario::LogUpdate));
  // The first state gets its update and its check in the update that enters it; the state a
  // transition enters gets them in the next one.
  s->Update(10);
  EXPECT_EQ(s->log, (Log{"enter enter", "update enter 10", "enter exit"}));
  EXPECT_EQ(s->Current(), "exit");
  EXPECT_FALSE(s->GetDead());
  s->Update(20);
  EXPECT_EQ(s->log.back(), "update exit 20");
  EXPECT_TRUE(s->GetDead());
  EXPECT_EQ(s->Current(), "-");
}

TEST_F(WidgetTest, StateScenarioFirstStateAndDuplicateNames) {
  Ref<TScriptScenario> s = Script();
  EXPECT_TRUE(s->AddState("b", "a", &TScriptScenario::LogEnter, &TScriptScenario::NeverDone,
                          nullptr, nullptr));
  EXPECT_TRUE(s->AddState("a", "", nullptr, nullptr, nullptr, nullptr));
  // Another letter case is the same name: the first definition stays.
  EXPECT_FALSE(s->AddState("B", "", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(s->GetStateCount(), 2);
  s->Update(1);
  EXPECT_EQ(s->Current(), "b");  // no "enter": the first state added
  s->Update(1);
  EXPECT_EQ(s->Current(), "b");

  // "ENTER" in any letter case is the first state wherever it stands.
  Ref<TScriptScenario> t = Script();
  t->AddState("a", "", &TScriptScenario::LogEnter, nullptr, nullptr, nullptr);
  t->AddState("Enter", "a", &TScriptScenario::LogEnter, nullptr, nullptr, nullptr);
  t->Update(1);
  EXPECT_EQ(t->log, (Log{"enter Enter", "enter a"}));

  // Replacing a parent's states.
  t->ClearStates();
  EXPECT_EQ(t->GetStateCount(), 0);
  EXPECT_EQ(t->GetCurrentState(), nullptr);
  t->Update(1);
  EXPECT_FALSE(t->GetDead());
}

TEST_F(WidgetTest, StateScenarioWaitsForTheTimeSetOnEntering) {
  Ref<TScriptScenario> s = Script();
  s->wait = 500;
  s->AddState("enter", "exit", &TScriptScenario::EnterAndWait, &TStateScenario::WaitElapsed,
              nullptr, nullptr);
  s->AddState("exit", "", &TScriptScenario::LogEnter, &TStateScenario::AlwaysDone, nullptr,
              nullptr);
  struct Step {
    int32_t dt;
    const char* state;
    int32_t clock;
  };
  // The clock is set back to 0 when the state is entered, in the update at 200.
  for (const Step& step : {Step{200, "enter", 0}, Step{200, "enter", 200}, Step{299, "enter", 499},
                           Step{1, "exit", 500}}) {
    s->Update(step.dt);
    EXPECT_EQ(s->Current(), step.state) << step.clock;
    EXPECT_EQ(s->GetCurrentTime(), step.clock);
  }
  EXPECT_EQ(s->GetWaitTime(), 0);
  EXPECT_EQ(s->GetTimeInState(), 0);
  s->Update(7);
  EXPECT_TRUE(s->GetDead());
}

TEST_F(WidgetTest, StateScenarioStartsAfterANegativeClock) {
  Ref<TScriptScenario> s = Script();
  s->AddState("enter", "", &TScriptScenario::LogEnter, &TScriptScenario::NeverDone, nullptr,
              &TScriptScenario::LogUpdate);
  s->SetProperty("currenttime", Variant(int32_t{-300}));
  s->WaitFor(100);  // a negative clock is left as it is
  EXPECT_EQ(s->GetCurrentTime(), -300);
  s->Update(200);
  s->Update(99);
  EXPECT_TRUE(s->log.empty());
  EXPECT_EQ(s->GetTimeInState(), 299);
  s->Update(1);
  EXPECT_EQ(s->log, (Log{"enter enter", "update enter 1"}));
  EXPECT_EQ(s->GetTimeInState(), 0);
  s->Update(5);
  EXPECT_EQ(s->GetTimeInState(), 5);

  // A restart sets the clock back and goes on in the same state.
  s->Restart();
  EXPECT_EQ(s->Current(), "enter");
  EXPECT_EQ(s->log.back(), "update enter 0");
  EXPECT_EQ(s->log.size(), 4u);
}

TEST_F(WidgetTest, StateScenarioSuccessorChoice) {
  struct Case {
    const char* select_to;
    const char* entered;  // "-": the scenario ended
  };
  for (const Case& c : {Case{"next", "b"}, Case{"Next", "NEXT"}, Case{"c", "c"}, Case{"", "-"},
                        Case{"nowhere", "-"}}) {
    Ref<TScriptScenario> s = Script();
    s->select_to = c.select_to;
    s->AddState("enter", "b", nullptr, nullptr, &TScriptScenario::Select, nullptr);
    for (const char* name : {"b", "NEXT", "c"}) {
      s->AddState(name, "", nullptr, &TScriptScenario::NeverDone, nullptr, nullptr);
    }
    s->Update(1);
    EXPECT_EQ(s->Current(), c.entered) << c.select_to;
    EXPECT_EQ(s->GetDead(), std::string(c.entered) == "-") << c.select_to;
  }
}

TEST_F(WidgetTest, StateScenarioEndsWithinItsOwnersFrame) {
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  Ref<TGroupWidget> root = LoadWidget<TGroupWidget>(R"(<widget type="group_widget"/>)");
  owner->Attach(Ref<IWidget>(root));
  Ref<TScriptScenario> s = Script();
  s->SetName("scenario_x");
  s->AddState("enter", "exit", nullptr, &TStateScenario::AlwaysDone, nullptr, nullptr);
  s->AddState("exit", "", &TStateScenario::FinishScenario, &TStateScenario::AlwaysDone, nullptr,
              nullptr);
  root->GetWidgets()->AddWidget(Ref<IWidget>(s));
  // "exit" finishes the scenario as it is entered: gone in the first frame.
  owner->Frame(10);
  EXPECT_TRUE(s->GetDead());
  EXPECT_FALSE(root->FindWidget("scenario_x"));

  // Complete ends a running scenario at once; "force_complete" only sets its flag.
  Ref<TScriptScenario> t = Script();
  t->AddState("enter", "", nullptr, &TScriptScenario::NeverDone, nullptr, nullptr);
  t->Update(1);
  t->SetProperty("force_complete", Variant(true));
  t->Update(1);
  EXPECT_TRUE(t->GetProperty("force_complete").ToBool());
  EXPECT_FALSE(t->GetDead());
  t->Complete();
  EXPECT_TRUE(t->GetDead());
}

TEST_F(WidgetTest, StateScenarioWaitsForItsChildren) {
  Ref<TScriptScenario> s = Script();
  Ref<TWidgetFactory> kid = Create<TWidgetFactory>();
  kid->SetName("Kid");
  kid->SetWidgetString(R"(<widget type="test_box" name="%name%"/>)");
  Ref<TWidgetFactoryCollection> factories = Create<TWidgetFactoryCollection>();
  factories->AddFactory(Ref<IWidgetFactory>(kid));
  s->SetFactories(Ref<IWidgetFactoryCollection>(factories));
  s->AddState("enter", "wait", nullptr, &TStateScenario::ChildrenFinished, nullptr, nullptr);
  s->AddState("wait", "exit", &TScriptScenario::StartKids, &TStateScenario::ChildrenFinished,
              nullptr, nullptr);
  s->AddState("exit", "", nullptr, &TScriptScenario::NeverDone, nullptr, nullptr);

  // An empty wait list is finished at once.
  s->Update(1);
  EXPECT_EQ(s->Current(), "wait");
  ASSERT_EQ(s->kids.size(), 2u);
  EXPECT_EQ(s->GetWaitList(), "kid1;kid2;");
  s->Update(1);
  EXPECT_EQ(s->Current(), "wait");
  s->kids[0]->SetDead(true);  // removed in the scenario's next step
  s->Update(1);
  EXPECT_EQ(s->Current(), "wait");
  EXPECT_FALSE(s->FindWidget("kid1"));
  s->kids[1]->SetDead(true);
  s->Update(1);
  EXPECT_EQ(s->Current(), "exit");
  EXPECT_EQ(s->GetWaitList(), "");

  // A clash of names, a missing container, a leaf container and an unknown factory give no
  // widget.
  Ref<IWidget> w = s->kids[0];
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant("kid3"));
  s->StartChildWidget(w, s.get(), "Kid", params.get(), false);
  ASSERT_TRUE(w);
  EXPECT_EQ(s->GetWaitList(), "");
  s->StartChildWidget(w, s.get(), "Kid", params.get(), true);
  EXPECT_FALSE(w);
  EXPECT_EQ(s->GetWaitList(), "");
  s->StartChildWidget(w, nullptr, "Kid", params.get(), true);
  EXPECT_FALSE(w);
  Ref<IWidget> leaf = test::Found(s->FindWidget("kid3"));
  s->StartChildWidget(w, leaf.get(), "Kid", params.get(), true);
  EXPECT_FALSE(w);
  s->StartChildWidget(w, s.get(), "NoSuchFactory", params.get(), true);
  EXPECT_FALSE(w);

  // The running test itself.
  EXPECT_TRUE(AnyNamedChildRunning(s.get(), "  ;nothing;;kid3;  "));
  EXPECT_FALSE(AnyNamedChildRunning(s.get(), " ; nothing ;"));
  EXPECT_FALSE(AnyNamedChildRunning(nullptr, "kid3"));
  leaf->SetDead(true);
  EXPECT_FALSE(AnyNamedChildRunning(s.get(), "kid3"));
}

TEST_F(WidgetTest, ControlStateScenarioHoldsItsControlUntilDetached) {
  Ref<TControlStateScenario> s = Create<TControlStateScenario>();
  Ref<IWidget> control = LoadWidget(R"(<widget type="test_box" name="control_game_x"/>)");
  s->SetProperty("control_game", Variant(control));
  EXPECT_EQ(s->GetControlGame().get(), control.get());
  EXPECT_EQ(s->GetProperty("control_game").ToInterface().get(),
            static_cast<IInterface*>(control.get()));
  // Something that is no widget replaces the control with none.
  s->SetProperty("control_game", Variant(Ref<IInterface>(CreateParamCollection())));
  EXPECT_FALSE(s->GetControlGame());
  s->SetProperty("control_game", Variant(control));
  s->SetProperty("control_game", Variant("text"));
  EXPECT_FALSE(s->GetControlGame());

  s->SetProperty("control_game", Variant(control));
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(Ref<IWidget>(s));
  s->ClearOwner();
  EXPECT_FALSE(s->GetControlGame());
  EXPECT_EQ(control->RefCount(), 1);

  // The registered plain state scenario has no states and never ends.
  Ref<IWidget> plain = LoadWidget(R"(<widget type="state_scenario"/>)");
  ASSERT_TRUE(Query<TStateScenario>(plain));
  for (int i = 0; i < 5; ++i) plain->Update(1000);
  EXPECT_FALSE(plain->GetDead());
}

// A scripted sequence as the game writes them: fade a widget out through the sample data's
// factory, wait for the fade, then end.
class TFadeOutScenario : public TControlStateScenario {
 public:
  void Init() override {
    TControlStateScenario::Init();
    AddState("enter", "wait", &TFadeOutScenario::StartFade, &TFadeOutScenario::AlwaysDone, nullptr,
             nullptr);
    AddState("wait", "exit", nullptr, &TFadeOutScenario::ChildrenFinished, nullptr, nullptr);
    AddState("exit", "", &TFadeOutScenario::FinishScenario, &TFadeOutScenario::AlwaysDone, nullptr,
             nullptr);
  }
  void StartFade(TState&) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("name", Variant("fade"));
    params->SetValue("time", Variant("200"));
    Ref<IWidget> fade;
    StartChildWidget(fade, this, "scenario_fade_out", params.get(), true);
    if (fade) fade->SetProperty("widget", Variant(FindWidget("../title")));
  }
};

TEST_F(WidgetTest, StateScenarioRunsTheSampleFade) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  Ref<IHierStorage> doc =
      LoadHierStorageFromFile(std::string(root ? root : ".") + "/data/widgets/scenarios.xml");
  ASSERT_TRUE(doc);
  Ref<IWidget> demo = Query<IWidget>(CreateAndLoadObject(doc->GetChild("widget", 0).get()));
  ASSERT_TRUE(demo);
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(demo);
  Ref<TFadeOutScenario> s = Create<TFadeOutScenario>();
  s->SetName("scenario_fade_title");
  // Visible, so that its children are carried through every frame.
  s->SetVisible(true);
  demo->GetWidgets()->AddWidget(Ref<IWidget>(s));
  Ref<IWidget> title = test::Found(demo->FindWidget("title"));
  title->SetVisible(true);
  test::Found(demo->FindWidget("title_in"))->SetPaused(true);
  owner->Frame(10);
  EXPECT_EQ(s->GetCurrentState()->Name, "wait");
  EXPECT_TRUE(s->FindWidget("fade"));
  int frames = 0;
  while (demo->FindWidget("scenario_fade_title") && frames++ < 100) owner->Frame(10);
  EXPECT_GE(frames, 20);
  EXPECT_LT(frames, 100);
  EXPECT_FALSE(title->GetVisible());
}

}  // namespace
}  // namespace zk
