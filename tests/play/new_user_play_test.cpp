// The sample game without players, started on the built data root with the headless platform:
// the main screen asks for a new player's name, which the player types and confirms.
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
#include "shell/player/user_profiles.h"
#include "shell/screens/quit_screens.h"
#include "shell/shell_settings.h"
#include "support/found.h"
#include "support/registered_classes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

class NewUserPlayTest : public test::PlayTest {};

TEST_F(NewUserPlayTest, TheFirstPlayerTypesANameAndIsSaved) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  ASSERT_EQ(Game().GetUserProfiles()->GetCount(), 0);
  // Without players the main screen asks for a name as soon as it shows.
  for (int t = 0; t < 10000 && Top() != "GS_NewUser"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_NewUser");
  Run(500);
  ExpectDrawn("GS_NewUser");

  // The first player cannot cancel.
  ClickWidget("button_cancel");
  EXPECT_EQ(Top(), "GS_NewUser");

  // With the name field focused and nothing typed, the prompt is still: no frame shows
  // anything new until a key comes.
  ClickWidget("edit_name");
  Run(500);
  EXPECT_TRUE(Game().IsStill());
  const int presents = platform_->PresentCount();
  Run(2000);
  EXPECT_EQ(platform_->PresentCount(), presents);

  // The blanks round the name are dropped; Backspace removes the character before it.
  ClickWidget("edit_name");
  TypeText(" Adaa");
  TypeText(std::string(1, char(kKeyBackspace)));
  TypeText(" ");
  IGSCollection* stack = Game().GetScreenStack();
  auto* screen =
      dynamic_cast<TGameScreenNewUser*>(stack->GetGameScreen(Variant(stack->GetCount() - 1)).get());
  ASSERT_TRUE(screen);
  EXPECT_EQ(test::Found(screen->FindWidget("edit_name"))->GetProperty("text_utf8").ToString(),
            " Ada ");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
  ASSERT_TRUE(Game().GetUserProfiles()->GetCurrentProfile());
  EXPECT_EQ(Game().GetUserProfiles()->GetCurrentProfile()->GetName(), "Ada");

  // The players' file holds the new player, as the current one.
  ASSERT_TRUE(fs::exists(home_.Path() / gMakerName / gProductName / gUsersFileName));
  Ref<TUserProfileCollection> saved = Create<TUserProfileCollection>();
  saved->LoadUserProfiles(engine_.get());
  ASSERT_EQ(saved->GetCount(), 1);
  ASSERT_TRUE(saved->GetCurrentProfile());
  EXPECT_EQ(saved->GetCurrentProfile()->GetName(), "Ada");
}

// Pixels of the frame outside the prompt's rectangle that differ between two frames.
int DifferencesAround(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                      const TRect& prompt) {
  int differences = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int x = int(i % size_t(width));
    const int y = int(i / size_t(width));
    const bool inside =
        x >= prompt.Left && x < prompt.Right && y >= prompt.Top && y < prompt.Bottom;
    if (!inside && a[i] != b[i]) ++differences;
  }
  return differences;
}

// At a first start the prompt for a name lies over the main screen, not over what the splash
// screen left on the display: round the prompt the player sees the same main screen as after
// the name has been given (the buttons, which come on stage afterwards, aside).
TEST_F(NewUserPlayTest, ThePromptOfAFirstStartLiesOverTheMainScreen) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  for (int t = 0; t < 10000 && Top() != "GS_NewUser"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_NewUser");
  // The pointer waits below the band compared.
  platform_->SetMouse(700, 560);
  Run(1000);
  const TRect prompt = TopScreen()->GetScreenRect();
  const std::vector<uint32_t> under_prompt = platform_->Frame();
  const int width = platform_->FrameWidth();

  ClickWidget("edit_name");
  TypeText("Ada");
  ClickWidget("button_ok");
  platform_->SetMouse(700, 560);
  Run(1500);
  ASSERT_EQ(Top(), "GS_Main");
  // Only the upper band: the buttons slide in below it once the main screen is on top.
  std::vector<uint32_t> after = platform_->Frame();
  std::vector<uint32_t> band_before(under_prompt.begin(), under_prompt.begin() + 180 * width);
  std::vector<uint32_t> band_after(after.begin(), after.begin() + 180 * width);
  EXPECT_EQ(DifferencesAround(band_before, band_after, width, prompt), 0);
  ExpectDrawn("GS_Main");
}

}  // namespace
}  // namespace zk
