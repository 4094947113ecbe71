#include "engine/image_decoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/image_files.h"

namespace zk {
namespace {

using test::ColourDistance;
using test::EncodeJpeg;
using test::EncodePng;
using test::EncodePngArgb;
using test::PngImage;

// A picture whose every row differs and holds no zero pixel, so that a row left zero by an
// early stop is told apart from a decoded one; noisy enough not to compress away.
std::vector<uint32_t> NoisyPicture(int width, int height) {
  std::vector<uint32_t> argb;
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      argb.push_back(0xFF000000u | (uint32_t(y * 3) << 16) | (uint32_t(x * 5) << 8) |
                     ((seed >> 16) & 0xFF) | 1u);
    }
  }
  return argb;
}

bool RowIsZero(const TDecodedImage& image, int y) {
  for (int x = 0; x < image.Width; ++x)
    if (image.At(x, y) != 0) return false;
  return true;
}

// Rows [0, k) decoded and rows [k, height) all zero, for one k with 0 < k < height.
int DecodedRowCount(const TDecodedImage& image) {
  int k = 0;
  while (k < image.Height && !RowIsZero(image, k)) ++k;
  for (int y = k; y < image.Height; ++y)
    if (!RowIsZero(image, y)) return -1;
  return k;
}

TEST(ImageSize, Caps) {
  struct Case {
    int64_t width, height;
    bool allowed;
  } cases[] = {
      {1, 1, true},         {800, 600, true},
      {16384, 4096, true},                          // exactly 256 MiB of pixels
      {8192, 8192, true},                           // likewise
      {16384, 4097, false},                         // one row over the byte cap
      {16385, 1, false},                            // over the side cap
      {1, 16385, false},    {16384, 16384, false},  // within the side cap, 1 GiB of pixels
      {0, 10, false},       {10, 0, false},
      {-1, 10, false},      {int64_t{1} << 40, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ImageSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

// Every PNG form becomes 0xAARRGGBB words with the high byte of each sample.
TEST(PngDecoder, EveryFormGivesArgbWords) {
  struct Case {
    const char* what;
    PngImage png;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"RGBA 8-bit",
       {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {10, 20, 30, 40, 250, 128, 0, 255}, {}},
       {0x280A141Eu, 0xFFFA8000u}},
      {"RGB 8-bit has alpha 255",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 200, 100, 50}, {}},
       {0xFF010203u, 0xFFC86432u}},
      {"grey 8-bit",
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 200}, {}},
       {0xFF000000u, 0xFFC8C8C8u}},
      {"grey 1-bit expands to 0 and 255",
       {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0b10100000}, {}},
       {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},
      {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {90, 60}, {}}, {0x3C5A5A5Au}},
      {"16-bit keeps the high byte whatever the low byte",
       {2,
        1,
        PNG_COLOR_TYPE_RGB_ALPHA,
        16,
        false,
        {0x80, 0xFF, 0x80, 0x00, 0x7F, 0xFF, 0xFF, 0xFF,  //
         0x01, 0x01, 0xFE, 0xFF, 0x00, 0xFF, 0x80, 0x80},
        {}},
       {0xFF80807Fu, 0x8001FE00u}},
      {"palette with transparency for its first entries",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, {0x00112233u, 0x80445566u, 0xFF778899u}},
       {0x00112233u, 0x80445566u, 0xFF778899u}},
      {"palette without transparency",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x10}, {0xFFABCDEFu, 0xFF010203u}},
       {0xFF010203u, 0xFFABCDEFu}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = EncodePng(c.png);
    ASSERT_FALSE(file.empty());
    TDecodedImage image;
    ASSERT_EQ(DecodePng(file, image), DecodeResult::Complete);
    EXPECT_EQ(image.Width, c.png.width);
    EXPECT_EQ(image.Height, c.png.height);
    EXPECT_EQ(image.Pixels, c.expected);
  }
}

TEST(PngDecoder, InterlacedEqualsPlain) {
  const int w = 37, h = 23;
  auto picture = NoisyPicture(w, h);
  picture[5] = 0x12345678u;  // some partial alpha as well
  TDecodedImage plain, interlaced;
  ASSERT_EQ(DecodePng(EncodePngArgb(w, h, picture), plain), DecodeResult::Complete);
  ASSERT_EQ(DecodePng(EncodePngArgb(w, h, picture, true), interlaced), DecodeResult::Complete);
  EXPECT_EQ(plain.Pixels, picture);
  EXPECT_EQ(interlaced.Pixels, picture);
}

TEST(PngDecoder, TruncatedFileKeepsDecodedRowsAndZeroesTheRest) {
  const int w = 64, h = 64;
  auto picture = NoisyPicture(w, h);
  std::string file = EncodePngArgb(w, h, picture);
  for (double keep : {0.3, 0.6, 0.9}) {
    SCOPED_TRACE(keep);
    TDecodedImage image;
    ASSERT_EQ(DecodePng(file.substr(0, size_t(double(file.size()) * keep)), image),
              DecodeResult::Partial);
    ASSERT_EQ(image.Width, w);
    ASSERT_EQ(image.Height, h);
    int rows = DecodedRowCount(image);
    ASSERT_GT(rows, 0);
    ASSERT_LT(rows, h);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(image.At(x, y), picture[size_t(y * w + x)]);
  }
  // Without the end chunk every row is still there: nothing after the pixel data is needed.
  TDecodedImage image;
  EXPECT_EQ(DecodePng(file.substr(0, file.size() - 12), image), DecodeResult::Complete);
  EXPECT_EQ(image.Pixels, picture);
}

TEST(PngDecoder, DamagedDataStopsAndLeavesTheRestZero) {
  const int w = 64, h = 64;
  std::string file = EncodePngArgb(w, h, NoisyPicture(w, h));
  // Flip a byte inside the compressed data: the chunk's checksum fails when the chunk ends,
  // and the rows after that point stay zero.
  for (size_t at : {size_t(100), file.size() / 3, file.size() / 2}) {
    SCOPED_TRACE(at);
    std::string damaged = file;
    damaged[at] = char(damaged[at] ^ 0x5A);
    TDecodedImage image;
    ASSERT_EQ(DecodePng(damaged, image), DecodeResult::Partial);
    int rows = DecodedRowCount(image);
    EXPECT_GE(rows, 0);
    EXPECT_LT(rows, h);
  }
}

TEST(JpegDecoder, ColoursWithinToleranceAndOpaque) {
  const int w = 48, h = 32;
  std::vector<uint32_t> picture;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.push_back(x < w / 2 ? 0xFFF2C14Eu : (y < h / 2 ? 0xFF1B2A49u : 0xFF5BBA6Fu));
  struct Case {
    const char* what;
    bool progressive;
  } cases[] = {{"baseline", false}, {"progressive", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDecodedImage image;
    ASSERT_EQ(DecodeJpeg(EncodeJpeg(w, h, picture, 95, c.progressive), image),
              DecodeResult::Complete);
    ASSERT_EQ(image.Width, w);
    ASSERT_EQ(image.Height, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(image.At(x, y) >> 24, 0xFFu);
        // Away from the colour edges the lossy coding stays close to the source.
        bool near_edge =
            (x >= w / 2 - 8 && x < w / 2 + 8) || (x >= w / 2 && y >= h / 2 - 8 && y < h / 2 + 8);
        if (!near_edge) {
          ASSERT_LE(ColourDistance(image.At(x, y), picture[size_t(y * w + x)]), 8);
        }
      }
    }
  }
}

TEST(JpegDecoder, GreyScaleBecomesGreyRgb) {
  std::vector<uint32_t> picture(16 * 16, 0xFF808080u);
  TDecodedImage image;
  ASSERT_EQ(DecodeJpeg(EncodeJpeg(16, 16, picture, 95, false, true), image),
            DecodeResult::Complete);
  for (uint32_t p : image.Pixels) {
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
    EXPECT_LE(ColourDistance(p, 0xFF808080u), 2);
  }
}

TEST(JpegDecoder, TruncatedFileKeepsDecodedRowsAndZeroesTheRest) {
  const int w = 64, h = 256;
  auto picture = NoisyPicture(w, h);
  std::string file = EncodeJpeg(w, h, picture, 90);
  TDecodedImage whole;
  ASSERT_EQ(DecodeJpeg(file, whole), DecodeResult::Complete);
  for (double keep : {0.25, 0.5, 0.75}) {
    SCOPED_TRACE(keep);
    TDecodedImage image;
    ASSERT_EQ(DecodeJpeg(file.substr(0, size_t(double(file.size()) * keep)), image),
              DecodeResult::Partial);
    ASSERT_EQ(image.Width, w);
    ASSERT_EQ(image.Height, h);
    int rows = DecodedRowCount(image);
    ASSERT_GT(rows, 0);
    ASSERT_LT(rows, h);
    // The rows that came out are the ones the whole file gives.
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(image.At(x, y), whole.At(x, y));
  }
}

// Files that give no image at all: wrong format, damaged headers, sizes beyond the caps.
TEST(ImageDecoders, RefuseFilesWithoutAnAcceptableImage) {
  std::vector<uint32_t> small(8 * 8, 0xFF336699u);
  const std::string png = EncodePngArgb(8, 8, small);
  const std::string jpeg = EncodeJpeg(8, 8, small);
  std::string bad_header = png;
  bad_header[20] = char(bad_header[20] ^ 0x01);  // inside IHDR: its checksum fails

  struct Case {
    const char* what;
    std::string file;
    bool as_png;
  } cases[] = {
      {"empty as PNG", "", true},
      {"empty as JPEG", "", false},
      {"text as PNG", "not a picture at all", true},
      {"text as JPEG", "not a picture at all", false},
      {"JPEG as PNG", jpeg, true},
      {"PNG as JPEG", png, false},
      {"PNG signature only", png.substr(0, 8), true},
      {"PNG cut inside its header", png.substr(0, 20), true},
      {"PNG header with a wrong checksum", bad_header, true},
      {"JPEG start marker only", jpeg.substr(0, 2), false},
      {"JPEG cut inside its header", jpeg.substr(0, 40), false},
      {"PNG wider than the side cap", test::PngHeaderOnly(16385, 1), true},
      {"PNG of 1 GiB of pixels", test::PngHeaderOnly(16384, 16384), true},
      {"PNG of zero width", test::PngHeaderOnly(0, 10), true},
      {"JPEG wider than the side cap", test::PatchJpegSize(jpeg, 20000, 8), false},
      {"JPEG of 1 GiB of pixels", test::PatchJpegSize(jpeg, 16384, 16384), false},
      {"JPEG of zero height", test::PatchJpegSize(jpeg, 8, 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDecodedImage image;
    image.Width = 5;  // overwritten by the decoder
    DecodeResult result = c.as_png ? DecodePng(c.file, image) : DecodeJpeg(c.file, image);
    EXPECT_EQ(result, DecodeResult::Failed);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width, 0);
    EXPECT_EQ(image.Height, 0);
  }
}

TEST(MaskAlpha, RedOfTheMaskIsTheAlphaAndUncoveredPixelsAreTransparent) {
  TDecodedImage colour{3, 2, std::vector<uint32_t>(6, 0xFF102030u)};
  // 2 x 1 mask: red 200 with alpha 0 (the mask's own alpha does not count), red 7.
  TDecodedImage mask{2, 1, {0x00C80000u, 0xFF07FFFFu}};
  ApplyMaskAlpha(colour, mask);
  EXPECT_EQ(colour.Pixels, (std::vector<uint32_t>{0xC8102030u, 0x07102030u, 0x00102030u,  //
                                                  0x00102030u, 0x00102030u, 0x00102030u}));
  TDecodedImage none;
  ApplyMaskAlpha(colour, none);
  for (uint32_t p : colour.Pixels) EXPECT_EQ(p, 0x00102030u);
}

// The committed sample pictures decode to their drawn sizes and colours.
TEST(ImageDecoders, SamplePictures) {
  const std::string images = test::SourceDir() + "/data/images/";
  TDecodedImage backdrop, logo, medallion, button, sky_colour, sky_mask;
  ASSERT_EQ(DecodeJpeg(test::ReadWholeFile(images + "backdrop.jpg"), backdrop),
            DecodeResult::Complete);
  ASSERT_EQ(DecodePng(test::ReadWholeFile(images + "logo.png"), logo), DecodeResult::Complete);
  ASSERT_EQ(DecodePng(test::ReadWholeFile(images + "medallion.png"), medallion),
            DecodeResult::Complete);
  ASSERT_EQ(DecodePng(test::ReadWholeFile(images + "button.png"), button), DecodeResult::Complete);
  ASSERT_EQ(DecodeJpeg(test::ReadWholeFile(images + "sky.jpg"), sky_colour),
            DecodeResult::Complete);
  ASSERT_EQ(DecodePng(test::ReadWholeFile(images + "sky.png"), sky_mask), DecodeResult::Complete);

  EXPECT_EQ(backdrop.Width, 800);
  EXPECT_EQ(backdrop.Height, 600);
  EXPECT_LE(ColourDistance(backdrop.At(620, 170), 0xFFF2C14Eu), 8);  // the gold sun
  EXPECT_EQ(logo.Width, 360);
  EXPECT_EQ(logo.At(0, 0) >> 24, 0u);         // transparent corner
  EXPECT_EQ(logo.At(180, 30), 0xFFF2C14Eu);   // gold plate
  uint32_t shadow = logo.At(345, 128) >> 24;  // soft shadow
  EXPECT_GT(shadow, 0u);
  EXPECT_LT(shadow, 255u);
  EXPECT_EQ(medallion.Width, 128);
  EXPECT_EQ(medallion.At(0, 0) >> 24, 0u);
  EXPECT_EQ(medallion.At(64, 40), 0xFFF06449u);  // the coral star, from 16-bit samples
  EXPECT_EQ(button.Width, 160);
  EXPECT_EQ(button.At(0, 0) >> 24, 0u);  // transparent palette entry
  EXPECT_EQ(button.At(80, 30) >> 24, 0xFFu);
  EXPECT_EQ(sky_colour.Width, sky_mask.Width);
  EXPECT_EQ(sky_colour.Height, sky_mask.Height);
  EXPECT_EQ(sky_mask.At(200, 75), 0xFFFFFFFFu);  // inside the cloud: white
  EXPECT_EQ(sky_mask.At(2, 2), 0xFF000000u);     // outside: black
}

}  // namespace
}  // namespace zk
