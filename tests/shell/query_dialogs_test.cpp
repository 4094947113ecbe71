/*
 * Tests the query dialog screens on a stack owner that logs each show and close. The generic query
 * dialog writes each shown parameter into the widget its name leads to by path, and a click closes
 * it with the clicked widget's name. The delete-profile query puts the offered user name into its
 * label. Each test first shows "GS_Below", so a close can be checked by which screen is on top
 * again.
 */
#include "shell/screens/query_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/screens_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Log;
using test::TakeShellLog;

class QueryDialogsTest : public test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ShowScreenBelow();
  }
};

TEST_F(QueryDialogsTest, ParametersFillWidgetsByPathAndAnyClickClosesWithItsName) {
  auto dialog = owner->Add<TGameScreenQueryDialog>(
      R"(<gamescreen type="GameScreenQueryDialog" name="GS_Query"><window><widgets>
        <widget type="field_widget" name="label"/>
        <widget type="group_widget" name="box"><widgets>
          <widget type="field_widget" name="inner"/></widgets></widget>
        <widget type="field_widget" name="button_yes"/>
        <widget type="field_widget" name="button_no"/>
        <widget type="field_widget" name="checkbox"/>
      </widgets></window></gamescreen>)");
  ASSERT_TRUE(dialog);
  // "box/inner" reaches the nested widget by its path, while "nowhere" matches no widget; the log
  // below shows it is dropped without any write.
  owner->ShowGameScreen("GS_Query", Params({{"label", Variant("Sure?")},
                                            {"box/inner", Variant(int32_t(7))},
                                            {"nowhere", Variant("x")}})
                                        .get());
  EXPECT_EQ(TakeShellLog(), (Log{"Show GS_Query {label=Sure?,box/inner=7,nowhere=x}",
                                 "label.text_utf8=Sure?", "inner.text_utf8=7"}));
  // The value reaches the widget as the variant it is.
  EXPECT_EQ(test::Found(Field(*dialog, "box/inner"))->fields["text_utf8"].Type(), VarType::Int32);

  // Event code 2 from the checkbox and a click with no sender both leave the dialog on top; only
  // code 1 from a widget closes it, with "Button" set to that widget's name.
  dialog->HandleEvent(dialog->FindWidget("checkbox").get(), 2, nullptr);
  dialog->HandleEvent(nullptr, 1, nullptr);
  EXPECT_EQ(owner->Top(), "GS_Query");
  dialog->HandleEvent(dialog->FindWidget("button_no").get(), 1, nullptr);
  EXPECT_EQ(TakeShellLog(), (Log{"Close GS_Query {Button=button_no}"}));
  EXPECT_EQ(owner->Top(), "GS_Below");
}

TEST_F(QueryDialogsTest, TheDeleteProfileQueryShowsTheNameOrAnEmptyLabel) {
  auto dialog = owner->Add<TGameScreenQueryDeleteProfile>(
      R"(<gamescreen type="GameScreenQueryDeleteProfile" name="GS_QueryDeleteProfile"><window>
        <widgets><widget type="field_widget" name="label_user_profile_name"/>
        <widget type="field_widget" name="button_yes"/></widgets></window></gamescreen>)");
  owner->ShowGameScreen("GS_QueryDeleteProfile", Params({{"user_name", Variant("Ann")}}).get());
  auto label = test::Found(Field(*dialog, "label_user_profile_name"));
  // The name goes to "text_utf8" only; "text" is left empty.
  EXPECT_EQ(label->fields["text"].ToString(), "");
  EXPECT_EQ(label->fields["text_utf8"].ToString(), "Ann");
  dialog->HandleEvent(dialog->FindWidget("button_yes").get(), 1, nullptr);
  EXPECT_EQ(owner->Top(), "GS_Below");

  // The fields are emptied first, so the checks below see only what showing with no parameters
  // writes: an empty "text" and no "text_utf8" at all.
  label->fields.clear();
  owner->ShowGameScreen("GS_QueryDeleteProfile", nullptr);
  EXPECT_EQ(label->fields["text"].ToString(), "");
  EXPECT_EQ(label->fields.count("text_utf8"), 0u);
}

}  // namespace
}  // namespace zk
