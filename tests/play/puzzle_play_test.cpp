// The sample puzzle level opened from its region screen and played as a player would: every
// piece picked up and put down near its home by real presses at the places where the pieces
// are drawn, the finished picture left with the close button, the statistics screen and the
// region's record of the awards; and the level skipped after a piece was put down astray.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "play/level_players.h"
#include "play/mini_game_probe.h"
#include "shell/game_screen.h"
#include "shell/player/user_profiles.h"
#include "support/found.h"

namespace zk {
namespace {

class PuzzlePlayTest : public test::LevelPlayer {
 protected:
  // Starts the game for a player whose journey has reached the puzzle, the last level of
  // Europe, and opens it from the region screen; the help is read and closed.
  void OpenPuzzleFromRegion() {
    ASSERT_NO_FATAL_FAILURE(StartOnTheWay({{"current_level", "12"},
                                           {"location_state_north_america", "completed"},
                                           {"location_state_australia", "completed"},
                                           {"location_state_south_america", "completed"},
                                           {"location_state_europe", "available"},
                                           {"big_mosaic_completed_australia", "yes"},
                                           {"big_mosaic_completed_south_america", "yes"},
                                           {"big_mosaic_completed_europe", "yes"}}));
    ASSERT_NO_FATAL_FAILURE(PlayFromRegion("europe", "GS_GamePuzzle"));
    control_ = TopScreen()->GetWindow()->FindWidget("control_game_puzzle");
    ASSERT_TRUE(control_);
    for (int t = 0; t < 8000 && Top() != "GS_HelpPuzzle"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_HelpPuzzle");
    ExpectDrawn("GS_HelpPuzzle");
    ClickWidget("button_close");
    Run(200);
    ASSERT_EQ(Top(), "GS_GamePuzzle");
    ASSERT_EQ(test::MiniGameState(control_.get()), 2);
  }
  Ref<IWidget> Piece(const std::string& name) { return control_->FindWidget("elements/" + name); }
  std::string PieceState(const std::string& name) {
    Ref<IWidget> piece = Piece(name);
    return piece ? piece->GetProperty("state").ToString() : "(no piece)";
  }
  // A click on the middle of the piece where it is drawn picks it up; the pointer moves by
  // Offset and a click there puts it down.
  void Carry(const std::string& name, TPoint offset) {
    Ref<IWidget> piece = Piece(name);
    ASSERT_TRUE(piece) << name;
    const TPoint from = CentreOf(piece.get());
    CarryByClicks(piece.get(), from, {from.X + offset.X, from.Y + offset.Y});
  }
  // The finished board as drawn: the tip, the menu and the skip button have slid away on
  // purpose; nothing else may be wrong.
  void ExpectFinishedBoardDrawn() {
    Run(20);
    std::vector<std::string> faults =
        test::ScreenFaults(*TopScreen(), platform_->Frame().data(), 800, 600);
    std::erase_if(faults, [](const std::string& fault) {
      return fault.starts_with("level_name") && fault.find("lies outside") != std::string::npos;
    });
    EXPECT_TRUE(faults.empty()) << test::JoinFaults(faults);
  }
  // Leaves the finished board by its close button, waits for the statistics screen, reads it
  // and closes it; counts the statistics screens shown on the way.
  int CloseBoardThroughStatistics(Ref<IParamCollection>& results, Ref<IParamCollection>& awards) {
    int shows = CloseCountingStatistics();
    std::string last = Top();
    if (Top() != "GS_StatMosaic") return shows;
    results = Query<TGameScreen>(TopScreen())->GetShowParams();
    awards = test::StatAwards(TopScreen().get());
    ExpectDrawn("GS_StatMosaic");
    SaveFrame("puzzle_statistics");
    ClickWidget("button_ok");
    for (int t = 0; t < 3000; t += 10) {
      Run(10);
      if (Top() != last && Top() == "GS_StatMosaic") ++shows;
      last = Top();
    }
    return shows;
  }
  static std::string Param(IParamCollection* params, const char* name) {
    return params ? params->GetValue(name, Variant(std::string("(none)"))).ToString() : "(none)";
  }

  Ref<IWidget> control_;
};

TEST_F(PuzzlePlayTest, EveryPieceCarriedHomeCompletesThePictureAndTheRegionRecordsIt) {
  OpenPuzzleFromRegion();
  ExpectDrawn("GS_GamePuzzle");
  SaveFrame("puzzle_start");
  Ref<IWidget> elements = test::Found(control_->FindWidget("elements"));
  ASSERT_EQ(elements->GetWidgets()->GetCount(), 6);
  // The homes of the sample's pieces: three columns and two rows of 120 px from (220, 90).
  const TPoint picture{220, 90};
  for (int k = 1; k <= 6; ++k) {
    const std::string name = std::to_string(k);
    SCOPED_TRACE(name);
    Ref<IWidget> piece = Piece(name);
    ASSERT_TRUE(piece);
    const TPoint home{picture.X + ((k - 1) % 3) * 120, picture.Y + ((k - 1) / 3) * 120};
    const TPoint at = CentreOf(piece.get());
    // Put down a little beside its home (within 20 px): it glides in.
    const TPoint offset{home.X + 60 + 7 - at.X, home.Y + 60 - 9 - at.Y};
    Carry(name, offset);
    if (k == 3) {
      ExpectDrawn("GS_GamePuzzle");
      SaveFrame("puzzle_play");
    }
    EXPECT_EQ(PieceState(name), "placed");
    Run(400);
    EXPECT_EQ(piece->GetAnchorLeft(), home.X);
    EXPECT_EQ(piece->GetAnchorTop(), home.Y);
  }
  // The picture fades in over the pieces, then the close button shows.
  Ref<IWidget> close = TopScreen()->GetWindow()->FindWidget("button_close");
  for (int t = 0; t < 3000 && !close->GetVisible(); t += 10) Run(10);
  ASSERT_TRUE(close->GetVisible());
  EXPECT_EQ(test::MiniGameState(control_.get()), 0);
  EXPECT_FALSE(elements->GetVisible());
  EXPECT_EQ(test::Found(control_->FindWidget("puzzle_picture"))->GetTransparentLevel(), 255);
  ExpectFinishedBoardDrawn();
  SaveFrame("puzzle_finished");
  Run(2000);
  ASSERT_EQ(Top(), "GS_GamePuzzle");  // the picture waits for the player

  Ref<IParamCollection> results, awards;
  EXPECT_EQ(CloseBoardThroughStatistics(results, awards), 1);
  ASSERT_TRUE(results);
  ASSERT_TRUE(awards);
  EXPECT_EQ(Param(results.get(), "level_cup_time"), "90");
  EXPECT_EQ(Param(results.get(), "skipped"), "(none)");
  EXPECT_EQ(Param(awards.get(), "award_speed"), "yes");
  EXPECT_NE(Top(), "GS_GamePuzzle");
  // The region recorded the level and moved on.
  EXPECT_EQ(ProfileValue("award_speed12"), "yes");
  EXPECT_EQ(ProfileValue("current_level"), "13");
}

TEST_F(PuzzlePlayTest, APieceLeftAstrayAndASkipReportTheLevelAsSkipped) {
  OpenPuzzleFromRegion();
  // Put down 40 px from its home: it stays where it was put, loose, and can be taken again.
  Ref<IWidget> piece = test::Found(Piece("1"));
  const TPoint at = CentreOf(piece.get());
  Carry("1", {220 + 60 + 40 - at.X, 90 + 60 - at.Y});
  EXPECT_EQ(PieceState("1"), "normal");
  EXPECT_EQ(piece->GetAnchorLeft(), 260);
  // The skip button takes clicks a few seconds into the level.
  ASSERT_NO_FATAL_FAILURE(ClickSkipOnceEnabled());
  Ref<IWidget> close = TopScreen()->GetWindow()->FindWidget("button_close");
  for (int t = 0; t < 3000 && !close->GetVisible(); t += 10) Run(10);
  ASSERT_TRUE(close->GetVisible());
  Ref<IParamCollection> results, awards;
  EXPECT_EQ(CloseBoardThroughStatistics(results, awards), 1);
  ASSERT_TRUE(results);
  EXPECT_EQ(Param(results.get(), "skipped"), "yes");
  EXPECT_EQ(ProfileValue("current_level"), "13");
}

}  // namespace
}  // namespace zk
