#include "widgets/text_widget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/languages.h"
#include "engine/resource.h"
#include "support/found.h"
#include "support/resource_owner_fake.h"
#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;

// A resource that is no font.
class TPlainResource : public TResource {};

Ref<TSurface> Target(int32_t w, int32_t h) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(true);
  s->SetSize(w, h);
  return s;
}

uint32_t Pixel(ISurface* s, int32_t x, int32_t y) {
  uint32_t c = 0;
  s->GetPixel(c, x, y);
  return c;
}

// Glyph widths of the sample text font used below (its line height is 22):
// F, L and c are 10 wide, I 5, A 13, B 12, the space 6; "é" is 11; it has no line feed and no "€".
class TextTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetMultiLanguages();
    list = Create<TResourceCollection>();
    owner = Create<test::TFakeResourceOwner>();
    const char* root = std::getenv("ZK_SOURCE_DIR");
    owner->root = root ? root : ".";
    owner->list = list.get();
    Ref<IHierStorage> fonts = LoadHierStorageFromFile(owner->root + "/data/res/fonts.xml");
    ASSERT_TRUE(fonts);
    LoadResourceElements(fonts.get(), "fonts", *list, owner.get(), nullptr);
    list->AddResource(Ref<IResource>(CreateResource("ImageResource", "plain_image")));
    engine->resource_list = list.get();
    screen->engine = engine;
    font = Query<IFontResource>(list->GetResource(Variant(std::string("font_text"))));
    ASSERT_TRUE(font);
  }
  void TearDown() override {
    if (screen->root) Query<IPersistObject2>(screen->root)->ReleaseReferences();
    screen.reset();
    engine.reset();
    list->RemoveGroup("fonts");
    list->Clear();
    ResetMultiLanguages();
    WidgetTest::TearDown();
  }
  // A text widget loaded from attributes and attached (which lays it out).
  Ref<TTextWidget> Text(const std::string& attrs) {
    Ref<TTextWidget> w = LoadWidget<TTextWidget>(
        R"(<widget type="text_widget" resourcename="font_text" )" + attrs + "/>");
    EXPECT_TRUE(w) << attrs;
    if (w) screen->Attach(Ref<IWidget>(w));
    return w;
  }
  // Left, top of each symbol's rectangle; (-1, -1) for a hidden one.
  static std::vector<TPoint> Places(const Ref<TTextWidget>& w) {
    std::vector<TPoint> places;
    for (const TSymbolInfo& s : w->GetSymbols()) {
      places.push_back(s.visible ? TPoint{s.rect.Left, s.rect.Top} : TPoint{-1, -1});
    }
    return places;
  }
  Ref<ISurface> FontPicture() { return font->GetSurface(); }

  Ref<TResourceCollection> list;
  Ref<test::TFakeResourceOwner> owner;
  Ref<IFontResource> font;
  Ref<test::TRecordingEngine> engine = Create<test::TRecordingEngine>();
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
};

constexpr TPoint kHidden{-1, -1};

TEST_F(TextTest, SingleLineClipsAlignsAndCentresFixedCells) {
  struct Case {
    const char* attrs;
    std::vector<TPoint> places;
  };
  const Case cases[] = {
      // Glyphs that do not fit, and every one after them, are hidden.
      {R"(text="FLcFLcF" width="50" height="30")",
       {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, kHidden, kHidden}},
      // A narrow glyph after a clipped one stays hidden too.
      {R"(text="FLcFLcI" width="50" height="30")",
       {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, kHidden, kHidden}},
      {R"(text="FLcF" width="100" height="30" textalign="center")",
       {{30, 0}, {40, 0}, {50, 0}, {60, 0}}},
      {R"(text="FLcF" width="100" height="30" textalign="right")",
       {{60, 0}, {70, 0}, {80, 0}, {90, 0}}},
      // Odd room: the division truncates; 93 - 13 - 12 = 68.
      {R"(text="AB" width="93" height="30" textalign="center")", {{34, 0}, {47, 0}}},
      // Alignment names are matched exactly.
      {R"(text="FL" width="100" height="40" textalign="Right" textvertalign="Bottom")",
       {{0, 0}, {10, 0}}},
      {R"(text="FL" width="100" height="40" textvertalign="bottom")", {{0, 18}, {10, 18}}},
      {R"(text="FL" width="100" height="40" textvertalign="middle")", {{0, 9}, {10, 9}}},
      // Fixed cells of 20: a glyph 10 wide sits 5 in, one 5 wide 7 in; spacing is not used.
      {R"(text="FIL" width="100" height="30" usefixedwidth="yes" fixedwidth="20")",
       {{5, 0}, {27, 0}, {45, 0}}},
      // A fixed width of 0 in data turns the fixed cells off.
      {R"(text="FIL" width="100" height="30" usefixedwidth="yes" fixedwidth="0")",
       {{0, 0}, {10, 0}, {15, 0}}},
      // Characters without a glyph take no room: "€" is not in the font; "é" is.
      {R"(text="F€é" width="100" height="30")", {{0, 0}, kHidden, {10, 0}}},
  };
  for (const Case& c : cases) {
    Ref<TTextWidget> w = Text(c.attrs);
    ASSERT_TRUE(w);
    EXPECT_EQ(Places(w), c.places) << c.attrs;
  }
  Ref<TTextWidget> fixed = Text(R"(text="F" width="10" usefixedwidth="yes" fixedwidth="0")");
  EXPECT_FALSE(fixed->GetProperty("usefixedwidth").ToBool());
}

TEST_F(TextTest, WrappingBreaksAtSpacesLineFeedsAndInsideLongWords) {
  struct Case {
    const char* attrs;
    std::vector<TPoint> places;
  };
  const std::vector<TPoint> word1 = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}};
  auto line = [](int y, int x0, int n) {
    std::vector<TPoint> p;
    for (int i = 0; i < n; ++i) p.push_back({x0 + 10 * i, y});
    return p;
  };
  auto join = [](std::vector<std::vector<TPoint>> parts) {
    std::vector<TPoint> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Case cases[] = {
      // Two words of 60 in 100: the space is hidden, the second line starts at the line step.
      {R"(text="FLcFLc FLcFLc" width="100" height="100" multiline="yes")",
       join({word1, {kHidden}, line(22, 0, 6)})},
      {R"(text="FLcFLc FLcFLc" width="100" height="100" multiline="yes" textlineheight="30")",
       join({word1, {kHidden}, line(30, 0, 6)})},
      // Each line is aligned on its own width.
      {R"(text="FLcFLc FLcFL" width="100" height="100" multiline="yes" textalign="right")",
       join({line(0, 40, 6), {kHidden}, line(22, 50, 5)})},
      {R"(text="FLcFLc FLcFL" width="100" height="100" multiline="yes" textalign="center")",
       join({line(0, 20, 6), {kHidden}, line(22, 25, 5)})},
      // A word wider than the widget breaks between characters.
      {R"(text="FLcFLcFLcF" width="45" height="100" multiline="yes")",
       join({line(0, 0, 4), line(22, 0, 4), line(44, 0, 2)})},
      // Each line keeps at least one character, even one wider than the widget.
      {R"(text="FL" width="5" height="100" multiline="yes")", {{0, 0}, {0, 22}}},
      // A line feed ends the line (it has no glyph, so it is hidden and takes no room).
      {R"(text="FL&#10;c" width="100" height="100" multiline="yes")",
       {{0, 0}, {10, 0}, kHidden, {0, 22}}},
      // Height 20, step 20: the line at 20 is placed, the one at 40 is not.
      {R"(text="FLcFLc FLcFLc FLcFL" width="100" height="20" multiline="yes" )"
       R"(textlineheight="20")",
       join({word1,
             {kHidden},
             line(20, 0, 6),
             {kHidden, kHidden, kHidden, kHidden, kHidden, kHidden}})},
      // Bottom: 100 - 22 - 22 = 56; middle: 28.
      {R"(text="FLc FL" width="35" height="100" multiline="yes" textvertalign="bottom")",
       join({line(56, 0, 3), {kHidden}, line(78, 0, 2)})},
      {R"(text="FLc FL" width="35" height="100" multiline="yes" textvertalign="middle")",
       join({line(28, 0, 3), {kHidden}, line(50, 0, 2)})},
      // The offset counts the font's line height once and the line step between lines:
      // 100 - 22 - 30 = 48.
      {R"(text="FLc FL" width="35" height="100" multiline="yes" textvertalign="bottom" )"
       R"(textlineheight="30")",
       join({line(48, 0, 3), {kHidden}, line(78, 0, 2)})},
  };
  for (const Case& c : cases) {
    Ref<TTextWidget> w = Text(c.attrs);
    ASSERT_TRUE(w);
    EXPECT_EQ(Places(w), c.places) << c.attrs;
  }
}

TEST_F(TextTest, WrappingCountsGlyphSpacingAndSingleLinesDoNot) {
  Ref<ISymbol> f = font->GetCharSymbol(u"F");
  f->SetWLeft(2);
  f->SetWRight(3);
  // Each F advances 15 on a wrapped line: three fit in 45, the fourth wraps.
  Ref<TTextWidget> lines = Text(R"(text="FFFF" width="45" height="100" multiline="yes")");
  EXPECT_EQ(Places(lines), (std::vector<TPoint>{{2, 0}, {17, 0}, {32, 0}, {2, 22}}));
  Ref<TTextWidget> one = Text(R"(text="FFFF" width="45" height="100")");
  EXPECT_EQ(Places(one), (std::vector<TPoint>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
  // The measurements count neither spacing nor missing glyphs.
  EXPECT_EQ(one->GetTextWidth(u"FF€I"), 25);
  EXPECT_EQ(one->GetTextHeight(u"FF€I"), 22);
  EXPECT_EQ(one->GetTextHeight(u"€"), 0);
  one->SetFixedWidth(20);
  one->SetUseFixedWidth(true);
  EXPECT_EQ(one->GetTextWidth(u"FF€I"), 60);
}

TEST_F(TextTest, LayoutWaitsForAttachAndForChangedProperties) {
  Ref<TTextWidget> w = LoadWidget<TTextWidget>(
      R"(<widget type="text_widget" resourcename="font_text" text="FL" width="100" height="30"/>)");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->GetSymbols().empty());
  screen->Attach(Ref<IWidget>(w));
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{0, 0}, {10, 0}}));
  screen->Prepare();
  EXPECT_FALSE(w->GetChanged());

  // A line step alone moves nothing until the next layout.
  w->SetMultiline(true);
  w->SetProperty("textlineheight", Variant(int32_t{30}));
  w->SetWidth(15);
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{0, 0}, {10, 0}}));
  w->Invalidate();
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{0, 0}, {0, 30}}));

  // A setter given the value it has lays nothing out.
  screen->Prepare();
  w->SetProperty("textalign", Variant(std::string("left")));
  w->SetProperty("multiline", Variant(true));
  EXPECT_FALSE(w->GetChanged());
  w->SetProperty("textalign", Variant(std::string("right")));
  EXPECT_TRUE(w->GetChanged());
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{5, 0}, {5, 30}}));

  // Without a font (no resource, or one that is no font) the previous layout stays.
  w->SetProperty("resourcename", Variant(std::string("plain_image")));
  w->SetProperty("text", Variant(std::string("LLL")));
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{5, 0}, {5, 30}}));
  EXPECT_EQ(w->GetTextWidth(u"LLL"), 0);
  w->SetProperty("resourcename", Variant(std::string("font_text")));
  // Lines are placed while their top is not below the bottom edge (30 here).
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{5, 0}, {5, 30}, kHidden}));
}

TEST_F(TextTest, TextsFromDataAndPropertiesAreTranslated) {
  SetLanguageString("greeting", "Fé");
  Ref<TTextWidget> w = Text(R"(text="%greeting%L" width="100" height="30")");
  EXPECT_EQ(w->GetText(), u"FéL");
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{0, 0}, {10, 0}, {21, 0}}));
  EXPECT_EQ(w->GetProperty("text_utf8").ToString(), "FéL");

  w->SetProperty("text", Variant(std::u16string(u"I%greeting%")));
  EXPECT_EQ(w->GetProperty("text").ToWString(), u"IFé");
  w->SetProperty("text_utf8", Variant(std::string("%greeting%%%")));
  EXPECT_EQ(w->GetText(), u"Fé%");
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{0, 0}, {10, 0}, {21, 0}}));

  // Saved without the text, with every layout attribute.
  const std::string saved = test::SavedXml(Ref<IInterface>(w));
  EXPECT_EQ(saved.find(R"( text=")"), std::string::npos) << saved;
  for (const char* attr :
       {R"(textlineheight="0")", R"(usefixedwidth="no")", R"(multiline="no")", R"(fixedwidth="0")",
        R"(textalign="left")", R"(textvertalign="top")", R"(resourcename="font_text")"}) {
    EXPECT_NE(saved.find(attr), std::string::npos) << attr << " in " << saved;
  }
}

TEST_F(TextTest, DrawsGlyphPixelsAtTheirPlacesThroughTheCache) {
  Ref<TTextWidget> w = Text(R"(text="A B" width="100" height="40" anchor_left="10" anchor_top="5" )"
                            R"(textvertalign="bottom")");
  // A at (0, 18), the space at 13, B at 19; the bounds cover them.
  EXPECT_EQ(w->GetTextBounds(), (TRect{0, 18, 31, 40}));
  Ref<TSurface> t = Target(160, 60);
  w->Draw(t.get(), 10, 5);
  Ref<ISurface> pic = FontPicture();
  ASSERT_TRUE(pic);
  struct Glyph {
    TRect src;
    int32_t x;
  };
  // Every pixel of the glyph cells matches the font image; nothing is drawn outside them.
  const Glyph glyphs[] = {{{375, 0, 388, 22}, 10}, {{0, 0, 6, 22}, 23}, {{389, 0, 401, 22}, 29}};
  int32_t opaque = 0;
  for (const Glyph& g : glyphs) {
    for (int32_t j = 0; j < 22; ++j) {
      for (int32_t i = 0; i < g.src.Width(); ++i) {
        const uint32_t expected = Pixel(pic.get(), g.src.Left + i, g.src.Top + j);
        if ((expected >> 24) == 255) ++opaque;
        ASSERT_EQ(Pixel(t.get(), g.x + i, 23 + j), expected) << i << "," << j;
      }
    }
  }
  EXPECT_GT(opaque, 20);
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 160; ++x) {
      if (x >= 10 && x < 41 && y >= 23 && y < 45) continue;
      ASSERT_EQ(Pixel(t.get(), x, y), 0u) << x << "," << y;
    }
  }

  // The cache is drawn again as it is until the widget is marked changed.
  Ref<ISurface> cache = w->GetCache();
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->GetWidth(), 31);
  EXPECT_EQ(cache->GetHeight(), 22);
  cache->SetPixel(30, 0, 0xFF123456u);
  t = Target(160, 60);
  w->Draw(t.get(), 10, 5);
  EXPECT_EQ(Pixel(t.get(), 40, 23), 0xFF123456u);
  w->SetChanged(true);
  t = Target(160, 60);
  w->Draw(t.get(), 10, 5);
  EXPECT_EQ(Pixel(t.get(), 40, 23), Pixel(pic.get(), 400, 0));

  // It grows for a longer text and keeps its size for a shorter one.
  w->SetText(u"A");
  w->Draw(t.get(), 10, 5);
  EXPECT_EQ(w->GetCache(), cache);
  EXPECT_EQ(cache->GetWidth(), 31);
  w->SetText(u"A BA");
  w->Draw(t.get(), 10, 5);
  EXPECT_EQ(cache->GetWidth(), 44);

  // The widget's rectangle joins its own with the text's, in the owner's frame.
  w->SetWidth(20);
  w->SetHeight(10);
  EXPECT_EQ(w->GetRect(), (TRect{10, 5, 54, 45}));
}

TEST_F(TextTest, FillColorPaintsTheGlyphShapesAndTransparencyAppliesToTheCopy) {
  Ref<TTextWidget> w =
      Text(R"(text="W" width="100" height="30" drawmode="fillcolor" fillcolor="$FF00FF00" )"
           R"(blendingmode="addition")");
  Ref<TSurface> t = Target(40, 30);
  w->Draw(t.get(), 0, 0);
  Ref<ISurface> pic = FontPicture();
  int32_t full = 0;
  for (int32_t j = 0; j < 22; ++j) {
    for (int32_t i = 0; i < 18; ++i) {
      const uint32_t a = Pixel(pic.get(), 151 + i, 23 + j) >> 24;
      const uint32_t got = Pixel(t.get(), i, j);
      if (a == 255) {
        ++full;
        ASSERT_EQ(got, 0xFF00FF00u) << i << "," << j;
      } else if (a == 0) {
        ASSERT_EQ(got, 0u) << i << "," << j;
      } else {
        ASSERT_EQ(got & 0x00FFFFFFu, 0x0000FF00u) << i << "," << j;
      }
    }
  }
  EXPECT_GT(full, 10);

  // Half transparency halves the alpha of what is copied; blending stays normal.
  w->SetTransparentLevel(128);
  Ref<TSurface> half = Target(40, 30);
  half->Clear();
  w->Draw(half.get(), 0, 0);
  for (int32_t j = 0; j < 22; ++j) {
    for (int32_t i = 0; i < 18; ++i) {
      if ((Pixel(pic.get(), 151 + i, 23 + j) >> 24) != 255) continue;
      const uint32_t got = Pixel(half.get(), i, j);
      EXPECT_NEAR(static_cast<int>(got >> 24), 128, 1);
      ASSERT_EQ(got & 0x00FFFFFFu, 0x0000FF00u);
    }
  }
}

TEST_F(TextTest, CharRectsAreInTheOwnersFrameForVisibleCharactersOnly) {
  Ref<TTextWidget> w =
      Text(R"(text="FL€FLcF" width="40" height="30" anchor_left="7.5" anchor_top="3.5")");
  TRect r{1, 2, 3, 4};
  // Anchors 7.5 and 3.5 round to 8 and 4.
  ASSERT_TRUE(w->GetCharRect(2, r));
  EXPECT_EQ(r, (TRect{18, 4, 28, 26}));
  for (int32_t index : {0, 3, 7, 8, -1}) {
    TRect untouched{1, 2, 3, 4};
    EXPECT_FALSE(w->GetCharRect(index, untouched)) << index;
    EXPECT_EQ(untouched, (TRect{1, 2, 3, 4}));
  }
}

TEST_F(TextTest, AnotherFontReplacesTheGlyphsAndTheLineHeight) {
  // The substitute takes digits from the digits font (38 high, "1" 22 wide) and the rest from
  // the text font.
  Ref<TTextWidget> w = Text(R"(text="1F" width="100" height="100" textvertalign="bottom")");
  w->SetProperty("resourcename", Variant(std::string("font_score")));
  EXPECT_EQ(Places(w), (std::vector<TPoint>{{0, 62}, {22, 62}}));
  Ref<TSurface> t = Target(60, 100);
  w->Draw(t.get(), 0, 0);
  Ref<IFontResource> digits =
      test::Found(Query<IFontResource>(list->GetResource(Variant(std::string("font_digits")))));
  Ref<ISurface> digit_pic = digits->GetSurface();
  Ref<ISurface> text_pic = FontPicture();
  // "1" is at 136, 0 of the digits image; "F" at 443, 0 of the text image.
  for (int32_t j = 0; j < 22; ++j) {
    for (int32_t i = 0; i < 10; ++i) {
      ASSERT_EQ(Pixel(t.get(), i, 62 + j), Pixel(digit_pic.get(), 136 + i, j));
      ASSERT_EQ(Pixel(t.get(), 22 + i, 62 + j), Pixel(text_pic.get(), 443 + i, j));
    }
  }
}

TEST_F(TextTest, DegenerateDataLaysOutAndDrawsNothingWithoutFailing) {
  const char* cases[] = {
      R"(text="" width="100" height="30")",
      R"(text="FL" width="0" height="30")",
      R"(text="FL" width="-5" height="30" textalign="center")",
      R"(text="FL" width="100" height="-1" multiline="yes")",
      R"(text="FL" width="100" height="30" multiline="yes" textlineheight="-40")",
      R"(text="FL" width="100" height="30" usefixedwidth="yes" fixedwidth="2147483647")",
      R"(text="€€" width="100" height="30" multiline="yes")",
  };
  for (const char* attrs : cases) {
    Ref<TTextWidget> w = Text(attrs);
    ASSERT_TRUE(w);
    Ref<TSurface> t = Target(20, 20);
    w->Draw(t.get(), 0, 0);
    uint32_t drawn = 0;
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 20; ++x) drawn |= Pixel(t.get(), x, y);
    }
    bool any_visible = false;
    for (const TSymbolInfo& s : w->GetSymbols()) any_visible = any_visible || s.visible;
    if (!any_visible) {
      EXPECT_EQ(w->GetTextBounds(), TRect{}) << attrs;
      EXPECT_EQ(drawn, 0u) << attrs;
    }
  }
  // A widget of an unknown font lays nothing out and draws nothing.
  Ref<TTextWidget> none =
      LoadWidget<TTextWidget>(R"(<widget type="text_widget" resourcename="nofont" text="FL"/>)");
  screen->Attach(Ref<IWidget>(none));
  EXPECT_TRUE(none->GetSymbols().empty());
  EXPECT_EQ(none->GetTextHeight(u"F"), 0);
  Ref<TSurface> t = Target(4, 4);
  none->Draw(t.get(), 0, 0);
  EXPECT_EQ(Pixel(t.get(), 0, 0), 0u);
}

}  // namespace
}  // namespace zk
