// A quick double click on a dialog's button: the first click answers the dialog and closes it,
// and the second press lands on the screen beneath, which was not there for the first click.
// That press is a click of its own on that screen, not the second half of a double click there.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/params.h"

#include "play/play_fixture.h"
#include "shell/player/player_intf.h"

namespace zk {
namespace {

class DoubleClickPlayTest : public test::PlayTest {
 protected:
  std::string CurrentPlayer() {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    return profile ? profile->GetName() : "";
  }
  // Two quick left clicks at the centre of a widget of the top screen, as the platform reports
  // them: the second press carries the click count 2.
  void DoubleClickWidget(const std::string& name) {
    Ref<IWidget> widget = W(name);
    ASSERT_TRUE(widget) << name;
    const TPoint p = CentreOf(widget.get());
    platform_->SetMouse(p.X, p.Y);
    Run(20);
    for (int clicks = 1; clicks <= 2; ++clicks) {
      PlatformEvent press;
      press.kind = PlatformEventKind::MouseDown;
      press.button = kButtonLeft;
      press.clicks = clicks;
      platform_->SetMouse(p.X, p.Y, kHeldLeft);
      platform_->PushEvent(press);
      Run(20);
      PlatformEvent release;
      release.kind = PlatformEventKind::MouseUp;
      release.button = kButtonLeft;
      platform_->SetMouse(p.X, p.Y);
      platform_->PushEvent(release);
      Run(20);
    }
  }
};

// The players screen lists Ada (the current player) and Bob; Bob is chosen and the question
// whether to delete him is answered by a double click on either of its buttons, which lie over
// the list. The list does not take the second press for a double click on its rows (which would
// close the players screen and make Bob, or whoever is left selected, the current player).
TEST_F(DoubleClickPlayTest, ADoubleClickedAnswerToTheDeleteQuestionLeavesThePlayersScreenOpen) {
  struct Case {
    const char* button;
    bool bob_kept;
  };
  for (const Case& c : {Case{"button_no", true}, Case{"button_yes", false}}) {
    SCOPED_TRACE(c.button);
    StartWithPlayer("Bob");
    Game().GetUserProfiles()->GetOrCreateProfile("Ada");
    Game().GetUserProfiles()->SetCurrentProfile("Ada");
    RunUntilMainScreen();
    Run(1500);
    ClickWidget("button_players");
    Run(500);
    ASSERT_EQ(Top(), "GS_UserProfiles");
    // The rows are the new-player entry, Bob, Ada, 36 pixels apart: a click on Bob's row.
    Ref<IWidget> rows_widget = W("listbox_profiles");
    ASSERT_TRUE(rows_widget);
    const TPoint corner = Corner(rows_widget.get());
    Click({corner.X + 100, corner.Y + 36 + 18});
    Run(500);
    ClickWidget("button_delete");
    Run(500);
    ASSERT_EQ(Top(), "GS_QueryDeleteProfile");
    Ref<IWidget> name = W("label_user_profile_name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetProperty("text").ToString(), "Bob");
    // The answer's button lies over the list's rows.
    Ref<IWidget> button = W(c.button);
    ASSERT_TRUE(button);
    const TPoint answer = CentreOf(button.get());
    ASSERT_TRUE(corner.X <= answer.X && answer.X < corner.X + rows_widget->GetWidth() &&
                corner.Y <= answer.Y && answer.Y < corner.Y + rows_widget->GetHeight());

    DoubleClickWidget(c.button);
    Run(500);
    EXPECT_EQ(Top(), "GS_UserProfiles");
    EXPECT_EQ(CurrentPlayer(), "Ada");
    EXPECT_EQ(Game().GetUserProfiles()->GetProfile(Variant("Bob")) != nullptr, c.bob_kept);
    FinishEngine();
    engine_ = Create<TEngine>();
    finished_ = false;
  }
}

// A double click on a level's menu button: the first click opens the pause menu over the level,
// the second lands on the menu beside its buttons. Only the click that opened it counts: the
// menu stays open (a click of its own beside the buttons would close it).
TEST_F(DoubleClickPlayTest, ADoubleClickOnTheMenuButtonLeavesThePauseMenuOpen) {
  StartWithPlayer("Ada", {{"show_quiz_help", "yes"}});
  RunUntilMainScreen();
  Run(1500);
  Ref<IParamCollection> quiz = CreateParamCollection();
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"replay", "no"},
                                    {"level", "5"},
                                    {"title", "australia"},
                                    {"bg_image", "backdrop"}}) {
    quiz->SetValue(name, Variant(std::string(value)));
  }
  ASSERT_TRUE(Game().ShowGameScreen("GS_GameQuiz", quiz.get()));
  Run(4000);
  ASSERT_EQ(Top(), "GS_GameQuiz");
  DoubleClickWidget("button_menu");
  Run(500);
  EXPECT_EQ(Top(), "GS_MiniMenuBrief");
}

}  // namespace
}  // namespace zk
