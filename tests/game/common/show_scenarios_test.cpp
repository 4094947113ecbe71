/*
 * Checks the show scenarios, which move widgets from a start position to targets given as init_x
 * or init_y in their extra parameters over a duration. Each one removes itself from
 * "scenario_group" when it finishes, which is what Running tests. Start loads a window with the
 * given widgets and a scenario holding a "sound_show_screen" sound, and RunTo drives 10 ms updates
 * while counting scenario time. Expected positions follow linear interpolation and exact end
 * values.
 */
#include "game/common/show_scenarios.h"

#include <gtest/gtest.h>

#include <string>

#include "control_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

class ShowScenarioTest : public test::GameControlTest {
 protected:
  // The scenario sits inside "scenario_group" after the given widgets, with Duration inserted as
  // written, so non-numeric text reaches it unchanged.
  void Start(const std::string& widgets, const std::string& type, const std::string& duration) {
    screen->Load(
        Window(widgets +
               R"(<widget type="group_widget" name="scenario_group" visible="yes"><widgets>)"
               R"(<widget type=")" +
               type + R"(" name="show" extraparams="duration=)" + duration +
               R"("><sounds><sound name="sound_show_screen" resourcename="whoosh"/>)"
               R"(</sounds></widget></widgets></widget>)"));
  }
  // A finished scenario is gone from its group, so a failed lookup means it has ended.
  bool Running() { return screen->FindWidget("scenario_group/show") != nullptr; }
  // Frames of 10 ms until the scenario time reaches Ms (the first frame binds and starts).
  void RunTo(int ms) {
    // elapsed keeps growing across calls. The loop runs until elapsed reaches Ms + 10 because the
    // first frame only binds and starts. From zero, RunTo(500) runs 51 frames, and a later
    // RunTo(700) adds 20 more.
    while (elapsed < ms + 10) {
      screen->Update(10);
      elapsed += 10;
    }
  }
  double Top(const char* name) { return test::Found(screen->FindWidget(name))->GetAnchorTop(); }
  double Left(const char* name) { return test::Found(screen->FindWidget(name))->GetAnchorLeft(); }

  int elapsed = 0;
};

// Place sets the start anchor, and Extra carries the init_x or init_y target.
std::string Widget(const char* name, const char* place, const char* extra) {
  return std::string(R"(<widget type="Control" name=")") + name + R"(" visible="yes" )" + place +
         R"( extraparams=")" + extra + R"("/>)";
}

const std::string kMainScreen = Widget("button_options", R"(anchor_top="600")", "init_y=100") +
                                Widget("button_Credits", R"(anchor_top="600")", "init_y=150.5") +
                                Widget("button_help", R"(anchor_top="600")", "init_y=200") +
                                Widget("button_exit", R"(anchor_top="600")", "init_y=250") +
                                Widget("button_start", R"(anchor_top="700")", "init_y=300") +
                                Widget("medallion", R"(anchor_top="650")", "init_y=20");

// At half of 1000 ms the options button is half-way from 600 to 100, at 350. The Credits button is
// half-way from 600 to 150.5, at 375.25.
TEST_F(ShowScenarioTest, MainScreenButtonsAndMedallion) {
  Start(kMainScreen, "scenario_main_screen_show_screen", "1000");
  RunTo(500);
  EXPECT_DOUBLE_EQ(Top("button_options"), 350.0);
  EXPECT_DOUBLE_EQ(Top("button_Credits"), 375.25);
  // The start button starts from the top of the options button, not its own.
  EXPECT_DOUBLE_EQ(Top("button_start"), 450.0);
  // The medallion covers its way in 70 % of the time: 5/7 of it half-way.
  EXPECT_NEAR(Top("medallion"), 650.0 - 630.0 * 5.0 / 7.0, 1e-9);
  // At 700 ms, 70 % of the duration, the medallion has reached its target while the scenario is
  // still running.
  RunTo(700);
  EXPECT_DOUBLE_EQ(Top("medallion"), 20.0);
  EXPECT_TRUE(Running());
  RunTo(1000);
  EXPECT_FALSE(Running());
  for (auto [name, top] : {std::pair{"button_options", 100.0},
                           {"button_Credits", 150.5},
                           {"button_help", 200.0},
                           {"button_exit", 250.0},
                           {"button_start", 300.0},
                           {"medallion", 20.0}}) {
    EXPECT_DOUBLE_EQ(Top(name), top) << name;
  }
  // The show sound plays exactly once over the whole scenario.
  EXPECT_EQ(screen->engine->sounds, std::vector<std::string>{"sound_show_screen"});
}

// The play button is hidden in markup and should be shown only when the scenario ends.
const std::string kMapPartScreen = Widget("button_exit", R"(anchor_left="300")", "init_x=700") +
                                   Widget("button_eye", R"(anchor_left="900")", "init_x=600") +
                                   Widget("control_map_part", R"(anchor_top="200")", "") +
                                   Widget("panel", R"(anchor_top="0")", "init_y=500") +
                                   R"(<widget type="Control" name="button_play" visible="no"/>)";

TEST_F(ShowScenarioTest, MapPartScreenSlidesInAndRevealsPlay) {
  Start(kMapPartScreen, "scenario_mappart_screen_show_screen", "400");
  RunTo(200);
  EXPECT_DOUBLE_EQ(Left("button_exit"), 750.0);  // always from 800
  EXPECT_DOUBLE_EQ(Left("button_eye"), 750.0);
  // The map part has no init value, so it moves from its anchor 200 toward 0 and is at 100
  // half-way.
  EXPECT_DOUBLE_EQ(Top("control_map_part"), 100.0);
  EXPECT_DOUBLE_EQ(Top("panel"), 550.0);  // always from 600
  // The play button stays hidden while the scenario runs.
  EXPECT_FALSE(test::Found(screen->FindWidget("button_play"))->GetVisible());
  RunTo(400);
  EXPECT_FALSE(Running());
  EXPECT_DOUBLE_EQ(Left("button_exit"), 700.0);
  EXPECT_DOUBLE_EQ(Left("button_eye"), 600.0);
  EXPECT_DOUBLE_EQ(Top("control_map_part"), 0.0);
  EXPECT_DOUBLE_EQ(Top("panel"), 500.0);
  EXPECT_TRUE(test::Found(screen->FindWidget("button_play"))->GetVisible());
}

// "0", "-5" and text that is not a number are all treated as no duration.
TEST_F(ShowScenarioTest, NoDurationPlacesAtOnceAndMissingWidgetsAreSkipped) {
  for (const char* duration : {"0", "-5", "soon"}) {
    elapsed = 0;
    // Each round reloads the window, so the previous window's owner is cleared first.
    if (screen->window) screen->window->ClearOwner();
    Start(Widget("button_start", R"(anchor_top="700")", "init_y=300") +
              Widget("medallion", R"(anchor_top="650")", "init_y=20"),
          "scenario_main_screen_show_screen", duration);
    // Two frames: one that starts the scenario and places everything, after which it has already
    // ended.
    RunTo(10);
    EXPECT_FALSE(Running()) << duration;
    // Without "button_options" the start top is 0; the targets are reached all the same.
    EXPECT_DOUBLE_EQ(Top("button_start"), 300.0) << duration;
    EXPECT_DOUBLE_EQ(Top("medallion"), 20.0) << duration;
  }
}

}  // namespace
}  // namespace zk
