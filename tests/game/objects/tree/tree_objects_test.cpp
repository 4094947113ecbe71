/*
 * Tests the tree's place and leaf widgets and the scenario that glides a leaf onto a place. SetUp
 * gives the control an extra "leaf_move" factory whose tree_leaf, tree_place and duration come
 * from the params passed to Move, then starts level 1 and lets play begin. Move creates the
 * scenario and adds it to "scenario_group", where the frames drive it; Run turns milliseconds into
 * 10 ms frames.
 */
#include "game/objects/tree/tree_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "support/found.h"
#include "tests/game/objects/tree/tree_test_util.h"

namespace zk::test::tree {
namespace {

// Places, leaves and the leaf move on the tree screen of the tests.
class TreeObjectsTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    TTreeScreenMarkup markup;
    // The %...% fields are filled from the parameter collection given in Move; the backslash
    // separates extra params.
    markup.control_factories =
        R"(<widgetfactory type="WidgetFactory" name="leaf_move"><widgetstring>)"
        R"(<widget type="scenario_tree_leaf_move" name="move" visible="yes" )"
        R"(extraparams="tree_leaf=%tree_leaf%\tree_place=%tree_place%\duration=%duration%"/>)"
        R"(</widgetstring></widgetfactory>)";
    LoadScreen(markup);
    StartLevel(1);
    PlayFromStart();
  }
  // The leaf move scenario for Leaf and Place (paths from the control) over Duration ms ("" for
  // none), started in the control's "scenario_group".
  Ref<IWidget> Move(const std::string& leaf, const std::string& place,
                    const std::string& duration) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("tree_leaf", Variant(leaf));
    params->SetValue("tree_place", Variant(place));
    params->SetValue("duration", Variant(duration));
    Ref<IWidget> scenario = control->CreateWidgetFromFactory("leaf_move", params.get());
    EXPECT_TRUE(scenario);
    // On failure the EXPECT above records it and an empty scenario is returned.
    if (scenario)
      test::Found(control->FindWidget("scenario_group"))->GetWidgets()->AddWidget(scenario);
    return scenario;
  }
  // Integer division: Run(250) is 25 frames and anything under 10 ms is none.
  void Run(int32_t ms) { Frames(ms / 10); }
};

TEST_F(TreeObjectsTest, PlaceKnowsItsGoalAndBurstsEachTimeItIsSolved) {
  Ref<IWidget> place = test::Found(control->FindWidget("places/5"));
  ASSERT_TRUE(Query<TZimbrokTreePlace>(place));
  EXPECT_EQ(place->GetProperty("goal").ToString(), "Idas Protei");
  Ref<IWidget> particles = test::Found(place->FindWidget("ps_Treeeffect"));
  // 50 ms in, so the effect's clock is running.
  particles->Update(50);
  const int32_t running = particles->GetProperty("currenttime").ToInt();
  ASSERT_GT(running, 0);

  // A state other than "solved" is stored but leaves the effect as it was.
  place->SetProperty("state", Variant("busy"));
  EXPECT_EQ(place->GetProperty("state").ToString(), "busy");
  EXPECT_EQ(particles->GetProperty("init_creation_count").ToInt(), 0);
  EXPECT_EQ(particles->GetProperty("currenttime").ToInt(), running);

  place->SetProperty("state", Variant("solved"));
  EXPECT_EQ(place->GetProperty("state").ToString(), "solved");
  // "solved" restarts the effect with the place's count of 5 from the markup, and does so again
  // each time, even when already solved.
  EXPECT_EQ(particles->GetProperty("init_creation_count").ToInt(), 5);
  EXPECT_EQ(particles->GetProperty("currenttime").ToInt(), 0);
  particles->Update(30);
  place->SetProperty("state", Variant("solved"));
  EXPECT_EQ(particles->GetProperty("currenttime").ToInt(), 0);

  // The goal is read from the element but not written back; a copy keeps it.
  Ref<INamedObject> copy = Query<TZimbrokTreePlace>(place)->Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(Query<TZimbrokTreePlace>(copy)->GetGoal(), "Idas Protei");
}

TEST_F(TreeObjectsTest, LeafMoveGlidesLinearlyOntoThePlaceAndSolvesBoth) {
  Ref<IWidget> leaf =
      test::Found(control->FindWidget("icons/1"));  // on the place "2" at (120, 100)
  Ref<IWidget> place = test::Found(control->FindWidget("places/1"));  // at (60, 100)
  // The place's init offsets move the target from (60, 100) to (64, 80).
  place->SetExtraParam("init_x", Variant(4));
  place->SetExtraParam("init_y", Variant(-20));
  Ref<IWidget> move = Move("icons/1", "places/1", "200");
  Run(10);  // enter, then the move's first step
  Run(100);
  // After 100 of 200 ms the leaf is half way: 120 + (64 - 120) * 0.5 = 92 and 100 - 20 * 0.5 = 90,
  // within a frame's slack.
  EXPECT_NEAR(leaf->GetAnchorLeft(), 120 + (64 - 120) * 0.5, 3.0);
  EXPECT_NEAR(leaf->GetAnchorTop(), 100 - 20 * 0.5, 3.0);
  // Neither leaf nor place is marked until the move ends.
  EXPECT_EQ(place->GetProperty("state").ToString(), "");
  Run(200);
  EXPECT_EQ(leaf->GetAnchorLeft(), 64);
  EXPECT_EQ(leaf->GetAnchorTop(), 80);
  EXPECT_EQ(leaf->GetProperty("state").ToString(), "solved");
  EXPECT_EQ(place->GetProperty("state").ToString(), "solved");
}

TEST_F(TreeObjectsTest, LeafMoveTimings) {
  struct Case {
    const char* duration;
    int32_t ms_before_end;  // still moving after this many ms
    int32_t ms_to_end;      // on the target after this many
  };
  // Leaf "3" goes from x 0 to place 10 at x 600: an empty duration takes about five seconds, "0"
  // ends within 40 ms (-1 skips the mid check), "300" is still moving at 250 ms.
  const Case cases[] = {{"", 4950, 5100}, {"0", -1, 40}, {"300", 250, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("duration '") + c.duration + "'");
    Ref<IWidget> leaf = test::Found(control->FindWidget("icons/3"));
    leaf->SetAnchorLeft(0);
    leaf->SetProperty("state", Variant("not_solved"));
    Ref<IWidget> move = Move("icons/3", "places/10", c.duration);
    if (c.ms_before_end >= 0) {
      Run(c.ms_before_end);
      EXPECT_LT(leaf->GetAnchorLeft(), 600);
      EXPECT_EQ(leaf->GetProperty("state").ToString(), "not_solved");
      Run(c.ms_to_end - c.ms_before_end);
    } else {
      Run(c.ms_to_end);
    }
    EXPECT_EQ(leaf->GetAnchorLeft(), 600);
    EXPECT_EQ(leaf->GetProperty("state").ToString(), "solved");
    EXPECT_TRUE(
        move->GetDead() ||
        !test::Found(control->FindWidget("scenario_group"))->GetWidgets()->GetWidgetByName("move"));
    // Cleared so that the next case's scenario, also named "move", is the only one found.
    test::Found(control->FindWidget("scenario_group"))->GetWidgets()->Clear();
  }
}

TEST_F(TreeObjectsTest, LeafMoveWithoutAPlaceGoesToTheLeafsOwnPlaceAsNormal) {
  Ref<IWidget> leaf = test::Found(control->FindWidget("icons/4"));
  leaf->SetExtraParam("init_x", Variant(7));
  leaf->SetExtraParam("init_y", Variant(9));
  // No place of that name: the leaf returns to its own init_x and init_y and ends in state
  // "normal".
  Move("icons/4", "places/nowhere", "50");
  Run(100);
  EXPECT_EQ(leaf->GetAnchorLeft(), 7);
  EXPECT_EQ(leaf->GetAnchorTop(), 9);
  EXPECT_EQ(leaf->GetProperty("state").ToString(), "normal");
  // Without the leaf nothing moves and the scenario ends.
  Ref<IWidget> move = Move("icons/none", "places/1", "50");
  Run(20);
  EXPECT_TRUE(
      move->GetDead() ||
      !test::Found(control->FindWidget("scenario_group"))->GetWidgets()->GetWidgetByName("move"));
  EXPECT_EQ(test::Found(control->FindWidget("places/1"))->GetProperty("state").ToString(), "");
}

}  // namespace
}  // namespace zk::test::tree
