/*
 * Checks the path screen's start and end scenarios on one 2 x 2 level whose four cells are all
 * fixed. SetUp writes the level definitions before any test loads the screen, so LoadScreen and
 * StartLevel can use them. Scenario finds a scenario widget by name under "scenario_group", and
 * Opacity reads a window's transparent level. The tests step time with Frames and check positions,
 * opacities and visibility at set points of each scenario.
 */
#include "game/objects/path/path_scenarios.h"

#include <gtest/gtest.h>

#include "support/found.h"
#include "tests/game/objects/path/path_test_util.h"

namespace zk::test::path {
namespace {

class PathScenariosTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    TPathLevel level;
    // Each entry names a cell "r_c" and its type; with the default 2 rows and 2 columns they fill
    // the whole board.
    level.paths = {{"0_0", "turn"}, {"0_1", "line"}, {"1_0", "turn"}, {"1_1", "turn"}};
    SetLevels({level});
  }
  Ref<IWidget> Scenario(const char* name) {
    return control->FindWidget(std::string("scenario_group/") + name);
  }
  int Opacity(const char* path) { return test::Found(Window(path))->GetTransparentLevel(); }
};

TEST_F(PathScenariosTest, TheStartFadesInWhileTheButtonsArriveAtHalfTime) {
  TPathScreenMarkup markup;
  markup.start_duration = 1000;
  LoadScreen(markup);
  // Starting the level creates the start scenario, which hides the board's fixed parts and pieces
  // and zeroes "bg" before its first frame.
  StartLevel(1);
  // The screen hid the board's fixed parts and the timer and put the menu button at 800.
  EXPECT_FALSE(test::Found(control->FindWidget("fixed"))->GetVisible());
  EXPECT_EQ(Opacity("bg"), 0);
  // The tip and the skip button are moved off their init positions so their return can be traced:
  // the tip goes from 700 back to its init_y of 560, and the skip button from -60 to its init_y of
  // 10.
  test::Found(Window("game_tip"))->SetAnchorTop(700);
  test::Found(Window("button_skip"))->SetAnchorTop(-60);
  EXPECT_FALSE(test::Found(Piece(0, 0))->GetVisible());
  Frames(1);  // "enter", then the first update of "move"
  for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
    EXPECT_TRUE(test::Found(Piece(r, c))->GetVisible());
  }
  // The scenario widget takes the factory's name, and its "internal" child is the surface that
  // carries the picture.
  Ref<IWidget> internal = test::Found(Scenario("scenario_start_level"))->FindWidget("internal");
  ASSERT_TRUE(internal);
  // The picture of the fixed parts lies exactly over them.
  EXPECT_EQ(internal->GetAnchorLeft(), 90);
  EXPECT_EQ(internal->GetAnchorTop(), 90);
  Frames(25);  // 250 ms
  // Halfway through the buttons' 500 ms: menu 800 - (800 - 690) / 2 = 745, tip 700 - 140 / 2 =
  // 630, skip -60 + 70 / 2 = -25.
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 800 - 110 / 2.0);
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), 630);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorTop(), -25);
  // The buttons end at half of the 1000 ms start duration, while "bg" and the picture keep fading
  // for the whole duration.
  Frames(25);  // 500 ms, the buttons' end
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 690);
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), 560);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorTop(), 10);
  EXPECT_EQ(Opacity("bg"), 128);  // 127.5 to the even neighbour
  EXPECT_EQ(internal->GetTransparentLevel(), 128);
  // The timer stays hidden through the fade.
  EXPECT_FALSE(test::Found(control->FindWidget("fixed/timer"))->GetVisible());
  Frames(49);  // 990 ms
  EXPECT_LT(Opacity("bg"), 255);
  Frames(1);  // 1000 ms: the slide ends, the name would show, play begins
  EXPECT_EQ(Opacity("bg"), 255);
  // Two more frames pass before the timer and the fixed parts show and the state turns to
  // gs_Playing.
  Frames(2);
  EXPECT_TRUE(test::Found(control->FindWidget("fixed/timer"))->GetVisible());
  EXPECT_TRUE(test::Found(control->FindWidget("fixed"))->GetVisible());
  EXPECT_EQ(control->GetState(), TPathGameState::gs_Playing);
}

// The wait is the 1015 ms reveal of the "level_name" markup times 1.1, which is 1116.5.
TEST_F(PathScenariosTest, TheLevelNameIsGivenATenthMoreThanItsReveal) {
  TPathScreenMarkup markup;
  markup.start_duration = 0;
  markup.level_name = true;
  LoadScreen(markup);
  StartLevel(1);
  Frames(3);  // "enter", "move" with no time, "show_level"
  Ref<IWidget> scenario = Scenario("scenario_start_level");
  ASSERT_TRUE(scenario);
  Ref<IWidget> name = scenario->FindWidget("level_name");
  ASSERT_TRUE(name);
  // The text joins the "%amazonia%" key from the fixture's setup and the level's LevelName
  // "Stream" with a newline.
  EXPECT_EQ(name->GetProperty("LevelName").ToString(), "%amazonia%\nStream");
  // The markup leaves InitVizualization empty, and the scenario sets it to "yes".
  EXPECT_EQ(name->GetProperty("InitVizualization").ToString(), "yes");
  // The timer shows with the name; the fixed parts only when the scenario ends.
  EXPECT_TRUE(test::Found(control->FindWidget("fixed/timer"))->GetVisible());
  EXPECT_FALSE(test::Found(control->FindWidget("fixed"))->GetVisible());
  EXPECT_EQ(Query<TStateScenario>(scenario)->GetWaitTime(), 1116);  // 1116.5 to even
  // 110 frames are still short of the 1116 ms wait, so the state stays gs_Starting; three more
  // frames pass it.
  Frames(110);
  EXPECT_EQ(control->GetState(), TPathGameState::gs_Starting);
  Frames(3);
  EXPECT_EQ(control->GetState(), TPathGameState::gs_Playing);
}

TEST_F(PathScenariosTest, TheEndHidesTheBoardAtOnceAndFadesOutItsPicture) {
  TPathScreenMarkup markup;
  markup.end_duration = 1000;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  // Skipping during play finishes the level and shows the close button; closing the board is what
  // starts the end scenario.
  control->OnCommand(cmdSkipLevel, nullptr);
  ASSERT_TRUE(test::Found(Window("button_close"))->GetVisible());
  control->OnCommand(cmdCloseBoard, nullptr);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  // One frame runs the end scenario's start, which hides the fixed parts and every piece at once.
  Frames(1);
  EXPECT_FALSE(test::Found(control->FindWidget("fixed"))->GetVisible());
  for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
    EXPECT_FALSE(test::Found(Piece(r, c))->GetVisible());
  }
  Ref<IWidget> internal = test::Found(Scenario("scenario_end_level"))->FindWidget("internal");
  ASSERT_TRUE(internal);
  EXPECT_EQ(internal->GetAnchorLeft(), 90);
  Frames(50);                     // 500 ms
  EXPECT_EQ(Opacity("bg"), 128);  // 255 - 127.5 to the even neighbour
  EXPECT_EQ(internal->GetTransparentLevel(), 128);
  // By half of the 1000 ms the buttons have left: the menu back to 800, and the tip and skip
  // button up to -40.
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 800);
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), -40);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorTop(), -40);
  // The statistics screen waits for the fade to finish.
  EXPECT_EQ(StatShows(), 0);
  Frames(49);
  EXPECT_GT(Opacity("bg"), 0);
  Frames(1);
  EXPECT_EQ(Opacity("bg"), 0);
  Frames(2);
  // Two frames after the fade reaches 0, the statistics screen has been shown once.
  EXPECT_EQ(StatShows(), 1);
  // The end scenario is either gone from "scenario_group" or marked dead.
  EXPECT_FALSE(Scenario("scenario_end_level") &&
               !test::Found(Scenario("scenario_end_level"))->GetDead());
}

}  // namespace
}  // namespace zk::test::path
