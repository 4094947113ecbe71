// The sample game played as one game by a new player: from the first start without a profile,
// through the story, the tutorial and every level of every location in the order of the world
// map (each large mosaic, completed region and short story on the way), to the final screen.
// Every screen met is checked as the gallery checks it; the players' file is checked at the end
// and across a restart of the game in the middle of the journey.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/params.h"
#include "play/level_players.h"
#include "play/play_fixture.h"
#include "shell/player/player_intf.h"
#include "shell/player/user_profiles.h"

namespace zk {
namespace {

struct TLocation {
  const char* name;
  int first_level;
  int levels;
};

// The world map's locations in their order, with their levels (data/defs/map_part_defs.xml).
constexpr TLocation kLocations[] = {
    {"north_america", 1, 3}, {"australia", 4, 3}, {"south_america", 7, 3}, {"europe", 10, 3},
    {"asia", 13, 3},         {"africa", 16, 3},   {"arctica", 19, 3},
};

// Level types whose games are still being built: the journey stops at the first such level.
const std::set<std::string> kAwaitedTypes = {};

class JourneyPlayTest : public test::LevelPlayer {
 protected:
  // The whole world is played at 25 frames a second of virtual time, to keep it fast.
  void SetUp() override {
    test::LevelPlayer::SetUp();
    tick_ms_ = 40;
  }
  void StartEngine() {
    ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
    engine_->SetRunning(true);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
  }
  // Ends the game as the program ends and starts it again on the same players' file.
  void Restart() {
    FinishEngine();
    engine_.reset();
    DestroyGlobalOptions();
    ResetShellSettings();
    ResetEngineSettings();
    ClearObjectRegistry();
    test::RegisterAllClasses();
    InitPlatformUtilities();
    InitGameSettings();
    CreateGlobalOptions();
    platform_ = std::make_unique<THeadlessPlatform>(1280, 1024);
    engine_ = Create<TEngine>();
    finished_ = false;
    StartEngine();
  }
  // Every value of the current profile.
  std::map<std::string, std::string> Profile() {
    std::map<std::string, std::string> values;
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    EXPECT_TRUE(profile);
    if (!profile) return values;
    Ref<IParamCollection> params = profile->GetParams();
    for (int i = 0; i < params->GetCount(); ++i) {
      Ref<IParam> param = params->GetParam(Variant(int32_t{i}));
      values[param->GetName()] = param->GetValue().ToString();
    }
    return values;
  }
  // The values that record progress: all but the marks of one-time notes ("show_...").
  static std::map<std::string, std::string> Progress(std::map<std::string, std::string> values) {
    std::erase_if(values, [](const auto& value) { return value.first.starts_with("show_"); });
    return values;
  }
  // The current profile as the players' file holds it after the game ended.
  std::map<std::string, std::string> SavedProfile() {
    Ref<TUserProfileCollection> saved = Create<TUserProfileCollection>();
    saved->LoadUserProfiles(engine_.get());
    std::map<std::string, std::string> values;
    EXPECT_TRUE(saved->GetCurrentProfile());
    if (!saved->GetCurrentProfile()) return values;
    Ref<IParamCollection> params = saved->GetCurrentProfile()->GetParams();
    for (int i = 0; i < params->GetCount(); ++i) {
      Ref<IParam> param = params->GetParam(Variant(int32_t{i}));
      values[param->GetName()] = param->GetValue().ToString();
    }
    return values;
  }

  // The progress a player who won every level played so far with every award the level's game
  // gives has: Played levels, Completed locations, the location Entered last (its large mosaic
  // solved) and the current level.
  static std::map<std::string, std::string> PerfectProgress(const std::vector<int>& played,
                                                          const std::vector<std::string>& completed,
                                                          const std::string& entered,
                                                          int current_level) {
    std::map<std::string, std::string> values;
    for (int level : played) {
      const std::string type = test::LevelExtra(level, "level_type");
      const std::string n = std::to_string(level);
      const bool hints = type == "nonogram" || type == "diffs" || type == "restore";
      values["award_speed" + n] = "yes";
      values["award_hint" + n] = hints ? "yes" : "no";
      values["award_error" + n] = type == "nonogram" ? "yes" : "no";
      values["award_accuracy" + n] = "no";
      values["expert_level" + n] = "yes";
    }
    bool next_open = false;
    for (const TLocation& location : kLocations) {
      const std::string name = location.name;
      const bool done = std::find(completed.begin(), completed.end(), name) != completed.end();
      values["location_state_" + name] = done ? "completed" : next_open ? "locked" : "available";
      if (!done) next_open = true;
      if (done) values["expert_location_" + name] = "yes";
      if (name != kLocations[0].name && (done || name == entered))
        values["big_mosaic_completed_" + name] = "yes";
    }
    values["current_level"] = std::to_string(current_level);
    // Set when a region is completed.
    if (!completed.empty()) values["new_bonus_levels_enabled"] = "yes";
    return values;
  }
  // The first start: the new player gives a name; the story and the tutorial's first part
  // follow the start of the journey, then the map is explained.
  void BeginAsNewPlayer() {
    StartEngine();
    ASSERT_EQ(Game().GetUserProfiles()->GetCount(), 0);
    RunUntilTop("GS_NewUser");
    ASSERT_EQ(Top(), "GS_NewUser");
    Run(500);
    ExpectDrawn("GS_NewUser");
    ClickWidget("edit_name");
    TypeText("Ada");
    ClickWidget("button_ok");
    Run(1500);
    ASSERT_EQ(Top(), "GS_Main");
    ExpectDrawn("GS_Main");
    ClickWidget("button_start");
    ASSERT_EQ(Top(), "GS_History");
    Run(300);
    ExpectDrawn("GS_History");
    ClickWidget("button_close");
    Run(300);
    FollowTutorial();
    ASSERT_EQ(Top(), "GS_MapFirstTime");
    Run(300);
    ExpectDrawn("GS_MapFirstTime");
    ClickWidget("button_ok");
    Run(300);
  }

  // Plays a location from the map: its large mosaic when it is not the first, every level
  // from its region screen, the completed region and its short story. Answers false when a
  // level's game is one this player cannot play yet (the region is left open then).
  bool PlayLocation(const TLocation& location, std::vector<std::string>& stopped_at) {
    entered_ = location.name;
    const std::string name = location.name;
    SCOPED_TRACE(name);
    EXPECT_EQ(Top(), "GS_Map");
    if (Top() != "GS_Map") return false;
    Run(300);
    ExpectDrawn("GS_Map");
    ClickWidget("map_locations/" + name);
    if (name != kLocations[0].name) {
      RunUntilTop("GS_GameBigMosaic", 3000);
      EXPECT_EQ(Top(), "GS_GameBigMosaic");
      WinMosaic("GS_GameBigMosaic");
      if (HasFatalFailure()) return false;
      EXPECT_EQ(CloseStatistics(), "GS_StatBigMosaic");
      EXPECT_EQ(Profile()["big_mosaic_completed_" + name], "yes");
    }
    RunUntilTop("GS_MapPart", 3000);
    EXPECT_EQ(Top(), "GS_MapPart");
    if (Top() != "GS_MapPart") return false;
    Run(600);
    ExpectDrawn("GS_MapPart");
    ClickWidget("button_play");
    // The first nonogram level brings the tutorial's second part over it.
    if (Top() == "GS_Tutorial") FollowTutorial();
    for (int level = location.first_level; level < location.first_level + location.levels;
         ++level) {
      if (!CanPlay(level)) {
        const std::string type = test::LevelExtra(level, "level_type");
        EXPECT_TRUE(kAwaitedTypes.count(type)) << "no player for level " << level << " (" << type << ")";
        stopped_at.push_back("level " + std::to_string(level) + " (" +
                             test::LevelExtra(level, "level_type") + ")");
        return false;
      }
      WinLevel(level);
      if (HasFatalFailure()) return false;
      played_.push_back(level);
      EXPECT_EQ(Profile()["current_level"], std::to_string(level + 1));
    }
    // The region is done: its name, its text and its part of the medallion.
    EXPECT_EQ(Top(), "GS_LocationCompleted");
    if (Top() != "GS_LocationCompleted") return false;
    Run(1200);
    ExpectDrawn("GS_LocationCompleted");
    ClickWidget("button_ok");
    Run(300);
    if (name != "arctica") {
      EXPECT_EQ(Top(), "GS_ShortStory");
      if (Top() != "GS_ShortStory") return false;
      Run(300);
      ExpectDrawn("GS_ShortStory");
      ClickWidget("button_close");
      Run(300);
    }
    completed_.push_back(location.name);
    return true;
  }

  std::vector<int> played_;
  std::vector<std::string> completed_;
  std::string entered_;
};

TEST_F(JourneyPlayTest, ANewPlayerTravelsTheWholeWorldToTheFinalScreen) {
  BeginAsNewPlayer();
  ASSERT_EQ(Top(), "GS_Map");

  std::vector<std::string> stopped_at;
  bool whole = true;
  for (const TLocation& location : kLocations) {
    if (!PlayLocation(location, stopped_at)) {
      whole = false;
      break;
    }
    ASSERT_FALSE(HasFailure()) << location.name;

    // Halfway the game is ended and started again: the journey goes on where it was.
    if (std::string(location.name) == "south_america") {
      ASSERT_EQ(Top(), "GS_Map");
      const std::map<std::string, std::string> before = Profile();
      FinishEngine();
      EXPECT_EQ(SavedProfile(), before);
      Restart();
      RunUntilTop("GS_Main");
      ASSERT_EQ(Top(), "GS_Main");
      Run(1500);
      EXPECT_EQ(Profile(), before);
      ClickWidget("button_start");
      Run(300);
    }
  }
  // What the players' file holds at the end: every award and state the journey earned, and
  // the marks of the story, the map and the tutorial seen.
  auto check_saved = [this] {
    FinishEngine();
    const std::map<std::string, std::string> saved = SavedProfile();
    const int current = played_.empty() ? 1 : played_.back() + 1;
    EXPECT_EQ(Progress(saved), PerfectProgress(played_, completed_, entered_, current));
    for (const char* seen : {"show_history", "show_map", "show_tutorialpart2"}) {
      EXPECT_EQ(saved.count(seen) ? saved.at(seen) : "", "yes") << seen;
    }
  };
  if (!whole) {
    // Only a level of a game still being built may end the journey early.
    ASSERT_EQ(stopped_at.size(), 1u) << "the journey stopped for a failure";
    std::cout << "[ JOURNEY  ] stopped before " << stopped_at.front() << "\n";
    check_saved();
    return;
  }

  // The last region completed: the medallion is whole and the final screen shows.
  RunUntilTop("GS_Final", 3000);
  ASSERT_EQ(Top(), "GS_Final");
  Run(300);
  ExpectDrawn("GS_Final");
  ClickWidget("button_close");
  Run(300);
  EXPECT_EQ(Top(), "GS_Map");
  check_saved();
}

// A player who fails: the first nonogram is lost by claiming empty cells until its errors run
// out, and then left through the pause menu. Neither is recorded: the level stays the current
// one, without awards.
TEST_F(JourneyPlayTest, ALostLevelAndALevelLeftThroughThePauseMenuRecordNothing) {
  BeginAsNewPlayer();
  ASSERT_EQ(Top(), "GS_Map");
  ClickWidget("map_locations/north_america");
  RunUntilTop("GS_MapPart", 3000);
  ASSERT_EQ(Top(), "GS_MapPart");
  Run(600);
  ClickWidget("button_play");
  if (Top() == "GS_Tutorial") FollowTutorial();
  const std::map<std::string, std::string> before = Profile();

  // Lost: one error more than the level allows, on cells its picture leaves empty.
  RunToPlay("GS_GameNonogram", [this] { return State(); });
  const int errors = std::stoi(test::LevelExtra(1, "errors")) + 1;
  std::vector<TPoint> wrong;
  ForCells(Solution(1), '0', [&](int r, int c) { wrong.push_back(CellCentre(r, c)); });
  ASSERT_GE(wrong.size(), static_cast<size_t>(errors));
  if (ActiveTool() != "arrow") ClickWidget("control_game_nonogram/image_select");
  for (int i = 0; i < errors && Top() != "GS_FailedNonogram"; ++i) {
    Press(wrong[static_cast<size_t>(i)], kButtonLeft);
    Run(300);
    // The one-time note about errors.
    if (Top() != "GS_GameNonogram" && Top() != "GS_FailedNonogram") ReadAndClose();
  }
  RunUntilTop("GS_FailedNonogram", 5000);
  ASSERT_EQ(Top(), "GS_FailedNonogram");
  Run(1000);
  ExpectDrawn("GS_FailedNonogram");
  ClickWidget("button_map");
  RunUntilTop("GS_MapPart", 3000);
  ASSERT_EQ(Top(), "GS_MapPart");
  EXPECT_EQ(Progress(Profile()), Progress(before));

  // Left: the pause menu's way back to the region, confirmed.
  Run(600);
  ClickWidget("button_play");
  RunToPlay("GS_GameNonogram", [this] { return State(); });
  ClickWidget("control_game_nonogram/button_menu");
  ASSERT_EQ(Top(), "GS_MiniMenu");
  Run(300);
  ExpectDrawn("GS_MiniMenu");
  ClickWidget("buttons/button_main_menu");
  ASSERT_EQ(Top(), "GS_QueryMainMenu");
  Run(300);
  ExpectDrawn("GS_QueryMainMenu");
  ClickWidget("button_yes");
  RunUntilTop("GS_MapPart", 3000);
  ASSERT_EQ(Top(), "GS_MapPart");
  EXPECT_EQ(Progress(Profile()), Progress(before));
  EXPECT_EQ(Profile()["current_level"], before.count("current_level") ? before.at("current_level") : "");
  for (const char* award : {"award_speed1", "award_hint1", "award_error1", "expert_level1"})
    EXPECT_EQ(Profile().count(award), 0u) << award;

  // What the players' file keeps after the game ends is the same.
  const std::map<std::string, std::string> kept = Profile();
  FinishEngine();
  EXPECT_EQ(SavedProfile(), kept);
}

}  // namespace
}  // namespace zk
