#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/level_defs.h"
#include "shell/controls/control_widget.h"
#include "widgets/widget.h"

namespace zk {

// Command 7 as the mini-game controls read it: close the finished board. (The world map's and
// map-part controls read the same code as the level's results.)
inline constexpr int32_t cmdCloseBoard = cmdLevelResults;

// The level state of a mini-game control: idle (before the first level and from the end of
// play to the next start), the start scenario running, play.
enum class TMiniGameState : uint8_t { gs_Completing = 0, gs_Starting = 1, gs_Playing = 2 };

// The part every mini-game control shares: the level it plays (definition, region title,
// replay flag), its level state, the scenarios it runs in its child "scenario_group", its level
// timer, the one-time or every-start help screen, and the report of the finished level.
//
// Life of a level: command 5 fetches the definition from the game parameter "level_defs" and
// calls StartLevel (board built, timer reset and paused, "scenario_start_level" run, state
// gs_Starting); command 11 for "scenario_start_level" starts play (gs_Playing, timer running,
// help); when the board is solved, or on command 20, FinishLevel pauses the timer and begins
// the finishing sequence, which ends in "scenario_end_level"; command 11 for that scenario
// calls FinishLevel again, which raises event 0x8005 with the results. A new command 5 starts
// over from any state.
//
// Each game subclasses it with its board and rules (BuildBoard, the finishing sequence, the
// commands it takes and the results it adds).
class TMiniGameControl : public TControlWidget {
 public:
  // The commands of the table above, after the control's own handling; other codes go no
  // further.
  void OnCommand(int32_t code, IParamCollection* params) override;
  // Releases the level definition, then the control's detach.
  void ClearOwner() override;

  // Command 5: nothing without parameters, without a level-definition collection in the game
  // parameter "level_defs", or without a definition for "level" (the control stays as it
  // was); otherwise keeps "title" and "replay" and the definition and calls StartLevel.
  virtual void StartLevelCommand(IParamCollection* params);
  // Starts the kept level from the beginning: skipped mark, counters and report cleared, board
  // built, timer at 0 and paused, "scenario_start_level" run with "LevelName", gs_Starting.
  virtual void StartLevel();
  // Command 6: StartLevel again with the kept definition; nothing before a level was started.
  virtual void RestartLevel();
  // Command 7. Nothing here.
  virtual void CloseBoard();
  // Command 10. Nothing here.
  virtual void UseHint();
  // Command 11: "scenario_start_level" starts play, "scenario_end_level" calls FinishLevel.
  virtual void OnScenarioFinished(IParamCollection* params);
  // Command 19. Nothing here.
  virtual void ResetElements();
  // Command 20: marks the level skipped and, during play, calls FinishLevel.
  virtual void SkipLevel();
  // During play: gs_Completing, timer paused, BeginFinishing. While completing: the report
  // (event 0x8005), at most once per level start and never before a level was started.
  // Nothing while the start scenario runs.
  virtual void FinishLevel();
  // A scenario from this control's factory FactoryName with Params, added to "scenario_group"
  // and linked to the control through its "control_game"; with add_to_finish_list its name and
  // ";" join the list of scenarios to finish. Null, with nothing added, when there is no
  // "scenario_group", the factory builds nothing, or a scenario of that name runs there already
  // (one that has ended and waits to be removed is replaced).
  virtual Ref<IWidget> RunScenario(const std::string& factory_name, IParamCollection* params,
                                   bool add_to_finish_list = false);

  TMiniGameState GetState() const { return state_; }
  bool GetSkipped() const { return skipped_; }
  const Ref<ILevelDef>& GetLevelDef() const { return level_def_; }
  const std::string& GetTitle() const { return title_; }
  const std::string& GetReplay() const { return replay_; }
  int32_t GetLevelNumber() const { return level_number_; }
  const std::string& GetScenariosToFinish() const { return scenarios_to_finish_; }
  // Whether the level of the current start was reported.
  bool GetReported() const { return reported_; }

  // The level timer (TimerPath from the control), or null.
  Ref<IWidget> GetTimer();
  // The widget of the screen's window at Path, or null.
  Ref<IWidget> FindWindowWidget(const std::string& path);
  // The game the control's screen belongs to, or null.
  IGameScreenOwner* GetGameScreenOwner();
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Clears the game's own counters of a level (hints, found items...). Nothing here.
  virtual void ResetLevelCounters() {}
  // Builds the board from the kept definition. Nothing here.
  virtual void BuildBoard() {}
  // The parameters of "scenario_start_level"; here "LevelName" alone (LevelNameText).
  virtual Ref<IParamCollection> StartScenarioParams();
  // The start scenario has finished: gs_Playing, timer running, help screen.
  virtual void StartPlay();
  // The finishing sequence after play; here "scenario_end_level" at once (RunEndScenario).
  virtual void BeginFinishing();
  // Adds the game's results to Results; here "level_time" and "level_time_in_sec" from the
  // timer (when there is one) and "level_cup_time" from the definition's "cup_time".
  virtual void AddLevelResults(IParamCollection* results);
  // The path of the level timer from the control.
  virtual std::string TimerPath() const { return "timer"; }
  // The help screen opened when play starts; none when empty.
  virtual std::string HelpScreenName() { return {}; }
  // The profile value that makes the help screen show once per profile; when empty it shows
  // at every start.
  virtual std::string HelpProfileFlag() { return {}; }

  // Runs "scenario_end_level"; when it cannot be built and none runs, reports at once, so that
  // a level without an end scenario still ends.
  void RunEndScenario();
  // Shows the window's "button_close"; without one, runs the end scenario at once.
  void OfferCloseButton();
  // Hides the window's "button_close" when there is one.
  void HideCloseButton();
  // At the end of play: the window's "game_tip", "button_skip" and "button_reset" hidden,
  // "button_hint" disabled. ShowPlayWidgets, at the next start, shows again what was hidden here.
  void HidePlayWidgets();
  void ShowPlayWidgets();
  // Opens the help screen: with a profile flag only while the current profile's value is "no"
  // (default "no"), which becomes "yes"; nothing without a current profile.
  void OpenHelpScreen();
  // "%" + title + "%", a line feed, and the definition's "LevelName".
  std::string LevelNameText();
  // The definition's "level_tips" ("" without).
  std::string LevelTips();
  // Sets "level_tips" in Results.
  void AddTipsResult(IParamCollection* results);
  // Sends event 0x8005 with the results to the screen (once per level start).
  void ReportLevelCompleted();

  TMiniGameState state_ = TMiniGameState::gs_Completing;
  bool skipped_ = false;
  bool reported_ = false;
  Ref<ILevelDef> level_def_;
  std::string title_;
  std::string replay_ = "no";
  int32_t level_number_ = 0;
  std::vector<Ref<IWidget>> hidden_after_play_;
  std::string scenarios_to_finish_;
};

// A text parameter of Params, or Default when Params is null or lacks it.
std::string ParamText(IParamCollection* params, const std::string& name,
                      const std::string& default_value = {});
// An integer parameter of Params; Default when Params is null, lacks it, or holds no number.
int32_t ParamInt(IParamCollection* params, const std::string& name, int32_t default_value);

}  // namespace zk
