/*
 * Tests the scroll area widget, a fixed window at its anchors that shows its one pattern child
 * moved by shiftleft and shifttop and cut at the window's edges. The fixture builds the widget
 * from XML and attaches it to the screen. Each test then draws onto a transparent target, maps
 * screen points into the child, or writes properties and checks whether the screen's Prepare
 * reports dirty rectangles and whether the child draws again.
 */
#include "widgets/transforms/scrollarea_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transform_test_util.h"

namespace zk {
namespace {

using test::PatternColor;
using test::Pixel;
using test::Target;
using Rects = std::vector<TRect>;

class ScrollAreaTest : public test::TransformTest {
 protected:
  // A 100 x 50 window at (10, 20) onto a 300 x 80 pattern child at (0, 0).
  Ref<TScrollAreaWidget> Area(const std::string& attrs) {
    return Attached<TScrollAreaWidget>(
        R"(<widget type="scrollarea_widget" name="area" visible="yes" mousestop="yes" anchor_left="10" anchor_top="20" width="100" height="50" )" +
        attrs +
        R"(><widgets><widget type="test_pattern" name="strip" visible="yes" mousestop="yes" width="300" height="80"/></widgets></widget>)");
  }
};

TEST_F(ScrollAreaTest, TheWindowShowsTheShiftedChildCutAtItsEdges) {
  struct Case {
    const char* attrs;
    int32_t first_column;  // the child's column at the window's left edge
    int32_t first_row;
  };
  // A shift names the child column at the window's left edge: with shiftleft 120, window column 50
  // shows child column 170. With -20, the first 20 window columns have no child behind them.
  const Case cases[] = {{"", 0, 0},
                        {R"(shiftleft="120")", 120, 0},
                        {R"(shiftleft="120" shifttop="7")", 120, 7},
                        {R"(shiftleft="-20")", -20, 0}};
  for (const Case& c : cases) {
    Ref<TScrollAreaWidget> a = Area(c.attrs);
    EXPECT_EQ(a->GetRect(), (TRect{10, 20, 110, 70})) << c.attrs;
    Ref<TSurface> target = Target(130, 80);
    a->Draw(target.get(), 10, 20);
    for (int32_t x : {0, 19, 20, 50, 99})
      for (int32_t y : {0, 49}) {
        // For shiftleft -20, x 19 gives cx -1 and so a clear pixel, while x 20 gives cx 0, the
        // child's first column. With shifttop 7, row 49 reads child row 56, still inside the 80
        // rows.
        const int32_t cx = c.first_column + x, cy = c.first_row + y;
        EXPECT_EQ(Pixel(*target, 10 + x, 20 + y), cx >= 0 ? PatternColor(cx, cy) : 0u)
            << c.attrs << " at " << x << "," << y;
      }
    // The child is 300 wide, yet nothing lands at x 110 or y 70, just past the window's right and
    // bottom edges.
    EXPECT_EQ(Pixel(*target, 110, 20), 0u);
    EXPECT_EQ(Pixel(*target, 10, 70), 0u);
  }
}

TEST_F(ScrollAreaTest, PointsReachTheChildWithTheShiftsAdded) {
  Ref<TScrollAreaWidget> a = Area(R"(shiftleft="120")");
  // The anchor is taken off and the shift added: 15 - 10 + 120 = 125, and 25 - 20 + 0 = 5.
  const TPoint p = a->ScreenToClient(10 + 5, 20 + 5);
  EXPECT_EQ(p.X, 125);
  EXPECT_EQ(p.Y, 5);
  // The mouse query is exact here: the child sees the point 5, 5 into the window at (125, 5).
  EXPECT_EQ(a->WidgetAtPos(15, 25).get(), a->GetWidget().get());
  EXPECT_EQ(screen->WidgetAtPos(15, 25).get(), a->GetWidget().get());

  a->SetProperty("shiftleft", Variant(int32_t{-20}));
  // Screen x 15 is window column 5, which is child column -15, left of the child.
  EXPECT_FALSE(a->ContainsPoint(15, 25, false));  // the uncovered band
  EXPECT_FALSE(a->WidgetAtPos(15, 25));
  // Screen x 30 is window column 20, which is the child's column 0.
  EXPECT_TRUE(a->ContainsPoint(30, 25, false));
  EXPECT_FALSE(a->ContainsPoint(110, 25, false));  // the right edge: beyond the surface
}

TEST_F(ScrollAreaTest, ShiftsAndSizeRenderAgainOnlyWhenTheyChange) {
  Ref<TScrollAreaWidget> a = Area("");
  Ref<test::TPatternBox> strip = Query<test::TPatternBox>(a->GetWidget());
  Ref<TSurface> target = Target(130, 80);
  screen->Prepare();
  a->Draw(target.get(), 10, 20);
  EXPECT_EQ(strip->draws, 1);
  // Writing the shift it already has neither dirties the screen nor draws the child again.
  a->SetProperty("shifttop", Variant(int32_t{0}));
  EXPECT_TRUE(screen->Prepare().empty());
  a->Draw(target.get(), 10, 20);
  EXPECT_EQ(strip->draws, 1);
  a->SetProperty("shifttop", Variant(int32_t{3}));
  // A real change dirties the old and the new rectangle, which are equal here because the size
  // stays the same.
  EXPECT_EQ(screen->Prepare(), (Rects{{10, 20, 110, 70}, {10, 20, 110, 70}}));
  a->Draw(target.get(), 10, 20);
  EXPECT_EQ(strip->draws, 2);
  a->SetProperty("width", Variant(int32_t{60}));
  EXPECT_EQ(a->GetProperty("width").ToInt(), 60);
  // After narrowing to 60, the dirty pair is the old 100-wide rectangle and the new 60-wide one.
  EXPECT_EQ(screen->Prepare(), (Rects{{10, 20, 110, 70}, {10, 20, 70, 70}}));
  a->Draw(target.get(), 10, 20);
  EXPECT_EQ(a->GetSurface()->GetWidth(), 60);
  EXPECT_EQ(strip->draws, 3);
  a->SetProperty("shiftleft", Variant("far"));
  EXPECT_EQ(a->GetProperty("shiftleft").ToInt(), 0);

  // Shifts of 0 are not saved.
  std::string saved = test::SavedXml(Ref<IInterface>(a));
  EXPECT_NE(saved.find(R"(width="60")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(height="50")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(shifttop="3")"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("shiftleft"), std::string::npos) << saved;
}

TEST_F(ScrollAreaTest, AnEmptyWindowDrawsAndCatchesNothing) {
  // A zero width or a zero height alone leaves the window empty.
  for (const char* attrs : {R"(width="0" height="50")", R"(width="100" height="0")"}) {
    Ref<TScrollAreaWidget> a = Attached<TScrollAreaWidget>(
        std::string(R"(<widget type="scrollarea_widget" visible="yes" mousestop="yes" )") + attrs +
        R"(><widgets><widget type="test_pattern" visible="yes" mousestop="yes" width="30" height="30"/></widgets></widget>)");
    Ref<TSurface> target = Target(40, 40);
    a->Draw(target.get(), 0, 0);
    EXPECT_EQ(target->GetStatistics(0).OpaqueCount, 0) << attrs;
    EXPECT_FALSE(a->ContainsPoint(0, 0, false)) << attrs;
    EXPECT_FALSE(a->WidgetAtPos(0, 0)) << attrs;
  }
}

}  // namespace
}  // namespace zk
