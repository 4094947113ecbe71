// The sample game's resource files and pictures, read from the source tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/cipher.h"
#include "core/hier_storage.h"
#include "engine/font_resource.h"
#include "engine/image_resource.h"
#include "engine/resource.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "support/found.h"
#include "support/image_files.h"
#include "support/resource_owner_fake.h"

namespace zk {
namespace {

// Before each test the fixture loads both sample resource files into the groups "common" and
// "fonts", with the fake owner's root set to the source tree.
class SampleResourcesTest : public test::ResourceListTest {
 protected:
  void SetUp() override {
    ResourceListTest::SetUp();
    owner->root = test::SourceDir();
    LoadFile("data/res/common.xml", "common");
    LoadFile("data/res/fonts.xml", "fonts");
  }

  void LoadFile(const std::string& path, const std::string& group) {
    std::string text = test::ReadWholeFile(test::SourceDir() + "/" + path);
    // An ASSERT inside this helper returns only from the helper, so the test itself goes on with
    // whatever was loaded.
    ASSERT_FALSE(text.empty()) << path;
    Ref<IHierStorage> root = LoadHierStorageFromText(text);
    LoadResourceElements(root.get(), group, *list, owner.get(), nullptr);
  }
  // GetPixel writes into `color`, which stays 0 if nothing is written. Alpha sits in the top byte,
  // as the `>> 24` checks rely on.
  static uint32_t PixelOf(const Ref<ISurface>& surface, int x, int y) {
    uint32_t color = 0;
    surface->GetPixel(color, x, y);
    return color;
  }
};

// Every name is found despite its mixed letter case. The two files together declare exactly 9
// resources.
TEST_F(SampleResourcesTest, EveryResourceIsFoundInAnyCase) {
  for (const char* name : {"backdrop", "LOGO", "Clouds", "medallion", "button_plate", "Card_Mask",
                           "FONT_TEXT", "font_digits", "Font_Score"})
    EXPECT_TRUE(list->GetResource(Variant(name))) << name;
  EXPECT_EQ(list->GetCount(), 9);
}

// The backdrop has no alpha channel, and its sampled pixel may differ from the reference colour by
// up to 8 but must be fully opaque. The logo keeps alpha, with an exact colour and a transparent
// corner.
TEST_F(SampleResourcesTest, PicturesOfEveryKind) {
  auto backdrop = Get<TImageResource>("backdrop");
  ASSERT_TRUE(backdrop->GetSurface());
  EXPECT_EQ(backdrop->GetWidth(), 800);
  EXPECT_EQ(backdrop->GetHeight(), 600);
  EXPECT_FALSE(backdrop->GetSurface()->GetHasAlpha());
  EXPECT_LE(test::ColourDistance(PixelOf(backdrop->GetSurface(), 620, 170), 0xFFF2C14Eu), 8);
  EXPECT_EQ(PixelOf(backdrop->GetSurface(), 620, 170) >> 24, 0xFFu);

  auto logo = Get<TImageResource>("logo");
  ASSERT_TRUE(logo->GetSurface());
  EXPECT_TRUE(logo->GetSurface()->GetHasAlpha());
  EXPECT_EQ(PixelOf(logo->GetSurface(), 180, 30), 0xFFF2C14Eu);
  EXPECT_EQ(PixelOf(logo->GetSurface(), 0, 0) >> 24, 0u);

  // The pair: colours of sky.jpg, alpha from the red of sky.png.
  auto clouds = Get<TImageResource>("clouds");
  // Alpha for the pair reads 255 inside the cloud, 0 outside and strictly between at the blurred
  // rim.
  ASSERT_TRUE(clouds->GetSurface());
  EXPECT_EQ(clouds->GetWidth(), 400);
  EXPECT_EQ(clouds->GetHeight(), 160);
  EXPECT_EQ(PixelOf(clouds->GetSurface(), 200, 75) >> 24, 255u);       // inside the cloud
  EXPECT_EQ(PixelOf(clouds->GetSurface(), 2, 2) >> 24, 0u);            // outside
  const uint32_t edge = PixelOf(clouds->GetSurface(), 200, 14) >> 24;  // blurred rim
  EXPECT_GT(edge, 0u);
  EXPECT_LT(edge, 255u);
}

// GetDecoded stays false until first use. Reading the width decodes the medallion.
TEST_F(SampleResourcesTest, OnDemandPicturesWaitForTheirFirstUse) {
  auto medallion = Get<TImageResource>("medallion");
  auto button = Get<TImageResource>("button_plate");
  EXPECT_FALSE(medallion->GetDecoded());
  EXPECT_FALSE(button->GetDecoded());
  EXPECT_EQ(medallion->GetWidth(), 128);  // decodes now
  EXPECT_TRUE(medallion->GetDecoded());
  EXPECT_EQ(PixelOf(medallion->GetSurface(), 64, 40), 0xFFF06449u);
  EXPECT_EQ(PixelOf(button->GetSurface(), 0, 0) >> 24, 0u);
}

// Each code from 32 to 126 needs a glyph with positive width, the font's line height and a
// rectangle inside the font sheet. U+00E9 is checked as well.
TEST_F(SampleResourcesTest, FontsCoverPrintableAscii) {
  auto text = Get<TFontResource>("font_text");
  ASSERT_TRUE(text->GetSurface());
  for (char16_t c = 32; c < 127; ++c) {
    Ref<ISymbol> glyph = text->GetCharSymbol(std::u16string(1, c));
    ASSERT_TRUE(glyph) << int(c);
    EXPECT_GT(glyph->GetWidth(), 0);
    EXPECT_EQ(glyph->GetHeight(), text->GetLineHeight());
    TRect r = glyph->GetRect();
    EXPECT_GE(r.Left, 0);
    EXPECT_LE(r.Right, text->GetWidth());
    EXPECT_LE(r.Bottom, text->GetHeight());
  }
  EXPECT_TRUE(text->GetCharSymbol(u"\u00e9"));
  // The letter A has ink in its cell; the space has none.
  auto ink = [&](char16_t c) {
    TRect r = test::Found(text->GetCharSymbol(std::u16string(1, c)))->GetRect();
    int opaque = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        opaque += (PixelOf(text->GetSurface(), x, y) >> 24) > 128;
    return opaque;
  };
  EXPECT_GT(ink(u'A'), 10);
  EXPECT_EQ(ink(u' '), 0);

  // The substitute font has a chain of 2 fonts. After each lookup its surface is that of the font
  // that supplied the symbol: font_digits for '7', font_text for 'k'.
  auto score = Get<TFontSubstituteResource>("font_score");
  EXPECT_EQ(score->GetChainLength(), 2);
  Ref<ISymbol> seven = score->GetCharSymbol(u"7");
  ASSERT_TRUE(seven);
  EXPECT_TRUE(score->GetSurface() == Get<TFontResource>("font_digits")->GetSurface());
  Ref<ISymbol> letter = score->GetCharSymbol(u"k");
  ASSERT_TRUE(letter);
  EXPECT_TRUE(score->GetSurface() == text->GetSurface());
  EXPECT_GT(seven->GetHeight(), letter->GetHeight());
}

// Removing "fonts" takes its 3 resources and leaves 6 from "common".
TEST_F(SampleResourcesTest, UnloadingOneGroupKeepsTheOther) {
  list->RemoveGroup("fonts");
  EXPECT_EQ(list->GetCount(), 6);
  EXPECT_FALSE(list->GetResource(Variant("font_text")));
  EXPECT_TRUE(list->GetResource(Variant("backdrop")));
  list->RemoveGroup("common");
  EXPECT_EQ(list->GetCount(), 0);
}

// The runtime data the build makes: resource files enciphered with the game's main data key,
// pictures and font sheets copied as they are.
TEST(BuiltSampleData, ResourceFilesDecipherWithTheGameKeyAndLoad) {
  // The test needs ZK_BINARY_DIR to name the build directory and fails otherwise.
  const char* build = std::getenv("ZK_BINARY_DIR");
  ASSERT_TRUE(build && *build);
  InitGameSettings();
  // The key is copied after InitGameSettings and before the engine settings are reset and the
  // object registry is rebuilt.
  const std::string key = gMainDataCryptKey;
  ResetEngineSettings();
  ClearObjectRegistry();
  RegisterResourceClasses();
  Ref<TResourceCollection> list = Create<TResourceCollection>();
  Ref<test::TFakeResourceOwner> owner = Create<test::TFakeResourceOwner>();
  owner->list = list.get();
  owner->root = build;
  for (const char* file : {"common", "fonts"}) {
    std::string text = test::ReadWholeFile(std::string(build) + "/data/res/" + file + ".xml");
    ASSERT_FALSE(text.empty()) << file;
    // A built file with no '<' cannot be plain XML text, so it is taken as enciphered hex and
    // deciphered with the key.
    EXPECT_EQ(text.find('<'), std::string::npos) << file << " is not enciphered";
    Ref<IHierStorage> root = LoadHierStorageFromText(DecipherFromHex(text, key));
    LoadResourceElements(root.get(), file, *list, owner.get(), nullptr);
  }
  EXPECT_EQ(list->GetCount(), 9);
  for (int i = 0; i < list->GetCount(); ++i) {
    auto image = Query<IImageResource>(list->GetResource(Variant(int32_t(i))));
    ASSERT_TRUE(image);
    // Substitute fonts are exempt, because their surface is set only by a symbol lookup.
    if (!Query<TFontSubstituteResource>(image)) {
      EXPECT_TRUE(image->GetSurface()) << image->GetName();
    }
  }
  // The whole list is emptied and the registry cleared, so later tests start without these
  // classes.
  list->RemoveGroup("");
  ClearObjectRegistry();
}

}  // namespace
}  // namespace zk
