/*
 * Rectangle arithmetic, the dirty region and the pixel storage of TSurface, plus the clipping its
 * blits share. SetSize lays out one 64-byte-aligned buffer and a table of row pointers, which the
 * pixel accessors index. Draw and FillColor make one call into the blend code, or during region
 * drawing one call per dirty rectangle. SetClipRect, AddDirtyRect and ClearDirtyRects switch
 * between these modes through clip_enabled_ and region_drawing_.
 */
#include "engine/surface.h"

#include <algorithm>
#include <cstring>

#include "engine/blend.h"

namespace zk {

namespace {

// Stores Left..Right × Top..Bottom into R and tells whether it is not empty. When it is empty
// across, R's top and bottom stay as they were. The edges come in as values, so R may be one of
// the rectangles they were computed from.
bool StoreRect(int32_t left, int32_t top, int32_t right, int32_t bottom, TRect& r) noexcept {
  r.Left = left;
  r.Right = right;
  if (!(left < right)) return false;
  r.Top = top;
  r.Bottom = bottom;
  return top < bottom;
}

}  // namespace

bool IntersectRect(const TRect& a, const TRect& b, TRect& r) noexcept {
  return StoreRect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom), r);
}

bool UnionRect(const TRect& a, const TRect& b, TRect& r) noexcept {
  return StoreRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                   std::max(a.Bottom, b.Bottom), r);
}

void TRegion::AddRect(const TRect& rect) {
  TRect w = rect;
  bool changed;
  // A rectangle merged at a low index can grow to reach one at a higher index that this pass has
  // already checked, so the sweep repeats until a pass merges nothing.
  do {
    changed = false;
    // Walking down from the last rectangle means erasing index i never shifts a rectangle not yet
    // visited; an empty Rect overlaps nothing and is appended as it is.
    for (int i = Count() - 1; i >= 0; --i) {
      TRect both, merged;
      const TRect& stored = rects_[static_cast<size_t>(i)];
      if (IntersectRect(w, stored, both) && UnionRect(w, stored, merged)) {
        rects_.erase(rects_.begin() + i);
        w = merged;
        changed = true;
      }
    }
  } while (changed);
  rects_.push_back(w);
}

void TSurface::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Example: 10000 x 10000 is 10^8 pixels, above 2^26 = 67108864, so the surface becomes 0 x 0
  // with no buffer.
  if (width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels)
    width = height = 0;
  pixels_.reset();
  rows_.clear();
  width_ = width;
  height_ = height;
  // Only 0 x 0 stays without a buffer; 0 x 5 gets one word and five row pointers to it.
  if (width == 0 && height == 0) return;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // One word at least, so a surface with one side 0 still has a buffer, as for any other size.
  const size_t bytes = std::max<size_t>(count, 1) * sizeof(uint32_t);
  pixels_.reset(static_cast<uint32_t*>(::operator new[](bytes, std::align_val_t{64})));
  std::memset(pixels_.get(), 0, bytes);
  rows_.resize(static_cast<size_t>(height));
  // Row pointers are computed once here, so the accessors index rows_ instead of multiplying.
  for (int32_t y = 0; y < height; ++y)
    rows_[static_cast<size_t>(y)] = pixels_.get() + static_cast<size_t>(y) * width;
}

uint32_t* TSurface::GetScanLine(int32_t y) {
  if (y < 0 || y >= height_ || !pixels_) return nullptr;
  return rows_[static_cast<size_t>(y)];
}

void TSurface::GetPixel(uint32_t& color, int32_t x, int32_t y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  color = rows_[static_cast<size_t>(y)][x];
}

void TSurface::SetPixel(int32_t x, int32_t y, uint32_t color) {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  if (clip_enabled_ &&
      (x < clip_rect_.Left || x > clip_rect_.Right || y < clip_rect_.Top || y > clip_rect_.Bottom))
    return;
  rows_[static_cast<size_t>(y)][x] = has_alpha_ ? color : color | 0xFF000000u;
}

bool TSurface::Draw(ISurface* src, const TRect& src_rect, const TRect& dest_rect, uint8_t alpha,
                    uint8_t blend_mode) {
  // Without region drawing (no clipping, or a plain clip rectangle) one call covers the whole
  // request.
  if (!clip_enabled_ || !region_drawing_)
    return DrawSurface(*this, src, src_rect, dest_rect, alpha, blend_mode);
  bool any = false;
  for (int i = 0; i < region_.Count(); ++i) {
    // Each region rectangle cut to DestRect becomes the clip rectangle for one call. Region
    // rectangles share no pixel, so no two pieces overlap. clip_rect_ keeps the last value
    // written, even the partial write from a rectangle that missed.
    if (!IntersectRect(region_.GetRect(i), dest_rect, clip_rect_)) continue;
    if (DrawSurface(*this, src, src_rect, dest_rect, alpha, blend_mode)) any = true;
  }
  return any;
}

bool TSurface::FillColor(uint32_t color, ISurface* mask, const TRect& mask_rect,
                         const TRect& dest_rect, uint8_t alpha, uint8_t blend_mode) {
  if (!clip_enabled_ || !region_drawing_)
    return FillColorCore(*this, color, mask, mask_rect, dest_rect, alpha, blend_mode);
  bool any = false;
  for (int i = 0; i < region_.Count(); ++i) {
    if (!IntersectRect(region_.GetRect(i), dest_rect, clip_rect_)) continue;
    if (FillColorCore(*this, color, mask, mask_rect, dest_rect, alpha, blend_mode)) any = true;
  }
  return any;
}

void TSurface::SetClipRect(bool enabled, const TRect& rect) {
  clip_enabled_ = enabled;
  clip_rect_ = rect;
  // The next Draw or FillColor makes a single call; the dirty rectangles stay stored for a later
  // AddDirtyRect.
  region_drawing_ = false;
}

void TSurface::AddDirtyRect(const TRect& rect) {
  region_.AddRect(rect);
  if (region_.Count() > 0) {
    clip_enabled_ = true;
    region_drawing_ = true;
  }
}

void TSurface::ClearDirtyRects() {
  region_.Clear();
  clip_enabled_ = false;
  region_drawing_ = false;
}

void TSurface::Clear() {
  if (pixels_)
    std::memset(pixels_.get(), 0, static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
}

bool ClipDrawRects(const TSurface& dest, ISurface* src, const TRect& src_rect,
                   const TRect& dest_rect, TRect& src_out, TRect& dest_out) {
  if (!src) return false;
  return ClipDrawRects(dest, src->GetWidth(), src->GetHeight(), src_rect, dest_rect, src_out,
                       dest_out);
}

bool ClipDrawRects(const TSurface& dest, int32_t src_width, int32_t src_height,
                   const TRect& src_rect, const TRect& dest_rect, TRect& src_out, TRect& dest_out) {
  if (!dest.HasPixels()) return false;
  const int64_t dw = dest.GetWidth(), dh = dest.GetHeight();
  const int64_t sw = src_width, sh = src_height;
  if (!(dest_rect.Top < dh && dest_rect.Bottom >= 0 && dest_rect.Right >= 0 &&
        dest_rect.Left < dw && src_rect.Top < sh && src_rect.Bottom >= 0 && src_rect.Right >= 0 &&
        src_rect.Left < sw))
    return false;
  // 64-bit arithmetic: the rectangles come from data and may lie anywhere.
  int64_t sl = src_rect.Left, st = src_rect.Top, sr = src_rect.Right, sb = src_rect.Bottom;
  int64_t dl = dest_rect.Left, dt = dest_rect.Top, dr = dest_rect.Right, db = dest_rect.Bottom;
  // Each destination edge moved inward by the clip moves the matching source edge by the same
  // amount, so pixels keep their pairing.
  if (dest.GetClipEnabled()) {
    const TRect& clip = dest.GetClipRect();
    if (clip.Left > dl) sl += clip.Left - dl, dl = clip.Left;
    if (clip.Top > dt) st += clip.Top - dt, dt = clip.Top;
    if (clip.Right < dr) sr -= dr - clip.Right, dr = clip.Right;
    if (clip.Bottom < db) sb -= db - clip.Bottom, db = clip.Bottom;
  }
  // Both rectangles shrink to the smaller width and height, anchored at their left and top edges.
  const int64_t w = std::min(sr - sl, dr - dl), h = std::min(sb - st, db - dt);
  sr = sl + w, dr = dl + w;
  sb = st + h, db = dt + h;
  // Example: Dest 100 wide, no clipping, DestRect -10..30 and SrcRect 0..40 give a common width of
  // 40; Left -10 moves to 0 and the source Left to 10, leaving source 10..40 and destination
  // 0..30.
  if (dl < 0) sl -= dl, dl = 0;
  if (dt < 0) st -= dt, dt = 0;
  if (dr > dw) sr -= dr - dw, dr = dw;
  if (db > dh) sb -= db - dh, db = dh;
  if (sl < 0) dl -= sl, sl = 0;
  if (st < 0) dt -= st, st = 0;
  if (sr > sw) dr -= sr - sw, sr = sw;
  if (sb > sh) db -= sb - sh, sb = sh;
  // A rectangle ending exactly at 0 passes the first test but is cut empty here.
  if (!(dr > dl && db > dt)) return false;
  // Non-empty, so both rectangles lie inside their surfaces and fit 32 bits.
  src_out = TRect{static_cast<int32_t>(sl), static_cast<int32_t>(st), static_cast<int32_t>(sr),
                  static_cast<int32_t>(sb)};
  dest_out = TRect{static_cast<int32_t>(dl), static_cast<int32_t>(dt), static_cast<int32_t>(dr),
                   static_cast<int32_t>(db)};
  return true;
}

}  // namespace zk
