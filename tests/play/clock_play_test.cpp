// A level's clock while another screen stands over the level: the quit question (the window's
// close button) and the pause menu each stop it, and it goes on from the time it showed when
// the screen above closes. Cards and Mosaic, both reached from the main screen's bottom row.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "play/play_fixture.h"
#include "support/found.h"

namespace zk {
namespace {

struct TClockCase {
  const char* what;
  const char* button;  // on the main screen
  const char* screen;
  const char* help;   // shown once, when play begins
  const char* clock;  // the text widget that shows the minutes and seconds
};

void PrintTo(const TClockCase& c, std::ostream* os) {
  *os << c.what;
}

const TClockCase kClockCases[] = {
    {"Cards", "button_reaction", "GS_GameReaction", "GS_HelpReaction",
     "control_game_reaction/timer/min"},
    {"Mosaic", "button_mosaic", "GS_GameMosaic", "GS_HelpMosaic", "timer/min"},
};

class ClockPlayTest : public test::PlayTest, public ::testing::WithParamInterface<TClockCase> {
 protected:
  void SetUp() override {
    test::PlayTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartOnTheWay({}));
    const TClockCase& c = GetParam();
    ClickWidget(c.button);
    RunUntilTop(c.help, 15000);
    ASSERT_EQ(Top(), c.help);
    Run(300);
    ClickWidget("button_close");
    RunUntilTop(c.screen, 3000);
    ASSERT_EQ(Top(), c.screen);
    clock_ = test::Found(W(c.clock));
    Run(2000);
  }
  std::string ClockText() { return clock_->GetProperty("text").ToString(); }
  // Runs until the clock has just shown its next second, so that it shows that second for a
  // while yet; answers the text.
  std::string AtANewSecond() {
    const std::string shown = ClockText();
    for (int t = 0; t < 2000 && ClockText() == shown; t += 10) Run(10);
    EXPECT_NE(ClockText(), shown) << "the clock does not run";
    return ClockText();
  }

  Ref<IWidget> clock_;
};

TEST_P(ClockPlayTest, TheQuitQuestionStopsTheClock) {
  const TClockCase& c = GetParam();
  const std::string before = AtANewSecond();
  PlatformEvent close;
  close.kind = PlatformEventKind::WindowClose;
  platform_->PushEvent(close);
  Run(300);
  ASSERT_EQ(Top(), "GS_Quit");
  // The question dims what lies under it: the clock is read by its text there, and the
  // picture must not change at all while the question is shown.
  const std::vector<uint32_t> under_question = platform_->Frame();
  Run(5000);
  EXPECT_EQ(ClockText(), before) << "while the question is shown";
  EXPECT_TRUE(platform_->Frame() == under_question) << "the picture changed under the question";
  ClickWidget("button_cancel");
  RunUntilTop(c.screen, 1000);
  ASSERT_EQ(Top(), c.screen);
  Run(20);
  EXPECT_TRUE(Shows(clock_.get(), before)) << "back in the game";
  // And it runs on from there.
  EXPECT_NE(AtANewSecond(), before);
}

TEST_P(ClockPlayTest, ThePauseMenuStopsTheClock) {
  const TClockCase& c = GetParam();
  const std::string before = AtANewSecond();
  ClickWidget("button_menu");
  RunUntilTop("GS_MiniMenuBrief", 1000);
  ASSERT_EQ(Top(), "GS_MiniMenuBrief");
  Run(5000);
  EXPECT_EQ(ClockText(), before) << "under the menu";
  ClickWidget("buttons/button_unpause");
  RunUntilTop(c.screen, 1000);
  ASSERT_EQ(Top(), c.screen);
  Run(20);
  EXPECT_TRUE(Shows(clock_.get(), before)) << "back in the game";
}

INSTANTIATE_TEST_SUITE_P(Games, ClockPlayTest, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zk
