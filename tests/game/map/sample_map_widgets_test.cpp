// The sample data's map widgets driven with the sample world's definitions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/map/control_map_part.h"
#include "game/map/map_location.h"
#include "progress_test_util.h"
#include "shell/game_screen.h"
#include "support/found.h"

namespace zk::test {
namespace {

// Reads a file relative to the directory in ZK_SOURCE_DIR, or the working directory when that
// variable is unset. A file that cannot be opened gives an empty string rather than an error, so
// the failure shows up later as a null document in ScreenWindow or Sample.
std::string SourceFile(const std::string& path) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fake screen that also keeps each event's parameter collection, in arrival order, so a test can
// read the parameters of the last event next to the codes the base screen exposes through Codes().
class TEventScreen : public TFakeScreen {
 public:
  // The base handling runs first. The parameters are then held in a Ref so the test can read them
  // after the event has returned.
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override {
    TFakeScreen::HandleEvent(sender, code, params);
    event_params.push_back(Ref<IParamCollection>(params));
  }
  std::vector<Ref<IParamCollection>> event_params;
};

class SampleMapWidgetsTest : public ProgressTest {
 protected:
  // Installs the event-recording screen as the fixture's screen. It then hands the game the sample
  // region and level definitions under the names "map_part_defs" and "level_defs", loaded from the
  // same data files the game ships with.
  void SetUp() override {
    ProgressTest::SetUp();
    // events keeps the derived type so tests can reach event_params; screen holds the same object
    // through the base fixture.
    events = Create<TEventScreen>("");
    screen = events;
    screen->game = game;
    Ref<TMapPartDefCollection> regions = Create<TMapPartDefCollection>();
    regions->Load(LoadHierStorageFromText(SourceFile("data/defs/map_part_defs.xml")).get());
    // A fatal failure in SetUp skips the test body, so a changed or unparsable region file stops
    // here rather than inside the per-region loops.
    ASSERT_EQ(regions->GetCount(), 7);
    map_part_defs = regions;
    game->params->SetValue("map_part_defs", Variant(map_part_defs));
    Ref<TLevelDefCollection> levels = Create<TLevelDefCollection>();
    levels->Load(LoadHierStorageFromText(SourceFile("data/defs/level_defs.xml")).get());
    game->params->SetValue("level_defs", Variant(Ref<ILevelDefCollection>(levels)));
  }
  // The window of a sample screen, loaded as the screen loads it.
  static Ref<IWidget> ScreenWindow(const std::string& file) {
    // A missing or unparsable file still returns an empty window, so a caller sees a null
    // FindWidget result rather than a null window. Only the first "window" child of the document
    // is loaded.
    Ref<IHierStorage> doc = LoadHierStorageFromText(SourceFile("data/screens/" + file));
    Ref<IWidget> window = CreateScreenWindow();
    if (doc) LoadObject(window.get(), doc->GetChild("window", 0).get());
    return window;
  }
  // The sample widgets: the world map's locations, the region screen's window and the
  // medallion.
  Ref<IWidget> Sample(int index) {
    // Index 0 is a widget inside the world map's window, index 1 is the whole region window, and
    // any other index is the medallion built from its own widget file. Each call loads from disk
    // again, so two calls give separate widgets.
    if (index == 0) return ScreenWindow("map.xml")->FindWidget("map_locations");
    if (index == 1) return ScreenWindow("map_part.xml");
    Ref<IHierStorage> doc = LoadHierStorageFromText(SourceFile("data/widgets/medallion.xml"));
    // A missing file, or an object that is not a widget, gives null, which the first test's
    // combined ASSERT catches.
    return doc ? Query<IWidget>(CreateAndLoadObject(doc.get())) : nullptr;
  }

  Ref<TEventScreen> events;
  // The same collection object the game receives under "map_part_defs", so the loops iterate
  // exactly the regions the widgets are driven with.
  Ref<IMapPartDefCollection> map_part_defs;
};

// Checks that the three sample files agree for each region: the world map has its location with
// four looks, the region window has its markers and background, and the medallion has its element.
TEST_F(SampleMapWidgetsTest, EveryRegionHasItsLocationMarkersAndMedallionPart) {
  Ref<IWidget> locations = Sample(0);
  Ref<IWidget> region_window = Sample(1);
  Ref<IWidget> medallion = Sample(2);
  ASSERT_TRUE(locations && region_window && medallion);
  for (int i = 0; i < map_part_defs->GetCount(); ++i) {
    // Definitions are fetched by position through an int32 Variant, so the region names come from
    // the data file and none is written here.
    Ref<IMapPartDef> def = test::Found(map_part_defs->GetMapPartDef(Variant(int32_t{i})));
    const std::string name = def->GetName();
    Ref<IWidget> location = test::Found(locations->FindWidget(name));
    ASSERT_TRUE(Query<TZimbrokMapLocation>(location)) << name;
    for (const char* look :
         {"locked/image", "available/highlight", "completed/image", "expert/highlight"})
      EXPECT_TRUE(location->FindWidget(look)) << name << " " << look;
    Ref<IWidget> markers =
        region_window->FindWidget("control_map_part/map_parts/" + name + "/map_levels");
    ASSERT_TRUE(markers) << name;
    // The number of marker children must equal the definition's "levels" property; for example, a
    // region with levels="3" needs exactly three widgets under its map_levels group.
    EXPECT_EQ(markers->GetWidgets()->GetCount(), def->GetProperty("levels").ToInt()) << name;
    EXPECT_TRUE(region_window->FindWidget("bg_group/" + name)) << name;
    EXPECT_TRUE(medallion->FindWidget("elements/" + name)) << name;
  }
}

// Plays every level of the first region through the control and checks that the resulting location
// states reach both the event parameters and the medallion.
TEST_F(SampleMapWidgetsTest, FirstRegionPlayedThroughLightsTheMedallion) {
  Ref<IWidget> window = Sample(1);
  Ref<IWidget> medallion = Sample(2);
  // Attaching makes the window's widgets reachable through screen->FindWidget, which every later
  // lookup in this test uses.
  screen->Attach(window);
  auto control = Query<TZimbrokControlMapPart>(screen->FindWidget("control_map_part"));
  ASSERT_TRUE(control);

  Ref<TParamCollection> show = Create<TParamCollection>();
  // The region is passed by name under "active_map_part". north_america is treated as the first
  // region, and later checks expect australia to become available once it is done.
  show->SetValue("active_map_part", Variant("north_america"));
  control->OnCommand(2, show.get());
  // The pointer on the first marker shows the first level's panel.
  Ref<IWidget> first =
      test::Found(screen->FindWidget("control_map_part/map_parts/north_america/map_levels"));
  // The anchors are read as floating values and cast to the engine's int32 point. The offset of 40
  // on each axis from the map_levels group is expected to land on its first marker before the 10
  // ms update.
  screen->engine->mouse = TPoint{static_cast<int32_t>(first->GetAnchorLeft()) + 40,
                                 static_cast<int32_t>(first->GetAnchorTop()) + 40};
  screen->Update(10);
  Ref<IWidget> panel = test::Found(screen->FindWidget("control_map_part/level_info/nonogram"));
  EXPECT_TRUE(panel->GetVisible());
  EXPECT_EQ(test::Found(panel->FindWidget("award_speed"))->GetProperty("resourcename").ToString(),
            "img_AwardSpeedSmallno");
  // Marker names count from 1: the first marker is "1", and the third level's marker checked below
  // is "3".
  EXPECT_TRUE(
      screen->FindWidget("control_map_part/map_parts/north_america/map_levels/1/current/glow")
          ->GetVisible());

  // Each round sends command 3 without parameters, then command 7 with results marking the level
  // completed with its type and the speed award. Three rounds finish the region, leaving
  // current_level at "4", one past the last level.
  const char* types[] = {"nonogram", "nonogram", "quiz"};
  for (const char* type : types) {
    control->OnCommand(3, nullptr);
    Ref<TParamCollection> results = Create<TParamCollection>();
    results->SetValue("level_completed", Variant("yes"));
    results->SetValue("level_type", Variant(type));
    results->SetValue("award_speed", Variant("yes"));
    control->OnCommand(7, results.get());
  }
  EXPECT_EQ(Value("current_level"), "4");
  EXPECT_EQ(Value("location_state_north_america"), "completed");
  EXPECT_EQ(Value("location_state_australia"), "available");
  // The last recorded event code is read together with event_params.back(), which TEventScreen
  // appended for that same event.
  ASSERT_FALSE(events->Codes().empty());
  EXPECT_EQ(events->Codes().back(), 0x8007);
  EXPECT_EQ(events->event_params.back()->GetValue("location_expert", Variant()).ToString(), "no");
  EXPECT_TRUE(screen
                  ->FindWidget(
                      "control_map_part/map_parts/north_america/map_levels/3/completed/expert_mark")
                  ->GetVisible());

  // The medallion takes the region's part as silver.
  window->ClearOwner();
  screen->Attach(medallion);
  // After command 16 the medallion reflects the location states recorded above: the completed
  // region shows silver, and australia, which is only available, still shows empty.
  medallion->OnCommand(16, nullptr);
  EXPECT_EQ(
      test::Found(medallion->FindWidget("elements/north_america"))->GetProperty("state").ToString(),
      "silver");
  EXPECT_EQ(
      test::Found(medallion->FindWidget("elements/australia"))->GetProperty("state").ToString(),
      "empty");
}

}  // namespace
}  // namespace zk::test
