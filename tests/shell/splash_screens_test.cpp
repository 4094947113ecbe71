/*
 * Tests the three splash screen kinds against a test shell owner that records its actions in a
 * log, which TakeShellLog returns and clears. Each screen is built from markup by SplashXml and
 * added to the owner. It is then shown with or without a "LoadComplete" parameter and driven
 * through HandleEvent, Update and PrepareDrawScreen. After each step the test checks the log,
 * widget visibility, the current cursor and the counters. Most steps drain the log with
 * TakeShellLog first, so each expectation sees only the entries that its own step produced.
 */
#include "shell/screens/splash_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/screens_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;

// Hide effect lasting 300 ms. While it plays, a closed logo screen stays on top of the stack,
// which lets the logos test send events during the close.
const char* const kHideEffect = R"(
      <effects><widgets>
        <widget type="func_appearance_effect" name="hide_effect" durationtime="300">
          <widgets><widget type="surface_widget" name="s" visible="yes"/></widgets>
        </widget>
      </widgets></effects>)";

// Builds a gamescreen named "GS_Splash" of the given type, with attrs spliced into the opening tag
// and widgets into the window. Every result carries a "sound_effect" sound, which the progress
// test expects to be played on load complete.
std::string SplashXml(const std::string& type, const std::string& attrs,
                      const std::string& widgets) {
  return R"(<gamescreen type=")" + type + R"(" name="GS_Splash" )" + attrs +
         R"(><window><widgets>)" + widgets + R"(</widgets>
      <sounds><sound name="sound_effect" resourcename="snd"/></sounds></window></gamescreen>)";
}

// The loading group, with its progress field, starts visible, while the loaded picture and the
// wait button start hidden. Load complete must therefore show the last two and hide the first.
const char* const kProgressWidgets = R"(
    <widget type="group_widget" name="image_loading" visible="yes">
      <widgets><widget type="field_widget" name="progress" visible="yes"/></widgets>
    </widget>
    <widget type="field_widget" name="image_loaded" visible="no"/>
    <widget type="field_widget" name="button_wait" visible="no"/>)";

class SplashScreensTest : public test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // The cursor collection defaults to "arrow" and also holds "wait", so a splash with
    // cursor_name="wait" has a cursor to switch to and a default to return to.
    auto cursors = Create<TCursorCollection>();
    Ref<IHierStorage> node = LoadHierStorageFromText(
        R"(<cursors default_cursor_name="arrow"><cursor name="wait"/><cursor name="arrow"/></cursors>)");
    LoadObject(cursors.get(), node.get());
    owner->cursors = cursors;
  }
  // Empties the owner's stack before showing, so that repeated calls in one test start with no
  // screen open.
  void ShowLoadComplete(const Variant& value) {
    owner->stack.clear();
    owner->ShowGameScreen("GS_Splash", Params({{"LoadComplete", value}}).get());
  }
  // Returns an empty string when no cursor is current.
  std::string CurrentCursor() {
    Ref<ICursor> c = owner->cursors->GetCurrentCursor();
    return c ? c->GetName() : "";
  }
};

// The window has no widget named "button_wait", so load complete goes straight on to the main
// screen.
TEST_F(SplashScreensTest, WithoutItsWaitButtonTheSplashAsksForTheMainScreenOnLoadComplete) {
  auto splash = owner->Add<TGameScreenSplash>(
      SplashXml("GameScreenSplash", R"(wait_button_name="button_wait")",
                R"(<widget type="field_widget" name="other"/>)"));
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->GetWaitButtonName(), "button_wait");
  // Shown without parameters, the splash only logs its own Show and does not ask for the main
  // screen.
  owner->ShowGameScreen("GS_Splash", nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_Splash"}));
  // Only the presence of "LoadComplete" counts, not its value.
  ShowLoadComplete(Variant(false));
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_Splash {LoadComplete=False}", "ShowMainScreen"}));
  // The name is written back, even when empty.
  EXPECT_NE(test::SavedXml(splash, "gamescreen").find(R"(wait_button_name="button_wait")"),
            std::string::npos);
  // The markup here has no wait_button_name attribute, yet saving still writes it with an empty
  // value.
  auto bare = test::LoadFromXml<TGameScreenSplash>(SplashXml("GameScreenSplash", "", ""));
  EXPECT_NE(test::SavedXml(bare, "gamescreen").find(R"(wait_button_name="")"), std::string::npos);
}

TEST_F(SplashScreensTest, WithAWaitButtonTheSplashWaitsForAnyEventOfIt) {
  auto splash = owner->Add<TGameScreenSplash>(
      SplashXml("GameScreenSplash", R"(wait_button_name="button_wait")", kProgressWidgets));
  ShowLoadComplete(Variant(true));
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_Splash {LoadComplete=True}"}));
  // Event 1 from a widget other than the wait button is ignored.
  splash->HandleEvent(splash->FindWidget("image_loaded").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), Log{});
  // Code 7 has no special meaning here; any event code from the wait button moves on to the main
  // screen.
  splash->HandleEvent(splash->FindWidget("button_wait").get(), 7, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"ShowMainScreen"}));
}

// The empty name must match the second widget, which has no name attribute, and must not match the
// named one.
TEST_F(SplashScreensTest, AnEmptyWaitButtonNameIsTheWindowSoTheSplashWaitsForAnUnnamedWidget) {
  auto splash = owner->Add<TGameScreenSplash>(
      SplashXml("GameScreenSplash", "",
                R"(<widget type="field_widget" name="named"/><widget type="field_widget"/>)"));
  ShowLoadComplete(Variant(true));
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_Splash {LoadComplete=True}"}));
  splash->HandleEvent(splash->FindWidget("named").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), Log{});
  // Index 1 is the second widget in the markup, the one without a name.
  Ref<IWidget> unnamed = splash->GetWidgets()->GetWidgetByIndex(1);
  ASSERT_TRUE(unnamed);
  ASSERT_EQ(unnamed->GetName(), "");
  splash->HandleEvent(unnamed.get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"ShowMainScreen"}));
}

// The progress position is the update count divided by TotalUpdates: 150 / 100 = 1.5, with no
// clamp at 1.
TEST_F(SplashScreensTest, TheProgressBarMovesOneUpdateOutOfTotalUpdatesWithoutALimit) {
  auto splash = owner->Add<TGameScreenSplashProgress>(
      SplashXml("GameScreenSplashProgress", R"(wait_button_name="button_wait" TotalUpdates="100")",
                kProgressWidgets));
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->GetTotalUpdates(), 100);
  owner->ShowGameScreen("GS_Splash", nullptr);
  Ref<IWidget> loading = test::Found(splash->FindWidget("image_loading"));
  auto progress = Field(*splash, "image_loading/progress");
  ASSERT_TRUE(progress);
  // Runs 150 frames of 16 ms each.
  for (int i = 0; i < 150; ++i) owner->Update(16);
  EXPECT_EQ(splash->GetUpdateCount(), 150);
  EXPECT_DOUBLE_EQ(progress->fields["position"].ToDouble(), 1.5);
  // The loading group runs on its own clock: 1 ms per update, whatever the frame time.
  EXPECT_EQ(loading->GetProperty("currenttime").ToInt(), 150 + 150 * 16);

  // A hidden loading group moves nothing.
  loading->SetVisible(false);
  // The count stays at 150 while the group is hidden.
  owner->Update(16);
  EXPECT_EQ(splash->GetUpdateCount(), 150);
}

TEST_F(SplashScreensTest, LoadCompleteShowsTheLoadedPictureAndTheWaitButtonAndStopsTheBar) {
  auto splash = owner->Add<TGameScreenSplashProgress>(
      SplashXml("GameScreenSplashProgress", R"(wait_button_name="button_wait" cursor_name="wait")",
                kProgressWidgets));
  owner->ShowGameScreen("GS_Splash", nullptr);
  // A single update is enough to switch to the cursor named by cursor_name.
  owner->Update(10);
  EXPECT_EQ(CurrentCursor(), "wait");
  Ref<IWidget> loaded = test::Found(splash->FindWidget("image_loaded"));
  // Advances the loaded picture's clock to 500 ms, so that the restart to 0 on load complete can
  // be observed.
  loaded->Update(500);
  TakeShellLog();

  ShowLoadComplete(Variant(true));
  Log log = TakeShellLog();
  // Only the presence of the sound entry is checked; the position of the entry within the log is
  // not.
  EXPECT_NE(std::find(log.begin(), log.end(), "PlaySound sound_effect"), log.end());
  EXPECT_TRUE(splash->IsLoaded());
  EXPECT_TRUE(test::Found(splash->FindWidget("button_wait"))->GetVisible());
  EXPECT_FALSE(test::Found(splash->FindWidget("image_loading"))->GetVisible());
  EXPECT_TRUE(test::Found(splash->FindWidget("image_loaded"))->GetVisible());
  EXPECT_EQ(loaded->GetProperty("currenttime").ToInt(), 0);  // restarted
  EXPECT_EQ(CurrentCursor(), "arrow");

  // The bar stands still from now on.
  const int32_t count = splash->GetUpdateCount();
  // Showing the loading group again does not restart the count, because the loaded state stops the
  // bar whether or not the group is visible.
  test::Found(splash->FindWidget("image_loading"))->SetVisible(true);
  owner->Update(10);
  EXPECT_EQ(splash->GetUpdateCount(), count);

  // The wait button goes on to the main screen and frees the splash's resource groups.
  TakeShellLog();
  // The log lists the main screen request first, followed by the unloading of the two resource
  // groups.
  splash->HandleEvent(splash->FindWidget("button_wait").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(),
            (Log{"ShowMainScreen", "UnloadResources splash", "UnloadResources splash2"}));
}

// The window has no "button_wait", so the splash goes to the main screen at once and unloads no
// resource groups.
TEST_F(SplashScreensTest, AProgressSplashWithoutWaitButtonLeavesItsResourceGroupsLoaded) {
  owner->Add<TGameScreenSplashProgress>(
      SplashXml("GameScreenSplashProgress", R"(wait_button_name="button_wait")",
                R"(<widget type="group_widget" name="image_loading" visible="yes"/>)"));
  ShowLoadComplete(Variant(true));
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_Splash {LoadComplete=True}", "ShowMainScreen"}));
}

TEST_F(SplashScreensTest, TheLogoScreenClosesOnceOnTheFirstSequenceFinishedEvent) {
  auto logos = owner->Add<TGameScreenSplashLogos>(
      R"(<gamescreen type="GameScreenSplashLogos" name="GS_Logos"><window>)" +
      std::string(kHideEffect) +
      R"(<widgets><widget type="field_widget" name="sequence"/></widgets></window></gamescreen>)");
  ASSERT_TRUE(logos);
  owner->ShowGameScreen("GS_Logos", nullptr);
  // Runs one draw preparation before any event, as a shown screen would.
  logos->PrepareDrawScreen();
  Ref<IWidget> sequence = logos->FindWidget("sequence");
  TakeShellLog();

  logos->HandleEvent(sequence.get(), 1, nullptr);  // a click leaves it open
  EXPECT_EQ(TakeShellLog(), Log{});

  // A finished sequence repeats event 10 on every advance while the hide effect plays.
  logos->HandleEvent(sequence.get(), 10, nullptr);
  // The close appears in the log only once the next draw preparation has run.
  logos->PrepareDrawScreen();
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_Logos"}));
  // Five rounds of 50 ms make 250 ms, which is still under the 300 ms hide effect. The screen
  // therefore stays on top, and the repeated event 10 must not log a second close.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(owner->Top(), "GS_Logos");
    owner->Update(50);
    logos->HandleEvent(sequence.get(), 10, nullptr);
  }
  EXPECT_EQ(TakeShellLog(), Log{});
  // The total reaches 350 ms, which passes the 300 ms effect, so the screen leaves the stack.
  owner->Update(100);  // the hide effect ends and the screen leaves
  EXPECT_EQ(owner->Top(), "");

  // Shown again, it closes again.
  owner->ShowGameScreen("GS_Logos", nullptr);
  TakeShellLog();
  // After the screen is shown again, a single event 10 closes it without any draw preparation in
  // between.
  logos->HandleEvent(sequence.get(), 10, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_Logos"}));
}

}  // namespace
}  // namespace zk
