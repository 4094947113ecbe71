/*
 * Runs the statistics screens the mini-games show at the end of a level. Each showing removes the
 * scenario left in ScenarioGroup, fills the text lines from the show parameters, writes "yes"/"no"
 * award verdicts into ResultParams and builds "scenario_stat" with those verdicts inside
 * ScenarioGroup; the OK button hands ResultParams back to the owner. Lines() chooses the optional
 * lines a subclass fills, and the big-mosaic screen replaces the whole show step. SetOwner has to
 * run before ShowScreen, because ScenarioGroup is looked up there.
 */
#include "game/minigame/stat_screens.h"

#include <exception>

#include "game/minigame/game_control.h"
#include "shell/controls/control_widget.h"
#include "shell/controls/label_control.h"

namespace zk {

bool JudgeSpeedAward(int32_t time_in_sec, int32_t cup_time) {
  // A tie goes to the player: 90 seconds against a cup time of 90 wins.
  return time_in_sec <= cup_time;
}

bool JudgeHintAward(int32_t hints_used) {
  return hints_used == 0;
}

bool JudgeAccuracyAward(int32_t accuracy, int32_t cup_accuracy) {
  // e.g. an accuracy of 80 against a target of 80 wins, and 79 does not.
  return accuracy >= cup_accuracy;
}

namespace {

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

// Particle systems empty themselves on this command.
constexpr int32_t kCommandClearParticles = 2;

}  // namespace

void TMiniGameStatScreen::Init() {
  TGameScreen::Init();
  // ResultParams lives from Init until ClearOwner; each showing empties and refills this same
  // collection.
  ResultParams = CreateParamCollection();
}

void TMiniGameStatScreen::InitScreen(IParamCollection* params) {
  TGameScreen::InitScreen(params);
  const TLines lines = Lines();
  // The time lines and the speed medal start hidden on every screen; the optional groups below are
  // hidden only on screens that fill them.
  for (const char* name : {"levelTime", "levelExpertTime", "award_speed"}) HideWidget(name);
  if (lines.hints) {
    for (const char* name : {"levelHints", "award_hint"}) HideWidget(name);
  }
  if (lines.accuracy) {
    for (const char* name : {"levelAccuracy", "levelExpertAccuracy", "award_accuracy"}) {
      HideWidget(name);
    }
  }
  if (Ref<IWidget> particles = FindWidget("ps_statlevel")) {
    particles->OnCommand(kCommandClearParticles, nullptr);
  }
  if (lines.tips) {
    for (const char* name : {"levelTips", "label_levelTips"}) HideWidget(name);
  }
}

void TMiniGameStatScreen::SetOwner(IGameScreenOwner* owner) {
  TGameScreen::SetOwner(owner);
  ScenarioGroup = FindWidget("scenario_group");
}

void TMiniGameStatScreen::ClearOwner() {
  ScenarioGroup.reset();
  ResultParams.reset();
  TGameScreen::ClearOwner();
}

void TMiniGameStatScreen::ShowScreen(IParamCollection* params) {
  // Holds a reference to Params while the inherited show runs, so the collection is still alive
  // when ShowStatistics reads it.
  Ref<IParamCollection> kept(params);
  TGameScreen::ShowScreen(params);
  // A scenario left from the previous showing stops before the new one starts.
  if (Ref<IWidget> group = ScenarioGroup) {
    if (Ref<IWidgetCollection> children = group->GetWidgets()) children->Clear();
  }
  ShowStatistics(params);
}

void TMiniGameStatScreen::HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) {
  TGameScreen::HandleEvent(sender, code, params);
  // Every event reaches the base screen first; only a button click from a widget named "button_ok"
  // closes the screen.
  if (!sender || code != kEventButtonClick || sender->GetName() != "button_ok") return;
  if (IGameScreenOwner* game = GetOwner()) game->CloseGameScreen(this, ClosingResults());
}

void TMiniGameStatScreen::ShowStatistics(IParamCollection* params) {
  if (ResultParams) ResultParams->Clear();
  // After ClearOwner there is no ResultParams, so the lines are not filled and the scenario is
  // built with no parameters.
  if (params && ResultParams) FillLines(params);
  StartStatScenario(ResultParams.get());
}

void TMiniGameStatScreen::FillLines(IParamCollection* params) {
  const TLines lines = Lines();
  if (lines.title) {
    const bool skipped = ParamText(params, "skipped", "no") == "yes";
    SetWidgetText("title_LevelCompleted",
                  skipped ? "%title_MinigameSkipped%" : "%title_LevelCompleted%");
  }
  SetWidgetText("levelTime", ParamText(params, "level_time"));
  // Times that are no numbers count as 0.
  const int32_t time_in_sec = ParamInt(params, "level_time_in_sec", 0);
  const int32_t cup_time = ParamInt(params, "level_cup_time", 0);
  SetWidgetText("levelExpertTime", Utf16ToUtf8(SecondsToTimeText(cup_time, u" : ")));
  ResultParams->SetValue("award_speed", Variant(YesNo(JudgeSpeedAward(time_in_sec, cup_time))));
  HideWidget("award_speed");

  if (lines.hints) {
    // The count is kept as text so the line shows exactly what the level reported; "0" is used
    // when it is absent.
    const std::string hints = ParamText(params, "level_hints_used", "0");
    SetWidgetText("levelHints", hints);
    // A count that is no number earns no award.
    bool won = false;
    try {
      won = JudgeHintAward(Variant(hints).ToInt());
    } catch (const std::exception&) {
      won = false;
    }
    ResultParams->SetValue("award_hint", Variant(YesNo(won)));
    HideWidget("award_hint");
  }
  if (lines.accuracy) {
    const int32_t accuracy = ParamInt(params, "level_accuracy", 0);
    const int32_t cup_accuracy = ParamInt(params, "level_cup_accuracy", 0);
    // Shown as e.g. "85 %"; a missing value reads "0 %".
    SetWidgetText("levelAccuracy", std::to_string(accuracy) + " %");
    SetWidgetText("levelExpertAccuracy", std::to_string(cup_accuracy) + " %");
    ResultParams->SetValue("award_accuracy",
                           Variant(YesNo(JudgeAccuracyAward(accuracy, cup_accuracy))));
    HideWidget("award_accuracy");
  }
  if (lines.tips) SetWidgetText("levelTips", ParamText(params, "level_tips"));
}

void TMiniGameStatScreen::StartStatScenario(IParamCollection* params) {
  Ref<IWidget> scenario = CreateScreenWidget("scenario_stat", params);
  Ref<IWidget> group = ScenarioGroup;
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  // The scenario is added only when it was built and the group has a widget collection; otherwise
  // nothing is shown.
  if (scenario && children) children->AddWidget(scenario);
}

void TMiniGameStatScreen::HideWidget(const std::string& name) {
  if (Ref<IWidget> widget = FindWidget(name)) widget->SetVisible(false);
}

void TMiniGameStatScreen::SetWidgetText(const std::string& name, const std::string& text) {
  if (Ref<IWidget> widget = FindWidget(name)) widget->SetProperty("text", Variant(text));
}

// ---- Find-the-differences ----

void TZimbrokGameScreenDiffsStat::FillLines(IParamCollection* params) {
  TMiniGameStatScreen::FillLines(params);
  for (const char* name : {"levelTime", "levelExpertTime", "levelHints"}) HideWidget(name);
}

// ---- Large mosaic ----

void TZimbrokGameScreenBigMosaicStat::InitScreen(IParamCollection* params) {
  // Calls TGameScreen directly rather than the parent's InitScreen, so none of the shared lines or
  // medals are hidden; only "levelTips" is hidden and its caption is shown.
  TGameScreen::InitScreen(params);
  HideWidget("levelTips");
  if (Ref<IWidget> caption = FindWidget("label_levelTips")) caption->SetVisible(true);
  if (Ref<IWidget> particles = FindWidget("ps_statlevel")) {
    particles->OnCommand(kCommandClearParticles, nullptr);
  }
}

void TZimbrokGameScreenBigMosaicStat::ShowStatistics(IParamCollection* params) {
  if (params) SetWidgetText("levelTips", ParamText(params, "level_tips"));
  // The scenario gets no award verdicts, and ResultParams is neither cleared nor filled.
  StartStatScenario(nullptr);
}

void TMiniGameStatScreen::CopyTo(TNamedObject& target) const {
  TGameScreen::CopyTo(target);
  auto* t = dynamic_cast<TMiniGameStatScreen*>(&target);
  if (!t) return;
  // Only ResultParams is carried over; ScenarioGroup is looked up again when the copy gets an
  // owner.
  t->ResultParams = CloneParamCollection(ResultParams);
}

}  // namespace zk
