#pragma once

// The per-pixel formulas of every blend path, written plainly. They are the reference: the
// reference row procedures loop over them, and the vector row procedures use them for the
// pixels left over at the end of a row. Every channel value is 0..255; ">>" on a negative
// int rounds towards minus infinity, as the formulas require.

#include <algorithm>
#include <cstdint>

namespace zk::blend_pixel {

inline int A(uint32_t p) noexcept {
  return static_cast<int>(p >> 24);
}
inline int R(uint32_t p) noexcept {
  return static_cast<int>((p >> 16) & 0xFF);
}
inline int G(uint32_t p) noexcept {
  return static_cast<int>((p >> 8) & 0xFF);
}
inline int B(uint32_t p) noexcept {
  return static_cast<int>(p & 0xFF);
}
inline uint32_t Word(int a, int r, int g, int b) noexcept {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}
inline uint32_t WithAlpha(uint32_t p, int a) noexcept {
  return (p & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24;
}

// Applies F(d, s) to R, G and B of two pixels; the alpha byte is given.
template <class F>
inline uint32_t PerChannel(uint32_t d, uint32_t s, int alpha, F f) noexcept {
  return Word(alpha, f(R(d), R(s)), f(G(d), G(s)), f(B(d), B(s)));
}

// ---- Draw, mode 0 ----

// Source without alpha, 0 < C < 255.
inline uint32_t ConstAlpha(uint32_t d, uint32_t s, int c, bool dst_alpha) noexcept {
  if (dst_alpha && A(d) == 0) return WithAlpha(s, c);
  return PerChannel(d, s, dst_alpha ? c : A(d),
                    [c](int dv, int sv) { return ((255 - c) * dv + c * sv + 255) >> 8; });
}

// Source with alpha, C = 255.
inline uint32_t PixelAlpha(uint32_t d, uint32_t s, bool dst_alpha) noexcept {
  uint32_t r = d;
  const int sa = A(s), da = A(d);
  if (dst_alpha && da == 0) {
    r = s;
  } else if (sa != 0) {
    r = PerChannel(d, s, sa + (((da + 1) * (255 - sa)) >> 8),
                   [sa](int dv, int sv) { return dv + (((sv - dv) * sa) >> 8); });
  }
  return dst_alpha ? r : r | 0xFF000000u;
}

// Source with alpha, 0 < C < 255.
inline uint32_t PixelAlphaConst(uint32_t d, uint32_t s, int c, bool dst_alpha) noexcept {
  const int a = (c * A(s)) >> 8, da = A(d);
  if (a == 0) return d;
  if (dst_alpha && da == 0) return WithAlpha(s, a);
  return PerChannel(d, s, dst_alpha ? ((a + da) * 256 - a * da) >> 8 : da,
                    [a](int dv, int sv) { return dv + (((sv - dv) * a) >> 8); });
}

// ---- Blend modes 1-5 (image rows with s from the source, colour rows with the fill colour) ----

// Destination alpha of modes 1-4.
inline int ModeAlpha(int da, int a) noexcept {
  return a + ((da * (255 - a)) >> 8);
}

inline uint32_t Screen(uint32_t d, uint32_t s, int a, bool dst_alpha) noexcept {
  return PerChannel(d, s, dst_alpha ? ModeAlpha(A(d), a) : A(d), [a](int dv, int sv) {
    const int t = (a * sv) >> 8;
    return 255 - (((255 - t) * (256 - dv)) >> 8);
  });
}

inline uint32_t Overlay(uint32_t d, uint32_t s, int a, bool dst_alpha) noexcept {
  return PerChannel(d, s, dst_alpha ? ModeAlpha(A(d), a) : A(d), [a](int dv, int sv) {
    if (dv < 128) return (((255 - a) * dv) >> 8) + ((a * dv * sv) >> 15);
    return (((255 - a) * dv) >> 8) + ((a * (255 - (((255 - dv) * (255 - sv)) >> 7))) >> 8);
  });
}

inline uint32_t LinearLight(uint32_t d, uint32_t s, int a, bool dst_alpha) noexcept {
  return PerChannel(d, s, dst_alpha ? ModeAlpha(A(d), a) : A(d), [a](int dv, int sv) {
    return std::clamp(dv + (a * (2 * sv - 255)) / 256, 0, 255);  // "/" truncates
  });
}

inline uint32_t Addition(uint32_t d, uint32_t s, int a, bool dst_alpha) noexcept {
  return PerChannel(d, s, dst_alpha ? ModeAlpha(A(d), a) : A(d),
                    [a](int dv, int sv) { return std::min(255, dv + ((a * sv) >> 8)); });
}

inline uint32_t MaxOpaque(uint32_t d, uint32_t s, int a, bool dst_alpha) noexcept {
  if (A(d) > a) return d;
  return dst_alpha ? WithAlpha(s, a) : s;
}

// Source alpha of modes 1-5: a source without alpha counts as opaque.
inline int SourceAlpha(uint32_t s, bool src_alpha) noexcept {
  return src_alpha ? A(s) : 255;
}

// ---- FillColor, mode 0 ----

inline uint32_t FillSolid(uint32_t color, bool dst_alpha) noexcept {
  return dst_alpha ? color : color | 0xFF000000u;
}

// EA < 255.
inline uint32_t FillConstAlpha(uint32_t d, uint32_t color, int ea, bool dst_alpha) noexcept {
  const int da = A(d);
  if (dst_alpha && da == 0) return WithAlpha(color, ea);
  return PerChannel(d, color, dst_alpha ? std::max(da, ea) : da,
                    [ea](int dv, int cv) { return (ea * cv + 255 + (255 - ea) * dv) >> 8; });
}

// Mask with alpha, EA = 255; m is the mask's alpha.
inline uint32_t FillMaskAlpha(uint32_t d, uint32_t color, int m, bool dst_alpha) noexcept {
  uint32_t r = d;
  const int da = A(d);
  if (m == 255) {
    r = color;
  } else if (m != 0) {
    if (dst_alpha && da == 0)
      r = WithAlpha(color, m);
    else
      r = PerChannel(d, color, da + (((255 - da) * m) >> 8),
                     [m](int dv, int cv) { return dv + (((cv - dv) * m) >> 8); });
  }
  return dst_alpha ? r : r | 0xFF000000u;
}

// Mask with alpha, EA < 255; mA is the mask's alpha.
inline uint32_t FillMaskAlphaConst(uint32_t d, uint32_t color, int ea, int ma,
                                   bool dst_alpha) noexcept {
  const int m = (ea * ma) >> 8, da = A(d);
  if (m == 0) return d;
  if (dst_alpha && da == 0) return WithAlpha(color, m);
  return PerChannel(d, color, dst_alpha ? da + (((255 - da) * m) >> 8) : da,
                    [m](int dv, int cv) { return dv + (((cv - dv) * m) >> 8); });
}

}  // namespace zk::blend_pixel
