// Resampling draws of TSurface (DrawRotated, DrawScaled, DrawShifted), DrawMasked and
// GetStatistics. Coordinates are 16.16 fixed point; sums and products wrap in 32 bits, so they
// are done on uint32_t.

#include "engine/transform_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/log.h"
#include "core/params.h"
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

// The shift and the smooth scale of a whole destination through the rows of a table.
template <SampleRowProc Row>
void ShiftedRows(const TShiftedArea& a, const TSampleSource& s, int fu, int fv, bool dst_alpha) {
  const uint32_t u = static_cast<uint32_t>(a.x0 - 1) << 16 | static_cast<uint32_t>(fu) << 9;
  for (int j = 0; j < a.height; ++j) {
    uint32_t* row = a.rows[j] + a.left;
    if (a.clear) std::fill(row, row + a.width, 0u);
    const uint32_t v = static_cast<uint32_t>(a.y0 + j - 1) << 16 | static_cast<uint32_t>(fv) << 9;
    Row(row, a.width, s, u, v, 0x10000u, 0, dst_alpha);
  }
}

template <SampleRowProc Row>
void ScaledRows(uint32_t* const* rows, int width, int height, const TSampleSource& s, uint32_t u,
                uint32_t du, uint32_t v, uint32_t dv_row, bool dst_alpha) {
  for (int j = 0; j < height; ++j)
    Row(rows[j], width, s, u, v + static_cast<uint32_t>(j) * dv_row, du, 0, dst_alpha);
}

const TTransformKernels kReference = {"reference",
                                      NearestRowRef,
                                      Bilinear7RowRef,
                                      Bilinear16RowRef,
                                      ShiftedRows<Bilinear7RowRef>,
                                      ScaledRows<Bilinear7RowRef>};

// ---- Fast samplers ----
//
// Rows of the scaled and shifted draws run along one source row (DV = 0), so the source rows
// and the vertical weight are fixed for the whole row. Pixels whose four samples all lie
// inside the source take a vector path; the few along the borders take the plain sample.

// How many pixels from U on, stepping by DU, keep the (unsigned) coordinate below Limit
// (at most N); U itself must lie below it. Coordinates below Limit <= 2^30 never wrap there.
inline int RunBelow(uint32_t u, uint32_t du, uint32_t limit, int n) {
  const int32_t step = static_cast<int32_t>(du);
  int64_t m = n;
  if (step > 0)
    m = (static_cast<int64_t>(limit) - u + step - 1) / step;
  else if (step < 0)
    m = static_cast<int64_t>(u) / -static_cast<int64_t>(step) + 1;
  return static_cast<int>(std::min<int64_t>(m, n));
}

void NearestRowFast(uint32_t* dst, int n, const TSampleSource& s, uint32_t u, uint32_t v,
                    uint32_t du, uint32_t dv, bool dst_alpha) {
  if (dv != 0) return NearestRowRef(dst, n, s, u, v, du, dv, dst_alpha);
  const uint32_t force = dst_alpha ? 0 : 0xFF000000u;
  const uint32_t sy = v >> 16;
  if (sy >= static_cast<uint32_t>(s.height)) {
    for (int k = 0; k < n; ++k) dst[k] = (dst[k] & 0x00FFFFFFu) | force;
    return;
  }
  const uint32_t* row = s.pixels + static_cast<size_t>(sy) * static_cast<size_t>(s.width);
  const uint32_t limit = static_cast<uint32_t>(s.width) << 16;
  int k = 0;
  while (k < n) {
    if (u < limit) {
      // A run of pixels inside the source, without a test per pixel.
      const int end = k + RunBelow(u, du, limit, n - k);
      const uint32_t du2 = 2 * du, du3 = 3 * du, du4 = 4 * du;
      for (; k + 4 <= end; k += 4, u += du4) {
        const uint32_t a = row[u >> 16], b = row[(u + du) >> 16];
        const uint32_t c = row[(u + du2) >> 16], d = row[(u + du3) >> 16];
        dst[k] = a | force;
        dst[k + 1] = b | force;
        dst[k + 2] = c | force;
        dst[k + 3] = d | force;
      }
      for (; k < end; ++k, u += du) dst[k] = row[u >> 16] | force;
    } else {
      dst[k] = (dst[k] & 0x00FFFFFFu) | force;
      ++k;
      u += du;
    }
  }
}

#if defined(__SSE2__)

// Two pixels' worth of 16-bit lanes: the low half holds one pixel's B, G, R, A.
inline __m128i Unpack2(const uint32_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                           _mm_setzero_si128());
}

// The result lanes 0-3 as one pixel; on a destination without alpha the alpha byte of D stays.
inline uint32_t PackPixel(__m128i r, uint32_t d, bool dst_alpha) {
  const uint32_t p = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
  return dst_alpha ? p : (p & 0x00FFFFFFu) | (d & 0xFF000000u);
}

// p + ((w * (q - p)) >> 7) in every lane, w at most 127: the product fits 16 signed bits.
inline __m128i Lerp7(__m128i p, __m128i q, __m128i w) {
  return _mm_add_epi16(p, _mm_srai_epi16(_mm_mullo_epi16(w, _mm_sub_epi16(q, p)), 7));
}

// p + ((w * (q - p)) >> 16) in every lane, w a 16-bit weight read unsigned: the signed high
// product is off by (q - p) exactly when w's top bit is set.
inline __m128i Lerp16(__m128i p, __m128i q, __m128i w) {
  const __m128i diff = _mm_sub_epi16(q, p);
  const __m128i hi = _mm_mulhi_epi16(w, diff);
  return _mm_add_epi16(p, _mm_add_epi16(hi, _mm_and_si128(_mm_srai_epi16(w, 15), diff)));
}

// One bilinear pixel from the pairs (p00, p10) at Top and (p01, p11) at Bottom.
template <__m128i (*Lerp)(__m128i, __m128i, __m128i)>
inline __m128i BilinearPixel(const uint32_t* top, const uint32_t* bottom, __m128i fu, __m128i fv) {
  const __m128i a = Unpack2(top), b = Unpack2(bottom);
  // Horizontal first: lanes 0-3 the top row, 4-7 the bottom row.
  const __m128i tb = Lerp(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b), fu);
  return Lerp(tb, _mm_shuffle_epi32(tb, 0x4E), fv);
}

// Bilinear rows along one source row with 7-bit weights: source rows r0 = sy and r1 = sy + 1
// both inside, the vertical weight fixed. Pixels whose four samples lie inside the source take
// the vector path: (unsigned) u < (width - 1) << 16 holds exactly when the integer part sx
// satisfies 0 <= sx <= width - 2. The others take the plain sample.
struct TAlongRow {
  const TSampleSource& s;
  int sy, fvs;
  const uint32_t* r0;
  const uint32_t* r1;

  TAlongRow(const TSampleSource& src, uint32_t v)
      : s(src),
        sy(static_cast<int16_t>(v >> 16)),
        fvs(static_cast<int>((v & 0xFFFF) >> 9)),
        r0(src.pixels + static_cast<size_t>(sy) * static_cast<size_t>(src.width)),
        r1(r0 + src.width) {}

  uint32_t Plain(uint32_t d, uint32_t u, bool dst_alpha) const {
    return BilinearSample<7>(d, s, static_cast<int16_t>(u >> 16), sy,
                             static_cast<int>((u & 0xFFFF) >> 9), fvs, dst_alpha);
  }
};

// Keeps the destination's alpha bytes on a destination without alpha.
template <bool kDstAlpha>
inline __m128i MergeAlpha(__m128i r, const uint32_t* dst, bool whole) {
  if (kDstAlpha) return r;
  const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i d = whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst))
                          : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst));
  return _mm_or_si128(_mm_andnot_si128(amask, r), _mm_and_si128(amask, d));
}

// Two pixels from source columns x0 and x1 with the weights in Fu (lanes 0-3 and 4-7).
inline __m128i TwoBilinear7(const TAlongRow& row, uint32_t x0, uint32_t x1, __m128i fu,
                            __m128i fv) {
  const __m128i zero = _mm_setzero_si128();
  const auto pair = [](const uint32_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  };
  // [p00, p00', p10, p10'] and [p01, p01', p11, p11'].
  const __m128i top = _mm_unpacklo_epi32(pair(row.r0 + x0), pair(row.r0 + x1));
  const __m128i bottom = _mm_unpacklo_epi32(pair(row.r1 + x0), pair(row.r1 + x1));
  const __m128i t = Lerp7(_mm_unpacklo_epi8(top, zero), _mm_unpackhi_epi8(top, zero), fu);
  const __m128i b = Lerp7(_mm_unpacklo_epi8(bottom, zero), _mm_unpackhi_epi8(bottom, zero), fu);
  return Lerp7(t, b, fv);
}

template <bool kDstAlpha>
void Bilinear7AlongRow(uint32_t* dst, int n, const TAlongRow& row, uint32_t u, uint32_t du) {
  const __m128i fv = _mm_set1_epi16(static_cast<short>(row.fvs));
  const uint32_t limit = static_cast<uint32_t>(row.s.width - 1) << 16;
  const __m128i bias = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i limit_v = _mm_set1_epi32(static_cast<int>(limit ^ 0x80000000u));
  const __m128i step4 = _mm_set1_epi32(static_cast<int>(4 * du));
  __m128i uv = _mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + du),
                              static_cast<int>(u + 2 * du), static_cast<int>(u + 3 * du));
  int k = 0;
  for (; k + 4 <= n; k += 4, u += 4 * du, uv = _mm_add_epi32(uv, step4)) {
    // All four inside: an unsigned compare through the sign bias.
    const __m128i inside = _mm_cmpgt_epi32(limit_v, _mm_xor_si128(uv, bias));
    if (_mm_movemask_epi8(inside) != 0xFFFF) {
      for (int j = 0; j < 4; ++j) dst[k + j] = row.Plain(dst[k + j], u + j * du, kDstAlpha);
      continue;
    }
    // Weights: the low 16 bits of each u >> 9, spread over the four lanes of its pixel.
    const __m128i w = _mm_srli_epi16(uv, 9);
    const __m128i fu01 = _mm_shuffle_epi32(_mm_unpacklo_epi16(w, w), 0xA0);
    const __m128i fu23 = _mm_shuffle_epi32(_mm_unpackhi_epi16(w, w), 0xA0);
    // The columns in integer registers, off the vector pipes.
    const uint32_t x0 = u >> 16, x1 = (u + du) >> 16;
    const uint32_t x2 = (u + 2 * du) >> 16, x3 = (u + 3 * du) >> 16;
    const __m128i r =
        _mm_packus_epi16(TwoBilinear7(row, x0, x1, fu01, fv), TwoBilinear7(row, x2, x3, fu23, fv));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), MergeAlpha<kDstAlpha>(r, dst + k, true));
  }
  for (; k < n; ++k, u += du) dst[k] = row.Plain(dst[k], u, kDstAlpha);
}

// One source column per pixel (the shifted draw, and scale 1): fixed weights, four pixels per
// step from consecutive source pixels, which must lie inside: sx <= width - 5.
template <bool kDstAlpha>
void Bilinear7UnitStep(uint32_t* dst, int n, const TAlongRow& row, uint32_t u) {
  const __m128i fu = _mm_set1_epi16(static_cast<short>((u & 0xFFFF) >> 9));
  const __m128i fv = _mm_set1_epi16(static_cast<short>(row.fvs)), zero = _mm_setzero_si128();
  const uint32_t block_limit = static_cast<uint32_t>(row.s.width - 4) << 16;
  const auto load = [](const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  int k = 0;
  while (k < n) {
    if (k + 4 <= n && u < block_limit) {
      const int sx = static_cast<int>(u >> 16);
      const __m128i l0 = load(row.r0 + sx), h0 = load(row.r0 + sx + 1);
      const __m128i l1 = load(row.r1 + sx), h1 = load(row.r1 + sx + 1);
      const __m128i lo =
          Lerp7(Lerp7(_mm_unpacklo_epi8(l0, zero), _mm_unpacklo_epi8(h0, zero), fu),
                Lerp7(_mm_unpacklo_epi8(l1, zero), _mm_unpacklo_epi8(h1, zero), fu), fv);
      const __m128i hi =
          Lerp7(Lerp7(_mm_unpackhi_epi8(l0, zero), _mm_unpackhi_epi8(h0, zero), fu),
                Lerp7(_mm_unpackhi_epi8(l1, zero), _mm_unpackhi_epi8(h1, zero), fu), fv);
      const __m128i r = _mm_packus_epi16(lo, hi);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k),
                       MergeAlpha<kDstAlpha>(r, dst + k, true));
      k += 4;
      u += 0x40000u;
    } else {
      dst[k] = row.Plain(dst[k], u, kDstAlpha);
      ++k;
      u += 0x10000u;
    }
  }
}

void Bilinear7RowFast(uint32_t* dst, int n, const TSampleSource& s, uint32_t u, uint32_t v,
                      uint32_t du, uint32_t dv, bool dst_alpha) {
  const int sy = static_cast<int16_t>(v >> 16);
  // Rows partly outside the source (its first and last) blend with the destination.
  if (dv != 0 || sy < 0 || sy + 1 >= s.height || s.width < 5)
    return Bilinear7RowRef(dst, n, s, u, v, du, dv, dst_alpha);
  const TAlongRow row(s, v);
  if (du == 0x10000u) {
    if (dst_alpha)
      Bilinear7UnitStep<true>(dst, n, row, u);
    else
      Bilinear7UnitStep<false>(dst, n, row, u);
  } else if (dst_alpha) {
    Bilinear7AlongRow<true>(dst, n, row, u, du);
  } else {
    Bilinear7AlongRow<false>(dst, n, row, u, du);
  }
}

void Bilinear16RowFast(uint32_t* dst, int n, const TSampleSource& s, uint32_t u, uint32_t v,
                       uint32_t du, uint32_t dv, bool dst_alpha) {
  const size_t w = static_cast<size_t>(s.width);
  for (int k = 0; k < n; ++k, u += du, v += dv) {
    const int sx = static_cast<int16_t>(u >> 16), sy = static_cast<int16_t>(v >> 16);
    const int fus = static_cast<int>(u & 0xFFFF), fvs = static_cast<int>(v & 0xFFFF);
    if (sx >= 0 && sy >= 0 && sx + 1 < s.width && sy + 1 < s.height) {
      const uint32_t* top = s.pixels + static_cast<size_t>(sy) * w + static_cast<size_t>(sx);
      const __m128i r = BilinearPixel<Lerp16>(top, top + w, _mm_set1_epi16(static_cast<short>(fus)),
                                              _mm_set1_epi16(static_cast<short>(fvs)));
      dst[k] = PackPixel(r, dst[k], dst_alpha);
    } else {
      dst[k] = BilinearSample<16>(dst[k], s, sx, sy, fus, fvs, dst_alpha);
    }
  }
}

// The shift keeps one source row pair per destination row and moves down one row at a time, so
// the horizontal step of each source row (its pixels mixed with their right neighbours by FU)
// serves two destination rows. It is kept, as unpacked 16-bit lanes, for strips of up to 1024
// columns at a time in two local buffers. Columns and rows at the source's edges, where samples
// fall outside it, go through the plain samples.
template <bool kDstAlpha, bool kClear>
void ShiftedStrips(const TShiftedArea& a, const TSampleSource& s, int fu, int fv) {
  // Interior: the columns i whose samples x0 + i - 1 and x0 + i both lie inside the source, in
  // whole groups of four, and the rows j whose samples y0 + j - 1 and y0 + j do.
  const int i_begin = std::clamp(1 - a.x0, 0, a.width);
  const int i_end = std::clamp(s.width - a.x0, i_begin, a.width);
  const int j_begin = std::clamp(1 - a.y0, 0, a.height);
  const int j_end = std::clamp(s.height - a.y0, j_begin, a.height);
  const int groups = (i_end - i_begin) / 4;
  const int inner_end = i_begin + 4 * groups;
  const uint32_t u = static_cast<uint32_t>(a.x0 - 1) << 16 | static_cast<uint32_t>(fu) << 9;
  for (int j = 0; j < a.height; ++j) {
    uint32_t* row = a.rows[j] + a.left;
    if (j < j_begin || j >= j_end || groups == 0) {
      if (kClear) std::fill(row, row + a.width, 0u);
      const uint32_t v = static_cast<uint32_t>(a.y0 + j - 1) << 16 | static_cast<uint32_t>(fv) << 9;
      Bilinear7RowFast(row, a.width, s, u, v, 0x10000u, 0, kDstAlpha);
      continue;
    }
    // The columns before and after the interior, pixel by pixel.
    const auto plain = [&](int i) {
      row[i] =
          BilinearSample<7>(kClear ? 0u : row[i], s, a.x0 + i - 1, a.y0 + j - 1, fu, fv, kDstAlpha);
    };
    for (int i = 0; i < i_begin; ++i) plain(i);
    for (int i = inner_end; i < a.width; ++i) plain(i);
  }
  if (groups == 0 || j_end - j_begin < 1) return;

  constexpr int kStripGroups = 256;  // 1024 columns, 16 KiB of lanes per buffer
  alignas(16) __m128i above[kStripGroups * 2], below[kStripGroups * 2];
  const __m128i wu = _mm_set1_epi16(static_cast<short>(fu));
  const __m128i wv = _mm_set1_epi16(static_cast<short>(fv)), zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const auto load = [](const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  // Source row R mixed horizontally for the groups [g0, g0 + n) into Out.
  const auto horizontal = [&](int r, int g0, int n, __m128i* out) {
    const uint32_t* row = s.pixels + static_cast<size_t>(r) * static_cast<size_t>(s.width);
    for (int g = 0; g < n; ++g) {
      const int x = a.x0 + i_begin + 4 * (g0 + g) - 1;  // source columns x and x + 1
      const __m128i l = load(row + x), h = load(row + x + 1);
      out[2 * g] = Lerp7(_mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(h, zero), wu);
      out[2 * g + 1] = Lerp7(_mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(h, zero), wu);
    }
  };
  for (int g0 = 0; g0 < groups; g0 += kStripGroups) {
    const int n = std::min(kStripGroups, groups - g0);
    __m128i* top = above;
    __m128i* bottom = below;
    horizontal(a.y0 + j_begin - 1, g0, n, top);
    for (int j = j_begin; j < j_end; ++j) {
      horizontal(a.y0 + j, g0, n, bottom);
      uint32_t* out = a.rows[j] + a.left + i_begin + 4 * g0;
      for (int g = 0; g < n; ++g) {
        __m128i r = _mm_packus_epi16(Lerp7(top[2 * g], bottom[2 * g], wv),
                                     Lerp7(top[2 * g + 1], bottom[2 * g + 1], wv));
        // Without destination alpha the alpha byte stays (0 on a cleared destination).
        if (!kDstAlpha && kClear) r = _mm_andnot_si128(amask, r);
        if (!kDstAlpha && !kClear)
          r = _mm_or_si128(_mm_andnot_si128(amask, r), _mm_and_si128(amask, load(out + 4 * g)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * g), r);
      }
      std::swap(top, bottom);
    }
  }
}

void ShiftedFast(const TShiftedArea& a, const TSampleSource& s, int fu, int fv, bool dst_alpha) {
  if (dst_alpha)
    a.clear ? ShiftedStrips<true, true>(a, s, fu, fv) : ShiftedStrips<true, false>(a, s, fu, fv);
  else
    a.clear ? ShiftedStrips<false, true>(a, s, fu, fv) : ShiftedStrips<false, false>(a, s, fu, fv);
}

// The smooth scale: every destination row of a strip samples the same source columns with the
// same horizontal weights, and consecutive rows often share their source rows (or move down by
// one), so the horizontal step of each source row is kept per strip of up to 1024 columns and
// only the vertical step runs again. Groups of four columns whose samples all lie inside the
// source use the kept rows; the others, and rows at the source's top and bottom edges, the
// plain samples.
template <bool kDstAlpha>
void ScaledStrips(uint32_t* const* rows, int width, int height, const TSampleSource& s, uint32_t u,
                  uint32_t du, uint32_t v, uint32_t dv_row) {
  constexpr int kStripGroups = 256;  // 1024 columns
  alignas(16) __m128i above[kStripGroups * 2], below[kStripGroups * 2], weights[kStripGroups * 2];
  uint32_t column[kStripGroups * 4];
  bool inside[kStripGroups];
  const __m128i zero = _mm_setzero_si128(), amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const uint32_t limit = static_cast<uint32_t>(s.width - 1) << 16;
  const int groups = width / 4;
  // Source row R mixed horizontally at the columns of the strip's groups into Out.
  const auto horizontal = [&](int r, int n, __m128i* out) {
    const uint32_t* row = s.pixels + static_cast<size_t>(r) * static_cast<size_t>(s.width);
    const auto pair = [row](uint32_t x) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x));
    };
    for (int g = 0; g < n; ++g) {
      if (!inside[g]) continue;
      const uint32_t* x = column + 4 * g;
      const __m128i a = _mm_unpacklo_epi32(pair(x[0]), pair(x[1]));
      const __m128i b = _mm_unpacklo_epi32(pair(x[2]), pair(x[3]));
      out[2 * g] = Lerp7(_mm_unpacklo_epi8(a, zero), _mm_unpackhi_epi8(a, zero), weights[2 * g]);
      out[2 * g + 1] =
          Lerp7(_mm_unpacklo_epi8(b, zero), _mm_unpackhi_epi8(b, zero), weights[2 * g + 1]);
    }
  };
  for (int g0 = 0; g0 < groups; g0 += kStripGroups) {
    const int n = std::min(kStripGroups, groups - g0);
    const int x0 = 4 * g0;
    // The strip's columns: source column and weight of each, and which groups lie inside.
    for (int g = 0; g < n; ++g) {
      uint32_t w[4];
      inside[g] = true;
      for (int c = 0; c < 4; ++c) {
        const uint32_t uc = u + static_cast<uint32_t>(x0 + 4 * g + c) * du;
        column[4 * g + c] = uc >> 16;
        w[c] = (uc & 0xFFFF) >> 9;
        inside[g] = inside[g] && uc < limit;
      }
      weights[2 * g] = _mm_setr_epi16(w[0], w[0], w[0], w[0], w[1], w[1], w[1], w[1]);
      weights[2 * g + 1] = _mm_setr_epi16(w[2], w[2], w[2], w[2], w[3], w[3], w[3], w[3]);
    }
    __m128i* top = above;
    __m128i* bottom = below;
    int kept = INT32_MIN;  // the source row held in Top (its next one in Bottom)
    for (int j = 0; j < height; ++j) {
      const uint32_t vj = v + static_cast<uint32_t>(j) * dv_row;
      const int sy = static_cast<int16_t>(vj >> 16);
      uint32_t* out = rows[j] + x0;
      if (sy < 0 || sy + 1 >= s.height) {
        Bilinear7RowFast(out, 4 * n, s, u + static_cast<uint32_t>(x0) * du, vj, du, 0, kDstAlpha);
        continue;
      }
      if (sy == kept + 1) {
        std::swap(top, bottom);
        horizontal(sy + 1, n, bottom);
      } else if (sy != kept) {
        horizontal(sy, n, top);
        horizontal(sy + 1, n, bottom);
      }
      kept = sy;
      const int fvs = static_cast<int>((vj & 0xFFFF) >> 9);
      const __m128i fv = _mm_set1_epi16(static_cast<short>(fvs));
      for (int g = 0; g < n; ++g) {
        uint32_t* o = out + 4 * g;
        if (!inside[g]) {
          for (int c = 0; c < 4; ++c) {
            const uint32_t uc = u + static_cast<uint32_t>(x0 + 4 * g + c) * du;
            o[c] = BilinearSample<7>(o[c], s, static_cast<int16_t>(uc >> 16), sy,
                                     static_cast<int>((uc & 0xFFFF) >> 9), fvs, kDstAlpha);
          }
          continue;
        }
        __m128i r = _mm_packus_epi16(Lerp7(top[2 * g], bottom[2 * g], fv),
                                     Lerp7(top[2 * g + 1], bottom[2 * g + 1], fv));
        if (!kDstAlpha)
          r = _mm_or_si128(_mm_andnot_si128(amask, r),
                           _mm_and_si128(amask, _mm_loadu_si128(reinterpret_cast<__m128i*>(o))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), r);
      }
    }
  }
  // Columns after the last whole group.
  if (4 * groups < width)
    for (int j = 0; j < height; ++j)
      Bilinear7RowFast(rows[j] + 4 * groups, width - 4 * groups, s,
                       u + static_cast<uint32_t>(4 * groups) * du,
                       v + static_cast<uint32_t>(j) * dv_row, du, 0, kDstAlpha);
}

void ScaledFast(uint32_t* const* rows, int width, int height, const TSampleSource& s, uint32_t u,
                uint32_t du, uint32_t v, uint32_t dv_row, bool dst_alpha) {
  // Along one source column per pixel the row path already takes four pixels at a time.
  if (du == 0x10000u || s.width < 2)
    return ScaledRows<Bilinear7RowFast>(rows, width, height, s, u, du, v, dv_row, dst_alpha);
  if (dst_alpha)
    ScaledStrips<true>(rows, width, height, s, u, du, v, dv_row);
  else
    ScaledStrips<false>(rows, width, height, s, u, du, v, dv_row);
}

const TTransformKernels kFast = {"fast",      NearestRowFast, Bilinear7RowFast, Bilinear16RowFast,
                                 ShiftedFast, ScaledFast};

#else

const TTransformKernels kFast = {"fast",
                                 NearestRowFast,
                                 Bilinear7RowRef,
                                 Bilinear16RowRef,
                                 ShiftedRows<Bilinear7RowRef>,
                                 ScaledRows<Bilinear7RowRef>};

#endif

const TTransformKernels* g_selected = nullptr;

}  // namespace

const TTransformKernels& ReferenceTransformKernels() noexcept {
  return kReference;
}
const TTransformKernels& FastTransformKernels() noexcept {
  return kFast;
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

// The samplers for drawing Src into Dest. Drawn onto itself, a surface must read each source
// pixel as the plain row-by-row walk has left it, which only the plain loops promise.
const transform::TTransformKernels& KernelsFor(ISurface* src, TSurface* dest) {
  return SameObject(src, dest) ? transform::ReferenceTransformKernels()
                               : transform::ActiveTransformKernels();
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
  const auto& k = KernelsFor(src, this);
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
  const auto& k = KernelsFor(src, this);
  if (smooth) {
    k.scaled_smooth(rows_.data(), width_, height_, s, *start_x, *step_x, *start_y, *step_y,
                    has_alpha_);
    return true;
  }
  for (int32_t j = 0; j < height_; ++j)
    k.nearest(rows_[static_cast<size_t>(j)], width_, s, *start_x,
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
  // The weights of a shift by (a, b) drawn directly: one pair for every pixel, from the low 16
  // bits of the 16.16 offsets (so from -1 to 0 those of the offset plus 1).
  int fu = 0, fv = 0;
  const auto weights = [&](double a, double b) {
    const auto x16 = FixedRound(a * 65536.0), y16 = FixedRound(b * 65536.0);
    if (!x16 || !y16) return false;
    fu = static_cast<int>(((65535u - *x16) & 0xFFFF) >> 9);
    fv = static_cast<int>(((65535u - *y16) & 0xFFFF) >> 9);
    return true;
  };
  if (dx >= 1 || dy >= 1) {
    // The fraction drawn into a new surface 3 pixels larger than the source, which is then
    // copied to (ix, iy). The copy's pixels are worked out where they land, from a destination
    // of 0 words, unless the source is this surface: then it must be read whole before any of
    // it is written, so the larger surface is made.
    const int64_t tw = int64_t{s.width} + 3, th = int64_t{s.height} + 3;
    if (tw > kMaxSide || th > kMaxSide || tw * th > kMaxPixels) return true;  // no such surface
    const int32_t w3 = static_cast<int32_t>(tw), h3 = static_cast<int32_t>(th);
    if (SameObject(src, this)) {
      Ref<TSurface> temp = Create<TSurface>();
      temp->SetSize(w3, h3);
      temp->SetHasAlpha(has_alpha_);
      temp->DrawShifted(src, fx, fy);
      CopyPixels(*this, temp.get(), TRect{0, 0, w3, h3}, TRect{ix, iy, w3 + ix, h3 + iy});
      return true;
    }
    TRect from, to;
    if (!weights(fx, fy) || !ClipDrawRects(*this, w3, h3, TRect{0, 0, w3, h3},
                                           TRect{ix, iy, w3 + ix, h3 + iy}, from, to))
      return true;
    const transform::TShiftedArea area{
        rows_.data() + to.Top, to.Left, to.Width(), to.Height(), from.Left, from.Top, true};
    transform::ActiveTransformKernels().shifted(area, s, fu, fv, has_alpha_);
    return true;
  }
  // DrawShiftedFraction: destination (i, j) is computed from the source around (i - 1, j - 1).
  if (!weights(dx, dy)) return true;
  const transform::TShiftedArea area{rows_.data(), 0, width_, height_, 0, 0, false};
  KernelsFor(src, this).shifted(area, s, fu, fv, has_alpha_);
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

bool TSurface::GetStatistics(IParamCollection* params, uint8_t threshold) {
  if (!params) return false;
  const TSurfaceStatistics st = GetStatistics(threshold);
  try {
    // At most 2^26 pixels, so the counts fit 32 bits.
    params->SetValue("PixelsCount", Variant(static_cast<int32_t>(st.PixelsCount)));
    params->SetValue("TransparentCount", Variant(static_cast<int32_t>(st.TransparentCount)));
    params->SetValue("OpaqueCount", Variant(static_cast<int32_t>(st.OpaqueCount)));
  } catch (const std::exception& e) {
    LogIgnoredFailure("writing the statistics of a surface", e);
    return false;
  }
  return true;
}

}  // namespace zk
