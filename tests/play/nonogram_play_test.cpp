// The sample game's nonogram levels played on the headless platform as the region screen opens
// them, by a player who reads the level's definition and clicks the cells where they are drawn:
// solved (the statistics with the tips first, then without), lost by errors and played again
// from the lost-level screen, and left through the pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/common/widget_values.h"
#include "game/map/map_progress.h"
#include "play/nonogram_player.h"
#include "play/nonogram_probe.h"
#include "play/play_fixture.h"
#include "shell/game_screen.h"
#include "shell/player/player_intf.h"
#include "support/found.h"

namespace zk {
namespace {

// Stands in for the region screen below the level: remembers how the screens it opened closed.
class TRoadScreen : public TGameScreen {
 public:
  void OnChildScreenClosed(const std::string& name, IParamCollection* results) override {
    TGameScreen::OnChildScreenClosed(name, results);
    closed_names.push_back(name);
    Ref<IParamCollection> copy;
    if (results) {
      copy = CreateParamCollection();
      for (int i = 0; i < results->GetCount(); ++i) {
        Ref<IParam> p = results->GetParam(Variant(int32_t{i}));
        copy->SetValue(p->GetName(), p->GetValue());
      }
    }
    closed_results.push_back(copy);
  }
  std::vector<std::string> closed_names;
  std::vector<Ref<IParamCollection>> closed_results;
};

constexpr uint32_t kOrange = 0xFFE8702A;  // a filled cell
constexpr uint32_t kNavy = 0xFF1B2A49;    // a square of the solved picture that is not filled
constexpr uint32_t kGold = 0xFFF2C14E;    // a filled square of the solved picture
constexpr uint32_t kCream = 0xFFFFF4E0;   // a closed cell

class NonogramPlayTest : public test::NonogramPlayer {
 protected:
  void SetUp() override {
    test::NonogramPlayer::SetUp();
    // The one-time help screens have been seen; the statistics tips not yet.
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer("Ada", {{"show_hint_error", "yes"},
                                                    {"show_hint_button_hint", "yes"},
                                                    {"show_right_button_hint", "yes"},
                                                    {"show_tips_and_tricks", "yes"}}));
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    road_ = Create<TRoadScreen>();
    road_->SetName("GS_Road");
    Game().GetGameScreens()->AddGameScreen(road_);
    road_->SetOwner(&Game());
    ASSERT_TRUE(Game().ShowGameScreen("GS_Road", nullptr));
  }
  void TearDown() override {
    FinishEngine();
    road_.reset();
    test::NonogramPlayer::TearDown();
  }

  IParamCollection* Profile() {
    return Game().GetUserProfiles()->GetCurrentProfile()->GetParams().get();
  }
  std::string ProfileValue(const std::string& name) { return GetTextParam(Profile(), name); }

  // Opens the level as the region screen does and waits until it can be played.
  void OpenLevel(int level) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("replay", Variant("no"));
    params->SetValue("level", Variant(int32_t{level}));
    params->SetValue("title", Variant("north_america"));
    params->SetValue("bg_image", Variant("backdrop"));
    ASSERT_TRUE(Game().ShowGameScreen("GS_GameNonogram", params.get()));
    WaitUntilPlaying();
  }
  // Every clue digit shows the length of its run of filled cells: the runs of its row (digits
  // left of the board, order "l") or column (above it, "t"), read left to right or top down.
  void ExpectClues(const std::vector<std::string>& rows) {
    Ref<IWidget> group = TopScreen()->GetWindow()->FindWidget("control_game_nonogram/grid/digits");
    ASSERT_TRUE(group);
    std::map<std::string, std::vector<Ref<IWidget>>> lines;  // "l3", "t0", ...
    for (int i = 0; i < group->GetWidgets()->GetCount(); ++i) {
      Ref<IWidget> digit = group->GetWidgets()->GetWidgetByIndex(i);
      const std::string order = GetTextProperty(digit.get(), "order");
      lines[order + GetTextProperty(digit.get(), order == "l" ? "row" : "col")].push_back(digit);
    }
    size_t checked = 0;
    for (int across = 0; across < 2; ++across) {
      const size_t count = across ? rows.size() : rows[0].size();
      for (size_t n = 0; n < count; ++n) {
        std::vector<std::string> runs;
        int run = 0;
        for (size_t k = 0; k <= (across ? rows[0].size() : rows.size()); ++k) {
          const bool end = k == (across ? rows[0].size() : rows.size());
          if (!end && (across ? rows[n][k] : rows[k][n]) == '1') {
            ++run;
          } else if (run > 0) {
            runs.push_back(std::to_string(run));
            run = 0;
          }
        }
        const std::string key = (across ? "l" : "t") + std::to_string(n);
        SCOPED_TRACE(key);
        std::vector<Ref<IWidget>>& digits = lines[key];
        std::sort(digits.begin(), digits.end(), [&](const Ref<IWidget>& a, const Ref<IWidget>& b) {
          return across ? a->GetAnchorLeft() < b->GetAnchorLeft()
                        : a->GetAnchorTop() < b->GetAnchorTop();
        });
        ASSERT_EQ(digits.size(), runs.size());
        ParkPointer();
        for (size_t i = 0; i < runs.size(); ++i) {
          EXPECT_TRUE(Shows(digits[i]->FindWidget("text").get(), runs[i]));
          ++checked;
        }
      }
    }
    EXPECT_EQ(checked, size_t(group->GetWidgets()->GetCount()));
  }
  std::string ClosedWith(const std::string& name) {
    const Ref<IParamCollection>& r = road_->closed_results.back();
    return r ? GetTextParam(r.get(), name, "-") : "(none)";
  }
  Ref<TRoadScreen> road_;
};

TEST_F(NonogramPlayTest, SolvedLevelsShowTheStatisticsWithTipsOnceThenPlain) {
  OpenLevel(1);
  const std::vector<std::string> rows = Solution(1);
  ASSERT_EQ(rows.size(), 5u);
  // The board, its cells closed, and the clues beside it.
  EXPECT_EQ(PixelInside(Cell(0, 0)), kCream);
  ExpectClues(rows);
  Solve(1);
  WaitFor("GS_StatNonogramWithTips");
  EXPECT_EQ(ProfileValue("show_stat_tips"), "yes");
  Run(4000);
  // The solved picture: gold where the level's squares are filled, dark where they are not.
  Ref<IWidget> grid = test::Found(TopScreen()->GetWindow()->FindWidget("grid"));
  ASSERT_EQ(grid->GetWidgets()->GetCount(), 26);
  Ref<IWidget> filled = grid->FindWidget("0_1");
  Ref<IWidget> empty = grid->FindWidget("0_0");
  ASSERT_EQ(rows[0][1], '1');
  ASSERT_EQ(rows[0][0], '0');
  EXPECT_EQ(PixelInside(filled), kGold);
  EXPECT_EQ(PixelInside(empty), kNavy);
  // The scenario has revealed the lines, the three medals and the tips.
  for (const char* shown : {"levelTime", "award_speed", "award_hint", "award_error", "levelTips"}) {
    EXPECT_TRUE(test::Found(TopScreen()->GetWindow()->FindWidget(shown))->GetVisible()) << shown;
  }
  EXPECT_TRUE(ShowsAt("levelTips",
                      "A number beside a row or above a column tells how many filled cells stand "
                      "together there, in that order. Fill cells with the arrow, break empty "
                      "ones with the hammer; the right button switches tools, or breaks, as set "
                      "in Options."));
  EXPECT_EQ(GetTextProperty(TopScreen()->GetWindow()->FindWidget("levelErrors").get(), "text_utf8"),
            "0");

  ClickWidget("button_ok");
  ASSERT_EQ(Top(), "GS_Road");
  ASSERT_EQ(road_->closed_names, std::vector<std::string>{"GS_GameNonogram"});
  EXPECT_EQ(ClosedWith("level_completed"), "yes");
  for (const char* award : {"award_speed", "award_hint", "award_error"}) {
    EXPECT_EQ(ClosedWith(award), "yes") << award;
  }

  // The second level: the plain statistics, where "Restart" plays the level again.
  OpenLevel(2);
  Solve(2);
  WaitFor("GS_StatNonogram");
  Run(3000);
  EXPECT_FALSE(test::Found(TopScreen()->GetWindow()->FindWidget("levelTips"))->GetVisible());
  EXPECT_TRUE(ShowsAt("levelTime", "0 : 02 "));  // the timer writes a space after the seconds
  ClickWidget("button_restart");
  ASSERT_EQ(Top(), "GS_GameNonogram");
  WaitUntilPlaying();
  EXPECT_EQ(test::NonogramLevelNumber(Control()), 2);
  EXPECT_EQ(
      GetTextProperty(
          TopScreen()->GetWindow()->FindWidget("control_game_nonogram/grid/cells/cell0_2").get(),
          "state"),
      "closed");
  ASSERT_EQ(road_->closed_names.size(), 1u);
  Solve(2);
  WaitFor("GS_StatNonogram");
  Run(3000);
  ClickWidget("button_ok");
  ASSERT_EQ(Top(), "GS_Road");
  ASSERT_EQ(road_->closed_names.size(), 2u);
  EXPECT_EQ(ClosedWith("level_completed"), "yes");
}

TEST_F(NonogramPlayTest, ALevelLostByErrorsIsPlayedAgainFromTheLostLevelScreen) {
  OpenLevel(1);
  const std::vector<std::string> rows = Solution(1);
  // The arrow on empty squares: one error each; the fourth is one too many.
  std::vector<TPoint> wrong;
  ForCells(rows, '0', [&](int r, int c) { wrong.push_back(CellCentre(r, c)); });
  ASSERT_GE(wrong.size(), 4u);
  for (int i = 0; i < 3; ++i) Press(wrong[i], kButtonLeft);
  EXPECT_EQ(test::NonogramErrorCount(Control()), 3);
  EXPECT_EQ(State(), 2);
  Press(wrong[3], kButtonLeft);
  WaitFor("GS_FailedNonogram");
  Run(500);
  // The lost-level screen's plate and its title over the emptied board.
  EXPECT_TRUE(ShowsAt("title", "Too many errors!"));
  EXPECT_TRUE(road_->closed_names.empty());

  ClickWidget("button_restart");
  ASSERT_EQ(Top(), "GS_GameNonogram");
  WaitUntilPlaying();
  EXPECT_EQ(test::NonogramErrorCount(Control()), 0);
  EXPECT_EQ(
      GetTextProperty(TopScreen()->GetWindow()->FindWidget("control_game_nonogram/errors").get(),
                      "value"),
      "0");
  Solve(1);
  WaitFor("GS_StatNonogramWithTips");
  Run(4000);
  EXPECT_EQ(PixelInside(TopScreen()->GetWindow()->FindWidget("grid/0_1")), kGold);
  ClickWidget("button_ok");
  ASSERT_EQ(road_->closed_names.size(), 1u);
  EXPECT_EQ(ClosedWith("level_completed"), "yes");
  EXPECT_EQ(ClosedWith("award_error"), "yes");

  // Lost again, and back to the map this time: the level is not completed.
  OpenLevel(1);
  for (int i = 0; i < 4; ++i) Press(wrong[i], kButtonLeft);
  WaitFor("GS_FailedNonogram");
  ClickWidget("button_map");
  ASSERT_EQ(Top(), "GS_Road");
  ASSERT_EQ(road_->closed_names.size(), 2u);
  EXPECT_EQ(ClosedWith("level_completed"), "no");
}

// A board left alone after a claim: its cells, counters and tools are still, so the game tells
// the engine how long until the timer shows its next second, the ticks until then run no
// frame, and the one that reaches it shows the new time.
TEST_F(NonogramPlayTest, ALeftBoardTellsWhenItsTimerShowsTheNextSecond) {
  OpenLevel(1);
  Press(CellCentre(0, 1), kButtonLeft);
  platform_->SetMouse(795, 595);
  Run(6000);  // the filled look, the counters and the skip button's switch have settled
  Ref<IWidget> timer = TopScreen()->GetWindow()->FindWidget("control_game_nonogram/timer");
  ASSERT_TRUE(timer);
  ExpectOnlyTheTimerChanges(timer.get(), 3);
}

TEST_F(NonogramPlayTest, LeavingThroughThePauseMenuRecordsNothing) {
  OpenLevel(1);
  const std::vector<std::string> rows = Solution(1);
  Press(CellCentre(0, 1), kButtonLeft);
  // The claimed cell is drawn filled, its neighbour still closed.
  EXPECT_EQ(PixelInside(Cell(0, 1)), kOrange);
  EXPECT_EQ(PixelInside(Cell(0, 2)), kCream);

  // The restart question, answered "No": play goes on where it was.
  ClickWidget("control_game_nonogram/button_menu");
  ASSERT_EQ(Top(), "GS_MiniMenu");
  Run(200);
  EXPECT_TRUE(ShowsAt("buttons/button_restart/label", "Restart"));
  ClickWidget("buttons/button_restart");
  ASSERT_EQ(Top(), "GS_QueryRestart");
  Run(200);
  EXPECT_TRUE(ShowsAt("question", "Start this level again?"));
  ClickWidget("button_no");
  ASSERT_EQ(Top(), "GS_GameNonogram");
  EXPECT_EQ(
      GetTextProperty(
          TopScreen()->GetWindow()->FindWidget("control_game_nonogram/grid/cells/cell0_1").get(),
          "state"),
      "full");

  // The way back to the map, confirmed.
  ClickWidget("control_game_nonogram/button_menu");
  ASSERT_EQ(Top(), "GS_MiniMenu");
  ClickWidget("buttons/button_main_menu");
  ASSERT_EQ(Top(), "GS_QueryMainMenu");
  Run(200);
  EXPECT_TRUE(ShowsAt("question", "Leave this level? It will not count."));
  ClickWidget("button_yes");
  ASSERT_EQ(Top(), "GS_Road");
  ASSERT_EQ(road_->closed_names, std::vector<std::string>{"GS_GameNonogram"});
  EXPECT_EQ(ClosedWith("level_completed"), "no");
  for (const char* award : {"award_speed", "award_hint", "award_error"}) {
    EXPECT_EQ(ClosedWith(award), "-") << award;
  }
  EXPECT_EQ(ProfileValue("show_stat_tips"), "");
}

// The window loses the input focus in the middle of a drag: the pause menu opens and the
// release comes while the game does not listen. Back in the level, the drag is over: the pointer
// passing over the row with no button held claims nothing, and a click elsewhere is a claim of its
// own, not a step off the forgotten drag's line.
TEST_F(NonogramPlayTest, ADragWhoseReleaseWasLostEndsWhenThePointerMovesWithoutAButton) {
  OpenLevel(1);
  const std::vector<std::string> rows = Solution(1);
  ASSERT_EQ(rows[1], "11111");
  ASSERT_EQ(rows[2], "11111");
  auto state = [&](int r, int c) { return GetTextProperty(Cell(r, c).get(), "state"); };
  const TPoint start = CellCentre(1, 0), next = CellCentre(1, 1), last = CellCentre(1, 4);
  platform_->SetMouse(start.X, start.Y);
  Run(20);
  Mouse(PlatformEventKind::MouseDown, start);
  MoveTo(start, next, true);
  ASSERT_EQ(state(1, 1), "full");

  PlatformEvent focus;
  focus.kind = PlatformEventKind::AppDeactivated;
  platform_->PushEvent(focus);
  Run(100);
  ASSERT_EQ(Top(), "GS_MiniMenu");
  Mouse(PlatformEventKind::MouseUp, next);
  focus.kind = PlatformEventKind::AppActivated;
  platform_->PushEvent(focus);
  Run(100);
  ClickWidget("buttons/button_unpause");
  ASSERT_EQ(Top(), "GS_GameNonogram");

  MoveTo(next, last);
  for (int c = 2; c < 5; ++c) EXPECT_EQ(state(1, c), "closed") << c;
  Press(CellCentre(2, 3), kButtonLeft);
  EXPECT_EQ(state(2, 3), "full");
  EXPECT_EQ(test::NonogramErrorCount(Control()), 0);
}

// The hint button takes clicks again while a solved level ends. A hint asked for then belongs to
// no board: the next level starts out of the hint mode, with the tool's pointer, the right button
// switching tools and its own hint to use.
TEST_F(NonogramPlayTest, AHintAskedForWhileASolvedLevelEndsIsNotCarriedIntoTheNext) {
  OpenLevel(1);
  Solve(1);
  ClickWidget("control_game_nonogram/button_hint");
  WaitFor("GS_StatNonogramWithTips");
  Run(4000);
  ClickWidget("button_ok");
  ASSERT_EQ(Top(), "GS_Road");

  OpenLevel(2);
  EXPECT_EQ(Game().GetCursors()->GetCurrentCursor()->GetName(), "arrow");
  Press(CellCentre(0, 0), kButtonRight);
  EXPECT_EQ(ActiveTool(), "hammer");
  EXPECT_EQ(GetTextProperty(Cell(0, 0).get(), "state"), "closed");
  EXPECT_TRUE(W("control_game_nonogram/button_hint")->GetEnabled());
}

// A level gives one hint: once it is spent the hint button takes no clicks and is drawn dimmed,
// so that the player does not take a claim for a hint; a new start of the level gives it back.
TEST_F(NonogramPlayTest, ASpentHintIsDrawnDimmedUntilTheLevelStartsAgain) {
  OpenLevel(1);
  const std::string hint = "control_game_nonogram/button_hint";
  const uint32_t ready = PlatePixel(hint);
  ClickWidget(hint);
  Press(CellCentre(0, 0), kButtonLeft);
  EXPECT_NE(GetTextProperty(Cell(0, 0).get(), "state"), "closed");
  EXPECT_FALSE(W(hint)->GetEnabled());
  const uint32_t spent = PlatePixel(hint);
  auto luma = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  EXPECT_LT(luma(spent) * 10, luma(ready) * 8) << std::hex << spent << " " << ready;

  ClickWidget("control_game_nonogram/button_menu");
  ClickWidget("buttons/button_restart");
  ClickWidget("button_yes");
  ASSERT_EQ(Top(), "GS_GameNonogram");
  WaitUntilPlaying();
  EXPECT_TRUE(W(hint)->GetEnabled());
  EXPECT_EQ(PlatePixel(hint), ready);
}

}  // namespace
}  // namespace zk
