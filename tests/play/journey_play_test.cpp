// The sample game played as one game by a new player: from the first start without a profile,
// through the story, the tutorial and every level of every location in the order of the world
// map (each large mosaic, completed region and short story on the way), to the final screen and
// then a bonus level whose score goes into its high-score table. Every screen met is checked as
// the gallery checks it; the players' file is checked at the end and across a restart of the
// game in the middle of the journey. Players who lose a level, leave one through the pause menu
// or quit the game in the middle of one have nothing of it recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/widget_values.h"
#include "play/level_players.h"
#include "play/mini_game_probe.h"
#include "play/play_fixture.h"
#include "shell/player/player_intf.h"
#include "shell/player/user_profiles.h"
#include "widgets/widget.h"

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
  static std::map<std::string, std::string> PerfectProgress(
      const std::vector<int>& played, const std::vector<std::string>& completed,
      const std::string& entered, int current_level, bool bonus_told) {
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
    // Set when a region is completed, cleared when the main screen has told of it.
    if (!completed.empty()) values["new_bonus_levels_enabled"] = bonus_told ? "no" : "yes";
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
        EXPECT_TRUE(kAwaitedTypes.count(type))
            << "no player for level " << level << " (" << type << ")";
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

  // Back on the main screen after the last region: the note of the new bonus levels, then the
  // bonus menu, where Location's level is played to its end and its score entered under the
  // player's name. Answers the score.
  int PlayBonusLevel(const std::string& location) {
    SCOPED_TRACE("bonus level " + location);
    EXPECT_EQ(Top(), "GS_Map");
    ClickWidget("button_exit");
    RunUntilTop("GS_BonusEnabled", 2000);
    EXPECT_EQ(Top(), "GS_BonusEnabled");
    if (Top() != "GS_BonusEnabled") return -1;
    Run(300);
    ExpectDrawn("GS_BonusEnabled");
    ClickWidget("button_ok");
    Run(300);
    bonus_told_ = true;
    EXPECT_EQ(Top(), "GS_Main");
    ClickWidget("button_bonus");
    Run(1000);
    EXPECT_EQ(Top(), "GS_HighScores");
    if (Top() != "GS_HighScores") return -1;
    ExpectDrawn("GS_HighScores");
    // Every region completed: every bonus level open.
    for (const TLocation& open : kLocations) {
      EXPECT_TRUE(Shown(std::string("level_buttons/") + open.name + "/enabled_image")) << open.name;
      EXPECT_FALSE(Shown(std::string("level_buttons/") + open.name + "/disabled_image"))
          << open.name;
    }
    EXPECT_TRUE(Rows(location).empty());
    Ref<TAbstractWidget> entry = Query<TAbstractWidget>(W("level_buttons/" + location));
    EXPECT_TRUE(entry);
    if (!entry) return -1;
    const int rounds_of_level = GetWholeParam(entry->GetExtraParams().get(), "rounds", 0);
    EXPECT_GT(rounds_of_level, 1);
    OpenBonusLevel(location);
    if (HasFatalFailure()) return -1;
    // Every round solved, each as it comes (the boards are drawn at random from the level's).
    int rounds = 0;
    for (; rounds < 8; ++rounds) {
      for (int t = 0; t < 20000 && Top() == "GS_GameBonus" && BonusState() != 2; t += 50)
        RunCoarse(50, 50);
      if (Top() == "GS_HelpBonus") {
        WaitBonusPlaying();
        if (HasFatalFailure()) return -1;
      }
      if (Top() != "GS_GameBonus") break;
      EXPECT_EQ(test::BonusCurrentRound(Bonus()), rounds + 1);
      // Each round's board as drawn (the rounds' boards differ in size).
      Run(200);
      ExpectDrawn("GS_GameBonus");
      SaveFrame("journey_bonus_" + location + "_" + std::to_string(rounds + 1));
      PlayRound({"plain", false, false, -1, 0});
      if (HasFatalFailure()) return -1;
    }
    WaitForResult();
    if (HasFatalFailure()) return -1;
    // As many rounds as the menu's entry of the level gives.
    EXPECT_EQ(rounds, rounds_of_level);
    ExpectDrawn("GS_StatNonogramBonus");
    EXPECT_EQ(Text("title_Result"), "All rounds solved!");
    const int total = std::stoi(Text("levelTotalPoints"));
    EXPECT_GT(total, 0);
    // The score entered for the list: the list cannot be reached, the menu shows it.
    ClickWidget("button_submit");
    Run(500);
    EXPECT_EQ(Top(), "GS_SubmitScore");
    if (Top() != "GS_SubmitScore") return -1;
    ExpectDrawn("GS_SubmitScore");
    TypeText("Ada");
    ClickWidget("button_ok");
    Run(500);
    EXPECT_EQ(Top(), "GS_OnlineScores");
    if (Top() != "GS_OnlineScores") return -1;
    ExpectDrawn("GS_OnlineScores");
    ClickWidget("button_close");
    Run(1000);
    EXPECT_EQ(Top(), "GS_HighScores");
    if (Top() != "GS_HighScores") return -1;
    ExpectDrawn("GS_HighScores");
    SaveFrame("journey_highscores");
    EXPECT_EQ(Rows(location), (std::vector<std::string>{"Ada:" + std::to_string(total)}));
    ClickWidget("button_close");
    Run(500);
    EXPECT_EQ(Top(), "GS_Main");
    return total;
  }

  std::vector<int> played_;
  std::vector<std::string> completed_;
  bool bonus_told_ = false;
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
    EXPECT_EQ(Progress(saved),
              PerfectProgress(played_, completed_, entered_, current, bonus_told_));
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

  // A bonus level with a larger board, its score kept in the high-score file.
  const int score = PlayBonusLevel("australia");
  ASSERT_FALSE(HasFailure());
  check_saved();
  // The next start finds the score in the level's table.
  Restart();
  RunUntilTop("GS_Main");
  ASSERT_EQ(Top(), "GS_Main");
  EXPECT_EQ(Rows("australia"), (std::vector<std::string>{"Ada:" + std::to_string(score)}));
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
  EXPECT_EQ(Profile()["current_level"],
            before.count("current_level") ? before.at("current_level") : "");
  for (const char* award : {"award_speed1", "award_hint1", "award_error1", "expert_level1"})
    EXPECT_EQ(Profile().count(award), 0u) << award;

  // What the players' file keeps after the game ends is the same.
  const std::map<std::string, std::string> kept = Profile();
  FinishEngine();
  EXPECT_EQ(SavedProfile(), kept);
}

// The other games have no losing end: a level is won, or skipped, which counts as played. A
// player who leaves one unfinished by quitting the game in the middle of play has nothing of it
// recorded: the next start finds the level still the current one, without awards.
struct TUnfinished {
  const char* what;
  int level;  // the level played; for the large mosaic, the first of its region
  const char* location;
  bool big_mosaic;  // the region's large mosaic, played before its levels
};

void PrintTo(const TUnfinished& c, std::ostream* os) {
  *os << c.what;
}

class UnfinishedLevelTest : public JourneyPlayTest,
                            public ::testing::WithParamInterface<TUnfinished> {};

TEST_P(UnfinishedLevelTest, AGameQuitInTheMiddleOfALevelRecordsNothingOfIt) {
  const TUnfinished& c = GetParam();
  // The journey so far: every earlier level won, every earlier region completed.
  std::vector<int> played;
  for (int level = 1; level < c.level; ++level) played.push_back(level);
  std::vector<std::string> completed;
  for (const TLocation& location : kLocations) {
    if (std::string(location.name) == c.location) break;
    completed.push_back(location.name);
  }
  std::map<std::string, std::string> progress =
      PerfectProgress(played, completed, c.big_mosaic ? "" : c.location, c.level, false);
  std::vector<std::pair<std::string, std::string>> values(progress.begin(), progress.end());
  values.emplace_back("show_tutorialpart2", "yes");
  ASSERT_NO_FATAL_FAILURE(StartOnTheWay(values));

  std::string game;
  if (c.big_mosaic) {
    game = "GS_GameBigMosaic";
    ClickWidget("button_start");
    RunUntilTop("GS_Map", 1000);
    ASSERT_EQ(Top(), "GS_Map");
    ClickWidget(std::string("map_locations/") + c.location);
    RunUntilTop(game, 3000);
    ASSERT_EQ(Top(), game);
    ASSERT_NO_FATAL_FAILURE(RunToMosaicPlay(game));
  } else {
    game = GameScreenOf(c.level);
    ASSERT_NO_FATAL_FAILURE(PlayFromRegion(c.location, game));
    Ref<IWidget> control = TopScreen()->GetWindow()->FindWidget(
        "control_game_" + test::LevelExtra(c.level, "level_type"));
    ASSERT_TRUE(control);
    RunToPlay(game, [&control] { return test::MiniGameState(control.get()); });
    ASSERT_FALSE(HasFatalFailure());
  }
  Run(1000);
  ExpectDrawn(game);

  // The window's close button asks; the player quits.
  PlatformEvent close;
  close.kind = PlatformEventKind::WindowClose;
  platform_->PushEvent(close);
  Run(300);
  ASSERT_EQ(Top(), "GS_Quit");
  ExpectDrawn("GS_Quit");
  ClickWidget("button_exit");
  ASSERT_TRUE(engine_->IsQuitting());
  FinishEngine();
  EXPECT_EQ(Progress(SavedProfile()), progress);

  // The next start: the same level waits on the region screen.
  Restart();
  RunUntilTop("GS_Main");
  ASSERT_EQ(Top(), "GS_Main");
  EXPECT_EQ(Progress(Profile()), progress);
}

INSTANTIATE_TEST_SUITE_P(EachKind, UnfinishedLevelTest,
                         ::testing::Values(TUnfinished{"Diffs", 3, "north_america", false},
                                           TUnfinished{"LargeMosaic", 4, "australia", true},
                                           TUnfinished{"Quiz", 5, "australia", false},
                                           TUnfinished{"Restore", 6, "australia", false},
                                           TUnfinished{"Tree", 8, "south_america", false},
                                           TUnfinished{"Path", 9, "south_america", false},
                                           TUnfinished{"Satchel", 11, "europe", false},
                                           TUnfinished{"Puzzle", 12, "europe", false}),
                         [](const ::testing::TestParamInfo<TUnfinished>& info) {
                           return info.param.what;
                         });

}  // namespace
}  // namespace zk
