/*
 * Tests the quit screen and the new-user name entry screen. The fixture gives the owner a counting
 * profile store that already holds "Ann", then adds the new-user screen and a plain
 * "GS_QueryNotUniqueName" notice screen. It shows "GS_Below" last, so every close lands on it.
 * Type and Click drive the screen through HandleEvent the way its widgets would: event 4 after the
 * edit text changes, event 1 for a click. The log taken after each step holds only the shows,
 * closes and quit requests that the step caused.
 */
#include "shell/screens/quit_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/player/user_profiles.h"
#include "shell/screens_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;

const char* const kNewUserXml = R"(<gamescreen type="GameScreenNewUser" name="GS_NewUser">
    <window><widgets>
      <widget type="field_widget" name="edit_name" tabstop="yes" visible="yes"/>
      <widget type="field_widget" name="button_ok" visible="yes"/>
      <widget type="field_widget" name="button_cancel" visible="yes"/>
    </widgets></window></gamescreen>)";

class QuitScreensTest : public test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    owner->profiles = Create<test::TCountingProfiles>();
    owner->profiles->write_file = true;
    // The existing "Ann" is what makes typing that name, in any letter case, a refused name in the
    // case table below.
    owner->profiles->GetOrCreateProfile("Ann");
    new_user = owner->Add<TGameScreenNewUser>(kNewUserXml);
    owner->Add<TGameScreen>(
        R"(<gamescreen type="GameScreen" name="GS_QueryNotUniqueName"><window/></gamescreen>)");
    ShowScreenBelow();
  }
  // Types Text into the edit box as the edit control reports it: its text, then event 4.
  void Type(const std::string& text) {
    auto edit = test::Found(Field(*new_user, "edit_name"));
    // The text is stored straight into the fake widget's fields; event 4 is what makes the screen
    // read it back.
    edit->fields["text_utf8"] = Variant(text);
    new_user->HandleEvent(edit.get(), 4, nullptr);
  }
  void Click(const std::string& name) {
    new_user->HandleEvent(new_user->FindWidget(name).get(), 1, nullptr);
  }

  Ref<TGameScreenNewUser> new_user;
};

TEST_F(QuitScreensTest, TheQuitScreenQuitsOnExitAndOnAnyChildClosingAndClosesOnCancel) {
  auto quit = owner->Add<TGameScreenQuit>(R"(<gamescreen type="GameScreenQuit" name="GS_Quit">
      <window><widgets><widget type="field_widget" name="button_exit"/>
      <widget type="field_widget" name="button_cancel"/><widget type="field_widget" name="other"/>
      </widgets></window></gamescreen>)");
  owner->ShowGameScreen("GS_Quit", nullptr);
  TakeShellLog();
  // A click on a widget with no role and event 2 on the exit button both log nothing; only a click
  // on the exit button quits.
  quit->HandleEvent(quit->FindWidget("other").get(), 1, nullptr);
  quit->HandleEvent(quit->FindWidget("button_exit").get(), 2, nullptr);
  EXPECT_EQ(TakeShellLog(), Log{});
  quit->HandleEvent(quit->FindWidget("button_exit").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Quit"}));
  // A child closing quits whatever its name and with no results.
  quit->OnChildScreenClosed("GS_Anything", nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Quit"}));
  quit->HandleEvent(quit->FindWidget("button_cancel").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_Quit"}));
  EXPECT_EQ(owner->Top(), "GS_Below");
}

TEST_F(QuitScreensTest, AcceptedNamesAreTrimmedAndUsedOrEmptyNamesAreRefused) {
  struct Case {
    const char* typed;
    Log log;  // after OK
  } cases[] = {
      {"  Bob \t", {"Close GS_NewUser {user_name=Bob}"}},
      {"Bo b", {"Close GS_NewUser {user_name=Bo b}"}},
      {"", {"Show GS_QueryNotUniqueName"}},
      {" \t ", {"Show GS_QueryNotUniqueName"}},
      {"Ann", {"Show GS_QueryNotUniqueName"}},
      {" ann ", {"Show GS_QueryNotUniqueName"}},  // names compare without letter case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    owner->ShowGameScreen("GS_NewUser", nullptr);
    Type(c.typed);
    // Drops the field writes that Type logged, so the comparison sees only what OK caused.
    TakeShellLog();
    Click("button_ok");
    EXPECT_EQ(TakeShellLog(), c.log);
    // A refused name leaves the screen open beneath the notice, its text as typed.
    if (owner->Top() == "GS_QueryNotUniqueName") {
      // The entry keeps the raw text, untrimmed, so " ann " is still " ann " here.
      EXPECT_EQ(new_user->GetNameEntry().GetEnteredName(), c.typed);
      // The notice is the top of the stack. Closing it makes the new-user screen top again, and
      // cancelling that returns to "GS_Below", so the next case starts from the same stack.
      owner->CloseGameScreen(owner->stack.back().get(), nullptr);
      EXPECT_EQ(owner->Top(), "GS_NewUser");
      Click("button_cancel");
    }
    EXPECT_EQ(owner->Top(), "GS_Below");
  }
}

TEST_F(QuitScreensTest, NecessaryForbidsCancellingButEnterStillAccepts) {
  // "Necessary" set to true disables the cancel button while shown.
  owner->ShowGameScreen("GS_NewUser", Params({{"Necessary", Variant(true)}}).get());
  EXPECT_FALSE(test::Found(new_user->FindWidget("button_cancel"))->GetEnabled());
  Type("Cid");
  TakeShellLog();
  // The screen is fetched through the owner's screen list here, which is the same object as
  // new_user. Escape is not handled and logs nothing, while Enter still closes with the trimmed
  // name.
  EXPECT_FALSE(owner->GetGameScreens()
                   ->GetGameScreen(Variant("GS_NewUser"))
                   ->ScreenKeyEvent(kKeyEventDown, 27, 0));
  EXPECT_EQ(TakeShellLog(), Log{});
  EXPECT_TRUE(new_user->ScreenKeyEvent(kKeyEventDown, 13, 0));
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_NewUser {user_name=Cid}"}));

  // Without it, Escape cancels with no results and the cancel button is enabled again.
  owner->ShowGameScreen("GS_NewUser", nullptr);
  EXPECT_TRUE(test::Found(new_user->FindWidget("button_cancel"))->GetEnabled());
  TakeShellLog();
  EXPECT_FALSE(new_user->ScreenKeyEvent(kKeyEventUp, 27, 0));  // only key down counts
  EXPECT_TRUE(new_user->ScreenKeyEvent(kKeyEventDown, 27, 0));
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_NewUser"}));
  // A plain cancel passes no result list to the close.
  EXPECT_FALSE(owner->last_results);
}

TEST_F(QuitScreensTest, AnOfferedNameIsShownAndReturnedTrimmedOnEnter) {
  owner->ShowGameScreen("GS_NewUser", Params({{"user_name", Variant(" Dee ")}}).get());
  // The offered name is written to the edit box's "value" as given, spaces included; only the name
  // returned on Enter is trimmed.
  EXPECT_EQ(test::Found(Field(*new_user, "edit_name"))->fields["value"].ToString(), " Dee ");
  TakeShellLog();
  new_user->ScreenKeyEvent(kKeyEventDown, 13, 0);
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_NewUser {user_name=Dee}"}));

  // The next showing starts empty.
  owner->ShowGameScreen("GS_NewUser", nullptr);
  EXPECT_EQ(test::Found(Field(*new_user, "edit_name"))->fields["value"].ToString(), "");
  EXPECT_EQ(new_user->GetNameEntry().GetEnteredName(), "");

  // Without an edit box the offered name is not taken over.
  auto bare = owner->Add<TGameScreenNewUser>(
      R"(<gamescreen type="GameScreenNewUser" name="GS_Bare"><window/></gamescreen>)");
  owner->ShowGameScreen("GS_Bare", Params({{"user_name", Variant("Eve")}}).get());
  EXPECT_EQ(bare->GetNameEntry().GetEnteredName(), "");
}

}  // namespace
}  // namespace zk
