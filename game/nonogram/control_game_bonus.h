#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/nonogram/nonogram_play_control.h"

namespace zk {

// Points of the bonus game.
inline constexpr int32_t BonusCellAward = 50;          // a correct cell that starts a combo
inline constexpr int32_t BonusComboStep = 5;           // added per correct cell of a combo
inline constexpr int32_t BonusComboWindow = 2500;      // ms of play a combo waits for a cell
inline constexpr int32_t BonusErrorPenalty = 300;      // a wrong cell; points stay >= 0
inline constexpr int32_t BonusNoHintAward = 1000;      // at the end, when no hint was used
inline constexpr int32_t BonusTimeAwardPerSecond = 5;  // at the end of a won level
inline constexpr int32_t BonusRoundAward = 1000;       // every solved round

// "ZimbrokControlGameBonus": the game control of a bonus level: a run of "rounds" nonogram
// boards drawn at random, without repeats, from the game parameter "level_bonus_defs" (the
// definitions whose "Level" is the level's name), played against one countdown of
// "total_leveltime" seconds that runs only while a board is played, and an error limit
// ("error_pos") for the whole level. The boards are laid out from the game parameter
// "grid_defs" and played as nonogram boards (arrow and hammer, drag lines, one hint per level).
//
// Points: a correct cell earns 50, or 5 more than the previous one while the last correct cell
// is less than 2500 ms of play ago; a wrong cell costs 300 (never below 0) and ends the combo;
// a solved round earns 1000; the end of the level adds 1000 when no hint was used and, when
// the level was won, 5 per whole second left. Each award flies from the board as a widget of
// the factory "flying_points" ("name", "text", "anchor_left", "anchor_top").
//
// Children it expects: "grid" (groups "cells" and "digits"), "scenario_group", "points" (a
// number label), "timer" (a count-down timer), "errors" (a number label with "error_pos") and
// optionally "button_hint"; the sibling tools selector "control_tools". Factories, searched
// outwards: "cell<key>", "digit<key>", "breaking_cell<key>", the scenarios
// "scenario_start_level", "scenario_nonogram_start_round", "scenario_nonogram_end_round",
// "scenario_end_level", "scenario_failed_level", "scenario_nonogram_error", and
// "flying_points".
//
// Commands: 5 and 6 start the level anew ("LevelName", "rounds", "error_pos",
// "total_leveltime"), 10 hint mode on, 11 a scenario named by "scenario_to_finalize" has
// ended. Events to the screen: 0x8005 the level is won, 0x8006 lost, with the results (see
// ReportBonusResults).
class TZimbrokControlGameBonus : public TNonogramPlayControl {
 public:
  static constexpr const char* kTypeName = "ZimbrokControlGameBonus";

  void Init() override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;
  void OnCommand(int32_t code, IParamCollection* params) override;

  // Starts the level named by "LevelName" from its first round: counters, points and the
  // pool of rounds renewed, running scenarios removed, the timer set to the whole time.
  void StartBonusLevel(IParamCollection* params);
  // Draws the next round from the pool, builds its board and runs its start scenario. With
  // an empty pool the level is lost at once.
  void StartNextRound();
  // A round ended: solved (the board complete) or not (errors, time). Moves on to the next
  // round, to the end scenario of the level, or, once that has run, reports the results.
  void FinishRound(bool solved);
  void SetPoints(int32_t value);
  // Scores an opened cell; Correct for a right claim and for a cell opened as a hint.
  void AwardCellPoints(bool correct, IWidget* cell);

  int32_t GetPoints() const { return points_; }
  int32_t GetCellAward() const { return cell_award_; }
  int32_t GetComboWindow() const { return combo_window_; }
  int32_t GetCurrentRound() const { return current_round_; }
  int32_t GetRounds() const { return rounds_; }
  int32_t GetTimeLimit() const { return time_limit_; }
  int32_t GetTimeElapsed() const { return time_elapsed_; }
  const std::string& GetLevelName() const { return level_name_; }
  Ref<ILevelDef> GetRoundDef() const { return round_def_; }
  Ref<ILevelDefCollection> GetRoundPool() const { return pool_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  void FinishBoard(bool solved) override { FinishRound(solved); }
  void OnScenarioFinished(IParamCollection* params) override;
  void OnCellOpened(bool right, IWidget* cell) override { AwardCellPoints(right, cell); }
  // The claim that solves a round may draw the next board at once.
  bool ReadsSolutionOnce() const override { return true; }

 private:
  void BuildRoundBoard();
  void ReportBonusResults(bool solved);
  // Adds the no-hint award when no hint was used; the text of "level_hints_bonus".
  std::string AwardNoHint();

  Ref<IWidget> points_widget_;
  Ref<ILevelDefCollection> pool_;
  Ref<ILevelDef> round_def_;
  std::string level_name_;
  int32_t rounds_ = 0;
  int32_t current_round_ = 0;
  int32_t time_limit_ = 0;
  int32_t time_elapsed_ = 0;
  int32_t combo_window_ = 0;
  int32_t cell_award_ = BonusCellAward;
  int32_t points_ = 0;
};

}  // namespace zk
