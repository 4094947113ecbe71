/*
 * Tests the submit-score name entry screen and the submit error dialog. The fixture shows
 * "GS_Below" and then adds the submit screen, with its edit box and OK and cancel buttons. Enter
 * closes the submit screen with the offered or typed name trimmed, even an empty one. "Necessary"
 * disables cancelling. The error dialog answers only through its buttons, and only OK asks for a
 * resubmit.
 */
#include "shell/screens/score_entry_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/screens_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;

class ScoreEntryDialogsTest : public test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ShowScreenBelow();
    submit = owner->Add<TGameScreenSubmitScore>(
        R"(<gamescreen type="GameScreenSubmitScore" name="GS_SubmitScore"><window><widgets>
          <widget type="field_widget" name="edit_name" tabstop="yes" visible="yes"/>
          <widget type="field_widget" name="button_ok"/>
          <widget type="field_widget" name="button_cancel"/>
        </widgets></window></gamescreen>)");
  }
  Ref<TGameScreenSubmitScore> submit;
};

TEST_F(ScoreEntryDialogsTest, EnterReturnsTheOfferedOrTypedNameTrimmedWhateverItIs) {
  struct Case {
    const char* what;
    Ref<IParamCollection> params;
    const char* typed;  // nullptr: nothing typed
    Log log;
  } cases[] = {
      {"nothing offered", nullptr, nullptr, {"Close GS_SubmitScore {user_name=}"}},
      {"offered",
       Params({{"user_name", Variant("  Ann ")}}),
       nullptr,
       {"Close GS_SubmitScore {user_name=Ann}"}},
      {"typed over the offer",
       Params({{"user_name", Variant("Ann")}}),
       " Bo ",
       {"Close GS_SubmitScore {user_name=Bo}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner->ShowGameScreen("GS_SubmitScore", c.params.get());
    // Typing works as on the new-user screen: set the edit text, then send event 4. Typed text
    // replaces the offered name.
    if (c.typed) {
      auto edit = test::Found(Field(*submit, "edit_name"));
      edit->fields["text_utf8"] = Variant(c.typed);
      submit->HandleEvent(edit.get(), 4, nullptr);
    }
    // Drops the field writes from showing and typing, so the log compared holds only the close.
    TakeShellLog();
    EXPECT_TRUE(submit->ScreenKeyEvent(kKeyEventDown, 13, 0));
    EXPECT_EQ(TakeShellLog(), c.log);
    EXPECT_EQ(owner->Top(), "GS_Below");
  }
}

TEST_F(ScoreEntryDialogsTest, NecessaryForbidsCancellingOtherwiseCancelClosesWithoutResults) {
  // The parameter disables cancelling even though its value is an empty text.
  owner->ShowGameScreen("GS_SubmitScore", Params({{"Necessary", Variant("")}}).get());
  EXPECT_FALSE(test::Found(submit->FindWidget("button_cancel"))->GetEnabled());
  // Escape is refused and the screen stays on top, but the OK button still closes it.
  EXPECT_FALSE(submit->ScreenKeyEvent(kKeyEventDown, 27, 0));
  EXPECT_EQ(owner->Top(), "GS_SubmitScore");
  submit->HandleEvent(submit->FindWidget("button_ok").get(), 1, nullptr);
  EXPECT_EQ(owner->Top(), "GS_Below");

  owner->ShowGameScreen("GS_SubmitScore", nullptr);
  EXPECT_TRUE(test::Found(submit->FindWidget("button_cancel"))->GetEnabled());
  TakeShellLog();
  submit->HandleEvent(submit->FindWidget("button_cancel").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_SubmitScore"}));
  // A cancel closes with no result list.
  EXPECT_FALSE(owner->last_results);
}

TEST_F(ScoreEntryDialogsTest, TheSubmitErrorDialogAnswersResubmitOnlyOnOk) {
  auto error = owner->Add<TGameScreenSubmitError>(
      R"(<gamescreen type="GameScreenSubmitError" name="GS_SubmitError"><window><widgets>
          <widget type="field_widget" name="button_ok" tabstop="yes" visible="yes"/>
          <widget type="field_widget" name="button_cancel"/>
        </widgets></window></gamescreen>)");
  owner->ShowGameScreen("GS_SubmitError", nullptr);
  TakeShellLog();
  // No keys of its own.
  EXPECT_FALSE(error->ScreenKeyEvent(kKeyEventDown, 13, 0));
  EXPECT_FALSE(error->ScreenKeyEvent(kKeyEventDown, 27, 0));
  // Event 2 on OK does nothing; the click (code 1) closes with "ResubmitScore" set to "yes".
  error->HandleEvent(error->FindWidget("button_ok").get(), 2, nullptr);
  EXPECT_EQ(TakeShellLog(), Log{});
  error->HandleEvent(error->FindWidget("button_ok").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_SubmitError {ResubmitScore=yes}"}));

  owner->ShowGameScreen("GS_SubmitError", nullptr);
  TakeShellLog();
  error->HandleEvent(error->FindWidget("button_cancel").get(), 1, nullptr);
  // Cancel closes without results, so no resubmit is asked for.
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_SubmitError"}));
}

}  // namespace
}  // namespace zk
