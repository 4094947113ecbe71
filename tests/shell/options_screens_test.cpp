/*
 * Tests the options screen: each time it is shown, it copies the engine options and game
 * parameters into its check boxes and track bars, and it hides a check box whose setting is
 * missing. Every change the player makes is written at once through SetGameParam. The fixture sets
 * up GS_Below, GS_HighScores and the screen under test; field widgets log every field the screen
 * writes. Change imitates a control: it first stores the new state in the field the screen reads,
 * then sends the event.
 */
#include "shell/screens/options_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/screens_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;

// "edit" is a widget the screen has no role for; its events must change nothing.
const char* const kOptionsXml = R"(
  <gamescreen type="GameScreenOptionsWideScreen" name="GS_Options"><window><widgets>
    <widget type="field_widget" name="checkbox_screenmode"/>
    <widget type="field_widget" name="checkbox_showhints"/>
    <widget type="field_widget" name="trackbar_soundvolume"/>
    <widget type="field_widget" name="trackbar_musicvolume"/>
    <widget type="field_widget" name="checkbox_widescreen"/>
    <widget type="field_widget" name="button_close"/>
    <widget type="field_widget" name="button_highscores"/>
    <widget type="field_widget" name="edit" tabstop="yes"/>
  </widgets></window></gamescreen>)";

class OptionsScreensTest : public test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ShowScreenBelow();
    owner->Add<TGameScreen>(
        R"(<gamescreen type="GameScreen" name="GS_HighScores"><window/></gamescreen>)");
    options = owner->Add<TGameScreenOptionsWideScreen>(kOptionsXml);
  }
  void Show() {
    owner->ShowGameScreen("GS_Options", nullptr);
    TakeShellLog();
  }
  // The control flips or moves as the player makes it, then reports.
  void Change(const std::string& name, int32_t code, const Variant& value) {
    auto control = test::Found(Field(*options, name));
    // Code 3 goes with a track bar's position, and any other code with a check box state; the
    // tests send 2 to check boxes.
    control->fields[code == 3 ? "position" : "CheckBoxState"] = value;
    options->HandleEvent(control.get(), code, nullptr);
  }
  Ref<TGameScreenOptionsWideScreen> options;
};

TEST_F(OptionsScreensTest, EachShowingReadsTheSettingsAndHidesTheControlsOfMissingOnes) {
  engine->options->SetValue("FullScreenMode", Variant("yes"));
  engine->options->SetValue("SoundVolume", Variant("loud"));
  engine->options->SetValue("MusicVolume", Variant(int32_t(30)));
  // Only lowercase "yes" checks the box; "YES" reads as unchecked.
  owner->params->SetValue("ShowHints", Variant("YES"));  // only "yes" checks
  owner->ShowGameScreen("GS_Options", nullptr);
  // "loud" is not a number and reads as position 0.
  EXPECT_EQ(TakeShellLog(),
            (Log{"Show GS_Options", "checkbox_screenmode.CheckBoxState=True",
                 "checkbox_showhints.CheckBoxState=False", "trackbar_soundvolume.position=0",
                 "trackbar_musicvolume.position=30"}));
  // No "WideScreenMode" option: its check box is hidden and stays so.
  EXPECT_FALSE(test::Found(options->FindWidget("checkbox_widescreen"))->GetVisible());
  // Closed before the second showing.
  options->CloseOptions();
  engine->options->SetValue("WideScreenMode", Variant("yes"));
  owner->params->Delete(Variant("ShowHints"));
  owner->ShowGameScreen("GS_Options", nullptr);
  // The value is now read, but the box set hidden on the first showing stays hidden.
  EXPECT_EQ(test::Found(Field(*options, "checkbox_widescreen"))->fields["CheckBoxState"].ToBool(),
            true);
  EXPECT_FALSE(test::Found(options->FindWidget("checkbox_widescreen"))->GetVisible());
  // The ShowHints parameter is gone, so its check box is hidden too.
  EXPECT_FALSE(test::Found(options->FindWidget("checkbox_showhints"))->GetVisible());
}

TEST_F(OptionsScreensTest, EveryChangeIsWrittenAtOnceThroughTheGameParameters) {
  Show();
  Change("checkbox_screenmode", 2, Variant(false));
  Change("checkbox_showhints", 2, Variant(true));
  Change("checkbox_widescreen", 2, Variant(true));
  Change("trackbar_soundvolume", 3, Variant(int32_t(55)));
  Change("trackbar_musicvolume", 3, Variant(int32_t(12)));
  // Check boxes write "yes" or "no"; a sound volume change also plays a test sound through its
  // track bar.
  EXPECT_EQ(TakeShellLog(), (Log{"SetGameParam FullScreenMode=no", "SetGameParam ShowHints=yes",
                                 "SetGameParam WideScreenMode=yes", "SetGameParam SoundVolume=55",
                                 "trackbar_soundvolume sound sound_checksoundvolume",
                                 "SetGameParam MusicVolume=12"}));
  // Events of other kinds, or from widgets the screen does not know, write nothing.
  Change("checkbox_screenmode", 3, Variant(int32_t(1)));
  Change("trackbar_soundvolume", 2, Variant(true));
  // An event from a widget the screen does not handle.
  options->HandleEvent(options->FindWidget("edit").get(), 2, nullptr);
  EXPECT_EQ(TakeShellLog(), Log{});
}

TEST_F(OptionsScreensTest, CloseButtonAndUnusedEscapeCloseHighScoresButtonOpensItsScreen) {
  Show();
  // The high scores screen opens above this one; once it closes, the close button returns to
  // GS_Below.
  options->HandleEvent(options->FindWidget("button_highscores").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_HighScores"}));
  owner->CloseGameScreen(owner->stack.back().get(), nullptr);
  options->HandleEvent(options->FindWidget("button_close").get(), 1, nullptr);
  EXPECT_EQ(owner->Top(), "GS_Below");

  Show();
  // Escape on key up is not used and leaves the screen open; on key down it closes the screen and
  // reports the key as handled.
  EXPECT_FALSE(options->ScreenKeyEvent(kKeyEventUp, 27, 0));
  EXPECT_EQ(owner->Top(), "GS_Options");
  EXPECT_TRUE(options->ScreenKeyEvent(kKeyEventDown, 27, 0));
  EXPECT_EQ(owner->Top(), "GS_Below");
}

// Only the screen's own controls count: a widget with a matching name from elsewhere writes
// nothing.
TEST_F(OptionsScreensTest, AWindowWithoutTheControlsIgnoresTheirEvents) {
  auto bare = owner->Add<TGameScreenOptions>(
      R"(<gamescreen type="GameScreenOptions" name="GS_Bare"><window/></gamescreen>)");
  auto stray = Create<test::TFieldWidget>();
  stray->SetName("checkbox_screenmode");
  owner->ShowGameScreen("GS_Bare", nullptr);
  TakeShellLog();
  bare->HandleEvent(stray.get(), 2, nullptr);
  stray->SetName("trackbar_soundvolume");
  bare->HandleEvent(stray.get(), 3, nullptr);
  EXPECT_EQ(TakeShellLog(), Log{});
}

}  // namespace
}  // namespace zk
