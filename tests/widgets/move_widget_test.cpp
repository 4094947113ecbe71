/*
 * Tests the straight and circular move widgets by stepping each to absolute clock values and
 * comparing anchor, transparency and dead flag against worked positions. Both kinds read a start
 * and end point and a time to live, interpolate the position, and are dead once the clock reaches
 * that time. The path is read on load but not saved or exposed as properties. A last test checks
 * that a moving child of a group is drawn at its interpolated anchor.
 */
#include "widgets/move_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

struct Place {
  int32_t t;
  double left;
  double top;
  bool dead;
};

// Steps the widget to each clock value and compares where it stands.
void ExpectPath(const Ref<TMoveWidget>& w, const std::vector<Place>& places, double tolerance,
                const std::string& what) {
  for (const Place& p : places) {
    // Update takes a delta, so the step is computed from the widget's own current time.
    w->Update(p.t - w->GetCurrentTime());
    EXPECT_NEAR(w->GetAnchorLeft(), p.left, tolerance) << what << " at " << p.t;
    EXPECT_NEAR(w->GetAnchorTop(), p.top, tolerance) << what << " at " << p.t;
    EXPECT_EQ(w->GetDead(), p.dead) << what << " at " << p.t;
  }
}

TEST_F(WidgetTest, MoveWidgetGoesStraightToItsEndAndDiesThere) {
  Ref<TMoveWidget> w = LoadWidget<TMoveWidget>(
      R"(<widget type="move_widget" timetolive="1000" endposx="100" endposy="50" start_trans_level="255" end_trans_level="0"/>)");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetTransparentLevel(), 255);
  // 12.5 goes to the even neighbour.
  ExpectPath(w, {{0, 0, 0, false}, {250, 25, 12, false}}, 0, "straight");
  // The level drops from 255 toward 0 over the same quarter.
  EXPECT_EQ(w->GetTransparentLevel(), 192);
  // The widget is dead exactly when the clock reaches timetolive.
  ExpectPath(w, {{500, 50, 25, false}, {1000, 100, 50, true}}, 0, "straight");
  EXPECT_EQ(w->GetTransparentLevel(), 0);
  // Past the end it only stays dead.
  w->SetProperty("endposx", Variant(int32_t{300}));
  // Changing the end point after the move has ended does not move the widget again.
  ExpectPath(w, {{1200, 100, 50, true}}, 0, "after the end");

  // Nothing of the path is saved.
  Ref<TMoveWidget> again = LoadWidget<TMoveWidget>(test::SavedXml(Ref<IInterface>(w)));
  again->Update(500);
  // A reload keeps no end point or time to live, so the widget neither moves nor fades.
  EXPECT_EQ(again->GetAnchorLeft(), 0);
  EXPECT_EQ(again->GetTransparentLevel(), 255);
}

TEST_F(WidgetTest, MoveWidgetLoadingStartsAtTheStartPointAndLevel) {
  Ref<TMoveWidget> w = LoadWidget<TMoveWidget>(
      R"(<widget type="move_widget" startposx="7" startposy="x" anchor_left="90" start_trans_level="100" end_trans_level="100" timetolive="100" endposx="107"/>)");
  // startposx overrides anchor_left on load.
  EXPECT_EQ(w->GetAnchorLeft(), 7);
  EXPECT_EQ(w->GetAnchorTop(), 0);  // not a number: the default
  EXPECT_EQ(w->GetTransparentLevel(), 100);
  // Equal levels are never touched by the move.
  w->SetTransparentLevel(30);
  w->Update(50);
  // Halfway from 7 to 107 is 57.
  EXPECT_EQ(w->GetAnchorLeft(), 57);
  // With equal start and end levels, the level set in between is left alone.
  EXPECT_EQ(w->GetTransparentLevel(), 30);
  // The path's names are not readable.
  EXPECT_TRUE(w->GetProperty("startposx").IsNull());
}

// A negative clock holds the widget at its start until the clock reaches 0.
TEST_F(WidgetTest, NegativeClockDelaysTheMove) {
  Ref<TMoveWidget> w = LoadWidget<TMoveWidget>(
      R"(<widget type="move_widget" currenttime="-500" timetolive="1000" startposx="10" endposx="110"/>)");
  // At 500 of 1000 ms the widget is halfway from 10 to 110, so 60.
  ExpectPath(w, {{-250, 10, 0, false}, {0, 10, 0, false}, {500, 60, 0, false}}, 0, "delayed");
}

TEST_F(WidgetTest, CircularMotionFollowsItsArc) {
  Ref<TMoveWidget> w = LoadWidget<TMoveWidget>(
      R"(<widget type="circular_motion_widget" timetolive="1000" startposx="100" endposy="100"/>)");
  ASSERT_TRUE(w);
  // A quarter circle around the origin from (100, 0) to (0, 100); at half time it is at 45
  // degrees, 100 * cos 45 = 70.7107.
  ExpectPath(w, {{0, 100, 0, false}, {500, 70.7107, 70.7107, false}, {1000, 0, 100, true}}, 1e-3,
             "quarter");
  // A start in the left half passes through the left side.
  Ref<TMoveWidget> left = LoadWidget<TMoveWidget>(
      R"(<widget type="circular_motion_widget" timetolive="1000" startposx="-100" startposy="1" endposx="-100" endposy="-1"/>)");
  // The radius is sqrt(100 * 100 + 1), so the midpoint on the left side sits at about -100.005.
  ExpectPath(left, {{500, -100.005, 0, false}}, 1e-2, "left");
  // A spiral around (10, 10): the radius grows evenly.
  Ref<TMoveWidget> spiral = LoadWidget<TMoveWidget>(
      R"(<widget type="circular_motion_widget" timetolive="100" centerx="10" centery="10" startposx="20" startposy="10" endposx="10" endposy="40"/>)");
  // The radius grows from 10 to 30 while the angle goes from 0 to 90 degrees; halfway it is 20 at
  // 45 degrees.
  ExpectPath(spiral, {{50, 10 + 20 * 0.70711, 10 + 20 * 0.70711, false}}, 1e-3, "spiral");
}

TEST_F(WidgetTest, MovesWithoutDurationStayAtTheirStartAndKeepTheirLevel) {
  // No timetolive is set, so each kind of move has a duration of zero.
  for (const char* type : {"move_widget", "circular_motion_widget"}) {
    Ref<TMoveWidget> w = LoadWidget<TMoveWidget>(
        std::string(R"(<widget type=")") + type +
        R"(" startposx="30" startposy="40" endposx="0" endposy="0" start_trans_level="200" end_trans_level="0"/>)");
    ASSERT_TRUE(w) << type;
    w->Restart();  // a step of 0 ms at clock 0
    EXPECT_EQ(w->GetAnchorLeft(), 30) << type;
    EXPECT_EQ(w->GetAnchorTop(), 40) << type;
    EXPECT_EQ(w->GetTransparentLevel(), 200) << type;
    EXPECT_FALSE(w->GetDead()) << type;
    w->Update(1);
    // Any step past clock 0 reaches the zero time to live.
    EXPECT_TRUE(w->GetDead()) << type;
  }
}

TEST_F(WidgetTest, MoveWidgetDrawsItsSurfaceWhereItStands) {
  Ref<IWidget> group = LoadWidget(R"(<widget type="group_widget" visible="yes"><widgets>
      <widget type="move_widget" name="m" visible="yes" timetolive="100" startposx="0" endposx="10" endposy="4"/>
    </widgets></widget>)");
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(group);
  Ref<TSurface> picture = Create<TSurface>();
  picture->SetSize(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) picture->SetPixel(x, y, 0xFF123456u);
  }
  // The surface is set through the group using the child's name as a path.
  group->SetProperty("m/surface", Variant(Ref<IInterface>(Ref<ISurface>(picture))));
  // Half of 100 ms, so the child stands at (5, 2), halfway to (10, 4).
  screen->Frame(50);
  Ref<TSurface> t = Create<TSurface>();
  t->SetHasAlpha(true);
  t->SetSize(12, 8);
  group->Draw(t.get(), 0, 0);
  uint32_t c = 0;
  t->GetPixel(c, 5, 2);
  // The 2 x 2 picture covers (5, 2) to (6, 3).
  EXPECT_EQ(c, 0xFF123456u);
  t->GetPixel(c, 6, 3);
  EXPECT_EQ(c, 0xFF123456u);
  c = 0;
  t->GetPixel(c, 4, 2);
  // Columns 4 and 7 lie just outside the picture, so they stay 0.
  EXPECT_EQ(c, 0u);
  t->GetPixel(c, 7, 2);
  EXPECT_EQ(c, 0u);
  // Released by hand because this test builds its own screen outside the fixture.
  Query<IPersistObject2>(group)->ReleaseReferences();
}

}  // namespace
}  // namespace zk
