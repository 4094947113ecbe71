/*
 * Drives the main game screen inside a recording test game, checking which screens it opens after
 * start, exit and closed screens, and how it uses the current profile. SetUp registers the
 * command-logging widget class, loads one English string holding %username%, adds the main screen
 * from inline markup and adds plain screens for every other name used. Tests then show and close
 * screens through the game, whose StackNames, shown list, profile values and save count record
 * what happened.
 */
#include "game/common/main_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/languages.h"
#include "screen_test_util.h"
#include "support/found.h"
#include "widgets/group_widget.h"

namespace zk {
namespace {

// Counts the commands it receives.
class TCommandLog : public TVisualGroupWidget {
 public:
  // The command goes to the group first, then its code is recorded so tests can see what the
  // screen sent.
  void OnCommand(int32_t code, IParamCollection* params) override {
    TVisualGroupWidget::OnCommand(code, params);
    codes.push_back(code);
  }
  std::vector<int32_t> codes;
};

// Builds a visible, enabled button of 100 by 30 that stops the mouse, placed by its left and top
// anchors.
std::string Button(const char* name, int left, int top) {
  return std::string(R"(<widget type="ButtonControl" name=")") + name +
         R"(" visible="yes" mousestop="yes" enabled="yes" width="100" height="30" anchor_left=")" +
         std::to_string(left) + R"(" anchor_top=")" + std::to_string(top) + R"("/>)";
}

// left_over lets a test see the scenario group emptied when the screen is shown; the level and map
// part definitions are what the screen publishes as game parameters.
const std::string kMainScreen = R"(<gamescreen type="ZimbrokGameScreenMain" name="GS_Main">
  <window><widgets>)" + Button("button_start", 300, 200) +
                                Button("button_exit", 300, 300) + R"(
    <widget type="text_widget" name="welcome_message" visible="yes"/>
    <widget type="test_command_log" name="medallion" visible="yes"/>
    <widget type="group_widget" name="scenario_group" visible="yes"><widgets>
      <widget type="group_widget" name="left_over"/>
    </widgets></widget>
  </widgets></window>
  <level_defs><level_def name="1" extraparams="level_type=nonogram"/><level_def name="2"/></level_defs>
  <map_part_defs>
    <map_part_def name="north_america"><properties><param name="order" value="1"/>
      <param name="levels" value="2"/></properties></map_part_def>
  </map_part_defs>
</gamescreen>)";

class MainScreenTest : public test::GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    RegisterObjectClass<TCommandLog>("test_command_log");
    ResetMultiLanguages();
    Ref<IHierStorage> strings = LoadHierStorageFromText(
        R"(<language id="en" name="English"><strings>)"
        R"(<string name="welcome">Welcome, %username%!</string></strings></language>)");
    MultiLanguages().LoadLanguageStrings(strings.get());
    // Query gives null when the added screen is not of the main screen class, which the assertion
    // catches.
    main = Query<TZimbrokGameScreenMain>(game->AddScreen(kMainScreen));
    ASSERT_TRUE(main);
    for (const char* name : {"GS_NewUser", "GS_History", "GS_Map", "GS_Tutorial", "GS_Quit",
                             "GS_BonusEnabled", "GS_HighScores", "GS_Game"}) {
      game->AddPlainScreen(name);
    }
  }
  void TearDown() override {
    // The screen reference is dropped before the base teardown, and the languages are reset
    // afterwards so the welcome string does not reach other tests.
    main.reset();
    GameScreenTestBase::TearDown();
    ResetMultiLanguages();
  }
  void AddProfile(const std::string& name) {
    game->profiles->GetOrCreateProfile(name);
    game->profiles->SetCurrentProfile(name);
  }
  std::string Welcome() {
    return test::Found(main->FindWidget("welcome_message"))->GetProperty("text_utf8").ToString();
  }
  std::vector<int32_t>& MedallionCommands() {
    return test::Found(Query<TCommandLog>(main->FindWidget("medallion")))->codes;
  }
  using Results = std::vector<std::pair<std::string, std::string>>;

  Ref<TZimbrokGameScreenMain> main;
};

TEST_F(MainScreenTest, PublishesDefinitionsWhileAttached) {
  Ref<IMapPartDefCollection> parts =
      Query<IMapPartDefCollection>(game->GetGameParam("map_part_defs").ToInterface());
  Ref<ILevelDefCollection> levels =
      Query<ILevelDefCollection>(game->GetGameParam("level_defs").ToInterface());
  ASSERT_TRUE(parts);
  ASSERT_TRUE(levels);
  EXPECT_EQ(parts->GetCount(), 1);
  EXPECT_EQ(levels->GetCount(), 2);
  EXPECT_TRUE(parts->GetMapPartDef(Variant(std::string("north_america"))));
  // After ClearOwner both game parameters read as null and the screen holds no level definitions.
  main->ClearOwner();
  EXPECT_TRUE(game->GetGameParam("map_part_defs").IsNull());
  EXPECT_TRUE(game->GetGameParam("level_defs").IsNull());
  EXPECT_FALSE(main->GetLevelDefs());
}

TEST_F(MainScreenTest, FirstStartAsksForAPlayerUntilOneIsEntered) {
  ASSERT_TRUE(game->ShowGameScreen("GS_Main", nullptr));
  // With no current profile, showing the main screen pushes GS_NewUser at once, with Necessary
  // set.
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_NewUser"}));
  ASSERT_TRUE(game->shown.back().params);
  EXPECT_TRUE(game->shown.back().params->GetValue("Necessary", Variant()).ToBool());
  // The medallion gets one command of code 16 on this showing; after the two closes below it holds
  // three.
  EXPECT_EQ(MedallionCommands(), std::vector<int32_t>{16});
  EXPECT_FALSE(main->FindWidget("scenario_group/left_over"));

  // Closed without a name: still nobody, so the entry opens again at once.
  game->CloseTop(nullptr);
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_NewUser"}));
  // No profile is saved while the entry closes without a name.
  EXPECT_EQ(game->profiles->saves, 0);

  const Results name{{"user_name", "Ada"}};
  // Closing with user_name creates and selects Ada, saves once and fills %username% in the welcome
  // text.
  game->CloseTop(&name);
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Main"});
  ASSERT_TRUE(game->profiles->GetCurrentProfile());
  EXPECT_EQ(game->profiles->GetCurrentProfile()->GetName(), "Ada");
  EXPECT_EQ(game->profiles->saves, 1);
  EXPECT_EQ(Welcome(), "Welcome, Ada!");
  EXPECT_EQ(MedallionCommands(), (std::vector<int32_t>{16, 16, 16}));
}

TEST_F(MainScreenTest, StoryOnceThenTheMap) {
  AddProfile("Ada");
  game->ShowGameScreen("GS_Main", nullptr);
  EXPECT_EQ(Welcome(), "Welcome, Ada!");

  game->ClickWidget("button_start");
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_History"}));
  // The first start writes show_history=yes into the profile and opens GS_History.
  EXPECT_EQ(game->ProfileValue("show_history"), "yes");
  EXPECT_EQ(game->profiles->saves, 0);  // the flag is saved with the next step

  // After the story: the map with the tutorial's first part over it.
  game->CloseTop(nullptr);
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_Map", "GS_Tutorial"}));
  EXPECT_EQ(game->shown.back().params->GetValue("tutorial_part", Variant()).ToString(), "part1");
  game->CloseTop(nullptr);
  game->CloseTop(nullptr);

  // With show_history already yes, the second start opens the map alone, with no story and no
  // tutorial.
  game->ClickWidget("button_start");
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_Map"}));
}

TEST_F(MainScreenTest, StartWithoutAProfileOpensTheMap) {
  // An empty name leaves no current profile, so showing the screen opens GS_NewUser on top.
  game->profiles->SetCurrentProfile("");
  game->ShowGameScreen("GS_Main", nullptr);
  ASSERT_EQ(game->Top()->GetName(), "GS_NewUser");
  // The start button's click, as the main screen's handler receives it.
  main->HandleEvent(main->FindWidget("button_start").get(), 1, nullptr);
  EXPECT_EQ(game->shown.back().name, "GS_Map");
}

TEST_F(MainScreenTest, ExitOpensTheQuitScreen) {
  AddProfile("Ada");
  game->ShowGameScreen("GS_Main", nullptr);
  game->ClickWidget("button_exit");
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_Quit"}));
}

TEST_F(MainScreenTest, BonusMessageOnceAfterTheMap) {
  AddProfile("Ada");
  game->profiles->GetCurrentProfile()->GetParams()->SetValue("show_history", Variant("yes"));
  game->profiles->GetCurrentProfile()->GetParams()->SetValue("new_bonus_levels_enabled",
                                                             Variant("yes"));
  game->ShowGameScreen("GS_Main", nullptr);
  game->ClickWidget("button_start");
  // A scenario left in the group while the map was up is cleared when the map closes.
  Ref<IWidget> zoom = Query<IWidget>(CreateNamedObject("group_widget", "zoom"));
  test::Found(main->FindWidget("scenario_group"))->GetWidgets()->AddWidget(zoom);
  game->CloseTop(nullptr);
  EXPECT_FALSE(main->FindWidget("scenario_group/zoom"));
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_BonusEnabled"}));
  // Closing the map with new_bonus_levels_enabled=yes opens GS_BonusEnabled, writes no back and
  // saves once.
  EXPECT_EQ(game->ProfileValue("new_bonus_levels_enabled"), "no");
  EXPECT_EQ(game->profiles->saves, 1);
  game->CloseTop(nullptr);
  game->ClickWidget("button_start");
  game->CloseTop(nullptr);
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Main"});
  // The second trip through the map opens nothing more and saves nothing.
  EXPECT_EQ(game->profiles->saves, 1);
}

TEST_F(MainScreenTest, HighScoresAfterAGameWithResults) {
  AddProfile("Ada");
  game->ShowGameScreen("GS_Main", nullptr);
  game->ShowGameScreen("GS_Game", nullptr);
  // A game closed without results returns straight to the main screen.
  game->CloseTop(nullptr);
  EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Main"});
  game->ShowGameScreen("GS_Game", nullptr);
  const Results results{{"Score", "1234"}, {"recordtable", "europe"}};
  // With results, GS_HighScores opens with Score and recordtable passed through as its parameters.
  game->CloseTop(&results);
  EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"GS_Main", "GS_HighScores"}));
  EXPECT_EQ(game->shown.back().params->GetValue("Score", Variant()).ToString(), "1234");
  EXPECT_EQ(game->shown.back().params->GetValue("recordtable", Variant()).ToString(), "europe");
}

TEST_F(MainScreenTest, WelcomeFollowsTheCurrentProfile) {
  AddProfile("Ada");
  game->ShowGameScreen("GS_Main", nullptr);
  game->ShowGameScreen("GS_Quit", nullptr);
  // Grace becomes current while GS_Quit covers the main screen; the welcome text follows her once
  // that screen closes.
  AddProfile("Grace");
  game->CloseTop(nullptr);
  EXPECT_EQ(Welcome(), "Welcome, Grace!");
}

}  // namespace
}  // namespace zk
