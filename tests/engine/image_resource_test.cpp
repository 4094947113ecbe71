/*
 * Tests TImageResource against files served by a fake owner: each test puts encoded bytes into
 * owner->files, declares a resource through Image(), then reads its size, surface and pixels. The
 * formats png, jpeg and jpng are decoded, where jpng pairs a PNG mask with a JPEG found through
 * PairedJpegName. Decoding happens when the resource loads unless loadbydemand is set, and again
 * on first use after UnloadData; OpenCount shows how often a file was read. Files that give no
 * picture leave an empty resource rather than an error, and a failure at first use is logged once.
 */
#include "engine/image_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/log.h"
#include "engine/resource.h"
#include "engine/surface.h"
#include "support/found.h"
#include "support/image_files.h"
#include "support/resource_owner_fake.h"

namespace zk {
namespace {

using test::EncodeJpeg;
using test::EncodePngArgb;

// Reads one pixel as a packed value with alpha in the top byte, as the >> 24 checks below use.
// color starts at a fixed non-zero value, so a GetPixel that leaves it unwritten shows up as that
// value rather than as a plausible zero.
uint32_t PixelOf(const Ref<ISurface>& surface, int x, int y) {
  uint32_t color = 0xDEADBEEFu;
  surface->GetPixel(color, x, y);
  return color;
}

// Returns width * height copies of one colour; both sizes are widened to size_t before
// multiplying.
std::vector<uint32_t> Filled(int width, int height, uint32_t color) {
  return std::vector<uint32_t>(size_t(width) * size_t(height), color);
}

// Each test gets its list and fake owner from test::ResourceListTest, and every Image() call adds
// to that one list, so names and counts carry across calls within a test.
class ImageResourceTest : public test::ResourceListTest {
 protected:
  // Declares one image resource with the given attributes and loads it into the list.
  Ref<TImageResource> Image(const std::string& attributes) {
    // Names follow the list's count, so the first call makes image0 and the second image1;
    // SavesFormatUnlessUnknown relies on this.
    const std::string name = "image" + std::to_string(list->GetCount());
    Ref<IHierStorage> root =
        LoadHierStorageFromText("<r><content><resource name=\"" + name +
                                "\" type=\"ImageResource\" " + attributes + "/></content></r>");
    LoadResourceElements(root.get(), "g", *list, owner.get(), nullptr);
    return Query<TImageResource>(list->GetResource(Variant(name)));
  }
};

// An opaque PNG still gets an alpha surface, and a half-transparent pixel comes back as 0x80FFFFFF
// unchanged, so colour channels are not scaled by alpha.
TEST_F(ImageResourceTest, PngKeepsAlphaEvenWhenOpaque) {
  owner->files["opaque.png"] = EncodePngArgb(3, 2, Filled(3, 2, 0xFF102030u));
  owner->files["soft.png"] = EncodePngArgb(1, 1, {0x80FFFFFFu});
  auto opaque = test::Found(Image("file=\"opaque.png\" format=\"png\""));
  ASSERT_TRUE(opaque->GetSurface());
  EXPECT_TRUE(opaque->GetSurface()->GetHasAlpha());
  EXPECT_EQ(opaque->GetWidth(), 3);
  EXPECT_EQ(opaque->GetHeight(), 2);
  EXPECT_EQ(opaque->GetSurface()->GetWidth(), 3);
  EXPECT_EQ(PixelOf(opaque->GetSurface(), 2, 1), 0xFF102030u);
  EXPECT_EQ(PixelOf(test::Found(Image("file=\"soft.png\" format=\"png\""))->GetSurface(), 0, 0),
            0x80FFFFFFu);
}

TEST_F(ImageResourceTest, JpegIsOpaqueWithoutAlpha) {
  // A JPEG surface has no alpha: every pixel's top byte is 0xFF, and the colour only has to stay
  // within distance 4 of the input because JPEG is lossy.
  owner->files["photo.jpg"] = EncodeJpeg(16, 8, Filled(16, 8, 0xFF3A7BD5u));
  auto photo = test::Found(Image("file=\"photo.jpg\" format=\"jpeg\""));
  Ref<ISurface> surface = photo->GetSurface();
  ASSERT_TRUE(surface);
  EXPECT_FALSE(surface->GetHasAlpha());
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(PixelOf(surface, x, y) >> 24, 0xFFu);
      EXPECT_LE(test::ColourDistance(PixelOf(surface, x, y), 0xFF3A7BD5u), 4);
    }
  }
}

// Without "format" (or with a name outside the list) nothing is decoded, though the file is
// there.
TEST_F(ImageResourceTest, UnknownFormatDecodesNothing) {
  owner->files["opaque.png"] = EncodePngArgb(3, 2, Filled(3, 2, 0xFF102030u));
  // Format names match exactly: "PNG" in capitals counts as unknown, just like a missing format.
  for (const char* attributes : {"file=\"opaque.png\"", "file=\"opaque.png\" format=\"PNG\"",
                                 "file=\"opaque.png\" format=\"unknown\""}) {
    SCOPED_TRACE(attributes);
    auto image = test::Found(Image(attributes));
    EXPECT_EQ(image->GetFormat(), ifUnknown);
    // GetDecoded is true even though nothing was decoded; the resource counts as settled, with no
    // surface and a 0 by 0 size.
    EXPECT_TRUE(image->GetDecoded());
    EXPECT_FALSE(image->GetSurface());
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetHeight(), 0);
  }
  // The file was never opened across all three declarations.
  EXPECT_EQ(owner->OpenCount("opaque.png"), 0);
}

TEST_F(ImageResourceTest, PairTakesColourFromJpegAndAlphaFromPngRed) {
  // Mask: red 200 with alpha 0 (the mask's own alpha does not count), red 0, red 255.
  owner->files["images\\sky.png"] = EncodePngArgb(3, 1, {0x00C81234u, 0xFF00FFFFu, 0xFFFF0000u});
  owner->files["images\\sky.jpg"] = EncodeJpeg(3, 1, Filled(3, 1, 0xFF808080u));
  // Only the PNG is named; the JPEG comes from PairedJpegName, here images\\sky.jpg.
  auto sky = test::Found(Image("file=\"images\\sky.png\" format=\"jpng\""));
  Ref<ISurface> surface = sky->GetSurface();
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->GetHasAlpha());
  // Alpha is the mask's red: 0x00C81234 has red 0xC8 = 200, and its own alpha of 0 is ignored;
  // 0xFF00FFFF has red 0, giving alpha 0.
  EXPECT_EQ(PixelOf(surface, 0, 0) >> 24, 200u);
  EXPECT_EQ(PixelOf(surface, 1, 0) >> 24, 0u);
  EXPECT_EQ(PixelOf(surface, 2, 0) >> 24, 255u);
  // Colour comes from the grey JPEG, allowing a distance of 2 for lossy encoding.
  EXPECT_LE(test::ColourDistance(PixelOf(surface, 2, 0), 0xFF808080u), 2);
  EXPECT_EQ(owner->OpenCount("images\\sky.jpg"), 1);
}

TEST_F(ImageResourceTest, PairWithSmallerPngIsTransparentWherePngHasNoPixel) {
  owner->files["m.png"] = EncodePngArgb(2, 1, Filled(2, 1, 0xFFFFFFFFu));
  // The mask is 2 by 1 and the JPEG 4 by 3; the result takes the JPEG's size, and only the
  // top-left 2 pixels get the mask's red of 255 as alpha.
  owner->files["m.jpg"] = EncodeJpeg(4, 3, Filled(4, 3, 0xFFFFFFFFu));
  Ref<ISurface> surface = test::Found(Image("file=\"m.png\" format=\"jpng\""))->GetSurface();
  ASSERT_TRUE(surface);
  ASSERT_EQ(surface->GetWidth(), 4);  // the JPEG's size
  ASSERT_EQ(surface->GetHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(PixelOf(surface, x, y) >> 24, (x < 2 && y < 1) ? 255u : 0u) << x << "," << y;
}

TEST_F(ImageResourceTest, PairWithoutOneOfItsFilesHasNoSurface) {
  owner->files["only_png.png"] = EncodePngArgb(2, 2, Filled(2, 2, 0xFFFFFFFFu));
  owner->files["only_jpg.jpg"] = EncodeJpeg(2, 2, Filled(2, 2, 0xFFFFFFFFu));
  // In the first case only_png.jpg does not exist; in the second only_jpg.png does not exist
  // though its paired JPEG does. Either missing half gives no surface.
  EXPECT_FALSE(test::Found(Image("file=\"only_png.png\" format=\"jpng\""))->GetSurface());
  EXPECT_FALSE(test::Found(Image("file=\"only_jpg.png\" format=\"jpng\""))->GetSurface());
}

TEST_F(ImageResourceTest, DecodesOnceUntilUnloadedAndKeepsSizeMeanwhile) {
  owner->files["a.png"] = EncodePngArgb(5, 4, Filled(5, 4, 0xFF000000u));
  auto image = test::Found(Image("file=\"a.png\" format=\"png\""));
  // A repeated GetSurface returns the same object, and the file is read only once.
  Ref<ISurface> first = image->GetSurface();
  EXPECT_TRUE(first == image->GetSurface());
  EXPECT_EQ(owner->OpenCount("a.png"), 1);

  // UnloadData turns the resource back into a load-by-demand one that has not decoded.
  image->UnloadData();
  EXPECT_TRUE(image->GetLoadByDemand());
  EXPECT_FALSE(image->GetDecoded());
  // The size stays; asking for it decodes anew, as does asking for the surface.
  EXPECT_EQ(image->GetWidth(), 5);
  EXPECT_EQ(owner->OpenCount("a.png"), 2);
  Ref<ISurface> second = image->GetSurface();
  ASSERT_TRUE(second);
  // The new decode builds a new surface rather than reusing the first.
  EXPECT_FALSE(first == second);
  EXPECT_EQ(first->GetWidth(), 5);  // the old surface lives on with its holder
}

TEST_F(ImageResourceTest, LoadByDemandDecodesAtFirstUse) {
  owner->files["a.png"] = EncodePngArgb(5, 4, Filled(5, 4, 0xFF000000u));
  using Use = int32_t (*)(TImageResource&);
  struct Case {
    const char* what;
    Use use;
  } cases[] = {
      {"GetWidth", [](TImageResource& r) { return r.GetWidth(); }},
      {"GetHeight", [](TImageResource& r) { return r.GetHeight(); }},
      {"GetSurface", [](TImageResource& r) { return r.GetSurface()->GetWidth(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fake owner's count grows across cases because a.png is shared, so each case measures
    // from its own starting count.
    const int opens = owner->OpenCount("a.png");
    auto image = Image("file=\"a.png\" format=\"png\" loadbydemand=\"yes\"");
    // With loadbydemand the resource is declared without its file being opened.
    EXPECT_FALSE(image->GetDecoded());
    EXPECT_EQ(owner->OpenCount("a.png"), opens);
    // Any one of width, height or surface width triggers the decode; the sizes are 5 and 4, so a
    // non-zero result shows the decode succeeded.
    EXPECT_NE(c.use(*image), 0);
    EXPECT_TRUE(image->GetDecoded());
    // After the decode the load-by-demand flag is cleared.
    EXPECT_FALSE(image->GetLoadByDemand());
    EXPECT_EQ(owner->OpenCount("a.png"), opens + 1);
  }
}

TEST_F(ImageResourceTest, ExistsAsksTheOwner) {
  // The content is no picture at all, so Exists only checks that the owner has the file.
  owner->files["a.png"] = "anything";
  EXPECT_TRUE(test::Found(Image("file=\"a.png\" format=\"png\""))->Exists());
  EXPECT_FALSE(test::Found(Image("file=\"missing.png\" format=\"png\""))->Exists());
}

// Files that give no picture leave the resource empty and the program running; files damaged
// after their header give what decoded, the rest transparent black.
TEST_F(ImageResourceTest, BadFilesLeaveAnEmptyResource) {
  std::vector<uint32_t> picture;
  // 64 by 64 opaque pixels whose colours vary from pixel to pixel, so a partly decoded file
  // differs from a fully decoded one.
  for (int i = 0; i < 64 * 64; ++i) picture.push_back(0xFF000000u | uint32_t(i * 2654435761u >> 8));
  const std::string png = EncodePngArgb(64, 64, picture);
  const std::string jpeg = EncodeJpeg(64, 64, picture);
  owner->files["empty.png"] = "";
  owner->files["text.png"] = "this is no picture";
  owner->files["jpeg_named.png"] = jpeg;
  owner->files["png_named.jpg"] = png;
  // A header-only PNG claiming 20000 by 20000, and a JPEG patched to 30000 wide; both must end
  // empty rather than produce a surface of that size.
  owner->files["huge.png"] = test::PngHeaderOnly(20000, 20000);
  owner->files["wide.jpg"] = test::PatchJpegSize(jpeg, 30000, 64);
  // 30 bytes of the PNG: its start without any image data.
  owner->files["head_only.png"] = png.substr(0, 30);
  struct Case {
    const char* attributes;
  } empty_cases[] = {
      {"file=\"missing.png\" format=\"png\""},
      {"file=\"missing.jpg\" format=\"jpeg\""},
      {"file=\"missing.png\" format=\"jpng\""},
      {"file=\"empty.png\" format=\"png\""},
      {"file=\"text.png\" format=\"png\""},
      {"file=\"jpeg_named.png\" format=\"png\""},
      {"file=\"png_named.jpg\" format=\"jpeg\""},
      {"file=\"huge.png\" format=\"png\""},
      {"file=\"wide.jpg\" format=\"jpeg\""},
      {"file=\"head_only.png\" format=\"png\""},
      {"file=\"\" format=\"png\""},
  };
  // Every case, including a missing file, the wrong decoder, an oversized claim and an empty file
  // name, ends decoded with no surface and a 0 by 0 size.
  for (const auto& c : empty_cases) {
    SCOPED_TRACE(c.attributes);
    auto image = Image(c.attributes);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->GetDecoded());
    EXPECT_FALSE(image->GetSurface());
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetHeight(), 0);
  }

  // Half the PNG keeps the header and the top rows: the size is the full 64 and pixel (0, 0) is
  // exact, while the bottom-right pixel is 0, transparent black.
  owner->files["half.png"] = png.substr(0, png.size() / 2);
  auto half = test::Found(Image("file=\"half.png\" format=\"png\""));
  Ref<ISurface> surface = half->GetSurface();
  ASSERT_TRUE(surface);
  EXPECT_EQ(half->GetWidth(), 64);
  EXPECT_EQ(PixelOf(surface, 0, 0), picture[0]);
  EXPECT_EQ(PixelOf(surface, 63, 63), 0u);
}

// A picture decoded at its first use is drawn as nothing when its file gives no picture: the
// log names the file, once. A picture decoded with its resource file is the engine's to report.
TEST_F(ImageResourceTest, APictureMissingAtItsFirstUseIsNamedInTheLog) {
  std::vector<std::string> log;
  // SetLogSink returns the sink it replaces, which is put back at the end.
  auto old_sink = SetLogSink([&log](const std::string& line) { log.push_back(line); });
  owner->files["a.png"] = EncodePngArgb(2, 2, Filled(2, 2, 0xFF102030u));
  owner->files["text.png"] = "this is no picture";
  struct Case {
    const char* attributes;
    const char* logged;  // the start of the one line logged; "" for none
  } cases[] = {
      {"file=\"missing.png\" format=\"png\" loadbydemand=\"yes\"",
       "the picture \"missing.png\" is missing"},
      {"file=\"text.png\" format=\"png\" loadbydemand=\"yes\"",
       "the picture \"text.png\" is damaged"},
      {"file=\"a.png\" format=\"png\" loadbydemand=\"yes\"", ""},
      {"file=\"missing.png\" format=\"png\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Cleared for each case, so each case sees only its own lines.
    log.clear();
    auto image = Image(c.attributes);
    ASSERT_TRUE(image);
    // Three uses in a row; the single expected line shows that a failure is logged once, not once
    // per use.
    image->GetSurface();
    image->GetWidth();
    image->GetSurface();
    if (*c.logged) {
      ASSERT_EQ(log.size(), 1u);
      // rfind from position 0 can only match at the start, so this checks that the line begins
      // with the expected text.
      EXPECT_EQ(log[0].rfind(c.logged, 0), 0u) << log[0];
    } else {
      EXPECT_TRUE(log.empty()) << log.front();
    }
  }
  SetLogSink(old_sink);
}

TEST_F(ImageResourceTest, SavesFormatUnlessUnknown) {
  owner->files["a.png"] = EncodePngArgb(1, 1, {0xFF000000u});
  // Saves through a fresh storage root named resource and returns its XML text.
  auto save = [](const Ref<TImageResource>& image) {
    Ref<IHierStorageRoot> doc = CreateHierStorage("resource");
    doc->SaveObject(Ref<IInterface>(Ref<IResource>(image)));
    std::string text;
    doc->GetXmlText(text);
    return text;
  };
  EXPECT_EQ(save(Image("file=\"a.png\" format=\"jpng\"")),
            "<resource name=\"image0\" type=\"ImageResource\" file=\"a.png\" format=\"jpng\"/>");
  // Without a format the attribute is left out of the saved XML, whereas jpng was written back as
  // given.
  EXPECT_EQ(save(Image("file=\"a.png\"")),
            "<resource name=\"image1\" type=\"ImageResource\" file=\"a.png\"/>");
}

// The last four characters become .jpg whatever they were, so PNG in capitals works too; names of
// four or fewer characters give just .jpg.
TEST(PairedJpegName, ReplacesTheLastFourCharacters) {
  EXPECT_EQ(PairedJpegName("images\\sky.png"), "images\\sky.jpg");
  EXPECT_EQ(PairedJpegName("a/b.PNG"), "a/b.jpg");
  EXPECT_EQ(PairedJpegName("mask"), ".jpg");
  EXPECT_EQ(PairedJpegName("ab"), ".jpg");
}

}  // namespace
}  // namespace zk
