// The mosaic games played through the whole game with real mouse events: the large mosaic the
// world map opens on the first entry into a location, and the mosaic and rotated tiles the main
// screen's buttons open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params.h"
#include "game/pictures/mosaic/mosaic_screens.h"
#include "play/play_fixture.h"
#include "shell/player/player_intf.h"
#include "shell/player/user_profiles.h"
#include "support/found.h"

namespace zk {
namespace {

class MosaicPlayTest : public test::PlayTest {
 protected:
  void StartAsAda() {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(1500);
  }
  Ref<IParamCollection> Values() {
    return Game().GetUserProfiles()->GetCurrentProfile()->GetParams();
  }
  std::string ProfileValue(const std::string& name) {
    return Values()->GetValue(name, Variant(std::string())).ToString();
  }
  void RunUntilTop(const std::string& name, int limit_ms = 10000) {
    for (int t = 0; t < limit_ms && Top() != name; t += 10) Run(10);
  }
  Ref<TZimbrokGameScreenGameMosaic> Mosaic() {
    return Query<TZimbrokGameScreenGameMosaic>(TopScreen());
  }
  // Plays until the start is over, closing the help when it opens over the game.
  void PlayFromStart(const std::string& screen) {
    for (int t = 0; t < 10000; t += 10) {
      if (Top() == "GS_HelpMosaic") {
        ExpectDrawn("GS_HelpMosaic");
        ClickWidget("button_close");
      }
      if (Top() == screen && Mosaic()->GetPhase() == TMosaicGameState::gs_Playing) break;
      Run(10);
    }
    ASSERT_EQ(Top(), screen);
    ASSERT_EQ(Mosaic()->GetPhase(), TMosaicGameState::gs_Playing);
    Run(200);
  }
  std::string CellPath(int32_t row, int32_t col) {
    return "move_group/cells_group/c_" + std::to_string(row) + "_" + std::to_string(col);
  }
  int32_t Number(IWidget* widget, const std::string& name) {
    return widget ? widget->GetProperty(name).ToInt() : -1;
  }
  // Exchanges cells by clicks until every cell holds its own picture.
  void SolveByExchanges() {
    Ref<TZimbrokGameScreenGameMosaic> screen = Mosaic();
    ASSERT_TRUE(screen);
    for (int exchanges = 0; exchanges < 40; ++exchanges) {
      std::string loose, holder;
      for (int32_t r = 0; r < screen->GetRows() && loose.empty(); ++r) {
        for (int32_t c = 0; c < screen->GetCols() && loose.empty(); ++c) {
          if (Number(screen->FindWidget(CellPath(r, c)).get(), "state") != 1) {
            loose = CellPath(r, c);
            for (int32_t r2 = 0; r2 < screen->GetRows(); ++r2) {
              for (int32_t c2 = 0; c2 < screen->GetCols(); ++c2) {
                Ref<IWidget> picture = screen->FindWidget(CellPath(r2, c2) + "/picture");
                if (Number(picture.get(), "row") == r && Number(picture.get(), "col") == c) {
                  holder = CellPath(r2, c2);
                }
              }
            }
          }
        }
      }
      if (loose.empty()) return;
      ASSERT_FALSE(holder.empty());
      ClickWidget(loose);
      ClickWidget(holder);
      Run(1000);
    }
    FAIL() << "the picture was not put together";
  }
  // The solved board: the close button ends the level and its statistics screen opens once.
  void CloseSolvedBoard(const std::string& screen, const std::string& stat) {
    ASSERT_TRUE(Mosaic()->GetFinished());
    Run(300);
    ExpectDrawn(screen);
    ClickWidget("button_close");
    RunUntilTop(stat, 5000);
    ASSERT_EQ(Top(), stat);
    Run(1500);
    ExpectDrawn(stat);
    ClickWidget("button_ok");
    Run(500);
  }
};

TEST_F(MosaicPlayTest, LargeMosaicOpensOnTheFirstEntryIntoALocationOnly) {
  StartAsAda();
  Ref<IParamCollection> values = Values();
  values->SetValue("show_history", Variant("yes"));
  values->SetValue("show_map", Variant("yes"));
  values->SetValue("location_state_north_america", Variant("completed"));
  values->SetValue("location_state_australia", Variant("available"));
  values->SetValue("current_level", Variant("4"));
  ClickWidget("button_start");
  ASSERT_EQ(Top(), "GS_Map");

  ClickWidget("map_locations/australia");
  RunUntilTop("GS_GameBigMosaic", 3000);
  ASSERT_EQ(Top(), "GS_GameBigMosaic");
  PlayFromStart("GS_GameBigMosaic");
  ExpectDrawn("GS_GameBigMosaic");
  SolveByExchanges();
  CloseSolvedBoard("GS_GameBigMosaic", "GS_StatBigMosaic");
  EXPECT_EQ(ProfileValue("big_mosaic_completed_australia"), "yes");
  RunUntilTop("GS_MapPart", 3000);
  ASSERT_EQ(Top(), "GS_MapPart");

  // Back on the map, the same location opens its region at once.
  Game().CloseGameScreen(TopScreen().get(), nullptr);
  RunUntilTop("GS_Map", 3000);
  ASSERT_EQ(Top(), "GS_Map");
  ClickWidget("map_locations/australia");
  Run(1000);
  EXPECT_EQ(Top(), "GS_MapPart");
}

TEST_F(MosaicPlayTest, LargeMosaicSkippedUnsolvedCountsAsCompleted) {
  StartAsAda();
  Ref<IParamCollection> values = Values();
  values->SetValue("show_history", Variant("yes"));
  values->SetValue("show_map", Variant("yes"));
  values->SetValue("location_state_north_america", Variant("completed"));
  values->SetValue("location_state_australia", Variant("available"));
  values->SetValue("current_level", Variant("4"));
  ClickWidget("button_start");
  ClickWidget("map_locations/australia");
  RunUntilTop("GS_GameBigMosaic", 3000);
  PlayFromStart("GS_GameBigMosaic");
  // The skip button waits a few seconds before it takes clicks.
  EXPECT_FALSE(test::Found(TopScreen()->GetWindow()->FindWidget("button_skip"))->GetEnabled());
  Run(5000);
  ASSERT_TRUE(test::Found(TopScreen()->GetWindow()->FindWidget("button_skip"))->GetEnabled());
  ClickWidget("button_skip");
  EXPECT_FALSE(Mosaic()->GetFinished());
  RunUntilTop("GS_StatBigMosaic", 5000);
  ASSERT_EQ(Top(), "GS_StatBigMosaic");
  ClickWidget("button_ok");
  RunUntilTop("GS_MapPart", 3000);
  EXPECT_EQ(Top(), "GS_MapPart");
  EXPECT_EQ(ProfileValue("big_mosaic_completed_australia"), "yes");
}

TEST_F(MosaicPlayTest, MosaicAndRotatedTilesFromTheMainScreenArePlayedToTheEnd) {
  StartAsAda();
  ClickWidget("button_mosaic");
  RunUntilTop("GS_GameMosaic", 2000);
  ASSERT_EQ(Top(), "GS_GameMosaic");
  PlayFromStart("GS_GameMosaic");
  EXPECT_EQ(ProfileValue("show_mosaic_help"), "yes");
  ExpectDrawn("GS_GameMosaic");
  SolveByExchanges();
  CloseSolvedBoard("GS_GameMosaic", "GS_StatMosaic");
  RunUntilTop("GS_Main", 3000);
  EXPECT_EQ(Top(), "GS_Main");

  ClickWidget("button_rotate");
  RunUntilTop("GS_GameRotate", 2000);
  ASSERT_EQ(Top(), "GS_GameRotate");
  PlayFromStart("GS_GameRotate");
  Ref<TZimbrokGameScreenGameMosaic> screen = Mosaic();
  // Each tile turns upright with one click on it.
  for (int32_t r = 0; r < screen->GetRows(); ++r) {
    for (int32_t c = 0; c < screen->GetCols(); ++c) {
      Ref<IWidget> cell = screen->FindWidget(CellPath(r, c));
      EXPECT_EQ(Number(cell.get(), "angle"), 90);
      EXPECT_EQ(Number(cell.get(), "state"), 0);
      EXPECT_FALSE(screen->GetFinished());
      ClickWidget(CellPath(r, c));
      EXPECT_EQ(Number(cell.get(), "angle"), 0);
      EXPECT_EQ(Number(cell.get(), "state"), 1);
    }
  }
  Run(100);
  CloseSolvedBoard("GS_GameRotate", "GS_StatMosaic");
  RunUntilTop("GS_Main", 3000);
  EXPECT_EQ(Top(), "GS_Main");
}

// Before its cells show, a large mosaic's empty mat is all there is to see: the grid drawn on
// it has a line at every border between two cells of that location's board, and nowhere else.
TEST_F(MosaicPlayTest, EachLargeMosaicsMatShowsTheGridOfItsOwnBoard) {
  StartAsAda();
  for (const char* location :
       {"australia", "south_america", "europe", "asia", "africa", "arctica"}) {
    SCOPED_TRACE(location);
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("active_map_part", Variant(location));
    ASSERT_TRUE(Game().ShowGameScreen("GS_GameBigMosaic", params.get()));
    Run(100);
    Ref<TZimbrokGameScreenGameMosaic> screen = Mosaic();
    ASSERT_TRUE(screen);
    ASSERT_FALSE(test::Found(screen->FindWidget("move_group/cells_group"))->GetVisible());
    const int32_t w = screen->GetCellWidth();
    const int32_t h = screen->GetCellHeight();
    const uint32_t* frame = platform_->Frame().data();
    // A grid line is lighter than the plate around it.
    auto light = [&](int x, int y) {
      const uint32_t p = frame[y * 800 + x];
      return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 200;
    };
    // Across the middle of the first row, and down the middle of the second column (the
    // first lies under the skip button).
    const int x_down = w + w / 2;
    std::vector<int> across, down;
    for (int x = 1; x < 799; ++x) {
      if (light(x, h / 2) && !light(x - 1, h / 2)) across.push_back(x);
    }
    for (int y = 1; y < 599; ++y) {
      if (light(x_down, y) && !light(x_down, y - 1)) down.push_back(y);
    }
    std::vector<int> borders_x, borders_y;
    for (int32_t c = 1; c < screen->GetCols(); ++c) borders_x.push_back(c * w - 1);
    for (int32_t r = 1; r < screen->GetRows(); ++r) borders_y.push_back(r * h - 1);
    EXPECT_EQ(across, borders_x);
    EXPECT_EQ(down, borders_y);
    ASSERT_TRUE(Game().CloseGameScreen(TopScreen().get(), nullptr));
    Run(100);
  }
}

// Tiles set upright while the level's name is still spelt over the board: the picture is
// whole before play begins, and the timer that the start's end lets run must not count on.
TEST_F(MosaicPlayTest, RotatedTilesSetUprightDuringTheStartLeaveTheTimerStopped) {
  StartAsAda();
  ClickWidget("button_rotate");
  RunUntilTop("GS_GameRotate", 2000);
  ASSERT_EQ(Top(), "GS_GameRotate");
  Ref<TZimbrokGameScreenGameMosaic> screen = Mosaic();
  ASSERT_TRUE(screen);
  Ref<IWidget> cells = test::Found(screen->FindWidget("move_group/cells_group"));
  for (int t = 0; t < 5000 && !cells->GetVisible(); t += 10) Run(10);
  ASSERT_TRUE(cells->GetVisible());
  ASSERT_EQ(screen->GetPhase(), TMosaicGameState::gs_Starting);
  for (int32_t r = 0; r < screen->GetRows(); ++r) {
    for (int32_t c = 0; c < screen->GetCols(); ++c) ClickWidget(CellPath(r, c));
  }
  for (int t = 0; t < 8000; t += 10) {
    if (Top() == "GS_HelpMosaic") ClickWidget("button_close");
    if (Top() == "GS_GameRotate" && screen->GetPhase() == TMosaicGameState::gs_Playing) break;
    Run(10);
  }
  ASSERT_EQ(screen->GetPhase(), TMosaicGameState::gs_Playing);
  Ref<IWidget> timer = test::Found(screen->FindWidget("timer"));
  const int32_t solved_at = Number(timer.get(), "time_in_sec");
  Run(3000);
  ASSERT_EQ(Top(), "GS_GameRotate");
  EXPECT_TRUE(screen->GetFinished());
  EXPECT_EQ(Number(timer.get(), "time_in_sec"), solved_at);
  EXPECT_TRUE(Shown("button_close"));
}

// While a mosaic is played and left alone, its timer is all that changes: the game tells the
// engine how long until the timer shows its next second, the ticks until then run no frame,
// and the one that reaches it shows the new time.
// The skip button's time switch has switched by then and stays.
TEST_F(MosaicPlayTest, ALeftMosaicTellsWhenItsTimerShowsTheNextSecond) {
  StartAsAda();
  ClickWidget("button_mosaic");
  RunUntilTop("GS_GameMosaic", 2000);
  ASSERT_EQ(Top(), "GS_GameMosaic");
  PlayFromStart("GS_GameMosaic");
  platform_->SetMouse(795, 595);
  Run(6000);  // past the skip button's enabling, 5 s into the level: then only the timer changes
  Ref<IWidget> timer = TopScreen()->GetWindow()->FindWidget("timer");
  ASSERT_TRUE(timer);
  ExpectOnlyTheTimerChanges(timer.get(), 3);
}

}  // namespace
}  // namespace zk
