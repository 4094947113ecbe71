/*
 * Exercises the tree control through the screen that TreeTest builds: the board laid out from the
 * level data, the start that keeps clicks out until play, selecting and exchanging leaves, the
 * per-leaf place check that couples must obey, the whole-tree test, skip, restart and the close
 * button that leads to the statistics screen. Each test picks a level with StartLevel and lets the
 * start scenario run with PlayFromStart before clicking. Leaves are checked through their "place"
 * and "state" string properties, and played sounds are counted in the engine's record after
 * clearing it.
 */
#include "game/objects/tree/tree_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/found.h"
#include "tests/game/minigame/minigame_test_util.h"
#include "tests/game/objects/tree/tree_test_util.h"

namespace zk::test::tree {
namespace {

// Number of times Name appears in the record, so a test can tell one sound from two after clearing
// it.
int Count(const std::vector<std::string>& sounds, const std::string& name) {
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

// Each test gets the default screen markup; the level is chosen by the test itself.
class TreeControlTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // The base SetUp gives the game its tree levels first; the screen is then added to that game.
    LoadScreen();
  }
  // Returned by reference so tests can clear the record before the clicks they count.
  std::vector<std::string>& Sounds() { return game->engine->sounds; }
  // Puts leaf Name on Place with State, as play would have left it.
  void Put(const std::string& name, const std::string& place, const std::string& state) {
    Ref<IWidget> leaf = Leaf(name);
    ASSERT_TRUE(leaf) << name;
    // Only these two properties are set, and they are what CheckLeafPlace and IsTreeComplete are
    // checked against below.
    leaf->SetProperty("place", Variant(place));
    leaf->SetProperty("state", Variant(state));
  }
};

TEST_F(TreeControlTest, BoardPutsEachStartFigureOnItsPlaceAndPlayBeginsAfterTheStart) {
  StartLevel(1);
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Starting);
  // One place and one leaf per item of level 1, ten of each.
  ASSERT_EQ(test::Found(control->FindWidget("places"))->GetWidgets()->GetCount(), 10);
  ASSERT_EQ(test::Found(control->FindWidget("icons"))->GetWidgets()->GetCount(), 10);
  // The figure of item "2" starts on the place of item "1".
  Ref<IWidget> poseidon = test::Found(Leaf("2"));
  // 60 is the x of item 1, whose init_leaf names Poseidon, so leaf "2" starts there.
  EXPECT_EQ(poseidon->GetAnchorLeft(), 60);
  EXPECT_EQ(LeafValue("2", "place"), "Zeus");
  EXPECT_EQ(LeafValue("2", "leaf_id"), "Poseidon");
  EXPECT_EQ(LeafValue("1", "place"), "Poseidon");
  EXPECT_EQ(LeafValue("3", "state"), "not_solved");  // on its own place, yet untested
  // The place's goal is copied from item 7's goal attribute.
  EXPECT_EQ(test::Found(control->FindWidget("places/7"))->GetProperty("goal").ToString(),
            "Flegii Garmonia");
  Ref<IWidget> timer = test::Found(control->FindWidget("timer"));
  // During the start the timer neither runs nor shows.
  EXPECT_TRUE(timer->GetPaused());
  EXPECT_FALSE(timer->GetVisible());
  // The start scenario gets the fixture's "greece" in percent signs, a newline, then level 1's
  // LevelName "Olympus".
  EXPECT_EQ(control->FindWidget("scenario_group/scenario_start_level")
                ->GetProperty("LevelName")
                .ToString(),
            "%greece%\nOlympus");
  // No click counts before play.
  ClickLeaf("1");
  // The click falls on leaf "1", but the state is still gs_Starting, so nothing is selected.
  EXPECT_FALSE(control->GetSelectedLeaf());

  PlayFromStart();
  // PlayFromStart ends with the help screen named in the fixture as the last screen shown.
  EXPECT_EQ(game->ShownNames().back(), "GS_HelpTree");
  EXPECT_FALSE(timer->GetPaused());
  EXPECT_TRUE(timer->GetVisible());
  // 20 is the start scenario's timer_y in the markup; the timer itself was laid out at -50.
  EXPECT_EQ(timer->GetAnchorTop(), 20);
}

TEST_F(TreeControlTest, ExchangesSolveTheTreeAndTheCloseButtonLeadsToTheReport) {
  StartLevel(1);
  PlayFromStart();
  Sounds().clear();
  ClickLeaf("1");
  // Leaf "1" carries the Zeus figure on place "Poseidon" at x 120; the first click selects and
  // highlights it.
  EXPECT_TRUE(test::Found(Leaf("1"))->GetProperty("highlight").ToBool());
  // The second click exchanges the two: "1" moves to place "Zeus" at x 60 and "2" to "Poseidon" at
  // x 120, so both stand on their own places and are tested.
  ClickLeaf("2");
  EXPECT_FALSE(control->GetSelectedLeaf());
  EXPECT_FALSE(test::Found(Leaf("1"))->GetProperty("highlight").ToBool());
  EXPECT_EQ(LeafValue("1", "place"), "Zeus");
  EXPECT_EQ(test::Found(Leaf("1"))->GetAnchorLeft(), 60);
  EXPECT_EQ(LeafValue("2", "place"), "Poseidon");
  EXPECT_EQ(test::Found(Leaf("2"))->GetAnchorLeft(), 120);
  EXPECT_EQ(LeafValue("1", "state"), "solved");
  EXPECT_EQ(LeafValue("2", "state"), "solved");
  EXPECT_TRUE(test::Found(test::Found(Leaf("1"))->FindWidget("Tick"))->GetVisible());
  // One correct-place sound for each solved leaf and one click sound for each click.
  EXPECT_EQ(Count(Sounds(), "sound_correct_place"), 2);
  EXPECT_EQ(Count(Sounds(), "sound_buttonclick"), 2);

  // A solved leaf no longer moves: clicking it selects nothing.
  ClickLeaf("1");
  EXPECT_FALSE(control->GetSelectedLeaf());

  // Level 1's other swapped pair; exchanging it leaves every leaf home.
  ClickLeaf("7");
  ClickLeaf("8");
  // The exchange itself does not end play.
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Playing);
  Frames(1);  // the whole-tree test of the next frame ends play
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Completing);
  EXPECT_EQ(Count(Sounds(), "sound_level_completed"), 1);
  EXPECT_TRUE(test::Found(control->FindWidget("timer"))->GetPaused());
  // The close button waits for the tips to hide; with hide_duration 100 ms, twelve frames of 10 ms
  // are enough.
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  Frames(12);
  EXPECT_TRUE(test::Found(Window("button_close"))->GetVisible());
  EXPECT_EQ(test::Found(Window("game_tip"))->GetAnchorTop(), -40);
  EXPECT_EQ(test::Found(Window("button_menu"))->GetAnchorLeft(), 800);
  EXPECT_EQ(test::Found(Window("button_skip"))->GetAnchorLeft(), -100);
  EXPECT_FALSE(test::Found(control->FindWidget("timer"))->GetVisible());
  Frames(100);
  EXPECT_EQ(StatShows(), 0);  // the finished tree waits for the player

  // Pressing the close button hides it at once; the next frame hides the board and background, and
  // the end scenario of 100 ms then brings up the statistics screen.
  frame::SendEvent(screen.get(), Window("button_close").get(), 1);
  EXPECT_FALSE(test::Found(Window("button_close"))->GetVisible());
  Frames(1);
  EXPECT_FALSE(test::Found(control->FindWidget("icons"))->GetVisible());
  EXPECT_FALSE(test::Found(Window("bg"))->GetVisible());
  Frames(14);
  ASSERT_EQ(StatShows(), 1);
  Ref<IWidget> timer = test::Found(control->FindWidget("timer"));
  // The report takes the time from the timer and cup_time 90 and level_tips from level 1's
  // extraparams.
  EXPECT_EQ(frame::ParamsText(Results().get()),
            "level_time=" + timer->GetProperty("time_string").ToString() +
                "\nlevel_time_in_sec=" + std::to_string(timer->GetProperty("time_in_sec").ToInt()) +
                "\nlevel_cup_time=90\nlevel_tips=Count the generations\n");
}

TEST_F(TreeControlTest, ClicksSelectClearAndExchangeALeafWithItself) {
  StartLevel(1);
  PlayFromStart();
  Sounds().clear();
  // Leaf "4" stands on its own place but is not_solved until tested, so it can still be selected.
  ClickLeaf("4");
  EXPECT_EQ(control->GetSelectedLeaf(), Leaf("4"));
  game->Click(700, 400);  // empty space
  EXPECT_FALSE(control->GetSelectedLeaf());
  EXPECT_FALSE(test::Found(Leaf("4"))->GetProperty("highlight").ToBool());
  EXPECT_EQ(Count(Sounds(), "sound_buttonclick"), 2);

  // On its own place from the start: selecting it and clicking it again solves it, tested
  // twice. A right press works like a left one.
  control->MouseDown(200, 120, 0, 1);
  control->MouseDown(200, 120, 0, 1);
  EXPECT_EQ(LeafValue("3", "state"), "solved");
  EXPECT_EQ(test::Found(Leaf("3"))->GetAnchorLeft(), 180);
  EXPECT_EQ(Count(Sounds(), "sound_correct_place"), 2);

  // A wrong exchange solves nothing: Zeus's figure onto Ares's place.
  ClickLeaf("1");
  ClickLeaf("4");
  // Leaf "1" takes Gefest's place and leaf "4" takes place "Poseidon"; neither figure fits, so
  // both stay not_solved.
  EXPECT_EQ(LeafValue("1", "place"), "Gefest");
  EXPECT_EQ(LeafValue("1", "state"), "not_solved");
  EXPECT_EQ(LeafValue("4", "state"), "not_solved");

  // Clicking a solved leaf while one is selected clears the selection; the bounds are inclusive.
  ClickLeaf("4");
  // (220, 140) is the far corner of the 40 x 40 box of leaf "3" at (180, 100); the hit on that
  // solved leaf exchanges nothing.
  game->Click(180 + 40, 100 + 40);
  EXPECT_FALSE(control->GetSelectedLeaf());
  EXPECT_EQ(LeafValue("4", "place"), "Poseidon");
}

TEST_F(TreeControlTest, CouplesRuleDecidesByTheFirstSolvedOppositeLeaf) {
  StartLevel(2);
  PlayFromStart();
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> board;  // name, place, state
    std::string place;                            // tried for "9" (Alkiona)
    bool accepted;
  };
  // From these cases: "9" needs a place whose goal names Alkiona; a solved "5" decides first, home
  // if "5" is home and crossed if "5" is crossed; failing that a solved "6" decides the same way;
  // a solved "10" never decides.
  const Case cases[] = {
      {"no opposite solved: any admitting place", {}, "Eidotea", true},
      {"no opposite solved: its own place", {}, "Alkiona", true},
      {"goal without the figure", {}, "Zeus", false},
      {"partner solved crossed", {{"5", "Protei", "solved"}}, "Eidotea", true},
      {"partner solved crossed, own place refused", {{"5", "Protei", "solved"}}, "Alkiona", false},
      {"partner solved at home", {{"5", "Idas", "solved"}}, "Alkiona", true},
      {"partner solved at home, crossed refused", {{"5", "Idas", "solved"}}, "Eidotea", false},
      {"other couple's first member decides", {{"6", "Idas", "solved"}}, "Eidotea", true},
      {"other couple's first member decides, own refused",
       {{"6", "Idas", "solved"}},
       "Alkiona",
       false},
      {"the partner before the other",
       {{"5", "Idas", "solved"}, {"6", "Idas", "solved"}},
       "Alkiona",
       true},
      {"same member of the other couple never consulted",
       {{"10", "Eidotea", "solved"}},
       "Alkiona",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The board carries over between cases, so 5, 6 and 10 go back to a place that decides
    // nothing.
    for (const char* name : {"5", "6", "10"}) Put(name, "Gefest", "not_solved");
    for (const auto& row : c.board) Put(row[0], row[1], row[2]);
    Put("9", c.place, "not_solved");
    // Called directly, without a click or an exchange.
    control->CheckLeafPlace(Leaf("9").get());
    EXPECT_EQ(LeafValue("9", "state"), c.accepted ? "solved" : "not_solved");
  }
}

TEST_F(TreeControlTest, WholeTreeAllowsSwappedCouplesAndSwappedSiblings) {
  StartLevel(2);
  // Leaf K + 1's own place is home[K].
  const std::vector<std::string> home = {"Zeus",   "Poseidon", "Ares",     "Gefest",  "Idas",
                                         "Protei", "Flegii",   "Garmonia", "Alkiona", "Eidotea"};
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> moves;  // leaf name, place
    bool complete;
  };
  // From these cases: couples 5/6 and 9/10 must both stay home or both be crossed; 7 and 8 may
  // change places although each goal names one figure; any other leaf away fails.
  const Case cases[] = {
      {"all home", {}, true},
      {"couples swapped",
       {{"5", "Protei"}, {"9", "Eidotea"}, {"6", "Idas"}, {"10", "Alkiona"}},
       true},
      {"siblings swapped", {{"7", "Garmonia"}, {"8", "Flegii"}}, true},
      {"one couple split", {{"5", "Protei"}, {"6", "Idas"}}, false},
      {"Zeus away", {{"1", "Ares"}}, false},
      {"second members swapped alone", {{"9", "Eidotea"}, {"10", "Alkiona"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < home.size(); ++i) Put(std::to_string(i + 1), home[i], "not_solved");
    for (const auto& [name, place] : c.moves) Put(name, place, "not_solved");
    EXPECT_EQ(control->IsTreeComplete(), c.complete);
  }
  // A missing leaf fails the test.
  for (size_t i = 0; i < home.size(); ++i) Put(std::to_string(i + 1), home[i], "not_solved");
  // Removing leaf "4" from "icons" leaves its place without a figure.
  test::Found(control->FindWidget("icons"))->GetWidgets()->Delete(Variant("4"));
  EXPECT_FALSE(control->IsTreeComplete());
}

TEST_F(TreeControlTest, SkipEndsPlayAndIsReportedAfterTheCloseButton) {
  StartLevel(1);
  // A skip during the start scenario only marks the level.
  control->OnCommand(cmdSkipLevel, nullptr);
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Starting);
  PlayFromStart();
  // The skip given during the start is kept once play begins.
  EXPECT_TRUE(control->GetSkipped());
  // The skip button ends play at once, without the whole-tree test.
  frame::SendEvent(screen.get(), Window("button_skip").get(), 1);
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Completing);
  Frames(12);
  game->ClickWidget("button_close");
  Frames(15);
  ASSERT_EQ(StatShows(), 1);
  EXPECT_EQ(Results()->GetValue("skipped", Variant()).ToString(), "yes");
  // The statistics screen closes: the game screen closes with the speed award.
  game->CloseTop(nullptr);
  EXPECT_EQ(game->closed.back().name, "GS_GameTree");
  // Even a skipped level closes as completed, with no speed award.
  EXPECT_EQ(frame::ParamsText(game->closed.back().params.get()),
            "level_completed=yes\naward_speed=no\n");
}

TEST_F(TreeControlTest, RestartRebuildsTheBoardAndShowsTheHelpAgain) {
  StartLevel(1);
  PlayFromStart();
  ClickLeaf("1");
  ClickLeaf("2");
  // Restart returns to the start with the skip mark cleared and the board rebuilt from the level
  // data.
  control->OnCommand(cmdRestartLevel, nullptr);
  EXPECT_EQ(control->GetState(), TTreeGameState::gs_Starting);
  EXPECT_FALSE(control->GetSkipped());
  EXPECT_EQ(LeafValue("1", "place"), "Poseidon");
  EXPECT_EQ(LeafValue("1", "state"), "not_solved");
  // Rebuilt, not added to: still ten leaves.
  EXPECT_EQ(test::Found(control->FindWidget("icons"))->GetWidgets()->GetCount(), 10);
  const auto helps = [this] {
    return std::count_if(game->shown.begin(), game->shown.end(),
                         [](const auto& call) { return call.name == "GS_HelpTree"; });
  };
  EXPECT_EQ(helps(), 1);
  PlayFromStart();
  EXPECT_EQ(helps(), 2);
}

}  // namespace
}  // namespace zk::test::tree
