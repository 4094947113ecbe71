#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "core/object.h"

namespace zk {

class IParamCollection;

// A rectangle of pixels. Right and Bottom are exclusive in every drawing operation; a rectangle
// with Right <= Left or Bottom <= Top is empty.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int32_t Width() const noexcept { return Right - Left; }
  int32_t Height() const noexcept { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// The rectangles of a dirty region are plain rectangles.
using TClippingRect = TRect;

// R.Left and R.Right always receive the overlap of the widths; only when that is not empty do
// R.Top and R.Bottom receive the overlap of the heights. True when R is not empty; R may be A or
// B.
bool IntersectRect(const TRect& a, const TRect& b, TRect& r) noexcept;
// The same partial writes as IntersectRect, with the bounding rectangle of A and B.
bool UnionRect(const TRect& a, const TRect& b, TRect& r) noexcept;

// The dirty region: rectangles in the order they were added, no two of which share a pixel.
class TRegion {
 public:
  // Merges every stored rectangle that overlaps Rect into it (repeatedly, since the merged
  // rectangle can reach further ones) and appends the result. Touching rectangles stay apart.
  void AddRect(const TRect& rect);
  void Clear() noexcept { rects_.clear(); }
  int Count() const noexcept { return static_cast<int>(rects_.size()); }
  // The rectangle at Index (0-based, stored order); Index must be valid.
  const TRect& GetRect(int index) const { return rects_.at(static_cast<size_t>(index)); }

 private:
  std::vector<TClippingRect> rects_;
};

// Blend-mode codes of Draw and FillColor, in the order data names them
// ("/normal/screen/overlay/linearlight/addition/maxopaque/bltfast").
enum TBlendMode : uint8_t {
  bmNormal = 0,
  bmScreen = 1,
  bmOverlay = 2,
  bmLinearLight = 3,
  bmAddition = 4,
  bmMaxOpaque = 5,
  bmBltFast = 6,
};

// Counts of a surface's pixels by alpha (GetStatistics).
struct TSurfaceStatistics {
  int64_t PixelsCount = 0;
  int64_t TransparentCount = 0;  // alpha at most the threshold
  int64_t OpaqueCount = 0;       // alpha above the threshold
  bool operator==(const TSurfaceStatistics&) const = default;
};

// A 32-bit picture in memory. One pixel is one native word 0xAARRGGBB, not premultiplied;
// rows run top-down without gaps, so pixel (X, Y) is word Y * Width + X.
class ISurface : public virtual IInterface {
 public:
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // Discards the pixels; a new buffer (unless both sizes are 0) starts transparent black.
  virtual void SetSize(int32_t width, int32_t height) = 0;
  // First pixel of row Y; null outside the rows.
  virtual uint32_t* GetScanLine(int32_t y) = 0;
  // Color is left unchanged when (X, Y) lies outside the surface.
  virtual void GetPixel(uint32_t& color, int32_t x, int32_t y) const = 0;
  // Writes inside the surface and, while clipping is on, inside the clip rectangle counted
  // inclusively on all four edges. Without alpha the stored alpha byte is 255.
  virtual void SetPixel(int32_t x, int32_t y, uint32_t color) = 0;
  virtual bool GetHasAlpha() const = 0;
  virtual void SetHasAlpha(bool value) = 0;
  // Draws SrcRect of Src at DestRect with constant alpha and a blend mode (TBlendMode).
  virtual bool Draw(ISurface* src, const TRect& src_rect, const TRect& dest_rect, uint8_t alpha,
                    uint8_t blend_mode) = 0;
  // Draws Color through MaskRect of Mask at DestRect with constant alpha and a blend mode.
  virtual bool FillColor(uint32_t color, ISurface* mask, const TRect& mask_rect,
                         const TRect& dest_rect, uint8_t alpha, uint8_t blend_mode) = 0;
  // Copies source pixels where the mask's alpha is not 0.
  virtual bool DrawMasked(ISurface* src, const TRect& src_rect, ISurface* mask,
                          const TRect& mask_rect, const TRect& dest_rect) = 0;
  // Turns Src by Angle degrees about (X, Y) and scales it; writes the destination directly.
  virtual bool DrawRotated(ISurface* src, int32_t x, int32_t y, double angle, bool smooth,
                           double scale_x, double scale_y, double frac_x, double frac_y) = 0;
  // Scales (a negative scale mirrors) Src over the whole destination.
  virtual bool DrawScaled(ISurface* src, bool smooth, double scale_x, double scale_y,
                          double offset_x, double offset_y) = 0;
  // Moves Src by a possibly fractional number of pixels.
  virtual bool DrawShifted(ISurface* src, double dx, double dy) = 0;
  // Plain clipping on or off; leaves region drawing (the region keeps its rectangles).
  virtual void SetClipRect(bool enabled, const TRect& rect) = 0;
  // Adds a dirty rectangle and enters region drawing.
  virtual void AddDirtyRect(const TRect& rect) = 0;
  // Empties the region and turns clipping and region drawing off.
  virtual void ClearDirtyRects() = 0;
  // Pixel (X, Y) without a bounds check: the caller guarantees a point inside the surface.
  virtual uint32_t* GetPixelAddress(int32_t x, int32_t y) = 0;
  virtual void GetPixelFast(uint32_t& color, int32_t x, int32_t y) const = 0;
  // Every word becomes 0 (transparent black), with or without alpha.
  virtual void Clear() = 0;
  // Counts the pixels whose alpha is at most Threshold (transparent) and the others (opaque).
  virtual TSurfaceStatistics GetStatistics(uint8_t threshold) const = 0;
  // The same counts written into Params, in this order, as integer values "PixelsCount",
  // "TransparentCount" and "OpaqueCount". False for null Params or when a write fails.
  virtual bool GetStatistics(IParamCollection* params, uint8_t threshold) = 0;
};

// The surface of the engine: pixels, an alpha flag, a clip rectangle and a dirty region.
class TSurface : public TAbstractObject, public ISurface {
 public:
  // Largest surface SetSize allocates: 16384 pixels a side and 64 Mi pixels (256 MiB).
  static constexpr int32_t kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;

  TSurface() = default;

  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }
  // A negative side counts as 0; a size beyond kMaxSide or kMaxPixels leaves the surface 0 x 0
  // without pixels, since sizes can come from data.
  void SetSize(int32_t width, int32_t height) override;
  uint32_t* GetScanLine(int32_t y) override;
  void GetPixel(uint32_t& color, int32_t x, int32_t y) const override;
  void SetPixel(int32_t x, int32_t y, uint32_t color) override;
  bool GetHasAlpha() const override { return has_alpha_; }
  void SetHasAlpha(bool value) override { has_alpha_ = value; }
  bool Draw(ISurface* src, const TRect& src_rect, const TRect& dest_rect, uint8_t alpha,
            uint8_t blend_mode) override;
  bool FillColor(uint32_t color, ISurface* mask, const TRect& mask_rect, const TRect& dest_rect,
                 uint8_t alpha, uint8_t blend_mode) override;
  bool DrawMasked(ISurface* src, const TRect& src_rect, ISurface* mask, const TRect& mask_rect,
                  const TRect& dest_rect) override;
  bool DrawRotated(ISurface* src, int32_t x, int32_t y, double angle, bool smooth, double scale_x,
                   double scale_y, double frac_x, double frac_y) override;
  bool DrawScaled(ISurface* src, bool smooth, double scale_x, double scale_y, double offset_x,
                  double offset_y) override;
  bool DrawShifted(ISurface* src, double dx, double dy) override;
  void SetClipRect(bool enabled, const TRect& rect) override;
  void AddDirtyRect(const TRect& rect) override;
  void ClearDirtyRects() override;
  uint32_t* GetPixelAddress(int32_t x, int32_t y) override { return rows_[y] + x; }
  void GetPixelFast(uint32_t& color, int32_t x, int32_t y) const override { color = rows_[y][x]; }
  void Clear() override;
  TSurfaceStatistics GetStatistics(uint8_t threshold) const override;
  bool GetStatistics(IParamCollection* params, uint8_t threshold) override;

  // State of clipping, for the drawing code and for inspection.
  bool GetClipEnabled() const noexcept { return clip_enabled_; }
  const TRect& GetClipRect() const noexcept { return clip_rect_; }
  bool GetRegionDrawing() const noexcept { return region_drawing_; }
  const TRegion& GetRegion() const noexcept { return region_; }
  bool HasPixels() const noexcept { return pixels_ != nullptr; }
  // Row Y without a bounds check.
  uint32_t* Row(int32_t y) const noexcept { return rows_[static_cast<size_t>(y)]; }

 private:
  struct TAlignedDelete {
    void operator()(uint32_t* p) const noexcept { ::operator delete[](p, std::align_val_t{64}); }
  };

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool has_alpha_ = false;
  std::unique_ptr<uint32_t[], TAlignedDelete> pixels_;
  bool clip_enabled_ = false;
  TRect clip_rect_;
  TRegion region_;
  bool region_drawing_ = false;
  std::vector<uint32_t*> rows_;
};

// Clips a source (or mask) rectangle and a destination rectangle of Dest together: against
// Dest's clip rectangle while clipping is on, to a common size, to Dest, then to Src. The two
// results always have the same size. False when Src is null, Dest has no pixels or nothing
// remains.
bool ClipDrawRects(const TSurface& dest, ISurface* src, const TRect& src_rect,
                   const TRect& dest_rect, TRect& src_out, TRect& dest_out);
// The same for a source of SrcWidth x SrcHeight pixels.
bool ClipDrawRects(const TSurface& dest, int32_t src_width, int32_t src_height,
                   const TRect& src_rect, const TRect& dest_rect, TRect& src_out, TRect& dest_out);

}  // namespace zk
