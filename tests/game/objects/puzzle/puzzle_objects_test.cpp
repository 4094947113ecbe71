/*
 * Checks that a puzzle piece shows the child look that matches its "state" property. Setting
 * "moving" keeps whichever look was already shown, and "lost" hides all three looks. A piece whose
 * "placed" look has been deleted still hides its other looks when placed.
 */
#include "game/objects/puzzle/puzzle_objects.h"

#include <gtest/gtest.h>

#include "support/found.h"
#include "tests/game/objects/puzzle/puzzle_test_util.h"

namespace zk::test::puzzle {
namespace {

using PuzzleObjectsTest = PuzzleTest;

TEST_F(PuzzleObjectsTest, APieceShowsTheLookOfItsStateAndKeepsItWhileMoving) {
  LoadScreen();
  StartLevel(1);
  struct {
    const char* state;
    const char* looks;
  } const steps[] = {
      {"draging", "draging"}, {"moving", "draging"}, {"placed", "placed"}, {"moving", "placed"},
      {"normal", "normal"},   {"lost", ""},          {"moving", ""},       {"normal", "normal"},
  };
  // The factory spawns each piece with state=normal, so before any change only "normal" shows.
  EXPECT_EQ(Looks("a"), "normal");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.state);
    // Each step builds on the one before, so "moving" is checked once after "draging", once after
    // "placed" and once after "lost".
    test::Found(Piece("a"))->SetProperty("state", Variant(step.state));
    EXPECT_EQ(PieceState("a"), step.state);
    EXPECT_EQ(Looks("a"), step.looks);
  }
  // A piece without one of the looks still takes the others; other properties leave the looks.
  test::Found(Piece("b"))->GetWidgets()->Delete(Variant("placed"));
  // With "placed" gone nothing is left visible, so the switch still hides the looks that remain
  // instead of failing.
  test::Found(Piece("b"))->SetProperty("state", Variant("placed"));
  EXPECT_FALSE(test::Found(test::Found(Piece("b"))->FindWidget("normal"))->GetVisible());
  EXPECT_FALSE(test::Found(test::Found(Piece("b"))->FindWidget("draging"))->GetVisible());
  test::Found(Piece("b"))->SetProperty("picture", Variant("draging"));
  EXPECT_FALSE(test::Found(test::Found(Piece("b"))->FindWidget("draging"))->GetVisible());
}

}  // namespace
}  // namespace zk::test::puzzle
