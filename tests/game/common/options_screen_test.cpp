/*
 * Checks that the options screen's right-button checkbox mirrors the current profile's
 * "UseRightButtonAsHammer" value and writes it back. Only the exact text "yes" ticks the box. Each
 * click stores "yes" or "no" and saves the profiles at once, and the screen stays open. With no
 * current profile the box stays unticked and clicks save nothing.
 */
#include "game/common/options_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "screen_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

class OptionsScreenTest : public test::GameScreenTestBase {
 protected:
  void SetUp() override {
    GameScreenTestBase::SetUp();
    game->AddPlainScreen("GS_GameNonogram");
    // The plain nonogram screen is shown underneath so that the options screen is pushed on top of
    // it in every test.
    options = Query<TZimbrokGameScreenOptions>(game->AddScreen(R"(
      <gamescreen type="ZimbrokGameScreenOptions" name="GS_Options"><window><widgets>
        <widget type="CheckBoxControl" name="checkbox_right_button" visible="yes" mousestop="yes"
                enabled="yes" anchor_left="100" anchor_top="100" width="30" height="30"/>
      </widgets></window></gamescreen>)"));
    ASSERT_TRUE(options);
    game->ShowGameScreen("GS_GameNonogram", nullptr);
  }
  void SetProfile(const char* value) {
    // A profile is created and made current even when Value is null, so the null case has a
    // profile but no setting.
    game->profiles->GetOrCreateProfile("Ada");
    game->profiles->SetCurrentProfile("Ada");
    if (value) {
      game->profiles->GetCurrentProfile()->GetParams()->SetValue("UseRightButtonAsHammer",
                                                                 Variant(value));
    }
  }
  bool Checked() {
    return test::Found(options->FindWidget("checkbox_right_button"))
        ->GetProperty("CheckBoxState")
        .ToBool();
  }

  Ref<TZimbrokGameScreenOptions> options;
};

// Matching is case-sensitive: "YES" leaves the box unticked, as does a missing value.
TEST_F(OptionsScreenTest, BoxShowsTheProfileSetting) {
  struct Case {
    const char* value;  // null: no value
    bool checked;
  } cases[] = {{"yes", true}, {"no", false}, {nullptr, false}, {"YES", false}};
  for (const Case& c : cases) {
    // Profiles are cleared so each case starts from a fresh profile, and the screen is closed at
    // the end of each case so it can be shown again.
    game->profiles->Clear();
    SetProfile(c.value);
    game->ShowGameScreen("GS_Options", nullptr);
    EXPECT_EQ(Checked(), c.checked) << (c.value ? c.value : "none");
    game->CloseTop(nullptr);
  }
}

TEST_F(OptionsScreenTest, TickingWritesAndSavesAtOnce) {
  SetProfile("no");
  game->ShowGameScreen("GS_Options", nullptr);
  game->ClickWidget("checkbox_right_button");
  EXPECT_TRUE(Checked());
  EXPECT_EQ(game->ProfileValue("UseRightButtonAsHammer"), "yes");
  // saves counts the profile saves, so one click must produce exactly one save.
  EXPECT_EQ(game->profiles->saves, 1);
  game->ClickWidget("checkbox_right_button");
  EXPECT_EQ(game->ProfileValue("UseRightButtonAsHammer"), "no");
  EXPECT_EQ(game->profiles->saves, 2);
  EXPECT_EQ(game->Top()->GetName(), "GS_Options");
}

// No profile is created here, so the current profile is empty.
TEST_F(OptionsScreenTest, WithoutAProfileTheBoxIsIgnored) {
  game->ShowGameScreen("GS_Options", nullptr);
  EXPECT_FALSE(Checked());
  game->ClickWidget("checkbox_right_button");
  EXPECT_EQ(game->profiles->saves, 0);
}

}  // namespace
}  // namespace zk
