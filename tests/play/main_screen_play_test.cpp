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
#include "game/map/game_settings.h"
#include "play/play_fixture.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "shell/shell_settings.h"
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
  EXPECT_EQ(TopScreen()->GetWindow()->FindWidget("button_start")->GetAnchorTop(), 260.0);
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

TEST_F(MainScreenPlayTest, ExitAsksWhetherToQuitAndItsExitQuits) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  Run(1500);

  ClickWidget("button_exit");
  ASSERT_EQ(Top(), "GS_Quit");
  Run(500);
  // The question and its buttons are drawn where the player sees them.
  ExpectDrawn("GS_Quit");
  EXPECT_EQ(TopScreen()->GetWindow()->FindWidget("question")->GetProperty("text_utf8").ToString(),
            "Do you really want to quit?");
  EXPECT_FALSE(engine_->IsQuitting());

  ClickWidget("button_exit");
  EXPECT_TRUE(engine_->IsQuitting());
}

}  // namespace
}  // namespace zk
