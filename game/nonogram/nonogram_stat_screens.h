#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// The award rules of a solved nonogram level, on whole numbers.
// "award_speed": the time in seconds does not exceed the cup time (equal wins).
bool JudgeNonogramSpeedAward(int32_t time_in_sec, int32_t cup_time);
// "award_hint": at most three hints.
bool JudgeNonogramHintAward(int32_t hints_used);
// "award_error": no error.
bool JudgeNonogramErrorAward(int32_t errors);

// "ZimbrokGameScreenNonogramStat": the statistics of a solved nonogram level, shown over the
// nonogram game screen with the control's results. Each showing pictures the solved grid in
// the window's "grid" (a frame from the factory "grid_frame_<rows>_<cols>", then one cell per
// square from "grid_cell_<key>" for a filled square or "grid_cell_black_<key>" for an empty
// one, 3 px inside the frame), hides the lines "levelTime", "levelExpertTime", "levelHints",
// "levelErrors" and the medals, fills the lines, judges the three awards and starts the
// factory's "scenario_stat" in "scenario_group", which reveals lines and won medals.
//
// "button_ok" closes the screen with "award_speed", "award_hint", "award_error" and
// "restart_game" = "no"; "button_restart" the same with "restart_game" = "yes". Missing
// widgets and factories are skipped.
class TZimbrokGameScreenNonogramStat : public TGameScreen {
 public:
  // The inherited construction, then an empty results collection.
  void Init() override;
  // The grid picture of the level numbered by "level", the lines and medals hidden, the
  // particles of "ps_statlevel" removed (command 2).
  void InitScreen(IParamCollection* params) override;
  // The inherited attachment, then "scenario_group" and "grid" bound.
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  // The inherited show, the previous scenario removed, then ShowStatistics.
  void ShowScreen(IParamCollection* params) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  // Empties the results; with Params fills the lines and judges the awards; starts the
  // scenario with the results.
  virtual void ShowStatistics(IParamCollection* params);

  // Builds the picture of Def's solution into the grid; nothing without a definition, grid or
  // frame. A cell factory that builds nothing leaves that square out.
  void BuildGridPicture(ILevelDef* def);

  const Ref<IParamCollection>& GetResults() const { return results_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Steps 1 and 2 of ShowStatistics: the results emptied, the lines filled, the awards judged.
  void FillStatistics(IParamCollection* params);
  // The scenario built by the window's factory of that name with the results, added to the
  // scenario group.
  void StartScenario(const std::string& factory);
  void Hide(const std::string& name);
  void SetText(const std::string& name, const std::string& text);
  void CloseWithChoice(const char* restart_game);

  Ref<IWidget> grid_;
  Ref<IParamCollection> results_;
  Ref<IWidget> scenario_group_;
};

// "ZimbrokGameScreenNonogramStatWithTips": the statistics of the first solved level of a
// player: as the plain screen, with the tips "levelTips" and "label_levelTips" kept hidden
// for the scenario "scenario_stat_tips", which shows them last.
class TZimbrokGameScreenNonogramStatWithTips : public TZimbrokGameScreenNonogramStat {
 public:
  void InitScreen(IParamCollection* params) override;
  void ShowStatistics(IParamCollection* params) override;
};

// "ZimbrokGameScreenNonogramBonusStat": the statistics of a bonus level, shown with the bonus
// control's results. "title_Result" shows at once; "levelProgress", "levelPoints",
// "levelHintsBonus", "levelTimeBonus" and "levelTotalPoints" get their texts and wait hidden
// for the scenario "scenario_stat_bonus" (built with the show parameters), which also decides
// on "award_record" and "award_text". "button_submit" opens "GS_SubmitScore"; a name entered
// there opens "GS_OnlineScores" with it, the level's name and its total points; when that
// closes, this screen closes without results.
class TZimbrokGameScreenNonogramBonusStat : public TGameScreen {
 public:
  // The lines and medals hidden, the particles removed, then ShowStatistics.
  void InitScreen(IParamCollection* params) override;
  void SetOwner(IGameScreenOwner* owner) override;
  void ClearOwner() override;
  void ShowScreen(IParamCollection* params) override;
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override;
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  virtual void ShowStatistics(IParamCollection* params);

  const std::string& GetLevelName() const { return level_name_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IWidget> scenario_group_;
  std::string level_name_;
};

}  // namespace zk
