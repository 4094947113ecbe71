// The sample game's mini-game, statistics and help screens, loaded from the main data file's
// "gamescreens" the way the game object loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_lookup.h"
#include "core/hier_storage.h"
#include "game/minigame/game_screens.h"
#include "game/minigame/stat_screens.h"
#include "support/image_files.h"
#include "tests/game/minigame/minigame_test_util.h"

namespace zk::test::frame {
namespace {

// Loads the sample game's screens from the real data file. The data path is relative, so SetUp
// moves the working directory to the source tree and TearDown moves it back.
class SampleScreensTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Saved so that TearDown can restore it, and later tests run in the directory they started in.
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(SourceDir());
    // The lookup and the storage cache are reset before the file is opened, so nothing resolved
    // earlier is reused for the data file.
    ResetFileLookup();
    ClearStorageCache();
    Ref<IHierStorage> root = OpenStorageFile("file=data/ini/Zimbrok.ini");
    ASSERT_TRUE(root);
    // Fills the collection from child 0 named "gamescreens". A fatal failure here stops SetUp, and
    // the test body is skipped.
    ASSERT_TRUE(LoadChildObject(screens.get(), root.get(), "gamescreens", 0));
  }
  void TearDown() override {
    // Runs the SetUp steps in reverse: the caches are cleared while the source tree is still the
    // working directory, and then the old directory comes back.
    ClearStorageCache();
    ResetFileLookup();
    std::filesystem::current_path(old_cwd_);
    FrameTest::TearDown();
  }

  // A missing screen records a failure that names it but still returns the null reference, so
  // callers assert before they use the result.
  Ref<IGameScreenSlave> Screen(const std::string& name) {
    Ref<IGameScreenSlave> screen = screens->GetGameScreen(Variant(name));
    EXPECT_TRUE(screen) << name;
    return screen;
  }

  // Created with the fixture, so it is empty until SetUp loads the data file into it.
  Ref<TGSCollection> screens = Create<TGSCollection>();

 private:
  std::filesystem::path old_cwd_;
};

// Every mini-game screen needs "bg", "title", "game_tip" and "button_menu", plus the buttons
// listed for its case. Each one also needs a help screen that has "button_close".
TEST_F(SampleScreensTest, EveryGameScreenHasTheFramesWidgets) {
  struct Case {
    const char* name;
    std::vector<const char*> buttons;
  };
  // "GS_GameReaction" has an empty list, so only the four common widgets are checked for it.
  const Case cases[] = {
      {"GS_GameQuiz", {"button_skip"}},
      {"GS_GameRestore", {"button_hint", "button_skip", "button_close"}},
      {"GS_GameReaction", {}},
      {"GS_GameDiffs", {"button_hint", "button_skip"}},
      {"GS_GameTree", {"button_skip", "button_close"}},
      {"GS_GamePath", {"button_skip", "button_close"}},
      {"GS_GamePath2", {"button_skip", "button_close"}},
      {"GS_GameSatchel", {"button_reset", "button_skip", "button_close"}},
      {"GS_GameSatchel2", {"button_reset", "button_skip", "button_close"}},
      {"GS_GamePuzzle", {"button_skip", "button_close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IGameScreenSlave> screen = Screen(c.name);
    ASSERT_TRUE(Query<TMiniGameControlScreen>(screen));
    std::vector<const char*> widgets = {"bg", "title", "game_tip", "button_menu"};
    // The case's buttons are appended to the common ones, so one loop checks both sets.
    widgets.insert(widgets.end(), c.buttons.begin(), c.buttons.end());
    for (const char* widget : widgets) {
      EXPECT_TRUE(screen->GetWindow()->FindWidget(widget)) << widget;
    }
    // Every help screen its pause menu can open exists.
    Ref<TMiniGameScreen> game_screen = Query<TMiniGameScreen>(screen);
    // The help screen's name comes from the game screen itself and is then looked up in the same
    // collection.
    Ref<IGameScreenSlave> help = Screen(game_screen->HelpScreenName());
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->GetWindow()->FindWidget("button_close"));
  }
  // Checks one name directly: the help screen of "GS_GamePath2" is "GS_HelpPath2".
  EXPECT_EQ(Query<TMiniGameScreen>(Screen("GS_GamePath2"))->HelpScreenName(), "GS_HelpPath2");
}

// Speed is judged as play time within cup time: 90 of 120 is yes, 130 of 120 is no. Accuracy below
// its target fails (75 against 80). A mosaic that was skipped still earns speed, and the large
// mosaic judges nothing.
TEST_F(SampleScreensTest, StatisticsScreensJudgeTheResultsTheirGamesSend) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Variant>> results;
    const char* awards;
  };
  const Case cases[] = {
      {"GS_StatQuiz",
       {{"level_time_in_sec", Variant(int32_t{90})}, {"level_cup_time", Variant(int32_t{120})}},
       "award_speed=yes\n"},
      {"GS_StatDiffs",
       {{"level_time_in_sec", Variant(int32_t{130})},
        {"level_cup_time", Variant(int32_t{120})},
        {"level_hints_used", Variant(int32_t{0})},
        {"level_tips", Variant("tip")}},
       "award_speed=no\naward_hint=yes\n"},
      {"GS_StatReaction",
       {{"level_accuracy", Variant(int32_t{75})}, {"level_cup_accuracy", Variant(int32_t{80})}},
       "award_speed=yes\naward_accuracy=no\n"},
      {"GS_StatMosaic", {{"skipped", Variant("yes")}}, "award_speed=yes\n"},
      {"GS_StatBigMosaic", {{"level_tips", Variant("tip")}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IGameScreenSlave> screen = Screen(c.name);
    Ref<TMiniGameStatScreen> stat = Query<TMiniGameStatScreen>(screen);
    ASSERT_TRUE(stat);
    // The loaded screen is added to the test game so that ShowGameScreen can find it by name.
    game->AddScreen(screen);
    Ref<IParamCollection> results = CreateParamCollection();
    for (const auto& [name, value] : c.results) results->SetValue(name, value);
    ASSERT_TRUE(game->ShowGameScreen(c.name, results.get()));
    EXPECT_EQ(ParamsText(stat->GetResultParams().get()), c.awards);
    EXPECT_TRUE(stat->GetScenarioGroup());
    SendEvent(screen.get(), screen->GetWindow()->FindWidget("button_ok").get(), 1);
    // Clicking "button_ok" with code 1 closes the screen, and nothing is left on the game's stack.
    EXPECT_TRUE(game->stack.empty());
  }
}

}  // namespace
}  // namespace zk::test::frame
