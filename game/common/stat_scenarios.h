#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "widgets/scenarios/state_scenario.h"

namespace zk {

// The statistics scenarios: a statistics screen fills and hides its result lines and medals,
// then creates one of these from its widget factory with the level's results; the scenario
// reveals them one after another and ends. Lines take 200 ms each, each with a particle burst
// carrying the line's own image (the particle system "../ps_statlevel") and the sound
// "sound_new_line"; a medal whose award property is "yes" shows, restarts and plays
// "sound_stat_medal" and takes 200 ms, any other value keeps it hidden and takes no time. The
// scenario reports nothing; its last state marks it dead and leaves the widgets as they are.
//
// Every path is resolved from the scenario's owner ("../levelTime" ...), so the screen places
// the scenario one group below the widgets it reveals. The awards are the scenario's own
// properties "award_speed", "award_hint", "award_error", "award_accuracy", "award_record"
// (normally extra parameters given by the factory template).
//
// The common states of every statistics scenario; the registered classes only choose the list.
class TStatScenario : public TStateScenario {
 public:
  // Particles of a burst per line.
  static constexpr int32_t kBurstParticles = 50;
  // Milliseconds before the first line, per line and per medal won.
  static constexpr int32_t kStepTime = 200;

 protected:
  // Adds the states named in the list, each followed by the next; "enter" and "exit" are
  // added first and last, around the list.
  void AddStatStates(const std::vector<std::string>& names);

  // The widget at Path from the scenario's owner; null when detached or absent.
  Ref<IWidget> FindFromOwner(const std::string& path);
  // The particle burst at the line Path with Count particles: nothing when the particle system
  // or the line is missing.
  void ParticleBurst(const std::string& path, int32_t count);
  // The award property (a text); empty when it reads as null.
  bool AwardWon(const std::string& property);
  void PlaySound(const std::string& name);

  // The handlers of the states (the state's name selects the widgets).
  void EnterFirst(TState& state);
  void EnterLine(TState& state);
  void EnterMedal(TState& state);
  void EnterDoubleMedal(TState& state);
  void EnterTips(TState& state);
  void EnterExit(TState& state);
};

// "scenario_stat_nonogram": time, expert time, speed medal, hints, hint medal, errors, error
// medal.
class TScenarioNonogramStat : public TStatScenario {
 public:
  void Init() override;
};

// "scenario_stat_nonogram_with_tips": the nonogram list followed by the tips.
class TScenarioNonogramStatWithTips : public TScenarioNonogramStat {
 public:
  void Init() override;
};

// "scenario_stat_nonogram_bonus": progress, points, hint bonus, time bonus, total points and
// the record medal with its text.
class TScenarioNonogramStatBonus : public TStatScenario {
 public:
  void Init() override;
};

// "scenario_stat_reaction": time, expert time, speed medal, accuracy, expert accuracy,
// accuracy medal.
class TScenarioReactionStat : public TStatScenario {
 public:
  void Init() override;
};

// "scenario_stat_quiz": time, expert time, speed medal.
class TScenarioQuizStat : public TStatScenario {
 public:
  void Init() override;
};

// "scenario_stat_mosaic": time, expert time, speed medal, level tips.
class TScenarioMosaicStat : public TStatScenario {
 public:
  void Init() override;
};

// "scenario_stat_bigmosaic": the level tips only.
class TScenarioBigMosaicStat : public TStatScenario {
 public:
  void Init() override;
};

// "scenario_stat_diffs": time, expert time, speed medal, hints, hint medal, level tips.
class TScenarioDiffsStat : public TStatScenario {
 public:
  void Init() override;
};

}  // namespace zk
