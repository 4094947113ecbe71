/*
 * Tests the satchel screen's start and end scenarios, with both durations set to 200 in the
 * markup. Starting a level fades "bg" and the scenario's "internal" surface in. At the same time
 * it slides the menu, reset and skip buttons and the tip to their places at twice the fade rate,
 * then switches the control to playing and shows "fixed" and the timers. Closing after a skip
 * first hides the board pieces, then fades out and slides everything away. The stats screen shows
 * only once that has finished.
 */
#include "game/objects/satchel/satchel_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/common/game_commands.h"
#include "support/found.h"
#include "tests/game/objects/satchel/satchel_test_util.h"

namespace zk::test::satchel {
namespace {

class SatchelScenariosTest : public SatchelTest {
 protected:
  void SetUp() override {
    SatchelTest::SetUp();
    TSatchelScreenMarkup markup;
    // Both durations are raised from the default 100 to 200, so part-way values are easier to
    // sample.
    markup.start_duration = 200;
    markup.end_duration = 200;
    LoadScreen(markup);
  }
  double Left(const char* name) { return test::Found(Window(name))->GetAnchorLeft(); }
  double Top(const char* name) { return test::Found(Window(name))->GetAnchorTop(); }
  bool Shown(const std::string& path) {
    return test::Found(control->FindWidget(path))->GetVisible();
  }
  // The transparency level runs from 0, fully clear, to 255, fully opaque.
  int Level(const char* name) { return test::Found(Window(name))->GetTransparentLevel(); }
};

TEST_F(SatchelScenariosTest, StartFadesInSlidesInAndHandsOverToPlay) {
  StartLevel(1);
  const double tip_from = Top("game_tip");
  const double skip_from = Top("button_skip");
  // Part way: the slides run twice as fast as the fades.
  Frames(6);
  // Progress is read from the fade. A level of 64 gives p of about 0.25, and the slides then stand
  // at q = 0.5.
  const double p = Level("bg") / 255.0;
  ASSERT_GT(p, 0.1);
  ASSERT_LT(p, 0.5);
  Ref<IWidget> internal = control->FindWidget("scenario_group/scenario_start_level/internal");
  ASSERT_TRUE(internal);
  EXPECT_EQ(internal->GetTransparentLevel(), Level("bg"));
  // The surface stays at (290, 190), the same spot where "fixed" is anchored in the markup.
  EXPECT_EQ(internal->GetAnchorLeft(), 290);
  EXPECT_EQ(internal->GetAnchorTop(), 190);
  // p is read back from a rounded level: a few pixels of slack on the long slides.
  const double q = std::min(1.0, 2 * p);
  // At q = 0.5, button_menu stands at 800 - 55 = 745.
  EXPECT_NEAR(Left("button_menu"), 800 + (690 - 800) * q, 3.0);
  EXPECT_NEAR(Left("button_reset"), -100 + 100 * q, 3.0);
  EXPECT_NEAR(Top("game_tip"), tip_from + (560 - tip_from) * q, 3.0);
  EXPECT_NEAR(Top("button_skip"), skip_from + (10 - skip_from) * q, 3.0);
  EXPECT_TRUE(Shown("elements/a"));
  // The board frame stays hidden while the state is still starting.
  EXPECT_FALSE(Shown("fixed"));
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Starting);

  // Without a "text_visualization" the name takes no time: play begins right after the slides.
  Frames(18);
  EXPECT_EQ(control->GetState(), TSatchelGameState::gs_Playing);
  EXPECT_EQ(Level("bg"), 255);
  EXPECT_EQ(Left("button_menu"), 690);
  EXPECT_EQ(Left("button_reset"), 0);
  EXPECT_EQ(Top("game_tip"), 560);
  EXPECT_EQ(Top("button_skip"), 10);
  EXPECT_TRUE(Shown("fixed"));
  EXPECT_TRUE(Shown("fixed/timer"));
  EXPECT_TRUE(Shown("timer"));
}

TEST_F(SatchelScenariosTest, EndFadesOutHidesTheBoardAndSlidesAway) {
  StartLevel(1);
  PlayFromStart();
  // Skipping and then closing the board is what starts the end scenario here.
  control->OnCommand(cmdSkipLevel, nullptr);
  control->OnCommand(cmdCloseBoard, nullptr);
  Frames(2);
  EXPECT_FALSE(Shown("timer"));
  EXPECT_FALSE(Shown("fixed"));
  EXPECT_FALSE(Shown("elements/a"));
  EXPECT_FALSE(Shown("elements/b"));
  Frames(8);
  // During the end, progress grows as "bg" fades toward 0.
  const double p = 1 - Level("bg") / 255.0;
  ASSERT_GT(p, 0.1);
  ASSERT_LT(p, 0.5);
  // p is read back from a rounded level: a few pixels of slack on the long slides.
  const double q = std::min(1.0, 2 * p);
  EXPECT_NEAR(Left("button_menu"), 690 + (800 - 690) * q, 3.0);
  EXPECT_NEAR(Left("button_reset"), -100 * q, 3.0);
  EXPECT_NEAR(Top("game_tip"), 560 + (-40 - 560) * q, 3.0);
  EXPECT_NEAR(Top("button_skip"), 10 + (-40 - 10) * q, 3.0);
  // The stats screen must not appear while the end scenario is still running.
  EXPECT_EQ(StatShows(), 0);

  Frames(15);
  EXPECT_EQ(Level("bg"), 0);
  EXPECT_EQ(Left("button_menu"), 800);
  EXPECT_EQ(Left("button_reset"), -100);
  EXPECT_EQ(Top("game_tip"), -40);
  EXPECT_EQ(Top("button_skip"), -40);
  EXPECT_EQ(StatShows(), 1);
}

}  // namespace
}  // namespace zk::test::satchel
