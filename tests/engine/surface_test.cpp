/*
 * Tests a surface's pixel storage, its clipping state, rectangle intersection and union, the
 * dirty-rectangle region, and how Draw trims the source and destination rectangles against each
 * other. Surfaces come from MakeSurface and are read back either as raw words or through GetPixel.
 * Every expectation is an exact 32-bit word with alpha in the top byte. The clip rectangle, the
 * region and the two flags that switch them on are shared state, so their order of calls is tested
 * on its own.
 */
#include "engine/surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/surface_util.h"

namespace zk {
namespace {

using test::MakeSurface;
using test::Words;

constexpr uint32_t kBlack = 0xFF000000u;

TEST(Surface, NewSurfaceHasNoPixels) {
  auto s = Create<TSurface>();
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_EQ(s->GetHeight(), 0);
  EXPECT_FALSE(s->GetHasAlpha());
  EXPECT_EQ(s->GetScanLine(0), nullptr);
  EXPECT_FALSE(s->GetClipEnabled());
  EXPECT_FALSE(s->GetRegionDrawing());
  EXPECT_EQ(s->GetRegion().Count(), 0);
  auto src = MakeSurface(2, 2, true, 0xFFFFFFFF);
  // A surface with no pixels refuses both kinds of draw and returns false.
  EXPECT_FALSE(s->Draw(src.get(), {0, 0, 2, 2}, {0, 0, 2, 2}, 255, bmNormal));
  EXPECT_FALSE(s->FillColor(0xFFFFFFFF, src.get(), {0, 0, 2, 2}, {0, 0, 2, 2}, 255, bmNormal));
}

TEST(Surface, SetSizeClearsAndLaysOutRows) {
  auto s = MakeSurface(2, 2, true, 0x12345678);
  s->SetSize(3, 2);
  // Resizing throws away the old 0x12345678 contents, and all six new words are zero.
  EXPECT_EQ(Words(*s), std::vector<uint32_t>(6, 0));
  ASSERT_NE(s->GetScanLine(0), nullptr);
  // Rows are packed with no padding: 3 pixels of 4 bytes give a 12-byte stride, so (2, 1) is word
  // 1 * 3 + 2 = 5 from the start of row 0.
  EXPECT_EQ(reinterpret_cast<char*>(s->GetScanLine(1)) - reinterpret_cast<char*>(s->GetScanLine(0)),
            12);
  EXPECT_EQ(s->GetPixelAddress(2, 1), s->GetScanLine(0) + 5);
  // Rows outside [0, height) give null instead of an address.
  EXPECT_EQ(s->GetScanLine(2), nullptr);
  EXPECT_EQ(s->GetScanLine(-1), nullptr);
  s->SetSize(0, 0);
  EXPECT_EQ(s->GetScanLine(0), nullptr);
  EXPECT_FALSE(s->HasPixels());
}

TEST(Surface, SizesFromDataCannotFault) {
  auto s = Create<TSurface>();
  // Only the negative side is zeroed, so the surface has no columns. A draw into it then fails.
  s->SetSize(-5, 4);  // a negative side counts as 0
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_EQ(s->GetHeight(), 4);
  auto src = MakeSurface(2, 2, true, 0xFFFFFFFF);
  EXPECT_FALSE(s->Draw(src.get(), {0, 0, 2, 2}, {-1, 0, 1, 2}, 255, bmNormal));
  // One side above kMaxSide zeroes both sides, not just the one that is too large.
  s->SetSize(TSurface::kMaxSide + 1, 1);
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_EQ(s->GetHeight(), 0);
  EXPECT_FALSE(s->HasPixels());
  s->SetSize(TSurface::kMaxSide, TSurface::kMaxSide);  // 256 Mi pixels: beyond the budget
  EXPECT_FALSE(s->HasPixels());
}

TEST(Surface, SetClearAndGetPixels) {
  auto plain = MakeSurface(2, 2, false);
  auto alpha = MakeSurface(2, 2, true);
  plain->SetPixel(1, 0, 0x12345678);
  alpha->SetPixel(1, 0, 0x12345678);
  uint32_t c = 0;
  plain->GetPixel(c, 1, 0);
  // Without alpha the stored top byte is replaced by 0xFF on reading. With alpha the word comes
  // back as it was written.
  EXPECT_EQ(c, 0xFF345678u);
  alpha->GetPixel(c, 1, 0);
  EXPECT_EQ(c, 0x12345678u);
  alpha->GetPixelFast(c, 1, 0);
  EXPECT_EQ(c, 0x12345678u);

  // Each of the four points lies one step outside the 2 x 2 surface on a different side. GetPixel
  // leaves c unchanged there, and SetPixel writes nothing.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    c = 0xDEADBEEF;
    alpha->GetPixel(c, x, y);
    EXPECT_EQ(c, 0xDEADBEEFu);
    alpha->SetPixel(x, y, 0xFFFFFFFF);  // ignored
  }
  EXPECT_EQ(Words(*alpha), (std::vector<uint32_t>{0, 0x12345678, 0, 0}));

  plain->Clear();  // transparent black even without alpha
  EXPECT_EQ(Words(*plain), std::vector<uint32_t>(4, 0));
}

TEST(Surface, SetPixelClipsInclusivelyAndDrawExclusively) {
  auto s = MakeSurface(8, 8, true);
  // The same clip rectangle {2, 2, 5, 5} admits (5, 5) for SetPixel but stops Draw at column and
  // row 4.
  s->SetClipRect(true, {2, 2, 5, 5});
  s->SetPixel(5, 5, 0xFF00FF00);
  s->SetPixel(1, 5, 0xFF00FF00);
  s->SetPixel(5, 6, 0xFF00FF00);
  uint32_t c = 0;
  s->GetPixel(c, 5, 5);
  EXPECT_EQ(c, 0xFF00FF00u);
  s->GetPixel(c, 1, 5);
  EXPECT_EQ(c, 0u);
  s->GetPixel(c, 5, 6);
  EXPECT_EQ(c, 0u);

  auto red = MakeSurface(8, 8, false, 0xFFFF0000);
  // Clearing (5, 5) first means the loop below sees only what Draw wrote.
  s->SetPixel(5, 5, 0);
  EXPECT_TRUE(s->Draw(red.get(), {0, 0, 8, 8}, {0, 0, 8, 8}, 255, bmNormal));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      s->GetPixel(c, x, y);
      EXPECT_EQ(c, x >= 2 && x < 5 && y >= 2 && y < 5 ? 0xFFFF0000u : 0u) << x << "," << y;
    }
}

TEST(Rect, IntersectAndUnionWriteOnlyWhatTheyDefine) {
  struct Case {
    TRect a, b;
    bool intersects;
    TRect inter;  // starting from {100, 100, 100, 100}
    bool unites;
    TRect uni;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, true, {0, 0, 15, 15}},
      // Touching edges share no pixel.
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {10, 100, 10, 100}, true, {0, 0, 20, 10}},
      // Widths that do not overlap: Top and Bottom keep their old values.
      {{0, 0, 5, 5}, {7, 0, 9, 5}, false, {7, 100, 5, 100}, true, {0, 0, 9, 5}},
      // Heights that do not overlap: everything is written.
      {{0, 0, 5, 5}, {0, 7, 5, 9}, false, {0, 7, 5, 5}, true, {0, 0, 5, 9}},
      // Empty widths: the union writes only Left and Right.
      {{5, 0, 5, 4}, {5, 1, 5, 3}, false, {5, 100, 5, 100}, false, {5, 100, 5, 100}},
  };
  for (const Case& c : cases) {
    // Each output starts at 100 everywhere, so a field the call did not write still reads 100.
    TRect r{100, 100, 100, 100};
    // In the third case Left = max(0, 7) = 7 and Right = min(5, 9) = 5. Since 7 >= 5 the call
    // returns false before writing Top and Bottom.
    EXPECT_EQ(IntersectRect(c.a, c.b, r), c.intersects);
    EXPECT_EQ(r, c.inter);
    r = TRect{100, 100, 100, 100};
    EXPECT_EQ(UnionRect(c.a, c.b, r), c.unites);
    EXPECT_EQ(r, c.uni);
  }
  // The result may be one of the arguments.
  TRect a{0, 0, 10, 10};
  // The output aliases the first argument, and the result is still right because the inputs are
  // read before they are overwritten.
  EXPECT_TRUE(IntersectRect(a, TRect{5, 5, 15, 15}, a));
  EXPECT_EQ(a, (TRect{5, 5, 10, 10}));
  TRect b{5, 5, 15, 15};
  EXPECT_TRUE(UnionRect(TRect{0, 0, 10, 10}, b, b));
  EXPECT_EQ(b, (TRect{0, 0, 15, 15}));
}

TEST(Region, AddRectMergesOverlapsOnly) {
  struct Case {
    std::vector<TRect> added;
    std::vector<TRect> stored;
  } cases[] = {
      {{{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
      {{{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
      // C overlaps A and B: one rectangle, at the end.
      {{{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 5, 25, 8}}, {{0, 0, 30, 10}}},
      // A rectangle that bridges two stored ones joins both; others keep their place.
      {{{0, 0, 4, 4}, {0, 10, 4, 14}, {20, 20, 22, 22}, {2, 2, 3, 12}},
       {{20, 20, 22, 22}, {0, 0, 4, 14}}},
      // The merge with the first rectangle reaches the second, already passed over by the
      // downward walk: a second pass takes it.
      {{{0, 0, 10, 10}, {12, 0, 20, 4}, {5, 8, 14, 12}}, {{0, 0, 20, 12}}},
      // An empty rectangle is kept as it is.
      {{{0, 0, 10, 10}, {3, 3, 3, 8}}, {{0, 0, 10, 10}, {3, 3, 3, 8}}},
  };
  for (const Case& c : cases) {
    TRegion region;
    // AddRect joins the new rectangle with every stored one it overlaps, removes those, and
    // appends the union at the end. Rectangles that only touch, and empty ones, are stored
    // unmerged.
    for (const TRect& r : c.added) region.AddRect(r);
    std::vector<TRect> stored;
    // The order of storage is compared, because merged rectangles move to the end.
    for (int i = 0; i < region.Count(); ++i) stored.push_back(region.GetRect(i));
    EXPECT_EQ(stored, c.stored);
  }
}

TEST(Surface, ClipStateMachine) {
  auto s = MakeSurface(4, 4, false);
  // Adding a dirty rectangle switches on both clipping and region drawing.
  s->AddDirtyRect({0, 0, 2, 2});
  EXPECT_TRUE(s->GetClipEnabled());
  EXPECT_TRUE(s->GetRegionDrawing());
  // Turning clipping off leaves region mode but keeps the stored rectangle. The next AddDirtyRect
  // goes back into region mode with both rectangles.
  s->SetClipRect(false, {1, 1, 2, 2});
  EXPECT_FALSE(s->GetClipEnabled());
  EXPECT_FALSE(s->GetRegionDrawing());
  EXPECT_EQ(s->GetRegion().Count(), 1);  // kept
  s->AddDirtyRect({2, 2, 3, 3});
  EXPECT_TRUE(s->GetRegionDrawing());
  EXPECT_EQ(s->GetRegion().Count(), 2);
  // ClearDirtyRects empties the region and also switches clipping off.
  s->ClearDirtyRects();
  EXPECT_FALSE(s->GetClipEnabled());
  EXPECT_FALSE(s->GetRegionDrawing());
  EXPECT_EQ(s->GetRegion().Count(), 0);
}

// Which destination pixels a draw of a numbered source reaches, and from where: each source
// pixel holds its own coordinates.
std::vector<uint32_t> Numbered(int w, int h) {
  std::vector<uint32_t> v;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v.push_back(0xFF000000u | static_cast<uint32_t>(y << 8 | x));
  return v;
}

// Draw does not scale: both rectangles are cut to their common size, to both surfaces and to the
// clip, with each cut applied to both sides. Example ("source beyond its surface"): {6, -2, 14, 6}
// is trimmed by 2 at the top and 4 at the right to {6, 0, 10, 6}, so the destination becomes {1,
// 3, 5, 9} and is read at an offset of (5, -3).
TEST(Surface, DrawClipsSourceAndDestinationTogether) {
  struct Case {
    const char* what;
    TRect clip;  // used when not empty
    TRect src_rect, dest_rect;
    bool drawn;
    TRect dest_covered;
    int src_dx, src_dy;  // source pixel = destination pixel + (dx, dy)
  } cases[] = {
      {"larger destination rectangle",
       {},
       {0, 0, 10, 10},
       {0, 0, 20, 20},
       true,
       {0, 0, 10, 10},
       0,
       0},
      {"left of the surface", {}, {0, 0, 10, 10}, {-3, 0, 7, 10}, true, {0, 0, 7, 10}, 3, 0},
      {"clip rectangle", {0, 0, 5, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, true, {0, 0, 5, 10}, 0, 0},
      {"clip moves the source",
       {2, 3, 20, 20},
       {1, 1, 8, 8},
       {0, 0, 7, 7},
       true,
       {2, 3, 7, 7},
       1,
       1},
      {"source beyond its surface", {}, {6, -2, 14, 6}, {1, 1, 9, 9}, true, {1, 3, 5, 9}, 5, -3},
      {"common size after the clip",
       {4, 0, 20, 20},
       {0, 0, 6, 3},
       {2, 0, 12, 3},
       true,
       {4, 0, 8, 3},
       -2,
       0},
      {"destination below the surface", {}, {0, 0, 4, 4}, {0, 20, 4, 24}, false, {}, 0, 0},
      {"source right of its surface", {}, {10, 0, 14, 4}, {0, 0, 4, 4}, false, {}, 0, 0},
      {"empty clip", {3, 3, 3, 3}, {0, 0, 10, 10}, {0, 0, 10, 10}, false, {}, 0, 0},
  };
  auto src = MakeSurface(10, 10, false, Numbered(10, 10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dst = MakeSurface(20, 20, true);
    // A zero Right marks a case without a clip. The empty clip {3, 3, 3, 3} has Right 3, so it is
    // still set and makes the draw fail.
    if (c.clip.Right != 0) dst->SetClipRect(true, c.clip);
    EXPECT_EQ(dst->Draw(src.get(), c.src_rect, c.dest_rect, 255, bmNormal), c.drawn);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool inside = x >= c.dest_covered.Left && x < c.dest_covered.Right &&
                            y >= c.dest_covered.Top && y < c.dest_covered.Bottom;
        const uint32_t want =
            inside ? 0xFF000000u | static_cast<uint32_t>((y + c.src_dy) << 8 | (x + c.src_dx)) : 0;
        // ASSERT stops at the first wrong pixel rather than reporting all 400.
        ASSERT_EQ(*dst->GetPixelAddress(x, y), want) << x << "," << y;
      }
  }
}

TEST(Surface, RegionDrawingDrawsEachDirtyRectangle) {
  auto white = MakeSurface(40, 40, false, 0xFFFFFFFF);
  auto dst = MakeSurface(40, 40, false, kBlack);
  dst->AddDirtyRect({0, 0, 10, 10});
  dst->AddDirtyRect({20, 20, 30, 30});
  // The draw is clipped to each dirty rectangle in turn. Only {20, 20, 30, 30} meets the
  // destination {25, 25, 40, 40}, so just 25 to 29 on each axis turns white, and one drawn
  // rectangle is enough for true.
  EXPECT_TRUE(dst->Draw(white.get(), {0, 0, 15, 15}, {25, 25, 40, 40}, 255, bmNormal));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 25 && x < 30 && y >= 25 && y < 30;
      ASSERT_EQ(*dst->GetPixelAddress(x, y), inside ? 0xFFFFFFFFu : kBlack) << x << "," << y;
    }
  // The same through FillColor, and a draw that meets no dirty rectangle reports false.
  EXPECT_TRUE(dst->FillColor(0xFF00FF00, white.get(), {0, 0, 40, 40}, {0, 0, 40, 40}, 255, 0));
  // The fill covers the whole surface but lands only inside the two dirty rectangles: (9, 9) and
  // (29, 20) lie inside them, and (10, 10) lies between them.
  EXPECT_EQ(*dst->GetPixelAddress(9, 9), 0xFF00FF00u);
  EXPECT_EQ(*dst->GetPixelAddress(10, 10), kBlack);
  EXPECT_EQ(*dst->GetPixelAddress(29, 20), 0xFF00FF00u);
  // {12, 12, 17, 17} lies in neither dirty rectangle, so nothing is drawn.
  EXPECT_FALSE(dst->Draw(white.get(), {0, 0, 5, 5}, {12, 12, 17, 17}, 255, bmNormal));

  // Region mode is left by SetClipRect (unclipped) and by ClearDirtyRects.
  dst->SetClipRect(false, {});
  // With clipping off, the same draw that failed above now reaches the pixels.
  EXPECT_TRUE(dst->Draw(white.get(), {0, 0, 5, 5}, {12, 12, 17, 17}, 255, bmNormal));
  EXPECT_EQ(*dst->GetPixelAddress(16, 16), 0xFFFFFFFFu);
  dst->AddDirtyRect({0, 0, 1, 1});
  dst->ClearDirtyRects();
  // ClearDirtyRects left clipping off, so the draw is not limited to the cleared {0, 0, 1, 1}.
  EXPECT_TRUE(dst->Draw(white.get(), {0, 0, 5, 5}, {32, 2, 37, 7}, 255, bmNormal));
  EXPECT_EQ(*dst->GetPixelAddress(36, 6), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace zk
