/*
 * Tests the visual widget base through test_box widgets. They cover the old and new rectangles
 * PrepareDraw reports to an owner frame by frame, behaviour before attaching, the rectangle of a
 * widget without size, hit testing with inclusive edges, and the image property. Each test
 * attaches the widget to a TRecordingOwner, whose Prepare returns the rectangles reported in one
 * frame.
 */
#include "widgets/visual_widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::TTestBox;
using test::WidgetTest;
using Rects = std::vector<TRect>;

TEST_F(WidgetTest, PrepareDrawReportsOldAndNewRectanglesFrameByFrame) {
  Ref<IWidget> w = LoadWidget(
      R"(<widget type="test_box" visible="yes" anchor_left="10" anchor_top="20" width="30" height="40"/>)");
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  // 30 x 40 at (10, 20) and at (15, 20); right and bottom are anchor plus size.
  const TRect at10{10, 20, 40, 60};
  const TRect at15{15, 20, 45, 60};
  struct Step {
    const char* what;
    std::function<void()> act;
    Rects expected;
    bool invalidated;
  };
  // The steps run in order and build on each other's state. A move reports both rectangles. Z
  // order, level and Invalidate report only the current one. Hiding reports the last visible
  // rectangle, a move while hidden reports nothing, and showing reports the new place.
  const std::vector<Step> steps = {
      {"first frame", [] {}, {at10}, true},
      {"untouched", [] {}, {}, false},
      {"same anchor", [&] { w->SetProperty("anchor_left", Variant(10.0)); }, {}, false},
      {"moved", [&] { w->SetProperty("anchor_left", Variant(15.0)); }, {at10, at15}, true},
      {"new z", [&] { w->SetZ(4); }, {at15}, true},
      {"same z", [&] { w->SetZ(4); }, {}, false},
      {"new level", [&] { w->SetTransparentLevel(9); }, {at15}, true},
      {"invalidated", [&] { w->Invalidate(); }, {at15}, true},
      {"hidden", [&] { w->SetVisible(false); }, {at15}, true},
      {"still hidden", [] {}, {}, false},
      {"moved while hidden", [&] { w->SetAnchorLeft(10); }, {}, false},
      {"shown", [&] { w->SetVisible(true); }, {at10}, true},
      {"resized",
       [&] { w->SetProperty("width", Variant(int32_t{20})); },
       {at10, TRect{10, 20, 30, 60}},
       true},
      {"dead",
       [&] {
         // Once dead, even an explicit Invalidate reports nothing.
         w->SetDead(true);
         w->Invalidate();
       },
       {},
       false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(owner->Prepare(), s.expected) << s.what;
    EXPECT_EQ(w->GetInvalidated(), s.invalidated) << s.what;
    // Each Prepare leaves the changed flag cleared, whatever the step did.
    EXPECT_FALSE(w->GetChanged()) << s.what;
  }
  // Forced (as a collection does when it removes the widget): the last rectangle.
  owner->rects.clear();
  // A forced PrepareDraw reports the last rectangle though nothing changed since the previous
  // frame.
  w->PrepareDraw(true, false);
  EXPECT_EQ(owner->rects, (Rects{TRect{10, 20, 30, 60}}));
  // The engine received every report.
  EXPECT_EQ(owner->engine->rects.size(), 11u);
}

TEST_F(WidgetTest, DetachedWidgetReportsNothingAndStillDrawsFirstWhenAttached) {
  Ref<IWidget> w = LoadWidget(R"(<widget type="test_box" visible="yes" width="3" height="4"/>)");
  w->SetUpdated(true);
  // Without an owner, PrepareDraw clears the updated flag and invalidates nothing.
  w->PrepareDraw(false, false);
  EXPECT_FALSE(w->GetUpdated());
  EXPECT_FALSE(w->GetInvalidated());
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  // The first frame after attaching still reports the rectangle, so the earlier detached call did
  // not use it up.
  EXPECT_EQ(owner->Prepare(), (Rects{TRect{0, 0, 3, 4}}));
  // Content changed (as when added to a list) reports in place.
  owner->rects.clear();
  w->PrepareDraw(false, true);
  EXPECT_EQ(owner->rects, (Rects{TRect{0, 0, 3, 4}}));
}

TEST_F(WidgetTest, VisualWidgetWithoutSizeHasAnEmptyRectangleAtItsRoundedAnchor) {
  Ref<TSingleWidget> w = Create<TTestBox>();
  w->SetAnchorLeft(2.5);
  w->SetAnchorTop(3.5);
  // The anchor 2.5 gives 2 and 3.5 gives 4, so halves round to the even neighbour. With no size,
  // right equals left and bottom equals top.
  EXPECT_EQ(w->GetRect(), (TRect{2, 4, 2, 4}));
  w->SetVisible(true);
  // An empty rectangle still contains its own corner point, because edges count as inside.
  EXPECT_TRUE(w->ContainsPoint(2, 4, false));
  EXPECT_FALSE(w->ContainsPoint(3, 4, false));
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  EXPECT_EQ(owner->Prepare(), (Rects{TRect{2, 4, 2, 4}}));
}

TEST_F(WidgetTest, HitTestIncludesAllFourEdges) {
  Ref<IWidget> w = LoadWidget(
      R"(<widget type="test_box" visible="yes" mousestop="yes" anchor_left="10" anchor_top="20" width="30" height="40"/>)");
  struct Case {
    int32_t x, y;
    bool inside;
  };
  // Both right and bottom edges count: (40, 60) is inside. One pixel beyond any edge is out.
  for (const Case& c : std::vector<Case>{{10, 20, true},
                                         {40, 60, true},
                                         {10, 60, true},
                                         {40, 20, true},
                                         {25, 40, true},
                                         {9, 40, false},
                                         {41, 40, false},
                                         {25, 19, false},
                                         {25, 61, false}}) {
    EXPECT_EQ(w->ContainsPoint(c.x, c.y, false), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(w->WidgetAtPos(c.x, c.y) == w, c.inside) << c.x << "," << c.y;
  }
  w->SetMouseStop(false);
  EXPECT_FALSE(w->WidgetAtPos(25, 40));
  // Without mousestop the widget still contains the point but never answers the mouse query.
  EXPECT_TRUE(w->ContainsPoint(25, 40, false));
  w->SetVisible(false);
  EXPECT_FALSE(w->ContainsPoint(25, 40, false));
  EXPECT_TRUE(w->ContainsPoint(25, 40, true));
}

TEST_F(WidgetTest, ImageIsANewSurfaceWithAlphaOfTheWidgetsRectangle) {
  Ref<IWidget> w = LoadWidget(
      R"(<widget type="test_box" visible="yes" anchor_left="5.5" anchor_top="7" width="30" height="20" color="$80FF0000"/>)");
  // Without an engine there is no surface to build, so no image.
  EXPECT_FALSE(w->GetImage());  // detached: no engine
  Ref<TRecordingOwner> owner = Create<TRecordingOwner>();
  owner->Attach(w);
  Ref<ISurface> image = Query<ISurface>(w->GetProperty("image").ToInterface());
  ASSERT_TRUE(image);
  // The image matches the widget's 30 x 20 size; the fractional anchor plays no part.
  EXPECT_EQ(image->GetWidth(), 30);
  EXPECT_EQ(image->GetHeight(), 20);
  EXPECT_TRUE(image->GetHasAlpha());
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {29, 19}}) {
    uint32_t c = 0;
    image->GetPixel(c, x, y);
    EXPECT_EQ(c, 0x80FF0000u) << x << "," << y;
  }
  EXPECT_NE(w->GetImage().get(), image.get());  // each call builds a new one
}

}  // namespace
}  // namespace zk
