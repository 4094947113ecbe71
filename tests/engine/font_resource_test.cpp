/*
 * Tests font resources loaded from text: the glyph table they build from symbol elements, lookup
 * by character, line height, the font picture, and saving back what was read. They also test
 * substitute fonts, which chain several fonts and switch to the one holding each glyph asked for.
 * Each test passes a fragment to Load, which puts the resources in the fixture's list. It then
 * fetches them by name with Get or list->GetResource. Image bytes come from owner->files, set
 * before Load.
 */
#include "engine/font_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "engine/resource.h"
#include "support/found.h"
#include "support/image_files.h"
#include "support/resource_owner_fake.h"

namespace zk {
namespace {

class FontResourceTest : public test::ResourceListTest {
 protected:
  // Wraps the fragment in a single root so LoadHierStorageFromText gets one document, then loads
  // its resource elements into the list with the fixture's owner.
  void Load(const std::string& content) {
    Ref<IHierStorage> root = LoadHierStorageFromText("<r><content>" + content + "</content></r>");
    LoadResourceElements(root.get(), "fonts", *list, owner.get(), nullptr);
  }
};

TEST_F(FontResourceTest, GlyphsFromSymbols) {
  Load(R"(<resource name="f" type="FontResource" file="f.png" format="png" loadbydemand="yes">
            <symbols>
              <symbol scancode="65" left="10" top="0" width="8" height="12"/>
              <symbol scancode="66" left="20" top="3" width="9" height="15" wleft="-1" wright="2"/>
              <symbol scancode="x" left="5" top="5" width="5" height="5" wleft="1"/>
              <symbol scancode="" left="5" width="5" height="40"/>
              <symbol scancode="67" height="9"/>
              <notasymbol scancode="68" height="99"/>
            </symbols>
          </resource>)");
  auto font = Get<TFontResource>("f");
  ASSERT_TRUE(font);
  // Five, not six: the notasymbol element is ignored, while the symbols with a bad or empty
  // scancode are still counted.
  EXPECT_EQ(font->GetSymbols()->GetCount(), 5);
  // Known before and without decoding the image.
  EXPECT_EQ(font->GetLineHeight(), 15);
  // The line height of 15 is the largest glyph height (12, 15, 9), not the 40 of the
  // empty-scancode symbol. That symbol counts for no height, like the "x" one checked below.
  // Neither lookup nor line height decodes the picture.
  EXPECT_FALSE(font->GetDecoded());

  // Only the first character of the string is looked up, so "AB" gives the glyph of scancode 65.
  Ref<ISymbol> a = font->GetCharSymbol(u"AB");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetName(), "65");
  EXPECT_EQ(a->GetScanCode(), 65);
  // The rectangle is {left, top, left + width, top + height}: 10, 0, 10 + 8, 0 + 12.
  EXPECT_EQ(a->GetRect(), (TRect{10, 0, 18, 12}));
  EXPECT_EQ(a->GetWidth(), 8);
  EXPECT_EQ(a->GetHeight(), 12);
  Ref<ISymbol> b = font->GetCharSymbol(u"B");
  // Worked the same way: 20, 3, 20 + 9, 3 + 15, with the optional wleft and wright kept as read.
  EXPECT_EQ(b->GetRect(), (TRect{20, 3, 29, 18}));
  EXPECT_EQ(b->GetWLeft(), -1);
  EXPECT_EQ(b->GetWRight(), 2);
  // An empty string has no first character and gives null; "Z" has no glyph.
  EXPECT_FALSE(font->GetCharSymbol(u""));
  EXPECT_FALSE(font->GetCharSymbol(u"Z"));
  EXPECT_FALSE(font->GetDecoded());

  // A bad scancode keeps its text as name and zero geometry.
  Ref<ISymbol> x = font->GetSymbols()->GetSymbol(Variant("x"));
  ASSERT_TRUE(x);
  // GetSymbol looks up by the symbol's name, which for "x" is its scancode text.
  EXPECT_EQ(x->GetScanCode(), 0);
  EXPECT_EQ(x->GetRect(), TRect{});
  EXPECT_EQ(x->GetWLeft(), 0);
}

TEST_F(FontResourceTest, CharacterKeyIsTheFirstUtf16CodeUnit) {
  Load(R"(<resource name="f" type="FontResource">
            <symbols><symbol scancode="233" width="7" height="9"/>
                     <symbol scancode="55357" width="1" height="1"/></symbols>
          </resource>)");
  auto font = Get<TFontResource>("f");
  // The first unit of "été" is 0xE9, that is 233.
  EXPECT_EQ(test::Found(font->GetCharSymbol(u"\u00e9t\u00e9"))->GetScanCode(), 233);
  // A character outside the basic plane is looked up by its first (high surrogate) unit.
  EXPECT_EQ(test::Found(font->GetCharSymbol(u"\U0001F600"))->GetScanCode(), 0xD83D);
}

// Glyph sizes stay those of the data whatever its "left" and "top": the rectangle's sums wrap
// and its differences give the width and height back, never overflowing.
TEST_F(FontResourceTest, GlyphSizesSurviveEdgesAtTheEndOfTheRange) {
  Load(R"(<resource name="f" type="FontResource" file="f.png" format="png" loadbydemand="yes">
            <symbols>
              <symbol scancode="65" left="2147483640" top="2147483600" width="100" height="60"/>
              <symbol scancode="66" left="-2147483648" top="-2147483648" width="-5" height="7"/>
            </symbols>
          </resource>)");
  auto font = Get<TFontResource>("f");
  ASSERT_TRUE(font);
  Ref<ISymbol> a = font->GetCharSymbol(u"A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetWidth(), 100);
  EXPECT_EQ(a->GetHeight(), 60);
  Ref<ISymbol> b = font->GetCharSymbol(u"B");
  ASSERT_TRUE(b);
  // A negative width is kept as read, not clamped.
  EXPECT_EQ(b->GetWidth(), -5);
  EXPECT_EQ(b->GetHeight(), 7);
  // The larger of the two heights, 60 and 7.
  EXPECT_EQ(font->GetLineHeight(), 60);
}

TEST_F(FontResourceTest, LineHeightIsZeroWithoutGlyphs) {
  // No symbols element at all gives an empty glyph table and height 0.
  Load(R"(<resource name="f" type="FontResource"/>)");
  EXPECT_EQ(Get<TFontResource>("f")->GetLineHeight(), 0);
}

TEST_F(FontResourceTest, FontImageIsAnImageResource) {
  // A 4 x 2 opaque white picture, 8 words, as the font's file.
  owner->files["f.png"] = test::EncodePngArgb(4, 2, std::vector<uint32_t>(8, 0xFFFFFFFFu));
  Load(R"(<resource name="f" type="FontResource" file="f.png" format="png">
            <symbols><symbol scancode="65" width="4" height="2"/></symbols></resource>)");
  auto font = Get<TFontResource>("f");
  // Without loadbydemand the picture is available, with the picture's width 4.
  ASSERT_TRUE(font->GetSurface());
  EXPECT_EQ(font->GetWidth(), 4);
  font->UnloadData();  // drops only the picture
  EXPECT_FALSE(font->GetDecoded());
  // The glyph table and line height come from the symbols, so they outlive the picture.
  EXPECT_TRUE(font->GetCharSymbol(u"A"));
  EXPECT_EQ(font->GetLineHeight(), 2);
}

// Saving writes name as the scancode text and only the attributes that were present. An explicit
// width="0" is written, while an absent top or left is not; file is written empty.
TEST_F(FontResourceTest, SymbolSavesWhatItRead) {
  Load(R"(<resource name="f" type="FontResource">
            <symbols><symbol scancode="65" left="10" width="8" height="12" wright="2"/>
                     <symbol scancode="66" top="4" width="0" height="5" wleft="-3"/></symbols>
          </resource>)");
  Ref<IHierStorageRoot> doc = CreateHierStorage("resource");
  doc->SaveObject(Ref<IInterface>(list->GetResource(Variant("f"))));
  std::string text;
  doc->GetXmlText(text);
  EXPECT_EQ(text,
            "<resource name=\"f\" type=\"FontResource\" file=\"\"><symbols>"
            "<symbol name=\"65\" scancode=\"65\" left=\"10\" width=\"8\" height=\"12\" "
            "wright=\"2\"/>"
            "<symbol name=\"66\" scancode=\"66\" top=\"4\" width=\"0\" height=\"5\" wleft=\"-3\"/>"
            "</symbols></resource>");
}

// Two fonts, each with one glyph: main has 'A' of height 12, extra has 'B' of height 20.
constexpr const char* kMainAndExtra = R"(
  <resource name="main" type="FontResource" file="main.png" format="png">
    <symbols><symbol scancode="65" width="8" height="12"/></symbols></resource>
  <resource name="extra" type="FontResource" file="extra.png" format="png">
    <symbols><symbol scancode="66" width="9" height="20"/></symbols></resource>)";

// Of "main,nothing,both,extra", "nothing" names no resource and "both" is the substitute itself,
// so only main and extra form the chain.
TEST_F(FontResourceTest, SubstituteFallsThroughTheChain) {
  owner->files["main.png"] = test::EncodePngArgb(8, 12, std::vector<uint32_t>(96, 0xFF000000u));
  owner->files["extra.png"] = test::EncodePngArgb(9, 20, std::vector<uint32_t>(180, 0xFF000000u));
  Load(std::string(kMainAndExtra) +
       R"(<resource name="both" type="FontSubstituteResource" fonts="main,nothing,both,extra"/>)");
  auto both = Get<TFontSubstituteResource>("both");
  auto main = Get<TFontResource>("main");
  auto extra = Get<TFontResource>("extra");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->GetChainLength(), 2);  // missing names and non-fonts are skipped
  // The larger line height of the chain, 20 from extra.
  EXPECT_EQ(both->GetLineHeight(), 20);
  EXPECT_FALSE(both->GetSurface());  // no glyph asked yet
  EXPECT_EQ(both->GetWidth(), 0);

  // main lacks 'B', so the lookup falls through to extra, which becomes the current font. Surface
  // and width then follow it (9 wide).
  Ref<ISymbol> b = both->GetCharSymbol(u"B");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetHeight(), 20);
  EXPECT_TRUE(both->GetSurface() == extra->GetSurface());
  EXPECT_EQ(both->GetWidth(), 9);
  // 'A' is in main, so main becomes current again and the height is main's 12.
  EXPECT_TRUE(both->GetCharSymbol(u"A"));
  EXPECT_TRUE(both->GetSurface() == main->GetSurface());
  EXPECT_EQ(both->GetHeight(), 12);
  // A glyph in neither: the last font of the chain is current, the glyph null.
  EXPECT_FALSE(both->GetCharSymbol(u"Q"));
  EXPECT_TRUE(both->GetCurrentFont() == Ref<IFontResource>(extra));

  // Detach empties the chain and forgets the current font.
  both->Detach();
  EXPECT_EQ(both->GetChainLength(), 0);
  EXPECT_FALSE(both->GetCurrentFont());
}

// Font names are resolved when the substitute loads, so fonts declared after it are not found.
// Every lookup then answers empty.
TEST_F(FontResourceTest, SubstituteDeclaredBeforeItsFontsHasAnEmptyChain) {
  Load(std::string(R"(<resource name="early" type="FontSubstituteResource" fonts="main,extra"/>)") +
       kMainAndExtra);
  auto early = Get<TFontSubstituteResource>("early");
  EXPECT_EQ(early->GetChainLength(), 0);
  EXPECT_FALSE(early->GetCharSymbol(u"A"));
  EXPECT_FALSE(early->GetCurrentFont());
  EXPECT_EQ(early->GetLineHeight(), 0);
}

// The fonts attribute is saved as read, even naming resources that do not exist, and omitted when
// none was given.
TEST_F(FontResourceTest, SubstituteSavesItsFonts) {
  Load(R"(<resource name="s" type="FontSubstituteResource" fonts="a,b"/>
          <resource name="t" type="FontSubstituteResource"/>)");
  auto save = [&](const char* name) {
    Ref<IHierStorageRoot> doc = CreateHierStorage("resource");
    doc->SaveObject(Ref<IInterface>(list->GetResource(Variant(name))));
    std::string text;
    doc->GetXmlText(text);
    return text;
  };
  EXPECT_EQ(save("s"),
            "<resource name=\"s\" type=\"FontSubstituteResource\" file=\"\" fonts=\"a,b\"/>");
  EXPECT_EQ(save("t"), "<resource name=\"t\" type=\"FontSubstituteResource\" file=\"\"/>");
}

}  // namespace
}  // namespace zk
