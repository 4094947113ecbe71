/*
 * Tests the resampling draws (scaled, rotated, shifted by fractions, masked) and the alpha
 * statistics of a surface. Expectations are exact words, either worked out in advance or produced
 * by a simpler route through the same engine. Drawing goes through a kernel table chosen with
 * transform::SelectTransformKernels, and the reference and fast tables must give the same words.
 * Inside the area a draw covers, points that map outside the source keep the destination's colour
 * with alpha cleared, and pixels outside that area are left alone. Each test that selects a table
 * passes nullptr before it ends.
 */
#include "engine/transform_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/surface.h"
#include "support/surface_util.h"

namespace zk {
namespace {

using test::MakeSurface;
using test::Words;

// The 0x80 alpha tells untouched pixels apart from covered pixels whose alpha was cleared.
constexpr uint32_t kFill = 0x80AABBCC;

// A 4 x 3 source with every kind of alpha.
const std::vector<uint32_t> kSource = {
    0xFF102030, 0x80F0E0D0, 0x00FFFFFF, 0xC0406080,  //
    0xFF808080, 0x20000000, 0xFFFF0000, 0x7F00FF00,  //
    0xFF0000FF, 0x90A0B0C0, 0x01020304, 0xFFFFFFFF,
};

Ref<TSurface> Source() {
  // The four words of each row are laid out left to right, so source (x, y) is kSource[y * 4 + x].
  return MakeSurface(4, 3, true, kSource);
}

// Expected pictures, worked out from the sampling formulas (16.16 coordinates, nearest or
// bilinear, samples outside the source taken from the destination).
const std::vector<uint32_t> kShiftedHalfAlpha = {
    0x9D102030, 0xBF7D7D7D, 0x40F5EDE5, 0x1F889098, 0x9E464E56, 0x91414141,
    0x8C7D0101, 0x9E891018, 0x40102030, 0x40102030, 0x40101F2F, 0x40101F2F,
};
const std::vector<uint32_t> kShiftedHalfPlain = {
    0x40102030, 0x407D7D7D, 0x40F5EDE5, 0x40889098, 0x40464E56, 0x40414141,
    0x407D0101, 0x40891018, 0x40102030, 0x40102030, 0x40101F2F, 0x40101F2F,
};
const std::vector<uint32_t> kScaledSmooth = {
    0xDF4E5B68, 0xBE626466, 0x61AF9E94, 0x51E8ADAA, 0x73A7A48E, 0xDF4D51CF, 0xBF4549AB,
    0x65646670, 0x5F5F1D20, 0x8D796A43, 0x83A5B5CD, 0x83A5B6CC, 0x80A9BACA, 0x7CA5B5C6,
    0x7FA7B7C8, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC,
};
const std::vector<uint32_t> kScaledMirrored = {
    0xFFAABBCC, 0xFFAABBCC, 0xFFAABBCC, 0xFFAABBCC, 0xFFAABBCC, 0xFFAABBCC, 0xFF406080,
    0xFF406080, 0xFFFFFFFF, 0xFFF0E0D0, 0xFFAABBCC, 0xFF406080, 0xFF406080, 0xFFFFFFFF,
    0xFFF0E0D0, 0xFFAABBCC, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000, 0xFF000000,
};
const std::vector<uint32_t> kRotated905 = {
    0x00AABBCC, 0x00AABBCC, 0x80AABBCC, 0x00AABBCC, 0x00AABBCC, 0x80AABBCC, 0xBD40627F, 0x8003FE03,
    0xFCFDFDFD, 0x00AABBCC, 0x00AABBCC, 0x80AABBCC, 0x03FAFBFB, 0xFCFB0200, 0x01020304, 0x7FA9BACB,
    0x00AABBCC, 0x80AABBCC, 0x7DEFDFCF, 0x21040101, 0x8E9DADBD, 0x80A9BACB, 0x00AABBCC, 0x80AABBCC,
    0xF9152534, 0xFD7C7C7C, 0xFE0202FB, 0x82A7B7CC, 0x00AABBCC, 0x80AABBCC, 0x81A7B8C9, 0x81A8B9CA,
    0x80A9BACB, 0x00AABBCC, 0x00AABBCC, 0x80AABBCC,
};
const std::vector<uint32_t> kRotatedGeneral = {
    0xFFF0E0D0, 0xFFFFFFFF, 0xFF406080, 0xFF00FF00, 0xFFAABBCC, 0xFF102030, 0xFFF0E0D0,
    0xFFFF0000, 0xFF00FF00, 0xFFAABBCC, 0xFF808080, 0xFF000000, 0xFFFF0000, 0xFF020304,
    0xFFFFFFFF, 0xFFAABBCC, 0xFF0000FF, 0xFFA0B0C0, 0xFF020304, 0xFFAABBCC, 0xFFAABBCC,
    0xFF0000FF, 0xFFA0B0C0, 0xFFAABBCC, 0xFFAABBCC,
};
const std::vector<uint32_t> kRotatedScaled = {
    0x57541711, 0xA7837028, 0x9934CA00, 0x922BC443, 0x966BA493, 0x889AADC0, 0x70747577, 0xBB9ECA8F,
    0xA565F56A, 0x7F55DD66, 0x8294BBB4, 0x00AABBCC, 0xABBCC3CB, 0xE5EDF1F4, 0xACAEDDBF, 0x859EC4BB,
    0x00AABBCC, 0x00AABBCC, 0x99BAC8D5, 0xA4C2CEDA, 0x90B5C3D2, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC,
    0x00AABBCC, 0x84ACBDCD, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC,
    0x00AABBCC, 0x00AABBCC, 0x00AABBCC, 0x00AABBCC,
};

// DrawScaled covers the whole destination. Beyond the 4 x 3 source the pixels keep the fill colour
// with alpha 0, and on a surface without alpha every word is then made opaque.
TEST(TransformDraw, ScaledAtOneCopiesIntoTheCorner) {
  for (bool alpha : {true, false}) {
    auto dst = MakeSurface(6, 5, alpha, kFill);
    EXPECT_TRUE(dst->DrawScaled(Source().get(), false, 1, 1, 0, 0));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        uint32_t want = x < 4 && y < 3 ? kSource[y * 4 + x] : kFill & 0x00FFFFFF;
        if (!alpha) want |= 0xFF000000;
        EXPECT_EQ(*dst->GetPixelAddress(x, y), want) << alpha << " " << x << "," << y;
      }
  }
}

TEST(TransformDraw, ScaledColumnsRepeatAndMirror) {
  auto dst = MakeSurface(8, 3, true, kFill);
  // At x scale 2, destination column x reads source column x / 2, so each column appears twice.
  EXPECT_TRUE(dst->DrawScaled(Source().get(), false, 2, 1, 0, 0));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(*dst->GetPixelAddress(x, y), kSource[y * 4 + x / 2]);

  // Scale -1: column 0 lies just outside the source, column k shows column 4 - k.
  dst = MakeSurface(5, 3, true, kFill);
  // With scale -1 the columns run backwards. Destination column 1 reads source column 3 and column
  // 4 reads column 0.
  EXPECT_TRUE(dst->DrawScaled(Source().get(), false, -1, 1, 0, 0));
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(*dst->GetPixelAddress(0, y), kFill & 0x00FFFFFF);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(*dst->GetPixelAddress(x, y), kSource[y * 4 + 4 - x]);
  }
}

TEST(TransformDraw, NearestAndBilinearTreatNegativeCoordinatesDifferently) {
  // Offset -0.5: nearest reads the integer part unsigned, so column 0 is outside; bilinear
  // reads it signed (-1) and blends column 0 of the source with the destination's pixel.
  const uint32_t white = 0xFFFFFFFF, black = 0xFF000000;
  auto src = MakeSurface(2, 1, true, white);
  auto nearest = MakeSurface(2, 1, true, black);
  EXPECT_TRUE(nearest->DrawScaled(src.get(), false, 1, 1, -0.5, 0));
  // Nearest sampling finds column 0 outside the source, so it gets black with its alpha cleared,
  // which is 0. Column 1 reads white.
  EXPECT_EQ(Words(*nearest), (std::vector<uint32_t>{0x00000000, white}));
  auto smooth = MakeSurface(2, 1, true, black);
  EXPECT_TRUE(smooth->DrawScaled(src.get(), true, 1, 1, -0.5, 0));
  // fu = 64: 0 + ((64 * 255) >> 7) = 127 in each colour channel; alpha stays 255.
  EXPECT_EQ(Words(*smooth), (std::vector<uint32_t>{0xFF7F7F7F, white}));
}

TEST(TransformDraw, ResampledPicturesAreExact) {
  struct Case {
    const char* what;
    int w, h;
    bool alpha;
    const std::vector<uint32_t>* expected;
    bool (*draw)(TSurface& dst);
  } cases[] = {
      {"scaled smooth", 5, 4, true, &kScaledSmooth,
       [](TSurface& d) { return d.DrawScaled(Source().get(), true, 1.5, 0.75, -0.25, 0.3); }},
      {"scaled mirrored", 5, 4, false, &kScaledMirrored,
       [](TSurface& d) { return d.DrawScaled(Source().get(), false, -1.5, 2, 0.5, -0.5); }},
      {"rotated 90.5 smooth", 6, 6, true, &kRotated905,
       [](TSurface& d) { return d.DrawRotated(Source().get(), 2, 2, 90.5, true, 1, 1, 0, 0); }},
      {"rotated, two scales", 5, 5, false, &kRotatedGeneral,
       [](TSurface& d) {
         return d.DrawRotated(Source().get(), 1, 2, 30, false, 1, 1.5, 0.25, -0.5);
       }},
      {"rotated, scaled 2, smooth", 6, 6, true, &kRotatedScaled,
       [](TSurface& d) { return d.DrawRotated(Source().get(), 3, 1, -45, true, 2, 2, 0.5, 0); }},
  };
  // Every picture must come out the same, to the bit, with each of the two tables.
  for (const auto* k :
       {&transform::ReferenceTransformKernels(), &transform::FastTransformKernels()}) {
    // The selection is global, so it holds for every draw in the cases below.
    transform::SelectTransformKernels(k);
    for (const Case& c : cases) {
      auto dst = MakeSurface(c.w, c.h, c.alpha, kFill);
      EXPECT_TRUE(c.draw(*dst));
      EXPECT_EQ(Words(*dst), *c.expected) << k->name << " " << c.what;
    }
  }
  // Passing nullptr before leaving keeps the choice made here out of later tests.
  transform::SelectTransformKernels(nullptr);
}

TEST(TransformDraw, RotatedQuarterTurnIsExactAndUnsmoothed) {
  // At scale 1 and 90 degrees smoothing is off: destination (x, y) shows source
  // (X + Y - y, Y + x - X) = (4 - y, x), a counter-clockwise turn on the screen. Only the box
  // around the turned image (columns 0-4, rows 0-5) is written.
  auto dst = MakeSurface(6, 6, true, kFill);
  // Smoothing is asked for but switched off at 90 degrees and scale 1, so each pixel is copied
  // exactly.
  EXPECT_TRUE(dst->DrawRotated(Source().get(), 2, 2, 90, true, 1, 1, 0, 0));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const int sx = 4 - y, sy = x;
      uint32_t want = kFill;
      // Column 5 lies outside the box and keeps kFill. Inside the box, (0, 0) maps to source (4,
      // 0), just past the last column, so it gets the fill with alpha cleared, while (1, 2) shows
      // source (2, 1), which is kSource[6].
      if (x <= 4) want = sx >= 0 && sx < 4 && sy < 3 ? kSource[sy * 4 + sx] : kFill & 0x00FFFFFF;
      EXPECT_EQ(*dst->GetPixelAddress(x, y), want) << x << "," << y;
    }
}

TEST(TransformDraw, RotatedAtZeroIsTheSourceInsideTheBox) {
  auto dst = MakeSurface(4, 3, false, kFill);
  // Centre (0, 0), angle 0 and scale 1 map each pixel to itself. The box is exactly the 4 x 3
  // destination, and the surface without alpha makes every word opaque.
  EXPECT_TRUE(dst->DrawRotated(Source().get(), 0, 0, 0, true, 1, 1, 0, 0));
  auto want = kSource;
  for (auto& p : want) p |= 0xFF000000;
  EXPECT_EQ(Words(*dst), want);
}

TEST(TransformDraw, UniformScalesWriteTheBoxOnlyOthersEverything) {
  // A 20 x 20 source shown at half size about the centre of a 20 x 20 destination: the box
  // of the turned image leaves the corners alone.
  auto src = MakeSurface(20, 20, true, 0xFFFFFFFF);
  auto uniform = MakeSurface(20, 20, true, kFill);
  EXPECT_TRUE(uniform->DrawRotated(src.get(), 10, 10, 30, false, 0.5, 0.5, 0, 0));
  // With equal scales only the box around the turned image is written, so the corners keep kFill
  // with its 0x80 alpha.
  EXPECT_EQ(*uniform->GetPixelAddress(0, 0), kFill);
  EXPECT_EQ(*uniform->GetPixelAddress(19, 19), kFill);
  EXPECT_EQ(*uniform->GetPixelAddress(10, 10), 0xFFFFFFFFu);
  auto general = MakeSurface(20, 20, true, kFill);
  EXPECT_TRUE(general->DrawRotated(src.get(), 10, 10, 30, false, 0.5, 0.75, 0, 0));
  // With unequal scales every destination pixel is written. The corners map outside the source and
  // lose their alpha.
  EXPECT_EQ(*general->GetPixelAddress(0, 0), kFill & 0x00FFFFFF);
  EXPECT_EQ(*general->GetPixelAddress(19, 19), kFill & 0x00FFFFFF);
  EXPECT_EQ(*general->GetPixelAddress(10, 10), 0xFFFFFFFFu);
}

TEST(TransformDraw, ScaleZeroDrawsNothing) {
  auto dst = MakeSurface(5, 5, true, kFill);
  // A zero scale on either axis still returns true but writes nothing, even for DrawScaled, which
  // otherwise covers the whole destination.
  EXPECT_TRUE(dst->DrawScaled(Source().get(), false, 0, 1, 0, 0));
  EXPECT_TRUE(dst->DrawScaled(Source().get(), true, 1, 0, 0, 0));
  EXPECT_TRUE(dst->DrawRotated(Source().get(), 2, 2, 10, true, 0, 0, 0, 0));
  EXPECT_TRUE(dst->DrawRotated(Source().get(), 2, 2, 10, false, 0, 2, 0, 0));
  EXPECT_EQ(Words(*dst), std::vector<uint32_t>(25, kFill));
}

TEST(TransformDraw, EmptySourceDrawsNothing) {
  auto dst = MakeSurface(3, 3, true, kFill);
  auto empty = Create<TSurface>();
  // An empty source, or a null one, leaves the destination as it was and still counts as success.
  EXPECT_TRUE(dst->DrawScaled(empty.get(), true, 1, 1, 0, 0));
  EXPECT_TRUE(dst->DrawRotated(empty.get(), 1, 1, 45, true, 1, 1, 0, 0));
  EXPECT_TRUE(dst->DrawShifted(empty.get(), 0.5, 0.5));
  EXPECT_TRUE(dst->DrawScaled(nullptr, true, 1, 1, 0, 0));
  EXPECT_EQ(Words(*dst), std::vector<uint32_t>(9, kFill));
}

TEST(TransformDraw, ShiftedByWholePixelsIsAClippedCopy) {
  auto dst = MakeSurface(8, 8, false, kFill);
  dst->SetClipRect(true, {0, 0, 5, 8});
  // A whole-pixel shift is a plain copy. Source words keep their own alpha on a surface without
  // alpha, and pixels outside the copy keep kFill untouched. The clip cuts the copy at column 5.
  EXPECT_TRUE(dst->DrawShifted(Source().get(), 2, 3));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool copied = x >= 2 && x < 5 && y >= 3 && y < 6;
      EXPECT_EQ(*dst->GetPixelAddress(x, y), copied ? kSource[(y - 3) * 4 + x - 2] : kFill)
          << x << "," << y;
    }
}

TEST(TransformDraw, ShiftedByAFractionBlendsNeighbours) {
  auto src = MakeSurface(3, 2, true,
                         {kSource[0], kSource[1], kSource[2], kSource[4], kSource[5], kSource[6]});
  for (bool alpha : {true, false}) {
    auto dst = MakeSurface(4, 3, alpha, 0x40102030);
    EXPECT_TRUE(dst->DrawShifted(src.get(), 0.5, 0));
    EXPECT_EQ(Words(*dst), alpha ? kShiftedHalfAlpha : kShiftedHalfPlain);
    // Between -1 and 0 the weights are those of the value plus 1.
    auto neg = MakeSurface(4, 3, alpha, 0x40102030);
    // A shift of -0.5 gives the same words as +0.5, because the weights are those of 0.5.
    EXPECT_TRUE(neg->DrawShifted(src.get(), -0.5, 0));
    EXPECT_EQ(Words(*neg), Words(*dst));
  }
}

TEST(TransformDraw, ShiftedBeyondOnePixelGoesThroughALargerSurface) {
  // (1.5, 0.25): the fraction (0.5, 0.25) drawn into a surface 3 pixels larger than the source,
  // copied to (1, 0).
  auto frac = MakeSurface(7, 6, true);
  // The 4 x 3 source plus 3 on each side gives this 7 x 6 picture of the fraction alone.
  EXPECT_TRUE(frac->DrawShifted(Source().get(), 0.5, 0.25));
  auto dst = MakeSurface(10, 8, true, kFill);
  EXPECT_TRUE(dst->DrawShifted(Source().get(), 1.5, 0.25));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // The copy starts at column 1 and covers 7 columns and 6 rows, which the 8-row destination
      // holds in full.
      const bool copied = x >= 1 && x < 8 && y < 6;
      EXPECT_EQ(*dst->GetPixelAddress(x, y), copied ? *frac->GetPixelAddress(x - 1, y) : kFill)
          << x << "," << y;
    }
}

// Beyond one pixel the shift is the fraction drawn into a new surface 3 pixels larger than the
// source and copied into place, clipped as any copy; checked here against exactly that, with
// either table, on random sizes, offsets (the other one possibly negative or whole), clip
// rectangles and alpha kinds, some sources wide enough for several strips, some drawn onto
// themselves.
TEST(TransformDraw, ShiftedBeyondOnePixelMatchesTheLargerSurfaceCopied) {
  // A fixed seed makes every round, and any failure it reports, reproducible.
  test::TPixelRandom rnd(2025);
  for (int round = 0; round < 240; ++round) {
    // One round in 20 is wide, with sources past 1030 columns. Rounds with round % 7 == 3 draw a
    // surface onto itself, sized and filled like its source.
    const bool wide = round % 20 == 19, self = round % 7 == 3;
    const int sw =
        wide ? 1030 + static_cast<int>(rnd.Below(300)) : 1 + static_cast<int>(rnd.Below(30));
    const int sh = 1 + static_cast<int>(rnd.Below(wide ? 5 : 25));
    const int dw = self   ? sw
                   : wide ? 900 + static_cast<int>(rnd.Below(1400))
                          : 1 + static_cast<int>(rnd.Below(40));
    const int dh = self ? sh : 1 + static_cast<int>(rnd.Below(wide ? 8 : 35));
    const bool src_alpha = rnd.Below(2), dst_alpha = rnd.Below(2);
    const auto src_words = rnd.Pixels(static_cast<size_t>(sw * sh));
    const auto dst_words = self ? src_words : rnd.Pixels(static_cast<size_t>(dw * dh));
    double dx = (static_cast<int>(rnd.Below(1600)) - 400) / 64.0;
    const double dy = (static_cast<int>(rnd.Below(1600)) - 400) / 80.0;
    // If neither offset reached 1, dx is raised to at least 1, so the path through the larger
    // surface is always taken. The other offset may be negative or whole.
    if (dx < 1 && dy < 1) dx = 1 + rnd.Below(640) / 64.0;
    const bool clip = round % 3 == 0;
    // The clip may be empty or reversed, and may reach up to one pixel past the surface.
    const TRect clip_rect{static_cast<int32_t>(rnd.Below(dw)), static_cast<int32_t>(rnd.Below(dh)),
                          static_cast<int32_t>(rnd.Below(dw + 2)),
                          static_cast<int32_t>(rnd.Below(dh + 2))};
    const auto target = [&] {
      auto d = MakeSurface(dw, dh, dst_alpha, dst_words);
      d->SetClipRect(clip, clip_rect);
      return d;
    };

    // The expectation is always built with the reference table.
    transform::SelectTransformKernels(&transform::ReferenceTransformKernels());
    auto larger = MakeSurface(sw + 3, sh + 3, dst_alpha);
    auto source = MakeSurface(sw, sh, src_alpha, src_words);
    // Truncation splits 2.75 into 0.75 and 2, and -1.25 into -0.25 and -1. The fraction keeps the
    // sign of the offset.
    larger->DrawShifted(source.get(), dx - std::trunc(dx), dy - std::trunc(dy));
    auto want = target();
    const int32_t ix = static_cast<int32_t>(std::trunc(dx)),
                  iy = static_cast<int32_t>(std::trunc(dy));
    // bmBltFast copies the larger surface into place at (ix, iy), clipped like any draw.
    want->Draw(larger.get(), {0, 0, sw + 3, sh + 3}, {ix, iy, sw + 3 + ix, sh + 3 + iy}, 255,
               bmBltFast);

    for (const auto* table :
         {&transform::ReferenceTransformKernels(), &transform::FastTransformKernels()}) {
      transform::SelectTransformKernels(table);
      auto got = target();
      if (self) {
        // Drawing onto itself must give the same words as drawing from an untouched copy of its
        // pixels.
        EXPECT_TRUE(got->DrawShifted(got.get(), dx, dy));
      } else {
        auto s = MakeSurface(sw, sh, src_alpha, src_words);
        EXPECT_TRUE(got->DrawShifted(s.get(), dx, dy));
      }
      // ASSERT ends the test at the first failing round and table.
      ASSERT_EQ(Words(*got), Words(*want))
          << table->name << " round " << round << " source " << sw << "x" << sh << " dest " << dw
          << "x" << dh << " shift " << dx << "," << dy << " clip " << clip;
    }
    transform::SelectTransformKernels(nullptr);
  }
}

TEST(TransformDraw, MaskedCopiesWhereTheMaskHasAlpha) {
  auto src = Source();
  // Mask pixels with any non-zero alpha, even 0x01, let the source through. Elsewhere the
  // destination keeps kFill.
  auto mask = MakeSurface(4, 3, true,
                          {0xFF000000, 0, 0x01000000, 0,  //
                           0, 0x80FFFFFF, 0, 0,           //
                           0, 0, 0, 0xFF000000});
  for (bool alpha : {true, false}) {
    auto dst = MakeSurface(5, 4, alpha, kFill);
    // The destination rectangle starts at (1, 1): mask and source are cut to 4 x 3.
    EXPECT_TRUE(dst->DrawMasked(src.get(), {0, 0, 4, 3}, mask.get(), {0, 0, 4, 3}, {1, 1, 6, 5}));
    std::vector<uint32_t> want(20, kFill);
    // On a destination without alpha the copied pixels are made opaque. Example: the 0x01 mask at
    // (2, 0) copies kSource[2] to destination (3, 1).
    const uint32_t force = alpha ? 0 : 0xFF000000;
    want[1 * 5 + 1] = kSource[0] | force;
    want[1 * 5 + 3] = kSource[2] | force;
    want[2 * 5 + 2] = kSource[5] | force;
    want[3 * 5 + 4] = kSource[11] | force;
    EXPECT_EQ(Words(*dst), want) << alpha;
  }
  auto clear = MakeSurface(4, 3, true, 0x00FFFFFF);
  auto dst = MakeSurface(4, 3, true, kFill);
  EXPECT_TRUE(dst->DrawMasked(src.get(), {0, 0, 4, 3}, clear.get(), {0, 0, 4, 3}, {0, 0, 4, 3}));
  // A mask with alpha 0 everywhere copies nothing, yet the call still returns true.
  EXPECT_EQ(Words(*dst), std::vector<uint32_t>(12, kFill));
  EXPECT_FALSE(dst->DrawMasked(nullptr, {0, 0, 4, 3}, clear.get(), {0, 0, 4, 3}, {0, 0, 4, 3}));
  EXPECT_FALSE(dst->DrawMasked(src.get(), {0, 0, 4, 3}, nullptr, {0, 0, 4, 3}, {0, 0, 4, 3}));
  // A null source or mask, or a mask rectangle beyond the 4 x 3 mask, makes the call fail.
  EXPECT_FALSE(dst->DrawMasked(src.get(), {0, 0, 4, 3}, clear.get(), {9, 0, 12, 3}, {0, 0, 4, 3}));
}

TEST(TransformDraw, StatisticsCountByAlpha) {
  auto s = MakeSurface(4, 4, true);
  EXPECT_EQ(s->GetStatistics(0), (TSurfaceStatistics{16, 16, 0}));
  s = Source();
  // Values are {pixels, transparent, opaque}. A pixel counts as transparent when its alpha is at
  // most the threshold: at 0x80 the alphas 0x80, 0x00, 0x20, 0x7F and 0x01 give 5 transparent and
  // 7 opaque.
  EXPECT_EQ(s->GetStatistics(0), (TSurfaceStatistics{12, 1, 11}));
  EXPECT_EQ(s->GetStatistics(0x80), (TSurfaceStatistics{12, 5, 7}));
  EXPECT_EQ(s->GetStatistics(255), (TSurfaceStatistics{12, 12, 0}));
  // A surface with no pixels counts zero of everything.
  EXPECT_EQ(Create<TSurface>()->GetStatistics(0), (TSurfaceStatistics{0, 0, 0}));
}

// The fast row samplers agree with the plain ones on random sources and lines.
TEST(TransformDraw, FastSamplersMatchReference) {
  // Each sampler of the two tables gets the same source, start point and step in 16.16 fixed
  // point, and must write the same n words over the same destination. The destination matters
  // because samples outside the source come from it.
  const auto& ref = transform::ReferenceTransformKernels();
  const auto& fast = transform::FastTransformKernels();
  test::TPixelRandom rnd(99);
  for (int round = 0; round < 1200; ++round) {
    const int sw = 1 + static_cast<int>(rnd.Below(24)), sh = 1 + static_cast<int>(rnd.Below(9));
    const auto pixels = rnd.Pixels(static_cast<size_t>(sw * sh));
    const transform::TSampleSource src{pixels.data(), sw, sh};
    const int n = 1 + static_cast<int>(rnd.Below(40));
    // Lines that start up to 3 pixels outside and move by up to 2 pixels per step either way;
    // half of them straight along a row as the scaled and shifted draws go, some of those one
    // column per pixel (the shifted draw), some not moving at all.
    const auto coord = [&](int extent) {
      // A start point in [-3, extent + 3) pixels, stored unsigned so that negative values wrap.
      return static_cast<uint32_t>(static_cast<int32_t>(rnd.Below((extent + 6) << 16)) - (3 << 16));
    };
    const auto step = [&] {
      // A step in [-2, 2) pixels per destination pixel, stored the same way.
      return static_cast<uint32_t>(static_cast<int32_t>(rnd.Below(4 << 16)) - (2 << 16));
    };
    const uint32_t u = coord(sw), v = coord(sh);
    // Kind 0 steps one column per pixel along a row and kind 1 does not move. Kinds 2 and 3 take a
    // random step along the row, and kinds 4 to 7 step on both axes.
    const int kind = round % 8;
    const uint32_t du = kind == 0 ? 0x10000u : kind == 1 ? 0 : step();
    const uint32_t dv = kind < 4 ? 0 : step();
    const auto dst = rnd.Pixels(static_cast<size_t>(n));
    for (bool dst_alpha : {true, false}) {
      for (int which = 0; which < 3; ++which) {
        const transform::SampleRowProc f = which == 0   ? ref.nearest
                                           : which == 1 ? ref.bilinear7
                                                        : ref.bilinear16;
        const transform::SampleRowProc g = which == 0   ? fast.nearest
                                           : which == 1 ? fast.bilinear7
                                                        : fast.bilinear16;
        // Both copies start from the same words, so any difference comes from the sampler alone.
        auto want = dst, got = dst;
        f(want.data(), n, src, u, v, du, dv, dst_alpha);
        g(got.data(), n, src, u, v, du, dv, dst_alpha);
        ASSERT_EQ(got, want) << "sampler " << which << " round " << round;
      }
    }
  }
}

// Whole draws with the fast table against the plain loops, on surfaces of odd sizes.
TEST(TransformDraw, FastDrawsMatchReferenceOnSurfaces) {
  test::TPixelRandom rnd(314);
  // The negative scales mirror the source on that axis.
  const double scales[] = {0.3, 0.75, 1, 1.5, 2.25, -1.3, -0.6};
  for (int round = 0; round < 150; ++round) {
    // Every tenth round wide enough for several strips of kept rows.
    const bool wide = round % 10 == 9;
    const int sw =
        wide ? 1100 + static_cast<int>(rnd.Below(400)) : 1 + static_cast<int>(rnd.Below(40));
    const int sh = 1 + static_cast<int>(rnd.Below(wide ? 6 : 30));
    const int dw =
        wide ? 1100 + static_cast<int>(rnd.Below(1100)) : 1 + static_cast<int>(rnd.Below(45));
    const int dh = 1 + static_cast<int>(rnd.Below(wide ? 8 : 35));
    auto src = MakeSurface(sw, sh, rnd.Below(2), rnd.Pixels(static_cast<size_t>(sw * sh)));
    const auto dst_words = rnd.Pixels(static_cast<size_t>(dw * dh));
    const bool dst_alpha = rnd.Below(2);
    const bool smooth = rnd.Below(4) != 0;
    const double fx = (static_cast<int>(rnd.Below(400)) - 100) / 128.0;
    const double fy = (static_cast<int>(rnd.Below(400)) - 100) / 160.0;
    const double sx = scales[rnd.Below(std::size(scales))];
    // Half the rounds use equal scales, and the rest may use unequal ones.
    const double sy = rnd.Below(2) ? sx : scales[rnd.Below(std::size(scales))];
    // Angles run from -180 up to 179.5 degrees in half-degree steps.
    const double angle = static_cast<int>(rnd.Below(720)) / 2.0 - 180;
    // The round number picks shifted, scaled or rotated in turn, with the same random inputs given
    // to both tables.
    const int kind = round % 3;
    std::vector<uint32_t> results[2];
    for (int t = 0; t < 2; ++t) {
      transform::SelectTransformKernels(t == 0 ? &transform::ReferenceTransformKernels()
                                               : &transform::FastTransformKernels());
      auto dst = MakeSurface(dw, dh, dst_alpha, dst_words);
      if (kind == 0) dst->DrawShifted(src.get(), fx, fy);
      if (kind == 1) dst->DrawScaled(src.get(), smooth, sx, sy, fx, fy);
      if (kind == 2) dst->DrawRotated(src.get(), dw / 2, dh / 2, angle, smooth, sx, sy, fx, fy);
      results[t] = Words(*dst);
    }
    transform::SelectTransformKernels(nullptr);
    ASSERT_EQ(results[1], results[0]) << "round " << round << " kind " << kind;
  }
}

// A surface drawn onto itself reads its pixels as the plain row-by-row walk leaves them, with
// either table.
TEST(TransformDraw, DrawingOntoItselfFollowsThePlainWalk) {
  // The source and the destination are the same 37 x 23 surface, so a draw may read pixels it has
  // already written. Both tables must read them in the same state.
  test::TPixelRandom rnd(2718);
  const auto words = rnd.Pixels(37 * 23);
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<uint32_t> results[2];
    for (int t = 0; t < 2; ++t) {
      transform::SelectTransformKernels(t == 0 ? &transform::ReferenceTransformKernels()
                                               : &transform::FastTransformKernels());
      auto s = MakeSurface(37, 23, true, words);
      if (kind == 0) s->DrawShifted(s.get(), 0.5, 0.25);
      if (kind == 1) s->DrawScaled(s.get(), true, 1.5, 1.25, 0.5, 0);
      if (kind == 2) s->DrawRotated(s.get(), 18, 11, 20, true, 1, 1, 0, 0);
      results[t] = Words(*s);
    }
    transform::SelectTransformKernels(nullptr);
    EXPECT_EQ(results[1], results[0]) << kind;
  }
}

}  // namespace
}  // namespace zk
