// The quiz, the restoration and the find-the-differences levels of the sample game, opened from
// their region screen and played to their end through the mouse at the places where their
// pieces are drawn; the region records each level's awards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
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
#include "support/found.h"

namespace zk {
namespace {

class PictureGamesPlayTest : public test::PlayTest {
 protected:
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
  // The frame's pixel at (Dx, Dy) from the top left corner of a widget of the top screen.
  uint32_t FramePixel(const std::string& name, int32_t dx, int32_t dy) {
    Ref<IWidget> widget = TopScreen()->GetWindow()->FindWidget(name);
    if (!widget) return 0;
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    const int32_t x = r.Left - origin.X + dx, y = r.Top - origin.Y + dy;
    if (x < 0 || y < 0 || x >= 800 || y >= 600) return 0;
    return platform_->Frame()[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
  }
  // The level of the region's game screen, skipped by the player. Play has begun when the skip
  // button is still disabled: it is drawn dimmed beside the menu button (the same plate) and a
  // click on it changes nothing. Once it is enabled it is drawn like the menu button, and a
  // click ends the level; games with a close button show it at the end and take its click.
  // Answers what the statistics screen was shown with.
  Ref<IParamCollection> SkipLevel(const std::string& location, const std::string& game,
                                  const std::string& control_name, const std::string& help,
                                  const std::string& stat, bool close_button) {
    PlayFromRegion(location, game);
    Ref<IWidget> control = Control(game, control_name);
    EXPECT_TRUE(control);
    if (!control) return nullptr;
    RunToPlay(control.get(), help);
    Ref<IWidget> skip = TopScreen()->GetWindow()->FindWidget("button_skip");
    EXPECT_TRUE(skip);
    if (!skip) return nullptr;
    // A point of the plate that no label covers.
    const int32_t px = 20, py = 10;
    EXPECT_FALSE(skip->GetEnabled());
    EXPECT_NE(FramePixel("button_skip", px, py), FramePixel("button_menu", px, py));
    SaveFrame(game + "_skip_disabled");
    ClickWidget("button_skip");
    Run(500);
    EXPECT_EQ(Top(), game);
    EXPECT_EQ(test::MiniGameState(control.get()), 2) << "a disabled skip button ended play";
    for (int t = 0; t < 6000 && !skip->GetEnabled(); t += 10) Run(10);
    EXPECT_TRUE(skip->GetEnabled());
    Run(20);
    ExpectDrawn(game);
    EXPECT_EQ(FramePixel("button_skip", px, py), FramePixel("button_menu", px, py));
    SaveFrame(game + "_skip_enabled");
    ClickWidget("button_skip");
    Run(20);
    EXPECT_NE(test::MiniGameState(control.get()), 2);
    if (close_button) {
      Ref<IWidget> close = TopScreen()->GetWindow()->FindWidget("button_close");
      for (int t = 0; t < 8000 && close && !close->GetVisible(); t += 10) Run(10);
      EXPECT_TRUE(close && close->GetVisible());
      ClickWidget("button_close");
    }
    Ref<IParamCollection> results, awards;
    FinishWithStatistics(stat, game, results, awards);
    return results;
  }
};

TEST_F(PictureGamesPlayTest, TheQuizIsWonByPuttingEachIconOnItsPlace) {
  StartOnTheWay({{"current_level", "5"},
                 {"location_state_north_america", "completed"},
                 {"location_state_australia", "available"},
                 {"big_mosaic_completed_australia", "yes"}});
  PlayFromRegion("australia", "GS_GameQuiz");
  Ref<IWidget> control = Control("GS_GameQuiz", "control_game_quiz");
  ASSERT_TRUE(control);
  RunToPlay(control.get(), "GS_HelpQuiz");
  ExpectDrawn("GS_GameQuiz");
  Ref<IWidget> places = test::Found(control->FindWidget("places"));
  ASSERT_EQ(places->GetWidgets()->GetCount(), 3);
  // One wrong drop first: the cactus onto the sun's place costs 30 seconds and goes home.
  Drag(CentreOf(control->FindWidget("icons/cactus").get()),
       CentreOf(control->FindWidget("places/sun").get()));
  Run(600);
  EXPECT_EQ(test::Found(control->FindWidget("icons/cactus"))->GetProperty("state").ToString(),
            "normal");
  for (const char* item : {"cactus", "sun", "snake"}) {
    Drag(CentreOf(control->FindWidget(std::string("icons/") + item).get()),
         CentreOf(control->FindWidget(std::string("places/") + item).get()));
  }
  // The board as the last icon lands, before the end moves it away.
  Ref<IWidget> last_place = control->FindWidget("places/snake");
  for (int t = 0; t < 1000 && Text(last_place, "state") != "solved"; t += 10) Run(10);
  ExpectDrawn("GS_GameQuiz");
  for (const char* item : {"cactus", "sun", "snake"}) {
    EXPECT_EQ(test::Found(control->FindWidget(std::string("places/") + item))
                  ->GetProperty("state")
                  .ToString(),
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
  StartOnTheWay({{"current_level", "6"},
                 {"location_state_north_america", "completed"},
                 {"location_state_australia", "available"},
                 {"big_mosaic_completed_australia", "yes"}});
  PlayFromRegion("australia", "GS_GameRestore");
  Ref<IWidget> control = Control("GS_GameRestore", "control_game_restore");
  ASSERT_TRUE(control);
  RunToPlay(control.get(), "GS_HelpRestore");
  ExpectDrawn("GS_GameRestore");
  Ref<IWidget> items = test::Found(control->FindWidget("items"));
  ASSERT_EQ(items->GetWidgets()->GetCount(), 3);
  ClickWidget("button_hint");
  Run(300);
  const TPoint area{120, 70};
  // A piece dropped beside its gap goes back to the panel.
  Ref<IWidget> first = items->GetWidgets()->GetWidgetByName("1");
  const TPoint home = CentreOf(first.get());
  Drag(home, {area.X + 20, area.Y + 20});
  Run(800);
  EXPECT_EQ(Text(first, "state"), "normal");
  EXPECT_EQ(CentreOf(first.get()).X, home.X);
  const TPoint targets[] = {{200, 150}, {340, 260}, {460, 180}};
  for (int i = 0; i < 3; ++i) {
    Ref<IWidget> piece = items->GetWidgets()->GetWidgetByName(std::to_string(i + 1));
    ASSERT_TRUE(piece);
    Drag(CentreOf(piece.get()), {area.X + targets[i].X + 32, area.Y + targets[i].Y + 32});
    Run(1500);
    EXPECT_EQ(piece->GetProperty("state").ToString(), "solved") << i + 1;
  }
  for (int t = 0;
       t < 6000 && !test::Found(TopScreen()->GetWindow()->FindWidget("button_close"))->GetVisible();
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
  StartOnTheWay({{"current_level", "3"}, {"location_state_north_america", "available"}});
  PlayFromRegion("north_america", "GS_GameDiffs");
  Ref<IWidget> control = Control("GS_GameDiffs", "control_game_diffs");
  ASSERT_TRUE(control);
  RunToPlay(control.get(), "GS_HelpDiffs");
  ExpectDrawn("GS_GameDiffs");
  Ref<IWidget> group1 = test::Found(control->FindWidget("group1"));
  Ref<IWidget> group2 = test::Found(control->FindWidget("group2"));
  // The copies show the level's picture, side by side.
  EXPECT_EQ(test::Found(control->FindWidget("group1/original_image"))
                ->GetProperty("resourcename")
                .ToString(),
            "lvl_5");
  EXPECT_EQ(group1->GetAnchorTop(), group2->GetAnchorTop());
  EXPECT_EQ(
      test::Found(control->FindWidget("group2/counter/total"))->GetProperty("text_utf8").ToString(),
      "3");
  // Patch 1 on the first copy: found by its twin point on the second.
  const int32_t dx = static_cast<int32_t>(group2->GetAnchorLeft() - group1->GetAnchorLeft());
  const TPoint patch1 = CentreOf(control->FindWidget("group1/diffs/1").get());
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
  Click(CentreOf(control->FindWidget("group2/diffs/2").get()));
  Click(CentreOf(control->FindWidget("group1/diffs/3").get()));
  Run(800);
  EXPECT_EQ(test::DiffsFound(control.get()), 3);
  ExpectDrawn("GS_GameDiffs");
  EXPECT_EQ(
      test::Found(control->FindWidget("group2/counter/found"))->GetProperty("text_utf8").ToString(),
      "3");
  Ref<IParamCollection> results, awards;
  FinishWithStatistics("GS_StatDiffs", "GS_GameDiffs", results, awards);
  EXPECT_EQ(Param(results.get(), "level_hints_used"), "1");
  EXPECT_EQ(Param(awards.get(), "award_hint"), "no");
  EXPECT_EQ(Param(awards.get(), "award_speed"), "yes");
  EXPECT_EQ(ProfileValue("award_speed3"), "yes");
  EXPECT_EQ(ProfileValue("award_hint3"), "no");
  EXPECT_EQ(ProfileValue("current_level"), "4");
}

// Each difference of the sample levels stands out where the player looks for it: at every
// patch, many pixels of one copy differ plainly from the same place on the other.
TEST_F(PictureGamesPlayTest, EveryDifferenceCanBeSeen) {
  StartOnTheWay({});
  for (const char* level : {"3", "20"}) {
    SCOPED_TRACE(std::string("level ") + level);
    Ref<IParamCollection> params = CreateParamCollection();
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"replay", "no"}, {"level", level}, {"title", "arctica"}, {"bg_image", "backdrop"}}) {
      params->SetValue(key, Variant(value));
    }
    ASSERT_TRUE(Game().ShowGameScreen("GS_GameDiffs", params.get()));
    Ref<IWidget> control = Control("GS_GameDiffs", "control_game_diffs");
    ASSERT_TRUE(control);
    // Play begins; the help it opens is closed.
    platform_->SetMouse(400, 20);  // away from the pictures: no second cursor
    for (int t = 0; t < 8000; t += 10) {
      if (Top() != "GS_GameDiffs") ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
      Run(10);
      if (test::MiniGameState(control.get()) == 2 && Top() == "GS_GameDiffs" && t > 1000) break;
    }
    Run(500);
    ASSERT_EQ(Top(), "GS_GameDiffs");
    ASSERT_EQ(test::MiniGameState(control.get()), 2);
    Ref<IWidget> group1 = test::Found(control->FindWidget("group1"));
    Ref<IWidget> group2 = test::Found(control->FindWidget("group2"));
    const int32_t dx = static_cast<int32_t>(group2->GetAnchorLeft() - group1->GetAnchorLeft());
    const uint32_t* frame = platform_->Frame().data();
    int patches = 0;
    for (const auto& [copy, twin] : {std::pair{"group1", dx}, std::pair{"group2", -dx}}) {
      Ref<IWidgetCollection> diffs =
          test::Found(control->FindWidget(std::string(copy) + "/diffs"))->GetWidgets();
      for (int i = 0; i < diffs->GetCount(); ++i) {
        Ref<IWidget> patch = diffs->GetWidgetByIndex(i);
        SCOPED_TRACE(std::string(copy) + " patch " + patch->GetName());
        ++patches;
        const TPoint corner = Corner(patch.get());
        int differing = 0;
        for (int y = corner.Y; y < corner.Y + static_cast<int>(patch->GetHeight()); ++y) {
          for (int x = corner.X; x < corner.X + static_cast<int>(patch->GetWidth()); ++x) {
            const uint32_t a = frame[y * 800 + x];
            const uint32_t b = frame[y * 800 + x + twin];
            int apart = 0;
            for (int shift : {16, 8, 0}) {
              apart += std::abs(static_cast<int>((a >> shift) & 255) -
                                static_cast<int>((b >> shift) & 255));
            }
            if (apart > 90) ++differing;
          }
        }
        EXPECT_GE(differing, 60);
      }
    }
    EXPECT_EQ(patches, 3);
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(500);
  }
}

// The skip button of each picture game: disabled at the start of a level, clicked once it is
// enabled; the level counts as completed and the region moves on.
struct TSkipCase {
  const char* game;
  const char* control;
  const char* help;
  const char* stat;
  const char* location;
  const char* level;
  bool close_button;
};

void PrintTo(const TSkipCase& c, std::ostream* os) {
  *os << c.game;
}

class PictureGamesSkipTest : public PictureGamesPlayTest,
                             public ::testing::WithParamInterface<TSkipCase> {};

TEST_P(PictureGamesSkipTest, TheSkipButtonEndsTheLevelOnceItIsEnabled) {
  const TSkipCase& c = GetParam();
  StartOnTheWay({{"current_level", c.level},
                 {"location_state_north_america",
                  std::string(c.location) == "australia" ? "completed" : "available"},
                 {"location_state_australia", "available"},
                 {"big_mosaic_completed_australia", "yes"}});
  Ref<IParamCollection> results =
      SkipLevel(c.location, c.game, c.control, c.help, c.stat, c.close_button);
  EXPECT_EQ(Param(results.get(), "skipped", "no"), "yes");
  EXPECT_EQ(ProfileValue("current_level"), std::to_string(std::stoi(c.level) + 1));
}

INSTANTIATE_TEST_SUITE_P(
    PictureGames, PictureGamesSkipTest,
    ::testing::Values(TSkipCase{"GS_GameQuiz", "control_game_quiz", "GS_HelpQuiz", "GS_StatQuiz",
                                "australia", "5", false},
                      TSkipCase{"GS_GameRestore", "control_game_restore", "GS_HelpRestore",
                                "GS_StatDiffs", "australia", "6", true},
                      TSkipCase{"GS_GameDiffs", "control_game_diffs", "GS_HelpDiffs",
                                "GS_StatDiffs", "north_america", "3", false}),
    [](const ::testing::TestParamInfo<TSkipCase>& info) {
      return std::string(info.param.game).substr(3);
    });

}  // namespace
}  // namespace zk
