/*
 * Tests the transform widget base and the masked widget. A smooth move widget at whole anchors
 * shows its child unchanged, so it stands in for the base. Each test attaches a widget to the
 * recording screen from TransformTest and draws it onto a fresh target surface. It then checks the
 * child's draw count, pixels, the rectangles screen->Prepare reports, hit tests and the saved XML.
 * The masked tests first put a 100 x 50 mask image and a resource that is no image into the
 * engine.
 */
#include "widgets/transforms/transform_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blend.h"
#include "transform_test_util.h"
#include "widgets/transforms/smooth_move_widget.h"

namespace zk {
namespace {

using test::PatternColor;
using test::Pixel;
using test::Target;
using test::TPatternBox;
using Rects = std::vector<TRect>;

// A smooth move widget at whole anchors shows its child as it is; it stands for the base here.
// The child's draw count is the number of renderings.
constexpr const char* kPlain =
    R"(<widget type="smooth_move_widget" name="t" visible="yes" mousestop="yes" anchor_left="10" anchor_top="20" %EXTRA%>
         <widgets>
           <widget type="test_pattern" name="box" visible="yes" mousestop="yes" width="6" height="4" hole_x="2" hole_y="1"/>
         </widgets>
       </widget>)";

// Replaces the placeholder with the extra attributes; 7 is the length of "%EXTRA%". With no extra
// the placeholder simply disappears.
std::string Plain(const std::string& extra = "") {
  std::string xml = kPlain;
  xml.replace(xml.find("%EXTRA%"), 7, extra);
  return xml;
}

class TransformWidgetTest : public test::TransformTest {
 protected:
  // The transform widget's single child is the test_pattern box, so its draw counter tells how
  // often the widget rendered.
  Ref<TPatternBox> Box(const Ref<TTransformWidget>& t) {
    return Query<TPatternBox>(t->GetWidget());
  }
};

TEST_F(TransformWidgetTest, KeptImageIsDrawnUntilSomethingAsksForANewRendering) {
  Ref<TTransformWidget> t = Attached<TTransformWidget>(Plain());
  ASSERT_TRUE(t);
  Ref<TPatternBox> box = Box(t);
  EXPECT_FALSE(t->GetSurface());  // loading renders nothing
  Ref<TSurface> target = Target(40, 40);
  // The first Draw renders the child into the kept surface; the second only copies that surface,
  // so the count stays 1.
  t->Draw(target.get(), 10, 20);
  t->Draw(target.get(), 10, 20);
  EXPECT_EQ(box->draws, 1);
  EXPECT_EQ(Pixel(*target, 10, 20), PatternColor(0, 0));
  EXPECT_EQ(Pixel(*target, 15, 23), PatternColor(5, 3));
  // Child pixel (2, 1) is never painted, and a fresh target reads 0 there.
  EXPECT_EQ(Pixel(*target, 12, 21), 0u);  // the child's hole

  t->SetProperty("need_to_repaint", Variant(true));
  EXPECT_TRUE(t->GetProperty("need_to_repaint").ToBool());
  // The flag forces one rendering, and Draw clears it again.
  t->Draw(target.get(), 10, 20);
  EXPECT_EQ(box->draws, 2);
  EXPECT_FALSE(t->GetProperty("need_to_repaint").ToBool());
  t->SetProperty("need_to_repaint", Variant("maybe"));  // no Boolean: unchanged
  EXPECT_FALSE(t->GetNeedToRepaint());

  // A new size renders again though nothing set the flag.
  box->SetWidth(8);
  t->Draw(target.get(), 10, 20);
  EXPECT_EQ(box->draws, 3);
  // The child's new width of 8 plus the column the smooth move widget adds gives 9.
  EXPECT_EQ(t->GetSurface()->GetWidth(), 9);
  t->Draw(target.get(), 10, 20);
  EXPECT_EQ(box->draws, 3);
}

TEST_F(TransformWidgetTest, AChildsChangeMakesTheWholeOldAndNewRectanglesDirty) {
  Ref<TTransformWidget> t = Attached<TTransformWidget>(Plain());
  Ref<TPatternBox> box = Box(t);
  Ref<TSurface> target = Target(40, 40);
  screen->Prepare();
  t->Draw(target.get(), 10, 20);
  EXPECT_TRUE(screen->Prepare().empty());
  EXPECT_EQ(box->draws, 1);

  // The child's own rectangle never reaches the screen: the transform widget's does.
  box->SetChanged(true);
  // The 6 x 4 child plus one row and column makes 7 x 5 at (10, 20), so right is 17 and bottom 25.
  // The old and new rectangles are equal because only the content changed.
  EXPECT_EQ(screen->Prepare(), (Rects{{10, 20, 17, 25}, {10, 20, 17, 25}}));
  t->Draw(target.get(), 10, 20);
  EXPECT_EQ(box->draws, 2);

  box->SetWidth(10);
  // Width 10 plus the added column moves the new right edge to 10 + 11 = 21.
  EXPECT_EQ(screen->Prepare(), (Rects{{10, 20, 17, 25}, {10, 20, 21, 25}}));
}

TEST_F(TransformWidgetTest, BlendingModeIsReadByExactNameAndAppliedWithTheTransparentLevel) {
  struct Case {
    const char* attr;
    uint8_t mode;
    const char* saved;
  };
  // Names match case sensitively, and anything unknown, "Addition" included, falls back to normal.
  // Saving always writes the mode, even when it came from the default.
  const Case cases[] = {
      {"", bmNormal, "normal"},
      {R"(blendingmode="addition")", bmAddition, "addition"},
      {R"(blendingmode="Addition")", bmNormal, "normal"},
      {R"(blendingmode="bogus")", bmNormal, "normal"},
      {R"(blendingmode="bltfast")", bmBltFast, "bltfast"},
  };
  for (const Case& c : cases) {
    Ref<TTransformWidget> t = test::LoadWidget<TTransformWidget>(Plain(c.attr));
    ASSERT_TRUE(t) << c.attr;
    EXPECT_EQ(t->GetBlendingMode(), c.mode) << c.attr;
    const std::string saved = test::SavedXml(Ref<IInterface>(t));
    EXPECT_NE(saved.find(std::string("blendingmode=\"") + c.saved + "\""), std::string::npos)
        << saved;
    // Loaded without Attached, the widget is not the screen's root, so TearDown would not release
    // it.
    t->ReleaseReferences();
  }

  // The rendered image goes onto the target with the mode and the widget's transparent level,
  // as one Draw of it would put it there.
  for (const char* attr : {R"(blendingmode="addition" transparentlevel="128")",
                           R"(blendingmode="screen")", R"(transparentlevel="128")"}) {
    Ref<TTransformWidget> t = Attached<TTransformWidget>(Plain(attr));
    Ref<TSurface> target = Target(20, 10, false);
    Ref<TSurface> expected = Target(20, 10, false);
    for (auto* s : {target.get(), expected.get()})
      for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) s->SetPixel(x, y, 0xFF305070u);
    // Both surfaces start opaque and equal. The widget's Draw must match one explicit blit of its
    // 7 x 5 kept image with its own level and mode.
    t->Draw(target.get(), 3, 2);
    expected->Draw(t->GetSurface().get(), TRect{0, 0, 7, 5}, TRect{3, 2, 10, 7},
                   t->GetTransparentLevel(), t->GetBlendingMode());
    EXPECT_EQ(test::Words(*target), test::Words(*expected)) << attr;
    // Proves the blit changed something, so the equality above is not two untouched backgrounds.
    EXPECT_NE(Pixel(*target, 3, 2), 0xFF305070u) << attr;
  }
  Ref<TTransformWidget> t = Attached<TTransformWidget>(Plain());
  t->SetChanged(false);
  t->SetBlendingMode(bmScreen);
  // A new blending mode alone marks the widget changed, so the screen will repaint it.
  EXPECT_TRUE(t->GetChanged());
}

TEST_F(TransformWidgetTest, HitsCountOnlyWhereTheRenderedImageIsNotTransparent) {
  Ref<TTransformWidget> t = Attached<TTransformWidget>(Plain());
  // The rectangle is 7 x 5 at (10, 20): the smooth move widget adds a transparent pixel row
  // and column to the child's 6 x 4.
  struct Case {
    int32_t x, y;
    bool hit;
  };
  // Hits come from the rendered image's alpha. At x 17 or y 25 the point lies outside the 7 x 5
  // surface, even though those are the rectangle's right and bottom edges.
  const Case cases[] = {
      {10, 20, true},  {15, 23, true},   // solid child pixels
      {12, 21, false},                   // the child's hole
      {16, 20, false}, {10, 24, false},  // the added column and row
      {17, 20, false}, {10, 25, false},  // right and bottom edges: outside the surface
      {9, 20, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t->ContainsPoint(c.x, c.y, false), c.hit) << c.x << "," << c.y;
  }
  // Mouse queries: the child answers where it is solid, nobody in the hole.
  EXPECT_EQ(t->WidgetAtPos(11, 20).get(), t->GetWidget().get());
  // Over the transparent hole neither the child nor the transform widget answers.
  EXPECT_FALSE(t->WidgetAtPos(12, 21));
  t->SetVisible(false);
  EXPECT_FALSE(t->ContainsPoint(10, 20, false));
  // The second argument counts the point as inside even when the widget is hidden.
  EXPECT_TRUE(t->ContainsPoint(10, 20, true));
}

TEST_F(TransformWidgetTest, WithoutChildOrEngineNothingIsDrawnOrHit) {
  // Without a child the rectangle collapses to the anchor (1, 0), and nothing is rendered.
  Ref<TTransformWidget> t = Attached<TTransformWidget>(
      R"(<widget type="smooth_move_widget" visible="yes" mousestop="yes" anchor_left="1"/>)");
  Ref<TSurface> target = Target(4, 4);
  t->Draw(target.get(), 0, 0);
  EXPECT_EQ(test::Words(*target), std::vector<uint32_t>(16, 0u));
  EXPECT_FALSE(t->ContainsPoint(1, 0, false));
  EXPECT_EQ(t->GetRect(), (TRect{1, 0, 1, 0}));

  // A widget never attached has no engine, so it neither draws nor answers hits.
  Ref<TTransformWidget> detached = test::LoadWidget<TTransformWidget>(Plain());
  detached->Draw(target.get(), 0, 0);
  EXPECT_EQ(test::Words(*target), std::vector<uint32_t>(16, 0u));
  EXPECT_FALSE(detached->ContainsPoint(10, 20, false));
  detached->ReleaseReferences();
}

// --- Masked widget ---

class MaskedWidgetTest : public test::TransformTest {
 protected:
  void SetUp() override {
    // Alpha 1 is the smallest nonzero alpha; the cases below show that any nonzero alpha lets the
    // child show.
    TransformTest::SetUp();
    // A 100 x 50 mask: alpha 0 in the left 10 columns, 1 in the next 10, 255 beyond.
    Ref<TSurface> mask = Target(100, 50);
    for (int32_t y = 0; y < 50; ++y)
      for (int32_t x = 0; x < 100; ++x)
        mask->SetPixel(x, y, x < 10 ? 0x00FFFFFFu : x < 20 ? 0x01000000u : 0xFF000000u);
    AddImage("mask", Ref<ISurface>(mask));
    // A resource under a known name that is not an image, for the case where the lookup succeeds
    // but gives no mask.
    engine->resources["sound"] = Ref<IResource>(Create<test::TOtherResource>());
  }
  Ref<TMaskedSurfaceWidget> Masked(const std::string& name) {
    return Attached<TMaskedSurfaceWidget>(
        R"(<widget type="masked_widget" visible="yes" mousestop="yes" anchor_left="5" anchor_top="5" resourcename=")" +
        name +
        R"(">
             <widgets><widget type="test_pattern" visible="yes" mousestop="yes" anchor_left="3" width="200" height="100"/></widgets>
           </widget>)");
  }
};

TEST_F(MaskedWidgetTest, ShowsTheChildOnlyWhereTheMaskHasAlpha) {
  Ref<TMaskedSurfaceWidget> m = Masked("mask");
  ASSERT_TRUE(m);
  // The 200 x 100 child sizes the widget at its own anchors (5, 5).
  EXPECT_EQ(m->GetRect(), (TRect{5, 5, 205, 105}));
  Ref<TSurface> target = Target(210, 110);
  m->Draw(target.get(), 5, 5);
  struct Case {
    int32_t x, y;  // pixel of the child
    bool shown;
  };
  // Columns 0 to 9 are hidden by alpha 0, columns 10 to 19 shown by alpha 1, and 20 to 99 by alpha
  // 255. Every child pixel outside the mask's 100 x 50 is hidden. The cases expect child pixel (x,
  // y) at (5 + x, 5 + y).
  const Case cases[] = {{0, 0, false},   {9, 49, false},  {10, 0, true},
                        {19, 49, true},  {20, 0, true},   {99, 49, true},
                        {100, 0, false}, {20, 50, false}, {199, 99, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Pixel(*target, 5 + c.x, 5 + c.y), c.shown ? PatternColor(c.x, c.y) : 0u)
        << c.x << "," << c.y;
    // Hit testing follows the mask exactly as drawing does.
    EXPECT_EQ(m->ContainsPoint(5 + c.x, 5 + c.y, false), c.shown) << c.x << "," << c.y;
  }
  const std::string saved = test::SavedXml(Ref<IInterface>(m));
  EXPECT_NE(saved.find(R"(resourcename="mask")"), std::string::npos) << saved;
}

TEST_F(MaskedWidgetTest, WithoutAnImageMaskNothingShowsAndClicksPassThrough) {
  // A missing name, a resource that is no image, and an empty name all give no mask. Nothing
  // opaque is drawn and the point passes through to whatever lies below.
  for (const char* name : {"missing", "sound", ""}) {
    Ref<TMaskedSurfaceWidget> m = Masked(name);
    Ref<TSurface> target = Target(210, 110);
    m->Draw(target.get(), 5, 5);
    EXPECT_EQ(target->GetStatistics(0).OpaqueCount, 0) << name;
    EXPECT_FALSE(m->ContainsPoint(30, 10, false)) << name;
    EXPECT_FALSE(m->WidgetAtPos(30, 10)) << name;
  }
  Ref<TMaskedSurfaceWidget> empty =
      Attached<TMaskedSurfaceWidget>(R"(<widget type="masked_widget" resourcename="mask"/>)");
  EXPECT_EQ(empty->GetWidth(), 0);
  EXPECT_EQ(empty->GetHeight(), 0);
}

}  // namespace
}  // namespace zk
