// The sample reaction level played on the headless platform from the main screen's button: a
// player who catches every fish as soon as it shows and leaves the junk alone wins both medals;
// one who lets fish pass and clicks junk wins neither. The level reports once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/params.h"
#include "play/mini_game_probe.h"
#include "play/play_fixture.h"
#include "shell/player/user_profiles.h"
#include "support/found.h"
#include "support/png_file.h"

namespace zk {
namespace {

class ReactionPlayTest : public test::PlayTest {
 protected:
  void SetUp() override {
    test::PlayTest::SetUp();
    ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
    engine_->SetRunning(true);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
    IUserProfileCollection* profiles = Game().GetUserProfiles();
    profiles->GetOrCreateProfile("Ada");
    profiles->SetCurrentProfile("Ada");
    for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_Main");
    Run(1500);  // the buttons slide in
  }
  // The player opens the game from the main screen and reads the help shown at the first
  // level.
  void StartFromMainScreen() {
    ClickWidget("button_reaction");
    for (int t = 0; t < 5000 && Top() != "GS_HelpReaction"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_HelpReaction");
    ClickWidget("button_close");
    Run(300);
    ASSERT_EQ(Top(), "GS_GameReaction");
    control_ = TopScreen()->GetWindow()->FindWidget("control_game_reaction");
    ASSERT_TRUE(control_);
  }
  // A card that shows its face and has finished turning, of the given kind ("1" good, "0"
  // bad); null when none.
  Ref<IWidget> ShownCard(const char* kind) {
    Ref<IWidgetCollection> cards = test::Found(control_->FindWidget("cards")->GetWidgets());
    for (int i = 0; i < cards->GetCount(); ++i) {
      Ref<IWidget> card = cards->GetWidgetByIndex(i);
      if (card->GetProperty("card_state").ToString() == "face" &&
          !card->GetProperty("animation").ToBool() &&
          card->GetProperty("card_good").ToString() == kind) {
        return card;
      }
    }
    return nullptr;
  }
  // Plays until the statistics screen shows: fish are caught after Skip of them have been let
  // pass (each counted once, by its card), and Junk clicks are made on bad cards first.
  // Answers the number of statistics screens shown on the way.
  int Play(int skip, int junk) {
    int shows = 0;
    std::string last = Top();
    std::string passed;  // names of the fish cards let pass
    for (int t = 0; t < 240000 && Top() != "GS_StatReaction"; t += 10) {
      Run(10);
      if (Top() != "GS_GameReaction") continue;
      if (junk > 0) {
        if (Ref<IWidget> card = ShownCard("0")) {
          ClickWidget("control_game_reaction/cards/" + card->GetName());
          --junk;
          continue;
        }
      }
      Ref<IWidget> fish = ShownCard("1");
      if (!fish) continue;
      // A card keeps its widget until it is renewed.
      const std::string mark = std::to_string(reinterpret_cast<uintptr_t>(fish.get())) + ";";
      if (skip > 0) {
        if (passed.find(mark) == std::string::npos) {
          passed += mark;
          --skip;
        }
        continue;
      }
      if (passed.find(mark) != std::string::npos) continue;
      ClickWidget("control_game_reaction/cards/" + fish->GetName());
    }
    for (int t = 0; t < 3000; t += 10) {
      if (Top() != last && Top() == "GS_StatReaction") ++shows;
      last = Top();
      Run(10);
    }
    return shows;
  }
  std::string Award(const std::string& name) {
    Ref<IParamCollection> awards = test::StatAwards(TopScreen().get());
    if (!awards) return "(no statistics screen)";
    return awards->GetValue(name, Variant(std::string("(none)"))).ToString();
  }
  std::string StatText(const std::string& name) {
    return test::Found(TopScreen()->GetWindow()->FindWidget(name))->GetProperty("text").ToString();
  }

  Ref<IWidget> control_;
};

TEST_F(ReactionPlayTest, CatchingEveryFishAndNoJunkWinsBothMedals) {
  StartFromMainScreen();
  ExpectDrawn("GS_GameReaction");
  // With ZK_FRAME_DIR set, the board in play goes to <dir>/reaction_play.png, to be looked at.
  for (int t = 0; t < 3000 && !ShownCard("1"); t += 10) Run(10);
  if (const char* dir = std::getenv("ZK_FRAME_DIR"); dir && *dir) {
    EXPECT_TRUE(test::WritePng(std::string(dir) + "/reaction_play.png", 800, 600,
                               platform_->Frame().data()));
  }
  EXPECT_EQ(Play(0, 0), 1);
  ASSERT_EQ(Top(), "GS_StatReaction");
  EXPECT_EQ(test::Found(control_->FindWidget("counter"))->GetProperty("value").ToString(), "0");
  EXPECT_EQ(Award("award_speed"), "yes");
  EXPECT_EQ(Award("award_accuracy"), "yes");
  EXPECT_EQ(StatText("levelExpertAccuracy"), "70 %");
  ExpectDrawn("GS_StatReaction");
  ClickWidget("button_ok");
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
}

TEST_F(ReactionPlayTest, LettingFishPassAndClickingJunkWinsNoMedal) {
  StartFromMainScreen();
  EXPECT_EQ(Play(8, 2), 1);
  ASSERT_EQ(Top(), "GS_StatReaction");
  EXPECT_EQ(Award("award_speed"), "no");  // two junk cards cost a minute
  EXPECT_EQ(Award("award_accuracy"), "no");
  const int accuracy = std::atoi(StatText("levelAccuracy").c_str());
  EXPECT_LE(accuracy, 50);
  ClickWidget("button_ok");
  Run(500);
  EXPECT_EQ(Top(), "GS_Main");
}

// Whether a card shows its face: its face picture is drawn, however faint.
bool FaceInSight(IWidget* card) {
  Ref<IWidget> face = test::Found(card->FindWidget("card/face"));
  return face->GetVisible() && face->GetProperty("transparentlevel").ToInt() > 0;
}

// A player who clicks cards that show no face (face down, or half way through a turn, the
// face out of sight) is never charged: a card takes clicks only while its face can be seen.
// The clicks come as quick presses, one frame apart.
TEST_F(ReactionPlayTest, ACardThatShowsNoFaceCostsNoTime) {
  StartFromMainScreen();
  Ref<IWidget> timer = test::Found(control_->FindWidget("timer"));
  for (int t = 0; t < 10000 && timer->GetPaused(); t += 10) Run(10);
  ASSERT_FALSE(timer->GetPaused());
  int turning = 0;  // clicks on cards in the middle of a turn
  Ref<IWidgetCollection> cards = test::Found(control_->FindWidget("cards")->GetWidgets());
  for (int t = 0; t < 30000 && Top() == "GS_GameReaction"; t += 10) {
    Run(10);
    for (int i = 0; i < cards->GetCount(); ++i) {
      Ref<IWidget> card = cards->GetWidgetByIndex(i);
      if (FaceInSight(card.get())) continue;
      const bool moving = card->GetProperty("animation").ToBool();
      // Every turning card, and now and then one at rest.
      if (!moving && (t / 10 + i) % 37 != 0) continue;
      const std::string seen = card->GetName() + " " + card->GetProperty("card_state").ToString() +
                               (moving ? " turning" : " at rest") + ", good " +
                               card->GetProperty("card_good").ToString();
      const TPoint p = CentreOf(card.get());
      platform_->SetMouse(p.X, p.Y, kHeldLeft);
      PlatformEvent press;
      press.kind = PlatformEventKind::MouseDown;
      press.button = kButtonLeft;
      press.clicks = 1;
      platform_->PushEvent(press);
      engine_->EngineTick();
      platform_->SetMouse(p.X, p.Y);
      PlatformEvent release;
      release.kind = PlatformEventKind::MouseUp;
      release.button = kButtonLeft;
      platform_->PushEvent(release);
      engine_->EngineTick();
      if (moving) ++turning;
      ASSERT_LT(timer->GetProperty("value").ToInt(),
                timer->GetProperty("current_value").ToInt() + 20000)
          << "a click on " << seen << " cost time, " << t << " ms into play";
      break;
    }
  }
  EXPECT_GT(turning, 50);
}

// A player who catches each fish as its card turns back and, a moment later (past the
// double-click time), clicks the same place again to make sure: the second click meets the
// caught card lying face down, never a card opened in its place, and costs nothing.
TEST_F(ReactionPlayTest, ASecondClickWhereAFishWasCaughtCostsNoTime) {
  StartFromMainScreen();
  Ref<IWidget> timer = test::Found(control_->FindWidget("timer"));
  for (int t = 0; t < 10000 && timer->GetPaused(); t += 10) Run(10);
  Ref<IWidgetCollection> cards = test::Found(control_->FindWidget("cards")->GetWidgets());
  Ref<IWidget> counter = test::Found(control_->FindWidget("counter"));
  int caught = 0;
  for (int t = 0; t < 120000 && Top() == "GS_GameReaction"; t += 10) {
    Run(10);
    if (counter->GetProperty("value").ToString() == "0") continue;  // the goal is reached
    for (int i = 0; i < cards->GetCount(); ++i) {
      Ref<IWidget> card = cards->GetWidgetByIndex(i);
      if (card->GetProperty("card_good").ToString() != "1" ||
          card->GetProperty("card_state").ToString() != "back" ||
          !card->GetProperty("animation").ToBool() ||
          card->GetProperty("currenttime").ToInt() > 100) {  // early in its turn back
        continue;
      }
      const TPoint p = CentreOf(card.get());
      Click(p);
      ASSERT_EQ(card->GetProperty("card_good").ToString(), "-2");
      ++caught;
      Run(700);
      Click(p);
      ASSERT_LT(timer->GetProperty("value").ToInt(),
                timer->GetProperty("current_value").ToInt() + 20000)
          << "the second click after catch " << caught << " cost time";
      break;
    }
  }
  EXPECT_EQ(Top(), "GS_StatReaction");
  EXPECT_GT(caught, 0);
}

}  // namespace
}  // namespace zk
