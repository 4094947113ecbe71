/*
 * Tests the timing of the tree's scenarios: the start slide, hiding the tips, and the report when
 * there is no close button. Each test sets its durations in TTreeScreenMarkup before LoadScreen,
 * since they are written into the factory XML.
 */
#include "game/objects/tree/tree_scenarios.h"

#include <gtest/gtest.h>

#include "support/found.h"
#include "tests/game/objects/tree/tree_test_util.h"

namespace zk::test::tree {
namespace {

class TreeScenariosTest : public TreeTest {};

TEST_F(TreeScenariosTest, StartSlidesTheMenuFromTheRightEdgeAndTheRestFromWhereTheyStand) {
  TTreeScreenMarkup markup;
  // 200 ms, twenty frames of 10 ms.
  markup.start_duration = 200;
  LoadScreen(markup);
  StartLevel(1);
  // The screen put the tip above the top edge and the skip button beyond the left edge.
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), -40);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorLeft(), -100);
  Frames(2);
  // The menu button jumps to 800 and comes in from there; the tip and the skip button start
  // where they stood.
  EXPECT_GT(test::Found(Window("button_menu"))->GetAnchorLeft(), 780);
  EXPECT_LT(test::Found(Window("button_skip"))->GetAnchorLeft(), -90);
  EXPECT_LT(test::Found(Window("game_tip"))->GetAnchorTop(), 0);
  // At 110 ms each widget is about half way: menu 800 to 690 gives 745, skip -100 to 10 gives -45,
  // tip -40 to 560 gives 260.
  Frames(9);  // half way
  EXPECT_NEAR(test::Found(Window("button_menu"))->GetAnchorLeft(), 745, 6);
  EXPECT_NEAR(test::Found(Window("button_skip"))->GetAnchorLeft(), -45, 6);
  EXPECT_NEAR(test::Found(Window("game_tip"))->GetAnchorTop(), 260, 8);
  EXPECT_FALSE(test::Found(control->FindWidget("timer"))->GetVisible());
  Frames(12);
  // The end points are the init_x and init_y values of the markup.
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 690);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorLeft(), 10);
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), 560);
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Playing);
}

TEST_F(TreeScenariosTest, StartOfNoTimePutsEverythingInPlaceAtOnce) {
  TTreeScreenMarkup markup;
  // With no time the widgets reach their ends on the first frames and play begins by the fourth.
  markup.start_duration = 0;
  LoadScreen(markup);
  StartLevel(1);
  Frames(2);
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 690);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorLeft(), 10);
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), 560);
  Frames(2);
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Playing);
  EXPECT_TRUE(test::Found(control->FindWidget("places"))->GetVisible());
  EXPECT_TRUE(test::Found(control->FindWidget("icons"))->GetVisible());
}

TEST_F(TreeScenariosTest, HideTipsTakesASecondWithoutDurationAndEndsOffScreen) {
  TTreeScreenMarkup markup;
  // Writes an empty "duration" into the hide scenario.
  markup.hide_duration = -1;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  control->OnCommand(cmdSkipLevel, nullptr);
  Frames(50);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  // After 500 ms the menu is half way from 690 to 800.
  EXPECT_NEAR(test::Found(Window("button_menu"))->GetAnchorLeft(), 745, 6);
  // By 1030 ms the hide is over and the close button shows.
  Frames(53);
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), -40);
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 800);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorLeft(), -100);
}

TEST_F(TreeScenariosTest, WithoutACloseButtonTheFinishedTreeReportsByItself) {
  TTreeScreenMarkup markup;
  // Without the button, the statistics screen comes up by itself within 40 frames of the skip.
  markup.close_button = false;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  control->OnCommand(cmdSkipLevel, nullptr);
  Frames(40);
  EXPECT_EQ(StatShows(), 1);
}

}  // namespace
}  // namespace zk::test::tree
