#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/objects/puzzle/puzzle_control.h"
#include "tests/game/minigame/minigame_screen_test.h"

namespace zk::test::puzzle {

// The puzzle screen "GS_GamePuzzle" laid out for the tests: the control at the origin with
// "elements", "scenario_group", "timer", "puzzle_picture", "puzzle_picture_under" and
// "fixed/frame"; each piece a 40 x 40 box with the three looks "normal", "draging" and
// "placed". The glide ("scenario_moving", named after the piece) is a plain state scenario
// that never ends by itself, so that a test decides when a glide reports; with
// moving_factory false there is none.
struct TPuzzleScreenMarkup {
  int32_t start_duration = 100;
  int32_t show_duration = 100;
  int32_t end_duration = 100;
  bool close_button = true;
  bool moving_factory = true;
  std::string moving_type = "state_scenario";
  std::string control_factories;  // more factories of the control
  std::string Xml() const;
};

// Level 1: piece "a" starts at (100, 400) and belongs at (100, 100), piece "b" starts at
// (200, 400) and belongs at (200, 100). Level 2 has no elements.
extern const char* const kPuzzleLevels;

class PuzzleTest : public MiniGameScreenTest<TZimbrokControlGamePuzzle> {
 protected:
  PuzzleTest()
      : MiniGameScreenTest(
            {"GS_GamePuzzle", "control_game_puzzle", "GS_StatMosaic", {"GS_HelpPuzzle"}, "italy"}) {
  }
  void SetUp() override { SetUpGame(kPuzzleLevels); }

  void LoadScreen(const TPuzzleScreenMarkup& markup = {}) { AddGameScreen(markup.Xml()); }
  // The level started with the picture "lvl_x".
  void StartLevel(int32_t level) {
    StartLevelOn("GS_GamePuzzle", level, {{"resourcename", "lvl_x"}});
  }
  Ref<IWidget> Piece(const std::string& name);
  std::string PieceState(const std::string& name);
  // The looks of the piece shown, among "normal", "draging" and "placed", joined by ",".
  std::string Looks(const std::string& name);
  // A mouse event of that kind at a point of the screen (10 move, 11 left press...).
  void Mouse(int32_t kind, int32_t x, int32_t y);
  // A left press at 10, 10 inside the piece, where it stands now.
  void PressOn(const std::string& name);
  // The glide of piece Name tells the control it has arrived.
  void GlideArrives(const std::string& name);
  int Sounds(const std::string& name) const;
};

}  // namespace zk::test::puzzle
