// The sample game's main screen played on the headless platform: the greeting, the story
// before the first look at the world and the world map after it, through mouse clicks on the
// buttons where they are drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "play/play_fixture.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "shell/shell_settings.h"
#include "support/found.h"
#include "support/registered_classes.h"
#include "support/scoped_env.h"
#include "support/screen_check.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class MainScreenPlayTest : public test::PlayTest {
 protected:
  std::string Welcome() {
    return TopScreen()
        ->GetWindow()
        ->FindWidget("welcome_message")
        ->GetProperty("text_utf8")
        .ToString();
  }
};

TEST_F(MainScreenPlayTest, StoryFirstThenTheWorld) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  // The entrance has brought the buttons on stage.
  Run(1500);
  EXPECT_EQ(test::Found(TopScreen()->GetWindow()->FindWidget("button_start"))->GetAnchorTop(),
            240.0);
  EXPECT_EQ(Welcome(), "Welcome, Ada!");
  ExpectDrawn("GS_Main");

  ClickWidget("button_start");
  ASSERT_EQ(Top(), "GS_History");
  Run(500);
  ExpectDrawn("GS_History");
  ClickWidget("button_close");
  Run(500);
  // The first part of the tutorial lies over the map; this player skips it.
  ASSERT_EQ(Top(), "GS_Tutorial");
  ClickWidget("control_tutorial/button_skip");
  ASSERT_EQ(Top(), "GS_SkipTutorial");
  ClickWidget("button_ok");
  Run(300);
  // The world map follows the story, with its explanation over it the first time.
  EXPECT_EQ(Top(), "GS_MapFirstTime");
  ClickWidget("button_ok");
  Run(300);
  EXPECT_EQ(Top(), "GS_Map");
  ClickWidget("button_exit");
  Run(300);
  EXPECT_EQ(Top(), "GS_Main");
  EXPECT_EQ(Game()
                .GetUserProfiles()
                ->GetCurrentProfile()
                ->GetParams()
                ->GetValue("show_history", Variant())
                .ToString(),
            "yes");
  // The story is not told again: the map opens at once.
  ClickWidget("button_start");
  EXPECT_EQ(Top(), "GS_Map");
}

// Once its entrance is over the main screen tells the engine that it is still, and it is:
// further frames draw nothing. The pointer over a button keeps it still; the screen a button
// opens moves in.
TEST_F(MainScreenPlayTest, TheSettledMainScreenIsStill) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  EXPECT_FALSE(Game().IsStill());  // the window fades in
  Run(400);
  EXPECT_FALSE(Game().IsStill());  // the buttons slide up
  Run(1100);
  ASSERT_TRUE(Game().IsStill());
  const int presents = platform_->PresentCount();
  Run(3000);
  EXPECT_EQ(platform_->PresentCount(), presents);
  EXPECT_TRUE(Game().IsStill());

  Ref<IWidget> start = test::Found(TopScreen()->GetWindow()->FindWidget("button_start"));
  const TRect r = start->GetRect();
  const TPoint origin = start->ScreenToLocal(0, 0);
  platform_->SetMouse((r.Left + r.Right) / 2 - origin.X, (r.Top + r.Bottom) / 2 - origin.Y);
  platform_->PushEvent(PlatformEvent{});  // a move
  Run(20);
  EXPECT_TRUE(Game().IsStill());

  ClickWidget("button_options");
  ASSERT_EQ(Top(), "GS_Options");
  EXPECT_FALSE(Game().IsStill());
}

TEST_F(MainScreenPlayTest, ExitAsksWhetherToQuitAndItsExitQuits) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  Run(1500);

  ClickWidget("button_exit");
  ASSERT_EQ(Top(), "GS_Quit");
  Run(500);
  // The question and its buttons are drawn where the player sees them.
  ExpectDrawn("GS_Quit");
  EXPECT_EQ(test::Found(TopScreen()->GetWindow()->FindWidget("question"))
                ->GetProperty("text_utf8")
                .ToString(),
            "Do you really want to quit?");
  EXPECT_FALSE(engine_->IsQuitting());

  ClickWidget("button_exit");
  EXPECT_TRUE(engine_->IsQuitting());
}

}  // namespace
}  // namespace zk
