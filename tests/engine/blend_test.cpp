#include "engine/blend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/surface_util.h"

namespace zk {
namespace {

using test::MakeSurface;
using test::Words;

// Restores the default kernels when a test that selected others ends.
struct KernelScope {
  explicit KernelScope(const blend::TBlendKernels* k) { blend::SelectKernels(k); }
  ~KernelScope() { blend::SelectKernels(nullptr); }
};

// A strip wide enough for whole vectors and a leftover tail, so every table runs both its
// vector body and its plain tail on the same pixel.
constexpr int kStrip = 21;

struct DrawCase {
  int mode;
  int alpha;
  bool src_alpha;
  bool dst_alpha;
  uint32_t src;
  uint32_t dst;
  uint32_t expected;
};

// Expected words worked out from the formulas of each path.
const DrawCase kDrawCases[] = {
    {0, 255, false, false, 0x12345678, 0xFF000000,
     0x12345678},  // copy keeps the source's alpha byte
    {0, 255, false, true, 0x12345678, 0x80FFFFFF, 0x12345678},  // copy onto a surface with alpha
    {0, 128, false, true, 0x00C08040, 0xFF204060, 0x80706050},  // const alpha: dA becomes C
    {0, 128, false, true, 0x00C08040, 0x00204060,
     0x80C08040},  // const alpha: dA 0 takes the source colour
    {0, 100, false, false, 0x55C08040, 0x7F204060,
     0x7F5F5954},  // const alpha without dest alpha keeps the alpha byte
    {0, 255, true, true, 0xFFFFFFFF, 0xFF000000,
     0xFFFEFEFE},  // pixel alpha: white over black is 254
    {0, 255, true, false, 0xFFFFFFFF, 0xFF000000,
     0xFFFEFEFE},  // pixel alpha: white over black, no dest alpha
    {0, 255, true, false, 0x00FFFFFF, 0x10203040,
     0xFF203040},  // pixel alpha: sA 0 leaves the colour, alpha 255
    {0, 255, true, true, 0x00FFFFFF, 0x10203040, 0x10203040},  // pixel alpha: sA 0 leaves the pixel
    {0, 255, true, true, 0x80123456, 0x00ABCDEF,
     0x80123456},  // pixel alpha: dA 0 takes the source pixel
    {0, 255, true, true, 0x80FF8000, 0x40000080, 0xA07F4040},   // pixel alpha: half over a quarter
    {0, 255, true, false, 0x80FF8000, 0x40000080, 0xFF7F4040},  // pixel alpha: half, no dest alpha
    {0, 200, true, true, 0x80FF8000, 0x40000080, 0x8B63324E},   // pixel alpha const
    {0, 200, true, false, 0x80FF8000, 0x40000080, 0x4063324E},  // pixel alpha const, no dest alpha
    {0, 1, true, true, 0xC8FF8000, 0x40000080,
     0x40000080},  // pixel alpha const: a = 0 leaves the pixel
    {0, 200, true, true, 0x80FF8000, 0x00000080,
     0x64FF8000},  // pixel alpha const: dA 0 takes the colour with alpha a
    {1, 255, true, true, 0xFF808080, 0xFF404040, 0xFE9F9F9F},   // screen
    {1, 255, true, false, 0xFF808080, 0x40404040, 0x409F9F9F},  // screen, no dest alpha
    {1, 1, true, false, 0xFFFF8000, 0x40123456, 0x40123456},    // screen with a = 0 keeps d
    {1, 1, true, true, 0xFFFF8000, 0xFF123456,
     0xFE123456},  // screen with a = 0 still applies the alpha rule
    {1, 255, true, true, 0x00FF8000, 0xFF123456, 0xFF123456},  // screen: sA 0 leaves the pixel
    {1, 255, false, true, 0x00808080, 0xFF404040,
     0xFE9F9F9F},  // screen: a source without alpha is opaque
    {2, 255, true, true, 0xFFC0C0C0, 0xFF7F8000,
     0xFEBDBF00},  // overlay switches between 127 and 128
    {2, 180, true, false, 0x90C04010, 0x20FF7F80, 0x20FD6554},  // overlay
    {3, 255, true, true, 0xFF7F7F7F, 0xFF102030, 0xFE102030},   // linear light with s 127 keeps d
    {3, 77, true, true, 0xFF7F7F7F, 0xA0102030,
     0xBB102030},  // linear light with s 127 keeps d at any a
    {3, 255, true, false, 0xFFFF0080, 0x30808080, 0x30FF0080},  // linear light both directions
    {3, 255, true, true, 0xFFFF0000, 0xFFF01008, 0xFEFF0000},   // linear light clamps
    {4, 255, true, true, 0xFFFFFFFF, 0xFF808080, 0xFEFFFFFF},   // addition saturates
    // Addition: a = 200 * 0xC1 / 256 = 150.8, and every product a * s / 256 and the alpha's
    // 0x4E * (255 - a) / 256 lie above a half, so a rounding path gives other words.
    {4, 200, true, false, 0xC19B572E, 0x10203040, 0x107A625A},  // addition
    {4, 200, true, true, 0xC19B572E, 0x4E203040, 0xB57A625A},   // addition with dest alpha
    {5, 255, true, true, 0xFF112233, 0xC8445566,
     0xFE112233},  // max opaque: a 254 over dA 200 replaces, alpha 254
    {5, 255, true, false, 0xFF112233, 0xC8445566,
     0xFF112233},  // max opaque without dest alpha copies the word
    {5, 128, true, true, 0xFF112233, 0xC8445566,
     0xC8445566},  // max opaque: a 127 under dA 200 leaves the pixel
    {5, 255, true, true, 0x00112233, 0x00445566, 0x00112233},  // max opaque touches sA 0 pixels
    {5, 255, false, true, 0x00112233, 0xC8445566,
     0xFE112233},  // max opaque: a source without alpha is opaque
    {6, 17, true, false, 0x12345678, 0xFFFFFFFF,
     0x12345678},  // bltfast copies the word at any alpha
    {6, 255, false, true, 0x00345678, 0xFFFFFFFF, 0x00345678},  // bltfast copies the alpha byte
    {7, 255, true, true, 0xFF345678, 0x80808080, 0x80808080},   // mode 7 draws nothing
    {0, 0, true, true, 0xFF345678, 0x80808080, 0x80808080},     // alpha 0 draws nothing
    {1, 0, true, true, 0xFF345678, 0x80808080, 0x80808080},     // alpha 0 draws nothing in a mode
};

TEST(Blend, DrawPathsGiveExactWords) {
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    KernelScope scope(k);
    for (const DrawCase& c : kDrawCases) {
      SCOPED_TRACE(std::string(k->name) + " mode " + std::to_string(c.mode) + " alpha " +
                   std::to_string(c.alpha) + " src " + std::to_string(c.src) + " dst " +
                   std::to_string(c.dst));
      auto src = MakeSurface(kStrip, 1, c.src_alpha, c.src);
      auto dst = MakeSurface(kStrip, 1, c.dst_alpha, c.dst);
      EXPECT_TRUE(dst->Draw(src.get(), {0, 0, kStrip, 1}, {0, 0, kStrip, 1},
                            static_cast<uint8_t>(c.alpha), static_cast<uint8_t>(c.mode)));
      EXPECT_EQ(Words(*dst), std::vector<uint32_t>(kStrip, c.expected));
    }
  }
}

struct FillCase {
  int mode;
  int alpha;
  uint32_t color;
  bool mask_alpha;
  bool dst_alpha;
  uint32_t mask;
  uint32_t dst;
  uint32_t expected;
};

const FillCase kFillCases[] = {
    {0, 255, 0xFF336699, false, true, 0x00000000, 0x00000000,
     0xFF336699},  // solid fill with an opaque colour through a mask without alpha
    {0, 255, 0xFF336699, false, false, 0x00000000, 0x12121212,
     0xFF336699},  // solid fill without dest alpha
    {0, 128, 0xFF336699, false, true, 0x00000000, 0x40808080,
     0x8059738C},  // const fill: EA 128 (a division), dA max(dA, EA)
    {0, 128, 0xFF336699, false, true, 0x00000000, 0x00808080,
     0x80336699},  // const fill: dA 0 takes the colour with alpha EA
    {0, 128, 0xFF336699, false, false, 0x00000000, 0x40808080,
     0x4059738C},  // const fill without dest alpha keeps the alpha byte
    {0, 200, 0x80336699, false, true, 0x00000000, 0xF0808080, 0xF062768A},  // const fill: EA 100
    {0, 0, 0xFF336699, false, true, 0x00000000, 0x40808080,
     0x40808080},  // const fill at alpha 0 still runs
    {0, 0, 0xFF336699, false, true, 0x00000000, 0x00808080,
     0x00336699},  // const fill at alpha 0 over dA 0
    {0, 255, 0xFF336699, true, true, 0xFF000000, 0x40808080,
     0xFF336699},  // mask fill: m 255 writes the colour
    {0, 255, 0xFF336699, true, false, 0x00000000, 0x40808080,
     0xFF808080},  // mask fill: m 0 leaves the colour, alpha 255
    {0, 255, 0xFF336699, true, true, 0x00000000, 0x40808080,
     0x40808080},  // mask fill: m 0 leaves the pixel
    {0, 255, 0xFF336699, true, true, 0x80000000, 0x40808080, 0x9F59738C},  // mask fill: m 128
    {0, 255, 0xFF336699, true, false, 0x80000000, 0x40808080,
     0xFF59738C},  // mask fill: m 128, no dest alpha
    {0, 255, 0xFF336699, true, true, 0x80000000, 0x00808080,
     0x80336699},  // mask fill: dA 0 takes the colour with alpha m
    {0, 128, 0xFF336699, true, true, 0xFF000000, 0x40808080,
     0x9E59738C},  // mask fill const: m (EA * mA) >> 8 = 127
    {0, 128, 0xFF336699, true, false, 0xFF000000, 0x40808080,
     0x4059738C},  // mask fill const, no dest alpha
    {0, 128, 0xFF336699, true, true, 0x01000000, 0x40808080,
     0x40808080},  // mask fill const: m 0 leaves the pixel
    {0, 128, 0xFF336699, true, true, 0xFF000000, 0x00808080,
     0x7F336699},  // mask fill const: dA 0 takes the colour with alpha m
    {1, 255, 0xFF808080, true, true, 0xFF000000, 0xFF404040, 0xFE9F9F9F},  // screen colour
    {1, 255, 0xFF808080, true, true, 0x00000000, 0xFF404040,
     0xFF404040},  // screen colour: mA 0 leaves the pixel
    {2, 200, 0xC0C0C0C0, true, false, 0xA0000000, 0x207F8000,
     0x20959700},  // overlay colour: K by shift, then the mask
    {3, 255, 0xFFFF0080, true, true, 0xFF000000, 0x80808080, 0xFEFF0080},  // linear light colour
    {4, 255, 0xFFFFFFFF, true, true, 0xFF000000, 0xFF808080,
     0xFEFFFFFF},  // addition colour saturates
    {4, 128, 0x80FFFFFF, true, false, 0x80000000, 0x00808080, 0x009F9F9F},  // addition colour
    {5, 255, 0x00FF0000, true, true, 0xFF000000, 0xC8445566,
     0xFEFF0000},  // max opaque colour ignores the colour's alpha
    {5, 255, 0x00FF0000, true, false, 0xFF000000, 0xC8445566,
     0x00FF0000},  // max opaque colour without dest alpha writes the word
    {5, 128, 0x00FF0000, true, true, 0xFF000000, 0xC8445566,
     0xC8445566},  // max opaque colour: a 127 under dA 200
};

TEST(Blend, FillPathsGiveExactWords) {
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    KernelScope scope(k);
    for (const FillCase& c : kFillCases) {
      SCOPED_TRACE(std::string(k->name) + " mode " + std::to_string(c.mode) + " alpha " +
                   std::to_string(c.alpha) + " mask " + std::to_string(c.mask) + " dst " +
                   std::to_string(c.dst));
      auto mask = MakeSurface(kStrip, 1, c.mask_alpha, c.mask);
      auto dst = MakeSurface(kStrip, 1, c.dst_alpha, c.dst);
      EXPECT_TRUE(dst->FillColor(c.color, mask.get(), {0, 0, kStrip, 1}, {0, 0, kStrip, 1},
                                 static_cast<uint8_t>(c.alpha), static_cast<uint8_t>(c.mode)));
      EXPECT_EQ(Words(*dst), std::vector<uint32_t>(kStrip, c.expected));
    }
  }
}

TEST(Blend, FillWithoutMaskOrInMode6DrawsNothing) {
  auto mask = MakeSurface(4, 4, true, 0xFF000000);
  auto dst = MakeSurface(4, 4, true, 0x80808080);
  EXPECT_FALSE(dst->FillColor(0xFFFFFFFF, nullptr, {0, 0, 4, 4}, {0, 0, 4, 4}, 255, 0));
  EXPECT_FALSE(dst->FillColor(0xFFFFFFFF, mask.get(), {0, 0, 4, 4}, {0, 0, 4, 4}, 255, 6));
  EXPECT_FALSE(dst->FillColor(0xFFFFFFFF, mask.get(), {0, 0, 4, 4}, {0, 0, 4, 4}, 255, 9));
  EXPECT_EQ(Words(*dst), std::vector<uint32_t>(16, 0x80808080));
}

TEST(Blend, FillCoversOnlyWhatTheMaskCovers) {
  // A mask without alpha still limits the fill to its rectangle and its own size.
  auto mask = MakeSurface(2, 3, false, 0);
  auto dst = MakeSurface(4, 4, false, 0xFF000000);
  EXPECT_TRUE(dst->FillColor(0xFFABCDEF, mask.get(), {1, 0, 5, 5}, {0, 0, 4, 4}, 255, 0));
  std::vector<uint32_t> expected(16, 0xFF000000);
  for (int y = 0; y < 3; ++y) expected[y * 4] = 0xFFABCDEF;
  EXPECT_EQ(Words(*dst), expected);
}

// ---- Every vector table against the reference, pixel for pixel ----

const int kOddWidths[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33, 37};

TEST(Blend, VectorImageRowsMatchReference) {
  const auto& ref = blend::ReferenceKernels();
  test::TPixelRandom rnd(20240611);
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    if (k == &ref) continue;
    for (int path = 0; path < blend::kImagePathCount; ++path) {
      for (int flags = 0; flags < 4; ++flags) {
        const bool dst_alpha = flags & 1, src_alpha = flags & 2;
        for (unsigned c = 0; c < 256; ++c) {
          const int n = kOddWidths[c % std::size(kOddWidths)];
          const auto src = rnd.Pixels(n), dst = rnd.Pixels(n);
          auto want = dst, got = dst;
          ref.image[path](want.data(), src.data(), n, c, dst_alpha, src_alpha);
          k->image[path](got.data(), src.data(), n, c, dst_alpha, src_alpha);
          ASSERT_EQ(got, want) << k->name << " path " << path << " C " << c << " dst_alpha "
                               << dst_alpha << " src_alpha " << src_alpha;
        }
      }
    }
  }
}

TEST(Blend, VectorColorRowsMatchReference) {
  const auto& ref = blend::ReferenceKernels();
  test::TPixelRandom rnd(77);
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    if (k == &ref) continue;
    for (int path = 0; path < blend::kFillPathCount; ++path) {
      for (int dst_alpha = 0; dst_alpha < 2; ++dst_alpha) {
        for (unsigned c = 0; c < 256; ++c) {
          const int n = kOddWidths[c % std::size(kOddWidths)];
          const auto mask = rnd.Pixels(n), dst = rnd.Pixels(n);
          const uint32_t color = rnd.Pixel();
          auto want = dst, got = dst;
          ref.color[path](want.data(), mask.data(), n, color, c, dst_alpha);
          k->color[path](got.data(), mask.data(), n, color, c, dst_alpha);
          ASSERT_EQ(got, want) << k->name << " path " << path << " C " << c << " colour " << color
                               << " dst_alpha " << dst_alpha;
        }
      }
    }
  }
}

// Pixels in runs that share one alpha (0, 255 or any), the way pictures have them, so that the
// vector rows meet whole blocks of transparent and of opaque pixels, and blocks mixing them.
std::vector<uint32_t> RunsOfAlpha(test::TPixelRandom& rnd, size_t n) {
  std::vector<uint32_t> v;
  while (v.size() < n) {
    const size_t run = 1 + rnd.Below(40);
    const uint32_t kind = rnd.Below(3);
    for (size_t k = 0; k < run && v.size() < n; ++k) {
      const uint32_t p = rnd.Pixel();
      v.push_back(kind == 2 ? p : (p & 0x00FFFFFFu) | (kind == 0 ? 0u : 0xFF000000u));
    }
  }
  return v;
}

TEST(Blend, VectorRowsMatchReferenceOnRunsOfOneAlpha) {
  const auto& ref = blend::ReferenceKernels();
  test::TPixelRandom rnd(1357);
  const unsigned alphas[] = {255, 254, 128, 1};
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    if (k == &ref) continue;
    for (int round = 0; round < 2; ++round) {
      // Short rows, and one row long enough for the paths that read ahead on long rows.
      const size_t n = round == 0 ? 203 : 20011;
      for (int flags = 0; flags < 4; ++flags) {
        const bool dst_alpha = flags & 1, src_alpha = flags & 2;
        for (const unsigned c : alphas) {
          if (round == 1 && c != 255 && c != 128) continue;
          const auto src = RunsOfAlpha(rnd, n), dst = RunsOfAlpha(rnd, n);
          const int len = static_cast<int>(n);
          for (int path = 0; path < blend::kImagePathCount; ++path) {
            auto want = dst, got = dst;
            ref.image[path](want.data(), src.data(), len, c, dst_alpha, src_alpha);
            k->image[path](got.data(), src.data(), len, c, dst_alpha, src_alpha);
            ASSERT_EQ(got, want) << k->name << " path " << path << " C " << c << " dst_alpha "
                                 << dst_alpha << " src_alpha " << src_alpha << " n " << n;
          }
          if (src_alpha) continue;  // the colour rows have no source flag
          const uint32_t color = rnd.Pixel();
          for (int path = 0; path < blend::kFillPathCount; ++path) {
            auto want = dst, got = dst;
            ref.color[path](want.data(), src.data(), len, color, c, dst_alpha);
            k->color[path](got.data(), src.data(), len, color, c, dst_alpha);
            ASSERT_EQ(got, want) << k->name << " colour path " << path << " C " << c << " colour "
                                 << color << " dst_alpha " << dst_alpha << " n " << n;
          }
        }
      }
    }
  }
}

// Whole draws through the surfaces: clipped sub-rectangles of odd-sized surfaces, every mode.
TEST(Blend, VectorDrawsMatchReferenceOnSurfaces) {
  test::TPixelRandom rnd(4242);
  const int w = 37, h = 11;
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    if (k == &blend::ReferenceKernels()) continue;
    for (int mode = 0; mode <= 7; ++mode) {
      for (int flags = 0; flags < 4; ++flags) {
        const uint8_t alpha = static_cast<uint8_t>(flags == 0 ? 255 : rnd.Below(256));
        const auto src_words = rnd.Pixels(w * h), dst_words = rnd.Pixels(w * h);
        const TRect sr{3, 1, 3 + 29, 1 + 9}, dr{-2, 2, 27, 13};
        auto src = MakeSurface(w, h, flags & 2, src_words);
        auto want = MakeSurface(w, h, flags & 1, dst_words);
        auto got = MakeSurface(w, h, flags & 1, dst_words);
        {
          KernelScope scope(&blend::ReferenceKernels());
          want->Draw(src.get(), sr, dr, alpha, static_cast<uint8_t>(mode));
          want->FillColor(0xC0336699, src.get(), sr, dr, alpha, static_cast<uint8_t>(mode));
        }
        KernelScope scope(k);
        got->Draw(src.get(), sr, dr, alpha, static_cast<uint8_t>(mode));
        got->FillColor(0xC0336699, src.get(), sr, dr, alpha, static_cast<uint8_t>(mode));
        ASSERT_EQ(Words(*got), Words(*want)) << k->name << " mode " << mode << " flags " << flags;
      }
    }
  }
}

// The copy and solid-fill rows store whole vectors at both ends of a row and aligned ones
// between, and hand rows longer than the level-2 cache to the string instructions: every start
// in a vector, lengths around the vector sizes, and one row of 8 MiB, each within its bounds.
TEST(Blend, CopyAndSolidRowsWriteExactlyTheirRow) {
  test::TPixelRandom rnd(8086);
  std::vector<int> lengths;
  for (int n = 1; n <= 80; ++n) lengths.push_back(n);
  lengths.push_back(1021);
  lengths.push_back((1 << 21) + 5);
  const uint32_t color = 0x80336699;
  for (const blend::TBlendKernels* k : blend::AvailableKernels()) {
    for (const int n : lengths) {
      const size_t total = static_cast<size_t>(n) + 32;
      const std::vector<uint32_t> src = rnd.Pixels(total), dst = rnd.Pixels(total);
      for (int start = 0; start < 16; ++start) {
        if (n > 2000 && start != 0 && start != 3) continue;
        auto want = dst, got = dst;
        for (int i = 0; i < n; ++i)
          want[static_cast<size_t>(start + i)] = src[static_cast<size_t>(i)];
        k->image[blend::kCopy](got.data() + start, src.data(), n, 255, true, true);
        ASSERT_TRUE(got == want) << k->name << " copy of " << n << " words at " << start;
        for (int dst_alpha = 0; dst_alpha < 2; ++dst_alpha) {
          want = dst, got = dst;
          for (int i = 0; i < n; ++i)
            want[static_cast<size_t>(start + i)] = dst_alpha ? color : color | 0xFF000000u;
          k->color[blend::kFillSolid](got.data() + start, nullptr, n, color, 255, dst_alpha);
          ASSERT_TRUE(got == want)
              << k->name << " fill of " << n << " words at " << start << " dst_alpha " << dst_alpha;
        }
      }
    }
  }
}

TEST(Blend, DrawingASurfaceOntoItselfWalksPixelsInOrder) {
  // Copying a row one pixel to the right, pixel by pixel from the left, repeats the first one.
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < 20; ++i) words.push_back(0xFF000000u | i);
  auto s = MakeSurface(20, 1, true, words);
  EXPECT_TRUE(s->Draw(s.get(), {0, 0, 19, 1}, {1, 0, 20, 1}, 255, bmBltFast));
  EXPECT_EQ(Words(*s), std::vector<uint32_t>(20, 0xFF000000u));
}

}  // namespace
}  // namespace zk
