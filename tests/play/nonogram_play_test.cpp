// The sample game's nonogram levels played on the headless platform as the region screen opens
// them, by a player who reads the level's definition and clicks the cells where they are drawn:
// solved (the statistics with the tips first, then without), lost by errors and played again
// from the lost-level screen, and left through the pause menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/map/level_defs.h"
#include "game/map/map_progress.h"
#include "game/map/widget_values.h"
#include "play/nonogram_probe.h"
#include "play/play_fixture.h"
#include "shell/game_screen.h"
#include "shell/player/player_intf.h"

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

constexpr uint32_t kNavy = 0xFF1B2A49;   // a filled cell
constexpr uint32_t kGold = 0xFFF2C14E;   // a filled square of the solved picture
constexpr uint32_t kCream = 0xFFFFF4E0;  // a closed cell

bool Bright(uint32_t c) {
  return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
}

class NonogramPlayTest : public test::PlayTest {
 protected:
  void SetUp() override {
    test::PlayTest::SetUp();
    ASSERT_TRUE(engine_->Initialize(gMainDataFile)) << engine_->StartFailure();
    engine_->SetRunning(true);
    ASSERT_TRUE(engine_->ApplyDisplayOptions());
    IUserProfileCollection* profiles = Game().GetUserProfiles();
    profiles->GetOrCreateProfile("Ada");
    profiles->SetCurrentProfile("Ada");
    // The one-time help screens have been seen; the statistics tips not yet.
    for (const char* seen : {"show_hint_error", "show_hint_button_hint", "show_right_button_hint",
                             "show_tips_and_tricks"}) {
      Profile()->SetValue(seen, Variant("yes"));
    }
    for (int t = 0; t < 10000 && Top() != "GS_Main"; t += 10) Run(10);
    ASSERT_EQ(Top(), "GS_Main");
    road_ = Create<TRoadScreen>();
    road_->SetName("GS_Road");
    Game().GetGameScreens()->AddGameScreen(road_);
    road_->SetOwner(&Game());
    ASSERT_TRUE(Game().ShowGameScreen("GS_Road", nullptr));
  }
  void TearDown() override {
    FinishEngine();
    road_.reset();
    test::PlayTest::TearDown();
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
  void WaitUntilPlaying() {
    for (int t = 0; t < 15000 && State() != 2; t += 100) Run(100);
    ASSERT_EQ(State(), 2) << "the level never became playable";
  }
  IWidget* Control() {
    if (Top() != "GS_GameNonogram") return nullptr;
    return TopScreen()->GetWindow()->FindWidget("control_game_nonogram").get();
  }
  int State() { return test::NonogramPlayState(Control()); }
  // The solution as the player reads it from the level's definition: "1" filled.
  std::vector<std::string> Solution(int level) {
    Ref<ILevelDefCollection> defs =
        Query<ILevelDefCollection>(Game().GetGameParam("level_defs").ToInterface());
    EXPECT_TRUE(defs);
    std::vector<std::string> rows;
    if (!defs) return rows;
    Ref<ILevelDef> def = defs->GetLevelDefByNumber(level);
    for (int r = 0; r < def->GetRows()->GetCount(); ++r)
      rows.push_back(def->GetRows()->GetRow(Variant(std::to_string(r)))->GetCells());
    return rows;
  }

  // The presented pixel 2 px inside a widget's top left corner, where the pointer (drawn from
  // its hot spot to the right and down) does not cover it after a click at the centre.
  uint32_t PixelInside(const Ref<IWidget>& widget) {
    ParkPointer();
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    return platform_->FramePixel(r.Left - origin.X + 2, r.Top - origin.Y + 2);
  }
  Ref<IWidget> Cell(int row, int col) {
    return TopScreen()->GetWindow()->FindWidget("control_game_nonogram/grid/cells/cell" +
                                                std::to_string(row) + "_" + std::to_string(col));
  }
  // The centre of a widget of the top screen, in the window's pixels.
  TPoint Centre(const Ref<IWidget>& widget) {
    const TRect r = widget->GetRect();
    const TPoint origin = widget->ScreenToLocal(0, 0);
    return {(r.Left + r.Right) / 2 - origin.X, (r.Top + r.Bottom) / 2 - origin.Y};
  }
  TPoint CellCentre(int row, int col) {
    Ref<IWidget> cell = TopScreen()->GetWindow()->FindWidget(
        "control_game_nonogram/grid/cells/cell" + std::to_string(row) + "_" + std::to_string(col));
    EXPECT_TRUE(cell) << row << "_" << col;
    return cell ? Centre(cell) : TPoint{-1, -1};
  }
  // A press and release of Button at a point, as the platform reports them.
  void Press(TPoint p, uint8_t button) {
    const uint32_t held = button == kButtonLeft ? kHeldLeft : kHeldRight;
    platform_->SetMouse(p.X, p.Y);
    Run(20);
    PlatformEvent down;
    down.kind = PlatformEventKind::MouseDown;
    down.button = button;
    down.clicks = 1;
    platform_->SetMouse(p.X, p.Y, held);
    platform_->PushEvent(down);
    Run(20);
    PlatformEvent up;
    up.kind = PlatformEventKind::MouseUp;
    up.button = button;
    platform_->SetMouse(p.X, p.Y);
    platform_->PushEvent(up);
    Run(20);
  }
  std::string ActiveTool() {
    return GetTextProperty(TopScreen()->GetWindow()->FindWidget("control_tools").get(),
                           "active_tool");
  }
  // Fills the filled cells with the arrow (left button), switches to the hammer with the
  // right button and breaks the empty cells with it.
  void Solve(int level) {
    const std::vector<std::string> rows = Solution(level);
    // A level played again keeps the tool last chosen: the arrow is picked on its picture.
    if (ActiveTool() != "arrow") ClickWidget("control_game_nonogram/image_select");
    ASSERT_EQ(ActiveTool(), "arrow");
    ForCells(rows, '1', [&](int r, int c) { Press(CellCentre(r, c), kButtonLeft); });
    Press(CellCentre(0, 0), kButtonRight);
    ASSERT_EQ(ActiveTool(), "hammer");
    ForCells(rows, '0', [&](int r, int c) { Press(CellCentre(r, c), kButtonLeft); });
  }
  static void ForCells(const std::vector<std::string>& rows, char value,
                       const std::function<void(int, int)>& act) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] == value) act(static_cast<int>(r), static_cast<int>(c));
  }
  void WaitFor(const std::string& screen, int ms = 8000) {
    for (int t = 0; t < ms && Top() != screen; t += 50) Run(50);
    ASSERT_EQ(Top(), screen);
  }
  std::string ClosedWith(const std::string& name) {
    const Ref<IParamCollection>& r = road_->closed_results.back();
    return r ? GetTextParam(r.get(), name, "-") : "(none)";
  }
  // Pixels of the presented frame inside a rectangle of the window that pass a test.
  int CountPixels(int left, int top, int right, int bottom,
                  const std::function<bool(uint32_t)>& test) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (test(platform_->FramePixel(x, y))) ++n;
    return n;
  }
  // The pointer in the bottom right corner, where none of these screens draws anything.
  void ParkPointer() {
    platform_->SetMouse(795, 595);
    Run(30);
  }
  int BrightPixels(const std::string& widget_path) {
    Ref<IWidget> w = TopScreen()->GetWindow()->FindWidget(widget_path);
    EXPECT_TRUE(w) << widget_path;
    return BrightPixelsOf(w);
  }
  int BrightPixelsOf(const Ref<IWidget>& w) {
    ParkPointer();
    if (!w) return 0;
    const TRect r = w->GetRect();
    const TPoint origin = w->ScreenToLocal(0, 0);
    return CountPixels(r.Left - origin.X, r.Top - origin.Y, r.Right - origin.X, r.Bottom - origin.Y,
                       Bright);
  }

  Ref<TRoadScreen> road_;
};

TEST_F(NonogramPlayTest, SolvedLevelsShowTheStatisticsWithTipsOnceThenPlain) {
  OpenLevel(1);
  const std::vector<std::string> rows = Solution(1);
  ASSERT_EQ(rows.size(), 5u);
  // The board, its cells closed, and the clues beside it.
  EXPECT_EQ(PixelInside(Cell(0, 0)), kCream);
  Ref<IWidgetCollection> clues =
      TopScreen()->GetWindow()->FindWidget("control_game_nonogram/grid/digits")->GetWidgets();
  ASSERT_EQ(clues->GetCount(), 11);
  EXPECT_GT(BrightPixelsOf(clues->GetWidgetByIndex(0)), 20);
  Solve(1);
  WaitFor("GS_StatNonogramWithTips");
  EXPECT_EQ(ProfileValue("show_stat_tips"), "yes");
  Run(4000);
  // The solved picture: gold where the level's squares are filled, dark where they are not.
  Ref<IWidget> grid = TopScreen()->GetWindow()->FindWidget("grid");
  ASSERT_EQ(grid->GetWidgets()->GetCount(), 26);
  Ref<IWidget> filled = grid->FindWidget("0_1");
  Ref<IWidget> empty = grid->FindWidget("0_0");
  ASSERT_EQ(rows[0][1], '1');
  ASSERT_EQ(rows[0][0], '0');
  EXPECT_EQ(PixelInside(filled), kGold);
  EXPECT_EQ(PixelInside(empty), kNavy);
  // The scenario has revealed the lines, the three medals and the tips.
  for (const char* shown : {"levelTime", "award_speed", "award_hint", "award_error", "levelTips"}) {
    EXPECT_TRUE(TopScreen()->GetWindow()->FindWidget(shown)->GetVisible()) << shown;
  }
  EXPECT_GT(BrightPixels("levelTips"), 100);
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
  EXPECT_FALSE(TopScreen()->GetWindow()->FindWidget("levelTips")->GetVisible());
  EXPECT_GT(BrightPixels("levelTime"), 20);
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
  EXPECT_GT(BrightPixels("title"), 40);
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

TEST_F(NonogramPlayTest, LeavingThroughThePauseMenuRecordsNothing) {
  OpenLevel(1);
  const std::vector<std::string> rows = Solution(1);
  Press(CellCentre(0, 1), kButtonLeft);
  // The claimed cell is drawn filled, its neighbour still closed.
  EXPECT_EQ(PixelInside(Cell(0, 1)), kNavy);
  EXPECT_EQ(PixelInside(Cell(0, 2)), kCream);

  // The restart question, answered "No": play goes on where it was.
  ClickWidget("control_game_nonogram/button_menu");
  ASSERT_EQ(Top(), "GS_MiniMenu");
  Run(200);
  EXPECT_GT(BrightPixels("buttons/button_restart/label"), 20);
  ClickWidget("buttons/button_restart");
  ASSERT_EQ(Top(), "GS_QueryRestart");
  Run(200);
  EXPECT_GT(BrightPixels("question"), 40);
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
  EXPECT_GT(BrightPixels("question"), 40);
  ClickWidget("button_yes");
  ASSERT_EQ(Top(), "GS_Road");
  ASSERT_EQ(road_->closed_names, std::vector<std::string>{"GS_GameNonogram"});
  EXPECT_EQ(ClosedWith("level_completed"), "no");
  for (const char* award : {"award_speed", "award_hint", "award_error"}) {
    EXPECT_EQ(ClosedWith(award), "-") << award;
  }
  EXPECT_EQ(ProfileValue("show_stat_tips"), "");
}

}  // namespace
}  // namespace zk
