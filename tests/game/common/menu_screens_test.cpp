/*
 * Checks the pause menus, the short story screen and the history and diary screens by loading each
 * from markup into a stack game and driving it with clicks and key events. The menu fixture always
 * shows a plain nonogram screen first, so the menu opens on top of it and, when it closes, the
 * recorded close says which button ended it. The story fixture loads an English string table
 * before each test and resets the languages afterwards. Layout expectations are exact anchor tops
 * read back from the "buttons" group after the menu is shown.
 */
#include "game/common/menu_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/languages.h"
#include "screen_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

// A pause menu whose "buttons" group stands at (200, 100); buttons are 100 x 40 unless given.
std::string MenuXml(const std::string& type, const std::string& buttons,
                    const std::string& group_extra = "") {
  return R"(<gamescreen type=")" + type + R"(" name="GS_MiniMenu"><window><widgets>
    <widget type="group_widget" name="buttons" visible="yes" mousestop="yes" anchor_left="200" anchor_top="100" )" +
         group_extra + "><widgets>" + buttons +
         "</widgets></widget></widgets></window></gamescreen>";
}

// Every button starts with anchor_top 999, so a top still at 999 after showing means the layout
// left that button alone, as the hidden-button case expects.
std::string MenuButton(const char* name, bool visible = true, int height = 40) {
  return std::string(R"(<widget type="ButtonControl" name=")") + name +
         R"(" mousestop="yes" enabled="yes" width="100" anchor_top="999" height=")" +
         std::to_string(height) + R"(" visible=")" + (visible ? "yes" : "no") + R"("/>)";
}

// The menu is held as its concrete class so tests can read GetPressedButton and find widgets by
// path.
class MiniMenuTest : public test::GameScreenTestBase {
 protected:
  // The nonogram screen is shown before the menu so that closing the menu pops back to it, which
  // ClosedWith relies on. A failed ASSERT here leaves only this helper, not the calling test.
  void Load(const std::string& xml) {
    game->AddPlainScreen("GS_GameNonogram");
    menu = Query<TZimbrokGameScreenMiniMenu>(game->AddScreen(xml));
    ASSERT_TRUE(menu);
    game->ShowGameScreen("GS_GameNonogram", nullptr);
  }
  // Names are looked up inside the "buttons" group, whose anchor (200, 100) is not included in the
  // top returned.
  double Top(const char* name) {
    return test::Found(menu->FindWidget(std::string("buttons/") + name))->GetAnchorTop();
  }
  // The results the menu closed with: "-" when it closed without any, "" while it is open.
  std::string ClosedWith() {
    // Only a close that returned to the nonogram screen counts. A menu that is still on top, or a
    // stack with no recorded close, gives "".
    if (game->Top()->GetName() != "GS_GameNonogram" || game->closed.empty()) return "";
    const Ref<IParamCollection>& results = game->closed.back().params;
    if (!results) return "-";
    // A close with results must carry exactly one value, "Button", whose text is returned.
    EXPECT_EQ(results->GetCount(), 1);
    return results->GetValue("Button", Variant()).ToString();
  }

  Ref<TZimbrokGameScreenMiniMenu> menu;
};

// The expected tops fit gap = (group height − count × button height) / count, with the first top
// at half a gap and each next top one height plus one gap lower. With 3 × 40 in the default 360
// the gap is 80, giving 40, 160, 280. In the crowded group, (100 − 120) / 3 is taken as −6, giving
// −3, 31, 65. In the last case every button uses 50, the first height that is not 0: gap 50, tops
// 25 and 125.
TEST_F(MiniMenuTest, ButtonsStandEvenlyInTheirColumn) {
  struct Case {
    const char* what;
    std::string buttons;
    std::string group;
    std::vector<std::pair<const char*, double>> tops;
  } cases[] = {
      {"three in the default height",
       MenuButton("a") + MenuButton("b") + MenuButton("c"),
       "",
       {{"a", 40}, {"b", 160}, {"c", 280}}},
      {"a hidden button leaves no hole",
       MenuButton("a") + MenuButton("h", false) + MenuButton("b") + MenuButton("c"),
       "",
       {{"a", 40}, {"b", 160}, {"c", 280}, {"h", 999}}},
      {"a crowded group overlaps from above its top",
       MenuButton("a") + MenuButton("b") + MenuButton("c"),
       R"(extraparams="group_height=100")",
       {{"a", -3}, {"b", 31}, {"c", 65}}},
      {"the first height that is not 0",
       MenuButton("z", true, 0) + MenuButton("a", true, 50),
       R"(extraparams="group_height=200")",
       {{"z", 25}, {"a", 125}}},
  };
  for (const Case& c : cases) {
    // Each case loads screens under the same names again, so the old screens are detached and the
    // old closes dropped first.
    game->DetachAll();
    game->closed.clear();
    Load(MenuXml("ZimbrokGameScreenMiniMenu", c.buttons, c.group));
    // The layout is read only after the menu is shown on top of the nonogram screen.
    game->ShowGameScreen("GS_MiniMenu", nullptr);
    for (const auto& [name, top] : c.tops) EXPECT_EQ(Top(name), top) << c.what << " " << name;
  }
}

// The brief menu type is expected to close with the clicked button's name, just like the full one.
TEST_F(MiniMenuTest, AButtonClosesWithItsName) {
  Load(MenuXml("ZimbrokGameScreenMiniMenuBrief",
               MenuButton("button_unpause") + MenuButton("button_main_menu")));
  // Two buttons of 40 in 360: gap 140, tops 70 and 250.
  game->ShowGameScreen("GS_MiniMenu", nullptr);
  // x 250 is the middle of the 100-wide column starting at 200. y is the group top 100, plus the
  // second button's top 250, plus half its height 20.
  game->Click(250, 100 + 250 + 20);
  EXPECT_EQ(ClosedWith(), "button_main_menu");
  // Shown again, it has forgotten the button.
  game->ShowGameScreen("GS_MiniMenu", nullptr);
  // Showing the menu again clears the button pressed the previous time.
  EXPECT_EQ(menu->GetPressedButton(), "");
  game->Click(250, 100 + 70 + 20);
  EXPECT_EQ(ClosedWith(), "button_unpause");
  // One recorded close for each click, so neither click closed the menu twice.
  EXPECT_EQ(game->closed.size(), 2u);
}

TEST_F(MiniMenuTest, EscapeOrAClickBesideClosesWithoutResults) {
  Load(MenuXml("ZimbrokGameScreenMiniMenu", MenuButton("button_unpause")));
  struct Case {
    const char* what;
    // Each action gets the stack game so it can send its event to whatever screen is on top.
    void (*act)(test::TStackGame&);
  } cases[] = {
      {"escape", [](test::TStackGame& g) { g.Top()->ScreenKeyEvent(1, 27, 0); }},
      {"left click beside", [](test::TStackGame& g) { g.Click(10, 10); }},
      {"right release beside",
       [](test::TStackGame& g) { g.Top()->ScreenMouseEvent(18, 10, 10, 0); }},
      {"middle release beside",
       [](test::TStackGame& g) { g.Top()->ScreenMouseEvent(15, 10, 10, 0); }},
  };
  // A single menu is loaded and reused. Each case clears the recorded closes and pushes the menu
  // again, which works because the previous case popped it.
  for (const Case& c : cases) {
    game->closed.clear();
    game->ShowGameScreen("GS_MiniMenu", nullptr);
    c.act(*game);
    // "-" means the menu closed back to the nonogram screen without any results.
    EXPECT_EQ(ClosedWith(), "-") << c.what;
  }
  // Other keys, and a press beside without its release, leave it open.
  game->closed.clear();
  game->ShowGameScreen("GS_MiniMenu", nullptr);
  // Kind 1 with key 13, kind 2 with key 27, and a lone left press (11) at (10, 10) without its
  // release all leave the menu open.
  game->Top()->ScreenKeyEvent(1, 13, 0);
  game->Top()->ScreenKeyEvent(2, 27, 0);
  game->Top()->ScreenMouseEvent(11, 10, 10, 0);
  EXPECT_EQ(game->Top()->GetName(), "GS_MiniMenu");
  EXPECT_TRUE(game->closed.empty());
}

// A menu with no window and no "buttons" group still shows, and escape still closes it without
// results.
TEST_F(MiniMenuTest, NoButtonsNoLayout) {
  Load(R"(<gamescreen type="ZimbrokGameScreenMiniMenu" name="GS_MiniMenu"/>)");
  game->ShowGameScreen("GS_MiniMenu", nullptr);
  game->Top()->ScreenKeyEvent(1, 27, 0);
  EXPECT_EQ(ClosedWith(), "-");
}

class StoryScreenTest : public test::GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    // Languages are reset before loading so that only this one string table is present.
    ResetMultiLanguages();
    Ref<IHierStorage> strings = LoadHierStorageFromText(
        R"(<language id="en" name="English"><strings>)"
        R"(<string name="story_after_europe">Onwards to the east.</string></strings></language>)");
    MultiLanguages().LoadLanguageStrings(strings.get());
  }
  void TearDown() override {
    // The base teardown runs before the languages are reset, so screens are detached while the
    // strings still exist.
    GameScreenTestBase::TearDown();
    ResetMultiLanguages();
  }
};

// Without parameters the widgets keep the values from their markup. With location_expert "europe",
// the image resource becomes "img_StoryAfter" followed by the value, and the text comes from the
// string "story_after_" followed by the value.
TEST_F(StoryScreenTest, ShortStoryOfTheCompletedLocation) {
  Ref<IGameScreenSlave> story = game->AddScreen(R"(
    <gamescreen type="ZimbrokGameScreenShortStory" name="GS_ShortStory"><window><widgets>
      <widget type="image_widget" name="story_image" visible="yes" resourcename="img_data"/>
      <widget type="text_widget" name="story_text" visible="yes" text="data text"/>
    </widgets></window></gamescreen>)");
  ASSERT_TRUE(story);
  // The window pointer is taken once; the second show is expected to update the same widgets.
  IWindow* window = story->GetWindow();
  game->ShowGameScreen("GS_ShortStory", nullptr);
  EXPECT_EQ(test::Found(window->FindWidget("story_image"))->GetProperty("resourcename").ToString(),
            "img_data");
  EXPECT_EQ(test::Found(window->FindWidget("story_text"))->GetProperty("text_utf8").ToString(),
            "data text");
  // The story screen is closed first because ShowGameScreen refuses a screen that is already in
  // the stack.
  game->CloseTop(nullptr);

  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("location_expert", Variant("europe"));
  game->ShowGameScreen("GS_ShortStory", params.get());
  EXPECT_EQ(test::Found(window->FindWidget("story_image"))->GetProperty("resourcename").ToString(),
            "img_StoryAftereurope");
  EXPECT_EQ(test::Found(window->FindWidget("story_text"))->GetProperty("text_utf8").ToString(),
            "Onwards to the east.");
}

TEST_F(StoryScreenTest, ShortStoryWithoutItsTextKeepsTheData) {
  Ref<IGameScreenSlave> story = game->AddScreen(R"(
    <gamescreen type="ZimbrokGameScreenShortStory" name="GS_ShortStory"><window><widgets>
      <widget type="image_widget" name="story_image" visible="yes" resourcename="img_data"/>
    </widgets></window></gamescreen>)");
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("location_expert", Variant("europe"));
  // With no "story_text" widget, even the image keeps its markup resource, despite the location
  // parameter.
  game->ShowGameScreen("GS_ShortStory", params.get());
  EXPECT_EQ(test::Found(story->GetWindow()->FindWidget("story_image"))
                ->GetProperty("resourcename")
                .ToString(),
            "img_data");
}

TEST_F(StoryScreenTest, HistoryAndDiaryCloseThroughTheirButton) {
  for (const char* type : {"ZimbrokGameScreenHistory", "ZimbrokGameScreenDiary"}) {
    // Both types are loaded under the same screen name, so every screen from the previous round is
    // detached first.
    game->DetachAll();
    game->AddPlainScreen("GS_Main");
    game->AddScreen(std::string(R"(<gamescreen type=")") + type + R"(" name="GS_Story">
      <window><widgets><widget type="ButtonControl" name="button_close" visible="yes"
        mousestop="yes" enabled="yes" width="100" height="30" actiontype="closegamescreen"/>
      </widgets></window></gamescreen>)");
    game->ShowGameScreen("GS_Main", nullptr);
    game->ShowGameScreen("GS_Story", nullptr);
    // The button's "closegamescreen" action has to pop the story screen and leave only the main
    // screen.
    game->ClickWidget("button_close");
    EXPECT_EQ(game->StackNames(), std::vector<std::string>{"GS_Main"}) << type;
  }
}

}  // namespace
}  // namespace zk
