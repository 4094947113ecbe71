/*
 * Checks the find-the-differences scenarios frame by frame. The start scenario slides the buttons,
 * the tip and both copies into place before it spells the level name. The end scenario brings the
 * copies together, pauses and lifts them, and the find scenario fades a found patch behind a
 * particle burst. Each test sets durations in the markup, starts level 1, takes the scenario from
 * "scenario_group" and runs frames until it enters a named state. After each frame it compares
 * anchors with Lerp of the time in state over the duration, and ScenarioProgress's clamping is
 * checked separately.
 */
#include "game/pictures/diffs/diffs_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/found.h"
#include "tests/game/pictures/diffs/diffs_test_util.h"

namespace zk::test::diffs {
namespace {

// Progress is clamped to [0, 1], so past the duration the expected value stays at the target:
// Lerp(600, 100, 150 / 100.0) gives 100.
double Lerp(double from, double to, double progress) {
  return from + (to - from) * std::clamp(progress, 0.0, 1.0);
}

class DiffsScenariosTest : public DiffsTest {
 protected:
  // Scenarios are looked up by name among the children of the control's "scenario_group"; callers
  // assert the result before using it.
  Ref<TStateScenario> Scenario(const std::string& name) {
    return Query<TStateScenario>(
        test::Found(control->FindWidget("scenario_group"))->GetWidgets()->GetWidgetByName(name));
  }
  // Frames until the scenario is in State (at most 5 s); false when it never gets there.
  bool RunTo(TStateScenario* scenario, const std::string& state) {
    for (int i = 0; i < 500; ++i) {
      // Tested before a frame runs, so a scenario already in the state costs no frame.
      if (scenario->GetCurrentState() && scenario->GetCurrentState()->Name == state) return true;
      Frames(1);
    }
    return false;
  }
  // An empty name when there is no current state, so the state loops below end instead of reading
  // through null.
  std::string StateOf(TStateScenario* scenario) {
    return scenario->GetCurrentState() ? scenario->GetCurrentState()->Name : "";
  }
};

TEST_F(DiffsScenariosTest, StartSlidesEverythingInThePicturesFirstThenSpellsTheName) {
  TDiffsScreenMarkup markup;
  markup.start_duration = 170;
  // The text's visualization_time of 1003 is what the show_level wait is derived from, and
  // %LevelName% is filled in by the scenario.
  markup.control_factories =
      R"(<widgetfactory type="WidgetFactory" name="text_visualization"><widgetstring>)"
      R"(<widget type="group_widget" name="level_text" visible="yes" )"
      R"(extraparams="visualization_time=1003\InitVizualization=\LevelName=%LevelName%"/>)"
      R"(</widgetstring></widgetfactory>)";
  LoadScreen(markup);
  StartLevel(1);
  Ref<TStateScenario> start = Scenario("scenario_start_level");
  ASSERT_TRUE(start);
  Ref<IWidget> menu = test::Found(Window("button_menu"));
  Ref<IWidget> hint = test::Found(Window("button_hint"));
  Ref<IWidget> tip = test::Found(Window("game_tip"));
  Ref<IWidget> picture = control->FindWidget("group2");
  // Where the screen put them when it was shown.
  const double menu_from = menu->GetAnchorLeft();
  const double tip_from = tip->GetAnchorTop();
  // Before the slide the hint button and the second copy start off screen at 800 and 600; the menu
  // and tip starts are read rather than fixed.
  EXPECT_EQ(hint->GetAnchorLeft(), 800);
  EXPECT_EQ(picture->GetAnchorTop(), 600);
  ASSERT_TRUE(RunTo(start.get(), "start_level"));
  bool pictures_arrived_early = false;
  while (StateOf(start.get()) == "start_level") {
    Frames(1);
    // Rechecked after the frame so the body never judges values from the state that follows.
    if (StateOf(start.get()) != "start_level") break;
    const double t = start->GetTimeInState();
    SCOPED_TRACE(t);
    EXPECT_EQ(menu->GetAnchorLeft(), Lerp(menu_from, 680, t / 170));
    EXPECT_EQ(hint->GetAnchorLeft(), Lerp(800, 680, t / 170));
    // The copies slide over 100 while everything else uses the 170 start_duration, so they stop
    // early while the buttons still move.
    EXPECT_EQ(picture->GetAnchorTop(), Lerp(600, 100, t / 100));
    EXPECT_EQ(tip->GetAnchorTop(), Lerp(tip_from, 560, t / 170));
    // Becomes true only if some frame between 100 and 170 found the copy already at 100.
    pictures_arrived_early |= t >= 100 && t < 170 && picture->GetAnchorTop() == 100;
  }
  EXPECT_TRUE(pictures_arrived_early);
  for (const auto& [widget, at] : {std::pair{menu, 680.0}, {hint, 680.0}}) {
    EXPECT_EQ(widget->GetAnchorLeft(), at);
  }
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorTop(), 10);
  EXPECT_EQ(tip->GetAnchorTop(), 560);
  EXPECT_EQ(test::Found(control->FindWidget("group1"))->GetAnchorTop(), 100);

  // The name: 1.5 x 1003 = 1504.5, to the even neighbour.
  ASSERT_EQ(StateOf(start.get()), "show_level");
  Ref<IWidget> text = start->FindWidget("level_text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetProperty("InitVizualization").ToString(), "yes");
  // "%europe%" comes from the name DiffsTest passes to its base and "Pond" from level 1's
  // LevelName.
  EXPECT_EQ(text->GetProperty("LevelName").ToString(), "%europe%\nPond");
  EXPECT_EQ(start->GetWaitTime(), 1504);
  // The phase turns to gs_Playing between 140 and 160 frames into show_level, bracketing the 1504
  // wait, and the scenario is then dead.
  Frames(140);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Starting);
  Frames(20);
  EXPECT_EQ(control->GetState(), TMiniGameState::gs_Playing);
  EXPECT_TRUE(start->GetDead());
}

TEST_F(DiffsScenariosTest, EndBringsThePicturesTogetherPausesAndLiftsThem) {
  TDiffsScreenMarkup markup;
  markup.end_duration = 130;
  markup.pause_duration = 100;
  markup.final_duration = 130;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  // Skipping the level starts the end scenario without any difference being found.
  control->OnCommand(cmdSkipLevel, nullptr);
  Ref<TStateScenario> end = Scenario("scenario_end_level");
  ASSERT_TRUE(end);
  Ref<IWidget> first = test::Found(control->FindWidget("group1"));
  Ref<IWidget> second = test::Found(control->FindWidget("group2"));
  Ref<IWidget> menu = test::Found(Window("button_menu"));
  Ref<IWidget> hint = test::Found(Window("button_hint"));
  Ref<IWidget> skip = test::Found(Window("button_skip"));
  ASSERT_TRUE(RunTo(end.get(), "end_level"));
  while (true) {
    Frames(1);
    if (StateOf(end.get()) != "end_level") break;
    const double t = end->GetTimeInState();
    SCOPED_TRACE(t);
    // Both copies meet at their middle_x of 220 within 100, faster than the 130 end_duration of
    // the buttons: the first moves right from 20, the second left from 420.
    EXPECT_EQ(first->GetAnchorLeft(), Lerp(20, 220, t / 100));
    EXPECT_EQ(second->GetAnchorLeft(), Lerp(420, 220, t / 100));
    EXPECT_EQ(menu->GetAnchorLeft(), Lerp(680, -100, t / 130));
    EXPECT_EQ(hint->GetAnchorLeft(), Lerp(680, 800, t / 130));
    EXPECT_EQ(skip->GetAnchorTop(), Lerp(10, -40, t / 130));
  }
  EXPECT_EQ(StateOf(end.get()), "pause");
  EXPECT_EQ(menu->GetAnchorLeft(), -100);
  EXPECT_EQ(hint->GetAnchorLeft(), 800);
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), -40);
  // Five frames into the pause the first copy still sits at the meeting point.
  Frames(5);
  EXPECT_EQ(first->GetAnchorLeft(), 220);
  EXPECT_EQ(first->GetAnchorTop(), 100);
  ASSERT_TRUE(RunTo(end.get(), "final"));
  while (true) {
    Frames(1);
    if (StateOf(end.get()) != "final") break;
    const double t = end->GetTimeInState();
    // The second copy is lifted from 100 to -400 over 100; afterwards the statistics screen has
    // been shown once and the results mark the level as skipped.
    EXPECT_EQ(second->GetAnchorTop(), Lerp(100, -400, t / 100)) << t;
  }
  EXPECT_EQ(first->GetAnchorTop(), -400);
  EXPECT_EQ(StatShows(), 1);
  EXPECT_EQ(Results()->GetValue("skipped", Variant()).ToString(), "yes");
}

TEST_F(DiffsScenariosTest, FoundPatchFadesOutWithABurstOfItsImage) {
  TDiffsScreenMarkup markup;
  markup.find_duration = 400;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  // Patch "a" sits at (50, 100) inside group1, which stands at (20, 100), so on screen it covers x
  // 70 to 100 and y 200 to 230; (85, 215) falls inside.
  game->Click(85, 215);
  Ref<TStateScenario> find = Scenario("find_a");
  ASSERT_TRUE(find);
  Ref<IWidget> a = test::Found(control->FindWidget("group1/diffs/a"));
  ASSERT_TRUE(RunTo(find.get(), "hide_diff"));
  Ref<IWidget> particles = test::Found(find->FindWidget("ps_selecteddiff"));
  // The burst is placed at the patch's screen corner, (20 + 50, 100 + 100) = (70, 200).
  EXPECT_EQ(particles->GetProperty("emission_x").ToInt(), 70);
  EXPECT_EQ(particles->GetProperty("emission_y").ToInt(), 200);
  EXPECT_EQ(particles->GetProperty("emission_count").ToInt(), 30);
  EXPECT_TRUE(particles->GetProperty("surface").ToInterface());
  bool saw_100 = false;
  while (true) {
    Frames(1);
    if (StateOf(find.get()) != "hide_diff") break;
    const int32_t t = find->GetTimeInState();
    // Clamped so frames past the 400 find_duration expect a level of 0.
    const int32_t m = std::min(t, 400);
    EXPECT_EQ(a->GetProperty("transparentlevel").ToInt(),
              static_cast<int32_t>(std::nearbyint(255.0 - m * 255.0 / 400)))
        << t;
    if (t == 100) {
      saw_100 = true;
      // 255 - 100 x 255 / 400 = 191.25, which rounds to 191.
      EXPECT_EQ(a->GetProperty("transparentlevel").ToInt(), 191);
    }
  }
  EXPECT_TRUE(saw_100);
  EXPECT_EQ(a->GetProperty("transparentlevel").ToInt(), 0);
  EXPECT_TRUE(a->GetDead());
  EXPECT_EQ(control->GetDiffsFound(), 1);
}

TEST(DiffsScenarioProgress, ZeroWaitPutsEverythingAtTheEnd) {
  // A wait of zero or less yields 1; otherwise time over wait, capped at 1: 50 / 100 is 0.5, 150 /
  // 100 gives 1.
  EXPECT_EQ(ScenarioProgress(0, 0), 1);
  EXPECT_EQ(ScenarioProgress(50, -5), 1);
  EXPECT_EQ(ScenarioProgress(50, 100), 0.5);
  EXPECT_EQ(ScenarioProgress(150, 100), 1);
}

}  // namespace
}  // namespace zk::test::diffs
