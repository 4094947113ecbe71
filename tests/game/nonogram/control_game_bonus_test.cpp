#include "game/nonogram/control_game_bonus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/random.h"
#include "game/common/game_commands.h"
#include "game/nonogram/grid_defs.h"
#include "game/nonogram/nonogram_test_util.h"
#include "shell/player/high_scores.h"
#include "support/found.h"
#include "support/registered_classes.h"

namespace zk::test {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kGrid = R"(<grids><grid name="1_8"><properties>
  <param name="start_x" value="100"/><param name="start_y" value="100"/>
  <param name="regular_shift" value="2"/><param name="fivefold_shift" value="0"/>
  <param name="info_shift_x" value="-30"/><param name="info_shift_y" value="-32"/>
  <param name="info_regular_shift" value="2"/></properties></grid></grids>)";

// The board most cases play: six filled cells, then two empty ones.
constexpr const char* kBoard = "11111100";

// The bonus control in its window, with the board layout published as the nonogram control
// publishes it, a current profile "ann", and the tools off (left button arrow, right hammer).
class ControlGameBonusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    screen = Create<TNonogramScreen>();
    screen->game->profiles->GetOrCreateProfile("ann");
    screen->game->profiles->SetCurrentProfile("ann");
    screen->Load(ReadFixture("tests/game/fixtures/bonus_window.xml"));
    Ref<TGridDefCollection> grids = Create<TGridDefCollection>();
    Query<IPersistObject>(grids)->Load(LoadHierStorageFromText(kGrid).get());
    screen->game->params->SetValue("grid_defs", Variant(Ref<IGridDefCollection>(grids)));
    Ref<IParamCollection> tools = CreateParamCollection();
    tools->SetValue("tools_state", Variant("nonactive"));
    test::Found(screen->FindWidget("control_tools"))->OnCommand(cmdToolsState, tools.get());
  }
  void TearDown() override {
    screen.reset();
    ClearObjectRegistry();
  }

  TZimbrokControlGameBonus* Control() {
    return dynamic_cast<TZimbrokControlGameBonus*>(
        screen->FindWidget("control_game_nonogram").get());
  }
  // Publishes one board per text as the rounds of Level (one row of eight cells each), named
  // "<level>_<n>".
  void UseBoards(const std::string& level, const Texts& boards) {
    std::string xml = "<level_defs>";
    for (size_t i = 0; i < boards.size(); ++i) {
      xml += R"(<level_def name=")" + level + "_" + std::to_string(i + 1) +
             R"(" extraparams="Level=)" + level + R"(\rows=1\cols=8"><rows><row name="0" cells=")" +
             boards[i] + R"("/></rows></level_def>)";
    }
    Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
    Query<IPersistObject>(defs)->Load(LoadHierStorageFromText(xml + "</level_defs>").get());
    screen->game->params->SetValue("level_bonus_defs", Variant(Ref<ILevelDefCollection>(defs)));
  }
  void Command(int32_t code, int32_t rounds, const std::string& error_pos, int32_t seconds) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("LevelName", Variant("north_america"));
    params->SetValue("rounds", Variant(rounds));
    params->SetValue("error_pos", Variant(error_pos));
    params->SetValue("total_leveltime", Variant(seconds));
    params->SetValue("bg_image", Variant("backdrop"));
    Control()->OnCommand(code, params.get());
  }
  void Start(int32_t rounds, const std::string& error_pos = "9", int32_t seconds = 90) {
    Command(cmdStartLevel, rounds, error_pos, seconds);
  }
  // The start scenario of the current round reports its end: play begins.
  void Begin() {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("scenario_to_finalize",
                     Variant(Control()->GetCurrentRound() == 1 ? "scenario_start_level"
                                                               : "scenario_nonogram_start_round"));
    Control()->OnCommand(cmdScenarioFinished, params.get());
    ASSERT_EQ(Control()->GetState(), TZimbrokControlGameBonus::kStatePlaying);
  }
  // A click on cell Col: the arrow with the left button, the hammer with the right.
  void Click(int32_t col, bool hammer) {
    Ref<IWidget> cell =
        screen->FindWidget("control_game_nonogram/grid/cells/cell0_" + std::to_string(col));
    ASSERT_TRUE(cell) << col;
    const int32_t x = static_cast<int32_t>(cell->GetAnchorLeft()) + 20;
    const int32_t y = static_cast<int32_t>(cell->GetAnchorTop()) + 20;
    screen->Mouse(hammer ? 17 : 11, x, y);
    screen->Mouse(hammer ? 18 : 12, x, y);
  }
  // Claims every cell of the current board rightly, from the left.
  void Solve() {
    for (int32_t c = 0; c < 8; ++c) Click(c, Control()->GetSolution(0, c) == 0);
  }
  // The texts of the flying points running now, in the order they started.
  Texts Flying() {
    Texts texts;
    Ref<IWidgetCollection> group =
        test::Found(screen->FindWidget("control_game_nonogram/scenario_group")->GetWidgets());
    for (int i = 0; i < group->GetCount(); ++i) {
      Ref<IWidget> w = group->GetWidgetByIndex(i);
      if (w->GetName().rfind("fly", 0) == 0) texts.push_back(w->GetProperty("text").ToString());
    }
    return texts;
  }
  Ref<IParamCollection> LastEvent(int32_t code) {
    EXPECT_FALSE(screen->events.empty());
    if (screen->events.empty()) return CreateParamCollection();
    EXPECT_EQ(screen->events.back().code, code);
    return screen->events.back().params;
  }
  static std::string Value(IParamCollection* params, const std::string& name) {
    return params->GetValue(name, Variant("<none>")).ToString();
  }

  Ref<TNonogramScreen> screen;
};

// One step of a scripted player: the arrow or the hammer on a cell, play time passing, or a
// hint asked for.
struct Step {
  enum Kind { Arrow, Hammer, Wait, Hint } kind;
  int32_t value;  // the cell's column, or milliseconds
};

TEST_F(ControlGameBonusTest, CellsEarnComboAwardsAndErrorsCostPointsDownToZero) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Texts flying;
    int32_t points;
  };
  const Case cases[] = {
      {"a combo within the window grows by 5 a cell",
       {{Step::Arrow, 0},
        {Step::Wait, 1000},
        {Step::Arrow, 1},
        {Step::Wait, 2490},
        {Step::Arrow, 2}},
       {"+ 50", "+ 55", "+ 60"},
       165},
      {"a cell 2500 ms of play after the last starts again at 50",
       {{Step::Arrow, 0},
        {Step::Wait, 2500},
        {Step::Arrow, 1},
        {Step::Wait, 3000},
        {Step::Hammer, 7}},
       {"+ 50", "+ 50", "+ 50"},
       150},
      {"a wrong cell costs 300, never below 0, and ends the combo",
       {{Step::Arrow, 0}, {Step::Arrow, 1}, {Step::Arrow, 2}, {Step::Hammer, 3}, {Step::Hammer, 6}},
       {"+ 50", "+ 55", "+ 60", "- 300", "+ 50"},
       50},
      {"a wrong cell takes exactly 300 from more",
       {{Step::Arrow, 0},
        {Step::Arrow, 1},
        {Step::Arrow, 2},
        {Step::Arrow, 3},
        {Step::Arrow, 4},
        {Step::Arrow, 5},
        {Step::Arrow, 6}},
       {"+ 50", "+ 55", "+ 60", "+ 65", "+ 70", "+ 75", "- 300"},
       375 - 300},
      {"a cell opened as a hint earns the award and keeps the combo",
       {{Step::Arrow, 0}, {Step::Hint, 0}, {Step::Arrow, 7}, {Step::Arrow, 1}},
       {"+ 50", "+ 55", "+ 60"},
       165},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseBoards("north_america", {kBoard});
    Start(1);
    Begin();
    screen->Run(BonusComboWindow);  // a combo of the case before runs out
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::Arrow:
          Click(step.value, false);
          break;
        case Step::Hammer:
          Click(step.value, true);
          break;
        case Step::Wait:
          screen->Run(step.value);
          break;
        case Step::Hint:
          Control()->OnCommand(cmdUseHint, nullptr);
          break;
      }
    }
    EXPECT_EQ(Flying(), c.flying);
    EXPECT_EQ(Control()->GetPoints(), c.points);
    EXPECT_EQ(test::Found(screen->FindWidget("control_game_nonogram/points"))
                  ->GetProperty("value")
                  .ToInt(),
              c.points);
    EXPECT_EQ(Control()->GetState(), TZimbrokControlGameBonus::kStatePlaying);
  }
}

// A pointer that jumps cells between two moves claims, and is paid for, every cell it passed.
TEST_F(ControlGameBonusTest, AFastSweepClaimsEveryCellOfTheRow) {
  UseBoards("north_america", {kBoard});
  Start(1);
  Begin();
  auto at = [&](int32_t col) {
    Ref<IWidget> cell =
        screen->FindWidget("control_game_nonogram/grid/cells/cell0_" + std::to_string(col));
    return TPoint{static_cast<int32_t>(cell->GetAnchorLeft()) + 20,
                  static_cast<int32_t>(cell->GetAnchorTop()) + 20};
  };
  screen->Mouse(11, at(0).X, at(0).Y);
  screen->Mouse(10, at(3).X, at(3).Y);
  screen->Mouse(10, at(5).X, at(5).Y);
  screen->Mouse(12, at(5).X, at(5).Y);
  for (int32_t c = 0; c < 6; ++c)
    EXPECT_EQ(Control()->GetSolution(0, c), TNonogramBoard::kOpenedFull) << c;
  EXPECT_EQ(Flying(), (Texts{"+ 50", "+ 55", "+ 60", "+ 65", "+ 70", "+ 75"}));
}

TEST_F(ControlGameBonusTest, AWonLevelAddsRoundsNoHintAwardAndSecondsLeft) {
  UseBoards("north_america", {kBoard, kBoard, kBoard});
  Start(3, "3", 90);
  Begin();
  Solve();  // 50 + 55 + ... + 85 = 540, and the round's 1000
  EXPECT_EQ(Control()->GetPoints(), 1540);
  // Without an end-round scenario the next round is drawn at once and waits for its start.
  EXPECT_EQ(Control()->GetCurrentRound(), 2);
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameBonus::kStateStarting);
  EXPECT_EQ(Flying(), Texts{});
  screen->Run(5000);  // the scenarios between rounds cost no time
  EXPECT_EQ(Control()->GetTimeElapsed(), 0);
  Begin();
  screen->Run(20000);  // the combo has ended
  Solve();             // 540 again, and 1000
  EXPECT_EQ(Control()->GetPoints(), 3080);
  Begin();
  Solve();  // the combo goes on from the last round: 90 + 95 + ... + 125 = 860, and 1000
  ASSERT_EQ(screen->events.size(), 1u);
  Ref<IParamCollection> results = LastEvent(evLevelCompleted);
  EXPECT_EQ(Value(results.get(), "level_points"), "4940");
  EXPECT_EQ(Value(results.get(), "level_hints_bonus"), "+ 1000 %points%");
  EXPECT_EQ(Value(results.get(), "level_time_bonus"), "+ 350 %points%");  // 70 s left
  EXPECT_EQ(Value(results.get(), "level_total_points"), "6290");
  EXPECT_EQ(Value(results.get(), "level_result"), "%bonus_level_completed%");
  EXPECT_EQ(Value(results.get(), "level_progress"), "%bonus_level_progress_completed%");
  EXPECT_EQ(Value(results.get(), "current_round"), "3");
  EXPECT_EQ(Value(results.get(), "total_leveltime"), "90000");
  EXPECT_EQ(Value(results.get(), "level_hints_used"), "0");
  EXPECT_EQ(Value(results.get(), "level_errors"), "0");
  EXPECT_EQ(Value(results.get(), "award_record"), "no");  // the game keeps no high scores
  EXPECT_EQ(Value(results.get(), "LevelName"), "north_america");
  EXPECT_EQ(Control()->GetPoints(), 6290);
  // The last cell's points and the round's fly together.
  EXPECT_EQ(Flying().size(), 9u);
  EXPECT_EQ(Flying().back(), "+ 1000");
}

// The click that solves a round draws the next board at once (the window has no end-round
// scenario). The two boards differ in their last cell, so the new board's cell under that click
// is always of the other kind: the claim counts for the old board only.
TEST_F(ControlGameBonusTest, TheClickThatSolvesARoundClaimsNothingOnTheNextBoard) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    SeedRandom(seed);
    screen->events.clear();
    UseBoards("north_america", {"11111100", "11111101"});
    Start(2, "3", 90);
    Begin();
    screen->Run(BonusComboWindow);  // the combo of the seed before runs out
    const int32_t first_last = Control()->GetSolution(0, 7);
    Solve();  // 540 for the cells, 1000 for the round
    ASSERT_EQ(Control()->GetCurrentRound(), 2);
    ASSERT_NE(Control()->GetSolution(0, 7), first_last) << "both rounds drew the same board";
    EXPECT_EQ(Control()->GetPoints(), 1540);
    EXPECT_EQ(Control()->GetErrorCount(), 0);
    EXPECT_EQ(test::Found(screen->FindWidget("control_game_nonogram/errors"))
                  ->GetProperty("value")
                  .ToInt(),
              0);
    EXPECT_EQ(Flying(), Texts{});
    Begin();
    // The new board's cell under the last click is still closed, and opens to a right claim.
    Ref<IWidget> cell = screen->FindWidget("control_game_nonogram/grid/cells/cell0_7");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetProperty("state").ToString(), "closed");
    screen->Run(BonusComboWindow);  // the combo of the last round runs out
    Click(7, Control()->GetSolution(0, 7) == TNonogramBoard::kClosedEmpty);
    EXPECT_EQ(cell->GetProperty("state").ToString(),
              first_last == TNonogramBoard::kClosedEmpty ? "full" : "empty");
    EXPECT_EQ(Control()->GetErrorCount(), 0);
    EXPECT_EQ(Flying(), Texts{"+ 50"});
    EXPECT_EQ(Control()->GetPoints(), 1590);
  }
}

TEST_F(ControlGameBonusTest, SecondsLeftAreRoundedHalfToEvenAndHintsCostTheirAward) {
  struct Case {
    int32_t seconds;
    int32_t play_ms;
    bool hint;
    const char* hints_bonus;
    const char* time_bonus;
    int32_t total;
  };
  // One round: 540 for the cells, 1000 for the round. Each case plays long enough for the
  // last case's combo to have ended.
  const Case cases[] = {
      {62, 3500, false, "+ 1000 %points%", "+ 290 %points%", 1540 + 1000 + 290},  // 58.5 -> 58
      {63, 3500, false, "+ 1000 %points%", "+ 300 %points%", 1540 + 1000 + 300},  // 59.5 -> 60
      {62, 4400, false, "+ 1000 %points%", "+ 290 %points%", 1540 + 1000 + 290},  // 57.6 -> 58
      {62, 3500, true, "0", "+ 290 %points%", 1540 + 290},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play_ms);
    screen->events.clear();
    UseBoards("north_america", {kBoard});
    Start(1, "3", c.seconds);
    Begin();
    screen->Run(c.play_ms);
    if (c.hint) Control()->OnCommand(cmdUseHint, nullptr);
    Solve();
    Ref<IParamCollection> results = LastEvent(evLevelCompleted);
    EXPECT_EQ(Value(results.get(), "level_hints_bonus"), c.hints_bonus);
    EXPECT_EQ(Value(results.get(), "level_time_bonus"), c.time_bonus);
    EXPECT_EQ(Value(results.get(), "level_total_points"), std::to_string(c.total));
  }
}

TEST_F(ControlGameBonusTest, ALostLevelReportsItsProgressAndStillEarnsTheNoHintAward) {
  struct Case {
    const char* name;
    int32_t rounds;
    const char* error_pos;
    int32_t solved_rounds;  // solved before the losing one
    int32_t errors;         // wrong cells in the losing round
    int32_t play_ms;        // then play time
    const char* result;
    const char* progress;
  };
  const Case cases[] = {
      {"errors beyond the limit in round 2 of 4", 4, "1", 1, 2, 0, "%bonus_level_progress_errors%",
       "1 / 4"},
      {"no error allowed: the first one loses", 2, "0", 0, 1, 0, "%bonus_level_progress_errors%",
       "0 / 2"},
      {"a limit that is no number allows none", 2, "many", 0, 1, 0, "%bonus_level_progress_errors%",
       "0 / 2"},
      {"errors up to the limit do not lose; the time does", 2, "2", 0, 2, 90000,
       "%bonus_level_progress_timeout%", "0 / 2"},
      {"the time is up when play time reaches the limit", 3, "3", 2, 0, 90000,
       "%bonus_level_progress_timeout%", "2 / 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->events.clear();
    UseBoards("north_america", {kBoard, kBoard, kBoard, kBoard});
    Start(c.rounds, c.error_pos, 90);
    for (int32_t r = 0; r < c.solved_rounds; ++r) {
      Begin();
      Solve();
    }
    Begin();
    const int32_t before = Control()->GetPoints();
    for (int32_t e = 0; e < c.errors; ++e) Click(6 + e, false);  // the arrow on empty cells
    if (c.play_ms > 0) {
      screen->Run(c.play_ms - 10);
      EXPECT_TRUE(screen->events.empty()) << "lost before the time was up";
      screen->Run(10);
    }
    ASSERT_EQ(screen->events.size(), 1u);
    Ref<IParamCollection> results = LastEvent(evLevelFailed);
    EXPECT_EQ(Value(results.get(), "level_result"), c.result);
    EXPECT_EQ(Value(results.get(), "level_progress"), c.progress);
    EXPECT_EQ(Value(results.get(), "level_time_bonus"), "0");
    EXPECT_EQ(Value(results.get(), "level_hints_bonus"), "+ 1000 %points%");
    const int32_t after_errors = std::max(0, before - 300 * c.errors);
    EXPECT_EQ(Value(results.get(), "level_points"), std::to_string(after_errors));
    EXPECT_EQ(Value(results.get(), "level_total_points"), std::to_string(after_errors + 1000));
    EXPECT_EQ(Value(results.get(), "level_time"), "<none>");
    EXPECT_EQ(Control()->GetState(), TZimbrokControlGameBonus::kStateIdle);
  }
}

TEST_F(ControlGameBonusTest, RoundsAreDrawnWithoutRepeatsAndTitledByTheirPlace) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    SeedRandom(seed);
    screen->events.clear();
    UseBoards("north_america", {kBoard, kBoard, kBoard, kBoard, kBoard});
    Start(3);
    std::set<std::string> played;
    for (int32_t round = 1; round <= 3; ++round) {
      ASSERT_EQ(Control()->GetCurrentRound(), round);
      ASSERT_TRUE(Control()->GetRoundDef());
      played.insert(Control()->GetRoundDef()->GetName());
      Begin();
      Solve();
    }
    EXPECT_EQ(played.size(), 3u);
    EXPECT_EQ(Control()->GetRoundPool()->GetCount(), 2);
    for (int i = 0; i < 2; ++i)
      EXPECT_FALSE(
          played.count(test::Found(Control()->GetRoundPool()->GetLevelDef(Variant(i)))->GetName()));
    LastEvent(evLevelCompleted);
  }
}

TEST_F(ControlGameBonusTest, FewerBoardsThanRoundsEndTheLevelAsLost) {
  UseBoards("north_america", {kBoard});
  Start(2);
  Begin();
  Solve();
  Ref<IParamCollection> results = LastEvent(evLevelFailed);
  EXPECT_EQ(Value(results.get(), "level_progress"), "1 / 2");
  // Boards of other levels are not drawn either.
  screen->events.clear();
  UseBoards("australia", {kBoard, kBoard});
  Start(1);
  EXPECT_EQ(Value(LastEvent(evLevelFailed).get(), "level_progress"), "0 / 1");
}

// A board whose picture does not match its size is said in the log and never drawn: the level
// has one board fewer.
TEST_F(ControlGameBonusTest, ABoardThatCannotBePlayedIsLeftOutWithALineInTheLog) {
  std::vector<std::string> log;
  auto old_sink = SetLogSink([&](const std::string& line) { log.push_back(line); });
  UseBoards("north_america", {kBoard, "101"});
  Start(2);
  SetLogSink(old_sink);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "the bonus board \"north_america_2\" cannot be played: row 0 of its picture "
                     "has 3 cells, not the 8 of its board"}));
  ASSERT_TRUE(Control()->GetRoundDef());
  EXPECT_EQ(Control()->GetRoundDef()->GetName(), "north_america_1");
  Begin();
  Solve();
  EXPECT_EQ(Value(LastEvent(evLevelFailed).get(), "level_progress"), "1 / 2");
}

TEST_F(ControlGameBonusTest, OneHintPerLevelAndARestartBeginsAgain) {
  UseBoards("north_america", {kBoard, kBoard, kBoard});
  Ref<IWidget> hint = test::Found(screen->FindWidget("control_game_nonogram/button_hint"));
  Start(3);
  EXPECT_TRUE(hint->GetEnabled());
  Begin();
  Control()->OnCommand(cmdUseHint, nullptr);
  Click(0, false);
  EXPECT_FALSE(hint->GetEnabled());
  EXPECT_EQ(Control()->GetHintsUsed(), 1);
  Solve();
  Begin();
  EXPECT_EQ(Control()->GetCurrentRound(), 2);
  EXPECT_FALSE(hint->GetEnabled()) << "a later round gives no new hint";
  Click(0, false);
  EXPECT_GT(Control()->GetPoints(), 0);

  Command(cmdRestartLevel, 3, "3", 60);
  EXPECT_TRUE(hint->GetEnabled());
  EXPECT_EQ(Control()->GetCurrentRound(), 1);
  EXPECT_EQ(Control()->GetPoints(), 0);
  EXPECT_EQ(Control()->GetHintsUsed(), 0);
  EXPECT_EQ(Control()->GetTimeLimit(), 60000);
  EXPECT_EQ(Control()->GetRoundPool()->GetCount(), 2);
  EXPECT_EQ(Flying(), Texts{});
  EXPECT_EQ(Control()->GetState(), TZimbrokControlGameBonus::kStateStarting);
  EXPECT_EQ(test::Found(screen->FindWidget("control_game_nonogram/errors"))
                ->GetProperty("error_pos")
                .ToString(),
            "3");
}

TEST_F(ControlGameBonusTest, TheHelpShowsOnceAndARecordIsAwardedOnlyToAQualifyingTotal) {
  Ref<THighScores> scores = Create<THighScores>(
      "\\record_table={name=north_america\\max_records=1\\record_structure={param=Score\\param="
      "Player}}");
  screen->game->high_scores = scores;
  struct Case {
    int32_t best;  // the table's only row
    const char* record;
  };
  // The total: 540 + 1000 for the round, 1000 without hints, 285 for 57 s left.
  for (const Case& c : {Case{2824, "yes"}, Case{2825, "no"}}) {
    SCOPED_TRACE(c.best);
    scores->ClearAllTables();
    Ref<IParamCollection> row = CreateParamCollection();
    row->SetValue("Score", Variant(c.best));
    row->SetValue("Player", Variant("bob"));
    scores->AddRecord(row, "north_america");
    ASSERT_EQ(
        scores->GetRecordTables()->GetRecordTable(Variant("north_america"))->GetLastInsertedIndex(),
        0);
    screen->events.clear();
    UseBoards("north_america", {kBoard});
    Start(1, "3", 60);
    Begin();
    screen->Run(3000);
    Solve();
    Ref<IParamCollection> results = LastEvent(evLevelCompleted);
    EXPECT_EQ(Value(results.get(), "level_total_points"), "2825");
    EXPECT_EQ(Value(results.get(), "award_record"), c.record);
    EXPECT_EQ(
        scores->GetRecordTables()->GetRecordTable(Variant("north_america"))->GetLastInsertedIndex(),
        -1);
  }
  EXPECT_EQ(screen->game->ShownNames(), Texts{"GS_HelpBonus"});
  EXPECT_EQ(
      Value(screen->game->profiles->GetCurrentProfile()->GetParams().get(), "show_bonus_help"),
      "yes");
}

}  // namespace
}  // namespace zk::test
