#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/objects/tree/tree_control.h"
#include "tests/game/minigame/minigame_screen_test.h"

namespace zk::test::tree {

// The tree screen "GS_GameTree" laid out for the tests: the control at the origin with
// "places", "icons", "fixed", "timer" and "scenario_group"; each leaf a 40 x 40 box with a
// hidden "Tick"; the scenarios are the game's own with the given timings.
struct TTreeScreenMarkup {
  int32_t start_duration = 100;
  int32_t hide_duration = 100;  // below 0: an empty "duration"
  int32_t end_duration = 100;
  bool close_button = true;
  std::string control_factories;  // more factories of the control
  std::string Xml() const;
};

// Ten places of the fixed tree, place K at (60 * K, 100). Level 1 starts with two exchanges
// to make: "1" (Zeus) and "2" (Poseidon) swapped, "7" (Flegii) and "8" (Garmonia) swapped.
// Level 2 starts with "1" and "2" swapped and the couples crossed: "5"/"6" (Idas/Protei) and
// "9"/"10" (Alkiona/Eidotea). Level 3 has no leafs.
extern const char* const kTreeLevels;

class TreeTest : public MiniGameScreenTest<TZimbrokControlGameTree> {
 protected:
  TreeTest()
      : MiniGameScreenTest(
            {"GS_GameTree", "control_game_tree", "GS_StatMosaic", {"GS_HelpTree"}, "greece"}) {}
  void SetUp() override { SetUpGame(kTreeLevels); }

  void LoadScreen(const TTreeScreenMarkup& markup = {}) { AddGameScreen(markup.Xml()); }
  Ref<IWidget> Leaf(const std::string& name);
  // A click at the middle of the leaf of that name, where it stands now.
  void ClickLeaf(const std::string& name);
  std::string LeafValue(const std::string& name, const char* property);
};

}  // namespace zk::test::tree
