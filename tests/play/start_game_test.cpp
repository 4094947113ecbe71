// The sample game, started on the built data root with the headless platform: its start-up
// from the logos to the main screen, and quitting.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "shell/screens/splash_screens.h"
#include "shell/shell_settings.h"
#include "support/registered_classes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class StartGameTest : public test::PlayTest {
 protected:
  void PushClose() {
    PlatformEvent e;
    e.kind = PlatformEventKind::WindowClose;
    platform_->PushEvent(e);
  }
};

TEST_F(StartGameTest, TheSampleGameReachesItsMainScreenAndQuitsAfterAsking) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  ASSERT_TRUE(engine_->GetGame());
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  // The game's parameters set the display.
  EXPECT_EQ(platform_->DisplayWidth(), 800);
  EXPECT_EQ(platform_->DisplayHeight(), 600);
  EXPECT_EQ(platform_->Title(), "Zimbrok");
  EXPECT_FALSE(platform_->CursorVisible());  // the game draws its own cursor
  EXPECT_EQ(Top(), "GS_SplashLogos");
  // A player exists, so the main screen does not ask for a name.
  IUserProfileCollection* profiles = Game().GetUserProfiles();
  ASSERT_TRUE(profiles);
  profiles->GetOrCreateProfile("Ada");
  profiles->SetCurrentProfile("Ada");

  // A quit request during the logos is refused.
  PushClose();
  Run(10);
  EXPECT_FALSE(engine_->IsQuitting());

  std::vector<std::string> tops{Top()};
  for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) {
    Run(10);
    if (Top() != tops.back()) tops.push_back(Top());
  }
  // The update that finds the logos gone does nothing more; the next one loads behind the
  // splash screen, which then opens the main screen at once (it has no wait button).
  EXPECT_EQ(tops, (std::vector<std::string>{"GS_SplashLogos", "", "GS_Main"}));
  EXPECT_FALSE(Game().IsLoadingNotStarted());
  // The splash screen was on top while the sounds loaded: its bar moved.
  auto* splash = dynamic_cast<TGameScreenSplashProgress*>(
      Game().GetGameScreens()->GetGameScreen(Variant("GS_Splash")).get());
  ASSERT_TRUE(splash);
  EXPECT_GT(splash->GetUpdateCount(), 0);
  // The sounds loaded during the loading phase, the pictures at start.
  EXPECT_TRUE(engine_->FindResource("snd_click"));
  EXPECT_TRUE(engine_->FindResource("backdrop"));
  // The main screen is drawn: its greeting, buttons and pictures.
  Run(1500);
  ExpectDrawn("GS_Main");

  // The question's cancel button goes back to the main screen.
  PushClose();
  Run(10);
  EXPECT_FALSE(engine_->IsQuitting());
  ASSERT_EQ(Top(), "GS_Quit");
  Run(500);
  ExpectDrawn("GS_Quit");
  ClickWidget("button_cancel");
  Run(500);
  EXPECT_FALSE(engine_->IsQuitting());
  EXPECT_EQ(Top(), "GS_Main");

  // The first quit request shows the question; the second, while it is shown, quits.
  PushClose();
  Run(10);
  EXPECT_FALSE(engine_->IsQuitting());
  EXPECT_EQ(Top(), "GS_Quit");
  PushClose();
  Run(10);
  EXPECT_TRUE(engine_->IsQuitting());
  FinishEngine();

  // The options shared by all users were written at start.
  EXPECT_TRUE(fs::exists(home_.Path() / gMakerName / gProductName / "options.dat"));
}

// An engine released while the game still runs (no Finish, as when a run ends by a failure)
// lets the game go first; the game's last calls back into the engine must find it whole.
TEST_F(StartGameTest, AnEngineReleasedWhileTheGameRunsEndsCleanly) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  // What this checks is the release itself: it must end without a crash and without a report
  // from the address or undefined-behaviour sanitizer, under which the tests are built.
  engine_.reset();
}

}  // namespace
}  // namespace zk
