// The quiz, the restoration and the find-the-differences levels of the sample game, opened from
// their region screen and played to their end through the mouse at the places where their
// pieces are drawn; the region records each level's awards.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/settings.h"
#include "play/mini_game_probe.h"
#include "play/play_fixture.h"
#include "shell/game.h"
#include "shell/game_screen.h"
#include "shell/player/user_profiles.h"

namespace zk {
namespace {

class PictureGamesPlayTest : public test::PlayTest {
 protected:
  // Starts the game for a player who has seen the story and the map, with the profile values
  // Progress (the journey so far).
  void StartGame(const std::vector<std::pair<std::string, std::string>>& progress) {
    ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
    engine_->SetRunning(true);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
    IUserProfileCollection* profiles = Game().GetUserProfiles();
    ASSERT_TRUE(profiles);
    profiles->GetOrCreateProfile("Ada");
    profiles->SetCurrentProfile("Ada");
    Ref<IParamCollection> values = profiles->GetCurrentProfile()->GetParams();
    values->SetValue("show_history", Variant(std::string("yes")));
    values->SetValue("show_map", Variant(std::string("yes")));
    for (const auto& [name, value] : progress) values->SetValue(name, Variant(value));
    for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_Main");
    Run(1000);
  }
  // From the main screen to the location's region screen, whose "play" opens the current
  // level's game screen.
  void PlayFromRegion(const std::string& location, const std::string& game_screen) {
    ClickWidget("button_start");
    Run(300);
    ASSERT_EQ(Top(), "GS_Map");
    ClickWidget("map_locations/" + location);
    Run(1000);
    ASSERT_EQ(Top(), "GS_MapPart");
    Run(600);
    ClickWidget("button_play");
    Run(100);
    ASSERT_EQ(Top(), game_screen);
  }
  std::string ProfileValue(const std::string& name) {
    Ref<IUserProfile> profile = Game().GetUserProfiles()->GetCurrentProfile();
    return profile->GetParams()->GetValue(name, Variant(std::string())).ToString();
  }
  Ref<IWidget> Control(const std::string& screen, const std::string& name) {
    Ref<IGameScreenSlave> slave = Game().GetGameScreens()->GetGameScreen(Variant(screen));
    return slave ? slave->GetWindow()->FindWidget(name) : nullptr;
  }
  static std::string Text(const Ref<IWidget>& widget, const char* name) {
    return widget ? widget->GetProperty(name).ToString() : std::string("(none)");
  }
  static std::string Param(IParamCollection* params, const char* name, const char* absent = "") {
    if (!params) return absent;
    Variant value = params->GetValue(name, Variant(std::string(absent)));
    return value.ToString();
  }
  // Runs until play begins; the help over the game is closed with its button.
  void RunToPlay(IWidget* control, const std::string& help) {
    for (int t = 0; t < 8000 && Top() != help; t += 10) Run(10);
    ASSERT_EQ(Top(), help);
    ClickWidget("button_close");
    Run(200);
    ASSERT_EQ(test::MiniGameState(control), 2);
  }
  void Mouse(PlatformEventKind kind, TPoint p) {
    platform_->SetMouse(p.X, p.Y, kind == PlatformEventKind::MouseDown ? kHeldLeft : 0);
    PlatformEvent e;
    e.kind = kind;
    e.button = kButtonLeft;
    e.clicks = 1;
    platform_->PushEvent(e);
    Run(20);
  }
  // Presses on From, moves the pointer to To in a few steps and releases it there.
  void Drag(TPoint from, TPoint to) {
    platform_->SetMouse(from.X, from.Y);
    Run(20);
    Mouse(PlatformEventKind::MouseDown, from);
    for (int step = 1; step <= 4; ++step) {
      const TPoint p{from.X + (to.X - from.X) * step / 4, from.Y + (to.Y - from.Y) * step / 4};
      platform_->SetMouse(p.X, p.Y, kHeldLeft);
      PlatformEvent e;
      e.kind = PlatformEventKind::MouseMove;
      platform_->PushEvent(e);
      Run(20);
    }
    Mouse(PlatformEventKind::MouseUp, to);
  }
  void Click(TPoint p) {
    platform_->SetMouse(p.X, p.Y);
    Run(20);
    Mouse(PlatformEventKind::MouseDown, p);
    Mouse(PlatformEventKind::MouseUp, p);
  }
  // The centre of a widget in screen coordinates.
  static TPoint Centre(IWidget* widget) {
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    return {(r.Left + r.Right) / 2 - origin.X, (r.Top + r.Bottom) / 2 - origin.Y};
  }
  // Runs until the statistics screen shows and returns what it was shown with and what it
  // judged; closes it with its button and expects the game screen closed with it.
  void FinishWithStatistics(const std::string& stat, const std::string& game,
                            Ref<IParamCollection>& results, Ref<IParamCollection>& awards) {
    for (int t = 0; t < 15000 && Top() != stat; t += 10) Run(10);
    ASSERT_EQ(Top(), stat);
    Ref<IGameScreenSlave> screen = TopScreen();
    Ref<IParamCollection> judged = test::StatAwards(screen.get());
    ASSERT_TRUE(judged);
    results = Query<TGameScreen>(screen)->GetShowParams();
    Run(3000);
    ExpectDrawn(stat);
    awards = CreateParamCollection();
    for (const char* name : {"award_speed", "award_hint"}) {
      awards->SetValue(name, Variant(Param(judged.get(), name)));
    }
    ClickWidget("button_ok");
    Run(300);
    EXPECT_NE(Top(), stat);
    EXPECT_NE(Top(), game) << game << " stays open";
  }
};

TEST_F(PictureGamesPlayTest, TheQuizIsWonByPuttingEachIconOnItsPlace) {
  StartGame({{"current_level", "5"},
             {"location_state_north_america", "completed"},
             {"location_state_australia", "available"},
             {"big_mosaic_completed_australia", "yes"}});
  PlayFromRegion("australia", "GS_GameQuiz");
  Ref<IWidget> control = Control("GS_GameQuiz", "control_game_quiz");
  ASSERT_TRUE(control);
  RunToPlay(control.get(), "GS_HelpQuiz");
  ExpectDrawn("GS_GameQuiz");
  Ref<IWidget> places = control->FindWidget("places");
  ASSERT_EQ(places->GetWidgets()->GetCount(), 3);
  // One wrong drop first: the cactus onto the sun's place costs 30 seconds and goes home.
  Drag(Centre(control->FindWidget("icons/cactus").get()),
       Centre(control->FindWidget("places/sun").get()));
  Run(600);
  EXPECT_EQ(control->FindWidget("icons/cactus")->GetProperty("state").ToString(), "normal");
  for (const char* item : {"cactus", "sun", "snake"}) {
    Drag(Centre(control->FindWidget(std::string("icons/") + item).get()),
         Centre(control->FindWidget(std::string("places/") + item).get()));
  }
  // The board as the last icon lands, before the end moves it away.
  Ref<IWidget> last_place = control->FindWidget("places/snake");
  for (int t = 0; t < 1000 && Text(last_place, "state") != "solved"; t += 10) Run(10);
  ExpectDrawn("GS_GameQuiz");
  for (const char* item : {"cactus", "sun", "snake"}) {
    EXPECT_EQ(control->FindWidget(std::string("places/") + item)->GetProperty("state").ToString(),
              "solved")
        << item;
  }
  Ref<IParamCollection> results, awards;
  FinishWithStatistics("GS_StatQuiz", "GS_GameQuiz", results, awards);
  // The penalty put the time past the level's 60 s: no speed medal.
  EXPECT_GE(std::stoi(Param(results.get(), "level_time_in_sec", "0")), 30);
  EXPECT_EQ(Param(results.get(), "level_cup_time"), "60");
  EXPECT_EQ(Param(results.get(), "skipped", "no"), "no");
  EXPECT_EQ(Param(awards.get(), "award_speed"), "yes");
  // The region recorded the level and moved on.
  EXPECT_EQ(ProfileValue("award_speed5"), "yes");
  EXPECT_EQ(ProfileValue("award_hint5"), "no");
  EXPECT_EQ(ProfileValue("current_level"), "6");
  // The region opens the next level, the restoration, at once.
  EXPECT_EQ(Top(), "GS_GameRestore");
}

TEST_F(PictureGamesPlayTest, TheRestorationIsWonByDraggingEveryPieceHome) {
  StartGame({{"current_level", "6"},
             {"location_state_north_america", "completed"},
             {"location_state_australia", "available"},
             {"big_mosaic_completed_australia", "yes"}});
  PlayFromRegion("australia", "GS_GameRestore");
  Ref<IWidget> control = Control("GS_GameRestore", "control_game_restore");
  ASSERT_TRUE(control);
  RunToPlay(control.get(), "GS_HelpRestore");
  ExpectDrawn("GS_GameRestore");
  Ref<IWidget> items = control->FindWidget("items");
  ASSERT_EQ(items->GetWidgets()->GetCount(), 3);
  ClickWidget("button_hint");
  Run(300);
  const TPoint area{120, 70};
  // A piece dropped beside its gap goes back to the panel.
  Ref<IWidget> first = items->GetWidgets()->GetWidgetByName("1");
  const TPoint home = Centre(first.get());
  Drag(home, {area.X + 20, area.Y + 20});
  Run(800);
  EXPECT_EQ(Text(first, "state"), "normal");
  EXPECT_EQ(Centre(first.get()).X, home.X);
  const TPoint targets[] = {{200, 150}, {340, 260}, {460, 180}};
  for (int i = 0; i < 3; ++i) {
    Ref<IWidget> piece = items->GetWidgets()->GetWidgetByName(std::to_string(i + 1));
    ASSERT_TRUE(piece);
    Drag(Centre(piece.get()), {area.X + targets[i].X + 32, area.Y + targets[i].Y + 32});
    Run(1500);
    EXPECT_EQ(piece->GetProperty("state").ToString(), "solved") << i + 1;
  }
  for (int t = 0; t < 6000 && !TopScreen()->GetWindow()->FindWidget("button_close")->GetVisible();
       t += 10) {
    Run(10);
  }
  ExpectDrawn("GS_GameRestore");
  ClickWidget("button_close");
  Ref<IParamCollection> results, awards;
  FinishWithStatistics("GS_StatDiffs", "GS_GameRestore", results, awards);
  EXPECT_EQ(Param(results.get(), "level_hints_used"), "1");
  EXPECT_EQ(Param(awards.get(), "award_speed"), "yes");
  EXPECT_EQ(Param(awards.get(), "award_hint"), "no");
  EXPECT_EQ(ProfileValue("award_speed6"), "yes");
  EXPECT_EQ(ProfileValue("award_hint6"), "no");
  EXPECT_EQ(ProfileValue("current_level"), "7");
}

TEST_F(PictureGamesPlayTest, TheDifferencesAreFoundOnBothCopiesAndAtTheTwinPoint) {
  StartGame({{"current_level", "3"}, {"location_state_north_america", "available"}});
  PlayFromRegion("north_america", "GS_GameDiffs");
  Ref<IWidget> control = Control("GS_GameDiffs", "control_game_diffs");
  ASSERT_TRUE(control);
  RunToPlay(control.get(), "GS_HelpDiffs");
  ExpectDrawn("GS_GameDiffs");
  Ref<IWidget> group1 = control->FindWidget("group1");
  Ref<IWidget> group2 = control->FindWidget("group2");
  // The copies show the level's picture, side by side.
  EXPECT_EQ(control->FindWidget("group1/original_image")->GetProperty("resourcename").ToString(),
            "lvl_5");
  EXPECT_EQ(group1->GetAnchorTop(), group2->GetAnchorTop());
  EXPECT_EQ(control->FindWidget("group2/counter/total")->GetProperty("text_utf8").ToString(), "3");
  // Patch 1 on the first copy: found by its twin point on the second.
  const int32_t dx = static_cast<int32_t>(group2->GetAnchorLeft() - group1->GetAnchorLeft());
  const TPoint patch1 = Centre(control->FindWidget("group1/diffs/1").get());
  // A click where the copies agree finds nothing.
  Click({static_cast<int32_t>(group1->GetAnchorLeft()) + 300,
         static_cast<int32_t>(group1->GetAnchorTop()) + 300});
  Run(300);
  EXPECT_EQ(test::DiffsFound(control.get()), 0);
  Click({patch1.X + dx, patch1.Y});
  Run(800);
  EXPECT_EQ(test::DiffsFound(control.get()), 1);
  ClickWidget("button_hint");
  EXPECT_EQ(test::DiffsHintsUsed(control.get()), 1);
  Click(Centre(control->FindWidget("group2/diffs/2").get()));
  Click(Centre(control->FindWidget("group1/diffs/3").get()));
  Run(800);
  EXPECT_EQ(test::DiffsFound(control.get()), 3);
  ExpectDrawn("GS_GameDiffs");
  EXPECT_EQ(control->FindWidget("group2/counter/found")->GetProperty("text_utf8").ToString(), "3");
  Ref<IParamCollection> results, awards;
  FinishWithStatistics("GS_StatDiffs", "GS_GameDiffs", results, awards);
  EXPECT_EQ(Param(results.get(), "level_hints_used"), "1");
  EXPECT_EQ(Param(awards.get(), "award_hint"), "no");
  EXPECT_EQ(Param(awards.get(), "award_speed"), "yes");
  EXPECT_EQ(ProfileValue("award_speed3"), "yes");
  EXPECT_EQ(ProfileValue("award_hint3"), "no");
  EXPECT_EQ(ProfileValue("current_level"), "4");
}

}  // namespace
}  // namespace zk
