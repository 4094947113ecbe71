#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/pictures/diffs/diffs_control.h"
#include "tests/game/minigame/minigame_screen_test.h"

namespace zk::test::diffs {

// The markup of a find-the-differences screen "GS_GameDiffs" laid out for the tests: the
// copies "group1" at (20, 100) and "group2" at (420, 100), each a 360 x 400 picture with its
// diffs group at its origin; patches are plain boxes (hit in their rectangle). The scenarios
// are the game's own with the given timings; Extra adds factories to the control.
struct TDiffsScreenMarkup {
  int32_t start_duration = 100;
  int32_t end_duration = 130;
  int32_t pause_duration = 50;
  int32_t final_duration = 130;
  int32_t find_duration = 100;
  std::string control_factories;
  std::string Xml() const;
};

// Level definitions for the tests: level 1 has three differences ("a" and "c" on the first
// copy, "b" on the second; "c" lies in the top band), level 2 the same three patches with
// "diffs_cnt" 2, level 3 no "diffs_cnt".
extern const char* const kDiffsLevels;

// A game with the diffs screen, a plain statistics and help screen and a current profile.
class DiffsTest : public MiniGameScreenTest<TZimbrokControlGameDiffs> {
 protected:
  DiffsTest()
      : MiniGameScreenTest(
            {"GS_GameDiffs", "control_game_diffs", "GS_StatDiffs", {"GS_HelpDiffs"}, "europe"}) {}
  void SetUp() override { SetUpGame(kDiffsLevels, true); }

  void LoadScreen(const TDiffsScreenMarkup& markup = {}) { AddGameScreen(markup.Xml()); }
  // A press and release at a point of the screen, the pointer moved there first.
  void Click(int32_t x, int32_t y) { game->Click(x, y); }
  Ref<IWidget> Patches(int picture);
};

}  // namespace zk::test::diffs
