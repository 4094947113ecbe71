// The games of the main screen's bottom row left before their end by their own buttons: the
// skip button of Cards, Mosaic and Tiles, and the bonus game's pause menu. Each way leads back
// to the main screen with the player's progress and high scores as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/bonus_player.h"
#include "shell/player/player_intf.h"

namespace zk {
namespace {

class LeaveGamesPlayTest : public test::BonusPlayer {
 protected:
  void SetUp() override {
    test::BonusPlayer::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartOnTheWay(kProgress));
  }
  // The progress of a player half way through the journey, with a bonus level open.
  const std::vector<std::pair<std::string, std::string>> kProgress = {
      {"location_state_north_america", "completed"},
      {"location_state_australia", "available"},
      {"current_level", "4"},
      {"show_hint_error", "yes"}};

  void ExpectProgressKept() {
    for (const auto& [name, value] : kProgress) EXPECT_EQ(ProfileValue(name), value) << name;
  }
  // From the main screen's Button to Screen, play begun (its one-time help closed); then the
  // screen's skip button, as soon as it takes clicks, and the statistics screen's OK.
  void LeaveBySkip(const std::string& button, const std::string& screen, const std::string& help,
                   const std::string& stat, const std::string& title) {
    ASSERT_EQ(Top(), "GS_Main");
    ClickWidget(button);
    Ref<IWidget> skip;
    for (int t = 0; t < 15000; t += 10) {
      if (Top() == help) {
        Run(300);
        ClickWidget("button_close");
      }
      if (Top() == screen) skip = W("button_skip");
      if (skip && skip->GetEnabled() && skip->GetVisible()) break;
      Run(10);
    }
    ASSERT_EQ(Top(), screen);
    ASSERT_TRUE(skip) << screen << " has no skip button";
    ASSERT_TRUE(skip->GetEnabled() && skip->GetVisible()) << "its skip button never takes clicks";
    Run(300);
    ExpectDrawn(screen);
    SaveFrame("leave_" + screen);
    ClickWidget("button_skip");
    RunUntilTop(stat, 8000);
    ASSERT_EQ(Top(), stat);
    Run(1500);
    if (!title.empty()) {
      Ref<IWidget> line = W("title_LevelCompleted");
      ASSERT_TRUE(line) << stat;
      EXPECT_EQ(line->GetProperty("text").ToString(), title) << screen;
    }
    ClickWidget("button_ok");
    RunUntilTop("GS_Main", 3000);
    ASSERT_EQ(Top(), "GS_Main");
    Run(1000);
    ExpectProgressKept();
  }
};

TEST_F(LeaveGamesPlayTest, CardsMosaicAndTilesAreLeftByTheirSkipButtons) {
  // The cards' statistics have no title line; the mosaics' say the picture was skipped.
  LeaveBySkip("button_reaction", "GS_GameReaction", "GS_HelpReaction", "GS_StatReaction", "");
  EXPECT_EQ(ProfileValue("show_reaction_help"), "yes");
  LeaveBySkip("button_mosaic", "GS_GameMosaic", "GS_HelpMosaic", "GS_StatMosaic",
              "Level skipped");
  LeaveBySkip("button_rotate", "GS_GameRotate", "GS_HelpMosaic", "GS_StatMosaic",
              "Level skipped");
  ExpectDrawn("GS_Main");
}

TEST_F(LeaveGamesPlayTest, ABonusLevelIsLeftThroughItsPauseMenuWithoutAScore) {
  ClickWidget("button_bonus");
  Run(1000);
  OpenBonusLevel("north_america");
  WaitBonusPlaying();
  ClickWidget("control_game_nonogram/button_menu");
  Run(300);
  ASSERT_EQ(Top(), "GS_MiniMenu");
  ClickWidget("buttons/button_main_menu");
  Run(300);
  ASSERT_EQ(Top(), "GS_QueryMainMenu");
  ClickWidget("button_yes");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  EXPECT_TRUE(Rows("north_america").empty());
  ClickWidget("button_close");
  RunUntilTop("GS_Main", 3000);
  ASSERT_EQ(Top(), "GS_Main");
  ExpectProgressKept();
}

}  // namespace
}  // namespace zk
