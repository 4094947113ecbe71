// The screen gallery: every screen of the sample game's main data file shown in turn on the
// headless platform, with the parameters a player's path gives it, drawn, saved as a picture
// under the build folder (gallery/<screen>.png) and checked as a player would look at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/params.h"
#include "play/play_fixture.h"
#include "shell/game.h"
#include "shell/player/player_intf.h"
#include "support/found.h"
#include "support/png_file.h"
#include "support/screen_check.h"
#include "support/text_check.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

using Params = std::map<std::string, std::string>;

// How a player reaches the screens that are shown with parameters: a level of the world for
// each mini-game, the region it belongs to and the region's picture, and a finished level's
// results for the statistics screens.
Params PlayLevel(int level, const std::string& region) {
  return {{"replay", "no"},
          {"level", std::to_string(level)},
          {"title", region},
          {"bg_image", "backdrop"}};
}
Params Finished(Params more) {
  more.insert({{"level_time", "1 : 05"}, {"level_time_in_sec", "65"}, {"level_cup_time", "120"}});
  return more;
}
const std::map<std::string, Params>& ShowParams() {
  static const std::map<std::string, Params> params = {
      {"GS_GameNonogram", PlayLevel(7, "south_america")},
      {"GS_GameQuiz", PlayLevel(5, "australia")},
      {"GS_GameDiffs", PlayLevel(3, "north_america")},
      {"GS_GameRestore", PlayLevel(6, "australia")},
      {"GS_GameTree", PlayLevel(8, "south_america")},
      {"GS_GamePath", PlayLevel(9, "south_america")},
      {"GS_GamePath2", PlayLevel(17, "africa")},
      {"GS_GameSatchel", PlayLevel(11, "europe")},
      {"GS_GameSatchel2", PlayLevel(18, "africa")},
      {"GS_GamePuzzle",
       [] {
         Params params = PlayLevel(12, "europe");
         params["resourcename"] = "lvl_12";  // the region adds the picture of a puzzle level
         return params;
       }()},
      {"GS_GameReaction", PlayLevel(22, "button_reaction")},
      {"GS_StatNonogram",
       Finished({{"level", "7"}, {"level_hints_used", "1"}, {"level_errors", "0"}})},
      {"GS_StatNonogramWithTips",
       Finished({{"level", "10"}, {"level_hints_used", "0"}, {"level_errors", "2"}})},
      {"GS_LevelInfo", {{"title", "europe"}, {"LevelName", "%lvl_10%"}, {"size", "10 x 10"}}},
      {"GS_SaveFailed", {{"file", "/home/ada/.local/share/Pellucor/Zimbrokmac/users.dat"}}},
      {"GS_GameMosaic",
       {{"mosaic_level", "1"},
        {"resourcename", "mosaic_lighthouse"},
        {"LevelName", "%mosaic_lighthouse%"},
        {"cup_time", "60"},
        {"bg_image", "backdrop"},
        {"title", "button_mosaic"}}},
      {"GS_GameRotate",
       {{"mosaic_level", "2"},
        {"resourcename", "rotate_boat"},
        {"LevelName", "%rotate_boat%"},
        {"cup_time", "30"},
        {"bg_image", "backdrop"},
        {"title", "button_rotate"}}},
      {"GS_GameBigMosaic", {{"active_map_part", "australia"}, {"LevelName", "%australia%"}}},
      {"GS_StatQuiz", Finished({})},
      {"GS_StatDiffs",
       Finished({{"level_hints_used", "0"}, {"level_tips", "Birds and lamps come and go."}})},
      {"GS_StatReaction", Finished({{"level_accuracy", "92"}, {"level_cup_accuracy", "90"}})},
      {"GS_StatMosaic", Finished({{"level_tips", "The old town's walls are older than its map."}})},
      {"GS_StatBigMosaic", {{"level_tips", "Seven regions, seven pieces of the medallion."}}},
      {"GS_QueryDeleteProfile", {{"user_name", "Ada"}}},
      {"GS_LocationLocked", {{"location_name", "australia"}, {"required", "3"}}},
      {"GS_MapPart", {{"active_map_part", "north_america"}}},
      {"GS_LocationCompleted",
       {{"location_name", "north_america"},
        {"location_expert", "no"},
        {"location_completed", "yes"}}},
      {"GS_ShortStory", {{"location_expert", "north_america"}}},
      {"GS_Tutorial", {{"tutorial_part", "part1"}}},
      {"GS_GameBonus",
       {{"LevelName", "north_america"},
        {"rounds", "3"},
        {"error_pos", "3"},
        {"bg_image", "backdrop"},
        {"total_leveltime", "180"}}},
      {"GS_StatNonogramBonus",
       {{"level_result", "%bonus_level_completed%"},
        {"level_progress", "%bonus_level_progress_completed%"},
        {"level_points", "4940"},
        {"level_hints_bonus", "+ 1000 %points%"},
        {"level_time_bonus", "+ 350 %points%"},
        {"level_total_points", "6290"},
        {"award_record", "yes"},
        {"LevelName", "north_america"}}},
  };
  return params;
}

// Texts the parameters above put on their screens, as a player reads them there.
struct TShownText {
  const char* path;
  const char* text;
};
const std::map<std::string, std::vector<TShownText>>& ShownTexts() {
  static const std::map<std::string, std::vector<TShownText>> texts = {
      {"GS_LevelInfo", {{"location_name", "Europe"}, {"level", "Farmhouse"}, {"size", "10 x 10"}}},
      {"GS_QueryDeleteProfile", {{"label_user_profile_name", "Ada"}}},
      {"GS_LocationLocked", {{"title", "Not yet!"}}},
      {"GS_LocationCompleted", {{"location_name", "North America"}}},
      {"GS_StatNonogramBonus",
       {{"title_Result", "All rounds solved!"},
        {"levelPoints", "4940"},
        {"levelHintsBonus", "+ 1000 points"},
        {"levelTimeBonus", "+ 350 points"},
        {"levelTotalPoints", "6290"}}},
  };
  return texts;
}

// Mini-game screens whose game control is not built yet: the screen puts its tip and buttons
// off stage, and some make the background transparent, for the start of the level, which no
// control plays. Only these faults are taken from them, and only while they have them.
const std::set<std::string> kGameNotBuilt = {};

// Mini-game screens also shown with their finished board, by their game control.
const std::map<std::string, std::string> kFinishedBoards = {
    {"GS_GamePuzzle", "control_game_puzzle"}};

bool WaitsForTheStart(const std::string& fault) {
  return fault.find(": lies outside the screen") != std::string::npos ||
         fault == "bg: image draws nothing";
}

// Screens the game shows by itself on its way to the main screen; the gallery takes them as
// they pass. (The splash screen is not among them: the resources load while the logos show, so
// the game goes on to the main screen at once. The gallery shows it like the others.)
const std::set<std::string> kStartScreens = {"GS_SplashLogos", "GS_Main"};

class GalleryTest : public test::PlayTest {
 protected:
  void SetUp() override {
    test::PlayTest::SetUp();
    const char* build = std::getenv("ZK_BINARY_DIR");
    ASSERT_TRUE(build);
    folder_ = fs::path(build) / "gallery";
    fs::create_directories(folder_);
  }

  // The pointer rests in the bottom right corner, where it hides the least.
  void ParkPointer() { platform_->SetMouse(795, 595); }

  // Saves the last frame as <name>.png and checks the top screen in it.
  void Capture(const std::string& name) {
    ASSERT_EQ(platform_->FrameWidth(), 800);
    ASSERT_EQ(platform_->FrameHeight(), 600);
    const std::vector<uint32_t>& frame = platform_->Frame();
    EXPECT_TRUE(test::WritePng((folder_ / (name + ".png")).string(), 800, 600, frame.data()));
    Ref<IGameScreenSlave> top = TopScreen();
    ASSERT_TRUE(top);
    std::vector<std::string> faults = test::ScreenFaults(*top, frame.data(), 800, 600);
    if (kGameNotBuilt.count(name)) {
      const size_t all = faults.size();
      std::erase_if(faults, WaitsForTheStart);
      EXPECT_LT(faults.size(), all) << name << " shows its game now: take it off the list";
    }
    EXPECT_TRUE(faults.empty()) << name << ":\n" << test::JoinFaults(faults);
    if (auto texts = ShownTexts().find(name); texts != ShownTexts().end()) {
      for (const TShownText& t : texts->second) {
        EXPECT_TRUE(test::ShowsText(top->GetWindow()->FindWidget(t.path).get(), t.text,
                                    {frame.data(), 800, 600}))
            << name;
      }
    }
    shown_.insert(name);
  }

  void RunUntilTop(const std::string& name, int limit_ms = 10000) {
    for (int t = 0; t < limit_ms && Top() != name; t += 10) Run(10);
  }

  fs::path folder_;
  std::set<std::string> shown_;
};

TEST_F(GalleryTest, EveryScreenShowsItsTextsAndPictures) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  engine_->SetRunning(true);
  ASSERT_TRUE(engine_->ApplyDisplayOptions());
  IUserProfileCollection* profiles = Game().GetUserProfiles();
  ASSERT_TRUE(profiles);
  profiles->GetOrCreateProfile("Ada");
  profiles->SetCurrentProfile("Ada");
  ParkPointer();

  // The way in: the logos, the splash screen while it loads, the main screen once its
  // entrance has ended.
  RunUntilTop("GS_SplashLogos");
  ASSERT_EQ(Top(), "GS_SplashLogos");
  Run(500);
  Capture("GS_SplashLogos");
  RunUntilTop("GS_Main");
  ASSERT_EQ(Top(), "GS_Main");
  Run(2000);
  Capture("GS_Main");

  // The pointer is the arrow picture, its tip at the pointer's place.
  {
    test::TPngImage arrow;
    const char* source = std::getenv("ZK_SOURCE_DIR");
    ASSERT_TRUE(source);
    ASSERT_TRUE(test::ReadPng(std::string(source) + "/data/images/cursor_pointer.png", arrow));
    platform_->SetMouse(401, 251);
    Run(50);
    int opaque = 0;
    int matching = 0;
    for (int y = 0; y < arrow.height; ++y) {
      for (int x = 0; x < arrow.width; ++x) {
        const uint32_t want = arrow.pixels[size_t(y) * arrow.width + x];
        if ((want >> 24) != 0xFF) continue;
        ++opaque;
        const uint32_t got = platform_->FramePixel(400 + x, 250 + y);
        bool same = true;
        for (int shift = 0; shift < 24; shift += 8) {
          same = same && std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) <= 3;
        }
        matching += same;
      }
    }
    EXPECT_GT(opaque, 50);
    EXPECT_EQ(matching, opaque) << "the pointer does not show its picture";
    ParkPointer();
    Run(50);
  }

  // Every other screen over the main screen, one at a time.
  IGSCollection* screens = Game().GetGameScreens();
  std::vector<std::string> names;
  for (int i = 0; i < screens->GetCount(); ++i) {
    names.push_back(test::Found(screens->GetGameScreen(Variant(i)))->GetName());
  }
  for (const std::string& name : names) {
    if (kStartScreens.count(name)) continue;
    SCOPED_TRACE(name);
    Ref<IParamCollection> params;
    auto found = ShowParams().find(name);
    if (found != ShowParams().end()) {
      params = CreateParamCollection();
      for (const auto& [key, value] : found->second) params->SetValue(key, Variant(value));
    }
    ASSERT_EQ(Top(), "GS_Main");
    ASSERT_TRUE(Game().ShowGameScreen(name, params.get()));
    Run(2000);
    // Screens that open a one-time help over themselves: the help goes, the screen stays.
    Ref<IGameScreenSlave> screen = test::Found(screens->GetGameScreen(Variant(name)));
    while (Top() != name && Top() != "GS_Main" && !Top().empty()) {
      ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr)) << Top();
      Run(1000);
    }
    ASSERT_EQ(Top(), name);
    Run(2000);
    Capture(name);
    // Games whose finished board is a screen of its own: the level skipped, the board as it
    // waits for its close button.
    if (auto finished = kFinishedBoards.find(name); finished != kFinishedBoards.end()) {
      Ref<IWidget> control = screen->GetWindow()->FindWidget(finished->second);
      ASSERT_TRUE(control) << finished->second;
      control->OnCommand(20, nullptr);
      Run(3000);
      Capture(name + "_finished");
    }
    // Back to the main screen, closing whatever the screen left above it.
    while (Top() != "GS_Main" && !Top().empty()) {
      ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr)) << Top();
      Run(1000);
    }
  }
  for (const std::string& name : names) {
    EXPECT_TRUE(shown_.count(name)) << name << " is missing from the gallery";
  }
}

// The path boards at the end of a level: the entry piece turned until it lies on the path, the
// level skipped, and the finished board left with its close button, as a player sees it before
// closing it. (The start of play is the board in the gallery above.)
TEST_F(GalleryTest, ThePathBoardsShowTheirEnd) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ParkPointer();
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  Run(2000);
  for (const std::string name : {"GS_GamePath", "GS_GamePath2"}) {
    SCOPED_TRACE(name);
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [key, value] : ShowParams().at(name)) params->SetValue(key, Variant(value));
    ASSERT_TRUE(Game().ShowGameScreen(name, params.get()));
    const std::string help = name == "GS_GamePath" ? "GS_HelpPath" : "GS_HelpPath2";
    RunUntilTop(help);
    ASSERT_EQ(Top(), help);
    ClickWidget("button_close");
    RunUntilTop(name);
    ASSERT_EQ(Top(), name);
    Ref<IWidget> control = TopScreen()->GetWindow()->FindWidget("control_game_path");
    ASSERT_TRUE(control);
    Ref<IWidget> entry = control->FindWidget("cells/0_0");
    ASSERT_TRUE(entry);
    for (int i = 0; i < 3 && entry->GetProperty("state").ToString() != "correct"; ++i) {
      ClickWidget("control_game_path/cells/0_0");
    }
    EXPECT_EQ(entry->GetProperty("state").ToString(), "correct");
    control->OnCommand(20, nullptr);  // the skip
    ParkPointer();
    Run(1000);
    ASSERT_TRUE(test::Found(TopScreen()->GetWindow()->FindWidget("button_close"))->GetVisible());
    Capture(name + "_end");
    while (Top() != "GS_Main" && !Top().empty()) {
      ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr)) << Top();
      Run(1000);
    }
  }
}

// The tutorial's steps, each part from its first step to its last, moved on with OK as a player
// who only reads would: every step's explanation, information panel and tools on its board.
TEST_F(GalleryTest, EveryTutorialStepShowsItsTextsAndPictures) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ParkPointer();
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  Run(2000);
  int steps = 0;
  for (const char* part : {"part1", "part2"}) {
    SCOPED_TRACE(part);
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("tutorial_part", Variant(part));
    ASSERT_TRUE(Game().ShowGameScreen("GS_Tutorial", params.get()));
    for (int guard = 0; guard < 20 && Top() == "GS_Tutorial"; ++guard) {
      Run(500);
      Ref<IWidget> states =
          test::Found(TopScreen()->GetWindow()->FindWidget("control_tutorial/states"));
      Capture("GS_Tutorial_" + std::to_string(states->GetProperty("state").ToInt()));
      ++steps;
      ParkPointer();
      ClickWidget("control_tutorial/button_ok");
      ParkPointer();
    }
    ASSERT_EQ(Top(), "GS_Main");
  }
  EXPECT_EQ(steps, 22);
}

// The satchel screens at the end of a level as well: the finished board, left on screen with
// its close button until the player closes it.
TEST_F(GalleryTest, SatchelScreensAtTheEndOfALevel) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ParkPointer();
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  Run(2000);
  for (const char* name : {"GS_GameSatchel", "GS_GameSatchel2"}) {
    SCOPED_TRACE(name);
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [key, value] : ShowParams().at(name)) params->SetValue(key, Variant(value));
    ASSERT_TRUE(Game().ShowGameScreen(name, params.get()));
    RunUntilTop("GS_HelpSatchel");
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(500);
    ASSERT_EQ(Top(), name);
    // The skip as the screen sends it to its control.
    test::Found(TopScreen()->GetWindow()->FindWidget("control_game_satchel"))
        ->OnCommand(20, nullptr);
    Run(1000);
    ASSERT_TRUE(test::Found(TopScreen()->GetWindow()->FindWidget("button_close"))->GetVisible());
    Capture(std::string(name) + "_end");
    while (Top() != "GS_Main" && !Top().empty()) {
      ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr)) << Top();
      Run(1000);
    }
  }
}

// A skip or hint button that takes no clicks (the skip button in a level's first seconds, the
// hint button of the differences once used) says so by its look: its plate is drawn otherwise
// than while it takes clicks, on the same screen.
TEST_F(GalleryTest, AButtonThatTakesNoClicksLooksIt) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ParkPointer();
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  const std::pair<const char*, const char*> kButtons[] = {
      {"GS_GameMosaic", "button_skip"},    {"GS_GameRotate", "button_skip"},
      {"GS_GameBigMosaic", "button_skip"}, {"GS_GameReaction", "button_skip"},
      {"GS_GameDiffs", "button_skip"},     {"GS_GameDiffs", "button_hint"},
      {"GS_GamePuzzle", "button_skip"}};
  for (const auto& [screen, path] : kButtons) {
    SCOPED_TRACE(std::string(screen) + " " + path);
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [key, value] : ShowParams().at(screen)) params->SetValue(key, Variant(value));
    ASSERT_TRUE(Game().ShowGameScreen(screen, params.get()));
    Ref<IWidget> button = test::Found(
        Game().GetGameScreens()->GetGameScreen(Variant(screen))->GetWindow()->FindWidget(path));
    // A strip across the plate's left edge, half way down (the label lies further right):
    // the frame's pixels there; none while the button is out of the frame.
    using Strip = std::vector<uint32_t>;
    auto plate = [&]() -> Strip {
      const TPoint corner = Corner(button.get());
      const int y = corner.Y + static_cast<int>(button->GetHeight()) / 2;
      if (y < 0 || y >= 600 || corner.X < 0 || corner.X + 14 > 800) return {};
      const uint32_t* frame = platform_->Frame().data();
      return Strip(frame + y * 800 + corner.X, frame + y * 800 + corner.X + 14);
    };
    // The level plays (a help over the game is closed); the skip button is drawn as it stands
    // until it takes clicks.
    Strip idle;
    for (int t = 0; t < 8000 && (Top() != screen || !button->GetEnabled()); t += 10) {
      if (Top() != screen) ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
      Run(10);
      if (Top() == screen && button->GetVisible() && !button->GetEnabled()) idle = plate();
      if (Top() != screen) idle.clear();
    }
    Run(1000);
    ASSERT_EQ(Top(), screen);
    ASSERT_TRUE(button->GetEnabled());
    const Strip taking = plate();
    // The hint button takes one click, then no more.
    if (std::string(path) == "button_hint") {
      ClickWidget(path);
      ParkPointer();
      Run(100);
      ASSERT_FALSE(button->GetEnabled());
      idle = plate();
    }
    ASSERT_FALSE(idle.empty()) << "never seen taking no clicks";
    ASSERT_EQ(idle.size(), taking.size());
    // How far apart the two strips are drawn: the mean distance of their colours.
    int apart = 0;
    for (size_t i = 0; i < idle.size(); ++i) {
      for (int shift : {16, 8, 0}) {
        apart += std::abs(static_cast<int>((idle[i] >> shift) & 255) -
                          static_cast<int>((taking[i] >> shift) & 255));
      }
    }
    apart /= static_cast<int>(idle.size());
    EXPECT_GT(apart, 60) << "the button is drawn alike whether it takes clicks or not";
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(300);
  }
}

// The reaction cards at the start of the level, while the level's name is spelt over the
// board, and at its end, when the last fish is caught: a player catches every fish that shows.
TEST_F(GalleryTest, ReactionLevelAtItsStartAndItsEnd) {
  ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
  ParkPointer();
  ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
  Run(2000);
  Ref<IParamCollection> params = CreateParamCollection();
  for (const auto& [key, value] : ShowParams().at("GS_GameReaction")) {
    params->SetValue(key, Variant(value));
  }
  ASSERT_TRUE(Game().ShowGameScreen("GS_GameReaction", params.get()));
  // The mat is in after a second; the name is spelt out about 1.2 s later.
  Run(2450);
  ASSERT_EQ(Top(), "GS_GameReaction");
  Capture("GS_GameReaction_start");
  RunUntilTop("GS_HelpReaction");
  ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
  Run(300);
  Ref<IWidget> control = TopScreen()->GetWindow()->FindWidget("control_game_reaction");
  ASSERT_TRUE(control);
  Ref<IWidget> counter = control->FindWidget("counter");
  for (int t = 0; t < 120000 && counter->GetProperty("value").ToString() != "0"; t += 10) {
    Run(10);
    Ref<IWidgetCollection> cards = test::Found(control->FindWidget("cards")->GetWidgets());
    for (int i = 0; i < cards->GetCount(); ++i) {
      Ref<IWidget> card = cards->GetWidgetByIndex(i);
      if (card->GetProperty("card_state").ToString() == "face" &&
          !card->GetProperty("animation").ToBool() &&
          card->GetProperty("card_good").ToString() == "1") {
        ClickWidget("control_game_reaction/cards/" + card->GetName());
        break;
      }
    }
  }
  ASSERT_EQ(counter->GetProperty("value").ToString(), "0");
  ParkPointer();
  Run(200);
  Capture("GS_GameReaction_end");
}

// Screens the built screens and controls open by name.
const char* const kOpenedByName[] = {"GS_Main",
                                     "GS_Quit",
                                     "GS_NewUser",
                                     "GS_QueryNotUniqueName",
                                     "GS_UserProfiles",
                                     "GS_QueryDeleteProfile",
                                     "GS_TooManyProfiles",
                                     "GS_History",
                                     "GS_Options",
                                     "GS_LocationLocked",
                                     "GS_HintError",
                                     "GS_HintButtonHint",
                                     "GS_RightButtonHint",
                                     "GS_TipsAndTricks",
                                     "GS_MiniMenuBrief",
                                     "GS_StatQuiz",
                                     "GS_StatDiffs",
                                     "GS_StatReaction",
                                     "GS_StatMosaic",
                                     "GS_HelpQuiz",
                                     "GS_HelpRestore",
                                     "GS_HelpReaction",
                                     "GS_HelpDiffs",
                                     "GS_HelpTree",
                                     "GS_HelpPath",
                                     "GS_HelpPath2",
                                     "GS_HelpSatchel",
                                     "GS_HelpPuzzle",
                                     "GS_Map",
                                     "GS_MapFirstTime",
                                     "GS_MapPart",
                                     "GS_SelectLevel",
                                     "GS_LocationCompleted",
                                     "GS_ShortStory",
                                     "GS_Final",
                                     "GS_Diary",
                                     "GS_GameNonogram",
                                     "GS_MiniMenu",
                                     "GS_StatNonogram",
                                     "GS_StatNonogramWithTips",
                                     "GS_FailedNonogram",
                                     "GS_QueryRestart",
                                     "GS_QueryMainMenu",
                                     "GS_Tutorial",
                                     "GS_SkipTutorial"};

// The screens that the built screens and controls open by name are all in the main data file,
// so none of their buttons or hints silently does nothing. (Screens of the bonus game and the
// high scores join this list with their code.)
TEST_F(GalleryTest, TheScreensTheGameOpensExist) {
  ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
  IGSCollection* screens = Game().GetGameScreens();
  for (const char* name : kOpenedByName) {
    EXPECT_TRUE(screens->GetGameScreen(Variant(std::string(name)))) << name;
  }
  EXPECT_EQ(Game().GetCloseQueryScreenName(), "GS_Quit");
  EXPECT_EQ(Game().GetSaveFailedScreenName(), "GS_SaveFailed");
  EXPECT_TRUE(screens->GetGameScreen(Variant(Game().GetSaveFailedScreenName())));
}

}  // namespace
}  // namespace zk
