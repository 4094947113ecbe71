#include "widgets/transforms/contour_sector_widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/found.h"
#include "transform_test_util.h"

namespace zk {
namespace {

using test::PatternColor;
using test::Pixel;
using test::Target;
using test::TDotsBox;
using Dots = std::vector<TDotsBox::TDot>;

constexpr uint32_t kSolid = 0xFF102030u;
constexpr uint32_t kGreen = 0x00FF00u;  // the contour's colour bits

class ContourTest : public test::TransformTest {
 protected:
  // A contour widget at (100, 100) around a W x H dots box at (child_x, 0).
  Ref<TContourWidget> Contour(const std::string& attrs, int32_t w, int32_t h, const Dots& dots,
                              const std::string& child_attrs = R"(visible="yes")") {
    Ref<TContourWidget> c = Attached<TContourWidget>(
        R"(<widget type="contour_widget" visible="yes" mousestop="yes" anchor_left="100" anchor_top="100" )" +
        attrs + R"(><widgets><widget type="test_dots" )" + child_attrs + R"( width=")" +
        std::to_string(w) + R"(" height=")" + std::to_string(h) + R"("/></widgets></widget>)");
    if (c) test::Found(Query<TDotsBox>(c->GetWidget()))->dots = dots;
    return c;
  }
  // The widget's rendered image.
  static ISurface& Image(const Ref<TContourWidget>& c) {
    Ref<TSurface> target = Target(300, 300);
    c->Draw(target.get(), 100, 100);
    return *c->GetSurface();
  }
};

TEST_F(ContourTest, ThinOutlineAroundAPixelAndALine) {
  // One solid pixel in the middle of a 5 x 5 child: sides at full alpha, corners at half.
  Ref<TContourWidget> c = Contour(R"(contourcolor="$FF00FF00")", 5, 5, {{2, 2, kSolid}});
  ISurface& s = Image(c);
  ASSERT_EQ(s.GetWidth(), 7);
  const uint32_t full = 0xFF000000u | kGreen, half = 0x80000000u | kGreen;  // Round(127.5)
  const std::vector<uint32_t> expected = {0, 0, 0,    0,      0,    0, 0,   //
                                          0, 0, 0,    0,      0,    0, 0,   //
                                          0, 0, half, full,   half, 0, 0,   //
                                          0, 0, full, kSolid, full, 0, 0,   //
                                          0, 0, half, full,   half, 0, 0,   //
                                          0, 0, 0,    0,      0,    0, 0,   //
                                          0, 0, 0,    0,      0,    0, 0};
  EXPECT_EQ(test::Words(s), expected);

  // A line of three: full rows above and below, one pixel beyond each end, half corners.
  c = Contour(R"(contourcolor="$FF00FF00")", 5, 1,
              {{1, 0, kSolid}, {2, 0, kSolid}, {3, 0, kSolid}});
  const std::vector<uint32_t> line = {0, half, full,   full,   full,   half, 0,  //
                                      0, full, kSolid, kSolid, kSolid, full, 0,  //
                                      0, half, full,   full,   full,   half, 0};
  EXPECT_EQ(test::Words(Image(c)), line);
}

TEST_F(ContourTest, ThickOutlineFadesTowardsTheCornersAndStopsAtSolidPixels) {
  Ref<TContourWidget> c =
      Contour(R"(contourcolor="$C800FF00" contourthickness="3")", 7, 7, {{3, 3, kSolid}});
  ISurface& s = Image(c);
  ASSERT_EQ(s.GetWidth(), 13);
  // The pixel is (6, 6) of the image; every point within 3 steps on both axes gets
  // min(1, 9 / d^2) of the alpha 200.
  for (int32_t dy = -4; dy <= 4; ++dy)
    for (int32_t dx = -4; dx <= 4; ++dx) {
      uint32_t want = 0;
      if (dx == 0 && dy == 0) {
        want = kSolid;
      } else if (std::abs(dx) <= 3 && std::abs(dy) <= 3) {
        const double w = std::min(1.0, 9.0 / (dx * dx + dy * dy));
        want = static_cast<uint32_t>(std::nearbyint(200 * w)) << 24 | kGreen;
      }
      EXPECT_EQ(Pixel(s, 6 + dx, 6 + dy), want) << dx << "," << dy;
    }
  EXPECT_EQ(Pixel(s, 9, 9), 0x64000000u | kGreen);  // 0.5 at (3, 3)
  EXPECT_EQ(Pixel(s, 7, 7), 0xC8000000u | kGreen);

  // A solid pixel two to the right is not painted over.
  c = Contour(R"(contourcolor="$FF00FF00" contourthickness="3")", 7, 7,
              {{3, 3, kSolid}, {5, 3, kSolid}});
  ISurface& t = Image(c);
  EXPECT_EQ(Pixel(t, 7, 6), 0xFF000000u | kGreen);  // between the two
  EXPECT_EQ(Pixel(t, 8, 6), kSolid);
}

TEST_F(ContourTest, FrameOfThicknessAroundTheChildWhereItWouldStand) {
  Ref<TContourWidget> c = Contour(R"(contourthickness="2" contourcolor="$FF00FF00")", 40, 20,
                                  {{0, 0, kSolid}, {39, 19, kSolid}});
  EXPECT_EQ(c->GetWidth(), 44);
  EXPECT_EQ(c->GetHeight(), 24);
  EXPECT_EQ(c->GetRect(), (TRect{98, 98, 142, 122}));
  Ref<TSurface> target = Target(300, 300);
  c->Draw(target.get(), 100, 100);
  EXPECT_EQ(Pixel(*target, 100, 100), kSolid);
  EXPECT_EQ(Pixel(*target, 139, 119), kSolid);
  EXPECT_EQ(Pixel(*target, 98, 100), 0xFF000000u | kGreen);
  EXPECT_TRUE(c->ContainsPoint(98, 100, false));  // the outline catches the mouse too
  EXPECT_FALSE(c->ContainsPoint(120, 110, false));

  // No outline at thickness 0, nor at a negative thickness (taken as 0).
  for (const char* t : {"0", "-3"}) {
    c = Contour(std::string(R"(contourcolor="$FF00FF00" contourthickness=")") + t + "\"", 5, 5,
                {{2, 2, kSolid}});
    EXPECT_EQ(c->GetRect(), (TRect{100, 100, 105, 105})) << t;
    ISurface& s = Image(c);
    EXPECT_EQ(s.GetStatistics(0).OpaqueCount, 1) << t;
    EXPECT_EQ(c->GetProperty("contourthickness").ToInt(), std::atoi(t));
  }
  // Without a child: the empty rectangle at the anchors.
  Ref<TContourWidget> empty = Attached<TContourWidget>(
      R"(<widget type="contour_widget" anchor_left="10.6" anchor_top="3"/>)");
  EXPECT_EQ(empty->GetRect(), (TRect{11, 3, 11, 3}));
}

TEST_F(ContourTest, ClearPixelsUnderTheLimitTakeTheColourAndHiddenChildrenOnlyTheOutline) {
  // Alpha 100 counts as clear under the limit 128: outlined over, not outlined itself. The
  // default colour (alpha 0) keeps its alpha and gives it black.
  const Dots dots = {{2, 2, kSolid}, {3, 2, 0x64FFFFFFu}, {0, 0, 0x64FFFFFFu}};
  Ref<TContourWidget> c = Contour(R"(alphalimit="128")", 5, 5, dots);
  ISurface& s = Image(c);
  EXPECT_EQ(Pixel(s, 4, 3), 0x64000000u);
  EXPECT_EQ(Pixel(s, 1, 1), 0x64FFFFFFu);  // no solid pixel next to it
  EXPECT_EQ(Pixel(s, 2, 3), 0u);           // invisible outline on a clear pixel
  EXPECT_EQ(c->GetContourColor(), 0u);

  // A hidden child: the outline from its drawing, without the child.
  c = Contour(R"(contourcolor="$FF00FF00")", 5, 5, {{2, 2, kSolid}}, R"(visible="no")");
  ISurface& h = Image(c);
  EXPECT_EQ(Pixel(h, 3, 3), 0u);
  EXPECT_EQ(Pixel(h, 4, 3), 0xFF000000u | kGreen);
  // Without the outline a hidden child leaves nothing; a visible one shows alone.
  c->SetProperty("showcontour", Variant(false));
  EXPECT_EQ(Image(c).GetStatistics(0).OpaqueCount, 0);
  c->GetWidget()->SetVisible(true);
  c->SetProperty("need_to_repaint", Variant(true));
  EXPECT_EQ(test::Words(Image(c)), test::Words(*[] {
              Ref<TSurface> s = Target(7, 7);
              s->SetPixel(3, 3, kSolid);
              return s;
            }()));
}

TEST_F(ContourTest, NewSettingsRenderAgain) {
  Ref<TContourWidget> c = Contour(R"(contourcolor="$FF00FF00")", 5, 5, {{2, 2, kSolid}});
  Ref<TDotsBox> box = Query<TDotsBox>(c->GetWidget());
  Image(c);
  EXPECT_EQ(box->draws, 1);
  c->SetChanged(false);
  c->SetProperty("contourcolor", Variant("$FFFF0000"));
  EXPECT_TRUE(c->GetChanged());
  EXPECT_EQ(c->GetProperty("contourcolor").ToInt(), static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(Pixel(Image(c), 4, 3), 0xFFFF0000u);
  EXPECT_EQ(box->draws, 2);
  c->SetProperty("contourcolor", Variant("$FFFF0000"));
  c->SetProperty("alphalimit", Variant("high"));  // no number: unchanged
  Image(c);
  EXPECT_EQ(box->draws, 2);
  c->SetProperty("contourthickness", Variant(int32_t{2}));
  EXPECT_EQ(Image(c).GetWidth(), 9);
  EXPECT_EQ(box->draws, 3);
  const std::string saved = test::SavedXml(Ref<IInterface>(c));
  for (const char* attr : {R"(alphalimit="0")", R"(contourcolor="$FFFF0000")",
                           R"(contourthickness="2")", R"(showcontour="yes")"})
    EXPECT_NE(saved.find(attr), std::string::npos) << saved;
}

// --- Cut sector ---

class CutSectorTest : public test::TransformTest {
 protected:
  Ref<TCutSectorWidget> Sector(const std::string& attrs) {
    return Attached<TCutSectorWidget>(
        R"(<widget type="cutsector_widget" visible="yes" mousestop="yes" anchor_left="20" anchor_top="10" centerx="4" centery="4" )" +
        attrs +
        R"(><widgets><widget type="test_pattern" visible="yes" mousestop="yes" width="9" height="9"/></widgets></widget>)");
  }
};

TEST_F(CutSectorTest, PixelsWhoseDirectionLiesInTheSectorBecomeTransparent) {
  struct Case {
    const char* attrs;
    // Cut or not at: centre, right, below, left, above, right-below, right-above, left-below.
    std::vector<bool> cut;
  };
  const std::vector<TPoint> points = {{4, 4}, {7, 4}, {4, 7}, {1, 4},
                                      {4, 1}, {7, 7}, {7, 1}, {1, 7}};
  const Case cases[] = {
      {"", {false, false, false, false, false, false, false, false}},
      {R"(startangle="0" endangle="90")", {true, true, false, false, false, true, false, false}},
      {R"(startangle="-45" endangle="45")", {true, true, false, false, false, false, true, false}},
      {R"(startangle="0" endangle="360")", {true, true, true, true, true, true, true, true}},
      {R"(startangle="270" endangle="450")",
       {false, false, false, false, true, false, true, false}},
      {R"(startangle="90" endangle="180.5")",
       {false, false, true, true, false, false, false, true}},
  };
  for (const Case& c : cases) {
    Ref<TCutSectorWidget> w = Sector(c.attrs);
    EXPECT_EQ(w->GetRect(), (TRect{20, 10, 29, 19}));
    Ref<TSurface> target = Target(40, 30);
    w->Draw(target.get(), 20, 10);
    for (size_t i = 0; i < points.size(); ++i) {
      const TPoint p = points[i];
      EXPECT_EQ(Pixel(*target, 20 + p.X, 10 + p.Y), c.cut[i] ? 0u : PatternColor(p.X, p.Y))
          << c.attrs << " at " << p.X << "," << p.Y;
      EXPECT_EQ(w->ContainsPoint(20 + p.X, 10 + p.Y, false), !c.cut[i]) << c.attrs;
    }
  }
}

TEST_F(CutSectorTest, NewValuesRenderAgainAndAreSaved) {
  Ref<TCutSectorWidget> w = Sector(R"(startangle="0" endangle="90")");
  Ref<test::TPatternBox> box = Query<test::TPatternBox>(w->GetWidget());
  Ref<TSurface> target = Target(40, 30);
  w->Draw(target.get(), 20, 10);
  w->SetChanged(false);
  w->SetProperty("endangle", Variant(90.0));  // the same
  w->Draw(target.get(), 20, 10);
  EXPECT_EQ(box->draws, 1);
  EXPECT_FALSE(w->GetChanged());
  w->SetProperty("centerx", Variant(0.0));
  EXPECT_TRUE(w->GetChanged());
  target = Target(40, 30);
  w->Draw(target.get(), 20, 10);
  EXPECT_EQ(box->draws, 2);
  EXPECT_EQ(Pixel(*target, 21, 14), 0u);  // now right of the new centre
  EXPECT_EQ(w->GetProperty("centerx").ToDouble(), 0.0);
  w->SetProperty("startangle", Variant("wide"));
  EXPECT_EQ(w->GetProperty("startangle").ToDouble(), 0.0);
  const std::string saved = test::SavedXml(Ref<IInterface>(w));
  for (const char* attr :
       {R"(centerx="0")", R"(centery="4")", R"(startangle="0")", R"(endangle="90")"})
    EXPECT_NE(saved.find(attr), std::string::npos) << saved;
}

}  // namespace
}  // namespace zk
