// Pictures of every blend mode and transform of one test image, compared word for word with
// the pictures committed in tests/engine/ref/. They come from the engine's own integer
// arithmetic, so they compare exactly.
//
// The pictures are the engine's own output, written by the plain reference loops: what they
// guard is the agreement of every drawing path with those loops (each vector table, each
// transform kernel) and the output against unintended change. The arithmetic itself is pinned
// by hand-worked words in blend_test.cpp and transform_draw_test.cpp.
//
// After an intended change of the output, ZK_UPDATE_REFERENCE_IMAGES=1 rewrites them; look at
// the new pictures before committing them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/blend.h"
#include "engine/surface.h"
#include "engine/transform_draw.h"
#include "support/png_file.h"
#include "support/surface_util.h"

namespace zk {
namespace {

using test::MakeSurface;

constexpr int kW = 32, kH = 24;

// Colour gradients under a round alpha falloff, with a fully transparent corner.
Ref<TSurface> TestImage() {
  auto s = MakeSurface(kW, kH, true);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int dx = x - kW / 2, dy = y - kH / 2;
      int a = 255 - (dx * dx + dy * dy) * 255 / (kW * kW / 4);
      if (x < 4 && y < 4) a = 0;
      a = a < 0 ? 0 : a;
      const uint32_t r = static_cast<uint32_t>(x * 8), g = static_cast<uint32_t>(y * 10);
      const uint32_t b = static_cast<uint32_t>(255 - x * 4);
      *s->GetPixelAddress(x, y) = static_cast<uint32_t>(a) << 24 | r << 16 | g << 8 | b;
    }
  return s;
}

// An opaque background of stripes and a gradient, Width x Height.
Ref<TSurface> Background(int w, int h, bool has_alpha) {
  auto s = MakeSurface(w, h, has_alpha);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = ((x / 4 + y / 4) & 1) ? 0xC0 : 0x40;
      const uint32_t a = has_alpha ? static_cast<uint32_t>(255 - y * 4) : 0xFF;
      *s->GetPixelAddress(x, y) = a << 24 | v << 16 | static_cast<uint32_t>(x * 3) << 8 | (255 - v);
    }
  return s;
}

std::string RefPath(const std::string& name) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/engine/ref/" + name + ".png";
}

// Compares S with the committed picture, or, when updating and Writer is set (the plain
// loops draw it), rewrites the picture.
void CompareWithReference(const std::string& name, ISurface& s, bool writer) {
  const std::string path = RefPath(name);
  const uint32_t* pixels = s.GetScanLine(0);
  ASSERT_NE(pixels, nullptr);
  if (writer && std::getenv("ZK_UPDATE_REFERENCE_IMAGES")) {
    ASSERT_TRUE(test::WritePng(path, s.GetWidth(), s.GetHeight(), pixels)) << path;
    return;
  }
  test::TPngImage ref;
  ASSERT_TRUE(test::ReadPng(path, ref)) << path;
  ASSERT_EQ(ref.width, s.GetWidth()) << name;
  ASSERT_EQ(ref.height, s.GetHeight()) << name;
  const std::vector<uint32_t> got(pixels, pixels + s.GetWidth() * s.GetHeight());
  int mismatches = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != ref.pixels[i] && mismatches++ < 5)
      ADD_FAILURE() << name << " pixel (" << i % s.GetWidth() << ", " << i / s.GetWidth()
                    << "): " << std::hex << got[i] << " instead of " << ref.pixels[i];
  EXPECT_EQ(mismatches, 0) << name;
}

TEST(ReferenceImages, PngFilesRoundTripEveryWord) {
  test::TPixelRandom rnd(5);
  const auto words = rnd.Pixels(7 * 5);
  const std::string path =
      std::string(std::getenv("ZK_BINARY_DIR") ? std::getenv("ZK_BINARY_DIR") : ".") +
      "/png_round_trip.png";
  ASSERT_TRUE(test::WritePng(path, 7, 5, words.data()));
  test::TPngImage back;
  ASSERT_TRUE(test::ReadPng(path, back));
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, words);
  std::remove(path.c_str());
}

// Each blend mode: the image at alpha 255 and 160 on an opaque background and on one with
// alpha, and the image's alpha used as a mask for a colour fill (right column).
TEST(ReferenceImages, BlendModes) {
  static const char* kNames[] = {"normal",   "screen",    "overlay", "linearlight",
                                 "addition", "maxopaque", "bltfast"};
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    blend::SelectKernels(k);
    for (uint8_t mode = 0; mode < 7; ++mode) {
      SCOPED_TRACE(std::string(k->name) + " " + kNames[mode]);
      auto img = TestImage();
      auto out = MakeSurface(3 * kW, 2 * kH, true);
      for (int row = 0; row < 2; ++row) {
        auto bg = Background(3 * kW, kH, row == 1);
        bg->Draw(img.get(), {0, 0, kW, kH}, {0, 0, kW, kH}, 255, mode);
        bg->Draw(img.get(), {0, 0, kW, kH}, {kW, 0, 2 * kW, kH}, 160, mode);
        bg->FillColor(0xE0FF8020, img.get(), {0, 0, kW, kH}, {2 * kW, 0, 3 * kW, kH}, 200, mode);
        out->Draw(bg.get(), {0, 0, 3 * kW, kH}, {0, row * kH, 3 * kW, (row + 1) * kH}, 255,
                  bmBltFast);
      }
      CompareWithReference(std::string("blend_") + kNames[mode], *out,
                           k == &blend::ReferenceKernels());
    }
  }
  blend::SelectKernels(nullptr);
}

// Each blend mode with a source without alpha: drawn at 255 (a copy in the normal mode) and at
// 160 (the constant-alpha path), and a colour filled through a mask without alpha at 255 (the
// solid fill) and 200; on an opaque background (upper half) and on one with alpha (lower half).
TEST(ReferenceImages, BlendModesOfOpaqueSources) {
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    blend::SelectKernels(k);
    SCOPED_TRACE(k->name);
    // The test image's words, alpha bytes and all, read as a surface without alpha.
    auto img = TestImage();
    img->SetHasAlpha(false);
    auto out = MakeSurface(7 * kW, 8 * kH, true);
    for (int half = 0; half < 2; ++half) {
      auto bg = Background(7 * kW, 4 * kH, half == 1);
      for (uint8_t mode = 0; mode < 7; ++mode) {
        const int x = mode * kW;
        bg->Draw(img.get(), {0, 0, kW, kH}, {x, 0, x + kW, kH}, 255, mode);
        bg->Draw(img.get(), {0, 0, kW, kH}, {x, kH, x + kW, 2 * kH}, 160, mode);
        bg->FillColor(0xE0FF8020, img.get(), {0, 0, kW, kH}, {x, 2 * kH, x + kW, 3 * kH}, 255,
                      mode);
        bg->FillColor(0xE0FF8020, img.get(), {0, 0, kW, kH}, {x, 3 * kH, x + kW, 4 * kH}, 200,
                      mode);
      }
      out->Draw(bg.get(), {0, 0, 7 * kW, 4 * kH}, {0, half * 4 * kH, 7 * kW, (half + 1) * 4 * kH},
                255, bmBltFast);
    }
    CompareWithReference("blend_opaque_sources", *out, k == &blend::ReferenceKernels());
  }
  blend::SelectKernels(nullptr);
}

TEST(ReferenceImages, Transforms) {
  struct Case {
    const char* name;
    int w, h;
    std::function<void(TSurface&, ISurface*)> draw;
  } cases[] = {
      {"scaled_nearest", 48, 30,
       [](TSurface& d, ISurface* s) { d.DrawScaled(s, false, 1.5, 1.25, -0.5, 0.25); }},
      {"scaled_bilinear", 48, 30,
       [](TSurface& d, ISurface* s) { d.DrawScaled(s, true, 1.5, 1.25, -0.5, 0.25); }},
      {"scaled_mirrored", 40, 30,
       [](TSurface& d, ISurface* s) { d.DrawScaled(s, true, -1.2, 0.8, 0, 0); }},
      {"rotated_nearest", 40, 40,
       [](TSurface& d, ISurface* s) { d.DrawRotated(s, 16, 12, 30, false, 1, 1, 0, 0); }},
      {"rotated_bilinear", 40, 40,
       [](TSurface& d, ISurface* s) { d.DrawRotated(s, 20, 20, -50, true, 1.25, 1.25, 0.3, 0); }},
      {"rotated_general", 40, 40,
       [](TSurface& d, ISurface* s) { d.DrawRotated(s, 16, 12, 120, true, 1, 1.5, 0, 0.5); }},
      {"shifted_fraction", 36, 28, [](TSurface& d, ISurface* s) { d.DrawShifted(s, 0.5, 0.25); }},
      {"shifted", 40, 30, [](TSurface& d, ISurface* s) { d.DrawShifted(s, 3.25, 2.75); }},
      {"masked", 40, 30,
       [](TSurface& d, ISurface* s) {
         auto mask = MakeSurface(kW, kH, true);
         for (int y = 0; y < kH; ++y)
           for (int x = 0; x < kW; ++x)
             *mask->GetPixelAddress(x, y) = ((x + y) % 3 == 0) ? 0x01000000u : 0;
         d.DrawMasked(s, {0, 0, kW, kH}, mask.get(), {2, 0, kW, kH}, {5, 4, 40, 30});
       }},
  };
  for (const auto* k :
       {&transform::ReferenceTransformKernels(), &transform::FastTransformKernels()}) {
    transform::SelectTransformKernels(k);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k->name) + " " + c.name);
      auto img = TestImage();
      auto out = Background(c.w, c.h, true);
      c.draw(*out, img.get());
      CompareWithReference(c.name, *out, k == &transform::ReferenceTransformKernels());
    }
  }
  transform::SelectTransformKernels(nullptr);
}

}  // namespace
}  // namespace zk
