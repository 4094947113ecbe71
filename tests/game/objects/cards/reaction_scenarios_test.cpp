/*
 * Tests that play the reaction screen's scripted scenarios frame by frame and check positions,
 * visibility, sounds and the time spent in each state. The fixture loads the screen in SetUp, and
 * each test starts level 1 itself. A scenario is found by name under "scenario_group", and its
 * current state and time in that state are read through TStateScenario. FramesUntil advances one
 * frame at a time and returns how many frames it took, so each test can bound how long a state
 * lasts rather than only whether it was reached.
 */
#include "game/objects/cards/reaction_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/object.h"
#include "support/found.h"
#include "tests/game/objects/cards/reaction_test_util.h"

namespace zk::test::cards {
namespace {

class ReactionScenariosTest : public ReactionTest {
 protected:
  void SetUp() override {
    ReactionTest::SetUp();
    LoadScreen();
  }
  Ref<IWidget> Scenario(const std::string& name) {
    return control->FindWidget("scenario_group/" + name);
  }
  std::string StateOf(const std::string& name) {
    Ref<TStateScenario> scenario = Query<TStateScenario>(Scenario(name));
    // A missing scenario, one that is not a TStateScenario, or one with no current state all give
    // "(none)", so a comparison with a real state name fails instead of dereferencing null.
    TState* state = scenario ? scenario->GetCurrentState() : nullptr;
    return state ? state->Name : "(none)";
  }
  int32_t TimeIn(const std::string& name) {
    Ref<TStateScenario> scenario = Query<TStateScenario>(Scenario(name));
    // -1 can never equal a real time in state, so a wait on a missing scenario never succeeds
    // early.
    return scenario ? scenario->GetTimeInState() : -1;
  }
  // Frames until Done holds; the frames played, or -1 after Limit.
  template <class F>
  int FramesUntil(F done, int limit = 500) {
    // The condition is checked before each frame, so 0 means it already held. Callers that ignore
    // -1 show a wait that never ended through the expectations after it.
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames(1);
    }
    return -1;
  }
  int Sounds(const std::string& name) {
    // std::count counts every recorded play of the name, so the same sound played twice counts as
    // 2.
    const std::vector<std::string>& sounds = game->engine->sounds;
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
  }
  bool Shown(const std::string& path) {
    return test::Found(control->FindWidget(path))->GetVisible();
  }
};

TEST_F(ReactionScenariosTest, StartSlidesTheMatInWidensItAndGivesTheNameHalfAsLongAgain) {
  StartLevel(1);
  Ref<IWidget> mat = test::Found(Window("mat"));
  Ref<IWidget> tip = test::Found(Window("game_tip"));
  EXPECT_FALSE(mat->GetVisible());
  EXPECT_LT(tip->GetAnchorTop(), 0);  // the screen put it above the top edge
  const double tip_from = tip->GetAnchorTop();

  // "move": the strip from x 800 to 0 at top 285, the tip down to its "init_y", in 100 ms.
  FramesUntil([this] {
    // Half of the 100 ms "move", so every moving value should be exactly midway.
    return StateOf("scenario_start_level") == "move" && TimeIn("scenario_start_level") == 50;
  });
  EXPECT_TRUE(mat->GetVisible());
  // The strip is halfway from 800 to 0.
  EXPECT_EQ(mat->GetAnchorLeft(), 400);
  EXPECT_EQ(mat->GetAnchorTop(), 285);
  EXPECT_EQ(mat->GetHeight(), 30);
  // The tip starts wherever the screen put it, so its midpoint is computed from the recorded start
  // rather than from a constant.
  EXPECT_DOUBLE_EQ(tip->GetAnchorTop(), tip_from + (560 - tip_from) * 0.5);
  EXPECT_FALSE(Shown("cards"));
  EXPECT_FALSE(Shown("counter"));
  EXPECT_FALSE(Shown("control_animal"));

  // "widen": 300 ms from height 30 to 455 in whole pixels while the top goes to "end_y" 75.
  const int to_widen = FramesUntil([this] { return StateOf("scenario_start_level") == "widen"; });
  // The other 50 ms of "move" still have to pass, which takes at least five more frames.
  EXPECT_GE(to_widen, 5);
  EXPECT_EQ(mat->GetAnchorLeft(), 0);
  EXPECT_DOUBLE_EQ(tip->GetAnchorTop(), 560);
  FramesUntil([this] { return TimeIn("scenario_start_level") == 150; });
  // 30 + (455 - 30) x 0.5 = 242.5, which becomes 242.
  EXPECT_EQ(mat->GetHeight(), 242);  // 242.5 to the even neighbour
  // 285 + (75 - 285) x 0.5 = 180.
  EXPECT_DOUBLE_EQ(mat->GetAnchorTop(), 285 + (75 - 285) * 0.5);

  // "show_level_name": the board shows; play begins 1.5 x 100 ms later.
  FramesUntil([this] { return StateOf("scenario_start_level") == "show_level_name"; });
  EXPECT_EQ(mat->GetHeight(), 455);
  EXPECT_EQ(mat->GetAnchorTop(), 75);
  EXPECT_TRUE(Shown("cards"));
  EXPECT_TRUE(Shown("counter"));
  EXPECT_TRUE(Shown("control_animal"));
  EXPECT_TRUE(Shown("timer"));
  EXPECT_TRUE(test::Found(control->FindWidget("timer"))->GetPaused());
  EXPECT_TRUE(Scenario("scenario_start_level/level_name"));
  // 1.5 x 100 ms is 150 ms. The bounds of 15 to 17 frames allow a frame or two of slack either
  // way.
  const int name_time =
      FramesUntil([this] { return control->GetPhase() == TReactionGameState::gs_Playing; });
  EXPECT_GE(name_time, 15);
  EXPECT_LE(name_time, 17);
  // The timer stays paused until play begins and runs from then on.
  EXPECT_FALSE(test::Found(control->FindWidget("timer"))->GetPaused());
}

TEST_F(ReactionScenariosTest, EndHidesTheBoardWaitsThenSinksTheMatAndLiftsTheTip) {
  StartLevel(1);
  PlayFromStart();
  Ref<IWidget> mat = test::Found(Window("mat"));
  Ref<IWidget> tip = test::Found(Window("game_tip"));
  control->SetState(TCardGameState::cgs_EndRound);
  ASSERT_TRUE(Scenario("scenario_end_level"));
  // Two frames let the end scenario start and take its first state.
  Frames(2);
  EXPECT_EQ(StateOf("scenario_end_level"), "hide");
  EXPECT_FALSE(Shown("cards"));
  EXPECT_FALSE(Shown("counter"));
  EXPECT_FALSE(Shown("control_animal"));
  // The timer is left out of the first hide and disappears only when the mat starts to move.
  EXPECT_TRUE(Shown("timer"));
  // The pause of 700 ms comes before the mat moves.
  const int pause = FramesUntil([this] { return StateOf("scenario_end_level") == "move"; });
  // 700 ms gives about 70 frames, and the low bound allows for frames already counted in "hide".
  EXPECT_GE(pause, 68);
  EXPECT_LE(pause, 70);
  EXPECT_EQ(mat->GetAnchorTop(), 75);
  EXPECT_FALSE(Shown("timer"));
  FramesUntil([this] { return TimeIn("scenario_end_level") == 50; });
  // The mat sinks from 75 toward 600, and the tip rises from 560 toward -40, both at their halfway
  // points.
  EXPECT_DOUBLE_EQ(mat->GetAnchorTop(), 75 + (600 - 75) * 0.5);
  EXPECT_DOUBLE_EQ(tip->GetAnchorTop(), 560 + (-40 - 560) * 0.5);
  EXPECT_EQ(StatShows(), 0);
  // The statistics screen must appear within 20 frames of the midpoint, which is when the move
  // ends.
  FramesUntil([this] { return StatShows() > 0; }, 20);
  EXPECT_EQ(mat->GetAnchorTop(), 600);
  EXPECT_EQ(tip->GetAnchorTop(), -40);
  EXPECT_EQ(StatShows(), 1);
}

TEST_F(ReactionScenariosTest, FishFliesAlongItsPathThenTheSeagullCatchesIt) {
  StartLevel(1);
  PlayFromStart();
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("name", Variant("7"));
  params->SetValue("init_x", Variant(200));
  params->SetValue("init_y", Variant(150));
  ASSERT_TRUE(control->RunScenario("scenario_flying_fish", params.get(), true));
  Ref<IWidget> fish = Scenario("fish_7/fish");
  ASSERT_TRUE(fish);
  FramesUntil([this] { return StateOf("fish_7") == "move" && TimeIn("fish_7") == 150; });
  // Halfway between (200, 150) and the end (600, 300) is (400, 225).
  EXPECT_NEAR(fish->GetAnchorLeft(), 400, 0.01);
  EXPECT_NEAR(fish->GetAnchorTop(), 225, 0.01);
  EXPECT_TRUE(fish->GetVisible());
  EXPECT_EQ(Sounds("sound_seagull"), 0);
  FramesUntil([this] { return StateOf("fish_7") == "catch"; });
  EXPECT_FALSE(fish->GetVisible());
  EXPECT_EQ(Sounds("sound_seagull"), 1);
  // During the catch the scenario is still pending. The list ends each name with a semicolon.
  EXPECT_EQ(control->GetPendingScenarios(), "fish_7;");
  // The scenario lasts the catch (200 ms) before it ends.
  const int lasts = FramesUntil([this] { return control->GetPendingScenarios().empty(); });
  // 200 ms of catch gives about 20 frames, with two frames of slack.
  EXPECT_GE(lasts, 20);
  EXPECT_LE(lasts, 22);
}

TEST_F(ReactionScenariosTest, CloseAndOpenScenariosTurnOnlyTheCardsThatNeedItAndLastTheirTurn) {
  StartLevel(1);
  struct Case {
    const char* factory_type;
    const char* widgetname;
    // Indexes below face_up are left face up and the rest are turned back before the scenario
    // runs.
    int face_up;  // cards laid face up before, from index 0
    const char* expected_state;
    int sounds;
    int min_frames;
  };
  const Case cases[] = {
      {"scenario_close_cards", "", 0, "back", 0, 0},
      {"scenario_close_cards", "", 2, "back", 1, 10},
      {"scenario_open_cards", "", 6, "face", 0, 0},
      {"scenario_open_cards", "", 1, "face", 1, 10},
      {"scenario_open_card", "card_4", 0, "", 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.factory_type) + " " + std::to_string(c.face_up));
    // Every card is first shown face up. Those from face_up onward are then turned back, and the
    // Update of 100 ms, the picture's overturn_time, lets that turn finish.
    for (int32_t i = 0; i < 6; ++i) {
      ShowFace(i);
      if (i >= c.face_up) {
        test::Found(Card(i))->SetProperty("card_state", Variant("back"));
        test::Found(Card(i))->PrepareDraw(true, false);
        test::Found(Card(i))->Update(100);
      }
    }
    const std::string markup =
        std::string(R"(<widget type=")") + c.factory_type +
        R"(" name="turn" visible="yes" extraparams="widgetname=)" + c.widgetname +
        R"("><sounds><sound name="sound_effect" resourcename="snd"/></sounds></widget>)";
    Ref<IWidget> scenario =
        Query<IWidget>(CreateAndLoadObject(LoadHierStorageFromText(markup).get()));
    ASSERT_TRUE(scenario);
    test::Found(control->FindWidget("scenario_group"))->GetWidgets()->AddWidget(scenario);
    // The scenario is given the control so it can reach the cards on the board.
    scenario->SetProperty("control_game", Variant(Ref<IWidget>(control)));
    // Clearing the recorded sounds means the count below covers only this scenario.
    game->engine->sounds.clear();
    int frames = 0;
    // Play stops once the scenario is dead, with a cap of 50 frames. Zero frames means it was dead
    // before its first update because there was nothing to turn.
    for (; frames < 50 && !scenario->GetDead(); ++frames) {
      scenario->PrepareDraw(true, false);
      scenario->Update(10);
    }
    // Turning cards takes the picture's 100 ms, which is 10 frames of 10 ms. A scenario with
    // nothing to turn ends with no sound.
    EXPECT_GE(frames, c.min_frames);
    EXPECT_LE(frames, c.min_frames + 2);
    EXPECT_EQ(static_cast<int>(game->engine->sounds.size()), c.sounds);
    for (int32_t i = 0; i < 6; ++i) {
      // An empty expected_state means per-card expectations: card 4, named by widgetname, plus any
      // card laid face up before, must show its face.
      const std::string expected =
          *c.expected_state ? c.expected_state : (i == 4 || i < c.face_up ? "face" : "back");
      EXPECT_EQ(test::Found(Card(i))->GetProperty("card_state").ToString(), expected) << i;
    }
    // Emptying the group keeps one case's scenario from acting during the next.
    test::Found(control->FindWidget("scenario_group"))->GetWidgets()->Clear();
  }
}

}  // namespace
}  // namespace zk::test::cards
