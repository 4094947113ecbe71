#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/objects/cards/card_control.h"
#include "tests/game/minigame/minigame_screen_test.h"

namespace zk::test::cards {

// The reaction screen "GS_GameReaction" laid out for the tests: the control at the origin with
// "cards" at (100, 100), "counter", "control_animal" (its "animation_catch" lasts 200 ms),
// "timer" and "scenario_group"; the window's "mat" and "game_tip" (resting at 560). Cards are
// 40 x 40 boxes on a pitch of 50 whose picture turns in 100 ms; the fish flies 300 ms to
// (600, 300); the level's name is given 150 ms.
struct TReactionScreenMarkup {
  int32_t cols = 3;
  int32_t rows = 2;
  int32_t probability_good = 50;
  int32_t open_time = 1000;
  int32_t start_duration = 100;
  int32_t end_duration = 100;
  bool end_scenario = true;
  std::string Xml() const;
};

// Level 1: "goal" 2, "cup_time" 60, "cup_accuracy" 50. Level 2: "goal" 0.
extern const char* const kReactionLevels;

class ReactionTest : public MiniGameScreenTest<TControlCardHits> {
 protected:
  ReactionTest()
      : MiniGameScreenTest({"GS_GameReaction",
                            "control_game_reaction",
                            "GS_StatReaction",
                            {"GS_HelpReaction"},
                            "coast"}) {}
  void SetUp() override;

  void LoadScreen(const TReactionScreenMarkup& markup = {}) { AddGameScreen(markup.Xml()); }
  // Frames until the board is live; the help screen is closed again.
  void PlayFromStart();
  Ref<IWidget> Card(int32_t index);
  // A click at the middle of the card at Index.
  void ClickCard(int32_t index);
  // Turns the card at Index face up and lets the turn end, as an opening would.
  void ShowFace(int32_t index);
};

}  // namespace zk::test::cards
