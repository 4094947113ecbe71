/*
 * Tests the user profiles screen. Its list box shows a "create new" entry in row 0, followed by
 * the profile names. The player picks rows (event 5), double clicks (event 6) or presses buttons
 * (event 1). The dialogs GS_NewUser, GS_TooManyProfiles and GS_QueryDeleteProfile are plain
 * screens, which the tests close with result parameters through Answer. Profiles come from a
 * counting collection whose saves show in the shell log as "Save users.dat". Each test checks the
 * log, the rows of the list, the selection and the current profile.
 */
#include "shell/screens/user_profiles_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/player/user_profiles.h"
#include "shell/screens_test_util.h"
#include "shell/shell_settings.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;

class UserProfilesScreenTest : public test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ShowScreenBelow();
    owner->profiles = Create<test::TCountingProfiles>();
    owner->profiles->write_file = true;
    // The three dialogs are added as plain screens, so that the profiles screen can show them and
    // the tests can close them.
    for (const char* name : {"GS_NewUser", "GS_TooManyProfiles", "GS_QueryDeleteProfile"}) {
      owner->Add<TGameScreen>(R"(<gamescreen type="GameScreen" name=")" + std::string(name) +
                              R"("><window/></gamescreen>)");
    }
    screen = owner->Add<TGameScreenUserProfiles>(
        R"(<gamescreen type="GameScreenUserProfiles" name="GS_UserProfiles"><window><widgets>
          <widget type="ListBoxControl" name="listbox_profiles" width="200" height="100"
                  visible="yes"/>
          <widget type="field_widget" name="button_ok"/>
          <widget type="field_widget" name="button_cancel"/>
          <widget type="field_widget" name="button_delete"/>
        </widgets></window></gamescreen>)");
    // Setup fails if the list widget is not a list box control.
    list = Query<IListBoxControl>(screen->FindWidget("listbox_profiles"));
    ASSERT_TRUE(list);
  }
  // An empty current name leaves no profile current.
  void AddProfiles(std::initializer_list<const char*> names, const char* current = "") {
    for (const char* name : names) owner->profiles->GetOrCreateProfile(name);
    owner->profiles->SetCurrentProfile(current);
  }
  void Show() {
    owner->ShowGameScreen("GS_UserProfiles", nullptr);
    TakeShellLog();
  }
  // Reads rows until a row's text is empty, which is taken as the end of the list.
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 0;; ++i) {
      std::string text = list->GetItemText(Variant(int32_t(i)));
      if (text.empty()) return items;
      items.push_back(text);
    }
  }
  // The player picks a row of the list.
  void Pick(int32_t index) {
    // Sets the row and then sends event 5, the event the screen handles as a pick.
    list->SetSelectedIndex(index);
    screen->HandleEvent(list.get(), 5, nullptr);
  }
  void Click(const std::string& name) {
    screen->HandleEvent(screen->FindWidget(name).get(), 1, nullptr);
  }
  // Closes the screen on top (a dialog) with results.
  void Answer(Ref<IParamCollection> results) {
    // Closes the top of the stack, which is the dialog and not the profiles screen.
    owner->CloseGameScreen(owner->stack.back().get(), results.get());
  }
  std::string Current() {
    Ref<IUserProfile> p = owner->profiles->GetCurrentProfile();
    return p ? p->GetName() : "";
  }

  Ref<TGameScreenUserProfiles> screen;
  Ref<IListBoxControl> list;
};

TEST_F(UserProfilesScreenTest, TheListHoldsTheNewEntryAndTheProfilesWithTheCurrentOneSelected) {
  AddProfiles({"Ann", "Bo", "Cid"}, "Bo");
  Show();
  EXPECT_EQ(Items(), (std::vector<std::string>{gCreateNewUserText, "Ann", "Bo", "Cid"}));
  // Row 2 is "Bo", because row 0 holds the new entry.
  EXPECT_EQ(list->GetSelectedIndex(), 2);
  EXPECT_EQ(screen->GetSelectedName(), "Bo");
  Pick(3);
  EXPECT_EQ(screen->GetSelectedName(), "Cid");
  screen->HandleEvent(list.get(), 6, nullptr);  // a double click accepts
  // Accepting saves the users file first and then closes the screen.
  EXPECT_EQ(TakeShellLog(), (Log{"Save users.dat", "Close GS_UserProfiles"}));
  EXPECT_EQ(Current(), "Cid");
  EXPECT_EQ(Items(), std::vector<std::string>{});  // emptied on hiding

  // Cancel changes nothing and saves nothing.
  Show();
  Pick(1);
  Click("button_cancel");
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_UserProfiles"}));
  EXPECT_EQ(Current(), "Cid");
}

TEST_F(UserProfilesScreenTest, TheNewEntryOpensTheNewUserScreenUntilThereAreSevenProfiles) {
  AddProfiles({"A", "B", "C", "D", "E", "F"}, "B");
  Show();
  // Row 4 is the fourth profile, "D"; picking row 0 afterwards opens the new user screen.
  Pick(4);
  Pick(0);
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_NewUser"}));
  Answer(nullptr);  // closed without a name: nothing changes
  EXPECT_EQ(owner->Top(), "GS_UserProfiles");
  EXPECT_EQ(owner->profiles->GetCount(), 6);
  // The entry did not change the chosen name.
  Click("button_ok");
  // OK makes the name picked before the new entry current.
  EXPECT_EQ(Current(), "D");

  // A seventh profile makes the new entry open GS_TooManyProfiles instead of the new user screen.
  owner->profiles->GetOrCreateProfile("G");
  Show();
  Pick(0);
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_TooManyProfiles"}));
}

TEST_F(UserProfilesScreenTest, ANameFromTheNewUserScreenBecomesTheCurrentProfileAtOnce) {
  AddProfiles({"Ann", "Bo"}, "Ann");
  for (const char* name : {"Dee", "Bo"}) {
    SCOPED_TRACE(name);
    Show();
    Pick(0);
    TakeShellLog();
    // "Dee" is a new name and "Bo" already exists; either way the name becomes current, the file
    // is saved and the screen closes.
    Answer(Params({{"user_name", Variant(name)}}));
    EXPECT_EQ(TakeShellLog(), (Log{std::string("Close GS_NewUser {user_name=") + name + "}",
                                   "Save users.dat", "Close GS_UserProfiles"}));
    EXPECT_EQ(Current(), name);
  }
  EXPECT_EQ(owner->profiles->GetCount(), 3);  // no second "Bo"
}

TEST_F(UserProfilesScreenTest, DeletingAsksFirstThenKeepsTheCurrentProfileAndSelectsTheNextRow) {
  AddProfiles({"Ann", "Bo", "Cid"}, "Bo");
  Show();
  // Row 0 opens the new user screen, which is closed empty. The row is then set back to 0
  // directly, without a pick event.
  Pick(0);
  Answer(nullptr);
  list->SetSelectedIndex(0);
  TakeShellLog();
  Click("button_delete");  // the new entry cannot be deleted
  EXPECT_EQ(TakeShellLog(), Log{});

  Pick(1);
  Click("button_delete");
  // The question dialog receives the name of the selected profile as "user_name".
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_QueryDeleteProfile {user_name=Ann}"}));
  Answer(Params({{"Button", Variant("button_no")}}));
  EXPECT_EQ(owner->profiles->GetCount(), 3);
  Click("button_delete");
  TakeShellLog();
  // "button_yes" deletes the profile and saves the file. The list is rebuilt with row 1 selected,
  // now "Bo", and the current profile stays as it was.
  Answer(Params({{"Button", Variant("button_yes")}}));
  EXPECT_EQ(TakeShellLog(),
            (Log{"Close GS_QueryDeleteProfile {Button=button_yes}", "Save users.dat"}));
  EXPECT_EQ(Items(), (std::vector<std::string>{gCreateNewUserText, "Bo", "Cid"}));
  EXPECT_EQ(list->GetSelectedIndex(), 1);
  EXPECT_EQ(screen->GetSelectedName(), "Bo");
  EXPECT_EQ(Current(), "Bo");

  // Deleting the current profile, the last row: the row before it becomes current.
  Pick(2);
  // Makes the last row's profile current directly, without going through the screen.
  owner->profiles->SetCurrentProfile("Cid");
  Click("button_delete");
  Answer(Params({{"Button", Variant("button_yes")}}));
  EXPECT_EQ(Items(), (std::vector<std::string>{gCreateNewUserText, "Bo"}));
  EXPECT_EQ(Current(), "Bo");
  // Cancel does not bring deleted profiles back.
  Click("button_cancel");
  // Only "Bo" is left, even after cancel.
  EXPECT_EQ(owner->profiles->GetCount(), 1);
}

TEST_F(UserProfilesScreenTest, DeletingTheOnlyProfileAsksForANewOneThatMustBeGiven) {
  AddProfiles({"Ann"}, "Ann");
  Show();
  Click("button_delete");
  TakeShellLog();
  Answer(Params({{"Button", Variant("button_yes")}}));
  // With no profile left, the new user screen is shown with Necessary=True before the save, and no
  // profile is current.
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_QueryDeleteProfile {Button=button_yes}",
                                 "Show GS_NewUser {Necessary=True}", "Save users.dat"}));
  EXPECT_EQ(owner->profiles->GetCount(), 0);
  EXPECT_EQ(Current(), "");
}

TEST_F(UserProfilesScreenTest, WithoutAListTheScreenClosesButChangesNothing) {
  AddProfiles({"Ann"}, "");
  // Here "listbox_profiles" is a plain field and not a list box, so OK just closes the screen.
  auto bare = owner->Add<TGameScreenUserProfiles>(
      R"(<gamescreen type="GameScreenUserProfiles" name="GS_Bare"><window><widgets>
          <widget type="field_widget" name="listbox_profiles"/>
          <widget type="field_widget" name="button_ok"/></widgets></window></gamescreen>)");
  owner->ShowGameScreen("GS_Bare", nullptr);
  TakeShellLog();
  bare->HandleEvent(bare->FindWidget("button_ok").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_Bare"}));
  EXPECT_EQ(Current(), "");
}

}  // namespace
}  // namespace zk
