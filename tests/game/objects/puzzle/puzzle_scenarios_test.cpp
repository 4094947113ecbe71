/*
 * Runs the puzzle screen's start, show-image and end scenarios frame by frame and compares each
 * widget with the value it should have at that moment. Fades go linearly from 0 to 255 over the
 * whole duration and are rounded the way Level rounds. Button slides take half the duration and
 * follow Lerp. The fixture helpers find a scenario under "scenario_group" and step frames until it
 * reaches a named state.
 */
#include "game/objects/puzzle/puzzle_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/common/game_commands.h"
#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "tests/game/objects/puzzle/puzzle_test_util.h"

namespace zk::test::puzzle {
namespace {

// Progress is clamped to 0..1, so once a slide is over the value holds its end point; for example,
// Lerp(800, 690, 1.2) gives 690.
double Lerp(double from, double to, double progress) {
  return from + (to - from) * std::clamp(progress, 0.0, 1.0);
}

// nearbyint under the default rounding mode sends halves to the even neighbour: 127.5 becomes 128
// and 126.5 becomes 126.
uint8_t Level(double value) {
  return static_cast<uint8_t>(std::nearbyint(value));
}

class PuzzleScenariosTest : public PuzzleTest {
 protected:
  // Tests assert the result before using it, because the named scenario may not be among the
  // control's scenarios.
  Ref<TStateScenario> Scenario(const std::string& name) {
    return Query<TStateScenario>(
        test::Found(control->FindWidget("scenario_group"))->GetWidgets()->GetWidgetByName(name));
  }
  // An empty name stands for a scenario that has no current state, so a comparison with a state
  // name fails instead of dereferencing null.
  std::string StateOf(TStateScenario* scenario) {
    return scenario->GetCurrentState() ? scenario->GetCurrentState()->Name : "";
  }
  // Frames until the scenario is in State (at most 5 s); false when it never gets there.
  bool RunTo(TStateScenario* scenario, const std::string& state) {
    // The state is checked before each frame, so a scenario that is already in State returns true
    // without advancing time.
    for (int i = 0; i < 500; ++i) {
      if (StateOf(scenario) == state) return true;
      Frames(1);
    }
    return false;
  }
};

TEST_F(PuzzleScenariosTest, StartFadesTheBackgroundInSlidesTheButtonsAndShowsThePieces) {
  TPuzzleScreenMarkup markup;
  markup.start_duration = 170;
  // This factory gives the control a "level_text" widget with visualization_time 1005, which the
  // show_level state waits on.
  markup.control_factories =
      R"(<widgetfactory type="WidgetFactory" name="text_visualization"><widgetstring>)"
      R"(<widget type="group_widget" name="level_text" visible="yes" )"
      R"(extraparams="visualization_time=1005\InitVizualization=\LevelName=%LevelName%"/>)"
      R"(</widgetstring></widgetfactory>)";
  LoadScreen(markup);
  StartLevel(1);
  Ref<TStateScenario> start = Scenario("scenario_start_level");
  ASSERT_TRUE(start);
  Ref<IWidget> bg = test::Found(Window("bg"));
  Ref<IWidget> menu = Window("button_menu");
  Ref<IWidget> tip = test::Found(Window("game_tip"));
  Ref<IWidget> skip = test::Found(Window("button_skip"));
  EXPECT_EQ(bg->GetTransparentLevel(), 0);
  const double tip_from = tip->GetAnchorTop();
  const double skip_from = skip->GetAnchorTop();
  EXPECT_EQ(skip_from, -40);  // the screen puts it above the top edge
  ASSERT_TRUE(RunTo(start.get(), "move"));
  EXPECT_TRUE(test::Found(control->FindWidget("elements"))->GetVisible());
  // Set only if the menu reaches 690 while the background is still fading, which shows the slides
  // take half of the 170 ms.
  bool slid_in_first_half = false;
  while (true) {
    Frames(1);
    if (StateOf(start.get()) != "move") break;
    const double t = start->GetTimeInState();
    SCOPED_TRACE(t);
    // At t = 85 the fade is 255 * 0.5 = 127.5, which Level rounds to 128.
    EXPECT_EQ(bg->GetTransparentLevel(), Level(255 * std::min(1.0, t / 170)));
    // At t = 42.5 the menu is halfway, at 800 - 110 * 0.5 = 745.
    EXPECT_EQ(menu->GetAnchorLeft(), Lerp(800, 690, t / 85));
    EXPECT_EQ(tip->GetAnchorTop(), Lerp(tip_from, 560, t / 85));
    EXPECT_EQ(skip->GetAnchorTop(), Lerp(skip_from, 10, t / 85));
    slid_in_first_half |= t >= 85 && t < 170 && menu->GetAnchorLeft() == 690;
  }
  EXPECT_TRUE(slid_in_first_half);
  EXPECT_EQ(bg->GetTransparentLevel(), 255);
  EXPECT_EQ(tip->GetAnchorTop(), 560);
  EXPECT_EQ(skip->GetAnchorTop(), 10);

  // The name: 1.1 x 1005 = 1105.5, to the even neighbour.
  ASSERT_EQ(StateOf(start.get()), "show_level");
  Ref<IWidget> text = start->FindWidget("level_text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetProperty("InitVizualization").ToString(), "yes");
  // "%italy%" comes from the fixture's set name and "Harbour" from level 1's LevelName, joined by
  // a newline.
  EXPECT_EQ(text->GetProperty("LevelName").ToString(), "%italy%\nHarbour");
  EXPECT_EQ(start->GetWaitTime(), 1106);
  // At 10 ms a frame (500 frames make RunTo's 5 s), 1000 ms falls short of the 1106 ms wait and
  // 1200 ms passes it.
  Frames(100);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Starting);
  Frames(20);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
  EXPECT_TRUE(start->GetDead());
}

// Without control_factories there is no level_text widget, so the show_level state has nothing to
// wait for.
TEST_F(PuzzleScenariosTest, AStartOfNoTimeWithoutTheNameLetsPlayBeginAtOnce) {
  TPuzzleScreenMarkup markup;
  markup.start_duration = 0;
  LoadScreen(markup);
  StartLevel(1);
  Frames(2);  // enter, then the move of no time
  EXPECT_EQ(test::Found(Window("bg"))->GetTransparentLevel(), 255);
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 690);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorTop(), 10);
  Frames(2);  // the name of no time, then the exit
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
}

TEST_F(PuzzleScenariosTest, ThePictureFadesInOverTheHiddenPiecesBeforeTheCloseButtonShows) {
  TPuzzleScreenMarkup markup;
  markup.show_duration = 200;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  Ref<IWidget> picture = test::Found(control->FindWidget("puzzle_picture"));
  EXPECT_FALSE(picture->GetVisible());  // as the screen left it
  EXPECT_EQ(picture->GetTransparentLevel(), 0);
  // A skip during play finishes the level and spawns the show-image scenario.
  control->OnCommand(cmdSkipLevel, nullptr);
  Ref<TStateScenario> show = Scenario("scenario_show_image");
  ASSERT_TRUE(show);
  ASSERT_TRUE(RunTo(show.get(), "show"));
  EXPECT_TRUE(picture->GetVisible());
  // The pieces are hidden as soon as "show" begins, so the picture fades in over an empty board.
  EXPECT_FALSE(test::Found(control->FindWidget("elements"))->GetVisible());
  while (true) {
    Frames(1);
    if (StateOf(show.get()) != "show") break;
    const double t = show->GetTimeInState();
    SCOPED_TRACE(t);
    EXPECT_EQ(picture->GetTransparentLevel(), Level(255 * std::min(1.0, t / 200)));
    // The close button stays hidden for every frame of the fade and only shows once the scenario
    // is dead.
    EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  }
  EXPECT_EQ(picture->GetTransparentLevel(), 255);
  EXPECT_TRUE(show->GetDead());
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
}

TEST_F(PuzzleScenariosTest, EndFadesTheBoardOutAndLiftsTheButtonsAboveTheTopEdge) {
  TPuzzleScreenMarkup markup;
  // A show of no time lets the close button appear within the four frames below.
  markup.show_duration = 0;
  markup.end_duration = 150;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  control->OnCommand(cmdSkipLevel, nullptr);
  Frames(4);
  ASSERT_TRUE(test::Found(Window("button_close"))->GetVisible());
  control->OnCommand(cmdCloseBoard, nullptr);
  Ref<TStateScenario> end = Scenario("scenario_end_level");
  ASSERT_TRUE(end);
  Ref<IWidget> timer = test::Found(control->FindWidget("timer"));
  Ref<IWidget> menu = test::Found(Window("button_menu"));
  Ref<IWidget> tip = test::Found(Window("game_tip"));
  Ref<IWidget> skip = test::Found(Window("button_skip"));
  // These four widgets fade out together over the full 150 ms, while the buttons slide out over
  // half of it (75 ms).
  std::vector<Ref<IWidget>> faded = {timer, control->FindWidget("puzzle_picture"), Window("bg"),
                                     control->FindWidget("fixed/frame")};
  ASSERT_TRUE(RunTo(end.get(), "hide"));
  EXPECT_FALSE(test::Found(control->FindWidget("puzzle_picture_under"))->GetVisible());
  EXPECT_FALSE(timer->GetVisible());
  while (true) {
    Frames(1);
    if (StateOf(end.get()) != "hide") break;
    const double t = end->GetTimeInState();
    SCOPED_TRACE(t);
    for (const Ref<IWidget>& widget : faded) {
      EXPECT_EQ(widget->GetTransparentLevel(), Level(255 * (1 - std::min(1.0, t / 150))))
          << widget->GetName();
    }
    EXPECT_EQ(menu->GetAnchorLeft(), Lerp(690, 800, t / 75));
    // The tip goes back to -40, where the screen placed it before the start.
    EXPECT_EQ(tip->GetAnchorTop(), Lerp(560, -40, t / 75));
    EXPECT_EQ(skip->GetAnchorTop(), Lerp(10, -40, t / 75));
  }
  for (const Ref<IWidget>& widget : faded) EXPECT_EQ(widget->GetTransparentLevel(), 0);
  EXPECT_EQ(menu->GetAnchorLeft(), 800);
  EXPECT_EQ(tip->GetAnchorTop(), -40);
  EXPECT_TRUE(end->GetDead());
  // The statistics screen has come up once, after the end scenario died.
  EXPECT_EQ(StatShows(), 1);
}

}  // namespace
}  // namespace zk::test::puzzle
