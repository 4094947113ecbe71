// The sample game's main screen, pause menus and story screens, loaded from the data as the
// game loads them and played through their buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_lookup.h"
#include "core/hier_storage.h"
#include "core/languages.h"
#include "game/common/level_defs.h"
#include "game/common/map_part_defs.h"
#include "support/found.h"
#include "support/image_files.h"
#include "tests/game/common/screen_test_util.h"

namespace zk {
namespace {

// Switches the working directory to the source tree so the relative data/ paths resolve, then
// restores it in TearDown.
class SampleMapScreensTest : public test::GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(test::SourceDir());
    // Resets file lookup, the storage cache and languages after the directory change, so nothing
    // cached from earlier tests carries over.
    ResetFileLookup();
    ClearStorageCache();
    ResetMultiLanguages();
    SelectLanguage("en");
    // Registers each screen from kScreens with its data file; the name on failure shows which
    // entry broke.
    for (const auto& [name, type, file] : kScreens) {
      ASSERT_TRUE(game->AddScreen(std::string(R"(<gamescreen name=")") + name + R"(" type=")" +
                                  type + R"(" _outstorage="file=data/screens/)" + file + R"("/>)"))
          << name;
    }
    // The screens the ones under test open, as plain screens.
    for (const char* name : {"GS_Map", "GS_Tutorial", "GS_Quit", "GS_NewUser", "GS_GameNonogram"}) {
      game->AddPlainScreen(name);
    }
    // The welcome text on the main screen is built from this profile name.
    game->profiles->GetOrCreateProfile("Ada");
    game->profiles->SetCurrentProfile("Ada");
  }
  // Undoes SetUp in reverse, restoring the working directory last.
  void TearDown() override {
    GameScreenTestBase::TearDown();
    ResetMultiLanguages();
    ClearStorageCache();
    ResetFileLookup();
    std::filesystem::current_path(old_cwd_);
  }
  // Looks in the top screen's window, so the same path refers to a different screen after
  // navigation.
  Ref<IWidget> Widget(const std::string& path) {
    return game->Top()->GetWindow()->FindWidget(path);
  }

  struct TScreenFile {
    const char* name;
    const char* type;
    const char* file;
  };
  // Shared by SetUp and the ini check, so the registered screens must match the entries in the
  // data file.
  static constexpr TScreenFile kScreens[] = {
      {"GS_Main", "ZimbrokGameScreenMain", "main.xml"},
      {"GS_MiniMenu", "ZimbrokGameScreenMiniMenu", "mini_menu.xml"},
      {"GS_MiniMenuBrief", "ZimbrokGameScreenMiniMenuBrief", "mini_menu_brief.xml"},
      {"GS_History", "ZimbrokGameScreenHistory", "history.xml"},
      {"GS_Diary", "ZimbrokGameScreenDiary", "diary.xml"},
      {"GS_ShortStory", "ZimbrokGameScreenShortStory", "short_story.xml"},
      {"GS_Options", "ZimbrokGameScreenOptions", "options.xml"},
  };
  std::filesystem::path old_cwd_;
};

TEST_F(SampleMapScreensTest, MainDataFileListsTheScreens) {
  std::ifstream file("data/ini/Zimbrok.ini");
  std::stringstream text;
  text << file.rdbuf();
  for (const auto& [name, type, data] : kScreens) {
    // The searched text stops at the file name without its closing quote, so the ini entry may
    // carry more text after it.
    EXPECT_NE(text.str().find(std::string(R"(name=")") + name + R"(" type=")" + type +
                              R"(" _outstorage="file=data/screens/)" + data),
              std::string::npos)
        << name;
  }
}

TEST_F(SampleMapScreensTest, MainScreenEntranceAndTheRoadToTheMap) {
  ASSERT_TRUE(game->ShowGameScreen("GS_Main", nullptr));
  EXPECT_EQ(test::Found(Widget("welcome_message"))->GetProperty("text_utf8").ToString(),
            "Welcome, Ada!");
  Ref<ILevelDefCollection> levels =
      Query<ILevelDefCollection>(game->GetGameParam("level_defs").ToInterface());
  Ref<IMapPartDefCollection> parts =
      Query<IMapPartDefCollection>(game->GetGameParam("map_part_defs").ToInterface());
  ASSERT_TRUE(levels);
  ASSERT_TRUE(parts);
  EXPECT_GT(levels->GetCount(), 0);
  // The sample data defines seven map parts.
  EXPECT_EQ(parts->GetCount(), 7);

  // Off stage at first; in place once the entrance has run.
  EXPECT_EQ(test::Found(Widget("button_start"))->GetAnchorTop(), 600.0);
  // Advances in 10 ms frames until the intro's show_screen widget is gone, capped at 3000 ms so
  // the loop always ends. The check below then asserts that it really went.
  for (int t = 0; t < 3000 && Widget("intro/show_screen"); t += 10) game->Frames(10);
  // Each widget should end the entrance at its own init_y.
  for (const char* name : {"button_start", "button_options", "button_exit", "medallion"}) {
    EXPECT_EQ(test::Found(Widget(name))->GetAnchorTop(),
              test::Found(Widget(name))->GetProperty("init_y").ToDouble())
        << name;
  }
  EXPECT_FALSE(Widget("intro/show_screen"));
  EXPECT_EQ(game->engine->sounds.front(), "sound_show_screen");

  game->ClickWidget("button_start");
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_History"}));
  // Closing the history screen leads on to the map with the tutorial on top.
  game->ClickWidget("button_close");
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_Map", "GS_Tutorial"}));
  game->CloseTop(nullptr);
  // Two closes leave only GS_Main for the options and exit checks.
  game->CloseTop(nullptr);

  game->ClickWidget("button_options");
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_Options"}));
  game->CloseTop(nullptr);
  game->ClickWidget("button_exit");
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_Quit"}));
}

TEST_F(SampleMapScreensTest, PauseMenusAnswerWithTheirButtons) {
  // Buttons are spaced evenly, with half a gap at each end. Five buttons use 240 of 360, leaving
  // 120 = 10 x 12, so tops are 12, 84, 156, and so on. Three buttons leave 216 = 6 x 36, so tops
  // are 36, 156, 276.
  struct Case {
    const char* menu;
    std::vector<std::pair<const char*, double>> tops;  // buttons of 48 in a column of 360
  } cases[] = {
      {"GS_MiniMenu",
       {{"button_unpause", 12},
        {"button_restart", 84},
        {"button_rules", 156},
        {"button_options", 228},
        {"button_main_menu", 300}}},
      {"GS_MiniMenuBrief",
       {{"button_unpause", 36}, {"button_rules", 156}, {"button_options", 276}}},
  };
  // The menus lie over this screen, and closing a menu returns to it.
  game->ShowGameScreen("GS_GameNonogram", nullptr);
  for (const Case& c : cases) {
    for (const auto& [button, top] : c.tops) {
      // Each click closes the menu, so it is reopened for every button.
      ASSERT_TRUE(game->ShowGameScreen(c.menu, nullptr));
      EXPECT_EQ(test::Found(Widget(std::string("buttons/") + button))->GetAnchorTop(), top)
          << c.menu;
      game->ClickWidget(std::string("buttons/") + button);
      ASSERT_EQ(game->Top()->GetName(), "GS_GameNonogram") << c.menu << " " << button;
      ASSERT_TRUE(game->closed.back().params);
      // The menu closes with a "Button" param naming the clicked button.
      EXPECT_EQ(game->closed.back().params->GetValue("Button", Variant()).ToString(), button);
    }
    game->ShowGameScreen(c.menu, nullptr);
    // Closing by this key event passes no params, unlike a button.
    game->Top()->ScreenKeyEvent(1, 27, 0);
    EXPECT_EQ(game->Top()->GetName(), "GS_GameNonogram");
    EXPECT_FALSE(game->closed.back().params);
  }
}

TEST_F(SampleMapScreensTest, OptionsTakeTheRightButtonAsHammer) {
  game->ShowGameScreen("GS_GameNonogram", nullptr);
  game->ShowGameScreen("GS_Options", nullptr);
  game->ClickWidget("checkbox_right_button");
  // The checkbox writes the profile value and saves the profiles exactly once.
  EXPECT_EQ(game->ProfileValue("UseRightButtonAsHammer"), "yes");
  EXPECT_EQ(game->profiles->saves, 1);
  game->ClickWidget("button_close");
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_GameNonogram"});
}

TEST_F(SampleMapScreensTest, ShortStoryOfEachLocation) {
  Ref<IParamCollection> params = CreateParamCollection();
  // The location_expert value selects both the story image, img_StoryAftereurope, and the text
  // from the data.
  params->SetValue("location_expert", Variant("europe"));
  game->ShowGameScreen("GS_ShortStory", params.get());
  EXPECT_EQ(test::Found(Widget("story_image"))->GetProperty("resourcename").ToString(),
            "img_StoryAftereurope");
  EXPECT_EQ(test::Found(Widget("story_text"))->GetProperty("text_utf8").ToString(),
            "The fourth piece is found. On to Asia.");
  game->ClickWidget("button_close");
  // Opened with nothing beneath it, so closing leaves the stack empty.
  EXPECT_TRUE(game->stack.empty());

  game->ShowGameScreen("GS_Diary", nullptr);
  game->ClickWidget("button_close");
  EXPECT_TRUE(game->stack.empty());
}

}  // namespace
}  // namespace zk
