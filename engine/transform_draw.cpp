// Resampling draws of TSurface (DrawRotated, DrawScaled, DrawShifted), DrawMasked and
// GetStatistics. Coordinates are 16.16 fixed point; sums and products wrap in 32 bits, so they
// are done on uint32_t.

#include "engine/transform_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/blend.h"
#include "engine/surface.h"

namespace zk {
namespace transform {
namespace {

inline uint32_t PixelAt(const TSampleSource& s, int x, int y) {
  return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
}

inline bool Inside(const TSampleSource& s, int x, int y) {
  return x >= 0 && y >= 0 && x < s.width && y < s.height;
}

// One bilinear sample with P fraction bits at the integer point (SX, SY) with weights FU, FV.
// Samples outside the source take the destination pixel D.
template <int P>
inline uint32_t BilinearSample(uint32_t d, const TSampleSource& s, int sx, int sy, int fu, int fv,
                               bool dst_alpha) {
  if (sx < -1 || sy < -1 || sx >= s.width || sy >= s.height) return dst_alpha ? d & 0x00FFFFFFu : d;
  const uint32_t p00 = Inside(s, sx, sy) ? PixelAt(s, sx, sy) : d;
  const uint32_t p10 = Inside(s, sx + 1, sy) ? PixelAt(s, sx + 1, sy) : d;
  const uint32_t p01 = Inside(s, sx, sy + 1) ? PixelAt(s, sx, sy + 1) : d;
  const uint32_t p11 = Inside(s, sx + 1, sy + 1) ? PixelAt(s, sx + 1, sy + 1) : d;
  auto mix = [&](int shift) -> uint32_t {
    const int a = (p00 >> shift) & 0xFF, b = (p10 >> shift) & 0xFF;
    const int c = (p01 >> shift) & 0xFF, e = (p11 >> shift) & 0xFF;
    const int top = a + ((fu * (b - a)) >> P);
    const int bottom = c + ((fu * (e - c)) >> P);
    return static_cast<uint32_t>(top + ((fv * (bottom - top)) >> P)) << shift;
  };
  return (dst_alpha ? mix(24) : (d & 0xFF000000u)) | mix(16) | mix(8) | mix(0);
}

void NearestRowRef(uint32_t* dst, int n, const TSampleSource& s, uint32_t u, uint32_t v,
                   uint32_t du, uint32_t dv, bool dst_alpha) {
  for (int k = 0; k < n; ++k, u += du, v += dv) {
    const uint32_t sx = u >> 16, sy = v >> 16;
    uint32_t p = sx < static_cast<uint32_t>(s.width) && sy < static_cast<uint32_t>(s.height)
                     ? PixelAt(s, static_cast<int>(sx), static_cast<int>(sy))
                     : dst[k] & 0x00FFFFFFu;
    if (!dst_alpha) p |= 0xFF000000u;
    dst[k] = p;
  }
}

void Bilinear7RowRef(uint32_t* dst, int n, const TSampleSource& s, uint32_t u, uint32_t v,
                     uint32_t du, uint32_t dv, bool dst_alpha) {
  for (int k = 0; k < n; ++k, u += du, v += dv)
    dst[k] = BilinearSample<7>(dst[k], s, static_cast<int16_t>(u >> 16),
                               static_cast<int16_t>(v >> 16), static_cast<int>((u & 0xFFFF) >> 9),
                               static_cast<int>((v & 0xFFFF) >> 9), dst_alpha);
}

void Bilinear16RowRef(uint32_t* dst, int n, const TSampleSource& s, uint32_t u, uint32_t v,
                      uint32_t du, uint32_t dv, bool dst_alpha) {
  for (int k = 0; k < n; ++k, u += du, v += dv)
    dst[k] =
        BilinearSample<16>(dst[k], s, static_cast<int16_t>(u >> 16), static_cast<int16_t>(v >> 16),
                           static_cast<int>(u & 0xFFFF), static_cast<int>(v & 0xFFFF), dst_alpha);
}

const TTransformKernels kReference = {"reference", NearestRowRef, Bilinear7RowRef,
                                      Bilinear16RowRef};

const TTransformKernels* g_selected = nullptr;

}  // namespace

const TTransformKernels& ReferenceTransformKernels() noexcept {
  return kReference;
}
const TTransformKernels& FastTransformKernels() noexcept {
  return kReference;
}
const TTransformKernels& ActiveTransformKernels() noexcept {
  return g_selected ? *g_selected : FastTransformKernels();
}
void SelectTransformKernels(const TTransformKernels* kernels) noexcept {
  g_selected = kernels;
}

}  // namespace transform

namespace {

using transform::TSampleSource;

// A double rounded to the nearest integer (halves to even) and wrapped to 32 bits; nothing for
// values no integer can hold (NaN, infinities, beyond 2^62).
std::optional<uint32_t> FixedRound(double v) {
  const double r = std::nearbyint(v);
  if (!(std::fabs(r) < 0x1p62)) return std::nullopt;
  return static_cast<uint32_t>(static_cast<int64_t>(r));
}

// The 16.16 step of a scale factor, trunc(65536 / F); nothing for a scale of 0 (or one that
// gives no integer), which then draws nothing.
std::optional<uint32_t> StepOf(double scale) {
  if (scale == 0) return std::nullopt;
  const double q = std::trunc(65536.0 / scale);
  if (!(std::fabs(q) < 0x1p62)) return std::nullopt;
  return static_cast<uint32_t>(static_cast<int64_t>(q));
}

// The source's pixels; empty when it has none.
TSampleSource SourceOf(ISurface* src) {
  TSampleSource s;
  if (!src || src->GetWidth() <= 0 || src->GetHeight() <= 0) return s;
  s.pixels = src->GetScanLine(0);
  if (s.pixels) {
    s.width = src->GetWidth();
    s.height = src->GetHeight();
  }
  return s;
}

// A double pixel coordinate brought into a range that keeps every later sum in 32 bits; the
// box it bounds is cut to the destination afterwards, so the clamp changes nothing visible.
int32_t ClampCoord(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

bool TSurface::DrawRotated(ISurface* src, int32_t x, int32_t y, double angle, bool smooth,
                           double scale_x, double scale_y, double frac_x, double frac_y) {
  const TSampleSource s = SourceOf(src);
  if (!s.pixels || !pixels_) return true;
  const double rad = angle * std::numbers::pi / 180.0;
  const double sn = std::sin(rad), cs = std::cos(rad);
  const auto fx = FixedRound(frac_x * 65536.0), fy = FixedRound(frac_y * 65536.0);
  if (!fx || !fy) return true;
  const auto& k = transform::ActiveTransformKernels();
  const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);

  if (scale_x == scale_y && scale_x > 0) {
    const double f = scale_x;
    if (f == 1 && (angle == 0 || angle == 90 || angle == 180 || angle == 270)) smooth = false;
    // The box of the turned, scaled source centred in the destination.
    const double x0 = (width_ - s.width * f) / 2, y0 = (height_ - s.height * f) / 2;
    const double x1 = x0 + s.width * f - 1, y1 = y0 + s.height * f - 1;
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const auto& [px, py] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
      const int32_t tx = ClampCoord(x + std::trunc(cs * (px - x) - sn * (py - y)));
      const int32_t ty = ClampCoord(y + std::trunc(sn * (px - x) + cs * (py - y)));
      left = std::min(left, tx), right = std::max(right, tx);
      top = std::min(top, ty), bottom = std::max(bottom, ty);
    }
    left = std::max(left - 2, 0), top = std::max(top - 2, 0);
    right = std::min(right + 2, width_ - 1), bottom = std::min(bottom + 2, height_ - 1);
    if (left > right || top > bottom) return true;

    const auto inv = StepOf(f);
    if (!inv) return true;
    const double invd = static_cast<int32_t>(*inv);
    const auto sk = FixedRound(invd * sn), kk = FixedRound(invd * cs);
    if (!sk || !kk) return true;
    const uint32_t S = *sk, K = *kk;
    const transform::SampleRowProc row = smooth ? k.bilinear16 : k.nearest;
    for (int32_t j = top; j <= bottom; ++j) {
      const uint32_t dx = static_cast<uint32_t>(left) - ux, dy = static_cast<uint32_t>(j) - uy;
      const uint32_t u = 65536u * ux + K * dx - S * dy + *fx;
      const uint32_t v = 65536u * uy + S * dx + K * dy + *fy;
      row(rows_[static_cast<size_t>(j)] + left, right - left + 1, s, u, v, K, S, has_alpha_);
    }
    return true;
  }

  // Different scales, or a scale of 0 or below: every destination pixel.
  const auto a = StepOf(scale_x), b = StepOf(scale_y);
  if (!a || !b) return true;
  const double ad = static_cast<int32_t>(*a), bd = static_cast<int32_t>(*b);
  const auto du = FixedRound(cs * ad), dv = FixedRound(sn * bd);
  const auto ucx = FixedRound(cs * x * ad), vsx = FixedRound(sn * x * bd);
  if (!du || !dv || !ucx || !vsx) return true;
  const transform::SampleRowProc row = smooth ? k.bilinear16 : k.nearest;
  for (int32_t j = 0; j < height_; ++j) {
    const double dy = static_cast<double>(static_cast<int64_t>(y) - j);
    const auto us = FixedRound(sn * dy * ad), vc = FixedRound(cs * dy * bd);
    if (!us || !vc) return true;
    const uint32_t u = 65536u * ux - *ucx + *us + *fx;
    const uint32_t v = 65536u * uy - *vsx - *vc + *fy;
    row(rows_[static_cast<size_t>(j)], width_, s, u, v, *du, *dv, has_alpha_);
  }
  return true;
}

bool TSurface::DrawScaled(ISurface* src, bool smooth, double scale_x, double scale_y,
                          double offset_x, double offset_y) {
  const TSampleSource s = SourceOf(src);
  if (!s.pixels || !pixels_) return true;
  const auto step_x = StepOf(scale_x), step_y = StepOf(scale_y);
  auto start_x = FixedRound(offset_x * 65536.0), start_y = FixedRound(offset_y * 65536.0);
  if (!step_x || !step_y || !start_x || !start_y) return true;
  // A negative scale mirrors the image, starting from the source's far edge.
  if (static_cast<int32_t>(*step_x) < 1) *start_x += static_cast<uint32_t>(s.width) << 16;
  if (static_cast<int32_t>(*step_y) < 1) *start_y += static_cast<uint32_t>(s.height) << 16;
  const auto& k = transform::ActiveTransformKernels();
  const transform::SampleRowProc row = smooth ? k.bilinear7 : k.nearest;
  for (int32_t j = 0; j < height_; ++j)
    row(rows_[static_cast<size_t>(j)], width_, s, *start_x,
        *start_y + static_cast<uint32_t>(j) * *step_y, *step_x, 0, has_alpha_);
  return true;
}

bool TSurface::DrawShifted(ISurface* src, double dx, double dy) {
  const TSampleSource s = SourceOf(src);
  if (!s.pixels || !pixels_ || !std::isfinite(dx) || !std::isfinite(dy)) return true;
  const double tx = std::trunc(dx), ty = std::trunc(dy);
  const double fx = dx - tx, fy = dy - ty;
  // Whole offsets beyond +-2^30 land outside any surface; clamping keeps the sums in 32 bits.
  const int32_t ix = static_cast<int32_t>(std::clamp(tx, -0x1p30, 0x1p30));
  const int32_t iy = static_cast<int32_t>(std::clamp(ty, -0x1p30, 0x1p30));
  if (fx == 0 && fy == 0) {
    CopyPixels(*this, src, TRect{0, 0, s.width, s.height},
               TRect{ix, iy, s.width + ix, s.height + iy});
    return true;
  }
  if (dx >= 1 || dy >= 1) {
    Ref<TSurface> temp = Create<TSurface>();
    temp->SetSize(s.width + 3, s.height + 3);
    temp->SetHasAlpha(has_alpha_);
    temp->DrawShifted(src, fx, fy);
    const int32_t tw = temp->GetWidth(), th = temp->GetHeight();
    CopyPixels(*this, temp.get(), TRect{0, 0, tw, th}, TRect{ix, iy, tw + ix, th + iy});
    return true;
  }
  // DrawShiftedFraction: one pair of weights for every pixel; destination (i, j) is computed
  // from the source around (i - 1, j - 1).
  const auto x16 = FixedRound(dx * 65536.0), y16 = FixedRound(dy * 65536.0);
  if (!x16 || !y16) return true;
  const uint32_t fu = ((65535u - *x16) & 0xFFFF) >> 9, fv = ((65535u - *y16) & 0xFFFF) >> 9;
  const auto& k = transform::ActiveTransformKernels();
  for (int32_t j = 0; j < height_; ++j) {
    const uint32_t v = (static_cast<uint32_t>(j - 1) << 16) | (fv << 9);
    const uint32_t u = (0xFFFFu << 16) | (fu << 9);  // column -1
    k.bilinear7(rows_[static_cast<size_t>(j)], width_, s, u, v, 65536u, 0, has_alpha_);
  }
  return true;
}

bool TSurface::DrawMasked(ISurface* src, const TRect& src_rect, ISurface* mask,
                          const TRect& mask_rect, const TRect& dest_rect) {
  if (!src || !mask || !pixels_) return false;
  TRect s1, d1, m, d2, s, d;
  if (!ClipDrawRects(*this, src, src_rect, dest_rect, s1, d1)) return false;
  if (!ClipDrawRects(*this, mask, mask_rect, d1, m, d2)) return false;
  if (!ClipDrawRects(*this, src, s1, d2, s, d)) return false;
  const uint32_t force = has_alpha_ ? 0 : 0xFF000000u;
  for (int32_t j = 0; j < d.Height(); ++j) {
    uint32_t* out = rows_[static_cast<size_t>(d.Top + j)] + d.Left;
    const uint32_t* in = src->GetScanLine(s.Top + j) + s.Left;
    const uint32_t* mk = mask->GetScanLine(m.Top + j) + m.Left;
    for (int32_t i = 0; i < d.Width(); ++i)
      if (mk[i] >> 24) out[i] = in[i] | force;
  }
  return true;
}

TSurfaceStatistics TSurface::GetStatistics(uint8_t threshold) const {
  TSurfaceStatistics st;
  st.PixelsCount = int64_t{width_} * height_;
  for (int32_t j = 0; j < height_; ++j) {
    const uint32_t* row = rows_[static_cast<size_t>(j)];
    for (int32_t i = 0; i < width_; ++i)
      if ((row[i] >> 24) <= threshold) ++st.TransparentCount;
  }
  st.OpaqueCount = st.PixelsCount - st.TransparentCount;
  return st;
}

}  // namespace zk
