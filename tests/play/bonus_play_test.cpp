// The bonus game played on the headless platform by a player who has completed North America:
// from the main screen's button to the bonus menu, the level's three rounds claimed cell by
// cell with real mouse presses, the result and the score-list dialogs, and the level's
// high-score table, saved and shown again after a restart. Lost games (too many errors, the
// time run out) record their points as well, until the table is full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "game/common/widget_values.h"
#include "play/bonus_player.h"
#include "play/bonus_probe.h"
#include "play/play_fixture.h"
#include "shell/player/player_intf.h"
#include "support/found.h"
#include "support/png_file.h"
#include "support/text_check.h"
#include "widgets/text_widget.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGrid = "level_buttons/north_america/enabled_image/highscores_grid";
constexpr int kLevelMs = 180000;  // "total_leveltime" of North America's bonus level

// The high-score grid's lines: their height, the colour of their text, and the colour of the
// line of the score added last.
constexpr int kGridLineHeight = 22;
constexpr uint32_t kLineColour = 0xFFF4F4F4;
constexpr uint32_t kLatestColour = 0xFFF2C14E;

// A gold pixel: the line of the score added last.
bool Gold(uint32_t c) {
  return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 120;
}

class BonusPlayTest : public test::BonusPlayer {
 protected:
  void SetUp() override {
    test::BonusPlayer::SetUp();
    StartGame();
    // The way to the bonus level: North America completed on the map.
    Profile()->SetValue("location_state_north_america", Variant("completed"));
    Profile()->SetValue("show_hint_error", Variant("yes"));
  }

  void StartGame() {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer("Ada"));
    ASSERT_NO_FATAL_FAILURE(RunUntilMainScreen());
    Run(2000);
  }
  void Restart() {
    FinishEngine();
    engine_ = Create<TEngine>();
    finished_ = false;
    StartGame();
  }

  IParamCollection* Profile() {
    return Game().GetUserProfiles()->GetCurrentProfile()->GetParams().get();
  }
  int State() { return BonusState(); }
  void WaitPlaying() { WaitBonusPlaying(); }
  Ref<IRecordTable> Table() { return BonusPlayer::Table("north_america"); }
  std::vector<std::string> Rows() { return BonusPlayer::Rows("north_america"); }
  // Pixels of each 22-pixel line of the level's high-score grid that pass a test.
  std::vector<int> GridLines(bool (*test)(uint32_t)) {
    Ref<IWidget> grid = TopScreen()->GetWindow()->FindWidget(kGrid);
    EXPECT_TRUE(grid);
    std::vector<int> lines;
    if (!grid) return lines;
    ParkPointer();
    const TRect r = grid->GetRect();
    const TPoint origin = grid->ScreenToLocal(0, 0);
    for (int line = 0; line < 3; ++line) {
      const int top = r.Top - origin.Y + line * kGridLineHeight;
      lines.push_back(
          CountPixels(r.Left - origin.X, top, r.Right - origin.X, top + kGridLineHeight, test));
    }
    return lines;
  }
  // Whether line Row of the level's high-score grid shows Player on the left and Score on the
  // right, in gold when it is the score added last, else in the grid's white.
  ::testing::AssertionResult GridLineShows(int row, const std::string& player,
                                           const std::string& score, bool latest) {
    Ref<IWidget> grid = TopScreen()->GetWindow()->FindWidget(kGrid);
    if (!grid) return ::testing::AssertionFailure() << "no grid";
    ParkPointer();
    for (const auto& [cell, text] : {std::pair{"cell_player", player}, {"cell_score", score}}) {
      auto* widget = dynamic_cast<TTextWidget*>(grid->FindWidget(cell).get());
      if (!widget) return ::testing::AssertionFailure() << "no text widget " << cell;
      // The grid draws its one cell widget on every line, in the line's colour.
      const Variant colour = widget->GetProperty("fillcolor");
      widget->SetProperty("fillcolor", Variant(int32_t(latest ? kLatestColour : kLineColour)));
      const test::TTextInk ink =
          test::CompareTextInk(*widget, Utf8ToUtf16(text), FrameView(), 0, row * kGridLineHeight);
      widget->SetProperty("fillcolor", colour);
      if (ink.opaque == 0 || ink.shown != ink.opaque) {
        return ::testing::AssertionFailure()
               << "line " << row << " shows " << ink.shown << " of the " << ink.opaque
               << " opaque pixels of \"" << text << "\" (" << cell << ")";
      }
    }
    return ::testing::AssertionSuccess();
  }
  // North America's rounds are played on five rows.
  void PlayRound(const TRound& script) {
    WaitPlaying();
    ASSERT_EQ(test::BonusRoundRows(Bonus()).size(), 5u);
    BonusPlayer::PlayRound(script);
  }
  void OpenLevel() { OpenBonusLevel("north_america"); }
  void SavePicture(const std::string& name) {
    ParkPointer();
    const fs::path folder = fs::path(std::getenv("ZK_BINARY_DIR")) / "gallery";
    fs::create_directories(folder);
    EXPECT_TRUE(
        test::WritePng((folder / (name + ".png")).string(), 800, 600, platform_->Frame().data()));
  }
};

TEST_F(BonusPlayTest, TheLevelsPointsGoIntoItsHighScoresWhichOutliveARestart) {
  // The bonus menu from the main screen: North America open, the others closed.
  ClickWidget("button_bonus");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  ExpectDrawn("GS_HighScores");
  IWindow* menu = TopScreen()->GetWindow();
  EXPECT_TRUE(
      test::Found(menu->FindWidget("level_buttons/north_america/enabled_image"))->GetVisible());
  EXPECT_FALSE(
      test::Found(menu->FindWidget("level_buttons/north_america/disabled_image"))->GetVisible());
  EXPECT_FALSE(
      test::Found(menu->FindWidget("level_buttons/australia/enabled_image"))->GetVisible());
  EXPECT_TRUE(
      test::Found(menu->FindWidget("level_buttons/australia/disabled_image"))->GetVisible());
  EXPECT_EQ(GridLines(test::Bright), (std::vector<int>{0, 0, 0}));

  // A won game: three rounds, an error, a hint, combos broken by pauses of play.
  OpenLevel();
  const TRound rounds[] = {
      // The error costs nothing at 0 points; 10 cells 50 ... 95, a pause, 14 cells 50 ... 115.
      {"an error at 0 points, then a combo broken by a pause", true, false, 10,
       0 + 725 + 1155 + 1000},
      // The hint's cell earns 50 and starts the combo: 25 cells 50 ... 170.
      {"a hint, then one combo", false, true, -1, 2750 + 1000},
      {"one combo", false, false, -1, 2750 + 1000},
  };
  int points = 0;
  // The level's one hint, spent in the second round: its button is drawn dimmed in the third.
  const std::string hint = "control_game_nonogram/button_hint";
  uint32_t hint_ready = 0;
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(rounds[r].what);
    PlayRound(rounds[r]);
    points += rounds[r].points;
    if (r < 2) {
      ASSERT_EQ(test::BonusPoints(Bonus()), points);
      WaitPlaying();
      EXPECT_EQ(test::BonusCurrentRound(Bonus()), r + 2);
    }
    if (r == 0) hint_ready = PlatePixel(hint);
    if (r == 1) {
      auto luma = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
      EXPECT_LT(luma(PlatePixel(hint)) * 10, luma(hint_ready) * 8);
    }
  }
  ASSERT_EQ(points, 10380);
  // The seconds left, rounded, earn 5 each; with the hint used there is no no-hint award.
  const int elapsed = test::BonusTimeElapsed(Bonus());
  EXPECT_GE(elapsed, 3 * 3000 + 2600);
  EXPECT_LT(elapsed, 60000);
  const int time_bonus = static_cast<int>(std::nearbyint((kLevelMs - elapsed) / 1000.0)) * 5;
  const int total = points + time_bonus;
  WaitForResult();
  ExpectDrawn("GS_StatNonogramBonus");
  EXPECT_EQ(Text("title_Result"), "All rounds solved!");
  EXPECT_EQ(Text("levelPoints"), "10380");
  EXPECT_EQ(Text("levelHintsBonus"), "0");
  EXPECT_EQ(Text("levelTimeBonus"), "+ " + std::to_string(time_bonus) + " points");
  EXPECT_EQ(Text("levelTotalPoints"), std::to_string(total));
  EXPECT_TRUE(test::Found(TopScreen()->GetWindow()->FindWidget("award_record"))->GetVisible());

  // The score list: a name is asked for, the list cannot be reached, closing goes back.
  ClickWidget("button_submit");
  Run(500);
  ASSERT_EQ(Top(), "GS_SubmitScore");
  TypeText("Ada");
  ClickWidget("button_ok");
  Run(500);
  ASSERT_EQ(Top(), "GS_OnlineScores");
  ExpectDrawn("GS_OnlineScores");
  ClickWidget("button_close");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ada:" + std::to_string(total)}));
  EXPECT_TRUE(fs::exists(home_.Path() / gMakerName / gProductName / "highscores.dat"));
  Run(500);
  // The new score's line stands out.
  EXPECT_TRUE(GridLineShows(0, "Ada", FormatThousands(total), true));
  EXPECT_EQ(GridLines(test::Bright)[1], 0);
  EXPECT_EQ(GridLines(Gold)[1], 0);

  // Lost games: by errors, no hint used, the no-hint award only.
  OpenLevel();
  LoseByErrors();
  WaitForResult();
  EXPECT_EQ(Text("title_Result"), "Too many mistakes");
  EXPECT_EQ(Text("levelProgress"), "0 / 3");
  EXPECT_EQ(Text("levelHintsBonus"), "+ 1000 points");
  EXPECT_EQ(Text("levelTimeBonus"), "0");
  EXPECT_EQ(Text("levelTotalPoints"), "1000");
  ClickWidget("button_close");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ada:" + std::to_string(total), "Ada:1000"}));

  // By the time: play time runs out 180 s after the first round began.
  OpenLevel();
  WaitPlaying();
  RunCoarse(kLevelMs - 1000);
  EXPECT_EQ(State(), 2);
  RunCoarse(2000);
  EXPECT_EQ(State(), 0);
  WaitForResult();
  EXPECT_EQ(Text("title_Result"), "Time is up");
  EXPECT_EQ(Text("levelProgress"), "0 / 3");
  EXPECT_EQ(Text("levelTimeBonus"), "0");
  EXPECT_EQ(Text("levelTotalPoints"), "1000");
  ClickWidget("button_close");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  const std::vector<std::string> full = {"Ada:" + std::to_string(total), "Ada:1000", "Ada:1000"};
  EXPECT_EQ(Rows(), full);

  // A full table takes no score equal to its last.
  OpenLevel();
  LoseByErrors();
  WaitForResult();
  EXPECT_EQ(Text("levelTotalPoints"), "1000");
  ClickWidget("button_close");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  EXPECT_EQ(Rows(), full);
  EXPECT_EQ(Table()->GetLastInsertedIndex(), -1);

  // After a restart the menu shows the saved table: three lines, none marked.
  Restart();
  ClickWidget("button_bonus");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  EXPECT_EQ(Rows(), full);
  ExpectDrawn("GS_HighScores");
  EXPECT_TRUE(GridLineShows(0, "Ada", FormatThousands(total), false));
  EXPECT_TRUE(GridLineShows(1, "Ada", FormatThousands(1000), false));
  EXPECT_TRUE(GridLineShows(2, "Ada", FormatThousands(1000), false));
  EXPECT_EQ(GridLines(Gold), (std::vector<int>{0, 0, 0}));
  SavePicture("GS_HighScores_played");
}

// The entries of the bonus menu are see-through and stand apart: what shows between them is
// one calm colour, with no part of the backdrop (its sky, stars or sun) glaring through.
TEST_F(BonusPlayTest, TheMenusEntriesLieOnOneCalmSheet) {
  ClickWidget("button_bonus");
  Run(1000);
  ASSERT_EQ(Top(), "GS_HighScores");
  ParkPointer();
  auto screen_rect = [](IWidget* widget) {
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    return TRect{r.Left - origin.X, r.Top - origin.Y, r.Right - origin.X, r.Bottom - origin.Y};
  };
  Ref<IWidgetCollection> entries = test::Found(W("level_buttons"))->GetWidgets();
  ASSERT_TRUE(entries);
  std::vector<TRect> covered;
  TRect all{800, 600, 0, 0};
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    const TRect r = screen_rect(entries->GetWidgetByIndex(i).get());
    covered.push_back(r);
    all = {std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
           std::max(all.Bottom, r.Bottom)};
  }
  ASSERT_EQ(covered.size(), 7u);
  covered.push_back(screen_rect(test::Found(W("button_close")).get()));
  // The spread of each colour channel over the pixels between the entries.
  int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
  int64_t between = 0;
  const test::TFrameView frame = FrameView();
  for (int y = all.Top; y < all.Bottom; ++y) {
    for (int x = all.Left; x < all.Right; ++x) {
      const bool inside = std::any_of(covered.begin(), covered.end(), [x, y](const TRect& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      });
      if (inside) continue;
      ++between;
      const uint32_t c = frame.pixels[y * frame.width + x];
      for (int k = 0; k < 3; ++k) {
        const int v = int((c >> (8 * k)) & 0xFF);
        low[k] = std::min(low[k], v);
        high[k] = std::max(high[k], v);
      }
    }
  }
  EXPECT_GT(between, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_LE(high[k] - low[k], 12) << "channel " << k << " runs from " << low[k] << " to "
                                    << high[k] << " between the entries";
  }
}

}  // namespace
}  // namespace zk
