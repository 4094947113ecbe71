/*
 * Checks the state scenarios of the statistics screen, which reveal lines one by one, show won
 * medals and end by removing themselves from "scenario_group". A recorder widget named
 * "ps_statlevel" takes the place of the particle system, keeping the burst properties set on it.
 * Run drives 10 ms updates, noting when watched widgets change visibility and when each sound
 * plays, and the expected times follow from a 200 ms pace per state. The last test checks every
 * kind's state list and the order of its Next links.
 */
#include "game/common/stat_scenarios.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "control_test_util.h"
#include "support/found.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

// Stands in for the particle system: keeps the properties it is given and what they were at
// each update.
class TBurstRecorder : public TVisualGroupWidget {
 public:
  // The five burst properties are kept in values and not passed on; every other property goes to
  // the group widget.
  void SetProperty(const std::string& name, const Variant& value) override {
    if (name == "surface" || name == "create_left" || name == "create_top" ||
        name == "add_LifeTime" || name == "init_creation_count") {
      values[name] = value;
      return;
    }
    TVisualGroupWidget::SetProperty(name, value);
  }
  void DoUpdate(int32_t dt) override {
    TVisualGroupWidget::DoUpdate(dt);
    // A burst is noted only for updates with a dt of 0. Ordinary frames here update with 10, so
    // they add no burst.
    if (dt != 0) return;
    Burst burst;
    // A surface counts only if it is an interface value that is not null.
    burst.had_surface = values["surface"].Type() == VarType::Interface &&
                        values["surface"].ToInterface() != nullptr;
    burst.left = values["create_left"].ToDouble();
    burst.top = values["create_top"].ToDouble();
    // values[] creates an empty Variant for any property never set, so missing fields read as that
    // Variant's conversions.
    burst.lifetime = values["add_LifeTime"].ToInt();
    burst.count = values["init_creation_count"].ToInt();
    bursts.push_back(burst);
  }

  struct Burst {
    bool had_surface;
    double left, top;
    int32_t lifetime, count;
  };
  // Holds the last value set for each intercepted property, which is still there after the bursts.
  std::map<std::string, Variant> values;
  std::vector<Burst> bursts;
};

// A 20 × 10 line at the given anchor, with no visibility attribute.
std::string Line(const std::string& name, int left = 0, int top = 0) {
  return R"(<widget type="Control" name=")" + name + R"(" width="20" height="10" anchor_left=")" +
         std::to_string(left) + R"(" anchor_top=")" + std::to_string(top) + R"("/>)";
}
// Medals start paused, so a medal found unpaused has been restarted by the scenario.
std::string Medal(const std::string& name) {
  return R"(<widget type="Control" name=")" + name + R"(" paused="yes" width="8" height="8"/>)";
}

class StatScenarioTest : public test::GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    // The recorder is registered under the type name that Start writes for the particle widget.
    RegisterObjectClass<TBurstRecorder>("test_burst_recorder");
  }
  // A statistics window with the given lines and medals, the particle system unless
  // Particles is false, and the scenario of Type with its awards in "scenario_group".
  void Start(const std::string& type, const std::string& awards, const std::string& widgets,
             bool particles = true) {
    std::string children = widgets;
    // The recorder is added only when Particles is true, so the scenario must cope with its
    // absence.
    if (particles) children += R"(<widget type="test_burst_recorder" name="ps_statlevel"/>)";
    children += R"(<widget type="group_widget" name="scenario_group" visible="yes"><widgets>)"
                R"(<widget type=")" +
                type + R"(" name="stat" extraparams=")" + awards +
                R"("><sounds><sound name="sound_new_line" resourcename="line"/>)"
                R"(<sound name="sound_stat_medal" resourcename="medal"/></sounds></widget>)"
                R"(</widgets></widget>)";
    // A reload replaces the window, so the previous one's owner is cleared before loading.
    if (screen->window) screen->window->ClearOwner();
    screen->Load(Window(children));
    ASSERT_TRUE(screen->FindWidget("scenario_group/stat"));
  }
  bool Running() { return screen->FindWidget("scenario_group/stat") != nullptr; }
  // Runs 10 ms frames until the scenario has ended (at most 5 s); notes the time at which
  // each watched widget became visible or invisible and when each sound played.
  void Run(const std::vector<std::string>& watched) {
    // Starting visibility is read before the first frame, so a widget that is already visible only
    // shows up in changes when it turns invisible.
    std::map<std::string, bool> last;
    for (const std::string& name : watched)
      last[name] = test::Found(screen->FindWidget(name))->GetVisible();
    size_t sounds = 0;
    // now is the time of the frame just run: the first frame is at 10, and runs stop at 5000 ms or
    // when the scenario ends.
    for (now = 10; now <= 5000 && Running(); now += 10) {
      screen->Update(10);
      for (const std::string& name : watched) {
        const bool visible = test::Found(screen->FindWidget(name))->GetVisible();
        // Only the last change is kept, so a widget that shows and then hides records the time it
        // hid.
        if (visible != last[name]) changes[name] = now;
        last[name] = visible;
      }
      // Sounds played during this frame are stamped with now, in the order they were played.
      for (; sounds < screen->engine->sounds.size(); ++sounds) {
        sound_times.push_back({screen->engine->sounds[sounds], now});
      }
      // ended stays −1 if the scenario is still running after 5 s.
      if (!Running()) ended = now;
    }
  }

  int32_t now = 0;
  int32_t ended = -1;
  std::map<std::string, int32_t> changes;  // widget: time of its last change of visibility
  std::vector<std::pair<std::string, int32_t>> sound_times;
};

// "no", "No" and "yes!" all count as awards not won.
TEST_F(StatScenarioTest, NonogramWithoutAwardsPacesLinesAndKeepsMedalsHidden) {
  Start("scenario_stat_nonogram", R"(award_speed=no\award_hint=No\award_error=yes!)",
        Line("levelTime") + Line("levelExpertTime") + Line("levelHints") + Line("levelErrors") +
            Medal("award_speed") + Medal("award_hint") + Medal("award_error"));
  Run({"levelTime", "levelExpertTime", "levelHints", "levelErrors", "award_speed", "award_hint",
       "award_error"});
  // 200 ms after the first update, then 200 ms per line; a lost medal costs only the tick that
  // checks it.
  EXPECT_EQ(changes["levelTime"], 210);
  EXPECT_EQ(changes["levelExpertTime"], 410);
  EXPECT_EQ(changes["levelHints"], 620);
  EXPECT_EQ(changes["levelErrors"], 830);
  EXPECT_EQ(ended, 1040);
  for (const char* medal : {"award_speed", "award_hint", "award_error"}) {
    EXPECT_EQ(changes.count(medal), 0u) << medal;
    EXPECT_FALSE(test::Found(screen->FindWidget(medal))->GetVisible()) << medal;
  }
  // Only the four lines sound; lost medals play no medal sound.
  ASSERT_EQ(sound_times.size(), 4u);
  for (const auto& [name, time] : sound_times) EXPECT_EQ(name, "sound_new_line");
  // The revealed lines stay.
  EXPECT_TRUE(test::Found(screen->FindWidget("levelErrors"))->GetVisible());
}

TEST_F(StatScenarioTest, WonMedalShowsRestartsAndTakesItsTime) {
  Start("scenario_stat_quiz", R"(award_speed=yes)",
        Line("levelTime") + Line("levelExpertTime") + Medal("award_speed"));
  Run({"award_speed"});
  // Time 210 and expert time 410, then the won medal shows at 610 and holds the pace for 200 ms,
  // until 810.
  EXPECT_EQ(changes["award_speed"], 610);
  EXPECT_FALSE(test::Found(screen->FindWidget("award_speed"))->GetPaused());  // restarted
  ASSERT_EQ(sound_times.size(), 3u);
  EXPECT_EQ(sound_times[2].first, "sound_stat_medal");
  EXPECT_EQ(sound_times[2].second, 610);
  EXPECT_EQ(ended, 810);
}

TEST_F(StatScenarioTest, NonogramByTheFigureOfItsTiming) {
  // Speed and hint medals won, the error medal lost: 1400 ms of scenario time, plus the ticks
  // that enter the lost medal and the exit.
  Start("scenario_stat_nonogram", R"(award_speed=yes\award_hint=yes\award_error=no)",
        Line("levelTime") + Line("levelExpertTime") + Line("levelHints") + Line("levelErrors") +
            Medal("award_speed") + Medal("award_hint") + Medal("award_error"));
  // Worked out: 10 + 200 × 7 = 1410 for the start, lines and won medals, plus one 10 ms tick for
  // the lost error medal, gives 1420.
  Run({"award_speed", "award_hint", "levelErrors"});
  EXPECT_EQ(changes["award_speed"], 610);
  EXPECT_EQ(changes["award_hint"], 1010);
  EXPECT_EQ(changes["levelErrors"], 1210);
  EXPECT_EQ(ended, 1420);
  EXPECT_FALSE(test::Found(screen->FindWidget("award_error"))->GetVisible());
}

TEST_F(StatScenarioTest, WithTipsEndsWithTheTipsAtTheNextCheck) {
  Start("scenario_stat_nonogram_with_tips", R"(award_speed=no\award_hint=no\award_error=no)",
        Line("levelTime") + Line("levelExpertTime") + Line("levelHints") + Line("levelErrors") +
            Medal("award_speed") + Medal("award_hint") + Medal("award_error") +
            Line("label_levelTips") + Line("levelTips", 30, 40));
  Run({"levelErrors", "label_levelTips", "levelTips"});
  // The errors line waits 200 ms and the lost errors medal takes one tick before the tips show.
  EXPECT_EQ(changes["label_levelTips"], changes["levelErrors"] + 210);
  EXPECT_EQ(changes["levelTips"], changes["label_levelTips"]);
  // The scenario ends one tick after the tips appear.
  EXPECT_EQ(ended, changes["levelTips"] + 10);
  EXPECT_EQ(sound_times.back().first, "sound_new_line");
  auto recorder = test::Found(Query<TBurstRecorder>(screen->FindWidget("ps_statlevel")));
  // The last burst sits at the tips line's anchor (30, 40).
  ASSERT_EQ(recorder->bursts.size(), 5u);  // four lines and the tips
  EXPECT_EQ(recorder->bursts.back().left, 30.0);
  EXPECT_EQ(recorder->bursts.back().top, 40.0);
}

// The big mosaic has only the tips state, so the time line is never touched. Tips show at 210 and
// the scenario ends one tick later, at 220.
TEST_F(StatScenarioTest, BigMosaicShowsOnlyTheTips) {
  Start("scenario_stat_bigmosaic", "", Line("levelTime") + Line("levelTips"));
  Run({"levelTime", "levelTips"});
  EXPECT_EQ(changes["levelTips"], 210);
  EXPECT_EQ(changes.count("levelTime"), 0u);
  EXPECT_EQ(ended, 220);
}

TEST_F(StatScenarioTest, ParticleBurstCarriesTheLineAndLeavesNoSurface) {
  Start("scenario_stat_quiz", "award_speed=no",
        Line("levelTime", 12, 34) + Line("levelExpertTime"));
  Run({});
  auto recorder = test::Found(Query<TBurstRecorder>(screen->FindWidget("ps_statlevel")));
  ASSERT_EQ(recorder->bursts.size(), 2u);
  const TBurstRecorder::Burst& first = recorder->bursts.front();
  EXPECT_TRUE(first.had_surface);
  EXPECT_EQ(first.left, 12.0);
  EXPECT_EQ(first.top, 34.0);
  // Each line burst sets a lifetime of 500 and a count of 50.
  EXPECT_EQ(first.lifetime, 500);
  EXPECT_EQ(first.count, 50);
  // The surface is set for the burst and emptied afterwards, so none is left behind.
  EXPECT_TRUE(recorder->values["surface"].IsEmpty());
}

TEST_F(StatScenarioTest, MissingWidgetsKeepThePaceWithoutParticlesOrMedals) {
  // No particle system, no expert-time line, no medal: lines still show and sound at their
  // pace, the missing line still takes its 200 ms, the missing medal takes nothing.
  Start("scenario_stat_quiz", "award_speed=yes", Line("levelTime"), false);
  Run({"levelTime"});
  EXPECT_EQ(changes["levelTime"], 210);
  EXPECT_EQ(sound_times.size(), 2u);
  // Time line at 210, then the missing expert line still waits until 610; the missing medal adds
  // one more tick, so the end is at 620. Both line states sound.
  EXPECT_EQ(ended, 620);
}

TEST_F(StatScenarioTest, RecordMedalNeedsBothWidgets) {
  const std::string lines = Line("levelProgress") + Line("levelPoints") + Line("levelHintsBonus") +
                            Line("levelTimeBonus") + Line("levelTotalPoints");
  Start("scenario_stat_nonogram_bonus", "award_record=yes",
        lines + Medal("award_record") + Medal("award_text"));
  Run({"award_record", "award_text"});
  // Five lines take 10 + 200 × 5 = 1010, the won record shows both widgets together at 1210 with
  // the medal sound, and it holds until 1410.
  EXPECT_EQ(changes["award_record"], 1210);
  EXPECT_EQ(changes["award_text"], 1210);
  EXPECT_EQ(sound_times.back(), (std::pair<std::string, int32_t>{"sound_stat_medal", 1210}));
  EXPECT_EQ(ended, 1410);

  // Without the text widget neither is touched, and the state takes no time.
  changes.clear();
  sound_times.clear();
  screen->engine->sounds.clear();
  Start("scenario_stat_nonogram_bonus", "award_record=yes", lines + Medal("award_record"));
  // The record widget is made visible by hand so that any change the scenario made to it would
  // show up in changes.
  test::Found(screen->FindWidget("award_record"))->SetVisible(true);
  Run({"award_record"});
  EXPECT_EQ(changes.count("award_record"), 0u);
  EXPECT_TRUE(test::Found(screen->FindWidget("award_record"))->GetPaused());
  EXPECT_EQ(sound_times.size(), 5u);
  // The five lines end at 1210, and the record state adds only the tick that checks it.
  EXPECT_EQ(ended, 1220);
}

TEST_F(StatScenarioTest, StateListsOfEveryKind) {
  struct Case {
    const char* type;
    std::vector<std::string> states;
  } cases[] = {
      {"scenario_stat_nonogram",
       {"enter", "show_time", "show_expert_time", "show_speed_medal", "show_hints",
        "show_hints_medal", "show_errors", "show_errors_medal", "exit"}},
      {"scenario_stat_nonogram_with_tips",
       {"enter", "show_time", "show_expert_time", "show_speed_medal", "show_hints",
        "show_hints_medal", "show_errors", "show_errors_medal", "show_tips", "exit"}},
      {"scenario_stat_nonogram_bonus",
       {"enter", "show_progress", "show_points", "show_hints_bonus", "show_time_bonus",
        "show_total_points", "show_award_record", "exit"}},
      {"scenario_stat_reaction",
       {"enter", "show_time", "show_expert_time", "show_speed_medal", "show_accuracy",
        "show_expert_accuracy", "show_accuracy_medal", "exit"}},
      {"scenario_stat_quiz",
       {"enter", "show_time", "show_expert_time", "show_speed_medal", "exit"}},
      {"scenario_stat_mosaic",
       {"enter", "show_time", "show_expert_time", "show_speed_medal", "show_level_tips", "exit"}},
      {"scenario_stat_bigmosaic", {"enter", "show_level_tips", "exit"}},
      {"scenario_stat_diffs",
       {"enter", "show_time", "show_expert_time", "show_speed_medal", "show_hints",
        "show_hints_medal", "show_level_tips", "exit"}},
  };
  for (const Case& c : cases) {
    // Each kind is built from its type name alone, so these lists are what every new scenario of
    // that kind starts with.
    Ref<TStateScenario> scenario = Query<TStateScenario>(CreateObjectFromText(c.type));
    ASSERT_TRUE(scenario) << c.type;
    ASSERT_EQ(scenario->GetStateCount(), static_cast<int>(c.states.size())) << c.type;
    for (size_t i = 0; i < c.states.size(); ++i) {
      TState* state = scenario->FindState(c.states[i]);
      ASSERT_TRUE(state) << c.type << " " << c.states[i];
      // Each state's Next must name the following state, and the last state's Next is "".
      EXPECT_EQ(state->Next, i + 1 < c.states.size() ? c.states[i + 1] : "") << c.type;
    }
  }
}

}  // namespace
}  // namespace zk
