/*
 * Tests the medallion control against a window whose four parts come from Part, plus two widget
 * factories and an empty scenario_group. OnCommand(16) reads each part's location_state_<name> and
 * expert_location_<name> from the current profile, then sets the part's state and which look is
 * visible. ShowPart sends OnCommand(17) with a location name and expert flag. That hides the part
 * and puts an arrival scenario into scenario_group. On the next update the scenario adds an effect
 * picture at the part's anchors, taking the resource name and size from the chosen look, and plays
 * the medal sound. The effect picture stays until the next OnCommand(16).
 */
#include "game/map/medallion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress_test_util.h"
#include "support/found.h"

namespace zk::test {
namespace {

// A medallion part at (Left, Top) with the finished looks given ("gold", "silver"), each a
// 24 x 16 picture.
std::string Part(const std::string& name, int left, int top, std::vector<std::string> looks) {
  // Each look becomes a group named after the look ("gold") whose resourcename is
  // img_<name>_<look>, with a 24 x 16 box that the effect picture reports as w and h. For example,
  // Part("asia", 80, 30, {"silver", "gold"}) gives groups silver and gold, and the gold one uses
  // img_asia_gold.
  std::string xml = "<widget type=\"ZimbrokMedallionElement\" name=\"" + name +
                    "\" visible=\"yes\" anchor_left=\"" + std::to_string(left) +
                    "\" anchor_top=\"" + std::to_string(top) + "\"><widgets>";
  // An empty list, as for "bare", yields a part with no look groups at all.
  for (const std::string& look : looks) {
    xml += "<widget type=\"group_widget\" name=\"" + look + "\" extraparams=\"resourcename=img_" +
           name + "_" + look +
           "\"><widgets><widget type=\"rect_widget\" name=\"box\" visible=\"yes\" width=\"24\" "
           "height=\"16\"/></widgets></widget>";
  }
  return xml + "</widgets></widget>";
}

class MedallionTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    // The factories' %...% fields are filled in by the control. Asia lists silver before gold, so
    // the later img_asia_gold check shows that the picture is picked by look name, not by
    // position.
    screen->Load(Window(
        R"(<widget type="ZimbrokControlMedallion" name="medallion" visible="yes"
                   width="200" height="200">
             <widgetfactories>
               <widgetfactory type="WidgetFactory" name="scenario_show_medallion_part"><widgetstring>
                 <widget type="scenario_show_medallion_part" name="part_arrival" visible="yes"
                   extraparams="location_name=%location_name%\location_expert=%location_expert%">
                   <sounds><sound name="sound_stat_medal" resourcename="medal"/></sounds>
                 </widget>
               </widgetstring></widgetfactory>
               <widgetfactory type="WidgetFactory" name="effect_part"><widgetstring>
                 <widget type="group_widget" name="effect" visible="yes"
                   anchor_left="%anchor_left%" anchor_top="%anchor_top%"
                   extraparams="resourcename=%resourcename%\w=%width%\h=%height%\durationtime=300"/>
               </widgetstring></widgetfactory>
             </widgetfactories>
             <widgets>
               <widget type="group_widget" name="elements" visible="yes"><widgets>)" +
        Part("europe", 40, 30, {"gold", "silver"}) + Part("asia", 80, 30, {"silver", "gold"}) +
        Part("atlantis", 120, 30, {"gold", "silver"}) + Part("bare", 160, 30, {}) +
        R"(</widgets></widget>
               <widget type="group_widget" name="scenario_group" visible="yes"/>
             </widgets></widget>)"));
    // Every helper and test sends commands through this widget, so setup stops here if it is
    // missing.
    medallion = screen->FindWidget("medallion");
    ASSERT_TRUE(medallion);
  }
  std::string State(const std::string& part) {
    return test::Found(screen->FindWidget("medallion/elements/" + part))
        ->GetProperty("state")
        .ToString();
  }
  bool Shown(const std::string& path) {
    return test::Found(screen->FindWidget("medallion/elements/" + path))->GetVisible();
  }
  void ShowPart(const std::string& name, const std::string& expert) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("location_name", Variant(name));
    params->SetValue("location_expert", Variant(expert));
    medallion->OnCommand(17, params.get());
  }
  // Counts both the arrival scenario and the effect picture it adds, so the count is 1 before the
  // first update.
  int ScenarioChildren() {
    return test::Found(screen->FindWidget("medallion/scenario_group"))->GetWidgets()->GetCount();
  }

  Ref<IWidget> medallion;
};

TEST_F(MedallionTest, PartsFollowTheLocationsOfTheProfile) {
  struct Case {
    const char* state;
    const char* expert;
    const char* part;
  };
  // Only completed with expert "yes" gives gold; completed with "no" or an unset expert gives
  // silver; any other state gives empty, whatever the expert value.
  const Case cases[] = {
      {"completed", "yes", "gold"},  {"completed", "no", "silver"}, {"completed", "", "silver"},
      {"available", "yes", "empty"}, {"", "yes", "empty"},
  };
  for (const Case& c : cases) {
    SetValue("location_state_europe", c.state);
    SetValue("expert_location_europe", c.expert);
    medallion->OnCommand(16, nullptr);
    EXPECT_EQ(State("europe"), c.part) << c.state << "/" << c.expert;
    // Exactly one look is shown for gold or silver, and neither is shown for empty.
    EXPECT_EQ(Shown("europe/gold"), std::string(c.part) == "gold");
    EXPECT_EQ(Shown("europe/silver"), std::string(c.part) == "silver");
  }
  // A part named after no location stays empty; a part without pictures takes gold quietly.
  EXPECT_EQ(State("atlantis"), "empty");
  // Bare has no look groups, yet its state still becomes gold after the refresh below.
  SetValue("location_state_bare", "completed");
  SetValue("expert_location_bare", "yes");
  medallion->OnCommand(16, nullptr);
  EXPECT_EQ(State("bare"), "gold");
}

TEST_F(MedallionTest, ArrivingPartIsPlayedInItsPlace) {
  SetValue("location_state_asia", "completed");
  SetValue("expert_location_asia", "yes");
  ShowPart("asia", "yes");
  EXPECT_EQ(State("asia"), "gold");
  // The part is hidden at once, while its state already reads gold.
  EXPECT_FALSE(Shown("asia"));
  ASSERT_EQ(ScenarioChildren(), 1);

  // The first update makes the scenario create the effect picture and play its sound.
  screen->Update(10);
  Ref<IWidget> effect = screen->FindWidget("medallion/scenario_group/effect");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetProperty("resourcename").ToString(), "img_asia_gold");
  EXPECT_EQ(effect->GetProperty("w").ToString(), "24");
  EXPECT_EQ(effect->GetProperty("h").ToString(), "16");
  // The anchors match asia's place in Part, 80 and 30.
  EXPECT_DOUBLE_EQ(effect->GetAnchorLeft(), 80.0);
  EXPECT_DOUBLE_EQ(effect->GetAnchorTop(), 30.0);
  EXPECT_EQ(screen->engine->sounds, std::vector<std::string>{"sound_stat_medal"});

  // The scenario ends when the picture's time has run; the picture stays.
  for (int t = 0; t < 25; ++t) screen->Update(10);
  // After 10 + 25 x 10 = 260 ms, the 300 ms durationtime has not run, so the arrival is still
  // there.
  EXPECT_TRUE(screen->FindWidget("medallion/scenario_group/part_arrival"));
  for (int t = 0; t < 10; ++t) screen->Update(10);
  // After 360 ms the arrival has removed itself, but the effect picture stays and the part stays
  // hidden.
  EXPECT_FALSE(screen->FindWidget("medallion/scenario_group/part_arrival"));
  EXPECT_TRUE(screen->FindWidget("medallion/scenario_group/effect"));
  EXPECT_FALSE(Shown("asia"));

  // The next command clears the picture and shows every part again.
  medallion->OnCommand(16, nullptr);
  // The refresh removes the leftover picture.
  EXPECT_EQ(ScenarioChildren(), 0);
  EXPECT_TRUE(Shown("asia"));
}

TEST_F(MedallionTest, SilverArrivalAndArrivalsThatEndAtOnce) {
  SetValue("location_state_europe", "completed");
  // Expert "no" with a completed state picks the silver look.
  ShowPart("europe", "no");
  screen->Update(10);
  Ref<IWidget> effect = screen->FindWidget("medallion/scenario_group/effect");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetProperty("resourcename").ToString(), "img_europe_silver");

  // A refresh while a part arrives removes the arrival and its picture.
  medallion->OnCommand(16, nullptr);
  // Both the arrival and its picture go, and the part is shown again.
  EXPECT_EQ(ScenarioChildren(), 0);
  EXPECT_TRUE(Shown("europe"));

  // Without pictures, or for no part at all, the arrival ends without a sound.
  screen->engine->sounds.clear();
  // "bare" has a part but no pictures, "nowhere" has no part, and "" names nothing. Three updates
  // are enough for each arrival to end by itself.
  for (const char* name : {"bare", "nowhere", ""}) {
    ShowPart(name, "yes");
    for (int t = 0; t < 3; ++t) screen->Update(10);
    EXPECT_EQ(ScenarioChildren(), 0) << name;
    if (std::string(name) == "bare") {
      // The part still hides even though no picture is played for it.
      EXPECT_FALSE(Shown("bare"));
    }
  }
  EXPECT_TRUE(screen->engine->sounds.empty());
}

}  // namespace
}  // namespace zk::test
