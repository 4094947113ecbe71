// The two path levels of the sample game, opened from their region screens: a player who reads
// the level's definition turns each piece of its path, by clicks where the pieces are drawn,
// until the path runs from the entry to the exit; the finished path is closed, the statistics
// screen shows once and the region records the level's awards. The second level is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "play/mini_game_probe.h"
#include "play/path_solution.h"
#include "play/play_fixture.h"
#include "shell/game.h"
#include "shell/game_screen.h"
#include "shell/player/user_profiles.h"
#include "support/found.h"

namespace zk {
namespace {

using test::ReadLevel;
using test::Solution;
using test::TPathLevelDef;

class PathPlayTest : public test::PlayTest {
 protected:
  // From the main screen to the location's region screen, whose "play" opens the level.
  void OpenPathLevel(const std::string& location, const std::string& game_screen) {
    ASSERT_NO_FATAL_FAILURE(PlayFromRegion(location, game_screen));
    control_ = TopScreen()->GetWindow()->FindWidget("control_game_path");
    ASSERT_TRUE(control_);
  }
  // Runs until play begins; the help over the game is closed with its button.
  void RunToPlay(const std::string& help) {
    for (int t = 0; t < 8000 && Top() != help; t += 10) Run(10);
    ASSERT_EQ(Top(), help);
    ClickWidget("button_close");
    Run(200);
    ASSERT_EQ(test::MiniGameState(control_.get()), 2);
  }
  Ref<IWidget> Piece(std::pair<int, int> cell) {
    return control_->FindWidget("cells/" + std::to_string(cell.first) + "_" +
                                std::to_string(cell.second));
  }
  int Angle(std::pair<int, int> cell) {
    Ref<IWidget> piece = Piece(cell);
    return piece ? piece->GetProperty("angle").ToInt() : -1;
  }
  // A left click at the middle of the cell, where the level's definition draws its piece.
  void ClickCell(const TPathLevelDef& level, std::pair<int, int> cell) {
    const auto [x, y] = level.Middle(cell);
    Click({x, y});
  }
  // Leaves the finished board by its close button; runs until the statistics screen shows and
  // counts how often it came up. Its judged awards, then OK.
  int CloseBoardAndCountStatistics(Ref<IParamCollection>& awards) {
    const int shows = CloseCountingStatistics();
    if (Top() != "GS_StatMosaic") return shows;
    awards = test::StatAwards(TopScreen().get());
    ExpectDrawn("GS_StatMosaic");
    ClickWidget("button_ok");
    Run(500);
    return shows;
  }

  Ref<IWidget> control_;
};

TEST_F(PathPlayTest, TheRiverIsWonByTurningThePiecesOfItsPath) {
  StartOnTheWay({{"current_level", "9"},
                 {"location_state_north_america", "completed"},
                 {"location_state_australia", "completed"},
                 {"location_state_south_america", "available"},
                 {"big_mosaic_completed_australia", "yes"},
                 {"big_mosaic_completed_south_america", "yes"}});
  OpenPathLevel("south_america", "GS_GamePath");
  RunToPlay("GS_HelpPath");
  ExpectDrawn("GS_GamePath");
  SaveFrame("path_river_start");
  const TPathLevelDef level = ReadLevel(9);
  ASSERT_EQ(test::Found(control_->FindWidget("cells"))->GetWidgets()->GetCount(),
            level.rows * level.cols);
  const auto solution = Solution(level);
  ASSERT_EQ(solution.size(), level.types.size());
  for (size_t i = 0; i < solution.size(); ++i) {
    const auto& [cell, angle] = solution[i];
    SCOPED_TRACE(std::to_string(cell.first) + "_" + std::to_string(cell.second));
    for (int clicks = 0; clicks < 4 && Angle(cell) != angle; ++clicks) {
      ASSERT_EQ(test::MiniGameState(control_.get()), 2) << "play ended before the path";
      ClickCell(level, cell);
    }
    EXPECT_EQ(Angle(cell), angle);
    // Every piece laid so far lies on the traced path.
    for (size_t j = 0; j <= i; ++j) {
      EXPECT_EQ(test::Found(Piece(solution[j].first))->GetProperty("state").ToString(), "correct");
    }
  }
  EXPECT_EQ(test::MiniGameState(control_.get()), 0);
  Run(300);
  // Only the path stays, with the close button.
  EXPECT_TRUE(Shown("button_close"));
  std::set<std::pair<int, int>> on_path;
  for (const auto& step : solution) on_path.insert(step.first);
  for (int r = 0; r < level.rows; ++r) {
    for (int c = 0; c < level.cols; ++c) {
      Ref<IWidget> piece = test::Found(Piece({r, c}));
      EXPECT_EQ(piece->GetVisible(), piece->GetProperty("state").ToString() == "correct");
      if (on_path.count({r, c})) {
        EXPECT_TRUE(piece->GetVisible()) << r << "_" << c;
      }
    }
  }
  ExpectDrawn("GS_GamePath");
  SaveFrame("path_river_finished");
  Run(2000);
  ASSERT_EQ(Top(), "GS_GamePath");  // the finished path waits for the player

  Ref<IParamCollection> awards;
  EXPECT_EQ(CloseBoardAndCountStatistics(awards), 1);
  ASSERT_TRUE(awards);
  EXPECT_EQ(awards->GetValue("award_speed", Variant(std::string())).ToString(), "yes");
  EXPECT_NE(Top(), "GS_GamePath");
  // The region recorded the level.
  EXPECT_EQ(ProfileValue("award_speed9"), "yes");
}

TEST_F(PathPlayTest, TheOasisIsSkippedAndReportedAsSkipped) {
  StartOnTheWay({{"current_level", "17"},
                 {"location_state_north_america", "completed"},
                 {"location_state_australia", "completed"},
                 {"location_state_south_america", "completed"},
                 {"location_state_europe", "completed"},
                 {"location_state_asia", "completed"},
                 {"location_state_africa", "available"},
                 {"big_mosaic_completed_africa", "yes"}});
  OpenPathLevel("africa", "GS_GamePath2");
  RunToPlay("GS_HelpPath2");
  ExpectDrawn("GS_GamePath2");
  const TPathLevelDef level = ReadLevel(17);
  // Three turns of the entry piece: it opens upwards, towards the entry, at 180 and 270, and
  // at 0 no longer.
  ClickCell(level, {0, 0});
  EXPECT_EQ(Angle({0, 0}), 180);
  EXPECT_EQ(test::Found(Piece({0, 0}))->GetProperty("state").ToString(), "correct");
  ClickCell(level, {0, 0});
  ClickCell(level, {0, 0});
  EXPECT_EQ(Angle({0, 0}), 0);
  EXPECT_EQ(test::Found(Piece({0, 0}))->GetProperty("state").ToString(), "normal");
  // The skip button takes clicks a few seconds into the level.
  ASSERT_NO_FATAL_FAILURE(ClickSkipOnceEnabled());
  Run(300);
  EXPECT_TRUE(Shown("button_close"));
  EXPECT_FALSE(test::Found(Piece({0, 0}))->GetVisible());
  SaveFrame("path_oasis_skipped");
  ASSERT_EQ(Top(), "GS_GamePath2");
  ClickWidget("button_close");
  for (int t = 0; t < 5000 && Top() != "GS_StatMosaic"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_StatMosaic");
  Run(3000);
  Ref<IWidget> title = TopScreen()->GetWindow()->FindWidget("title_LevelCompleted");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetProperty("text").ToString(), "Level skipped");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_NE(Top(), "GS_GamePath2");
}

}  // namespace
}  // namespace zk
