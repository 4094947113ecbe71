#include "widgets/scenarios/scenario.h"

#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "widgets/widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

// A screen whose window holds a box "target" at level 200 (anchors 3, 4) and the scenario the
// markup describes, linked to the box.
struct FadeScreen {
  explicit FadeScreen(const std::string& scenario_xml) {
    owner = Create<TRecordingOwner>();
    root = LoadWidget<TGroupWidget>(
        R"(<widget type="group_widget" name="window" visible="yes"><widgets>
             <widget type="test_box" name="target" visible="yes" anchor_left="3" anchor_top="4"
                     transparentlevel="200" width="10" height="10"/>
           </widgets></widget>)");
    owner->Attach(Ref<IWidget>(root));
    target = root->FindWidget("target");
    scenario = LoadWidget<TTransparentScenario>(scenario_xml);
    root->GetWidgets()->AddWidget(Ref<IWidget>(scenario));
    scenario->SetProperty("widget", Variant(target));
  }
  // Steps the window until the scenario's clock reads T (or the scenario has gone).
  void To(int32_t t) { owner->Frame(t - scenario->GetCurrentTime()); }
  bool ScenarioInTree() { return root->FindWidget("fade") != nullptr; }

  Ref<TRecordingOwner> owner;
  Ref<TGroupWidget> root;
  Ref<IWidget> target;
  Ref<TTransparentScenario> scenario;
};

TEST_F(WidgetTest, TransparentScenarioFadesThenRestoresTheLevel) {
  FadeScreen s(
      R"(<widget type="transparent_scenario" name="fade" timetolive="1000" start_trans_level="0" end_trans_level="255"/>)");
  // Linking sets the level for the clock (0) at once and remembers the widget's own.
  EXPECT_EQ(s.target->GetTransparentLevel(), 0);
  EXPECT_EQ(s.scenario->GetProperty("widget").ToInterface().get(),
            static_cast<IInterface*>(s.target.get()));
  struct Step {
    int32_t t;
    int level;
  };
  for (const Step& step : {Step{250, 63}, Step{500, 127}, Step{999, 254}}) {
    s.To(step.t);
    EXPECT_EQ(s.target->GetTransparentLevel(), step.level) << "t = " << step.t;
  }
  // At exactly T the scenario dies in its own step; its removal applies the final state.
  s.To(1000);
  EXPECT_FALSE(s.ScenarioInTree());
  EXPECT_EQ(s.target->GetTransparentLevel(), 200);
  EXPECT_TRUE(s.target->GetVisible());
  EXPECT_FALSE(s.scenario->GetTarget());
}

TEST_F(WidgetTest, TransparentScenarioFinalStateCases) {
  struct Case {
    const char* what;
    const char* xml;
    int32_t step;       // one frame of this many ms after linking
    int level_between;  // the level before that frame
    bool visible;       // at the end
  };
  for (
      const Case& c : {
          Case{
              "past the end, made invisible",
              R"(<widget type="transparent_scenario" name="fade" timetolive="100" start_trans_level="10" end_trans_level="20" makeinvisible="yes"/>)",
              150, 10, false},
          // Without a time to live the link keeps the level and the first positive clock ends
          // the fade.
          Case{
              "no time to live",
              R"(<widget type="transparent_scenario" name="fade" start_trans_level="10" end_trans_level="20"/>)",
              1, 200, true},
      }) {
    FadeScreen s(c.xml);
    EXPECT_EQ(s.target->GetTransparentLevel(), c.level_between) << c.what;
    s.To(c.step);
    EXPECT_FALSE(s.ScenarioInTree()) << c.what;
    EXPECT_EQ(s.target->GetTransparentLevel(), 200) << c.what;
    EXPECT_EQ(s.target->GetVisible(), c.visible) << c.what;
  }
}

TEST_F(WidgetTest, RemovingARunningFadeLeavesTheFinalState) {
  FadeScreen s(
      R"(<widget type="move_scenario" name="fade" timetolive="1000" start_trans_level="0" end_trans_level="255" endposx="100" endposy="50" makeinvisible="yes"/>)");
  s.To(300);
  EXPECT_EQ(s.target->GetTransparentLevel(), 76);
  s.root->GetWidgets()->Delete(Variant("fade"));
  EXPECT_EQ(s.target->GetTransparentLevel(), 200);
  EXPECT_EQ(s.target->GetAnchorLeft(), 100.0);
  EXPECT_EQ(s.target->GetAnchorTop(), 50.0);
  EXPECT_FALSE(s.target->GetVisible());
}

TEST_F(WidgetTest, MoveScenarioMovesInAStraightLine) {
  FadeScreen s(
      R"(<widget type="move_scenario" name="fade" timetolive="1000" startposx="0" startposy="0" endposx="100" endposy="50"/>)");
  // Nothing moves before the first positive clock.
  EXPECT_EQ(s.target->GetAnchorLeft(), 3.0);
  s.To(250);
  EXPECT_EQ(s.target->GetAnchorLeft(), 25.0);
  EXPECT_EQ(s.target->GetAnchorTop(), 12.5);
  s.To(1001);
  EXPECT_FALSE(s.ScenarioInTree());
  EXPECT_EQ(s.target->GetAnchorLeft(), 100.0);
  EXPECT_EQ(s.target->GetAnchorTop(), 50.0);
  EXPECT_EQ(s.target->GetTransparentLevel(), 200);

  // The attributes are saved in their order and read back.
  Ref<TMoveScenario> m = LoadWidget<TMoveScenario>(
      R"(<widget type="move_scenario" start_trans_level="300" endposx="-7" makeinvisible="yes"/>)");
  const std::string saved = test::SavedXml(Ref<IInterface>(m));
  EXPECT_NE(saved.find(R"(start_trans_level="44" end_trans_level="255" makeinvisible="yes")"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find(R"(startposx="0" startposy="0" endposx="-7" endposy="0")"),
            std::string::npos)
      << saved;
}

TEST_F(WidgetTest, LinkingASecondWidgetDetachesTheFirst) {
  FadeScreen s(R"(<widget type="transparent_scenario" name="fade" timetolive="1000"/>)");
  Ref<IWidget> other = LoadWidget(R"(<widget type="test_box" name="other" transparentlevel="9"/>)");
  s.root->GetWidgets()->AddWidget(other);
  s.scenario->SetProperty("widget", Variant(other));
  EXPECT_EQ(s.target->GetOwner(), nullptr);
  EXPECT_EQ(s.scenario->GetTarget().get(), other.get());
  // A value that holds no interface leaves no widget linked.
  s.scenario->SetProperty("widget", Variant("other"));
  EXPECT_FALSE(s.scenario->GetTarget());
  EXPECT_EQ(other->GetOwner(), nullptr);
  EXPECT_EQ(other->GetTransparentLevel(), 255);  // the fade's level for t = 0
}

TEST_F(WidgetTest, TestScenarioSpawnsButterfliesIntoTheWindow) {
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  Ref<TGroupWidget> root = LoadWidget<TGroupWidget>(
      R"(<widget type="group_widget" name="window" visible="yes">
           <widgets><widget type="group_widget" name="holder" visible="yes"><widgets>
             <widget type="scenario" name="spawn"/>
           </widgets></widget></widgets>
           <widgetfactories><widgetfactory type="WidgetFactory" name="Butterfly"><widgetstring>
             <widget type="test_box" name="%name%" anchor_left="%left%" anchor_top="%top%"/>
           </widgetstring></widgetfactory></widgetfactories>
         </widget>)");
  owner->Attach(Ref<IWidget>(root));
  // The holder is visible: the children of a hidden group are updated in their first frame
  // only.
  Ref<IWidget> spawn = root->FindWidget("holder/spawn");
  ASSERT_TRUE(spawn);
  SeedRandom(17);
  owner->Frame(0);  // the clock has not passed zero
  EXPECT_EQ(root->GetWidgets()->GetCount(), 1);

  SeedRandom(17);
  const int32_t x = RandomInt(640);
  const int32_t y = RandomInt(480);
  SeedRandom(17);
  owner->Frame(10);
  EXPECT_EQ(root->GetWidgets()->GetCount(), 101);
  Ref<IWidget> first = root->FindWidget("butterfly1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetAnchorLeft(), x);
  EXPECT_EQ(first->GetAnchorTop(), y);
  EXPECT_TRUE(root->FindWidget("butterfly100"));
  EXPECT_TRUE(spawn->GetPaused());
  EXPECT_EQ(spawn->GetProperty("currenttime").ToInt(), 0);

  // Paused: nothing more; played again: the next hundred, numbered on.
  owner->Frame(10);
  EXPECT_EQ(root->GetWidgets()->GetCount(), 101);
  spawn->Play();
  owner->Frame(10);
  EXPECT_EQ(root->GetWidgets()->GetCount(), 201);
  EXPECT_TRUE(root->FindWidget("butterfly200"));

  // Without an owner it only pauses.
  Ref<TTestScenario> lone = LoadWidget<TTestScenario>(R"(<widget type="scenario"/>)");
  lone->Update(5);
  EXPECT_TRUE(lone->GetPaused());
  EXPECT_EQ(lone->GetCounter(), 100);
}

}  // namespace
}  // namespace zk
