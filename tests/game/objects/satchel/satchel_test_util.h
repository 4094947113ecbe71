#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/objects/satchel/satchel_control.h"
#include "tests/game/minigame/minigame_screen_test.h"

namespace zk::test::satchel {

// The satchel screen "GS_GameSatchel" laid out for the tests: the control at the origin with
// "fixed" (holding a timer face), "elements", "timer" and "scenario_group"; each element a
// box of its level's "width" x "height" with the looks "normal", "draging" and "placed"; the
// glides are named after their element; the start and end scenarios are the game's own.
struct TSatchelScreenMarkup {
  int32_t start_duration = 100;
  int32_t end_duration = 100;
  int32_t glide_duration = 200;
  bool close_button = true;
  std::string Xml() const;
};

// Level 1: a 2 x 2 grid of 50 px cells, cell (0, 0) at (300, 200); "a" and "b" cover two cells
// of a row each and start at (100, 400) and (200, 400). Level 2: a 3 x 3 grid of 40 px cells at
// (100, 100) with "l" (rows 3 and 1), "sq" (two columns of 2) and "bar" (one column of 3).
extern const char* const kSatchelLevels;

class SatchelTest : public MiniGameScreenTest<TZimbrokControlGameSatchel> {
 protected:
  SatchelTest()
      : MiniGameScreenTest({"GS_GameSatchel",
                            "control_game_satchel",
                            "GS_StatMosaic",
                            {"GS_HelpSatchel"},
                            "europe"}) {}
  void SetUp() override { SetUpGame(kSatchelLevels); }

  void LoadScreen(const TSatchelScreenMarkup& markup = {}) { AddGameScreen(markup.Xml()); }
  Ref<IWidget> Element(const std::string& name);
  std::string ElementValue(const std::string& name, const char* property);
  // A press at the element's top left corner plus (5, 5), where it stands now, with Button.
  void PressOn(const std::string& name, uint8_t button = 0);
  // Picks Name up, puts its anchor at (X, Y) and puts it down with a press of Button.
  void Drop(const std::string& name, double x, double y, uint8_t button = 0);
  // Frames until no glide runs.
  void SettleGlides();
  bool Occupied(int32_t row, int32_t col) const;
};

}  // namespace zk::test::satchel
