/*
 * Tests of the path puzzle. PathPieceEnds gives each piece its two open ends, and the deal draws
 * random angles and types in a fixed order. Clicks turn a piece by 90 degrees, and the board
 * traces connected pieces from the entry. When the last piece completes the path the level ends,
 * and results are reported after the close button. Skips, restarts, mouse buttons and the choice
 * of help screen are covered too. The PathTest fixture supplies the level definitions, screen
 * markup and helpers that read a piece's angle and state, click it, turn it and count sounds. Play
 * chains those steps and clears the sounds, so the counts measure only the moves made in each
 * test.
 */
#include "game/objects/path/path_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "tests/game/objects/path/path_test_util.h"

namespace zk::test::path {
namespace {

class PathControlTest : public PathTest {
 protected:
  // Loads the screen and starts Level, the only level, as play begins.
  void Play(const TPathLevel& level, const TPathScreenMarkup& markup = {}) {
    // The given level becomes the only level, so StartLevel uses its number.
    SetLevels({level});
    LoadScreen(markup);
    StartLevel(level.number);
    PlayFromStart();
    // Sounds from the start scenario are dropped so each test counts only its own.
    game->engine->sounds.clear();
  }
  TPathGameState GameState() const { return control->GetState(); }
};

// A 2 x 2 board whose path runs (0, 0) -> (1, 0) -> (1, 1) and leaves downwards: the turns
// at 0, 180 and 0.
TPathLevel SmallBoard() {
  TPathLevel level;
  level.paths = {{"0_0", "turn"}, {"0_1", "line"}, {"1_0", "turn"}, {"1_1", "turn"}};
  return level;
}

// One cell of the given type.
TPathLevel OneCell(const std::string& type, const std::string& first_out,
                   const std::string& path_out) {
  TPathLevel level;
  level.rows = 1;
  level.cols = 1;
  level.first_out = first_out;
  level.path_out = path_out;
  level.paths = {{"0_0", type}};
  return level;
}

TEST(PathPieceEndsTest, EachTypeAndAngleHasItsEnds) {
  struct Case {
    const char* type;
    int32_t angle;
    int32_t a, b;
  };
  // Only the exact types "line" and "turn" at 0, 90, 180 or 270 have ends. Any other type, case or
  // angle gives 0 for both. A line at 180 or 270 has the same ends as at 0 or 90.
  const Case cases[] = {
      {"line", 0, kPathLeft, kPathRight},
      {"line", 90, kPathUp, kPathDown},
      {"line", 180, kPathLeft, kPathRight},
      {"line", 270, kPathUp, kPathDown},
      {"turn", 0, kPathLeft, kPathDown},
      {"turn", 90, kPathDown, kPathRight},
      {"turn", 180, kPathUp, kPathRight},
      {"turn", 270, kPathLeft, kPathUp},
      {"turn", 45, 0, 0},
      {"line", 360, 0, 0},
      {"line", -90, 0, 0},
      {"cross", 0, 0, 0},
      {"", 90, 0, 0},
      {"Line", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from 7 shows that both outputs are written even when the answer is 0.
    int32_t a = 7, b = 7;
    PathPieceEnds(c.type, c.angle, a, b);
    EXPECT_EQ(a, c.a) << c.type << " " << c.angle;
    EXPECT_EQ(b, c.b) << c.type << " " << c.angle;
  }
}

TEST_F(PathControlTest, TheDealDrawsTheAngleThenTheTypeCellByCell) {
  TPathLevel level;
  level.rows = 3;
  level.cols = 3;
  level.paths = {{"1_1", "line"}, {"2_2", "turn"}};
  SetLevels({level});
  LoadScreen();
  // Reseeding and replaying the draws here checks both the values and their order for each seed.
  for (uint64_t seed : {1u, 7u, 2024u}) {
    SCOPED_TRACE(seed);
    SeedRandom(seed);
    StartLevel(1);
    // The same draws again, in the order the deal must take them.
    SeedRandom(seed);
    Ref<IWidgetCollection> pieces = test::Found(control->FindWidget("cells")->GetWidgets());
    ASSERT_EQ(pieces->GetCount(), 9);
    int index = 0;
    for (int32_t r = 0; r < 3; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        const bool corner = (r == 0 && c == 0) || (r == 2 && c == 2);
        const int32_t angle = corner ? 90 : RandomInt(4) * 90;
        std::string type = r == 1 && c == 1 ? "line" : r == 2 && c == 2 ? "turn" : "";
        // An unnamed cell draws its type: 0 gives "line", otherwise "turn".
        if (type.empty()) type = RandomInt(2) == 0 ? "line" : "turn";
        // The pieces lie in the order they were built.
        Ref<IWidget> piece = test::Found(pieces->GetWidgetByIndex(index++));
        const std::string name = std::to_string(r) + "_" + std::to_string(c);
        ASSERT_EQ(piece->GetName(), name);
        EXPECT_EQ(piece->GetProperty("angle").ToInt(), angle) << name;
        EXPECT_EQ(piece->GetProperty("path_type").ToString(), type) << name;
        // Pieces lie on a grid of kPitch from (kStartX, kStartY).
        EXPECT_EQ(piece->GetAnchorLeft(), kStartX + c * kPitch) << name;
        EXPECT_EQ(piece->GetAnchorTop(), kStartY + r * kPitch) << name;
        int32_t a = 0, b = 0;
        PathPieceEnds(type, angle, a, b);
        EXPECT_EQ(control->GetCell(r, c).EndA, a) << name;
        EXPECT_EQ(control->GetCell(r, c).EndB, b) << name;
      }
    }
    // Closing the screen lets the next seed deal a new board.
    game->CloseTop(nullptr);
  }
}

TEST_F(PathControlTest, EveryAngleComesUpAndTheCornersAlwaysStandAt90) {
  TPathLevel level;
  level.rows = 4;
  level.cols = 4;
  SetLevels({level});
  LoadScreen();
  std::vector<int> seen(4, 0);
  SeedRandom(99);
  for (int deal = 0; deal < 40; ++deal) {
    StartLevel(1);
    EXPECT_EQ(Angle(0, 0), 90);
    EXPECT_EQ(Angle(3, 3), 90);
    for (int32_t r = 0; r < 4; ++r) {
      for (int32_t c = 0; c < 4; ++c) {
        if ((r == 0 && c == 0) || (r == 3 && c == 3)) continue;
        const int32_t angle = Angle(r, c);
        ASSERT_TRUE(angle == 0 || angle == 90 || angle == 180 || angle == 270) << angle;
        // Corners are skipped because they always stand at 90 and would inflate that count.
        ++seen[angle / 90];
      }
    }
    game->CloseTop(nullptr);
  }
  // 560 draws: each angle about 140 times.
  for (int count : seen) EXPECT_GT(count, 90);
}

TEST_F(PathControlTest, TurnsTraceThePathAndTheLastOneWinsTheLevel) {
  Play(SmallBoard());
  EXPECT_EQ(Angle(0, 0), 90);  // down and right: it does not face the entry
  EXPECT_EQ(State(0, 0), "normal");
  ClickPiece(0, 0);
  ClickPiece(0, 0);
  // Each click adds 90: from the dealt 90, two clicks give 270.
  EXPECT_EQ(Angle(0, 0), 270);
  ClickPiece(0, 0);  // 270 gives 0: left and down
  EXPECT_EQ(Angle(0, 0), 0);
  // Each of the three turns plays the click sound once.
  EXPECT_EQ(Count("sound_buttonclick"), 3);
  EXPECT_EQ(State(0, 0), "correct");
  EXPECT_TRUE(control->GetCell(0, 0).Connected);
  TurnTo(1, 0, 180);  // up and right
  EXPECT_EQ(State(1, 0), "correct");
  EXPECT_EQ(GameState(), TPathGameState::gs_Playing);
  // The exit piece at 90 opens down and right, not towards the path.
  EXPECT_EQ(State(1, 1), "normal");
  EXPECT_EQ(State(0, 1), "normal");
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  ClickPiece(1, 1);  // 180: up and right
  // Turning the exit piece away from the path leaves its neighbour 1_0 connected.
  EXPECT_EQ(State(1, 1), "normal");
  EXPECT_EQ(State(1, 0), "correct");
  ClickPiece(1, 1);  // 270: left and up: on the path, but it does not lead out downwards
  EXPECT_EQ(State(1, 1), "correct");
  EXPECT_TRUE(control->GetCell(1, 1).Connected);
  EXPECT_EQ(GameState(), TPathGameState::gs_Playing);
  ClickPiece(1, 1);  // 0: left and down
  // The last connecting turn ends the level at once, plays the completion sound and pauses the
  // timer.
  EXPECT_EQ(GameState(), TPathGameState::gs_Completing);
  EXPECT_EQ(Count("sound_level_completed"), 1);
  EXPECT_TRUE(test::Found(control->FindWidget("fixed/timer"))->GetPaused());
  // Only the path stays.
  EXPECT_FALSE(test::Found(Piece(0, 1))->GetVisible());
  // Pieces on the path stay visible, while 0_1, off the path, is hidden.
  for (auto [r, c] : {std::pair{0, 0}, {1, 0}, {1, 1}})
    EXPECT_TRUE(test::Found(Piece(r, c))->GetVisible());
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  // The finished board takes no more turns and waits for the close button.
  ClickPiece(1, 1);
  EXPECT_EQ(Angle(1, 1), 0);
  // Even after 100 frames no statistics are shown while the close button waits.
  Frames(100);
  EXPECT_EQ(StatShows(), 0);

  frame::SendEvent(screen.get(), Window("button_close").get(), 1);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  Frames(20);
  ASSERT_EQ(StatShows(), 1);
  Ref<IWidget> timer = test::Found(control->FindWidget("fixed/timer"));
  // The reported parameters take the time from the timer itself, plus the level's cup time and
  // tips.
  EXPECT_EQ(frame::ParamsText(Results().get()),
            "level_time=" + timer->GetProperty("time_string").ToString() +
                "\nlevel_time_in_sec=" + std::to_string(timer->GetProperty("time_in_sec").ToInt()) +
                "\nlevel_cup_time=90\nlevel_tips=Follow the water\n");
  // A second close reports nothing more.
  control->OnCommand(cmdCloseBoard, nullptr);
  Frames(20);
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(PathControlTest, OneCellBoardsConnectByFirstOutAndWinByPathOut) {
  struct Case {
    const char* type;
    // Clicks start from the dealt 90, so the angle becomes (90 + 90 x clicks) % 360. For example,
    // 3 clicks give 360 % 360 = 0.
    int clicks;  // from the dealt 90
    const char* first_out;
    const char* path_out;
    bool connected;
    bool won;
  };
  const Case cases[] = {
      {"line", 1, "1", "1", true, true},     // 180: left, right
      {"turn", 3, "1", "-2", true, true},    // 0: left, down
      {"turn", 2, "1", "2", true, true},     // 270: left, up
      {"line", 2, "-2", "-2", true, true},   // 270: up, down; the path comes in from above
      {"turn", 1, "1", "1", false, false},   // 180: up, right: no end towards the entry
      {"turn", 3, "1", "1", true, false},    // 0: on the path, but closed to the right
      {"turn", 1, "-1", "2", true, true},    // 180: the path comes in from the right
      {"cross", 1, "1", "1", false, false},  // connects nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.clicks) + " in " + c.first_out +
                 " out " + c.path_out);
    TPathLevel level = OneCell(c.type, c.first_out, c.path_out);
    Play(level);
    // Every click but the last must leave the game in play, so no earlier angle wins by chance.
    for (int i = 1; i < c.clicks; ++i) {
      ClickPiece(0, 0);
      ASSERT_EQ(GameState(), TPathGameState::gs_Playing) << "won before the last turn";
    }
    ClickPiece(0, 0);
    EXPECT_EQ(Angle(0, 0), (90 + 90 * c.clicks) % 360);
    EXPECT_EQ(control->GetCell(0, 0).Connected, c.connected);
    EXPECT_EQ(State(0, 0), c.connected ? "correct" : "normal");
    EXPECT_EQ(GameState(), c.won ? TPathGameState::gs_Completing : TPathGameState::gs_Playing);
    // Closing the screen lets the next case play a new one-cell board.
    game->CloseTop(nullptr);
  }
}

TEST_F(PathControlTest, ABoardDealtCompleteIsWonOnlyAfterATurnCompletesIt) {
  // A line at 90 runs from top to bottom: the path in from above goes out downwards.
  SetLevels({OneCell("line", "-2", "-2")});
  LoadScreen();
  StartLevel(1);
  // The path shows at once, during the start.
  EXPECT_EQ(GameState(), TPathGameState::gs_Starting);
  EXPECT_EQ(State(0, 0), "correct");
  PlayFromStart();
  Frames(10);
  EXPECT_EQ(GameState(), TPathGameState::gs_Playing);
  EXPECT_EQ(Count("sound_level_completed"), 0);
  // One turn to 180 breaks the path, and a second turn to 270 rebuilds it. Only a turn that
  // completes the path wins.
  ClickPiece(0, 0);
  EXPECT_EQ(GameState(), TPathGameState::gs_Playing);
  ClickPiece(0, 0);
  EXPECT_EQ(GameState(), TPathGameState::gs_Completing);
}

TEST_F(PathControlTest, ARestartDuringPlayNeverFinishesTheNewDeal) {
  SetLevels({OneCell("line", "-2", "-2")});
  LoadScreen();
  StartLevel(1);
  PlayFromStart();
  // The dealt-complete board after a restart stays in its start: no completion sound, no close
  // button and a paused timer.
  control->OnCommand(cmdRestartLevel, nullptr);
  EXPECT_EQ(GameState(), TPathGameState::gs_Starting);
  EXPECT_EQ(State(0, 0), "correct");
  EXPECT_EQ(Count("sound_level_completed"), 0);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_TRUE(test::Found(control->FindWidget("fixed/timer"))->GetPaused());
}

TEST_F(PathControlTest, ARingBackIntoTheEntryAndAnEndlessEntryStopTheTrace) {
  // The entry end points into the board (the path comes in moving left): four turns make a
  // ring that leads back into the entry cell.
  TPathLevel ring;
  ring.first_out = "-1";
  ring.path_out = "5";
  ring.paths = {{"0_0", "turn"}, {"0_1", "turn"}, {"1_0", "turn"}, {"1_1", "turn"}};
  Play(ring);
  // After these turns all four pieces are connected in a ring. The trace stops instead of looping,
  // and the level stays in play.
  TurnTo(1, 0, 180);
  TurnTo(0, 1, 0);
  TurnTo(1, 1, 270);
  for (auto [r, c] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
    EXPECT_TRUE(control->GetCell(r, c).Connected) << r << "_" << c;
  }
  EXPECT_EQ(GameState(), TPathGameState::gs_Playing);
  game->CloseTop(nullptr);

  // No "first_out" and an entry piece without ends: the trace would step into its own cell.
  TPathLevel endless = OneCell("cross", "", "1");
  endless.number = 2;
  endless.rows = 1;
  endless.cols = 2;
  SetLevels({endless});
  LoadScreen();
  StartLevel(2);
  PlayFromStart();
  ClickPiece(0, 0);
  EXPECT_TRUE(control->GetCell(0, 0).Connected);
  EXPECT_EQ(State(0, 0), "correct");
  EXPECT_EQ(GameState(), TPathGameState::gs_Playing);
}

TEST_F(PathControlTest, AClickOnASharedBorderTurnsThePieceBuiltFirst) {
  Play(SmallBoard());
  struct Case {
    int32_t x, y;
    const char* turned;
  };
  // A point on the line shared by two pieces turns the one built first, by row and then by column.
  // A point left of the board turns nothing.
  const Case cases[] = {
      {kStartX + kPitch, kStartY + 10, "0_0"},      // the border of 0_0 and 0_1
      {kStartX + kPitch + 1, kStartY + 10, "0_1"},  // just right of it
      {kStartX + 10, kStartY + kPitch, "0_0"},      // the border of 0_0 and 1_0
      {kStartX + 2 * kPitch, kStartY + 2 * kPitch, "1_1"},
      {kStartX - 1, kStartY + 10, ""},  // left of the board
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    std::vector<int32_t> before;
    for (int32_t r = 0; r < 2; ++r) {
      for (int32_t col = 0; col < 2; ++col) before.push_back(Angle(r, col));
    }
    game->Click(c.x, c.y);
    int i = 0;
    for (int32_t r = 0; r < 2; ++r) {
      for (int32_t col = 0; col < 2; ++col) {
        const std::string name = std::to_string(r) + "_" + std::to_string(col);
        // Only the named piece turns, by 90. An empty name expects every angle unchanged.
        const int32_t expected = name == c.turned ? (before[i] + 90) % 360 : before[i];
        EXPECT_EQ(Angle(r, col), expected) << name;
        ++i;
      }
    }
  }
}

TEST_F(PathControlTest, TurnsComeOnTheReleaseOfAnyButtonAndOnlyDuringPlay) {
  SetLevels({SmallBoard()});
  LoadScreen();
  StartLevel(1);
  const int32_t x = kStartX + kPitch + 20;
  const int32_t y = kStartY + 20;
  const int32_t angle = Angle(0, 1);
  // During the start a release turns nothing.
  control->MouseUp(x, y, 0, 0);  // during the start
  EXPECT_EQ(Angle(0, 1), angle);
  PlayFromStart();
  control->MouseDown(x, y, 0, 0);
  EXPECT_EQ(Angle(0, 1), angle);  // a press turns nothing
  // Buttons 0, 1 and 2 each turn the piece on release.
  control->MouseUp(x, y, 0, 1);   // the right button
  EXPECT_EQ(Angle(0, 1), (angle + 90) % 360);
  control->MouseUp(x, y, 0, 2);  // the middle button
  EXPECT_EQ(Angle(0, 1), (angle + 180) % 360);
  // A hidden piece takes no click.
  test::Found(Piece(0, 1))->SetVisible(false);
  control->MouseUp(x, y, 0, 0);
  EXPECT_EQ(Angle(0, 1), (angle + 180) % 360);
}

TEST_F(PathControlTest, ASkipDuringPlayEndsTheLevelAsAWinDoes) {
  Play(SmallBoard());
  TurnTo(0, 0, 0);  // the entry on the path, nothing more
  // A skip ends the level like a win: completion sound, close button shown, and only path pieces
  // left visible.
  control->OnCommand(cmdSkipLevel, nullptr);
  EXPECT_EQ(GameState(), TPathGameState::gs_Completing);
  EXPECT_EQ(Count("sound_level_completed"), 1);
  EXPECT_TRUE(test::Found(Piece(0, 0))->GetVisible());
  // Piece 1_0 stays visible exactly when it is on the path.
  EXPECT_TRUE(test::Found(Piece(1, 0))->GetVisible() == (State(1, 0) == "correct"));
  EXPECT_FALSE(test::Found(Piece(0, 1))->GetVisible());
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_EQ(StatShows(), 0);
  frame::SendEvent(screen.get(), Window("button_close").get(), 1);
  Frames(20);
  ASSERT_EQ(StatShows(), 1);
  // The report after closing marks the level as skipped.
  EXPECT_EQ(frame::ParamsText(Results().get()).find("skipped=yes") != std::string::npos, true)
      << frame::ParamsText(Results().get());
}

TEST_F(PathControlTest, ASkipBeforePlayIsReportedWithTheWinThatFollows) {
  SetLevels({OneCell("line", "1", "1")});
  LoadScreen();
  StartLevel(1);
  // A skip during the start does not end the level, but it is remembered and reported with the
  // later win.
  control->OnCommand(cmdSkipLevel, nullptr);
  EXPECT_EQ(GameState(), TPathGameState::gs_Starting);
  PlayFromStart();
  ClickPiece(0, 0);
  ASSERT_EQ(GameState(), TPathGameState::gs_Completing);
  frame::SendEvent(screen.get(), Window("button_close").get(), 1);
  Frames(20);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_NE(frame::ParamsText(Results().get()).find("skipped=yes"), std::string::npos);
}

TEST_F(PathControlTest, WithoutACloseButtonTheFinishedBoardReportsByItself) {
  TPathScreenMarkup markup;
  markup.close_button = false;
  // With no close button, the statistics show within 20 frames of the win.
  Play(OneCell("line", "1", "1"), markup);
  ClickPiece(0, 0);
  EXPECT_EQ(GameState(), TPathGameState::gs_Completing);
  Frames(20);
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(PathControlTest, TheHelpFollowsTheLevelsScreenAfterEveryStart) {
  struct Case {
    const char* gs_name;
    const char* help;
  };
  // The help screen follows the level's gs_name. For an empty name the expected help screen is
  // "GS_HelpPath2".
  const Case cases[] = {
      {"GS_GamePath", "GS_HelpPath"},
      {"GS_GamePath2", "GS_HelpPath2"},
      {"", "GS_HelpPath2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gs_name);
    TPathLevel level = SmallBoard();
    level.gs_name = c.gs_name;
    SetLevels({level});
    LoadScreen();
    StartLevel(1);
    for (int restart = 0; restart < 2; ++restart) {
      for (int i = 0; i < 100 && GameState() != TPathGameState::gs_Playing; ++i) Frames(1);
      ASSERT_EQ(GameState(), TPathGameState::gs_Playing);
      EXPECT_EQ(game->Top()->GetName(), c.help) << "start " << restart;
      game->CloseTop(nullptr);
      // After closing the help, the restart checks that the second start shows the same help
      // again.
      control->OnCommand(cmdRestartLevel, nullptr);
    }
    game->CloseTop(nullptr);
  }
}

TEST_F(PathControlTest, ARestartDealsANewBoardAndStopsTheScenarios) {
  SetLevels({SmallBoard()});
  LoadScreen();
  StartLevel(1);
  Frames(2);
  Ref<IWidget> first = Piece(0, 1);
  control->OnCommand(cmdRestartLevel, nullptr);
  // The restart builds four new piece widgets in place of the old ones.
  EXPECT_EQ(test::Found(control->FindWidget("cells"))->GetWidgets()->GetCount(), 4);
  EXPECT_NE(Piece(0, 1), first);
  Ref<IWidgetCollection> scenarios =
      test::Found(control->FindWidget("scenario_group")->GetWidgets());
  // Only one scenario remains in the group: the new start scenario, carrying the level's name.
  ASSERT_EQ(scenarios->GetCount(), 1);
  // A new start scenario, from its first state.
  EXPECT_EQ(test::Found(scenarios->GetWidgetByIndex(0))->GetProperty("LevelName").ToString(),
            "%amazonia%\nStream");
  PlayFromStart();
}

TEST_F(PathControlTest, CommandFiveWithoutParametersDoesNothing) {
  SetLevels({SmallBoard()});
  LoadScreen();
  // With no parameters the command leaves the game state at gs_Completing and deals no cells.
  control->OnCommand(cmdStartLevel, nullptr);
  EXPECT_EQ(GameState(), TPathGameState::gs_Completing);
  EXPECT_EQ(test::Found(control->FindWidget("cells"))->GetWidgets()->GetCount(), 0);
}

}  // namespace
}  // namespace zk::test::path
