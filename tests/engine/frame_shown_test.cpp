// What the player sees of the sample game, on the headless platform: the display keeps the
// frames it was shown and is handed only the areas that changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "play/play_fixture.h"

namespace zk {
namespace {

class FrameShownTest : public test::PlayTest {
 protected:
  // Whether the display shows exactly the screen surface.
  bool ShowsTheScreen() {
    TSurface* screen = engine_->ScreenSurface();
    const size_t words = size_t(screen->GetWidth()) * screen->GetHeight();
    return platform_->FrameWidth() == screen->GetWidth() &&
           platform_->FrameHeight() == screen->GetHeight() && platform_->Frame().size() == words &&
           std::memcmp(platform_->Frame().data(), screen->GetScanLine(0), words * 4) == 0;
  }
};

// Through the logos, the loading, the main screen and the name prompt over it, with the pointer
// moving all the while, the display shows the screen surface after every frame; and frames in
// which nothing changed are not presented at all.
TEST_F(FrameShownTest, TheDisplayShowsTheScreenSurfaceAfterEveryFrame) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  int ticks = 0, wrong = 0, prompt_ticks = -1;
  for (int t = 0; t < 15000 && prompt_ticks < 150; t += 10, ++ticks) {
    if (ticks % 3 == 0) {
      // The pointer circles over the window.
      const double a = ticks * 0.05;
      platform_->SetMouse(400 + int(300 * std::cos(a)), 300 + int(200 * std::sin(a)));
      PlatformEvent move;
      move.kind = PlatformEventKind::MouseMove;
      platform_->PushEvent(move);
    }
    Run(10);
    if (platform_->PresentCount() > 0 && !ShowsTheScreen()) ++wrong;
    if (Top() == "GS_NewUser") ++prompt_ticks;
  }
  ASSERT_EQ(Top(), "GS_NewUser");
  EXPECT_EQ(wrong, 0) << "of " << ticks << " frames";

  // Still: the pointer rests and the prompt's caret is the only thing that may change.
  const int presents = platform_->PresentCount();
  Run(1000);
  EXPECT_TRUE(ShowsTheScreen());
  EXPECT_LT(platform_->PresentCount() - presents, 20);
}

}  // namespace
}  // namespace zk
