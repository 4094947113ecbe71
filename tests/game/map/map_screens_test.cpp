/*
 * Checks how the map screens pass control through the game's screen stack. GS_Map holds the
 * world's locations and a map control. GS_MapPart holds one region's level markers and opens game
 * screens for levels. GS_LocationCompleted reports a finished region. SetUp loads language
 * strings, region definitions and a current profile, and adds a plain screen for every other
 * screen these can open. Tests send events with HandleEvent or commands with OnCommand, close the
 * top screen with result values, and then check game->shown, game->closed, the stack names and the
 * profile's stored values.
 */
#include "game/map/map_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/hier_storage.h"
#include "core/languages.h"
#include "core/log.h"
#include "game/common/level_defs.h"
#include "game/common/map_part_defs.h"
#include "support/found.h"
#include "tests/game/common/screen_test_util.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

// Records the commands it receives, with a copy of their parameters.
class TCommandLog : public TVisualGroupWidget {
 public:
  // The base group handles the command first. The parameters are cloned, so whatever the sender
  // does with its collection afterwards, the test reads the values as they were sent; null
  // parameters are stored as null.
  void OnCommand(int32_t code, IParamCollection* params) override {
    TVisualGroupWidget::OnCommand(code, params);
    codes.push_back(code);
    last = params ? CloneParamCollection(Ref<IParamCollection>(params)) : nullptr;
  }
  std::vector<int32_t> codes;
  Ref<IParamCollection> last;
};

// Builds a world-map location with all four looks, each holding a 20 x 20 image.
std::string Location(const std::string& name) {
  std::string xml =
      "<widget type=\"ZimbrokMapLocation\" name=\"" + name + "\" visible=\"yes\"><widgets>";
  for (const char* look : {"locked", "available", "completed", "expert"}) {
    xml += std::string("<widget type=\"group_widget\" name=\"") + look +
           "\"><widgets><widget type=\"rect_widget\" name=\"image\" visible=\"yes\" "
           "width=\"20\" height=\"20\"/></widgets></widget>";
  }
  return xml + "</widgets></widget>";
}

// The world map has three locations matching the three regions defined in SetUp, and an 800 x 600
// map control that the tests use as the source of location events.
const std::string kMapScreen =
    R"(<gamescreen type="ZimbrokGameScreenMap" name="GS_Map"><window><widgets>
  <widget type="group_widget" name="map_locations" visible="yes"><widgets>)" +
    Location("north_america") + Location("australia") + Location("arctica") + R"(</widgets></widget>
  <widget type="ZimbrokControlMap" name="map_control" visible="yes" width="800" height="600"><widgets>
    <widget type="group_widget" name="scenario_group" visible="yes"/>
  </widgets></widget>
</widgets></window></gamescreen>)";

const std::string kMarker = R"(<widgets>
  <widget type="group_widget" name="locked"/><widget type="group_widget" name="current"/>
  <widget type="group_widget" name="completed" extraparams="highlight=no\expert=no"/></widgets>)";

// The region screen holds north_america's two level markers, a bottom panel, buttons, and a
// scenario_group with an old_show child. The scenario_show_screen factory supplies the show_screen
// widget that the region screen is expected to put in old_show's place.
const std::string kMapPartScreen = R"(<gamescreen type="ZimbrokGameScreenMapPart" name="GS_MapPart">
<window>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="scenario_show_screen"><widgetstring>
      <widget type="group_widget" name="show_screen" visible="yes"/>
    </widgetstring></widgetfactory>
  </widgetfactories>
  <widgets>
    <widget type="ZimbrokControlMapPart" name="control_map_part" visible="yes" width="800" height="500"><widgets>
      <widget type="group_widget" name="map_parts" visible="yes"><widgets>
        <widget type="group_widget" name="north_america"><widgets>
          <widget type="group_widget" name="map_levels" visible="yes"><widgets>
            <widget type="ZimbrokMapLevelSmall" name="1" visible="yes">)" +
                                   kMarker + R"(</widget>
            <widget type="ZimbrokMapLevelSmall" name="2" visible="yes">)" +
                                   kMarker + R"(</widget>
          </widgets></widget>
        </widgets></widget>
      </widgets></widget>
    </widgets></widget>
    <widget type="group_widget" name="panel" visible="yes" anchor_top="510"><widgets>
      <widget type="rect_widget" name="plate" visible="yes" width="800" height="90"/>
    </widgets></widget>
    <widget type="ButtonControl" name="button_play" visible="yes" enabled="yes" width="100" height="40"/>
    <widget type="ButtonControl" name="button_diary" visible="yes" enabled="yes" width="100" height="40"/>
    <widget type="ButtonControl" name="button_exit" visible="yes" enabled="yes" width="100" height="40" anchor_left="600"/>
    <widget type="rect_widget" name="button_eye" visible="yes" width="70" height="40" anchor_left="12"/>
    <widget type="group_widget" name="scenario_group" visible="yes"><widgets>
      <widget type="group_widget" name="old_show"/>
    </widgets></widget>
  </widgets>
</window></gamescreen>)";

// The medallion is a TCommandLog, so the tests can read which command and parameters the completed
// screen sends it.
const std::string kLocationCompletedScreen =
    R"(<gamescreen type="ZimbrokGameScreenLocationCompleted" name="GS_LocationCompleted"><window><widgets>
  <widget type="text_widget" name="location_name" visible="yes"/>
  <widget type="text_widget" name="text" visible="yes" text="as data"/>
  <widget type="group_widget" name="tip" visible="yes"/>
  <widget type="test_command_log" name="medallion" visible="yes"/>
  <widget type="ButtonControl" name="button_ok" visible="yes" enabled="yes" mousestop="yes" width="100" height="40"/>
</widgets></window></gamescreen>)";

class MapScreensTest : public test::GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    // The class must be registered before kLocationCompletedScreen is loaded, because that XML
    // creates a test_command_log widget.
    RegisterObjectClass<TCommandLog>("test_command_log");
    ResetMultiLanguages();
    // These strings give the location name and the two texts the completed screen chooses between:
    // "Done." and "Expert!".
    MultiLanguages().LoadLanguageStrings(
        LoadHierStorageFromText(
            R"(<language id="en" name="English"><strings><string name="europe">Europe</string>)"
            R"(<string name="text_LocationCompleted">Done.</string>)"
            R"(<string name="text_LocationCompletedExpert">Expert!</string></strings></language>)")
            .get());
    game->profiles->GetOrCreateProfile("ann");
    game->profiles->SetCurrentProfile("ann");
    Ref<TMapPartDefCollection> regions = Create<TMapPartDefCollection>();
    // The three regions are ordered 1, 2 and 3, so arctica is the last one in this world. Each has
    // 2 levels.
    regions->Load(LoadHierStorageFromText(R"(<map_part_defs>
      <map_part_def name="north_america"><properties><param name="order" value="1"/><param name="levels" value="2"/></properties></map_part_def>
      <map_part_def name="australia"><properties><param name="order" value="2"/><param name="levels" value="2"/></properties></map_part_def>
      <map_part_def name="arctica"><properties><param name="order" value="3"/><param name="levels" value="2"/></properties></map_part_def>
    </map_part_defs>)")
                      .get());
    game->params->SetValue("map_part_defs", Variant(Ref<IMapPartDefCollection>(regions)));
    // Plain screens under these names let the map screens open them, so each test sees which one
    // was pushed and with what parameters.
    for (const char* name :
         {"GS_MapFirstTime", "GS_GameBigMosaic", "GS_ShortStory", "GS_Final", "GS_Tutorial",
          "GS_SelectLevel", "GS_Diary", "GS_GameNonogram", "GS_GameQuiz", "GS_GameDiffs",
          "GS_GameRestore", "GS_GameTree", "GS_GamePath2", "GS_GameSatchel", "GS_GamePuzzle"}) {
      game->AddPlainScreen(name);
    }
  }
  void TearDown() override {
    GameScreenTestBase::TearDown();
    // The language strings are global, so they are reset here as well so they do not carry over
    // into later tests.
    ResetMultiLanguages();
  }
  static IEventHandler* Handler(const Ref<IGameScreenSlave>& screen) {
    // Screens receive events through IEventHandler. The cast returns null for a screen that does
    // not implement it.
    return dynamic_cast<IEventHandler*>(screen.get());
  }
  void PublishLevels(const std::string& items) {
    Ref<TLevelDefCollection> defs = Create<TLevelDefCollection>();
    defs->Load(LoadHierStorageFromText("<level_defs>" + items + "</level_defs>").get());
    game->params->SetValue("level_defs", Variant(Ref<ILevelDefCollection>(defs)));
  }
  static Ref<IParamCollection> Params(const TValues& values) {
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [name, value] : values) params->SetValue(name, Variant(value));
    return params;
  }
  void SetProfile(const std::string& name, const std::string& value) {
    game->profiles->GetCurrentProfile()->GetParams()->SetValue(name, Variant(value));
  }
  std::string Param(IParamCollection* params, const char* name) {
    return params ? params->GetValue(name, Variant("<none>")).ToString() : "<no parameters>";
  }
  Ref<IGameScreenSlave> ShowMap() {
    Ref<IGameScreenSlave> map = game->AddScreen(kMapScreen);
    game->ShowGameScreen("GS_Map", nullptr);
    return map;
  }
  // FindWidget here must find the location, because its result is used without a check.
  std::string LocationState(const Ref<IGameScreenSlave>& map, const std::string& name) {
    return map->GetWindow()
        ->FindWidget("map_locations/" + name)
        ->GetProperty("location_state")
        .ToString();
  }
};

// --- World map screen ---

TEST_F(MapScreensTest, FirstVisitExplainsTheMapOnceAndOpensNorthAmerica) {
  // With no show_map value in the profile, this is the first visit. The map pushes GS_MapFirstTime
  // over itself, records show_map as "yes", and opens north_america, but does not save the
  // profile.
  Ref<IGameScreenSlave> map = ShowMap();
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Map", "GS_MapFirstTime"}));
  EXPECT_EQ(game->ProfileValue("show_map"), "yes");
  EXPECT_EQ(LocationState(map, "north_america"), "available");
  EXPECT_EQ(game->ProfileValue("location_state_north_america"), "available");
  EXPECT_EQ(LocationState(map, "australia"), "locked");
  EXPECT_EQ(game->profiles->saves, 0);

  game->CloseTop(nullptr);
  game->CloseTop(nullptr);
  // Once show_map is "yes", showing the map again opens no first-time screen.
  game->ShowGameScreen("GS_Map", nullptr);
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Map"});
}

TEST_F(MapScreensTest, AChosenLocationOpensItsMosaicOnceThenItsRegion) {
  struct TCase {
    const char* location;
    const char* mosaic_solved;  // profile value; "" absent
    const char* opened;
  };
  // Profile values carry over from one case to the next, so order matters. Each location's absent
  // case comes before any case that writes its value, and australia reaches the region only once
  // its mosaic is stored as "yes"; north_america opens its region in either case.
  const TCase cases[] = {
      {"north_america", "", "GS_MapPart"},   {"north_america", "no", "GS_MapPart"},
      {"australia", "", "GS_GameBigMosaic"}, {"australia", "no", "GS_GameBigMosaic"},
      {"australia", "yes", "GS_MapPart"},
  };
  SetProfile("show_map", "yes");
  Ref<IGameScreenSlave> map = ShowMap();
  game->AddPlainScreen("GS_MapPart");
  Ref<IWidget> control = test::Found(map->GetWindow()->FindWidget("map_control"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " " + c.mosaic_solved);
    // An empty mosaic_solved writes nothing, so that case relies on no earlier case having stored
    // the value.
    if (*c.mosaic_solved)
      SetProfile(std::string("big_mosaic_completed_") + c.location, c.mosaic_solved);
    game->shown.clear();
    Ref<IParamCollection> chosen = Params({{"active_map_part", c.location}});
    Handler(map)->HandleEvent(control.get(), 0x8002, chosen.get());
    ASSERT_EQ(game->shown.size(), 1u);
    EXPECT_EQ(game->shown[0].name, c.opened);
    EXPECT_EQ(Param(game->shown[0].params.get(), "active_map_part"), c.location);
    while (game->Top()->GetName() != "GS_Map") game->CloseTop(nullptr);
  }
}

TEST_F(MapScreensTest, TheMosaicClosingRecordsItsResultThenOpensTheRegion) {
  SetProfile("show_map", "yes");
  Ref<IGameScreenSlave> map = ShowMap();
  game->AddPlainScreen("GS_MapPart");
  Ref<IWidget> control = test::Found(map->GetWindow()->FindWidget("map_control"));
  Ref<IParamCollection> chosen = Params({{"active_map_part", "australia"}});
  Handler(map)->HandleEvent(control.get(), 0x8002, chosen.get());
  ASSERT_EQ(game->Top()->GetName(), "GS_GameBigMosaic");
  const TValues unsolved = {{"active_map_part", "australia"}, {"level_completed", "no"}};
  // The mosaic closing unsolved still opens the region, passing level_completed on. It stores no
  // mosaic result, but it saves the profile once.
  game->CloseTop(&unsolved);
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Map", "GS_MapPart"}));
  EXPECT_EQ(Param(game->shown.back().params.get(), "level_completed"), "no");
  EXPECT_EQ(game->ProfileValue("big_mosaic_completed_australia"), "");
  EXPECT_EQ(game->profiles->saves, 1);
  game->CloseTop(nullptr);

  Handler(map)->HandleEvent(control.get(), 0x8002, chosen.get());
  const TValues solved = {{"active_map_part", "australia"}, {"level_completed", "yes"}};
  // Closing solved stores big_mosaic_completed_australia as "yes" before the region opens.
  game->CloseTop(&solved);
  EXPECT_EQ(game->Top()->GetName(), "GS_MapPart");
  EXPECT_EQ(game->ProfileValue("big_mosaic_completed_australia"), "yes");
}

TEST_F(MapScreensTest, ACompletedRegionMovesTheJourneyOnAndTellsItsStory) {
  struct TCase {
    const char* region;
    std::vector<std::string> stack;  // after the region screen closed
    const char* next;                // location available next; "" none
  };
  const TCase cases[] = {
      {"north_america", {"GS_Map", "GS_ShortStory"}, "australia"},
      // The last region: the final screen, with the story over it.
      {"australia", {"GS_Map", "GS_Final", "GS_ShortStory"}, ""},
      {"arctica", {"GS_Map", "GS_Final"}, ""},
  };
  // "arctica" is the region with the highest order only in the middle case's world.
  Ref<TMapPartDefCollection> two = Create<TMapPartDefCollection>();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.region);
    // Each case starts from a fresh world: screens detached, profile values cleared, and SetUp run
    // again, so no location state leaks from one case into the next.
    game->DetachAll();
    game->profiles->GetCurrentProfile()->GetParams()->Clear();
    SetUp();
    // In this world australia has order 2 and arctica 0, so completing australia finishes the
    // highest-ordered region.
    if (std::string(c.region) == "australia") {
      two->Load(LoadHierStorageFromText(R"(<map_part_defs>
        <map_part_def name="north_america"><properties><param name="order" value="1"/></properties></map_part_def>
        <map_part_def name="australia"><properties><param name="order" value="2"/></properties></map_part_def>
        <map_part_def name="arctica"><properties><param name="order" value="0"/></properties></map_part_def>
      </map_part_defs>)")
                    .get());
      game->params->SetValue("map_part_defs", Variant(Ref<IMapPartDefCollection>(two)));
    }
    SetProfile("show_map", "yes");
    SetProfile("location_state_" + std::string(c.region), "available");
    Ref<IGameScreenSlave> map = ShowMap();
    game->AddPlainScreen("GS_MapPart");
    game->ShowGameScreen("GS_MapPart", Params({{"active_map_part", c.region}}).get());
    // Closing the region with location_completed "yes" marks it completed on the map and in the
    // profile. It sets new_bonus_levels_enabled, and it makes only the region named as next
    // available, leaving the others locked.
    const TValues results = {{"location_completed", "yes"}, {"location_expert", c.region}};
    game->CloseTop(&results);
    EXPECT_EQ(game->StackNames(), c.stack);
    EXPECT_EQ(LocationState(map, c.region), "completed");
    EXPECT_EQ(game->ProfileValue("location_state_" + std::string(c.region)), "completed");
    EXPECT_EQ(game->ProfileValue("new_bonus_levels_enabled"), "yes");
    for (const char* other : {"north_america", "australia", "arctica"}) {
      if (other == std::string(c.region)) continue;
      EXPECT_EQ(LocationState(map, other), other == std::string(c.next) ? "available" : "locked")
          << other;
    }
    // When the story screen is on top, it received location_expert from the region's results.
    if (c.stack.back() == "GS_ShortStory") {
      EXPECT_EQ(Param(game->shown.back().params.get(), "location_expert"), c.region);
    }
  }
}

TEST_F(MapScreensTest, ARegionLeftWithoutCompletionRefreshesTheNamedLocationOnly) {
  SetProfile("show_map", "yes");
  Ref<IGameScreenSlave> map = ShowMap();
  game->AddPlainScreen("GS_MapPart");
  SetProfile("location_state_australia", "completed");
  SetProfile("expert_location_australia", "yes");
  game->ShowGameScreen("GS_MapPart", Params({{"active_map_part", "australia"}}).get());
  const TValues replayed = {{"location_completed", "no"}, {"location_expert", "australia"}};
  // location_completed "no" only refreshes australia from its stored values: its stored expert
  // mark shows the expert look. No bonus flag is set and no further screen is pushed.
  game->CloseTop(&replayed);
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Map"});
  EXPECT_TRUE(
      test::Found(map->GetWindow()->FindWidget("map_locations/australia/expert"))->GetVisible());
  EXPECT_EQ(game->ProfileValue("new_bonus_levels_enabled"), "");
  // Left without results: nothing changes.
  game->ShowGameScreen("GS_MapPart", Params({{"active_map_part", "arctica"}}).get());
  // A region closed with no results at all leaves its location as it was.
  game->CloseTop(nullptr);
  EXPECT_EQ(LocationState(map, "arctica"), "locked");
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Map"});
}

// --- Region screen ---

TEST_F(MapScreensTest, RegionScreenWithoutParametersClosesAtOnce) {
  game->AddScreen(kMapPartScreen);
  // With no parameters the region screen closes as soon as it is shown, so the stack is empty and
  // it closes with no result collection.
  ASSERT_TRUE(game->ShowGameScreen("GS_MapPart", nullptr));
  EXPECT_TRUE(game->StackNames().empty());
  ASSERT_EQ(game->closed.size(), 1u);
  EXPECT_FALSE(game->closed[0].params);

  // A region screen with no window closes the same way, even when it is given a region name.
  game->AddScreen(R"(<gamescreen type="ZimbrokGameScreenMapPart" name="GS_Bare"/>)");
  ASSERT_TRUE(game->ShowGameScreen("GS_Bare", Params({{"active_map_part", "x"}}).get()));
  EXPECT_TRUE(game->StackNames().empty());
}

TEST_F(MapScreensTest, RegionScreenPutsItsWidgetsOffStageAndStartsANewShowScenario) {
  PublishLevels(R"(<level_def name="1" extraparams="level_type=nonogram"/>)");
  Ref<IGameScreenSlave> screen = game->AddScreen(kMapPartScreen);
  ASSERT_TRUE(
      game->ShowGameScreen("GS_MapPart", Params({{"active_map_part", "north_america"}}).get()));
  IWindow* window = screen->GetWindow();
  // Off-stage positions: the eye button at minus its own 70-pixel width, the exit button at the
  // 800 width of the region control, the panel at the 600 screen height, and the control at 90,
  // the plate's height. The play button is hidden.
  EXPECT_EQ(test::Found(window->FindWidget("button_eye"))->GetAnchorLeft(), -70.0);
  EXPECT_EQ(test::Found(window->FindWidget("button_exit"))->GetAnchorLeft(), 800.0);
  EXPECT_FALSE(test::Found(window->FindWidget("button_play"))->GetVisible());
  EXPECT_EQ(test::Found(window->FindWidget("panel"))->GetAnchorTop(), 600.0);
  EXPECT_EQ(test::Found(window->FindWidget("control_map_part"))->GetAnchorTop(), 90.0);
  Ref<IWidgetCollection> scenarios =
      test::Found(window->FindWidget("scenario_group")->GetWidgets());
  // The old show widget is gone, and the factory's show_screen is the only scenario.
  ASSERT_EQ(scenarios->GetCount(), 1);
  EXPECT_EQ(test::Found(scenarios->GetWidgetByIndex(0))->GetName(), "show_screen");
  // Command 2 has shown the region: the first level is current.
  EXPECT_EQ(window->FindWidget("control_map_part/map_parts/north_america/map_levels/1")
                ->GetProperty("state")
                .ToString(),
            "current");
}

TEST_F(MapScreensTest, EachLevelTypeOpensItsGameScreenAndTheTutorialOnce) {
  // Each definition gives what its game needs; the last two cannot be played.
  PublishLevels(R"(
    <level_def name="1" extraparams="level_type=nonogram\resourcename=p\rows=1\cols=2\show_tutorial=part1"><rows><row name="0" cells="10"/></rows></level_def>
    <level_def name="2" extraparams="level_type=quiz\animals_list=sun\show_tutorial=part1"/>
    <level_def name="3" extraparams="level_type=diffs\resourcename=p\show_tutorial=part2"><diffs><diff name="1"/></diffs></level_def>
    <level_def name="4" extraparams="level_type=restore\resourcename=p"><restores><restore name="1"/></restores></level_def>
    <level_def name="5" extraparams="level_type=tree"><leafs><leaf name="1"/></leafs></level_def>
    <level_def name="6" extraparams="level_type=path\gs_name=GS_GamePath2\rows=1\cols=1\start_x=0\start_y=0\width=50\height=50"><paths><path name="0_0"/></paths></level_def>
    <level_def name="7" extraparams="level_type=satchel\gs_name=GS_GameSatchel\rows=1\cols=1\init_x=0\init_y=0\width=50\height=50"><satchels><satchel name="1"/></satchels></level_def>
    <level_def name="8" extraparams="level_type=puzzle\resourcename=lvl_8"><elements><element name="1"/></elements></level_def>
    <level_def name="9" extraparams="level_type=mystery\show_tutorial=part3"/>
    <level_def name="10" extraparams="level_type=nonogram\resourcename=p\rows=-1\cols=2\show_tutorial=part3"/>)");
  std::vector<std::string> log;
  auto old_sink = SetLogSink([&](const std::string& line) { log.push_back(line); });
  Ref<IGameScreenSlave> screen = game->AddScreen(kMapPartScreen);
  ASSERT_TRUE(
      game->ShowGameScreen("GS_MapPart", Params({{"active_map_part", "north_america"}}).get()));
  Ref<IWidget> control = test::Found(screen->GetWindow()->FindWidget("control_map_part"));
  const std::vector<std::vector<std::string>> opened = {
      {"GS_GameNonogram", "GS_Tutorial"},
      {"GS_GameQuiz"},  // part1 has been shown
      {"GS_GameDiffs", "GS_Tutorial"},
      {"GS_GameRestore"},
      {"GS_GameTree"},
      {"GS_GamePath2"},
      {"GS_GameSatchel"},
      {"GS_GamePuzzle"},
      {},  // an unknown type: the player stays on the region's map, without the tutorial
      {},  // a board of no size: the same
  };
  // Each level is chosen through event 0x8003 with its number. Shown screens and log lines are
  // cleared first, so each level is judged on its own. The stack is then closed back down to the
  // region screen.
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    game->shown.clear();
    log.clear();
    // replay and title go with the level number in the event parameters the region screen
    // receives.
    Ref<IParamCollection> event = Params({{"replay", "no"}, {"title", "north_america"}});
    event->SetValue("level", Variant(int32_t{level}));
    Handler(screen)->HandleEvent(control.get(), 0x8003, event.get());
    std::vector<std::string> names = game->ShownNames();
    EXPECT_EQ(names, opened[level - 1]);
    // A level that opens nothing writes exactly one log line, and a playable level writes none.
    EXPECT_EQ(log.size(), names.empty() ? 1u : 0u);
    if (!names.empty()) {
      // The game screen receives the level number. Only the puzzle level passes its resourcename
      // on.
      EXPECT_EQ(Param(game->shown[0].params.get(), "level"), std::to_string(level));
      EXPECT_EQ(Param(game->shown[0].params.get(), "resourcename"),
                level == 8 ? "lvl_8" : "<none>");
    }
    if (!names.empty() && names.back() == "GS_Tutorial") {
      EXPECT_EQ(Param(game->shown.back().params.get(), "tutorial_part"),
                level == 1 ? "part1" : "part2");
    }
    while (game->Top()->GetName() != "GS_MapPart") game->CloseTop(nullptr);
  }
  SetLogSink(old_sink);
  // Each tutorial part is shown once and recorded in the profile. part3 belongs only to the two
  // unplayable levels, so it is never recorded.
  EXPECT_EQ(game->ProfileValue("show_tutorialpart1"), "yes");
  EXPECT_EQ(game->ProfileValue("show_tutorialpart2"), "yes");
  EXPECT_EQ(game->ProfileValue("show_tutorialpart3"), "");

  game->shown.clear();
  // Event 0x8004 with no parameters opens GS_SelectLevel with no parameters. The diary button
  // opens GS_Diary with an empty active_map_part.
  Handler(screen)->HandleEvent(control.get(), 0x8004, nullptr);
  Handler(screen)->HandleEvent(screen->GetWindow()->FindWidget("button_diary").get(), 1, nullptr);
  EXPECT_EQ(game->ShownNames(), (std::vector<std::string>{"GS_SelectLevel", "GS_Diary"}));
  EXPECT_FALSE(game->shown[0].params);
  EXPECT_EQ(Param(game->shown[1].params.get(), "active_map_part"), "");
}

TEST_F(MapScreensTest, GameResultsReachTheControlWithTheirLevelType) {
  // Each closed game screen names the level type whose expert rule the control applies: with
  // only the speed award, quiz, path and satchel levels become expert, nonogram and diffs not.
  struct TCase {
    const char* screen;
    const char* expert;
  };
  const TCase cases[] = {{"GS_GameQuiz", "yes"},    {"GS_GamePath2", "yes"},
                         {"GS_GameSatchel", "yes"}, {"GS_GameNonogram", ""},
                         {"GS_GameDiffs", ""},      {"GS_GameTree", "yes"}};
  // These definitions give no level_type, so the rule applied must come from the game screen that
  // closes.
  PublishLevels(R"(<level_def name="1"/><level_def name="2"/>)");
  Ref<IGameScreenSlave> screen = game->AddScreen(kMapPartScreen);
  ASSERT_TRUE(
      game->ShowGameScreen("GS_MapPart", Params({{"active_map_part", "north_america"}}).get()));
  Ref<IWidget> control = test::Found(screen->GetWindow()->FindWidget("control_map_part"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.screen);
    // Each case restarts from level 1 with no expert mark, so the cases do not affect one another.
    SetProfile("current_level", "1");
    game->profiles->GetCurrentProfile()->GetParams()->SetValue("expert_level1", Variant(""));
    control->OnCommand(3, nullptr);  // plays level 1
    game->ShowGameScreen(c.screen, nullptr);
    const TValues results = {{"level_completed", "yes"}, {"award_speed", "yes"}};
    game->CloseTop(&results);
    EXPECT_EQ(game->ProfileValue("expert_level1"), c.expert);
    // Completing level 1 moves current_level on to 2 whatever the level type.
    EXPECT_EQ(game->ProfileValue("current_level"), "2");
    while (game->Top()->GetName() != "GS_MapPart") game->CloseTop(nullptr);
  }
}

TEST_F(MapScreensTest, RegionScreenClosesWithTheCompletedScreensResults) {
  PublishLevels(R"(<level_def name="1" extraparams="level_type=quiz\animals_list=sun"/>)"
                R"(<level_def name="2" extraparams="level_type=quiz\animals_list=sun"/>)");
  game->AddScreen(kMapPartScreen);
  game->AddScreen(kLocationCompletedScreen);
  // Level 2 is the last of north_america's two levels, so finishing it completes the region.
  SetProfile("current_level", "2");
  ASSERT_TRUE(
      game->ShowGameScreen("GS_MapPart", Params({{"active_map_part", "north_america"}}).get()));
  test::Found(game->Top()->GetWindow()->FindWidget("control_map_part"))->OnCommand(3, nullptr);
  ASSERT_EQ(game->Top()->GetName(), "GS_GameQuiz");
  const TValues results = {{"level_completed", "yes"}, {"award_speed", "no"}};
  // Without the speed award, the completed screen gets location_expert "no", along with the
  // region's name.
  game->CloseTop(&results);
  ASSERT_EQ(game->Top()->GetName(), "GS_LocationCompleted");
  EXPECT_EQ(Param(game->shown.back().params.get(), "location_name"), "north_america");
  EXPECT_EQ(Param(game->shown.back().params.get(), "location_expert"), "no");
  game->ClickWidget("button_ok");
  EXPECT_TRUE(game->StackNames().empty());
  // The OK button closes the completed screen and then the region. closed holds the game, the
  // completed screen and the region in that order. The region's results carry location_completed
  // "yes" and the region's name as location_expert.
  ASSERT_EQ(game->closed.size(), 3u);
  EXPECT_EQ(game->closed[2].name, "GS_MapPart");
  EXPECT_EQ(Param(game->closed[2].params.get(), "location_completed"), "yes");
  EXPECT_EQ(Param(game->closed[2].params.get(), "location_expert"), "north_america");
}

// --- Location-completed screen ---

TEST_F(MapScreensTest, LocationCompletedNamesTheRegionAndItsMedallionPart) {
  struct TCase {
    const char* expert;
    const char* completed;
    const char* text;
    bool tip;
  };
  // location_expert picks the text: "no" gives "Done." with the tip shown, and "yes" gives
  // "Expert!" with the tip hidden. location_completed is passed through untouched.
  const TCase cases[] = {
      {"no", "yes", "Done.", true},
      {"yes", "no", "Expert!", false},
  };
  // The same screen and window are reused for both cases, so the medallion's log builds up, and
  // only its last entry belongs to the current case.
  Ref<IGameScreenSlave> screen = game->AddScreen(kLocationCompletedScreen);
  IWindow* window = screen->GetWindow();
  auto* medallion = dynamic_cast<TCommandLog*>(window->FindWidget("medallion").get());
  ASSERT_TRUE(medallion);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.expert);
    game->ShowGameScreen("GS_LocationCompleted", Params({{"location_name", "europe"},
                                                         {"location_expert", c.expert},
                                                         {"location_completed", c.completed}})
                                                     .get());
    EXPECT_EQ(test::Found(window->FindWidget("location_name"))->GetProperty("text_utf8").ToString(),
              "Europe");
    EXPECT_EQ(test::Found(window->FindWidget("text"))->GetProperty("text_utf8").ToString(), c.text);
    EXPECT_EQ(test::Found(window->FindWidget("tip"))->GetVisible(), c.tip);
    ASSERT_FALSE(medallion->codes.empty());
    // The medallion receives command 17, carrying the location name and expert value the screen
    // was given.
    EXPECT_EQ(medallion->codes.back(), 17);
    EXPECT_EQ(Param(medallion->last.get(), "location_name"), "europe");
    EXPECT_EQ(Param(medallion->last.get(), "location_expert"), c.expert);
    // Any event of "button_ok" closes it, not only a click.
    Handler(screen)->HandleEvent(window->FindWidget("button_ok").get(), 77, nullptr);
    ASSERT_TRUE(game->StackNames().empty());
    EXPECT_EQ(Param(game->closed.back().params.get(), "location_completed"), c.completed);
    // The closing results keep location_completed as given and replace location_expert with the
    // location's name.
    EXPECT_EQ(Param(game->closed.back().params.get(), "location_expert"), "europe");
  }
}

}  // namespace
}  // namespace zk
