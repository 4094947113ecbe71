/*
 * Tests weighted action choice and the state machine widget. `Actions` builds a collection from
 * markup, and `Chosen` names the pick for a state and draw. The `StateMachineTest` fixture owns a
 * recording screen and one machine, and detaches and releases that machine after each test. The
 * widget tests step the screen in fixed milliseconds and check which action runs, which child is
 * visible, the state and the clock. They also cover saving and reloading, and the sample lamp data
 * file.
 */
#include "widgets/scenarios/state_machine_widget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "support/found.h"
#include "widgets/widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;

// Actions of state 0 with the given weights, named a0, a1...; one action "x" of state 1 with
// weight 5 in between.
Ref<TActionDefCollection> Actions(const std::vector<int>& weights) {
  // For weights {3, 2} this builds a0 (3), x (state 1, 5), a1 (2), so x sits at index 1 in
  // insertion order.
  std::string xml = "<actiondefs>";
  for (size_t i = 0; i < weights.size(); ++i) {
    xml += R"(<actiondef name="a)" + std::to_string(i) + R"(" probability=")" +
           std::to_string(weights[i]) + R"("/>)";
    if (i == 0) xml += R"(<actiondef name="x" state="1" probability="5"/>)";
  }
  xml += "</actiondefs>";
  Ref<TActionDefCollection> actions = Create<TActionDefCollection>();
  Ref<IHierStorage> node = LoadHierStorageFromText(xml);
  EXPECT_TRUE(LoadObject(actions.get(), node.get()));
  return actions;
}

// Returns "-" when `SelectAction` finds no action, so a miss reads as an ordinary string in the
// comparisons.
std::string Chosen(IActionDefCollection* actions, int32_t state, int32_t value) {
  Ref<IActionDef> action = actions->SelectAction(state, value);
  return action ? action->GetName() : "-";
}

TEST(ActionDefCollectionTest, TheFirstActionWhoseWeightReachesTheDrawIsChosen) {
  struct Case {
    std::vector<int> weights;
    std::vector<std::string> by_draw;  // the choice for draws 0, 1, ...
  };
  // Read off the cases: a0 covers draws 0 to its weight, and each later action extends the range
  // by its own weight. With {3, 1}, draws 0..3 give a0 and draw 4 gives a1. Draw 5 exceeds the
  // total, so nothing is chosen. Action x is never picked here because it belongs to state 1.
  const std::vector<Case> cases = {
      {{1, 1}, {"a0", "a0", "a1", "-"}},
      {{3, 1}, {"a0", "a0", "a0", "a0", "a1", "-"}},
      {{3, 2}, {"a0", "a0", "a0", "a0", "a1", "a1", "-"}},
      {{0, 0}, {"a0", "-"}},
  };
  for (const Case& c : cases) {
    Ref<TActionDefCollection> actions = Actions(c.weights);
    // The +1 counts the state 1 action x that `Actions` always inserts.
    ASSERT_EQ(actions->GetCount(), static_cast<int>(c.weights.size()) + 1);
    for (size_t draw = 0; draw < c.by_draw.size(); ++draw) {
      EXPECT_EQ(Chosen(actions.get(), 0, static_cast<int32_t>(draw)), c.by_draw[draw])
          << c.weights[0] << "," << c.weights[1] << " draw " << draw;
    }
  }
  Ref<TActionDefCollection> actions = Actions({3, 2});
  EXPECT_EQ(actions->GetTotalProbability(0), 5);
  // Each state sums only its own actions: state 1 holds x alone, and unknown state 7 has no
  // actions, so its sum is 0.
  EXPECT_EQ(actions->GetTotalProbability(1), 5);
  EXPECT_EQ(actions->GetTotalProbability(7), 0);
  EXPECT_EQ(Chosen(actions.get(), 1, 0), "x");
  EXPECT_EQ(Chosen(actions.get(), 7, 0), "-");
  // Name lookup ignores letter case ("A1" finds a1); an integer looks up by position.
  EXPECT_EQ(test::Found(actions->GetActionDef(Variant("A1")))->GetProbability(), 2);
  EXPECT_EQ(test::Found(actions->GetActionDef(Variant(int32_t{1})))->GetName(), "x");

  // All weights 0: Random(0) is 0 and the first action wins.
  Ref<TActionDefCollection> zero = Actions({0, 0});
  EXPECT_EQ(zero->ChooseWeightedAction(0)->GetName(), "a0");
  // Weights 3 and 2: over many draws the second action wins about a fifth of them.
  SeedRandom(7);
  int second = 0;
  for (int i = 0; i < 1000; ++i) second += actions->ChooseWeightedAction(0)->GetName() == "a1";
  EXPECT_GT(second, 150);
  EXPECT_LT(second, 250);
}

constexpr const char* kMachine = R"(
  <widget type="statemachine_widget" name="m" visible="yes">
    <widgets>
      <widget type="test_box" name="idle" visible="yes" width="4" height="4"/>
      <widget type="test_box" name="blink" visible="yes" width="4" height="4"/>
      <widget type="test_box" name="quick" visible="yes" width="4" height="4"/>
    </widgets>
    <actiondefs>
      <actiondef name="idle" state="0" probability="1" duration="100" nextstate="1" widgetname="idle"/>
      <actiondef name="blink" state="1" probability="1" duration="50" nextstate="2" widgetname="blink"/>
      <actiondef name="quick" state="3" probability="1" duration="0" nextstate="4" widgetname="quick"/>
      <actiondef name="ghost" state="4" probability="1" duration="0" nextstate="3" widgetname="nobody"/>
    </actiondefs>
  </widget>)";

class StateMachineTest : public test::WidgetTest {
 protected:
  // Detaching first stops and hides the running child, as the first machine test checks. The
  // machine's references are then released before the base teardown.
  void TearDown() override {
    if (machine_) {
      machine_->ClearOwner();
      machine_->ReleaseReferences();
    }
    test::WidgetTest::TearDown();
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    // The names are checked in a fixed order, so the result compares directly against a literal
    // vector.
    for (const char* name : {"idle", "blink", "quick"}) {
      if (test::Found(machine_->FindWidget(name))->GetVisible()) shown.push_back(name);
    }
    return shown;
  }
  std::string Current() {
    return machine_->GetCurrentAction() ? machine_->GetCurrentAction()->GetName() : "-";
  }

  // Each test builds its own screen; `machine_` stays null until a test loads one, and `TearDown`
  // then skips it.
  Ref<TRecordingOwner> screen_ = Create<TRecordingOwner>();
  Ref<TStateMachineWidget> machine_;
};

TEST_F(StateMachineTest, ActionsFollowOneAnotherOnTheWidgetsClock) {
  machine_ = LoadWidget<TStateMachineWidget>(kMachine);
  ASSERT_TRUE(machine_);
  EXPECT_TRUE(Shown().empty());  // loading hides every child
  EXPECT_EQ(Current(), "-");

  screen_->Attach(Ref<IWidget>(machine_));  // the machine starts in state 0
  screen_->Prepare();                       // the restart was the child's step of this frame
  EXPECT_EQ(Current(), "idle");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"idle"}));
  EXPECT_EQ(machine_->GetActionDuration(), 100);
  Ref<IWidget> idle = test::Found(machine_->FindWidget("idle"));
  EXPECT_FALSE(idle->GetPaused());

  screen_->Frame(99);
  EXPECT_EQ(Current(), "idle");
  EXPECT_EQ(idle->GetProperty("currenttime").ToInt(), 99);
  // The 100th ms reaches idle's duration. Blink starts, the machine clock resets to 0, and idle's
  // child is stopped.
  screen_->Frame(1);
  EXPECT_EQ(Current(), "blink");
  EXPECT_EQ(machine_->GetCurrentState(), 1);
  EXPECT_EQ(machine_->GetCurrentTime(), 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"blink"}));
  EXPECT_TRUE(idle->GetPaused());  // stopped
  EXPECT_EQ(test::Found(machine_->FindWidget("blink"))->GetProperty("currenttime").ToInt(), 0);

  // State 2 has no actions: nothing runs, then the machine starts again from state 0.
  screen_->Frame(50);
  EXPECT_EQ(Current(), "-");
  EXPECT_EQ(machine_->GetCurrentState(), 2);
  EXPECT_TRUE(Shown().empty());
  // The duration still reads 50 from blink, and one more 50 ms frame restarts the machine in state
  // 0.
  EXPECT_EQ(machine_->GetActionDuration(), 50);
  screen_->Frame(50);
  EXPECT_EQ(Current(), "idle");
  EXPECT_EQ(machine_->GetCurrentState(), 0);

  // Detaching stops and hides the running action's child.
  machine_->ClearOwner();
  EXPECT_EQ(Current(), "-");
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(idle->GetPaused());
}

TEST_F(StateMachineTest, ZeroDurationDrawsANewActionEveryUpdate) {
  std::string xml = kMachine;
  // Start in the loop 3 -> 4 -> 3: "idle" leads there.
  xml.replace(xml.find(R"(nextstate="1")"), 13, R"(nextstate="3")");
  machine_ = LoadWidget<TStateMachineWidget>(xml);
  screen_->Attach(Ref<IWidget>(machine_));
  // 100 ms ends idle and lands in state 3. Zero-length frames then alternate quick and ghost,
  // since both have duration 0.
  screen_->Frame(100);
  EXPECT_EQ(Current(), "quick");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"quick"}));
  screen_->Frame(0);
  EXPECT_EQ(Current(), "ghost");  // its child is missing: nothing is shown
  EXPECT_TRUE(Shown().empty());
  screen_->Frame(0);
  EXPECT_EQ(Current(), "quick");
  EXPECT_EQ(machine_->GetCurrentState(), 3);
}

TEST_F(StateMachineTest, StoredFormKeepsTheActions) {
  machine_ = LoadWidget<TStateMachineWidget>(kMachine);
  // A round trip: the saved markup must hold the action definitions, and reloading it must rebuild
  // all four with their fields.
  const std::string saved = test::SavedXml(Ref<IInterface>(machine_));
  EXPECT_NE(saved.find("<actiondefs>"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(nextstate="2")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(widgetname="blink")"), std::string::npos) << saved;
  Ref<TStateMachineWidget> again = LoadWidget<TStateMachineWidget>(saved);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->GetActions()->GetCount(), 4);
  Ref<IActionDef> blink = again->GetActions()->GetActionDef(Variant("blink"));
  ASSERT_TRUE(blink);
  EXPECT_EQ(blink->GetState(), 1);
  EXPECT_EQ(blink->GetDuration(), 50);
  EXPECT_EQ(blink->GetNextState(), 2);
  EXPECT_EQ(blink->GetProbability(), 1);
  EXPECT_EQ(blink->GetWidgetName(), "blink");
  // `again` is not held by the fixture, so its references are released here.
  again->ReleaseReferences();
}

TEST_F(StateMachineTest, SampleLampShowsOneChildAtATimeAndEveryOneOfThem) {
  // The sample data is read from the directory in `ZK_SOURCE_DIR`, or from the working directory
  // when it is unset.
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/data/widgets/state_widgets.xml");
  std::stringstream text;
  text << in.rdbuf();
  Ref<IHierStorage> doc = LoadHierStorageFromText(text.str());
  ASSERT_TRUE(doc);
  machine_ = Query<TStateMachineWidget>(CreateAndLoadObject(doc->GetChild("widget", 0).get()));
  ASSERT_TRUE(machine_);
  // Seeding before attaching fixes the sequence of action draws over the run.
  SeedRandom(11);
  screen_->Attach(Ref<IWidget>(machine_));
  std::set<std::string> seen;
  // 3000 frames of 20 ms cover 60 s. Exactly one of the three children must be visible in every
  // frame, and each must appear at some point.
  for (int frame = 0; frame < 3000; ++frame) {
    screen_->Frame(20);
    int visible = 0;
    for (const char* name : {"glow", "dim", "dark"}) {
      if (test::Found(machine_->FindWidget(name))->GetVisible()) {
        ++visible;
        seen.insert(name);
      }
    }
    ASSERT_EQ(visible, 1) << "frame " << frame;
  }
  EXPECT_EQ(seen.size(), 3u);

  // The file's second widget starts with red visible; setting its "state" property to 2 shows
  // green and hides red.
  Ref<IWidget> light = Query<IWidget>(CreateAndLoadObject(doc->GetChild("widget", 1).get()));
  ASSERT_TRUE(light);
  EXPECT_TRUE(test::Found(light->FindWidget("red"))->GetVisible());
  light->SetProperty("state", Variant(int32_t{2}));
  EXPECT_FALSE(test::Found(light->FindWidget("red"))->GetVisible());
  EXPECT_TRUE(test::Found(light->FindWidget("green"))->GetVisible());
  Query<IPersistObject2>(light)->ReleaseReferences();
}

}  // namespace
}  // namespace zk
