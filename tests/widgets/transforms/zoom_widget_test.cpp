#include "widgets/transforms/zoom_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transform_test_util.h"

namespace zk {
namespace {

using test::PatternColor;
using test::Pixel;
using test::Target;
using test::TPatternBox;
using Rects = std::vector<TRect>;

std::string WithChild(const std::string& type, const std::string& attrs, int32_t w = 8,
                      int32_t h = 4, const std::string& child_attrs = "") {
  return R"(<widget type=")" + type + R"(" name="z" visible="yes" mousestop="yes" )" + attrs +
         R"(><widgets><widget type="test_pattern" name="box" visible="yes" mousestop="yes" width=")" +
         std::to_string(w) + R"(" height=")" + std::to_string(h) + "\" " + child_attrs +
         "/></widgets></widget>";
}

class SmoothMoveTest : public test::TransformTest {
 protected:
  Ref<TSmoothMoveWidget> Smooth(const std::string& attrs = "") {
    return Attached<TSmoothMoveWidget>(WithChild("smooth_move_widget", attrs));
  }
  static Ref<TPatternBox> Box(const Ref<TTransformWidget>& w) {
    return Query<TPatternBox>(w->GetWidget());
  }
};

TEST_F(SmoothMoveTest, AnchorsSplitIntoTheWholePartAndAQuantisedFraction) {
  struct Case {
    const char* step;  // "sampling_step" attribute, or "" for the default
    double value;
    double anchor;
    double fraction;
  };
  const Case cases[] = {
      {"", 10.6, 10, 0.5},  {"", -3.3, -4, 0.5},    {"", 10.75, 10, 0.75},   {"", 10.0, 10, 0.0},
      {"", -2.0, -2, 0.0},  {"", 0.2, 0, 0.0},      {"1", 10.9, 10, 0.0},    {"2", 10.9, 10, 0.0},
      {"0.5", 3.7, 3, 0.5}, {"0", 3.375, 3, 0.375}, {"-1", 3.375, 3, 0.375},
  };
  for (const Case& c : cases) {
    Ref<TSmoothMoveWidget> w =
        Smooth(*c.step ? std::string("sampling_step=\"") + c.step + "\"" : std::string());
    w->SetProperty("anchor_left", Variant(c.value));
    w->SetProperty("anchor_top", Variant(c.value));
    EXPECT_EQ(w->GetProperty("anchor_left").ToDouble(), c.anchor) << c.step << " " << c.value;
    EXPECT_EQ(w->GetAnchorTop(), c.anchor) << c.step << " " << c.value;
    EXPECT_DOUBLE_EQ(w->GetFractionX(), c.fraction) << c.step << " " << c.value;
    EXPECT_DOUBLE_EQ(w->GetFractionY(), c.fraction) << c.step << " " << c.value;
  }
  // Loading splits the loaded anchors too; the stored form keeps the whole parts.
  Ref<TSmoothMoveWidget> w = Smooth(R"(anchor_left="10.6" anchor_top="-3.3")");
  EXPECT_EQ(w->GetAnchorLeft(), 10);
  EXPECT_EQ(w->GetAnchorTop(), -4);
  EXPECT_EQ(w->GetFractionX(), 0.5);
  EXPECT_EQ(w->GetFractionY(), 0.5);
  EXPECT_EQ(w->GetRect(), (TRect{10, -4, 19, 1}));  // one pixel larger than the 8 x 4 child
  const std::string saved = test::SavedXml(Ref<IInterface>(w));
  EXPECT_NE(saved.find(R"(anchor_left="10")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(sampling_step="0.25")"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("caching"), std::string::npos) << saved;
}

TEST_F(SmoothMoveTest, OnlyANewQuantisedFractionRendersAgain) {
  Ref<TSmoothMoveWidget> w = Smooth();
  Ref<TPatternBox> box = Box(w);
  Ref<TSurface> target = Target(40, 20);
  w->SetAnchorLeft(10.6);
  screen->Prepare();
  w->Draw(target.get(), 10, 0);
  EXPECT_EQ(box->draws, 1);
  w->SetAnchorLeft(10.7);  // still 0.5
  EXPECT_TRUE(screen->Prepare().empty());
  w->Draw(target.get(), 10, 0);
  EXPECT_EQ(box->draws, 1);
  w->SetAnchorLeft(10.75);
  EXPECT_EQ(screen->Prepare(), (Rects{{10, 0, 19, 5}, {10, 0, 19, 5}}));
  w->Draw(target.get(), 10, 0);
  EXPECT_EQ(box->draws, 2);
  w->SetAnchorLeft(11.75);  // moved by a whole pixel: the image stays
  w->Draw(target.get(), 11, 0);
  EXPECT_EQ(box->draws, 2);
}

TEST_F(SmoothMoveTest, HalfAPixelShiftBlendsNeighboursAndWholeAnchorsCopyExactly) {
  Ref<TSmoothMoveWidget> w = Smooth(R"(anchor_left="2" anchor_top="1")");
  Ref<TSurface> target = Target(12, 6);
  w->Draw(target.get(), 2, 1);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(*target, 2 + x, 1 + y), PatternColor(x, y));
  EXPECT_EQ(Pixel(*target, 10, 1), 0u);

  // Half a pixel to the right: the kept image is the child's image shifted by (0.5, 0).
  w->SetAnchorLeft(2.5);
  w->Draw(target.get(), 2, 1);
  Ref<ISurface> image = w->GetWidget()->GetImage();
  Ref<TSurface> expected = Target(9, 5);
  expected->DrawShifted(image.get(), 0.5, 0.0);
  EXPECT_EQ(test::Words(*w->GetSurface()), test::Words(*expected));
  // The first column is half the child's first pixel: half transparent.
  EXPECT_LT(Pixel(*w->GetSurface(), 0, 0) >> 24, 0xC0u);
  EXPECT_GT(Pixel(*w->GetSurface(), 0, 0) >> 24, 0x40u);
}

TEST_F(SmoothMoveTest, SamplingStepIsLimitedAndSizesTheCache) {
  struct Case {
    double step;
    double stored;
    int32_t cache;
  };
  const Case cases[] = {{0.25, 0.25, 4}, {1, 1, 1}, {2, 1, 1},
                        {-1, 0, 0},      {0, 0, 0}, {0.3, 0.3, 3}};
  for (const Case& c : cases) {
    Ref<TSmoothMoveWidget> w = Smooth(R"(caching="yes")");
    w->SetProperty("sampling_step", Variant(c.step));
    EXPECT_EQ(w->GetProperty("sampling_step").ToDouble(), c.stored) << c.step;
    EXPECT_EQ(w->GetCacheSize(), c.cache) << c.step;
  }
  Ref<TSmoothMoveWidget> w = Smooth();
  EXPECT_EQ(w->GetCacheSize(), 0);
  w->SetProperty("caching", Variant(true));
  EXPECT_TRUE(w->GetProperty("caching").ToBool());
  EXPECT_EQ(w->GetCacheSize(), 4);
  w->SetProperty("caching", Variant("perhaps"));  // no Boolean: unchanged
  EXPECT_TRUE(w->GetCaching());
  EXPECT_NE(test::SavedXml(Ref<IInterface>(w)).find(R"(caching="yes")"), std::string::npos);
}

TEST_F(SmoothMoveTest, CachedShiftsAreReusedUntilTheChildChanges) {
  Ref<TSmoothMoveWidget> w = Smooth(R"(caching="yes")");
  Ref<TPatternBox> box = Box(w);
  Ref<TSurface> target = Target(40, 20);
  std::vector<std::vector<uint32_t>> images;
  for (double x : {10.0, 10.25, 10.5, 10.0, 10.25, 10.5}) {
    w->SetAnchorLeft(x);
    w->Draw(target.get(), 10, 0);
    images.push_back(test::Words(*w->GetSurface()));
  }
  EXPECT_EQ(box->draws, 3);  // one child image per fraction
  EXPECT_EQ(w->GetCachedImageCount(), 3);
  EXPECT_EQ(images[3], images[0]);
  EXPECT_EQ(images[5], images[2]);
  EXPECT_NE(images[1], images[0]);

  // A change of the child drops the kept images.
  box->SetChanged(true);
  screen->Prepare();
  EXPECT_EQ(w->GetCachedImageCount(), 0);
  w->Draw(target.get(), 10, 0);
  EXPECT_EQ(box->draws, 4);

  // Cached or not, a fraction gives the same image.
  Ref<TSmoothMoveWidget> plain = Smooth();
  plain->SetAnchorLeft(10.5);
  plain->Draw(target.get(), 10, 0);
  EXPECT_EQ(test::Words(*plain->GetSurface()), images[2]);
}

// --- Zoom widget ---

class ZoomTest : public SmoothMoveTest {
 protected:
  Ref<TZoomWidget> Zoom(const std::string& attrs, int32_t w = 8, int32_t h = 4,
                        const std::string& child_attrs = "") {
    return Attached<TZoomWidget>(WithChild("zoom_widget", attrs, w, h, child_attrs));
  }
};

TEST_F(ZoomTest, ThePivotStaysAtTheAnchorPoint) {
  struct Case {
    const char* attrs;
    TRect rect;
  };
  const Case cases[] = {
      {R"(anchor_left="100" anchor_top="50" centerx="20" centery="10" zoom="2")",
       {60, 30, 60 + 201, 30 + 201}},
      {R"(anchor_left="100" anchor_top="50" zoom="0.5")", {100, 50, 151, 101}},
      {R"(anchor_left="100" anchor_top="50" zoom="1")", {100, 50, 201, 151}},
      {R"(anchor_left="100" anchor_top="50" zoomx="-1.5" zoomy="0.3" centerx="3" centery="5")",
       {96, 49, 96 + 151, 49 + 31}},
  };
  for (const Case& c : cases) {
    Ref<TZoomWidget> z = Zoom(c.attrs, 100, 100);
    EXPECT_EQ(z->GetRect(), c.rect) << c.attrs;
  }
  Ref<TZoomWidget> z = Attached<TZoomWidget>(
      R"(<widget type="zoom_widget" anchor_left="7" anchor_top="3" zoom="2" centerx="4"/>)");
  EXPECT_EQ(z->GetRect(), (TRect{7, 3, 7, 3}));
}

TEST_F(ZoomTest, ZoomedPixelsComeFromTheScaledChild) {
  // Scale 2 about the child's pixel (1, 1): the widget starts 2 pixels left and up of its
  // anchor and every child pixel becomes a 2 x 2 block.
  Ref<TZoomWidget> z = Zoom(R"(anchor_left="10" anchor_top="10" zoom="2" centerx="1" centery="1")");
  EXPECT_EQ(z->GetRect(), (TRect{8, 8, 8 + 17, 8 + 9}));
  Ref<TSurface> target = Target(30, 20);
  z->Draw(target.get(), 10, 10);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(Pixel(*target, 8 + x, 8 + y), PatternColor(x / 2, y / 2)) << x << "," << y;
  EXPECT_EQ(Pixel(*target, 24, 8), 0u);

  // A pivot at a half pixel of the scaled image: sampled half a source pixel further on.
  z->SetProperty("centerx", Variant(1.25));
  z->SetProperty("need_to_repaint", Variant(true));
  target = Target(30, 20);
  z->Draw(target.get(), 10, 10);
  // |2| x 1.25 = 2.5: the image starts 2 pixels left of the anchor; pixel d shows d / 2 + 0.25.
  for (int32_t x = 0; x < 15; ++x)
    EXPECT_EQ(Pixel(*target, 8 + x, 8), PatternColor((2 * x + 1) / 4, 0)) << x;

  // A negative scale mirrors the child, sampling from the source's far edge: the first column
  // of the 9 pixel wide image lies beyond it.
  Ref<TZoomWidget> m = Zoom(R"(zoomx="-1" zoomy="1")");
  target = Target(10, 5);
  m->Draw(target.get(), 0, 0);
  EXPECT_EQ(m->GetRect(), (TRect{0, 0, 9, 5}));
  EXPECT_EQ(Pixel(*target, 0, 0), 0u);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Pixel(*target, x + 1, 0), PatternColor(7 - x, 0)) << x;
}

TEST_F(ZoomTest, AtScaleOneItRendersLikeTheSmoothMoveWidget) {
  Ref<TZoomWidget> z = Zoom(R"(anchor_left="4.5" anchor_top="2.25" centerx="3" centery="1")");
  Ref<TSmoothMoveWidget> s = Smooth(R"(anchor_left="4.5" anchor_top="2.25")");
  Ref<TSurface> target = Target(20, 10);
  z->Draw(target.get(), 1, 1);
  s->Draw(target.get(), 1, 1);
  EXPECT_EQ(test::Words(*z->GetSurface()), test::Words(*s->GetSurface()));
  EXPECT_EQ(z->GetRect(), (TRect{1, 1, 10, 6}));
}

TEST_F(ZoomTest, ScalesAreStoredAsLoadedAndSavedAsOneZoomWhenEqual) {
  struct Case {
    const char* attrs;
    float zx, zy;
    bool smooth;
    std::vector<std::string> saved, not_saved;
  };
  const Case cases[] = {
      {R"(zoom="2" zoomy="3")", 2, 3, false, {R"(zoomx="2")", R"(zoomy="3")"}, {"zoom="}},
      {R"(zoom="2")", 2, 2, false, {R"(zoom="2")", R"(smooth="no")"}, {"zoomx", "zoomy"}},
      {R"(smooth="yes" centerx="1.5")",
       1,
       1,
       true,
       {R"(zoom="1")", R"(smooth="yes")", R"(centerx="1.5")", R"(centery="0")"},
       {"zoomx"}},
      // Loaded scales of magnitude 0.01 or less are limited as the setters limit them.
      {R"(zoom="0")", 0.01f, 0.01f, false, {R"(zoom="0.01")"}, {}},
      {R"(zoomx="-0.005" zoomy="-2")", 0.01f, -2, false, {R"(zoomy="-2")"}, {}},
  };
  for (const Case& c : cases) {
    Ref<TZoomWidget> z = Zoom(c.attrs);
    EXPECT_EQ(z->GetZoomX(), c.zx) << c.attrs;
    EXPECT_EQ(z->GetZoomY(), c.zy) << c.attrs;
    EXPECT_EQ(z->GetSmooth(), c.smooth) << c.attrs;
    const std::string saved = test::SavedXml(Ref<IInterface>(z));
    for (const std::string& s : c.saved) EXPECT_NE(saved.find(s), std::string::npos) << saved;
    for (const std::string& s : c.not_saved) EXPECT_EQ(saved.find(s), std::string::npos) << saved;
  }
  // Created in code the widget scales smoothly.
  Ref<TZoomWidget> created = Query<TZoomWidget>(CreateObjectFromText("zoom_widget{}"));
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->GetSmooth());
}

TEST_F(ZoomTest, SettersLimitScalesAndMarkWhatTheyChange) {
  struct Case {
    const char* name;
    double value;
    float zx, zy;
  };
  const Case cases[] = {{"zoom", 0, 0.01f, 0.01f}, {"zoomx", -0.005, 0.01f, 1},
                        {"zoomx", -1, -1, 1},      {"zoomy", 0.01, 1, 0.01f},
                        {"zoom", 1.5, 1.5f, 1.5f}, {"zoomy", -0.02, 1, -0.02f}};
  for (const Case& c : cases) {
    Ref<TZoomWidget> z = Zoom("");
    z->SetProperty(c.name, Variant(c.value));
    EXPECT_EQ(z->GetZoomX(), c.zx) << c.name << " " << c.value;
    EXPECT_EQ(z->GetZoomY(), c.zy) << c.name << " " << c.value;
    EXPECT_EQ(z->GetProperty(c.name).ToDouble(),
              static_cast<double>(c.name[4] == 'y' ? c.zy : c.zx));
  }

  Ref<TZoomWidget> z = Zoom(R"(anchor_left="20" anchor_top="20")");
  Ref<TPatternBox> box = Box(z);
  Ref<TSurface> target = Target(60, 60);
  screen->Prepare();
  z->Draw(target.get(), 20, 20);
  // The pivot moves the rectangle without a new rendering.
  z->SetProperty("centerx", Variant(2.0));
  EXPECT_EQ(screen->Prepare(), (Rects{{20, 20, 29, 25}, {18, 20, 27, 25}}));
  z->Draw(target.get(), 20, 20);
  EXPECT_EQ(box->draws, 1);
  // A scale renders again, as does smoothing; equal values change nothing.
  z->SetProperty("zoom", Variant(2.0));
  z->Draw(target.get(), 20, 20);
  EXPECT_EQ(box->draws, 2);
  z->SetProperty("zoom", Variant(2.0));
  z->SetProperty("smooth", Variant(true));  // loaded without "smooth": off until now
  z->Draw(target.get(), 20, 20);
  EXPECT_EQ(box->draws, 3);
  z->SetProperty("smooth", Variant(true));
  z->SetProperty("zoomx", Variant("wide"));  // no number: unchanged
  z->Draw(target.get(), 20, 20);
  EXPECT_EQ(box->draws, 3);
  EXPECT_EQ(z->GetZoomX(), 2.0f);
}

TEST_F(ZoomTest, PointsMapBackThroughTheScale) {
  // The child stands at (3.7, 2) in the zoom widget's frame.
  Ref<TZoomWidget> z = Zoom(R"(anchor_left="10" anchor_top="10" zoom="2")", 30, 20,
                            R"(anchor_left="3.7" anchor_top="2")");
  int32_t x = 41, y = 20;
  z->InverseTransformPoint(x, y);
  EXPECT_EQ(x, 20 + 3);  // Round(20.5) is 20
  EXPECT_EQ(y, 10 + 2);
  // A screen point through the whole chain: less the anchors, halved.
  EXPECT_EQ(z->ScreenToClient(10 + 43, 10 + 7).X, 22 + 3);
  EXPECT_EQ(z->ScreenToClient(10 + 43, 10 + 7).Y, 4 + 2);
  // The mouse query only moves the point, by ScreenToClient(0, 0) = (-2, -3), without scaling
  // it; the 30 x 20 child at (3.7, 2) spans 4..34 x 2..22.
  EXPECT_EQ(z->WidgetAtPos(20, 15).get(), z->GetWidget().get());
  EXPECT_EQ(z->WidgetAtPos(60, 40).get(), z.get());
  EXPECT_FALSE(z->WidgetAtPos(75, 15));

  // With a loaded scale of 0 the mapping divides by the limited scale.
  Ref<TZoomWidget> tiny = Zoom(R"(zoomx="0" zoomy="0")");
  x = 1, y = 1;
  tiny->InverseTransformPoint(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  Ref<TSurface> target = Target(4, 4);
  tiny->Draw(target.get(), 0, 0);
  EXPECT_EQ(tiny->GetRect(), (TRect{0, 0, 1, 1}));
}

}  // namespace
}  // namespace zk
