/*
 * Tests surface-like widgets by drawing them onto blank alpha surfaces and reading the pixels
 * back: a surface widget showing a shifted part of a gradient, a linked surface copying another
 * widget, a replicator tiling its child, and a rect widget filling its rectangle. Gradient gives
 * every pixel a colour made from its own column and row, so a pixel read back tells which source
 * pixel was copied. Painted gives the bounding box of what was drawn.
 */
#include "widgets/surface_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "widget_test_util.h"
#include "widgets/rect_widget.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

// A surface whose pixel (x, y) is opaque with red x and green y.
Ref<ISurface> Gradient(int32_t w, int32_t h) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(true);
  s->SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // Red holds x and green holds y, so both must stay below 256 for a pixel to name its place; 64
    // by 32 fits.
    for (int32_t x = 0; x < w; ++x) s->SetPixel(x, y, 0xFF000000u | (x << 16) | (y << 8));
  }
  return s;
}

Ref<TSurface> Target(int32_t w, int32_t h) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(true);
  s->SetSize(w, h);
  return s;
}

uint32_t Pixel(const Ref<TSurface>& s, int32_t x, int32_t y) {
  uint32_t c = 0;
  s->GetPixel(c, x, y);
  return c;
}

// The bounding box of the pixels that are not transparent black; all 0 when there is none.
TRect Painted(const Ref<TSurface>& s) {
  // Left and top start at the far edges and right and bottom at 0, so the first painted pixel sets
  // all four; if none is found Right stays 0 and the empty rectangle is returned.
  TRect r{s->GetWidth(), s->GetHeight(), 0, 0};
  for (int32_t y = 0; y < s->GetHeight(); ++y) {
    for (int32_t x = 0; x < s->GetWidth(); ++x) {
      if (Pixel(s, x, y) == 0) continue;
      r.Left = std::min(r.Left, x);
      r.Top = std::min(r.Top, y);
      r.Right = std::max(r.Right, x + 1);
      r.Bottom = std::max(r.Bottom, y + 1);
    }
  }
  return r.Right == 0 ? TRect{} : r;
}

TEST_F(WidgetTest, SurfaceWidgetTakesItsSizeFromItsSurfaceAndShowsTheShiftedPart) {
  Ref<TSurfaceWidget> w = LoadWidget<TSurfaceWidget>(R"(<widget type="surface_widget"/>)");
  ASSERT_TRUE(w);
  // The shift set before the surface does not survive: taking a surface gives the widget the
  // surface's size of 64 by 32 and sets both shifts to 0.
  w->SetProperty("shiftleft", Variant(int32_t{3}));
  w->SetProperty("surface", Variant(Ref<IInterface>(Gradient(64, 32))));
  EXPECT_EQ(w->GetWidth(), 64);
  EXPECT_EQ(w->GetHeight(), 32);
  EXPECT_EQ(w->GetShiftLeft(), 0);
  EXPECT_EQ(w->GetShiftTop(), 0);

  w->SetProperty("shiftleft", Variant(int32_t{10}));
  w->SetProperty("width", Variant(int32_t{20}));
  w->SetProperty("height", Variant(int32_t{2}));
  Ref<TSurface> t = Target(40, 10);
  // Width 20 and height 2 drawn at (5, 1) cover (5, 1) to (25, 3); the left target column shows
  // source column 10, the right one 10 + 19 = 29 (0x1D).
  w->Draw(t.get(), 5, 1);
  EXPECT_EQ(Painted(t), (TRect{5, 1, 25, 3}));
  EXPECT_EQ(Pixel(t, 5, 1), 0xFF0A0000u);   // column 10
  EXPECT_EQ(Pixel(t, 24, 2), 0xFF1D0100u);  // column 29, row 1

  // fillcolor paints the colour through the surface's alpha.
  w->SetProperty("drawmode", Variant(int32_t{1}));
  // Drawmode 1 is saved under its name fillcolor; the gradient's alpha is FF everywhere, so each
  // drawn pixel takes the fill colour itself.
  w->SetProperty("fillcolor", Variant(std::string("$FF336699")));
  t = Target(40, 10);
  w->Draw(t.get(), 0, 0);
  EXPECT_EQ(Pixel(t, 0, 0), 0xFF336699u);
  EXPECT_EQ(Painted(t), (TRect{0, 0, 20, 2}));
  const std::string saved = test::SavedXml(Ref<IInterface>(w));
  EXPECT_NE(saved.find(R"(drawmode="fillcolor")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(fillcolor="$FF336699")"), std::string::npos) << saved;

  // No surface: size 0, nothing drawn.
  w->SetProperty("surface", Variant());
  EXPECT_EQ(w->GetWidth(), 0);
  t = Target(40, 10);
  w->Draw(t.get(), 0, 0);
  EXPECT_EQ(Painted(t), TRect{});
}

TEST_F(WidgetTest, SurfaceWidgetLosesItsSurfaceWhenDetached) {
  Ref<TSurfaceWidget> w = LoadWidget<TSurfaceWidget>(R"(<widget type="surface_widget"/>)");
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(w));
  w->SetSurface(Variant(Ref<IInterface>(Gradient(4, 4))));
  // Detaching drops the surface that was set while attached; attaching to the same owner again
  // does not bring it back.
  w->ClearOwner();
  w->SetOwner(screen.get());
  EXPECT_FALSE(w->GetSurface());
}

// src is 4 by 3 in colour AABBCC with an anchor of 100; the copy takes its size and pixels on each
// frame but is drawn at the place it is given, not at src's anchor.
TEST_F(WidgetTest, LinkedSurfaceCopiesTheLinkedWidgetEveryUpdate) {
  Ref<IWidget> group = LoadWidget(R"(<widget type="group_widget" visible="yes">
      <widgets>
        <widget type="test_box" name="src" visible="yes" anchor_left="100" width="4" height="3" color="$FFAABBCC"/>
        <widget type="linked_surface_widget" name="copy" visible="yes" linked_widget_name="../src"/>
      </widgets></widget>)");
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(group);
  Ref<TLinkedSurfaceWidget> copy = Query<TLinkedSurfaceWidget>(group->FindWidget("copy"));
  ASSERT_TRUE(copy);
  screen->Frame(10);
  EXPECT_EQ(copy->GetWidth(), 4);
  EXPECT_EQ(copy->GetHeight(), 3);
  Ref<TSurface> t = Target(10, 10);
  copy->Draw(t.get(), 1, 1);
  EXPECT_EQ(Painted(t), (TRect{1, 1, 5, 4}));
  EXPECT_EQ(Pixel(t, 1, 1), 0xFFAABBCCu);

  group->SetProperty("src/width", Variant(int32_t{6}));
  screen->Frame(10);
  EXPECT_EQ(copy->GetWidth(), 6);
  // A path that leads nowhere keeps the last copy.
  copy->SetProperty("linked_widget_name", Variant(std::string("../missing")));
  screen->Frame(10);
  EXPECT_EQ(copy->GetWidth(), 6);
  EXPECT_NE(test::SavedXml(Ref<IInterface>(copy)).find(R"(linked_widget_name="../missing")"),
            std::string::npos);
  Query<IPersistObject2>(group)->ReleaseReferences();
}

// Records where it is drawn.
class TDrawRecorder : public TSingleWidget {
 public:
  // Ignores the surface and records each position the replicator draws it at.
  void Draw(ISurface*, int32_t x, int32_t y) override { at.emplace_back(x, y); }
  std::vector<std::pair<int32_t, int32_t>> at;
};

TEST_F(WidgetTest, ReplicatorRepeatsItsChildColumnByColumn) {
  Ref<TReplicatorWidget> r = LoadWidget<TReplicatorWidget>(
      R"(<widget type="replicator_widget" cols="3" rows="2">
           <widgets><widget type="test_box" width="10" height="20"/></widgets></widget>)");
  ASSERT_TRUE(r && r->GetWidget());
  // 3 columns of width 10 and 2 rows of height 20 give 30 by 40; drawn at (5, 5) the tiles cover
  // (5, 5) to (35, 45).
  EXPECT_EQ(r->GetWidth(), 30);
  EXPECT_EQ(r->GetHeight(), 40);

  Ref<TSurface> t = Target(40, 50);
  r->Draw(t.get(), 5, 5);
  EXPECT_EQ(Painted(t), (TRect{5, 5, 35, 45}));

  // The order of the child's draws.
  Ref<TDrawRecorder> rec = Create<TDrawRecorder>();
  rec->SetWidth(10);
  rec->SetHeight(20);
  r->SetProperty("widget", Variant(Ref<IInterface>(Ref<IWidget>(rec))));
  r->Draw(t.get(), 0, 0);
  // Column by column: both rows at x 0 come before x 10.
  EXPECT_EQ(rec->at, (std::vector<std::pair<int32_t, int32_t>>{
                         {0, 0}, {0, 20}, {10, 0}, {10, 20}, {20, 0}, {20, 20}}));

  // With no attributes cols and rows read 1, and with no child the width is 0; cols is saved even
  // at that value.
  Ref<TReplicatorWidget> d = LoadWidget<TReplicatorWidget>(R"(<widget type="replicator_widget"/>)");
  EXPECT_EQ(d->GetProperty("cols").ToInt(), 1);
  EXPECT_EQ(d->GetProperty("rows").ToInt(), 1);
  EXPECT_EQ(d->GetWidth(), 0);
  const std::string saved = test::SavedXml(Ref<IInterface>(d));
  EXPECT_NE(saved.find(R"(cols="1")"), std::string::npos) << saved;
  r->ReleaseReferences();
}

TEST_F(WidgetTest, RectWidgetFillsExactlyItsRectangleAtItsLevel) {
  struct Case {
    const char* xml;
    TRect painted;
    uint32_t colour;
  };
  const Case cases[] = {
      {R"(<widget type="rect_widget" width="4" height="3" color="$FF112233"/>)",
       {2, 1, 6, 4},
       0xFF112233u},
      {R"(<widget type="rect_widget" width="0" height="3" color="$FF112233"/>)", {}, 0},
  };
  for (const Case& c : cases) {
    Ref<TRectWidget> w = LoadWidget<TRectWidget>(c.xml);
    ASSERT_TRUE(w) << c.xml;
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(Ref<IWidget>(w));
    Ref<TSurface> t = Target(10, 10);
    w->Draw(t.get(), 2, 1);
    EXPECT_EQ(Painted(t), c.painted) << c.xml;
    // A case expecting colour 0 paints nothing, so no pixel is checked.
    if (c.colour) {
      EXPECT_EQ(Pixel(t, 2, 1), c.colour) << c.xml;
    }
  }
  // Half transparent onto opaque black: the colour blended halfway.
  Ref<TRectWidget> w = LoadWidget<TRectWidget>(
      R"(<widget type="rect_widget" width="1" height="1" color="$FFFFFFFF" transparentlevel="128"/>)");
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(w));
  Ref<TSurface> t = Target(1, 1);
  t->SetPixel(0, 0, 0xFF000000u);
  w->Draw(t.get(), 0, 0);
  const uint32_t c = Pixel(t, 0, 0);
  // Only blue is checked: white at level 128 over black gives about 128 there, with 1 of room for
  // rounding.
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 128, 1);
  // Without an owner there is no engine to make the mask: nothing is drawn.
  w->ClearOwner();
  t = Target(1, 1);
  w->Draw(t.get(), 0, 0);
  EXPECT_EQ(Painted(t), TRect{});
  // The colour setter still stores the value while detached; "$FF00FF00" reads back as 0xFF00FF00.
  w->SetProperty("color", Variant(std::string("$FF00FF00")));
  EXPECT_EQ(w->GetColor(), 0xFF00FF00u);
}

}  // namespace
}  // namespace zk
