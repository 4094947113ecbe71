/*
 * Checks the puzzle control through its level start, pointer drags, snapping home, glides, skip,
 * restart and unknown levels. Mouse event kind 10 moves the pointer, and 11, 14 and 17 press to
 * take or put down a piece. PuzzleControlTest loads the default screen in SetUp. CarryATo takes
 * "a" and puts it down with its anchor at an exact point, and StartOrRestart lets one test run
 * many rounds on one screen. The two later fixtures load their own markup in each test.
 */
#include "game/objects/puzzle/puzzle_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/game_commands.h"
#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "tests/game/objects/puzzle/puzzle_test_util.h"

namespace zk::test::puzzle {
namespace {

class PuzzleControlTest : public PuzzleTest {
 protected:
  // Each test here shares the default screen; the fixtures further down load changed markup
  // instead.
  void SetUp() override {
    PuzzleTest::SetUp();
    LoadScreen();
  }
  // Piece "a" picked up at 10, 10 inside it and put down with its anchor at (Left, Top).
  void CarryATo(double left, double top) {
    // An ASSERT here returns only from this helper, and the calling test then goes on to its own
    // checks.
    PressOn("a");
    ASSERT_EQ(control->GetDraggedElement(), Piece("a"));
    // The casts drop fractions, so for 114.4 the pointer goes to 124; the anchors are then set
    // exactly.
    Mouse(10, static_cast<int32_t>(left) + 10, static_cast<int32_t>(top) + 10);
    // Fractions as a pointer offset can leave them after a pick-up at a fractional anchor.
    test::Found(Piece("a"))->SetAnchorLeft(left);
    test::Found(Piece("a"))->SetAnchorTop(top);
    // A second press puts the carried piece down.
    Mouse(11, 700, 590);  // where the pointer is does not matter for the put-down
  }
  // Level 1 shown on the first call, started again on the next ones.
  void StartOrRestart() {
    // On the first call the puzzle screen is not on top yet, so the level is shown instead.
    if (game->Top()->GetName() == "GS_GamePuzzle") {
      control->OnCommand(cmdRestartLevel, nullptr);
    } else {
      StartLevel(1);
    }
  }
  // Parameters for cmdStartLevel that carry only "level".
  static Ref<IParamCollection> LevelParams(int32_t level) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("level", Variant(level));
    return params;
  }
  std::string ResultsText() const { return frame::ParamsText(Results().get()); }
  // The expected time is read from the timer when called, so it matches however long the level
  // took; the cup time and tips are the fixed values of the fixture's level.
  std::string ExpectedResults(const std::string& extra = {}) {
    Ref<IWidget> timer = test::Found(control->FindWidget("timer"));
    return "level_time=" + timer->GetProperty("time_string").ToString() +
           "\nlevel_time_in_sec=" + std::to_string(timer->GetProperty("time_in_sec").ToInt()) +
           "\nlevel_cup_time=60\nlevel_tips=Corners first\n" + extra;
  }
};

TEST_F(PuzzleControlTest, StartBuildsThePiecesWhereTheLevelPutsThemAndPlayBeginsAfterTheStart) {
  StartLevel(1);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Starting);
  // Both pieces exist during the start, but their group stays hidden until play.
  ASSERT_EQ(test::Found(control->FindWidget("elements"))->GetWidgets()->GetCount(), 2);
  EXPECT_FALSE(test::Found(control->FindWidget("elements"))->GetVisible());
  struct {
    const char* name;
    double left, top;
    int32_t z;
    const char* picture;
  } const expected[] = {{"a", 100, 400, 2, "ra"}, {"b", 200, 400, 3, "rb"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    Ref<IWidget> piece = Piece(e.name);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetAnchorLeft(), e.left);
    EXPECT_EQ(piece->GetAnchorTop(), e.top);
    EXPECT_EQ(piece->GetZ(), e.z);
    EXPECT_EQ(PieceState(e.name), "normal");
    EXPECT_EQ(piece->GetProperty("picture").ToString(), e.picture);
    EXPECT_EQ(piece->GetProperty("drag").ToString(), "30x30");
    EXPECT_EQ(piece->GetWidth(), 40);
  }
  EXPECT_EQ(control->GetDragZ(), 4);
  Ref<IWidget> timer = test::Found(control->FindWidget("timer"));
  EXPECT_TRUE(timer->GetPaused());
  EXPECT_EQ(timer->GetTransparentLevel(), 255);
  // The start scenario gets the level name as the "%italy%" key and "Harbour" joined by a newline.
  EXPECT_EQ(control->FindWidget("scenario_group/scenario_start_level")
                ->GetProperty("LevelName")
                .ToString(),
            "%italy%\nHarbour");
  // Nothing is taken before play.
  Frames(1);
  // A press during gs_Starting takes nothing.
  PressOn("a");
  EXPECT_FALSE(control->GetDraggedElement());

  PlayFromStart();
  EXPECT_TRUE(test::Found(control->FindWidget("elements"))->GetVisible());
  // The help screen is shown as play begins.
  EXPECT_EQ(game->ShownNames().back(), "GS_HelpPuzzle");
  EXPECT_FALSE(timer->GetPaused());
  // The help shows at every start of play.
  control->OnCommand(cmdRestartLevel, nullptr);
  PlayFromStart();
  int helps = 0;
  // Counts over the whole history of shown screens, so the start and the restart each add one.
  for (const std::string& name : game->ShownNames()) helps += name == "GS_HelpPuzzle";
  EXPECT_EQ(helps, 2);
}

TEST_F(PuzzleControlTest, ACarriedPieceFollowsThePointerAboveTheOthers) {
  StartLevel(1);
  PlayFromStart();
  game->engine->sounds.clear();
  // "b" is anchored at 200, 400, so the offset is -5, -13.
  Mouse(11, 205, 413);  // 5, 13 inside "b"
  ASSERT_EQ(control->GetDraggedElement(), Piece("b"));
  EXPECT_EQ(PieceState("b"), "draging");
  // The carried piece takes the drag z, so it draws above "a".
  EXPECT_EQ(test::Found(Piece("b"))->GetZ(), 4);
  EXPECT_EQ(control->GetDragOffsetX(), -5);
  EXPECT_EQ(control->GetDragOffsetY(), -13);
  EXPECT_EQ(Sounds("sound_buttonclick"), 1);
  EXPECT_TRUE(test::Found(test::Found(Piece("b"))->FindWidget("draging"))->GetVisible());
  EXPECT_FALSE(test::Found(test::Found(Piece("b"))->FindWidget("normal"))->GetVisible());
  // The pointer at 505, 313 with the offset -5, -13 puts the anchor at 500, 300.
  Mouse(10, 505, 313);
  EXPECT_EQ(test::Found(Piece("b"))->GetAnchorLeft(), 500);
  EXPECT_EQ(test::Found(Piece("b"))->GetAnchorTop(), 300);
  // Put down far from home: it stays there, loose, with the highest ordinary z.
  Mouse(11, 505, 313);
  EXPECT_FALSE(control->GetDraggedElement());
  EXPECT_EQ(PieceState("b"), "normal");
  EXPECT_EQ(test::Found(Piece("b"))->GetAnchorLeft(), 500);
  // The put-down piece leaves the drag z and ends at 2, not at its starting 3.
  EXPECT_EQ(test::Found(Piece("b"))->GetZ(), 2);
  EXPECT_EQ(Sounds("sound_buttonclick"), 2);
  // Only a piece that snaps gets a glide scenario.
  EXPECT_FALSE(control->FindWidget("scenario_group/b"));
  // A move without a piece moves nothing; a press on empty space takes nothing.
  Mouse(10, 100, 100);
  EXPECT_EQ(test::Found(Piece("b"))->GetAnchorLeft(), 500);
  Mouse(11, 700, 50);
  EXPECT_FALSE(control->GetDraggedElement());
  // A press on empty space plays no click.
  EXPECT_EQ(Sounds("sound_buttonclick"), 2);
  // A loose piece can be taken again and again.
  for (int i = 0; i < 3; ++i) {
    Mouse(11, 510, 310);
    EXPECT_EQ(control->GetDraggedElement(), Piece("b"));
    Mouse(11, 510, 310);
    EXPECT_EQ(PieceState("b"), "normal");
  }
}

TEST_F(PuzzleControlTest, APieceSnapsHomeWithinTwentyPixelsOfItsOwnHomeOnly) {
  // Home of "a": (100, 100); "b" belongs at (200, 100).
  struct {
    double left, top;
    bool snaps;
  } const cases[] = {
      {100, 100, true},      {120, 100, true},   {121, 100, false}, {80, 100, true},
      {100, 79, false},      {112, 116, true},   {112, 117, false}, {114.4, 114.4, true},
      {114.6, 114.6, false}, {100, 120.5, true},  // rounds to 20 (half to even)
      {100, 121.5, false},                        // rounds to 22
      {200, 100, false},                          // the home of another piece
  };
  // A piece snaps when its distance from home, rounded half to even, is at most 20: 112, 116 is
  // exactly 20, while 112, 117 is about 20.8; 114.4 on both axes gives about 20.36, which rounds
  // to 20, and 114.6 gives about 20.65, which rounds to 21.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
    StartOrRestart();
    PlayFromStart();
    CarryATo(c.left, c.top);
    EXPECT_FALSE(control->GetDraggedElement());
    // The glide scenario is named after the piece and points at it by a path relative to
    // "scenario_group".
    Ref<IWidget> glide = control->FindWidget("scenario_group/a");
    if (c.snaps) {
      EXPECT_EQ(PieceState("a"), "placed");
      // A placed piece drops to z 1, below every loose piece.
      EXPECT_EQ(test::Found(Piece("a"))->GetZ(), 1);
      ASSERT_TRUE(glide);
      EXPECT_EQ(glide->GetProperty("element_name").ToString(), "../elements/a");
      EXPECT_EQ(glide->GetProperty("final_x").ToString(), "100");
      EXPECT_EQ(glide->GetProperty("final_y").ToString(), "100");
    } else {
      EXPECT_EQ(PieceState("a"), "normal");
      EXPECT_EQ(test::Found(Piece("a"))->GetZ(), 2);
      EXPECT_EQ(test::Found(Piece("a"))->GetAnchorLeft(), c.left);
      EXPECT_EQ(test::Found(Piece("a"))->GetAnchorTop(), c.top);
      EXPECT_FALSE(glide);
    }
    control->OnCommand(cmdStartLevel, nullptr);  // without parameters: nothing
    // The state staying gs_Playing confirms that the command changed nothing.
    EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
  }
}

TEST_F(PuzzleControlTest, APlacedOrGlidingPieceCannotBeTakenAgain) {
  StartLevel(1);
  PlayFromStart();
  // 105, 95 is about 7 px from home, so "a" snaps and starts gliding.
  CarryATo(105, 95);
  ASSERT_EQ(PieceState("a"), "placed");
  Mouse(11, 115, 105);  // on "a", still short of home while its glide runs
  EXPECT_FALSE(control->GetDraggedElement());
  GlideArrives("a");
  // The anchor is set home by hand so that the next press surely lands on the piece.
  test::Found(Piece("a"))->SetAnchorLeft(100);
  test::Found(Piece("a"))->SetAnchorTop(100);
  Mouse(11, 110, 110);
  EXPECT_FALSE(control->GetDraggedElement());
  // A hidden loose piece is not taken either.
  test::Found(Piece("b"))->SetVisible(false);
  Mouse(11, 210, 410);
  EXPECT_FALSE(control->GetDraggedElement());
}

TEST_F(PuzzleControlTest, EveryButtonTakesAndPutsDownButADoubleClickDoesNothing) {
  // Kinds of mouse event: left, middle and right presses.
  for (int32_t kind : {11, 14, 17}) {
    SCOPED_TRACE(kind);
    StartOrRestart();
    PlayFromStart();
    Mouse(kind, 110, 410);
    ASSERT_EQ(control->GetDraggedElement(), Piece("a"));
    // The offset of -10, -10 from the press at 110, 410 leaves the anchor at 102, 102, close
    // enough for "a" to snap.
    Mouse(10, 112, 112);
    Mouse(kind, 112, 112);
    EXPECT_EQ(PieceState("a"), "placed");
  }
  StartOrRestart();
  PlayFromStart();
  // These kinds take nothing, even on a piece.
  for (int32_t kind : {13, 16, 19}) Mouse(kind, 110, 410);
  EXPECT_FALSE(control->GetDraggedElement());
}

TEST_F(PuzzleControlTest, TheLastGlideEndsPlayThenThePictureTheCloseButtonAndTheReport) {
  StartLevel(1);
  PlayFromStart();
  CarryATo(100, 100);
  // With only "a" home, its arrival leaves play running.
  GlideArrives("a");  // one piece home: play goes on
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
  // "b" is pressed 10, 10 inside it, so the pointer at 210, 110 puts its anchor exactly at its
  // home 200, 100.
  Mouse(11, 210, 410);
  Mouse(10, 210, 110);
  Mouse(11, 210, 110);
  ASSERT_EQ(PieceState("b"), "placed");
  // Both pieces count as home, but the level waits for the glide that ends last.
  Frames(5);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
  EXPECT_EQ(Sounds("sound_level_completed"), 0);
  // The last arrival ends play: the state turns to gs_Completing, the completion sound plays once,
  // the timer pauses, and the picture scenario starts.
  GlideArrives("b");
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Completing);
  EXPECT_EQ(Sounds("sound_level_completed"), 1);
  EXPECT_TRUE(test::Found(control->FindWidget("timer"))->GetPaused());
  EXPECT_TRUE(control->FindWidget("scenario_group/scenario_show_image"));
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  // The close button shows 13 frames into the picture, and the pieces' group is hidden by then.
  Frames(13);
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_FALSE(test::Found(control->FindWidget("elements"))->GetVisible());
  Frames(100);
  EXPECT_EQ(StatShows(), 0);  // the finished puzzle waits for the player
  // Presses after the end take nothing.
  Mouse(11, 110, 110);
  EXPECT_FALSE(control->GetDraggedElement());

  // The close button's event starts the end scenario, and the statistics follow 15 frames later.
  frame::SendEvent(screen.get(), Window("button_close").get(), 1);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_TRUE(control->FindWidget("scenario_group/scenario_end_level"));
  Frames(15);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(ResultsText(), ExpectedResults());
  // The statistics screen is not shown a second time.
  Frames(50);
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(PuzzleControlTest, AGlideReportBeforeEveryPieceIsHomeOrOutsidePlayEndsNothing) {
  StartLevel(1);
  // During the start a glide report is ignored.
  GlideArrives("a");
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Starting);
  PlayFromStart();
  // With no piece home yet, the report changes nothing.
  GlideArrives("a");
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
  // A second report after the end does not start the finish again.
  CarryATo(100, 100);
  Mouse(11, 210, 410);
  Mouse(10, 210, 110);
  Mouse(11, 210, 110);
  GlideArrives("b");
  // The repeated report after the level is finished does not play the completion sound again.
  GlideArrives("a");
  EXPECT_EQ(Sounds("sound_level_completed"), 1);
}

TEST_F(PuzzleControlTest, SkipEndsPlayAtOnceButBeforePlayOnlyMarksTheLevel) {
  // During play: the picture, the close button, and results that say so.
  StartLevel(1);
  PlayFromStart();
  // "a" is being carried when the skip comes.
  PressOn("a");
  control->OnCommand(cmdSkipLevel, nullptr);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Completing);
  EXPECT_EQ(Sounds("sound_level_completed"), 1);
  Frames(13);
  ASSERT_TRUE(test::Found(Window("button_close"))->GetVisible());
  control->OnCommand(cmdCloseBoard, nullptr);
  Frames(15);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(ResultsText(), ExpectedResults("skipped=yes\n"));
  // Closing the statistics returns to the map, from which the level starts again.
  game->CloseTop(nullptr);

  // While the start runs: play still begins, and the results of this level say skipped.
  ASSERT_EQ(game->StackNames().back(), "GS_Map");
  StartLevel(1);
  // A skip during the start leaves the state as it is; the mark shows only in the results at the
  // end.
  control->OnCommand(cmdSkipLevel, nullptr);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Starting);
  PlayFromStart();
  CarryATo(100, 100);
  Mouse(11, 210, 410);
  Mouse(10, 210, 110);
  Mouse(11, 210, 110);
  GlideArrives("a");
  GlideArrives("b");
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Completing);
  Frames(13);
  control->OnCommand(cmdCloseBoard, nullptr);
  Frames(15);
  // StatShows counts both finishes of this test.
  ASSERT_EQ(StatShows(), 2);
  EXPECT_EQ(ResultsText(), ExpectedResults("skipped=yes\n"));
}

TEST_F(PuzzleControlTest, ARestartRebuildsTheBoardAndDropsTheCarriedPiece) {
  StartLevel(1);
  PlayFromStart();
  CarryATo(100, 100);
  // "b" is being carried, away from home, when the restart comes.
  PressOn("b");
  Mouse(10, 600, 300);
  control->OnCommand(cmdRestartLevel, nullptr);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Starting);
  EXPECT_FALSE(control->GetDraggedElement());
  EXPECT_FALSE(control->FindWidget("scenario_group/a"));
  EXPECT_EQ(PieceState("a"), "normal");
  // "a" is back at its starting top of 400, even though it had been placed.
  EXPECT_EQ(test::Found(Piece("a"))->GetAnchorTop(), 400);
  EXPECT_EQ(test::Found(Piece("b"))->GetAnchorLeft(), 200);
  // Still two pieces, so the old ones were replaced rather than added to.
  EXPECT_EQ(test::Found(control->FindWidget("elements"))->GetWidgets()->GetCount(), 2);
}

TEST_F(PuzzleControlTest, AnUnknownLevelLeavesTheControlAsItWas) {
  // Level 7 has no definition: no level def is set and the state reads gs_Completing.
  StartLevel(7);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Completing);
  EXPECT_FALSE(control->GetLevelDef());
  // A level without elements starts and can only be skipped.
  control->OnCommand(cmdStartLevel, LevelParams(2).get());
  PlayFromStart();
  EXPECT_EQ(test::Found(control->FindWidget("elements"))->GetWidgets()->GetCount(), 0);
  // Even with no pieces at all, a glide report does not end play.
  GlideArrives("a");
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
}

// No screen is loaded in SetUp; each test loads its own markup.
class PuzzleWithoutGlideTest : public PuzzleTest {};

TEST_F(PuzzleWithoutGlideTest, APieceWhoseGlideCannotRunGoesHomeAtOnceAndCanEndTheLevel) {
  TPuzzleScreenMarkup markup;
  // Without the moving factory no glide can be built, so a placed piece jumps home at once.
  markup.moving_factory = false;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  PressOn("a");
  Mouse(10, 120, 100);  // anchor (110, 90): 14 px from home
  Mouse(11, 120, 100);
  EXPECT_EQ(PieceState("a"), "placed");
  EXPECT_EQ(test::Found(Piece("a"))->GetAnchorLeft(), 100);
  EXPECT_EQ(test::Found(Piece("a"))->GetAnchorTop(), 100);
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
  PressOn("b");
  Mouse(10, 220, 120);
  Mouse(11, 220, 120);
  // Putting "b" home ends the level right away, with no glide to wait for.
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Completing);
  EXPECT_EQ(Sounds("sound_level_completed"), 1);
}

TEST_F(PuzzleWithoutGlideTest, WithoutACloseButtonTheFinishedPuzzleEndsByItself) {
  TPuzzleScreenMarkup markup;
  // Without a close button the finished puzzle needs no click to go on to the statistics.
  markup.close_button = false;
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  control->OnCommand(cmdSkipLevel, nullptr);
  Frames(40);
  ASSERT_EQ(StatShows(), 1);
  // The skip shows in the results as "skipped" = "yes".
  EXPECT_EQ(Results()->GetValue("skipped", Variant("")).ToString(), "yes");
}

class PuzzleRealGlideTest : public PuzzleTest {};

TEST_F(PuzzleRealGlideTest, EachPieceGlidesExactlyHomeAndTheLastArrivalEndsPlay) {
  TPuzzleScreenMarkup markup;
  // The real element-move scenario replaces the test glide.
  markup.moving_type = "scenario_element_move";  // 100 ms
  LoadScreen(markup);
  StartLevel(1);
  PlayFromStart();
  struct {
    const char* name;
    TPoint press, drop;  // the drop leaves the anchor 12, -9 px from home
  } const moves[] = {{"a", {110, 410}, {122, 101}}, {"b", {210, 410}, {222, 101}}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.name);
    Mouse(11, move.press.X, move.press.Y);
    Mouse(10, move.drop.X, move.drop.Y);
    Mouse(11, move.drop.X, move.drop.Y);
    ASSERT_EQ(PieceState(move.name), "placed");
    // The piece reads "placed" from the put-down on, while it is still gliding.
    EXPECT_EQ(Looks(move.name), "placed");  // home from the put-down on, while it glides
    const double home = std::string(move.name) == "a" ? 100 : 200;
    // Partway through the glide the anchor lies strictly between home and the 12 px offset.
    Frames(6);  // on its way
    EXPECT_GT(test::Found(Piece(move.name))->GetAnchorLeft(), home);
    EXPECT_LT(test::Found(Piece(move.name))->GetAnchorLeft(), home + 12);
    EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Playing);
    // After nine more frames the glide has ended exactly at home.
    Frames(9);
    EXPECT_EQ(test::Found(Piece(move.name))->GetAnchorLeft(), home);
    EXPECT_EQ(test::Found(Piece(move.name))->GetAnchorTop(), 100);
    EXPECT_EQ(Looks(move.name), "placed");
  }
  // Only the second arrival ends play, and the completion sound plays once.
  EXPECT_EQ(control->GetState(), TPuzzleGameState::gs_Completing);
  EXPECT_EQ(Sounds("sound_level_completed"), 1);
}

}  // namespace
}  // namespace zk::test::puzzle
