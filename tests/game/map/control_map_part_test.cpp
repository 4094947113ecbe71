/*
 * Tests the level map of one region. A screen built from XML holds a map_parts group of four
 * regions, each with numbered level markers 30 pixels apart, and a level_info group with one panel
 * per level type. Each test publishes regions and levels into the profile, then shows a region
 * with command 2. It then drives the control with command 3 (play the current level), mouse
 * presses, pointer frames and command 7 (level results). Assertions read marker states, panel
 * properties, profile values and the recorded events, whose parameters TParamsScreen keeps in the
 * same order as the events.
 */
#include "game/map/control_map_part.h"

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
  // Calls the base first so the event is recorded, then appends its parameters, so event_params[i]
  // always belongs to events[i].
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override {
    TFakeScreen::HandleEvent(sender, code, params);
    event_params.push_back(Ref<IParamCollection>(params));
  }
  std::vector<Ref<IParamCollection>> event_params;
};

// The eight level types: SetUp makes one info panel for each, and ShownPanels checks them in this
// order.
constexpr const char* kTypes[] = {"nonogram", "quiz", "diffs",   "restore",
                                  "tree",     "path", "satchel", "puzzle"};

// A level marker at (Left, 0) of its group whose looks are 20 x 20 boxes.
std::string Marker(int k) {
  // Marker K is named by its number and sits (K - 1) * 30 pixels right of its group, so marker 3
  // is at 60.
  std::string xml = "<widget type=\"ZimbrokMapLevelSmall\" name=\"" + std::to_string(k) +
                    "\" visible=\"yes\" anchor_left=\"" + std::to_string((k - 1) * 30) +
                    "\"><widgets>";
  // Each look holds the same 20 x 20 box, so a hit test finds the marker whatever its state; only
  // the completed look also carries an expert flag.
  for (std::string look : {"locked", "current", "completed"}) {
    xml += "<widget type=\"group_widget\" name=\"" + look + "\" extraparams=\"highlight=no" +
           (look == "completed" ? "\\expert=no" : "") +
           "\"><widgets><widget type=\"rect_widget\" name=\"box\" visible=\"yes\" width=\"20\" "
           "height=\"20\"/></widgets></widget>";
  }
  return xml + "</widgets></widget>";
}

// A region with Count markers; its markers start at (100, 50) of the screen.
std::string Region(const std::string& name, int count) {
  // The markers' group is anchored at (100, 50), and part_bg names the resource img_bg_<name>,
  // which the play event reports as bg_image.
  std::string xml = "<widget type=\"group_widget\" name=\"" + name +
                    "\" visible=\"yes\"><widgets><widget type=\"group_widget\" "
                    "name=\"map_levels\" visible=\"yes\" anchor_left=\"100\" anchor_top=\"50\">"
                    "<widgets>";
  for (int k = 1; k <= count; ++k) xml += Marker(k);
  return xml +
         "</widgets></widget><widget type=\"group_widget\" name=\"part_bg\" "
         "extraparams=\"resourcename=img_bg_" +
         name + "\"/></widgets></widget>";
}

// The centre of marker K on the screen.
int32_t MarkerX(int k) {
  // Group left 100, plus the marker's offset (K - 1) * 30, plus half the 20-pixel box: marker 3
  // gives 100 + 60 + 10 = 170.
  return 100 + (k - 1) * 30 + 10;
}
// Group top 50 plus half the box height.
constexpr int32_t kMarkerY = 60;

class ControlMapPartTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    // events and screen refer to the same screen: screen serves the base helpers, and events gives
    // the kept parameters.
    events = Create<TParamsScreen>("");
    screen = events;
    screen->game = game;
    // Level numbers run on across regions: south's first marker is level 11 in these tests, so
    // current_level 15 falls on its fifth marker.
    PublishRegions("north:1:10 south:2:12 east:3:2 west:4:1");
    std::string panels;
    for (const char* type : kTypes) {
      panels += std::string("<widget type=\"group_widget\" name=\"") + type +
                "\" aliases=\"\\image=picture\" extraparams=\"picture=\\LevelName=\\size=\\"
                "award_speed=\\award_hint=\\award_error=\"/>";
    }
    // A shown region makes its namesake in bg_group visible and hides the others; west is built
    // with no markers at all.
    screen->Load(Window(
        R"(<widget type="group_widget" name="title" extraparams="text="/>
           <widget type="group_widget" name="bg_group" visible="yes"><widgets>
             <widget type="group_widget" name="north"/><widget type="group_widget" name="south"/>
             <widget type="group_widget" name="easter"/>
           </widgets></widget>
           <widget type="ZimbrokControlMapPart" name="control_map_part" visible="yes"
                   mousestop="yes" width="640" height="480"><widgets>
             <widget type="group_widget" name="map_parts" visible="yes"><widgets>)" +
        Region("north", 10) + Region("south", 12) + Region("east", 2) + Region("west", 0) +
        R"(</widgets></widget>
             <widget type="group_widget" name="level_info" visible="yes"><widgets>)" +
        panels + "</widgets></widget></widgets></widget>"));
    // Query gives null when the widget is not a map part control, and ASSERT_TRUE stops the test
    // before it is used.
    control = Query<TZimbrokControlMapPart>(screen->FindWidget("control_map_part"));
    ASSERT_TRUE(control);
  }

  // Command 2 activates the region named by active_map_part.
  void ShowRegion(const std::string& name) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("active_map_part", Variant(name));
    control->OnCommand(2, params.get());
  }
  std::string MarkerState(const std::string& region, int k) {
    return screen
        ->FindWidget("control_map_part/map_parts/" + region + "/map_levels/" + std::to_string(k))
        ->GetProperty("state")
        .ToString();
  }
  Ref<IWidget> Panel(const std::string& type) {
    return screen->FindWidget("control_map_part/level_info/" + type);
  }
  std::string PanelValue(const std::string& type, const std::string& name) {
    return test::Found(Panel(type))->GetProperty(name).ToString();
  }
  // The types whose panel is visible.
  std::vector<std::string> ShownPanels() {
    std::vector<std::string> shown;
    for (const char* type : kTypes) {
      if (test::Found(Panel(type))->GetVisible()) shown.push_back(type);
    }
    return shown;
  }
  std::string EventValue(size_t i, const char* name) {
    return events->event_params.at(i)->GetValue(name, Variant("<none>")).ToString();
  }
  // Moves the pointer and lets a frame pass.
  void Hover(int32_t x, int32_t y) {
    // The position is set on the engine and a 10 ms frame is passed; these tests check hover
    // effects only after such a frame.
    screen->engine->mouse = TPoint{x, y};
    screen->Update(10);
  }

  // Command 7 as the region screen sends it: "level_completed", the level type and the
  // awards given as "speed=yes hint=no ...".
  void Results(bool completed, const std::string& type, const std::string& awards) {
    Ref<TParamCollection> params = Create<TParamCollection>();
    params->SetValue("level_completed", Variant(completed ? "yes" : "no"));
    // With an empty type no level_type is sent; the expert rule test uses this as a level of no
    // type.
    if (!type.empty()) params->SetValue("level_type", Variant(type));
    // Splits Awards at spaces and each item at its first '=': "speed=yes hint=no" sets award_speed
    // to yes and award_hint to no. An empty string adds no award.
    size_t start = 0;
    while (start < awards.size()) {
      size_t end = awards.find(' ', start);
      if (end == std::string::npos) end = awards.size();
      const std::string item = awards.substr(start, end - start);
      const size_t eq = item.find('=');
      params->SetValue("award_" + item.substr(0, eq), Variant(item.substr(eq + 1)));
      start = end + 1;
    }
    control->OnCommand(7, params.get());
  }
  void ClearEvents() {
    // Both lists are cleared together so event indices stay aligned with their parameters.
    events->events.clear();
    events->event_params.clear();
  }
  // The four stored awards of a level, "speed hint error accuracy" as y / n / - (absent).
  std::string Awards(int level) {
    std::string text;
    for (const char* name : {"award_speed", "award_hint", "award_error", "award_accuracy"}) {
      // Each award is read as award_<name><level>, e.g. award_hint1.
      const std::string v = Value(name + std::to_string(level));
      text += v == "yes" ? 'y' : v == "no" ? 'n' : '-';
    }
    return text;
  }
  void Replay(const std::string& region, int marker) {
    // Press 11 then release 12 at the marker's centre: a completed marker starts a replay and
    // makes its region the active one.
    screen->Mouse(11, MarkerX(marker), kMarkerY);
    screen->Mouse(12, MarkerX(marker), kMarkerY);
    ASSERT_EQ(control->GetMapPart()->GetName(), region);
    ASSERT_TRUE(control->GetReplay());
  }

  Ref<TParamsScreen> events;
  Ref<TZimbrokControlMapPart> control;
};

TEST_F(ControlMapPartTest, MarkersFollowTheCurrentLevel) {
  struct Case {
    const char* current_level;
    const char* states;  // the letter of each marker of "south": l, c(urrent), d(one)
    bool has_current;
    int32_t play_event;
  };
  // South holds levels 11 to 22. With level 15 current, 11 to 14 are done, 15 is current, the rest
  // are locked, and play sends 0x8003. With 23, every marker is done; with 5, every marker is
  // locked. In both of those cases no marker is current, and play sends 0x8004 without parameters.
  const Case cases[] = {
      {"15", "ddddclllllll", true, 0x8003},
      {"23", "dddddddddddd", false, 0x8004},
      {"5", "llllllllllll", false, 0x8004},
      {"11", "clllllllllll", true, 0x8003},
  };
  for (const Case& c : cases) {
    SetValue("current_level", c.current_level);
    events->events.clear();
    events->event_params.clear();
    ShowRegion("south");
    std::string states;
    for (int k = 1; k <= 12; ++k) {
      const std::string s = MarkerState("south", k);
      states += s == "locked" ? 'l' : s == "current" ? 'c' : s == "completed" ? 'd' : '?';
    }
    EXPECT_EQ(states, c.states) << c.current_level;
    EXPECT_EQ(control->GetHasCurrentLevel(), c.has_current) << c.current_level;
    // UpdateLevelStates returns true exactly when every marker of the region is completed: here
    // only for level 23.
    EXPECT_EQ(control->UpdateLevelStates(control->GetMapPart().get()),
              std::string(c.states).find_first_not_of('d') == std::string::npos);

    // Command 3 is the play button: it starts the current marker's level with replay no, or sends
    // 0x8004 when the region has no current marker.
    control->OnCommand(3, nullptr);
    ASSERT_EQ(events->Codes(), std::vector<int32_t>{c.play_event}) << c.current_level;
    if (c.play_event == 0x8003) {
      EXPECT_EQ(EventValue(0, "replay"), "no");
      EXPECT_EQ(EventValue(0, "level"), c.current_level);
      EXPECT_EQ(EventValue(0, "title"), "south");
      EXPECT_EQ(EventValue(0, "bg_image"), "img_bg_south");
    } else {
      EXPECT_FALSE(events->events[0].has_params);
    }
  }
}

TEST_F(ControlMapPartTest, ShowingARegionShowsItsTitleAndBackgroundAlone) {
  ShowRegion("south");
  // The title is set to the region name between percent signs.
  EXPECT_EQ(test::Found(screen->FindWidget("title"))->GetProperty("text").ToString(), "%south%");
  EXPECT_TRUE(test::Found(screen->FindWidget("control_map_part/map_parts/south"))->GetVisible());
  EXPECT_FALSE(test::Found(screen->FindWidget("control_map_part/map_parts/north"))->GetVisible());
  EXPECT_TRUE(test::Found(screen->FindWidget("bg_group/south"))->GetVisible());
  EXPECT_FALSE(test::Found(screen->FindWidget("bg_group/north"))->GetVisible());

  // A name that is no region leaves everything as it was and no region active.
  ShowRegion("nowhere");
  EXPECT_FALSE(control->GetMapPart());
  EXPECT_EQ(test::Found(screen->FindWidget("title"))->GetProperty("text").ToString(), "%south%");
  EXPECT_TRUE(test::Found(screen->FindWidget("bg_group/south"))->GetVisible());
  // A path into a region's children names a widget but not a region, and is refused like an
  // unknown name.
  ShowRegion("north/map_levels");
  EXPECT_FALSE(control->GetMapPart());
}

TEST_F(ControlMapPartTest, ClicksReplayCompletedPlayCurrentAndIgnoreLocked) {
  SetValue("current_level", "15");
  ShowRegion("south");
  struct Case {
    int marker;
    int32_t kind;  // the press: 11 left, 17 right
    const char* replay;
    const char* level;
  };
  // With level 15 current: marker 3 is level 13, completed, so it replays; marker 5 is the current
  // level; marker 1 is replayed by a right press (17); marker 7 is level 17, locked, and starts
  // nothing.
  const Case cases[] = {
      {3, 11, "yes", "13"}, {5, 11, "no", "15"}, {1, 17, "yes", "11"}, {7, 11, nullptr, nullptr}};
  for (const Case& c : cases) {
    events->events.clear();
    events->event_params.clear();
    screen->Mouse(c.kind, MarkerX(c.marker), kMarkerY);
    screen->Mouse(c.kind + 1, MarkerX(c.marker), kMarkerY);
    if (!c.replay) {
      EXPECT_TRUE(events->events.empty()) << c.marker;
      continue;
    }
    ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8003}) << c.marker;
    EXPECT_EQ(EventValue(0, "replay"), c.replay);
    EXPECT_EQ(EventValue(0, "level"), c.level);
    EXPECT_EQ(control->GetReplay(), std::string(c.replay) == "yes");
  }
  // Between the markers nothing starts.
  events->events.clear();
  // x = 185 lies between marker 3's box (160 to 180) and marker 4's (190 to 210).
  screen->Mouse(11, MarkerX(3) + 15, kMarkerY);
  EXPECT_TRUE(events->events.empty());

  // A completed marker that is not named by a position replays nothing.
  Ref<IWidget> stray = LoadWidget(R"(<widget type="ZimbrokMapLevelSmall" name="x"/>)");
  stray->SetProperty("state", Variant("completed"));
  // The marker's name x is not a level number, so even a completed state starts no level.
  control->LevelMarkerClicked(stray.get());
  EXPECT_TRUE(events->events.empty());
}

TEST_F(ControlMapPartTest, HoverHighlightsOneMarkerAndShowsItsLevel) {
  SetValue("current_level", "15");
  // Markers 2 to 5 of south are levels 12 to 15. Level 15 is current, and its type chess has no
  // panel.
  PublishLevels(
      R"(<level_def name="12" LevelName="Owl" extraparams="level_type=nonogram\rows=15\cols=20"/>
                   <level_def name="13" LevelName="Cup" extraparams="level_type=quiz\resourcename=img_cup"/>
                   <level_def name="14" extraparams="level_type=tree\resourcename=img_oak"/>
                   <level_def name="15" extraparams="level_type=chess"/>)");
  SetValue("award_speed13", "yes");
  ShowRegion("south");
  auto highlighted = [&](int k) {
    return screen
        ->FindWidget("control_map_part/map_parts/south/map_levels/" + std::to_string(k) +
                     "/completed")
        ->GetProperty("highlight")
        .ToBool();
  };

  Hover(MarkerX(2), kMarkerY);
  EXPECT_TRUE(highlighted(2));
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{"nonogram"});
  // A nonogram's small picture is built from its rows and cols (15 and 20), and its size reads "15
  // - 20". Awards never stored show as the "no" images.
  EXPECT_EQ(PanelValue("nonogram", "picture"), "img_LevelImageSmall15_20");
  EXPECT_EQ(PanelValue("nonogram", "LevelName"), "Owl");
  EXPECT_EQ(PanelValue("nonogram", "size"), "15 - 20");
  EXPECT_EQ(PanelValue("nonogram", "award_speed"), "img_AwardSpeedSmallno");
  EXPECT_EQ(PanelValue("nonogram", "award_hint"), "img_AwardHintSmallno");
  EXPECT_EQ(PanelValue("nonogram", "award_error"), "img_AwardErrorSmallno");

  Hover(MarkerX(3), kMarkerY);
  EXPECT_FALSE(highlighted(2));
  EXPECT_TRUE(highlighted(3));
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{"quiz"});
  // A quiz's picture is its resourcename with small appended. Only its speed award is filled: the
  // stored award_speed13 gives the yes image, and hint stays empty.
  EXPECT_EQ(PanelValue("quiz", "picture"), "img_cupsmall");
  EXPECT_EQ(PanelValue("quiz", "award_speed"), "img_AwardSpeedSmallyes");
  EXPECT_EQ(PanelValue("quiz", "award_hint"), "");

  Hover(MarkerX(4), kMarkerY);
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{"tree"});
  // The tree panel's currenttime is set to -1000 when it is shown.
  EXPECT_EQ(test::Found(Panel("tree"))->GetProperty("currenttime").ToInt(), -1000);

  // A level of no known type and a locked marker: nothing is shown.
  Hover(MarkerX(5), kMarkerY);
  EXPECT_TRUE(ShownPanels().empty());
  // Marker 6 is level 16, which is locked, so hovering it shows no panel.
  Hover(MarkerX(6), kMarkerY);
  EXPECT_TRUE(ShownPanels().empty());

  // Off the markers the highlight goes and every panel hides.
  Hover(MarkerX(3), kMarkerY);
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{"quiz"});
  Hover(5, 5);
  EXPECT_FALSE(control->GetHoveredLevel());
  EXPECT_FALSE(highlighted(3));
  EXPECT_TRUE(ShownPanels().empty());
}

TEST_F(ControlMapPartTest, ClickHidesThePanelUntilThePointerMovesOn) {
  SetValue("current_level", "15");
  PublishLevels(R"(<level_def name="13" extraparams="level_type=quiz\resourcename=img_cup"/>
                   <level_def name="14" extraparams="level_type=quiz\resourcename=img_jug"/>)");
  ShowRegion("south");
  Hover(MarkerX(3), kMarkerY);
  ASSERT_EQ(ShownPanels(), std::vector<std::string>{"quiz"});
  // A press alone, with no release, hides the panel. Hovering the same marker keeps it hidden;
  // only moving to another marker shows a panel again.
  screen->Mouse(11, MarkerX(3), kMarkerY);
  EXPECT_TRUE(ShownPanels().empty());
  Hover(MarkerX(3), kMarkerY);
  EXPECT_TRUE(ShownPanels().empty());
  Hover(MarkerX(4), kMarkerY);
  EXPECT_EQ(PanelValue("quiz", "picture"), "img_jugsmall");
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{"quiz"});

  // A level without a definition leaves the panels as they were.
  Hover(MarkerX(2), kMarkerY);
  // Level 12 has no definition in this test, and after hovering it no panel is visible.
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{});
}

TEST_F(ControlMapPartTest, ResultsKeepTheBestAwardsAndStartTheNextLevel) {
  // No current_level is set, yet play starts level 1: after its result the current level reads 2.
  ShowRegion("north");
  control->OnCommand(3, nullptr);
  ClearEvents();
  Results(true, "nonogram", "speed=yes hint=no error=yes");
  // Awards not sent are stored as not earned: accuracy was absent and reads n. With hint missing,
  // this nonogram is not expert.
  EXPECT_EQ(Awards(1), "ynyn");
  EXPECT_EQ(Value("expert_level1"), "");
  EXPECT_EQ(Value("current_level"), "2");
  // A first completion advances current_level and saves the profiles once.
  EXPECT_EQ(game->profiles->saves, 1);
  // The next level of the region starts at once.
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8003});
  EXPECT_EQ(EventValue(0, "level"), "2");
  EXPECT_EQ(EventValue(0, "replay"), "no");
  EXPECT_EQ(MarkerState("north", 1), "completed");
  EXPECT_EQ(MarkerState("north", 2), "current");

  // A replay adds what it earns and loses nothing: the level is expert from two plays.
  Replay("north", 1);
  ClearEvents();
  Results(true, "nonogram", "speed=no hint=yes error=no accuracy=yes");
  // Stored awards are joined: ynyn from the first play and nyny from this one give yyyy, which
  // makes the nonogram expert. A replay moves no current level and starts nothing.
  EXPECT_EQ(Awards(1), "yyyy");
  EXPECT_EQ(Value("expert_level1"), "yes");
  EXPECT_EQ(Value("current_level"), "2");
  EXPECT_TRUE(events->events.empty());
  EXPECT_TRUE(screen->FindWidget("control_map_part/map_parts/north/map_levels/1")
                  ->GetProperty("expert_level")
                  .ToBool());

  // A level not finished records nothing, but the profiles are saved.
  control->OnCommand(3, nullptr);
  ClearEvents();
  Results(false, "nonogram", "speed=yes hint=yes error=yes");
  EXPECT_EQ(Awards(2), "----");
  EXPECT_EQ(Value("current_level"), "2");
  EXPECT_TRUE(events->events.empty());
  EXPECT_EQ(game->profiles->saves, 3);
}

TEST_F(ControlMapPartTest, ExpertRuleByLevelType) {
  struct Case {
    const char* type;
    const char* awards;
    bool expert;
  };
  // The rule per type as these cases show it: nonogram needs speed, hint and error, and accuracy
  // does not count; diffs and restore need speed and hint; quiz and tree need speed; an unknown or
  // missing type is never expert.
  const Case cases[] = {
      {"nonogram", "speed=yes hint=yes error=no accuracy=yes", false},
      {"nonogram", "speed=yes hint=yes error=yes", true},
      {"diffs", "speed=yes hint=yes error=no", true},
      {"restore", "speed=yes hint=yes", true},
      {"diffs", "speed=yes hint=no error=yes", false},
      {"quiz", "speed=yes", true},
      {"tree", "speed=yes", true},
      {"quiz", "speed=no hint=yes error=yes", false},
      {"chess", "speed=yes hint=yes error=yes accuracy=yes", false},
      {"", "speed=yes hint=yes error=yes accuracy=yes", false},
  };
  // Current level 11 makes every north marker completed, so case K replays level K.
  SetValue("current_level", "11");
  ShowRegion("north");
  int k = 0;
  for (const Case& c : cases) {
    ++k;
    Replay("north", k);
    Results(true, c.type, c.awards);
    EXPECT_EQ(Value("expert_level" + std::to_string(k)), c.expert ? "yes" : "") << k;
  }
  // The remaining types need the speed award alone.
  for (const char* type : {"path", "puzzle", "satchel"}) {
    // With the stored speed award reset to no, only this result's speed can make level 1 expert
    // again.
    SetValue("expert_level1", "no");
    SetValue("award_speed1", "no");
    Replay("north", 1);
    Results(true, type, "speed=yes");
    EXPECT_EQ(Value("expert_level1"), "yes") << type;
  }
  // Replays never change the current level.
  EXPECT_EQ(Value("current_level"), "11");
}

TEST_F(ControlMapPartTest, LastLevelCompletesTheRegionAndOpensTheNext) {
  // Level 10 is north's last. Completing it completes north, opens south and reports the region
  // with 0x8007, instead of starting level 11.
  SetValue("current_level", "10");
  ShowRegion("north");
  control->OnCommand(3, nullptr);
  ClearEvents();
  Results(true, "quiz", "speed=no");
  EXPECT_EQ(Value("current_level"), "11");
  EXPECT_EQ(Value("location_state_north"), "completed");
  EXPECT_EQ(Value("location_state_south"), "available");
  // No expert mark is written for the region, since none of its levels was made expert.
  EXPECT_EQ(Value("expert_location_north"), "");
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8007});
  EXPECT_EQ(EventValue(0, "location_name"), "north");
  EXPECT_EQ(EventValue(0, "location_expert"), "no");
  EXPECT_EQ(EventValue(0, "location_completed"), "yes");
  for (int m = 1; m <= 10; ++m) EXPECT_EQ(MarkerState("north", m), "completed");
}

TEST_F(ControlMapPartTest, RegionOfExpertLevelsIsReportedExpertOnce) {
  // Levels 1 to 9 are already expert; a tree with the speed award makes level 10 expert too, so
  // north is reported expert and completed together.
  for (int level = 1; level <= 9; ++level) SetValue("expert_level" + std::to_string(level), "yes");
  SetValue("current_level", "10");
  ShowRegion("north");
  control->OnCommand(3, nullptr);
  ClearEvents();
  Results(true, "tree", "speed=yes");
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8007});
  EXPECT_EQ(EventValue(0, "location_expert"), "yes");
  EXPECT_EQ(EventValue(0, "location_completed"), "yes");
  EXPECT_EQ(Value("expert_location_north"), "yes");

  ClearEvents();
  // Replaying level 4 to expert again sends nothing, since expert_location_north is already yes.
  Replay("north", 4);
  ClearEvents();
  Results(true, "tree", "speed=yes");
  EXPECT_TRUE(events->events.empty());
}

TEST_F(ControlMapPartTest, ReplayThatMakesTheLastLevelExpertReportsTheRegion) {
  for (int level = 1; level <= 9; ++level) SetValue("expert_level" + std::to_string(level), "yes");
  // North is already completed with current level 11. A replay that makes level 10 expert reports
  // the region expert but not completed, and only on the first round.
  SetValue("current_level", "11");
  ShowRegion("north");
  for (int round = 0; round < 2; ++round) {
    Replay("north", 10);
    ClearEvents();
    Results(true, "quiz", "speed=yes");
    if (round == 0) {
      ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8007});
      EXPECT_EQ(EventValue(0, "location_name"), "north");
      EXPECT_EQ(EventValue(0, "location_expert"), "yes");
      EXPECT_EQ(EventValue(0, "location_completed"), "no");
    } else {
      EXPECT_TRUE(events->events.empty());
    }
  }
  EXPECT_EQ(Value("current_level"), "11");
  // A replay opens no region, so south's state stays unset.
  EXPECT_EQ(Value("location_state_south"), "");
}

TEST_F(ControlMapPartTest, LastRegionWithoutMarkersIsCompletedAndExpert) {
  SetValue("current_level", "25");
  ShowRegion("west");
  // No marker holds the current level: the play button asks for a selection.
  control->OnCommand(3, nullptr);
  EXPECT_EQ(events->Codes(), std::vector<int32_t>{0x8004});
  // PlayLevel is called directly because west offers no marker to press; the result that follows
  // completes level 25 and moves the current level to 26.
  control->PlayLevel(false, 0);
  ClearEvents();
  Results(true, "quiz", "speed=no");
  EXPECT_EQ(Value("current_level"), "26");
  EXPECT_EQ(Value("location_state_west"), "completed");
  // Completing west opens no other location: every other location state stays unset.
  for (const char* other : {"north", "south", "east"}) {
    EXPECT_EQ(Value(std::string("location_state_") + other), "") << other;
  }
  ASSERT_EQ(events->Codes(), std::vector<int32_t>{0x8007});
  // West has no levels, and it is reported expert even though this result earned no award.
  EXPECT_EQ(EventValue(0, "location_expert"), "yes");
}

}  // namespace
}  // namespace zk::test
