// Whether a widget paints over an area: what the game trusts when it leaves the screens beneath
// a screen undrawn. A "yes" must mean that the area looks the same whatever lay beneath.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image_resource.h"
#include "widget_test_util.h"
#include "widgets/effects/appearance_effect.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::TTestImage;

// 100 x 100 pixels of a pattern; with alpha, the alpha byte varies too.
Ref<ISurface> Picture(bool alpha) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(alpha);
  s->SetSize(100, 100);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x) {
      const uint32_t a = alpha ? uint32_t((x * 5 + y) & 0xFF) << 24 : 0xFF000000u;
      s->SetPixel(x, y, a | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40);
    }
  }
  return s;
}

class PaintsOverTest : public test::WidgetTest {
 protected:
  // Each test sees two images in the engine's resources, "opaque" and "see_through", both built by
  // Picture; any other resource name, such as "none", finds nothing.
  void SetUp() override {
    WidgetTest::SetUp();
    for (bool alpha : {false, true}) {
      Ref<TTestImage> image = Create<TTestImage>();
      // Each image gets its own 100 x 100 surface, so the alpha flag alone separates the two
      // resources.
      image->picture = Picture(alpha);
      engine->resources[alpha ? "see_through" : "opaque"] = Ref<IResource>(image);
    }
    // The screen reaches the resources through this engine, so it must be set before Attached
    // loads a widget that names a picture.
    screen->engine = engine;
  }
  void TearDown() override {
    // A case may leave a root attached. Its references are released before the screen and then the
    // engine are dropped, which is the reverse of the order SetUp joined them.
    if (screen->root) Query<IPersistObject2>(screen->root)->ReleaseReferences();
    screen.reset();
    engine.reset();
    WidgetTest::TearDown();
  }
  // The root widget of that markup, attached to the screen and prepared as a frame does.
  Ref<IWidget> Attached(const std::string& xml) {
    // A null result is reported with the markup that failed to load and returned as null, so the
    // caller's ASSERT stops that case.
    Ref<IWidget> w = LoadWidget(xml);
    EXPECT_TRUE(w) << xml;
    if (!w) return nullptr;
    // PaintsOver is asked only after Attach and Prepare, so resources and layout are already
    // resolved when the answer is given.
    screen->Attach(w);
    screen->Prepare();
    return w;
  }
  // The area of the widget drawn at (X, Y) over a target of 120 x 120 filled with Ground.
  std::vector<uint32_t> DrawnOver(IWidget* w, uint32_t ground, const TRect& area, int32_t x,
                                  int32_t y) {
    // The target has room for a 100 x 100 widget drawn up to 20 pixels further on, as in the
    // "drawn further on" case at (10, 10), whose area {10, 10, 110, 110} still fits.
    Ref<TSurface> target = Create<TSurface>();
    target->SetHasAlpha(true);
    target->SetSize(120, 120);
    for (int32_t j = 0; j < 120; ++j)
      for (int32_t i = 0; i < 120; ++i) target->SetPixel(i, j, ground);
    w->Draw(target.get(), x, y);
    std::vector<uint32_t> pixels;
    // The area is read in target coordinates, row by row, so two calls with the same area give
    // vectors that can be compared pixel for pixel.
    for (int32_t j = area.Top; j < area.Bottom; ++j) {
      for (int32_t i = area.Left; i < area.Right; ++i) {
        uint32_t c = 0;
        target->GetPixel(c, i, j);
        pixels.push_back(c);
      }
    }
    return pixels;
  }

  Ref<test::TRecordingEngine> engine = Create<test::TRecordingEngine>();
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
};

// Group, Image and Rect each append their attributes inside the opening tag. Image and Rect are
// fixed at 100 x 100 so that "whole" is exactly their extent.
std::string Group(const std::string& children, const std::string& attrs = {}) {
  return R"(<widget type="group_widget" name="g" visible="yes" )" + attrs + "><widgets>" +
         children + "</widgets></widget>";
}
std::string Image(const std::string& attrs) {
  return R"(<widget type="image_widget" name="i" visible="yes" width="100" height="100" )" + attrs +
         "/>";
}
std::string Rect(const std::string& attrs) {
  return R"(<widget type="rect_widget" name="r" visible="yes" width="100" height="100" )" + attrs +
         "/>";
}

// Each answer, and for every "yes" the same pixels over two different grounds.
TEST_F(PaintsOverTest, OnlyWhatHidesEveryPixelBeneathPaintsOver) {
  // The area passed to PaintsOver is in the coordinates of the target the widget is drawn on,
  // while x and y are where the widget is drawn.
  const TRect whole{0, 0, 100, 100};
  struct Case {
    const char* what;
    std::string xml;
    TRect area;
    int32_t x, y;
    bool paints_over;
  } cases[] = {
      {"an opaque picture copied", Image(R"(resourcename="opaque")"), whole, 0, 0, true},
      {"a part of it", Image(R"(resourcename="opaque")"), {30, 40, 50, 60}, 0, 0, true},
      {"drawn further on", Image(R"(resourcename="opaque")"), {10, 10, 110, 110}, 10, 10, true},
      {"an area past its side", Image(R"(resourcename="opaque")"), {0, 0, 101, 100}, 0, 0, false},
      {"drawn aside", Image(R"(resourcename="opaque")"), whole, 1, 0, false},
      {"a picture with alpha", Image(R"(resourcename="see_through")"), whole, 0, 0, false},
      {"a picture with alpha, bltfast",
       Image(R"(resourcename="see_through" blendingmode="bltfast")"), whole, 0, 0, true},
      {"bltfast at level 0",
       Image(R"(resourcename="opaque" blendingmode="bltfast" transparentlevel="0")"), whole, 0, 0,
       false},
      {"below level 255", Image(R"(resourcename="opaque" transparentlevel="254")"), whole, 0, 0,
       false},
      {"blended by screen", Image(R"(resourcename="opaque" blendingmode="screen")"), whole, 0, 0,
       false},
      {"as a mask", Image(R"(resourcename="opaque" drawmode="fillcolor" fillcolor="$FF102030")"),
       whole, 0, 0, false},
      {"a source reaching past the picture",
       Image(R"(resourcename="opaque" resourceleft="1")"),
       {0, 0, 10, 10},
       0,
       0,
       false},
      {"no such picture", Image(R"(resourcename="none")"), whole, 0, 0, false},
      {"a blinking picture",
       R"(<widget type="blink_widget" name="b" visible="yes" width="100" )"
       R"(height="100" resourcename="opaque"/>)",
       whole, 0, 0, false},
      {"an opaque rectangle", Rect(R"(color="$FF203040")"), whole, 0, 0, true},
      {"a see-through colour", Rect(R"(color="$FE203040")"), whole, 0, 0, false},
      {"an opaque colour below level 255", Rect(R"(color="$FF203040" transparentlevel="200")"),
       whole, 0, 0, false},
      {"a group with an opaque child above a see-through one",
       Group(Rect(R"(color="$80FFFFFF")") + Image(R"(resourcename="opaque" z="1")")), whole, 0, 0,
       true},
      {"a group with a see-through child above an opaque one",
       Group(Image(R"(resourcename="opaque")") + Rect(R"(color="$80FFFFFF" z="1")")), whole, 0, 0,
       true},
      {"a group of see-through children",
       Group(Rect(R"(color="$80FFFFFF")") + Image(R"(resourcename="see_through" z="1")")), whole, 0,
       0, false},
      {"a group whose opaque child is hidden",
       Group(R"(<widget type="rect_widget" name="r" visible="no" width="100" height="100" )"
             R"(color="$FF203040"/>)"),
       whole, 0, 0, false},
      {"a group whose opaque child stands aside",
       Group(Rect(R"(color="$FF203040" anchor_left="5")")), whole, 0, 0, false},
      {"the same child met where it stands",
       Group(Rect(R"(color="$FF203040" anchor_left="5")")),
       {5, 0, 105, 100},
       0,
       0,
       true},
      {"a caching group", Group(Rect(R"(color="$FF203040")"), R"(caching="yes")"), whole, 0, 0,
       false},
      {"a screen window",
       R"(<widget type="appearance_effect_widget" name="w" visible="yes">)"
       R"(<widgets>)" +
           Group(Image(R"(resourcename="opaque")")) + "</widgets></widget>",
       whole, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IWidget> w = Attached(c.xml);
    ASSERT_TRUE(w);
    // For "drawn aside" the widget is drawn at (1, 0) and covers columns 1 to 100, so column 0 of
    // "whole" is never painted and the answer must be false.
    EXPECT_EQ(w->PaintsOver(c.area, c.x, c.y), c.paints_over);
    // Only a "yes" is checked against pixels. The two grounds are transparent black and opaque
    // 0xFF8020C0, and any pixel that lets the ground show makes the two vectors differ.
    if (c.paints_over) {
      EXPECT_EQ(DrawnOver(w.get(), 0x00000000u, c.area, c.x, c.y),
                DrawnOver(w.get(), 0xFF8020C0u, c.area, c.x, c.y));
    }
    // The root is released and cleared after each case, so the next case attaches its widget to a
    // fresh screen.
    Query<IPersistObject2>(w)->ReleaseReferences();
    screen->root.reset();
  }
}

// A window that plays an effect is drawn as the effect: it hides nothing, and paints over
// again once the effect is done.
TEST_F(PaintsOverTest, AWindowPlayingAnEffectPaintsOverNothing) {
  Ref<IWidget> w =
      Attached(R"(<widget type="appearance_effect_widget" name="w" visible="yes"><widgets>)" +
               Image(R"(resourcename="opaque")") +
               R"(</widgets><effects><widgets>
        <widget type="func_appearance_effect" name="hide_effect" durationtime="300">
          <widgets><widget type="surface_widget" name="s" visible="yes"/></widgets>
        </widget>
      </widgets></effects></widget>)");
  // GetApplying and FinishEffect are reached only through the concrete window type, so the cast
  // must succeed before they are called.
  auto* window = dynamic_cast<TAppearanceEffectWdiget*>(w.get());
  ASSERT_TRUE(window);
  const TRect whole{0, 0, 100, 100};
  EXPECT_TRUE(w->PaintsOver(whole, 0, 0));
  // Hiding the window starts its hide_effect, which the next line confirms through GetApplying.
  // While the effect plays, the same area that was covered before is no longer painted over.
  w->SetVisible(false);
  ASSERT_TRUE(window->GetApplying());
  EXPECT_FALSE(w->PaintsOver(whole, 0, 0));
  // Ending the effect at once avoids advancing time through the 300 ms duration, and it lets
  // PaintsOver answer true again.
  window->FinishEffect();
  ASSERT_FALSE(window->GetApplying());
  EXPECT_TRUE(w->PaintsOver(whole, 0, 0));
}

}  // namespace
}  // namespace zk
