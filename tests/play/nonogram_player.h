#pragma once

// A player of the sample game's nonogram levels on the headless platform: reads the level's
// solution from its definition and claims the cells where they are drawn, with the arrow on the
// filled ones and the hammer on the empty ones, through real mouse presses.
#include <functional>
#include <string>
#include <vector>

#include "core/params.h"
#include "game/common/level_defs.h"
#include "game/common/widget_values.h"
#include "play/nonogram_probe.h"
#include "play/play_fixture.h"
#include "support/found.h"

namespace zk::test {

// A near-white pixel: the ink of the white font.
inline bool Bright(uint32_t c) {
  return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
}

class NonogramPlayer : public PlayTest {
 protected:
  void WaitUntilPlaying() {
    for (int t = 0; t < 15000 && State() != 2; t += 100) Run(100);
    ASSERT_EQ(State(), 2) << "the level never became playable";
  }
  IWidget* Control() {
    if (Top() != "GS_GameNonogram") return nullptr;
    return TopScreen()->GetWindow()->FindWidget("control_game_nonogram").get();
  }
  int State() { return NonogramPlayState(Control()); }
  // The solution as the player reads it from the level's definition: "1" filled.
  std::vector<std::string> Solution(int level) {
    Ref<ILevelDefCollection> defs =
        Query<ILevelDefCollection>(Game().GetGameParam("level_defs").ToInterface());
    EXPECT_TRUE(defs);
    std::vector<std::string> rows;
    if (!defs) return rows;
    Ref<ILevelDef> def = test::Found(defs->GetLevelDefByNumber(level));
    for (int r = 0; r < def->GetRows()->GetCount(); ++r)
      rows.push_back(test::Found(def->GetRows()->GetRow(Variant(std::to_string(r))))->GetCells());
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
  // The presented pixel of a button's plate beside its label (left of it, half way down), the
  // pointer out of the way.
  uint32_t PlatePixel(const std::string& path) {
    ParkPointer();
    Ref<IWidget> button = TopScreen()->GetWindow()->FindWidget(path);
    EXPECT_TRUE(button) << path;
    if (!button) return 0;
    const TRect r = button->GetRect();
    const TPoint origin = button->ScreenToLocal(0, 0);
    return platform_->FramePixel(r.Left - origin.X + 10, (r.Top + r.Bottom) / 2 - origin.Y);
  }
  Ref<IWidget> Cell(int row, int col) {
    return TopScreen()->GetWindow()->FindWidget("control_game_nonogram/grid/cells/cell" +
                                                std::to_string(row) + "_" + std::to_string(col));
  }
  TPoint CellCentre(int row, int col) {
    Ref<IWidget> cell = TopScreen()->GetWindow()->FindWidget(
        "control_game_nonogram/grid/cells/cell" + std::to_string(row) + "_" + std::to_string(col));
    EXPECT_TRUE(cell) << row << "_" << col;
    return cell ? CentreOf(cell.get()) : TPoint{-1, -1};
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
  // Whether the frame shows the text widget at Path of the top screen saying Expected, the
  // pointer out of the way.
  ::testing::AssertionResult ShowsAt(const std::string& path, const std::string& expected) {
    ParkPointer();
    return Shows(path, expected);
  }
};

}  // namespace zk::test
