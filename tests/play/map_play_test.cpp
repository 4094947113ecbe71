// The sample game's world map and first region played on the headless platform: the first look
// at the map, the zoom into North America, its three levels (the nonograms solved on their
// boards), the completed region with its medallion part, the short story and the map with the
// next region open; clicks go where the widgets are drawn, and the presented frames are checked
// where only each screen draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "play/nonogram_player.h"
#include "play/play_fixture.h"
#include "shell/player/player_intf.h"
#include "shell/player/user_profiles.h"
#include "support/found.h"
#include "support/png_file.h"

namespace zk {
namespace {

struct TColour {
  int r, g, b;
};

// Colours of the sample pictures (scripts/make-map-pictures.sh).
constexpr TColour kLocked{122, 132, 150};
constexpr TColour kAvailable{58, 123, 213};
constexpr TColour kCompleted{201, 209, 220};
constexpr TColour kCurrentMarker{240, 100, 73};
constexpr TColour kCompletedMarker{62, 142, 85};

class MapPlayTest : public test::NonogramPlayer {
 protected:
  void StartAsAda() {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(1500);
  }
  // Whether the presented pixel at (X, Y) of the 800 x 600 game is within a few steps of C.
  bool PixelIs(int x, int y, TColour c) {
    const uint32_t p = platform_->FramePixel(x, y);
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return std::abs(r - c.r) <= 6 && std::abs(g - c.g) <= 6 && std::abs(b - c.b) <= 6;
  }
  std::string PixelText(int x, int y) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", platform_->FramePixel(x, y) & 0xFFFFFF);
    return text;
  }
  // With ZK_FRAME_DIR set, the presented frame goes to <dir>/<name>.png, to be looked at.
  void SaveFrame(const std::string& name) {
    const char* dir = std::getenv("ZK_FRAME_DIR");
    if (!dir || !*dir) return;
    ASSERT_TRUE(test::WritePng(std::string(dir) + "/" + name + ".png", platform_->FrameWidth(),
                               platform_->FrameHeight(), platform_->Frame().data()));
  }
  // A location's look at (36, 34) of its 48 x 48 picture.
  bool LocationShows(const std::string& name, TColour c) {
    Ref<IWidget> location = TopScreen()->GetWindow()->FindWidget("map_locations/" + name);
    if (!location) return false;
    const int x = static_cast<int>(location->GetAnchorLeft()) + 36;
    const int y = static_cast<int>(location->GetAnchorTop()) + 34;
    return PixelIs(x, y, c);
  }
  // Plays the nonogram level on top to its end as a player: the help screens that open once
  // at the start are read and closed, Mistakes empty squares are claimed with the arrow (an
  // error each; the help about errors comes once), the board is solved, the statistics
  // (Statistics) are looked at and closed with "OK".
  void PlayNonogramLevel(int level, const std::string& statistics, int mistakes = 0) {
    ASSERT_EQ(Top(), "GS_GameNonogram");
    for (int t = 0; t < 15000 && !(Top() == "GS_GameNonogram" && State() == 2); t += 100) {
      Run(100);
      if (Top() == "GS_GameNonogram") continue;
      Run(300);
      ExpectDrawn(Top());
      ClickWidget("button_ok");
    }
    ASSERT_EQ(State(), 2);
    // Help screens may follow the start at once.
    for (int i = 0; i < 5; ++i) {
      Run(300);
      if (Top() == "GS_GameNonogram") break;
      ExpectDrawn(Top());
      ClickWidget("button_ok");
    }
    ASSERT_EQ(Top(), "GS_GameNonogram");
    ParkPointer();
    ExpectDrawn("GS_GameNonogram");
    EXPECT_EQ(test::NonogramLevelNumber(Control()), level);
    std::vector<TPoint> wrong;
    ForCells(Solution(level), '0', [&](int r, int c) { wrong.push_back(CellCentre(r, c)); });
    ASSERT_GE(wrong.size(), static_cast<size_t>(mistakes));
    for (int i = 0; i < mistakes; ++i) {
      Press(wrong[i], kButtonLeft);
      Run(300);
      if (Top() == "GS_GameNonogram") continue;
      ExpectDrawn("GS_HintError");
      ClickWidget("button_ok");
    }
    EXPECT_EQ(test::NonogramErrorCount(Control()), mistakes);
    Solve(level);
    WaitFor(statistics);
    Run(4000);
    ExpectDrawn(statistics);
    ClickWidget("button_ok");
    Run(200);
  }
  // A level's game screen closing with Results, as a finished level's screen closes. While the
  // sample has no screen of that name, the region screen is told directly.
  void FinishLevel(const std::string& game_screen,
                   const std::vector<std::pair<std::string, std::string>>& results) {
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [name, value] : results) params->SetValue(name, Variant(value));
    if (Top() == game_screen) {
      Game().CloseGameScreen(TopScreen().get(), params.get());
    } else {
      ASSERT_EQ(Top(), "GS_MapPart");
      TopScreen()->OnChildScreenClosed(game_screen, params.get());
    }
    Run(200);
  }
  // The tutorial on top is skipped through its skip notice.
  void SkipTutorial() {
    ASSERT_EQ(Top(), "GS_Tutorial");
    ClickWidget("control_tutorial/button_skip");
    ASSERT_EQ(Top(), "GS_SkipTutorial");
    ClickWidget("button_ok");
    Run(300);
  }
  std::string ProfileValue(const std::string& name) {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    const Variant v = profile->GetParams()->GetValue(name, Variant(std::string()));
    return v.ToString();
  }
};

TEST_F(MapPlayTest, FirstRegionFinishedOpensTheNextLocation) {
  // A first start: the new player gives a name.
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  ASSERT_EQ(Game().GetUserProfiles()->GetCount(), 0);
  for (int t = 0; t < 10000 && Top() != "GS_NewUser"; t += 10) Run(10);
  ASSERT_EQ(Top(), "GS_NewUser");
  Run(500);
  ClickWidget("edit_name");
  TypeText("Ada");
  ClickWidget("button_ok");
  Run(1500);
  ASSERT_EQ(Top(), "GS_Main");
  ClickWidget("button_start");
  ASSERT_EQ(Top(), "GS_History");
  Run(300);
  ClickWidget("button_close");
  Run(300);
  // The tutorial's first part comes over the map; this player skips it.
  SkipTutorial();

  // The first look at the map: the journey is explained over it.
  ASSERT_EQ(Top(), "GS_MapFirstTime");
  SaveFrame("map_first_time");
  ExpectDrawn("GS_MapFirstTime");
  EXPECT_TRUE(Shows("dialog_title", "Your journey begins"));
  EXPECT_TRUE(Shows("dialog_text",
                    "Start in North America: click it to see its levels. Each region you finish "
                    "opens the next one and brings a piece of the medallion."));
  ClickWidget("button_ok");
  Run(200);
  ASSERT_EQ(Top(), "GS_Map");
  SaveFrame("map");
  ExpectDrawn("GS_Map");
  EXPECT_TRUE(LocationShows("north_america", kAvailable)) << PixelText(162, 190);
  EXPECT_TRUE(LocationShows("australia", kLocked));
  EXPECT_TRUE(LocationShows("arctica", kLocked));

  // A locked location only says that it has to wait.
  ClickWidget("map_locations/europe");
  ASSERT_EQ(Top(), "GS_LocationLocked");
  Run(300);
  SaveFrame("location_locked");
  ExpectDrawn("GS_LocationLocked");
  EXPECT_TRUE(Shows("title", "Not yet!"));
  EXPECT_TRUE(Shows("message",
                    "This region is still locked. Finish the regions before it to travel there."));
  ClickWidget("button_ok");
  Run(300);
  ASSERT_EQ(Top(), "GS_Map");

  // North America is zoomed into, then its region opens; the first level is current.
  ClickWidget("map_locations/north_america");
  EXPECT_EQ(Top(), "GS_Map");
  Run(250);
  SaveFrame("map_zoom");
  Run(750);
  ASSERT_EQ(Top(), "GS_MapPart");
  Run(600);
  SaveFrame("map_part");
  ExpectDrawn("GS_MapPart");
  EXPECT_TRUE(PixelIs(170, 160, kCurrentMarker)) << PixelText(170, 160);
  EXPECT_TRUE(test::Found(TopScreen()->GetWindow()->FindWidget("button_play"))->GetVisible());

  // Level 1 (a nonogram) is played and won with every award; the next level follows at once
  // and is won with one mistake, which costs it the award for no errors.
  ClickWidget("button_play");
  // The first nonogram level brings the tutorial's second part over it.
  SkipTutorial();
  PlayNonogramLevel(1, "GS_StatNonogramWithTips");
  EXPECT_EQ(ProfileValue("current_level"), "2");
  PlayNonogramLevel(2, "GS_StatNonogram", 1);
  // Level 3 is the find-the-differences level; its screen is open now.
  ASSERT_EQ(Top(), "GS_GameDiffs");
  FinishLevel("GS_GameDiffs",
              {{"level_completed", "yes"}, {"award_speed", "yes"}, {"award_hint", "yes"}});

  // The region is done: its name, the text, the tip and the silver part arriving.
  ASSERT_EQ(Top(), "GS_LocationCompleted");
  Run(300);
  SaveFrame("location_completed_arriving");
  Run(900);
  SaveFrame("location_completed");
  ExpectDrawn("GS_LocationCompleted");
  EXPECT_TRUE(Shows("location_name", "North America"));
  EXPECT_TRUE(Shows("tip", "Win every award of every level here to make this piece gold."));
  // The part's place in the medallion: window (150, 60), medallion (170, 120), part (64, 8).
  EXPECT_TRUE(PixelIs(150 + 170 + 64 + 18, 60 + 120 + 8 + 24, kCompleted)) << PixelText(402, 212);
  ClickWidget("button_ok");
  Run(300);

  // Back on the map the short story follows.
  ASSERT_EQ(Top(), "GS_ShortStory");
  SaveFrame("short_story");
  ExpectDrawn("GS_ShortStory");
  EXPECT_TRUE(Shows("story_text",
                    "The first piece shines in your hand. The journey goes on to Australia."));
  ClickWidget("button_close");
  Run(300);
  ASSERT_EQ(Top(), "GS_Map");
  SaveFrame("map_after_region");
  ExpectDrawn("GS_Map");
  EXPECT_TRUE(LocationShows("north_america", kCompleted)) << PixelText(162, 190);
  EXPECT_TRUE(LocationShows("australia", kAvailable));
  EXPECT_TRUE(LocationShows("south_america", kLocked));

  // The region screen shows every marker completed when the player comes back.
  ClickWidget("map_locations/north_america");
  Run(1000);
  ASSERT_EQ(Top(), "GS_MapPart");
  Run(600);
  EXPECT_TRUE(PixelIs(170, 160, kCompletedMarker)) << PixelText(170, 160);
  // The pointer on the first marker shows its level's panel: picture, name, size and awards.
  platform_->SetMouse(200, 190);
  Run(50);
  SaveFrame("map_part_info");
  ExpectDrawn("GS_MapPart");
  EXPECT_TRUE(Shows("control_map_part/level_info/nonogram/level_name", "Heart"));
  // Level 1 won every award: the speed award is gold.
  EXPECT_TRUE(PixelIs(160 + 124 + 6, 290 + 74 + 16, {242, 193, 78})) << PixelText(290, 380);
  // No level is left to play: "play" asks for a choice.
  ClickWidget("button_play");
  ASSERT_EQ(Top(), "GS_SelectLevel");
  SaveFrame("select_level");
  ExpectDrawn("GS_SelectLevel");
  EXPECT_TRUE(Shows("dialog_title", "Every level here is done"));
  EXPECT_TRUE(Shows("dialog_text", "Click a level to play it again."));
  ClickWidget("button_ok");
  Run(200);
  ClickWidget("button_exit");
  Run(300);
  ASSERT_EQ(Top(), "GS_Map");

  // Leaving the map, the player hears once that a bonus level is open.
  ClickWidget("button_exit");
  Run(1500);
  ASSERT_EQ(Top(), "GS_BonusEnabled");
  ExpectDrawn("GS_BonusEnabled");
  ClickWidget("button_ok");
  Run(500);

  // On the main screen the medallion shows North America's part in silver.
  ASSERT_EQ(Top(), "GS_Main");
  SaveFrame("main");
  ExpectDrawn("GS_Main");
  EXPECT_TRUE(PixelIs(500 + 64 + 18, 230 + 8 + 24, kCompleted)) << PixelText(582, 262);
  EXPECT_FALSE(PixelIs(500 + 108 + 18, 230 + 29 + 24, kCompleted)) << PixelText(626, 283);
  // The bonus menu has North America's level open.
  ClickWidget("button_bonus");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  ExpectDrawn("GS_HighScores");
  EXPECT_TRUE(TopScreen()
                  ->GetWindow()
                  ->FindWidget("level_buttons/north_america/enabled_image")
                  ->GetVisible());
  EXPECT_FALSE(
      TopScreen()->GetWindow()->FindWidget("level_buttons/australia/enabled_image")->GetVisible());

  // The players' file holds exactly the journey so far.
  FinishEngine();
  Ref<TUserProfileCollection> saved = Create<TUserProfileCollection>();
  saved->LoadUserProfiles(engine_.get());
  ASSERT_TRUE(saved->GetCurrentProfile());
  Ref<IParamCollection> values = saved->GetCurrentProfile()->GetParams();
  std::map<std::string, std::string> stored;
  for (int i = 0; i < values->GetCount(); ++i) {
    Ref<IParam> param = values->GetParam(Variant(int32_t{i}));
    stored[param->GetName()] = param->GetValue().ToString();
  }
  const std::map<std::string, std::string> expected = {
      {"show_history", "yes"},
      {"show_map", "yes"},
      {"show_tutorialpart2", "yes"},
      // The one-time help of the first levels, the first errors and the first statistics.
      {"show_hint_button_hint", "yes"},
      {"show_right_button_hint", "yes"},
      {"show_hint_error", "yes"},
      {"show_stat_tips", "yes"},
      {"award_speed1", "yes"},
      {"award_hint1", "yes"},
      {"award_error1", "yes"},
      {"award_accuracy1", "no"},
      {"expert_level1", "yes"},
      {"award_speed2", "yes"},
      {"award_hint2", "yes"},
      {"award_error2", "no"},
      {"award_accuracy2", "no"},
      {"award_speed3", "yes"},
      {"award_hint3", "yes"},
      {"award_error3", "no"},
      {"award_accuracy3", "no"},
      {"expert_level3", "yes"},
      {"current_level", "4"},
      {"location_state_north_america", "completed"},
      {"location_state_australia", "available"},
      {"location_state_south_america", "locked"},
      {"location_state_europe", "locked"},
      {"location_state_asia", "locked"},
      {"location_state_africa", "locked"},
      {"location_state_arctica", "locked"},
      // Set when the region was completed, back to "no" once the main screen has told it.
      {"new_bonus_levels_enabled", "no"},
  };
  EXPECT_EQ(stored, expected);
}

TEST_F(MapPlayTest, AnotherLocationStartsWithItsLargeMosaic) {
  StartAsAda();
  Ref<IParamCollection> values = Game().GetUserProfiles()->GetCurrentProfile()->GetParams();
  values->SetValue("show_history", Variant("yes"));
  values->SetValue("show_map", Variant("yes"));
  values->SetValue("location_state_north_america", Variant("completed"));
  values->SetValue("location_state_australia", Variant("available"));
  values->SetValue("current_level", Variant("4"));
  ClickWidget("button_start");
  ASSERT_EQ(Top(), "GS_Map");
  EXPECT_TRUE(LocationShows("australia", kAvailable));

  // Australia's region begins with its large mosaic (played in the mosaic play test).
  ClickWidget("map_locations/australia");
  Run(1000);
  EXPECT_EQ(Top(), "GS_GameBigMosaic");
  EXPECT_EQ(ProfileValue("big_mosaic_completed_australia"), "");
  for (int i = 0; i < 3 && Top() != "GS_Map"; ++i) {
    Game().CloseGameScreen(TopScreen().get(), nullptr);
    Run(1000);
  }
  ASSERT_EQ(Top(), "GS_Map");

  // Once the mosaic is solved the region opens directly.
  values->SetValue("big_mosaic_completed_australia", Variant("yes"));
  ClickWidget("map_locations/australia");
  Run(1000);
  ASSERT_EQ(Top(), "GS_MapPart");
  Run(600);
  EXPECT_TRUE(PixelIs(170, 160, kCurrentMarker)) << PixelText(170, 160);
}

// A second location clicked while the zoom into the first still runs is chosen at once. The
// earlier zoom is over then: back on the map, the first location does not open by itself, and
// the map's way back to the main screen is shown.
TEST_F(MapPlayTest, ALocationClickedDuringTheZoomIntoAnotherIsTheOneChosen) {
  StartAsAda();
  Ref<IParamCollection> values = Game().GetUserProfiles()->GetCurrentProfile()->GetParams();
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"show_history", "yes"},
           {"show_map", "yes"},
           {"location_state_north_america", "completed"},
           {"location_state_australia", "available"},
           {"big_mosaic_completed_australia", "yes"},
           {"current_level", "4"}})
    values->SetValue(name, Variant(value));
  ClickWidget("button_start");
  ASSERT_EQ(Top(), "GS_Map");
  ClickWidget("map_locations/north_america");
  ASSERT_EQ(Top(), "GS_Map");
  ClickWidget("map_locations/australia");
  Run(100);
  ASSERT_EQ(Top(), "GS_MapPart");
  EXPECT_TRUE(Shows("title", "Australia"));

  Run(1000);
  ClickWidget("button_exit");
  Run(3000);
  EXPECT_EQ(Top(), "GS_Map");
  EXPECT_TRUE(Shown("button_exit"));
}

}  // namespace
}  // namespace zk
