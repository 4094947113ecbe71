/*
 * Checks the map widgets and one map screen. TZimbrokMapLocation shows exactly one of its locked,
 * available, completed and expert looks, chosen by location_state, and writes that state into the
 * stored values. It also swaps the image and highlight pictures of the shown look.
 * ZimbrokMapLevelSmall is a level marker inside a region; it shows one look per state and reads
 * the expert mark of its level by the level's number across all regions. The fixtures load a
 * widget tree into the ProgressTest screen, and tests set and read stored values through SetValue
 * and Value.
 */
#include "game/map/map_location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress_test_util.h"
#include "support/found.h"

namespace zk::test {
namespace {

// A group that records the commands it receives.
class TCommandRecorder : public TVisualGroupWidget {
 public:
  // Codes are appended in order of arrival, so a test can count how many times the effect was
  // restarted.
  void OnCommand(int32_t code, IParamCollection*) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

// Builds one look group holding the highlight and image children that the location switches
// between.
std::string Look(const std::string& name) {
  return "<widget type=\"group_widget\" name=\"" + name +
         "\"><widgets><widget type=\"group_widget\" name=\"highlight\"/>"
         "<widget type=\"group_widget\" name=\"image\"/></widgets></widget>";
}

class MapLocationTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    RegisterObjectClass<TCommandRecorder>("test_command_recorder");
    // The europe location has ps_count=25 and delaytime=1500, which the restart test later finds
    // on its locked look. Only the locked look carries a sound child and the recording
    // ps_mapeffect child.
    screen->Load(Window(
        R"(<widget type="ZimbrokMapLocation" name="europe" visible="yes" required="asia"
                   extraparams="ps_count=25\delaytime=1500">
             <widgets>
               <widget type="group_widget" name="locked"
                       extraparams="init_creation_count=0\ps_currenttime=0">
                 <widgets>
                   <widget type="group_widget" name="highlight"/>
                   <widget type="group_widget" name="image" visible="yes"/>
                   <widget type="group_widget" name="sound" visible="yes"/>
                   <widget type="test_command_recorder" name="ps_mapeffect"/>
                 </widgets>
               </widget>)" +
        Look("available") + Look("completed") + Look("expert") + "</widgets></widget>"));
    location = Query<TZimbrokMapLocation>(screen->FindWidget("europe"));
    ASSERT_TRUE(location);
  }
  // Shown and Clock both resolve paths relative to the europe location, for example
  // "locked/image".
  bool Shown(const std::string& path) {
    return test::Found(screen->FindWidget("europe/" + path))->GetVisible();
  }
  int32_t Clock(const std::string& path) {
    return test::Found(screen->FindWidget("europe/" + path))->GetProperty("currenttime").ToInt();
  }

  Ref<TZimbrokMapLocation> location;
};

// A freshly attached location reads as locked, and its required attribute is readable as a
// property.
TEST_F(MapLocationTest, StateShowsItsLookAndIsStoredForThePlayer) {
  EXPECT_EQ(location->GetProperty("location_state").ToString(), "locked");  // when attached
  EXPECT_EQ(location->GetProperty("required").ToString(), "asia");
  struct Case {
    const char* state;
    const char* expert_location;
    const char* shown;  // the one look shown
    bool expert_look;
  };
  // A completed location shows the expert look only when expert_location_europe is "yes". An
  // unknown state such as "nonsense" is still stored, but it shows none of the four looks.
  const Case cases[] = {
      {"locked", "yes", "locked", false},      {"available", "yes", "available", false},
      {"completed", "no", "completed", false}, {"completed", "yes", "expert", true},
      {"nonsense", "yes", "", false},
  };
  for (const Case& c : cases) {
    SetValue("expert_location_europe", c.expert_location);
    location->SetProperty("location_state", Variant(c.state));
    EXPECT_EQ(Value("location_state_europe"), c.state);
    for (const char* look : {"locked", "available", "completed", "expert"}) {
      EXPECT_EQ(Shown(look), std::string(look) == c.shown) << c.state << " " << look;
    }
    EXPECT_EQ(location->GetExpertLook(), c.expert_look) << c.state;
  }
  // A stored "expert" reads as completed.
  location->SetProperty("location_state", Variant("expert"));
  // The location's own property never reports "expert"; setting it gives back "completed".
  EXPECT_EQ(location->GetProperty("location_state").ToString(), "completed");
}

// Every set of "locked", even one that repeats the current state, restarts the locked look. It
// resets the image and sound clocks to 0 and sends command 2 to ps_mapeffect, so after round n the
// recorder holds n twos.
TEST_F(MapLocationTest, EverySetOfLockedRestartsItsEffect) {
  auto recorder =
      test::Found(Query<TCommandRecorder>(screen->FindWidget("europe/locked/ps_mapeffect")));
  location->SetProperty("location_state", Variant("locked"));
  recorder->codes.clear();
  for (int round = 1; round <= 2; ++round) {
    // A restarted widget has had its step of the frame: the clock runs from the next one.
    screen->Update(40);
    screen->Update(40);
    // The clock must have moved past 0 first; otherwise the reset to 0 below could not be told
    // apart from no reset.
    ASSERT_GT(Clock("locked/image"), 0);
    // Overwriting the stored value first shows that the set of "locked" writes the state back, not
    // merely that an old value remained.
    SetValue("location_state_europe", "changed");
    location->SetProperty("location_state", Variant("locked"));
    EXPECT_EQ(Value("location_state_europe"), "locked");
    EXPECT_EQ(Clock("locked/image"), 0);
    EXPECT_EQ(Clock("locked/sound"), 0);
    EXPECT_EQ(recorder->codes, std::vector<int32_t>(round, 2));
  }
  Ref<IWidget> locked = test::Found(screen->FindWidget("europe/locked"));
  // After the restarts, the locked group carries ps_count as init_creation_count (25) and the
  // negative of delaytime as ps_currenttime (-1500).
  EXPECT_EQ(locked->GetProperty("init_creation_count").ToInt(), 25);
  EXPECT_DOUBLE_EQ(locked->GetProperty("ps_currenttime").ToDouble(), -1500.0);
}

// With highlight "yes" the shown look hides its image and shows its highlight, and "no" reverses
// that.
TEST_F(MapLocationTest, HighlightSwapsThePicturesOfTheShownLook) {
  location->SetProperty("location_state", Variant("available"));
  location->SetProperty("highlight", Variant("yes"));
  EXPECT_TRUE(Shown("available/highlight"));
  EXPECT_FALSE(Shown("available/image"));
  location->SetProperty("highlight", Variant("no"));
  EXPECT_FALSE(Shown("available/highlight"));
  EXPECT_TRUE(Shown("available/image"));

  // The expert look highlights its own pictures.
  SetValue("expert_location_europe", "yes");
  location->SetProperty("location_state", Variant("completed"));
  location->SetProperty("highlight", Variant("yes"));
  EXPECT_TRUE(Shown("expert/highlight"));
  EXPECT_FALSE(Shown("expert/image"));
  EXPECT_FALSE(Shown("completed/highlight"));
  // A highlight value that is neither "yes" nor "no" hides both pictures of the shown look.
  location->SetProperty("highlight", Variant("maybe"));
  EXPECT_FALSE(Shown("expert/highlight"));
  EXPECT_FALSE(Shown("expert/image"));
}

// Markers of two regions; "south" holds levels 11 to 22.
class MapLevelSmallTest : public ProgressTest {
 protected:
  // The marker named "3" sits under south/map_levels, and its name is its position within that
  // region.
  void SetUp() override {
    ProgressTest::SetUp();
    PublishRegions("north:1:10 south:2:12");
    screen->Load(Window(
        R"(<widget type="group_widget" name="south" visible="yes"><widgets>
             <widget type="group_widget" name="map_levels" visible="yes"><widgets>
               <widget type="ZimbrokMapLevelSmall" name="3" visible="yes"><widgets>
                 <widget type="group_widget" name="locked" extraparams="highlight=no"/>
                 <widget type="group_widget" name="current" extraparams="highlight=no"/>
                 <widget type="group_widget" name="completed" extraparams="highlight=no\expert=no"/>
               </widgets></widget>
             </widgets></widget>
           </widgets></widget>)"));
    marker = screen->FindWidget("south/map_levels/3");
    ASSERT_TRUE(marker);
  }
  bool Shown(const char* look) { return test::Found(marker->FindWidget(look))->GetVisible(); }

  Ref<IWidget> marker;
};

// Each state shows only its own look. Highlight is passed to that look's own highlight property,
// so setting it after each state change reaches the look now shown.
TEST_F(MapLevelSmallTest, StateShowsOneLookAndHighlightGoesToIt) {
  for (const char* state : {"locked", "current", "completed"}) {
    marker->SetProperty("state", Variant(state));
    EXPECT_EQ(marker->GetProperty("state").ToString(), state);
    for (const char* look : {"locked", "current", "completed"}) {
      EXPECT_EQ(Shown(look), std::string(look) == state) << state << " " << look;
    }
    marker->SetProperty("highlight", Variant("yes"));
    EXPECT_TRUE(test::Found(marker->FindWidget(state))->GetProperty("highlight").ToBool());
    marker->SetProperty("highlight", Variant("no"));
    EXPECT_FALSE(test::Found(marker->FindWidget(state))->GetProperty("highlight").ToBool());
  }
}

TEST_F(MapLevelSmallTest, CompletedReadsTheExpertMarkOfItsGlobalLevel) {
  // Position 3 of "south" is level 13.
  SetValue("expert_level13", "yes");
  // This value is a decoy. If the marker read its mark by its position (3) instead of its level
  // number (13), the expectations below would fail.
  SetValue("expert_level3", "no");
  marker->SetProperty("state", Variant("current"));
  EXPECT_FALSE(marker->GetProperty("expert_level").ToBool());
  marker->SetProperty("state", Variant("completed"));
  EXPECT_TRUE(marker->GetProperty("expert_level").ToBool());

  // A second "completed" reads the mark again but leaves the looks alone.
  test::Found(marker->FindWidget("completed"))->SetVisible(false);
  SetValue("expert_level13", "no");
  // Setting "completed" again rereads expert_level13, now "no", but does not make the completed
  // look visible again after the test hid it.
  marker->SetProperty("state", Variant("completed"));
  EXPECT_FALSE(marker->GetProperty("expert_level").ToBool());
  EXPECT_FALSE(Shown("completed"));

  // Only a completed marker counts as expert.
  SetValue("expert_level13", "yes");
  marker->SetProperty("state", Variant("completed"));
  marker->SetProperty("state", Variant("locked"));
  // Leaving the completed state clears expert_level, even though expert_level13 is still "yes".
  EXPECT_FALSE(marker->GetProperty("expert_level").ToBool());
}

}  // namespace
}  // namespace zk::test

namespace zk::test {
namespace {

class LocationLockedScreenTest : public GameScreenTestBase {};

// The screen is opened by its name with the locked location and the one it requires. It is
// expected to be the only screen on the stack and to be visible.
TEST_F(LocationLockedScreenTest, ShownByNameWithTheLocationAndWhatItNeeds) {
  Ref<IGameScreenSlave> screen = game->AddScreen(
      R"(<gamescreen type="ZimbrokGameScreenLocationLocked" name="GS_LocationLocked">
           <window><widgets/></window></gamescreen>)");
  ASSERT_TRUE(Query<TZimbrokGameScreenLocationLocked>(screen));
  Ref<TParamCollection> params = Create<TParamCollection>();
  params->SetValue("location_name", Variant("europe"));
  params->SetValue("required", Variant("asia"));
  ASSERT_TRUE(game->ShowGameScreen("GS_LocationLocked", params.get()));
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_LocationLocked"});
  EXPECT_TRUE(screen->IsWindowVisible());
}

}  // namespace
}  // namespace zk::test
