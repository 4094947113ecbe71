#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/objects/path/path_control.h"
#include "tests/game/minigame/minigame_screen_test.h"

namespace zk::test::path {

// A path level: its board and the types of the cells it fixes ("r_c" = type).
struct TPathLevel {
  int32_t number = 1;
  std::string gs_name = "GS_GamePath";
  int32_t rows = 2;
  int32_t cols = 2;
  std::string first_out = "1";
  std::string path_out = "-2";
  std::vector<std::pair<std::string, std::string>> paths;
  std::string Xml() const;
};

// The path screen laid out for the tests: the control at the origin with "fixed" (holding
// "timer"), "cells" and "scenario_group"; each piece a group of two 40 x 40 looks whose
// "angle" is a plain value, so the board's pitch of 40 makes neighbours share their borders.
// Pieces: "path_element_line", "path_element_turn" and "path_element_cross" (a type that
// connects nothing). The scenarios are the game's own with the given timings.
struct TPathScreenMarkup {
  int32_t start_duration = 100;
  int32_t end_duration = 100;
  bool close_button = true;
  bool level_name = false;  // a "text_visualization" factory with a reveal of 1015 ms
  std::string Xml() const;
};

class PathTest : public MiniGameScreenTest<TZimbrokControlGamePath> {
 protected:
  PathTest()
      : MiniGameScreenTest({"GS_GamePath",
                            "control_game_path",
                            "GS_StatMosaic",
                            {"GS_HelpPath", "GS_HelpPath2"},
                            "amazonia"}) {}
  void SetUp() override { SetUpGame(nullptr); }

  // Level definitions for the game parameter "level_defs".
  void SetLevels(const std::vector<TPathLevel>& levels);
  // Adds the screen "GS_GamePath" to the game; once per test (later calls keep it).
  void LoadScreen(const TPathScreenMarkup& markup = {}) {
    if (!screen) AddGameScreen(markup.Xml());
  }
  void StartLevel(int32_t level, const std::string& screen_name = "GS_GamePath") {
    StartLevelOn(screen_name, level);
  }
  Ref<IWidget> Piece(int32_t row, int32_t col);
  int32_t Angle(int32_t row, int32_t col);
  std::string State(int32_t row, int32_t col);
  // A click (press and release) at the middle of the piece.
  void ClickPiece(int32_t row, int32_t col);
  // Clicks the piece until it stands at Angle.
  void TurnTo(int32_t row, int32_t col, int32_t angle);
  int Count(const std::string& sound) const;
};

// Board origin and pitch of the test levels.
inline constexpr int32_t kStartX = 100;
inline constexpr int32_t kStartY = 100;
inline constexpr int32_t kPitch = 40;

}  // namespace zk::test::path
