/*
 * Tests the world map control, which holds a scenario group and an optional zoom factory. The
 * screen built from XML places four locations 30 pixels apart in a group at (100, 50), plus an
 * exit button. Command 1 refreshes every location's state from the profile. Pointer frames
 * highlight the location under the pointer, and presses open the locked message, choose a location
 * at once with event 0x8002, or start a zoom scenario that chooses its location when it ends.
 * Other commands finish scenarios (11), complete available locations (8), record mosaic results
 * (7) and redraw one location (15).
 */
#include "game/map/control_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress_test_util.h"
#include "support/found.h"

namespace zk::test {
namespace {

// The fake screen, keeping the parameters of every event.
class TParamsScreen : public TFakeScreen {
 public:
  // Calls the base first so the event is recorded, then appends its parameters, keeping
  // event_params[i] beside events[i].
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override {
    TFakeScreen::HandleEvent(sender, code, params);
    event_params.push_back(Ref<IParamCollection>(params));
  }
  std::vector<Ref<IParamCollection>> event_params;
};

// A location whose four looks are 20 x 20 boxes, at (Left, 0) of "map_locations".
std::string LocationXml(const std::string& name, int left, const std::string& extra = "") {
  // Each location requires before_<name>, which the locked message repeats as required; Extra adds
  // attributes such as west's init_x and init_y.
  std::string xml = "<widget type=\"ZimbrokMapLocation\" name=\"" + name +
                    "\" visible=\"yes\" anchor_left=\"" + std::to_string(left) +
                    "\" required=\"before_" + name + "\" " + extra + "><widgets>";
  // Each look has its own image and highlight box, so the highlight that shows belongs to the
  // location's current look.
  for (const char* look : {"locked", "available", "completed", "expert"}) {
    xml += std::string("<widget type=\"group_widget\" name=\"") + look +
           "\"><widgets><widget type=\"rect_widget\" name=\"image\" visible=\"yes\" "
           "width=\"20\" height=\"20\"/><widget type=\"rect_widget\" name=\"highlight\" "
           "width=\"20\" height=\"20\"/></widgets></widget>";
  }
  return xml + "</widgets></widget>";
}

// The zoom scenario as the map's data makes it: a picture child and a zoom widget factory.
constexpr const char* kZoomFactory = R"(
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="scenario_zoom_location"><widgetstring>
      <widget type="scenario_map_zoom_location" name="scenario_zoom_location" visible="yes"
              extraparams="durationtime=300\location_name=%location_name%\init_x=%init_x%\init_y=%init_y%">
        <widgetfactories>
          <widgetfactory type="WidgetFactory" name="zoom_location"><widgetstring>
            <widget type="zoom_widget" name="zoom_location" visible="yes"
                    extraparams="durationtime=%durationtime%\from_x=%init_x%\from_y=%init_y%"/>
          </widgetstring></widgetfactory>
        </widgetfactories>
        <widgets><widget type="surface_widget" name="map_image" visible="yes"/></widgets>
      </widget>
    </widgetstring></widgetfactory>
  </widgetfactories>)";

// A zoom of no duration and without a zoom widget.
constexpr const char* kBareZoomFactory = R"(
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="scenario_zoom_location"><widgetstring>
      <widget type="scenario_map_zoom_location" name="scenario_zoom_location" visible="yes"
              extraparams="durationtime=0\location_name=%location_name%"/>
    </widgetstring></widgetfactory>
  </widgetfactories>)";

// The locations stand in a group at (100, 50) of the screen, 30 pixels apart.
constexpr int32_t kGroupLeft = 100;
// The group top plus half a box gives 60, the row of every location centre; Centre(2) is (170,
// 60).
constexpr int32_t kGroupTop = 50;

class ControlMapTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    events = Create<TParamsScreen>("");
    screen = events;
    screen->game = game;
    PublishRegions("west:1:2 middle:2:2 east:3:2");
  }
  void LoadMap(bool with_zoom, const char* zoom_factory = kZoomFactory) {
    // A reload first detaches the previous window from its owner; the completion test loads the
    // map again for each case.
    if (screen->window) screen->window->ClearOwner();
    // The zoom factory is placed inside the control only when asked for, so tests without it see
    // the location chosen at once.
    screen->Load(Window(
        std::string(R"(<widget type="group_widget" name="map_locations" visible="yes"
                         anchor_left="100" anchor_top="50"><widgets>)") +
        LocationXml("west", 0, "extraparams=\"init_x=111\\init_y=222\"") +
        LocationXml("middle", 30) + LocationXml("east", 60) + LocationXml("hidden", 90) +
        R"(</widgets></widget>
           <widget type="ZimbrokControlMap" name="map_control" visible="yes" mousestop="yes"
                   width="800" height="600">)" +
        (with_zoom ? zoom_factory : "") +
        R"(<widgets><widget type="group_widget" name="scenario_group" visible="yes"/></widgets>
           </widget>
           <widget type="group_widget" name="button_exit" visible="yes"/>)"));
    control = Query<TZimbrokControlMap>(screen->FindWidget("map_control"));
    ASSERT_TRUE(control);
    // The fourth location is hidden after loading, so tests can check that an invisible location
    // is neither hovered nor pressed.
    test::Found(screen->FindWidget("map_locations/hidden"))->SetVisible(false);
  }
  Ref<IWidget> Location(const std::string& name) {
    return screen->FindWidget("map_locations/" + name);
  }
  std::string State(const std::string& name) {
    return Location(name)->GetProperty("location_state").ToString();
  }
  // Location K's centre (0 west, 1 middle, 2 east, 3 hidden) on the screen.
  static TPoint Centre(int k) { return TPoint{kGroupLeft + k * 30 + 10, kGroupTop + 10}; }
  void Press(TPoint p, int32_t kind = 11) {
    // The engine's pointer is moved too, so the pointer the control reads during a frame matches
    // the press position.
    screen->engine->mouse = p;
    // Sends press kind, then its release kind + 1: 11 and 12 for the left button.
    screen->Mouse(kind, p.X, p.Y);
    screen->Mouse(kind + 1, p.X, p.Y);
  }
  void Command(int32_t code, const std::vector<std::pair<std::string, std::string>>& values) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    for (const auto& [name, value] : values) params->SetValue(name, Variant(value));
    control->OnCommand(code, params.get());
  }
  std::string EventValue(size_t i, const char* name) {
    return events->event_params.at(i)->GetValue(name, Variant("<none>")).ToString();
  }
  // The children of the control's scenario group, where a started zoom scenario is added.
  Ref<IWidgetCollection> Scenarios() { return control->GetScenarioGroup()->GetWidgets(); }

  Ref<TParamsScreen> events;
  Ref<TZimbrokControlMap> control;
};

TEST_F(ControlMapTest, RefreshSetsEveryLocationFromTheProfileAndEmptiesTheScenarios) {
  LoadMap(false);
  SetValue("location_state_west", "completed");
  SetValue("location_state_middle", "available");
  Scenarios()->AddWidget(LoadWidget("<widget type=\"group_widget\" name=\"old\"/>"));
  // Command 1 empties the scenario group and sets each location_state from the profile value
  // location_state_<name>.
  control->OnCommand(1, nullptr);
  EXPECT_EQ(Scenarios()->GetCount(), 0);
  EXPECT_EQ(State("west"), "completed");
  EXPECT_EQ(State("middle"), "available");
  // A location never seen before is locked, and the profile says so.
  EXPECT_EQ(State("east"), "locked");
  EXPECT_EQ(Value("location_state_east"), "locked");
}

TEST_F(ControlMapTest, PointerHighlightsTheLocationUnderItInTheGroupsFrame) {
  LoadMap(false);
  control->OnCommand(1, nullptr);
  // Only the locked look's highlights are checked, since no state is set and every location is
  // locked.
  Ref<IWidget> west_glow = test::Found(screen->FindWidget("map_locations/west/locked/highlight"));
  Ref<IWidget> middle_glow =
      test::Found(screen->FindWidget("map_locations/middle/locked/highlight"));
  screen->engine->mouse = Centre(0);
  screen->Update(10);
  EXPECT_TRUE(west_glow->GetVisible());
  EXPECT_EQ(control->GetHoveredLocation(), Location("west"));
  screen->engine->mouse = Centre(1);
  screen->Update(10);
  EXPECT_FALSE(west_glow->GetVisible());
  EXPECT_TRUE(middle_glow->GetVisible());
  // The group's own frame would put "west" at (10, 10): nothing is there on the screen.
  screen->engine->mouse = TPoint{10, 10};
  screen->Update(10);
  EXPECT_FALSE(middle_glow->GetVisible());
  EXPECT_FALSE(control->GetHoveredLocation());
  // A hidden location is neither highlighted nor clickable.
  screen->engine->mouse = Centre(3);
  screen->Update(10);
  EXPECT_FALSE(control->GetHoveredLocation());
  Press(Centre(3));
  EXPECT_TRUE(game->shown.empty());
  EXPECT_TRUE(events->Codes().empty());
}

TEST_F(ControlMapTest, ClickOnALockedLocationOpensTheMessage) {
  LoadMap(false);
  control->OnCommand(1, nullptr);
  // Centre(2) is east, which is locked: the game shows GS_LocationLocked with the location's name
  // and required value, and no event is sent.
  Press(Centre(2));
  ASSERT_EQ(game->shown.size(), 1u);
  EXPECT_EQ(game->shown[0].name, "GS_LocationLocked");
  EXPECT_EQ(game->shown[0].params->GetValue("location_name", Variant()).ToString(), "east");
  EXPECT_EQ(game->shown[0].params->GetValue("required", Variant()).ToString(), "before_east");
  EXPECT_TRUE(events->Codes().empty());
}

TEST_F(ControlMapTest, WithoutAZoomAnUnlockedLocationIsChosenAtOnceByAnyButton) {
  LoadMap(false);
  SetValue("location_state_middle", "available");
  control->OnCommand(1, nullptr);
  Press(Centre(1), 14);  // right button
  // Without a zoom factory, the choice comes at once as 0x8002 with active_map_part set to the
  // location.
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8002});
  EXPECT_EQ(EventValue(0, "active_map_part"), "middle");
  EXPECT_TRUE(game->shown.empty());
}

TEST_F(ControlMapTest, ZoomRunsWithAPictureOfTheScreenThenChoosesTheLocation) {
  LoadMap(true);
  SetValue("location_state_west", "available");
  SetValue("location_state_middle", "completed");
  control->OnCommand(1, nullptr);
  // With a zoom factory, pressing an available location adds the scenario instead of choosing. The
  // scenario's placeholders are filled with the location's name and west's init_x and init_y.
  Press(Centre(0));
  EXPECT_TRUE(events->Codes().empty());
  Ref<IWidget> scenario = Scenarios()->GetWidgetByName("scenario_zoom_location");
  ASSERT_TRUE(scenario);
  EXPECT_EQ(scenario->GetProperty("location_name").ToString(), "west");
  EXPECT_EQ(scenario->GetProperty("init_x").ToString(), "111");
  EXPECT_EQ(scenario->GetProperty("init_y").ToString(), "222");
  // map_image receives a picture surface of the control's size, 800 x 600.
  Ref<ISurface> picture = Query<ISurface>(
      test::Found(scenario->FindWidget("map_image"))->GetProperty("surface").ToInterface());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetWidth(), 800);
  EXPECT_EQ(picture->GetHeight(), 600);

  screen->Update(10);  // enter, then the zoom begins
  // While the zoom runs the exit button is hidden. The zoom widget takes the scenario's duration
  // and start point, and animates map_image.
  EXPECT_FALSE(test::Found(screen->FindWidget("button_exit"))->GetVisible());
  Ref<IWidget> zoom = scenario->FindWidget("zoom_location");
  ASSERT_TRUE(zoom);
  EXPECT_EQ(zoom->GetProperty("durationtime").ToString(), "300");
  EXPECT_EQ(zoom->GetProperty("from_x").ToString(), "111");
  EXPECT_EQ(zoom->GetProperty("widget").ToInterface(),
            Ref<IInterface>(scenario->FindWidget("map_image")));

  // 29 more frames of 10 ms leave the 300 ms zoom unfinished. Three more pass its end: the
  // location is chosen, the exit button returns and the scenario group is emptied.
  for (int t = 0; t < 290; t += 10) screen->Update(10);
  EXPECT_TRUE(events->Codes().empty());
  for (int t = 0; t < 30; t += 10) screen->Update(10);
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8002});
  EXPECT_EQ(EventValue(0, "active_map_part"), "west");
  EXPECT_TRUE(test::Found(screen->FindWidget("button_exit"))->GetVisible());
  EXPECT_EQ(Scenarios()->GetCount(), 0);
}

// A second click while the zoom runs chooses its location at once; the zoom of the first click is
// over then, and its location is never chosen.
TEST_F(ControlMapTest, AClickDuringTheZoomChoosesAtOnceAndEndsTheZoom) {
  LoadMap(true);
  SetValue("location_state_west", "available");
  SetValue("location_state_middle", "completed");
  control->OnCommand(1, nullptr);
  Press(Centre(0));
  screen->Update(10);
  ASSERT_TRUE(Scenarios()->GetWidgetByName("scenario_zoom_location"));
  ASSERT_FALSE(test::Found(screen->FindWidget("button_exit"))->GetVisible());

  // The second press, on middle (completed), chooses middle at once and removes the running zoom;
  // the 100 later frames bring no event for west.
  Press(Centre(1));
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8002});
  EXPECT_EQ(EventValue(0, "active_map_part"), "middle");
  EXPECT_EQ(Scenarios()->GetCount(), 0);
  EXPECT_TRUE(test::Found(screen->FindWidget("button_exit"))->GetVisible());
  for (int t = 0; t < 1000; t += 10) screen->Update(10);
  EXPECT_EQ(events->Codes().size(), 1u);
}

TEST_F(ControlMapTest, AZoomOfNoDurationChoosesAtItsFirstCheck) {
  LoadMap(true, kBareZoomFactory);
  SetValue("location_state_east", "available");
  control->OnCommand(1, nullptr);
  // The bare scenario is added on the press. The first frame enters it, and the second finds zero
  // duration and no zoom widget, so east is chosen.
  Press(Centre(2));
  ASSERT_EQ(Scenarios()->GetCount(), 1);
  EXPECT_TRUE(events->Codes().empty());
  screen->Update(10);  // enter
  screen->Update(10);  // zoom: nothing to wait for
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8002});
  EXPECT_EQ(EventValue(0, "active_map_part"), "east");
  EXPECT_TRUE(test::Found(screen->FindWidget("button_exit"))->GetVisible());
}

TEST_F(ControlMapTest, OtherFinishedScenariosChooseNothing) {
  LoadMap(false);
  // Command 11 names a finished scenario in scenario_to_finalize; only the zoom scenario's name
  // leads to choosing location_name.
  Command(11, {{"scenario_to_finalize", "scenario_other"}, {"location_name", "west"}});
  EXPECT_TRUE(events->Codes().empty());
  Command(11, {{"scenario_to_finalize", "scenario_zoom_location"}, {"location_name", "west"}});
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8002});
  EXPECT_EQ(EventValue(0, "active_map_part"), "west");
}

TEST_F(ControlMapTest, CompletingTheAvailableLocationsOpensTheNextOrReportsTheEnd) {
  struct TCase {
    const char* available;  // locations available before, "," separated
    const char* completed;  // completed after, in child order
    const char* next;       // available after; "" none
    bool all_done;          // event 0x8008
  };
  // Command 8 completes each available location, and the location after the last completed one in
  // child order becomes available. When east is completed, none of the three is left available and
  // 0x8008 is sent; with nothing available, nothing is completed and nothing is sent.
  const TCase cases[] = {
      {"west", "west", "middle", false},
      // Both completed; the later one in child order decides the next.
      {"west,middle", "west,middle", "east", false},
      {"east", "east", "", true},
      {"", "", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.available);
    // The profile is emptied and the save count read before each case, so states and saves do not
    // carry over from earlier cases.
    game->profiles->GetCurrentProfile()->GetParams()->Clear();
    events->event_params.clear();
    events->events.clear();
    const int saves = game->profiles->saves;
    LoadMap(false);
    const std::string available = c.available;
    for (const char* name : {"west", "middle", "east"}) {
      if (available.find(name) != std::string::npos)
        SetValue("location_state_" + std::string(name), "available");
    }
    control->OnCommand(1, nullptr);
    control->OnCommand(8, nullptr);
    std::string completed;
    std::string next;
    for (const char* name : {"west", "middle", "east"}) {
      if (State(name) == "completed") {
        completed += std::string(completed.empty() ? "" : ",") + name;
        EXPECT_EQ(Value("location_state_" + std::string(name)), "completed");
      }
      if (State(name) == "available") next += name;
    }
    EXPECT_EQ(completed, c.completed);
    EXPECT_EQ(next, c.next);
    if (!next.empty()) {
      EXPECT_EQ(Value("location_state_" + next), "available");
    }
    EXPECT_EQ(events->Codes() == std::vector<int32_t>{0x8008}, c.all_done);
    // Every case, even one with nothing available, sets new_bonus_levels_enabled and saves exactly
    // once.
    EXPECT_EQ(Value("new_bonus_levels_enabled"), "yes");
    EXPECT_EQ(game->profiles->saves, saves + 1);
  }
}

TEST_F(ControlMapTest, MosaicResultAndLocationUpdate) {
  LoadMap(false);
  control->OnCommand(1, nullptr);
  // Command 7 records big_mosaic_completed_<active_map_part> only when level_completed is yes, but
  // saves the profiles either way.
  Command(7, {{"level_completed", "no"}, {"active_map_part", "middle"}});
  EXPECT_EQ(Value("big_mosaic_completed_middle"), "");
  EXPECT_EQ(game->profiles->saves, 1);
  Command(7, {{"level_completed", "yes"}, {"active_map_part", "middle"}});
  EXPECT_EQ(Value("big_mosaic_completed_middle"), "yes");
  EXPECT_EQ(game->profiles->saves, 2);

  // Command 15 shows the named location completed again, its expert look brought up to date.
  SetValue("location_state_east", "completed");
  SetValue("expert_location_east", "yes");
  Command(15, {{"location_expert", "east"}});
  EXPECT_EQ(State("east"), "completed");
  EXPECT_TRUE(test::Found(screen->FindWidget("map_locations/east/expert"))->GetVisible());
  // This name resolves as a path to a widget that is not a location; the test only expects the
  // call to return.
  Command(15, {{"location_expert", "../map_control"}});
}

}  // namespace
}  // namespace zk::test
