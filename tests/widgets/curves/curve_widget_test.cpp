#include "widgets/curves/curve_widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../particles/particle_test_util.h"

namespace zk {
namespace {

using test::Canvas;
using test::DemoEffect;
using test::LoadWidget;
using test::Painted;
using test::Pixels;
using test::TRecordingOwner;
using test::WidgetTest;

using Curve = Ref<TCurveWidget>;

// A straight path from (X1, Y1) to (X2, Y2).
std::string Segment(double x1, double y1, double x2, double y2) {
  const auto cell = [](const char* name, int col, int row, double value) {
    return std::string(R"(<paramdef name=")") + name + R"(" col=")" + std::to_string(col) +
           R"(" row=")" + std::to_string(row) + R"(" static="yes" value=")" +
           std::to_string(value) + R"("/>)";
  };
  return R"(<function type="path_segment" name="line"><paramspace><paramdefs>)" +
         cell("X", 0, 0, 0) + cell("Y", 0, 1, 0) + cell("T", 1, 0, 0) + cell("X1", 2, 0, x1) +
         cell("Y1", 2, 1, y1) + cell("X2", 2, 2, x2) + cell("Y2", 2, 3, y2) +
         cell("TotalTime", 2, 4, 1000) + cell("Length", 2, 5, 0) +
         R"(</paramdefs></paramspace></function>)";
}

// A curve with a 1 x 1 red brush (at the brush anchors given) along Path.
Curve MakeCurve(const std::string& attributes, const std::string& path,
                const std::string& brush_anchors = {}) {
  return LoadWidget<TCurveWidget>(
      R"(<widget type="curve_widget" visible="yes" )" + attributes +
      R"(><widgets><widget type="test_box" name="brush" visible="yes" width="1" height="1" color="$FFFF0000" )" +
      brush_anchors + "/></widgets>" + path + "</widget>");
}

// The pixels painted when the owner draws the curve at its anchors.
std::vector<std::string> Drawn(const Curve& c, int32_t w = 12, int32_t h = 8) {
  Ref<TSurface> target = Canvas(w, h);
  c->Draw(target.get(), RoundCoord(c->GetAnchorLeft()), RoundCoord(c->GetAnchorTop()));
  return Painted(*target);
}

std::vector<std::string> Row(int32_t y, int32_t from, int32_t to) {
  std::vector<std::string> out;
  for (int32_t x = from; x <= to; ++x) out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

TEST_F(WidgetTest, CurveStampsTheBrushAlongThePath) {
  Curve c = MakeCurve(R"(smooth="no" drawmode="copyrect" anchor_left="3" anchor_top="-2")",
                      Segment(2, 3, 6, 3));
  ASSERT_TRUE(c);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(c));
  // The path's bounds grown by the brush's size + 1.
  EXPECT_EQ(c->GetRect(), (TRect{0, 1, 8, 5}));
  EXPECT_EQ(c->GetLeft(), 0.0);
  EXPECT_EQ(c->GetWidth(), 8);
  // Five stamps, their top-left corners on the points, where the path lies whatever the
  // widget's anchors.
  Ref<TSurface> target = Canvas(12, 8);
  c->Draw(target.get(), 3, -2);
  EXPECT_EQ(Painted(*target), Row(3, 2, 6));
  EXPECT_EQ(c->GetPointCount(), 4);
  uint32_t pixel = 0;
  target->GetPixel(pixel, 4, 3);
  EXPECT_EQ(pixel, 0xFFFF0000u);

  // The widget's level is the alpha of each stamp and of the whole track.
  Curve faint =
      MakeCurve(R"(smooth="no" drawmode="copyrect" transparentlevel="128")", Segment(2, 3, 6, 3));
  Ref<TRecordingOwner> faint_screen = Create<TRecordingOwner>();
  faint_screen->Attach(Ref<IWidget>(faint));
  Ref<TSurface> faint_target = Canvas(12, 8);
  faint->Draw(faint_target.get(), 0, 0);
  // Hits only on stamped pixels.
  EXPECT_TRUE(faint->ContainsPoint(4, 3, false));
  EXPECT_FALSE(faint->ContainsPoint(4, 2, false));
  EXPECT_FALSE(faint->ContainsPoint(20, 3, false));
  Ref<TSurface> brush = Canvas(1, 1);
  brush->SetPixel(0, 0, 0xFFFF0000);
  Ref<TSurface> track = Canvas(8, 4);
  for (int32_t x = 2; x <= 6; ++x)
    track->Draw(brush.get(), {0, 0, 1, 1}, {x, 2, x + 1, 3}, 128, bmNormal);
  Ref<TSurface> expected = Canvas(12, 8);
  expected->Draw(track.get(), {0, 0, 8, 4}, {0, 1, 8, 5}, 128, bmNormal);
  EXPECT_EQ(Pixels(*faint_target), Pixels(*expected));
}

TEST_F(WidgetTest, CurveSmoothStampsFollowTheCoverage) {
  Curve c = MakeCurve(R"(drawmode="copyrect")", Segment(2, 3, 4, 3),
                      R"(anchor_left="-1" anchor_top="-1")");
  ASSERT_TRUE(c);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(c));
  EXPECT_EQ(c->GetRect(), (TRect{0, 1, 6, 5}));
  Ref<TSurface> target = Canvas(8, 7);
  c->Draw(target.get(), 0, 0);

  // Coverage of the track's pixels in the curve's surface (reported one pixel right of and
  // below where it was measured), each stamped with alpha round(255 x coverage) at the pixel
  // moved by the brush's anchors.
  const int32_t diagonal = 22;  // 255 x (1.5 - sqrt 2)
  const int32_t coverage[5][3] = {{diagonal, 128, diagonal},
                                  {128, 255, 128},
                                  {128, 255, 128},
                                  {128, 255, 128},
                                  {diagonal, 128, diagonal}};
  Ref<TSurface> brush = Canvas(1, 1);
  brush->SetPixel(0, 0, 0xFFFF0000);
  Ref<TSurface> track = Canvas(6, 4);
  for (int32_t i = 0; i < 5; ++i) {
    for (int32_t j = 0; j < 3; ++j) {
      const int32_t x = 2 + i - 1, y = 2 + j - 1;
      track->Draw(brush.get(), {0, 0, 1, 1}, {x, y, x + 1, y + 1},
                  static_cast<uint8_t>(coverage[i][j]), bmNormal);
    }
  }
  Ref<TSurface> expected = Canvas(8, 7);
  expected->Draw(track.get(), {0, 0, 6, 4}, {0, 1, 6, 5}, 255, bmNormal);
  EXPECT_EQ(Pixels(*target), Pixels(*expected));
  EXPECT_EQ(Painted(*target).size(), 15u);
}

TEST_F(WidgetTest, CurveStampCountFollowsTheDrawShift) {
  // A path 100 pixels long: 101 stamps one pixel apart, or 51 two pixels apart.
  const std::pair<const char*, size_t> cases[] = {{"1", 101}, {"2", 51}, {"0.5", 201}};
  for (const auto& [shift, stamps] : cases) {
    Curve c =
        MakeCurve(std::string(R"(smooth="no" drawmode="copyrect" draw_shift=")") + shift + R"(")",
                  Segment(10, 5, 110, 5));
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(Ref<IWidget>(c));
    const size_t painted = Drawn(c, 130, 10).size();
    EXPECT_EQ(painted, std::min<size_t>(stamps, 101)) << shift;
    EXPECT_EQ(static_cast<size_t>(c->GetPlotCount()) + 1, stamps) << shift;
  }
}

TEST_F(WidgetTest, CurveDrawnProgressively) {
  Curve c = MakeCurve(
      R"(smooth="no" drawmode="copyrect" stepping="yes" drawtime="1000" curve_time="500")",
      Segment(2, 3, 6, 3));
  ASSERT_TRUE(c);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(c));
  screen->Prepare();  // the first preparation measures the path
  EXPECT_EQ(c->GetProperty("state").ToInt(), 0);
  struct Step {
    int32_t last_x;  // the track covers x = 2 .. last_x
    int32_t state;
    bool dead;
  };
  // A quarter of the drawing per update; the state trails the end by one update, and the
  // widget, whose time to live is 500 ms, lives until the drawing is complete.
  const Step forward[] = {{3, 0, false}, {4, 0, false}, {5, 0, false},
                          {6, 0, false}, {6, 0, false}, {6, 1, true}};
  for (const Step& s : forward) {
    c->Update(250);
    EXPECT_EQ(Drawn(c), Row(3, 2, s.last_x)) << c->GetProgress();
    EXPECT_EQ(c->GetProperty("state").ToInt(), s.state) << c->GetProgress();
    EXPECT_EQ(c->GetDead(), s.dead) << c->GetProgress();
  }

  // Backwards: from the whole track back to its first point.
  c->SetDead(false);
  c->SetProperty("stepping_direction", Variant(int32_t{-1}));
  EXPECT_EQ(c->GetProgress(), 1.0);
  for (int32_t last_x : {5, 4, 3, 2, 2}) {
    c->Update(250);
    EXPECT_EQ(Drawn(c), Row(3, 2, last_x)) << c->GetProgress();
  }
  // Stopped: only the first point. An update may move the progress by 1.0 at most.
  c->SetProperty("currentT", Variant(0.5));
  c->SetProperty("stepping_direction", Variant(int32_t{0}));
  c->Update(100);
  EXPECT_EQ(Drawn(c), Row(3, 2, 2));
  c->SetProperty("stepping_direction", Variant(int32_t{1}));
  c->Update(5000);
  EXPECT_EQ(c->GetProgress(), 1.0);
  EXPECT_EQ(Drawn(c), Row(3, 2, 6));
}

TEST_F(WidgetTest, CurveWithoutWhatItNeedsDrawsNothing) {
  struct Case {
    const char* name;
    std::string xml;
  };
  const Case cases[] = {
      {"no brush", R"(<widget type="curve_widget" visible="yes" smooth="no" stepping="yes">)" +
                       Segment(2, 3, 6, 3) + "</widget>"},
      {"no path",
       R"(<widget type="curve_widget" visible="yes" stepping="yes"><widgets><widget type="test_box" visible="yes" width="1" height="1"/></widgets></widget>)"},
      {"no draw shift",
       R"(<widget type="curve_widget" visible="yes" draw_shift="0" stepping="yes"><widgets><widget type="test_box" visible="yes" width="1" height="1"/></widgets>)" +
           Segment(2, 3, 6, 3) + "</widget>"},
      {"no draw time",
       R"(<widget type="curve_widget" visible="yes" drawtime="0" smooth="no" stepping="yes"><widgets><widget type="test_box" visible="yes" width="1" height="1"/></widgets>)" +
           Segment(2, 3, 6, 3) + "</widget>"},
      // A Bezier curve whose points coincide has no step to draw.
      {"point-like Bezier",
       R"(<widget type="curve_widget" visible="yes" stepping="yes"><widgets><widget type="test_box" visible="yes" width="1" height="1"/></widgets>)"
       R"(<function type="path_bezier"><paramspace><paramdefs>)"
       R"(<paramdef name="X" col="0" row="0" static="yes"/><paramdef name="Y" col="0" row="1" static="yes"/>)"
       R"(<paramdef name="T" col="1" row="0" static="yes"/>)"
       R"(<paramdef name="x1" col="2" row="0" static="yes" value="3"/><paramdef name="y1" col="2" row="1" static="yes" value="3"/>)"
       R"(<paramdef name="x2" col="2" row="2" static="yes" value="3"/><paramdef name="y2" col="2" row="3" static="yes" value="3"/>)"
       R"(<paramdef name="TotalTime" col="2" row="4" static="yes" value="1000"/><paramdef name="Length" col="2" row="5" static="yes"/>)"
       R"(<paramdef name="xm1" col="2" row="6" static="yes" value="3"/><paramdef name="ym1" col="2" row="7" static="yes" value="3"/>)"
       R"(<paramdef name="xm2" col="2" row="8" static="yes" value="3"/><paramdef name="ym2" col="2" row="9" static="yes" value="3"/>)"
       R"(</paramdefs></paramspace></function></widget>)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Curve c = LoadWidget<TCurveWidget>(k.xml);
    ASSERT_TRUE(c);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(Ref<IWidget>(c));
    for (int i = 0; i < 3; ++i) screen->Frame(400);
    const std::string name = k.name;
    if (name == "no draw time") {
      // No progress without a draw time: the track stays at its first point.
      EXPECT_EQ(c->GetProgress(), 0.0);
      EXPECT_EQ(Drawn(c).size(), 1u);
      continue;
    }
    if (name != "point-like Bezier") {
      EXPECT_EQ(c->GetRect(), TRect{});
    }
    EXPECT_TRUE(Drawn(c).empty());
    EXPECT_FALSE(c->ContainsPoint(0, 0, true));
  }
}

TEST_F(WidgetTest, CurveIsCutToTheCurveArea) {
  Curve c = MakeCurve(R"(smooth="no" drawmode="copyrect")", Segment(790, 2, 900, 2));
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(c));
  EXPECT_EQ(c->GetRect(), (TRect{788, 0, kCurveAreaWidth, 4}));
  EXPECT_EQ(Drawn(c, 820, 10), Row(2, 790, 799));
}

TEST_F(WidgetTest, CurveProperties) {
  Curve c = MakeCurve(R"(fillcolor="$80102030")", Segment(2, 3, 6, 3));
  ASSERT_TRUE(c);
  EXPECT_EQ(static_cast<uint32_t>(c->GetProperty("fillcolor").ToInt()), 0x80102030u);
  EXPECT_EQ(c->GetProperty("drawmode").ToInt(), 1);
  EXPECT_EQ(c->GetTimeToLive(), 100000);
  c->SetProperty("drawmode", Variant("copyrect"));
  EXPECT_EQ(c->GetProperty("drawmode").ToInt(), 0);
  c->SetProperty("drawmode", Variant("anything"));
  EXPECT_EQ(c->GetProperty("drawmode").ToInt(), 1);
  c->SetProperty("fillcolor", Variant("$FF00FF00"));
  EXPECT_EQ(static_cast<uint32_t>(c->GetProperty("fillcolor").ToInt()), 0xFF00FF00u);
  c->SetProperty("currentT", Variant("not a number"));
  EXPECT_EQ(c->GetProgress(), 0.0);
  c->SetProperty("currentT", Variant(0.75));
  EXPECT_EQ(c->GetProgress(), 0.75);

  const std::string xml = test::SavedXml(Ref<IInterface>(c));
  for (const char* part : {R"(curve_time="100000")", R"(draw_shift="1")", R"(smooth="yes")",
                           R"(stepping="no")", R"(drawtime="1000")", R"(drawmode="fillcolor")",
                           R"(blendingmode="normal")", R"(fillcolor=)", R"(type="path_segment")"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
  }
}

TEST_F(WidgetTest, CurveDemoDrawsAQuarterCircle) {
  Curve c = DemoEffect<TCurveWidget>("trail");
  ASSERT_TRUE(c);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(c));
  screen->Prepare();
  // A quarter of a circle of radius 60: about 94 steps.
  std::vector<size_t> painted;
  for (int i = 0; i < 5; ++i) {
    screen->Frame(250);
    Ref<TSurface> target = Canvas(200, 200);
    c->Draw(target.get(), 0, 0);
    painted.push_back(Painted(*target).size());
    // Every painted pixel lies near the circle.
    for (const std::string& p : Painted(*target)) {
      const double x = std::stoi(p.substr(0, p.find(','))) - 100;
      const double y = std::stoi(p.substr(p.find(',') + 1)) - 100;
      EXPECT_NEAR(std::hypot(x, y), 60.0, 3.5) << p;
    }
  }
  EXPECT_EQ(c->GetPointCount(), 94);
  EXPECT_LT(painted[0], painted[1]);
  EXPECT_LT(painted[1], painted[2]);
  EXPECT_LT(painted[2], painted[3]);
  EXPECT_EQ(painted[3], painted[4]);
  // Complete: the state says so one update after the end.
  EXPECT_EQ(c->GetProperty("state").ToInt(), 0);
  screen->Frame(250);
  EXPECT_EQ(c->GetProperty("state").ToInt(), 1);
}

}  // namespace
}  // namespace zk
