#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "shell/game_screen.h"
#include "widgets/widget.h"

namespace zk {

// The award rules of a level, all on whole numbers.
// "award_speed": the play time in seconds does not exceed the cup time.
bool JudgeSpeedAward(int32_t time_in_sec, int32_t cup_time);
// "award_hint": no hint was used.
bool JudgeHintAward(int32_t hints_used);
// "award_accuracy": the accuracy reaches the target.
bool JudgeAccuracyAward(int32_t accuracy, int32_t cup_accuracy);

// The statistics screen shown over a mini-game screen at the end of a level: it fills its
// lines from the level's results (its show parameters), judges the awards into ResultParams,
// builds its statistics scenario from the window's factory "scenario_stat" with them into its
// "scenario_group", and closes on a click on "button_ok" with ResultParams as its results.
// Every medal ("award_speed", "award_hint", "award_accuracy") stays hidden: the scenario shows
// the won ones. Widgets that are missing are skipped.
//
// This class is the quiz's statistics screen; the others differ in the lines they fill.
class TMiniGameStatScreen : public TGameScreen {
 public:
  // The inherited construction, then an empty ResultParams.
  void Init() override;
  // Hides the lines and medals and empties "ps_statlevel" (command 2).
  void InitScreen(IParamCollection* params) override;
  // The inherited attachment, then ScenarioGroup := the window's "scenario_group".
  void SetOwner(IGameScreenOwner* owner) override;
  // Releases ScenarioGroup and ResultParams, then the inherited detach.
  void ClearOwner() override;
  // The inherited show; the scenario left in ScenarioGroup is removed; ShowStatistics.
  void ShowScreen(IParamCollection* params) override;
  // A click on "button_ok" closes the screen with its results.
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;

  const Ref<IParamCollection>& GetResultParams() const { return ResultParams; }
  const Ref<IWidget>& GetScenarioGroup() const { return ScenarioGroup; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Which lines the screen fills, in this order.
  struct TLines {
    bool title = true;      // "title_LevelCompleted": completed or skipped
    bool hints = false;     // "levelHints" and the hint award
    bool accuracy = false;  // "levelAccuracy", "levelExpertAccuracy", the accuracy award
    bool tips = false;      // "levelTips" (its caption "label_levelTips" hidden at first)
  };
  virtual TLines Lines() const { return {}; }

  // ResultParams cleared; the lines filled and the awards judged when Params are given; the
  // scenario built.
  virtual void ShowStatistics(IParamCollection* params);
  // Fills the lines from the level's results and judges the awards.
  virtual void FillLines(IParamCollection* params);
  // The scenario from the window's factory "scenario_stat" with Params, added to ScenarioGroup.
  void StartStatScenario(IParamCollection* params);
  // The results the screen closes with.
  virtual IParamCollection* ClosingResults() { return ResultParams.get(); }

  void HideWidget(const std::string& name);
  void SetWidgetText(const std::string& name, const std::string& text);

  Ref<IWidget> ScenarioGroup;
  Ref<IParamCollection> ResultParams;
};

// "ZimbrokGameScreenQuizStat".
class TZimbrokGameScreenQuizStat : public TMiniGameStatScreen {};

// "ZimbrokGameScreenRestoreStat": no title line.
class TZimbrokGameScreenRestoreStat : public TMiniGameStatScreen {
 protected:
  TLines Lines() const override { return {.title = false}; }
};

// "ZimbrokGameScreenTreeStat": as the restoration's.
class TZimbrokGameScreenTreeStat : public TMiniGameStatScreen {
 protected:
  TLines Lines() const override { return {.title = false}; }
};

// "ZimbrokGameScreenMosaicStat": adds the level's tip.
class TZimbrokGameScreenMosaicStat : public TMiniGameStatScreen {
 protected:
  TLines Lines() const override { return {.tips = true}; }
};

// "ZimbrokGameScreenDiffsStat": adds the hints with their award and the level's tip; the
// time and hint lines are hidden again once filled (the scenario reveals them).
class TZimbrokGameScreenDiffsStat : public TMiniGameStatScreen {
 protected:
  TLines Lines() const override { return {.hints = true, .tips = true}; }
  void FillLines(IParamCollection* params) override;
};

// "ZimbrokGameScreenReactionStat": no title line; adds the accuracy with its award.
class TZimbrokGameScreenReactionStat : public TMiniGameStatScreen {
 protected:
  TLines Lines() const override { return {.title = false, .accuracy = true}; }
};

// "ZimbrokGameScreenBigMosaicStat": only the level's tip; no award, the scenario built without
// parameters, and the screen closes without results.
class TZimbrokGameScreenBigMosaicStat : public TMiniGameStatScreen {
 public:
  void InitScreen(IParamCollection* params) override;

 protected:
  void ShowStatistics(IParamCollection* params) override;
  IParamCollection* ClosingResults() override { return nullptr; }
};

}  // namespace zk
