/*
 * Builds the reveal sequence of a level's statistics screen as a chain of states. A fixed table
 * maps each state name to a kind and a widget path. AddStatStates links the chosen names between
 * "enter" and "exit", and each entry handler looks its state's name up again to find what to show.
 * Each subclass's Init only picks the list of names. Timing comes from WaitFor in each entry, with
 * WaitElapsed as the test for being done.
 */
#include "game/common/stat_scenarios.h"

#include "game/common/widget_values.h"

namespace zk {

namespace {

// What each reveal state shows: a result line, a medal bound to an award property, the
// record medal with its text, or the tips.
enum class TStatKind { Line, Medal, DoubleMedal, Tips };

// One row of the table; Award is "" in every row that is not a medal.
struct TStatStep {
  const char* state;
  TStatKind kind;
  const char* path;
  const char* award;  // the award property of a medal
};

// Both tips states point to the same widget; only their names differ.
constexpr TStatStep kSteps[] = {
    {"show_time", TStatKind::Line, "../levelTime", ""},
    {"show_expert_time", TStatKind::Line, "../levelExpertTime", ""},
    {"show_hints", TStatKind::Line, "../levelHints", ""},
    {"show_errors", TStatKind::Line, "../levelErrors", ""},
    {"show_accuracy", TStatKind::Line, "../levelAccuracy", ""},
    {"show_expert_accuracy", TStatKind::Line, "../levelExpertAccuracy", ""},
    {"show_progress", TStatKind::Line, "../levelProgress", ""},
    {"show_points", TStatKind::Line, "../levelPoints", ""},
    {"show_hints_bonus", TStatKind::Line, "../levelHintsBonus", ""},
    {"show_time_bonus", TStatKind::Line, "../levelTimeBonus", ""},
    {"show_total_points", TStatKind::Line, "../levelTotalPoints", ""},
    {"show_speed_medal", TStatKind::Medal, "../award_speed", "award_speed"},
    {"show_hints_medal", TStatKind::Medal, "../award_hint", "award_hint"},
    {"show_errors_medal", TStatKind::Medal, "../award_error", "award_error"},
    {"show_accuracy_medal", TStatKind::Medal, "../award_accuracy", "award_accuracy"},
    {"show_award_record", TStatKind::DoubleMedal, "../award_record", "award_record"},
    {"show_level_tips", TStatKind::Tips, "../levelTips", ""},
    {"show_tips", TStatKind::Tips, "../levelTips", ""},
};

// Linear search by exact name; null for any name missing from the table.
const TStatStep* FindStep(const std::string& state) {
  for (const TStatStep& step : kSteps) {
    if (state == step.state) return &step;
  }
  return nullptr;
}

}  // namespace

void TStatScenario::AddStatStates(const std::vector<std::string>& names) {
  // With an empty list, "enter" leads straight to "exit".
  AddState("enter", names.empty() ? "exit" : names.front(), &TStatScenario::EnterFirst,
           &TStatScenario::WaitElapsed, nullptr, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    // Example: {"show_time", "show_tips"} chains enter → show_time → show_tips → exit.
    const std::string next = i + 1 < names.size() ? names[i + 1] : "exit";
    const TStatStep* step = FindStep(names[i]);
    TStateEvent enter = nullptr;
    // A name missing from the table is treated as tips: it shows the tips label and plays the line
    // sound but shows no tips widget.
    switch (step ? step->kind : TStatKind::Tips) {
      case TStatKind::Line:
        enter = &TStatScenario::EnterLine;
        break;
      case TStatKind::Medal:
        enter = &TStatScenario::EnterMedal;
        break;
      case TStatKind::DoubleMedal:
        enter = &TStatScenario::EnterDoubleMedal;
        break;
      case TStatKind::Tips:
        enter = &TStatScenario::EnterTips;
        break;
    }
    AddState(names[i], next, enter, &TStatScenario::WaitElapsed, nullptr, nullptr);
  }
  AddState("exit", "", &TStatScenario::EnterExit, &TStatScenario::AlwaysDone, nullptr, nullptr);
}

Ref<IWidget> TStatScenario::FindFromOwner(const std::string& path) {
  IWidgetOwner* owner = GetOwner();
  return owner ? owner->FindWidget(path) : nullptr;
}

bool TStatScenario::AwardWon(const std::string& property) {
  return GetTextProperty(this, property) == "yes";
}

void TStatScenario::PlaySound(const std::string& name) {
  PlayWidgetSound(name, false, -101, -1);
}

void TStatScenario::ParticleBurst(const std::string& path, int32_t count) {
  Ref<IWidget> particles = FindFromOwner("../ps_statlevel");
  Ref<IWidget> line = FindFromOwner(path);
  if (!particles || !line) return;
  // The particles use the line's image and start at the line's position; the lifetime grows with
  // the count, so 50 particles give 500.
  particles->SetProperty("surface", Variant(Ref<IInterface>(line->GetImage())));
  particles->SetProperty("create_left", Variant(line->GetLeft()));
  particles->SetProperty("create_top", Variant(line->GetTop()));
  particles->SetProperty("add_LifeTime", Variant(count * 10));
  particles->SetProperty("init_creation_count", Variant(count));
  // The update runs while the line's image is still set, and the surface property is then set
  // empty again.
  particles->Update(0);
  particles->SetProperty("surface", Variant());
}

void TStatScenario::EnterFirst(TState&) {
  // A 200 ms pause before the first line.
  WaitFor(kStepTime);
}

void TStatScenario::EnterLine(TState& state) {
  // The wait and the sound happen even when the line widget is missing, so the pacing stays the
  // same.
  WaitFor(kStepTime);
  const TStatStep* step = FindStep(state.Name);
  if (step) {
    if (Ref<IWidget> line = FindFromOwner(step->path)) {
      line->SetVisible(true);
      ParticleBurst(step->path, kBurstParticles);
    }
  }
  PlaySound("sound_new_line");
}

void TStatScenario::EnterMedal(TState& state) {
  const TStatStep* step = FindStep(state.Name);
  Ref<IWidget> medal = step ? FindFromOwner(step->path) : nullptr;
  if (!medal) return;
  // Only "yes" counts; a missing award reads as "" and hides the medal.
  if (AwardWon(step->award)) {
    WaitFor(kStepTime);
    medal->SetVisible(true);
    medal->Restart();
    PlaySound("sound_stat_medal");
  } else {
    // An award not won takes no time, so the next state follows at once.
    WaitFor(0);
    medal->SetVisible(false);
  }
}

void TStatScenario::EnterDoubleMedal(TState& state) {
  const TStatStep* step = FindStep(state.Name);
  Ref<IWidget> medal = step ? FindFromOwner(step->path) : nullptr;
  // The record medal also needs "../award_text"; if either widget is missing, neither is touched.
  Ref<IWidget> text = FindFromOwner("../award_text");
  if (!medal || !text) return;
  if (AwardWon(step->award)) {
    medal->SetVisible(true);
    medal->Restart();
    text->SetVisible(true);
    text->Restart();
    WaitFor(kStepTime);
    PlaySound("sound_stat_medal");
  } else {
    medal->SetVisible(false);
    text->SetVisible(false);
    WaitFor(0);
  }
}

void TStatScenario::EnterTips(TState& state) {
  const TStatStep* step = FindStep(state.Name);
  // The label is shown even when no tips widget is found.
  if (Ref<IWidget> label = FindFromOwner("../label_levelTips")) label->SetVisible(true);
  if (step) {
    if (Ref<IWidget> tips = FindFromOwner(step->path)) {
      tips->SetVisible(true);
      ParticleBurst(step->path, kBurstParticles);
    }
  }
  PlaySound("sound_new_line");
}

void TStatScenario::EnterExit(TState&) {
  // The revealed widgets stay as they are when the scenario dies.
  SetDead(true);
}

void TScenarioNonogramStat::Init() {
  TStatScenario::Init();
  AddStatStates({"show_time", "show_expert_time", "show_speed_medal", "show_hints",
                 "show_hints_medal", "show_errors", "show_errors_medal"});
}

void TScenarioNonogramStatWithTips::Init() {
  TScenarioNonogramStat::Init();
  // Drops the seven states the parent Init added before adding the longer list, which repeats them
  // and appends "show_tips".
  ClearStates();
  AddStatStates({"show_time", "show_expert_time", "show_speed_medal", "show_hints",
                 "show_hints_medal", "show_errors", "show_errors_medal", "show_tips"});
}

void TScenarioNonogramStatBonus::Init() {
  TStatScenario::Init();
  AddStatStates({"show_progress", "show_points", "show_hints_bonus", "show_time_bonus",
                 "show_total_points", "show_award_record"});
}

void TScenarioReactionStat::Init() {
  TStatScenario::Init();
  AddStatStates({"show_time", "show_expert_time", "show_speed_medal", "show_accuracy",
                 "show_expert_accuracy", "show_accuracy_medal"});
}

void TScenarioQuizStat::Init() {
  TStatScenario::Init();
  AddStatStates({"show_time", "show_expert_time", "show_speed_medal"});
}

void TScenarioMosaicStat::Init() {
  TStatScenario::Init();
  AddStatStates({"show_time", "show_expert_time", "show_speed_medal", "show_level_tips"});
}

void TScenarioBigMosaicStat::Init() {
  TStatScenario::Init();
  AddStatStates({"show_level_tips"});
}

void TScenarioDiffsStat::Init() {
  TStatScenario::Init();
  AddStatStates({"show_time", "show_expert_time", "show_speed_medal", "show_hints",
                 "show_hints_medal", "show_level_tips"});
}

}  // namespace zk
