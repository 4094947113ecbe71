// Vector row procedures of every blend path, written once over a small set of vector
// operations. blend_simd.cpp includes this file once per instruction set, each time inside its
// own namespace that first defines:
//   struct V   the vector operations (see blend_simd.cpp), V::N pixels per vector;
//   kName      the name of the table.
// It defines kKernels, the table of the instruction set. No include guard on purpose.
//
// The formulas are those of blend_pixel.h, rearranged so that every intermediate fits an
// unsigned 16-bit lane:
//   d + (((s - d) * a) >> 8)           == (d * (256 - a) + s * a) >> 8   (both sides floor)
//   ((a + dA) * 256 - a * dA) >> 8     == a + dA - ((a * dA + 255) >> 8)
//   (a * d * s) >> 15                  == mulhi_u16(a * d, 2 * s)
//   (a * (2s - 255)) div 256           == +/- ((a * |2s - 255|) >> 8)    (truncation)
// and the clamps of linear light and addition come from the saturating pack to bytes. Pixels
// left over at the end of a row use the plain formulas.

using T = V::T;
using namespace ::zk::blend_pixel;

// Lanes of the unpacked form: each pixel is four 16-bit lanes B, G, R, A.
#define ZK_ROW_LOOP(n) \
  int i = 0;           \
  for (; i + V::N <= (n); i += V::N)

inline T AlphaOf(T x16) {
  return V::Shuffle3333(x16);
}

// ---- Draw, mode 0 ----

void CopyRowV(uint32_t* dst, const uint32_t* src, int n, unsigned, bool, bool) {
  std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
}

void BlendRowConstAlphaV(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                         bool) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T kc = V::Set16(static_cast<int>(c)), kmc = V::Set16(255 - static_cast<int>(c));
  const T k255 = V::Set16(255), calpha = V::Set32(c << 24);
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i), d = V::Load(dst + i);
    const T lo =
        V::Srl16<8>(V::Add16(V::Add16(V::Mul16(V::Lo(d), kmc), V::Mul16(V::Lo(s), kc)), k255));
    const T hi =
        V::Srl16<8>(V::Add16(V::Add16(V::Mul16(V::Hi(d), kmc), V::Mul16(V::Hi(s), kc)), k255));
    T r = V::AndNot(amask, V::Pack(lo, hi));
    if (dst_alpha) {
      r = V::Or(r, calpha);
      const T da0 = V::CmpEq32(V::And(d, amask), zero);
      r = V::Select(da0, V::Or(V::AndNot(amask, s), calpha), r);
    } else {
      r = V::Or(r, V::And(d, amask));
    }
    V::Store(dst + i, r);
  }
  for (; i < n; ++i) dst[i] = ConstAlpha(dst[i], src[i], static_cast<int>(c), dst_alpha);
}

void BlendRowPixelAlphaV(uint32_t* dst, const uint32_t* src, int n, unsigned, bool dst_alpha,
                         bool) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero(), alanes = V::AlphaLanes16();
  const T k256 = V::Set16(256), k255 = V::Set16(255), k1 = V::Set16(1);
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i), d = V::Load(dst + i);
    const T sa0 = V::CmpEq32(V::And(s, amask), zero);
    const T da0 = V::CmpEq32(V::And(d, amask), zero);
    T r;
    if (V::AllSet(sa0)) {
      r = d;  // nothing to blend; only the dA = 0 and alpha rules below apply
    } else {
      const T sl = V::Lo(s), sh = V::Hi(s), dl = V::Lo(d), dh = V::Hi(d);
      const T al = AlphaOf(sl), ah = AlphaOf(sh);
      T lo = V::Srl16<8>(V::Add16(V::Mul16(dl, V::Sub16(k256, al)), V::Mul16(sl, al)));
      T hi = V::Srl16<8>(V::Add16(V::Mul16(dh, V::Sub16(k256, ah)), V::Mul16(sh, ah)));
      lo = V::Select(alanes,
                     V::Add16(al, V::Srl16<8>(V::Mul16(V::Add16(dl, k1), V::Sub16(k255, al)))), lo);
      hi = V::Select(alanes,
                     V::Add16(ah, V::Srl16<8>(V::Mul16(V::Add16(dh, k1), V::Sub16(k255, ah)))), hi);
      r = V::Select(sa0, d, V::Pack(lo, hi));
    }
    if (dst_alpha)
      r = V::Select(da0, s, r);
    else
      r = V::Or(r, amask);
    V::Store(dst + i, r);
  }
  for (; i < n; ++i) dst[i] = PixelAlpha(dst[i], src[i], dst_alpha);
}

void BlendRowPixelAlphaConstV(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                              bool) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero(), alanes = V::AlphaLanes16();
  const T k256 = V::Set16(256), k255 = V::Set16(255), kc = V::Set16(static_cast<int>(c));
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i), d = V::Load(dst + i);
    const T sl = V::Lo(s), sh = V::Hi(s), dl = V::Lo(d), dh = V::Hi(d);
    const T al = V::Srl16<8>(V::Mul16(AlphaOf(sl), kc));
    const T ah = V::Srl16<8>(V::Mul16(AlphaOf(sh), kc));
    const T apk = V::Pack(al, ah);  // a in every byte of its pixel
    const T a0 = V::CmpEq32(apk, zero);
    if (V::AllSet(a0)) continue;
    T lo = V::Srl16<8>(V::Add16(V::Mul16(dl, V::Sub16(k256, al)), V::Mul16(sl, al)));
    T hi = V::Srl16<8>(V::Add16(V::Mul16(dh, V::Sub16(k256, ah)), V::Mul16(sh, ah)));
    if (dst_alpha) {
      lo = V::Select(alanes,
                     V::Sub16(V::Add16(al, dl), V::Srl16<8>(V::Add16(V::Mul16(al, dl), k255))), lo);
      hi = V::Select(alanes,
                     V::Sub16(V::Add16(ah, dh), V::Srl16<8>(V::Add16(V::Mul16(ah, dh), k255))), hi);
    } else {
      lo = V::Select(alanes, dl, lo);
      hi = V::Select(alanes, dh, hi);
    }
    T r = V::Pack(lo, hi);
    if (dst_alpha) {
      const T da0 = V::CmpEq32(V::And(d, amask), zero);
      r = V::Select(da0, V::Or(V::AndNot(amask, s), V::And(apk, amask)), r);
    }
    V::Store(dst + i, V::Select(a0, d, r));
  }
  for (; i < n; ++i) dst[i] = PixelAlphaConst(dst[i], src[i], static_cast<int>(c), dst_alpha);
}

// ---- Blend modes 1-4: the colour lanes of one half, given d, s and a in 16-bit lanes ----

struct ScreenOp {
  static constexpr auto kPixel = Screen;
  static T Channels(T d, T s, T a) {
    const T k255 = V::Set16(255), k256 = V::Set16(256);
    const T t = V::Srl16<8>(V::Mul16(a, s));
    return V::Sub16(k255, V::Srl16<8>(V::Mul16(V::Sub16(k255, t), V::Sub16(k256, d))));
  }
};

struct OverlayOp {
  static constexpr auto kPixel = Overlay;
  static T Channels(T d, T s, T a) {
    const T k255 = V::Set16(255), k127 = V::Set16(127);
    const T keep = V::Srl16<8>(V::Mul16(V::Sub16(k255, a), d));
    const T low = V::Add16(keep, V::MulHiU16(V::Mul16(a, d), V::Add16(s, s)));
    const T screen = V::Sub16(k255, V::Srl16<7>(V::Mul16(V::Sub16(k255, d), V::Sub16(k255, s))));
    const T high = V::Add16(keep, V::Srl16<8>(V::Mul16(a, screen)));
    return V::Select(V::CmpGt16(d, k127), high, low);
  }
};

struct LinearLightOp {
  static constexpr auto kPixel = LinearLight;
  static T Channels(T d, T s, T a) {
    const T k255 = V::Set16(255), k127 = V::Set16(127);
    const T x = V::Sub16(V::Add16(s, s), k255);
    const T q = V::Srl16<8>(V::Mul16(a, V::Max16(x, V::Sub16(V::Zero(), x))));
    // Signed lanes; the pack to bytes clamps to 0..255.
    return V::Select(V::CmpGt16(s, k127), V::Add16(d, q), V::Sub16(d, q));
  }
};

struct AdditionOp {
  static constexpr auto kPixel = Addition;
  static T Channels(T d, T s, T a) {
    return V::Add16(d, V::Srl16<8>(V::Mul16(a, s)));  // the pack saturates at 255
  }
};

// One half (two or four pixels) of a mode: colour lanes by the mode, alpha lane by the modes'
// rule or kept.
template <class Op>
inline T ModeHalf(T d, T s, T a, bool dst_alpha) {
  const T r = Op::Channels(d, s, a);
  const T alpha = dst_alpha ? V::Add16(a, V::Srl16<8>(V::Mul16(d, V::Sub16(V::Set16(255), a)))) : d;
  return V::Select(V::AlphaLanes16(), alpha, r);
}

template <class Op>
void ModeRowV(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
              bool src_alpha) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T kc = V::Set16(static_cast<int>(c)), k255 = V::Set16(255);
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i), d = V::Load(dst + i);
    T sa0 = zero;
    if (src_alpha) {
      sa0 = V::CmpEq32(V::And(s, amask), zero);
      if (V::AllSet(sa0)) continue;
    }
    const T sl = V::Lo(s), sh = V::Hi(s);
    const T al = V::Srl16<8>(V::Mul16(src_alpha ? AlphaOf(sl) : k255, kc));
    const T ah = V::Srl16<8>(V::Mul16(src_alpha ? AlphaOf(sh) : k255, kc));
    const T r = V::Pack(ModeHalf<Op>(V::Lo(d), sl, al, dst_alpha),
                        ModeHalf<Op>(V::Hi(d), sh, ah, dst_alpha));
    V::Store(dst + i, src_alpha ? V::Select(sa0, d, r) : r);
  }
  for (; i < n; ++i) {
    const int sa = SourceAlpha(src[i], src_alpha);
    if (sa != 0) dst[i] = Op::kPixel(dst[i], src[i], (static_cast<int>(c) * sa) >> 8, dst_alpha);
  }
}

void BlendRowMaxOpaqueV(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                        bool src_alpha) {
  const T amask = V::Set32(0xFF000000u), kc = V::Set32(c), k255 = V::Set32(255);
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i), d = V::Load(dst + i);
    // 16-bit products in 32-bit lanes: the upper halves are 0 * 0.
    const T a = V::Srl32<8>(V::Mul16(src_alpha ? V::Srl32<24>(s) : k255, kc));
    const T keep = V::CmpGt32(V::Srl32<24>(d), a);
    const T put = dst_alpha ? V::Or(V::AndNot(amask, s), V::Sll32<24>(a)) : s;
    V::Store(dst + i, V::Select(keep, d, put));
  }
  for (; i < n; ++i)
    dst[i] = MaxOpaque(dst[i], src[i], (static_cast<int>(c) * SourceAlpha(src[i], src_alpha)) >> 8,
                       dst_alpha);
}

// ---- FillColor, mode 0 ----

void FillRowSolidV(uint32_t* dst, const uint32_t*, int n, uint32_t color, unsigned,
                   bool dst_alpha) {
  const uint32_t word = FillSolid(color, dst_alpha);
  const T w = V::Set32(word);
  ZK_ROW_LOOP(n) V::Store(dst + i, w);
  for (; i < n; ++i) dst[i] = word;
}

void FillRowConstAlphaV(uint32_t* dst, const uint32_t*, int n, uint32_t color, unsigned ea,
                        bool dst_alpha) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T cl = V::Lo(V::Set32(color));
  // EA * c + 255 per colour lane, at most 65280.
  const T add = V::Add16(V::Mul16(cl, V::Set16(static_cast<int>(ea))), V::Set16(255));
  const T kme = V::Set16(255 - static_cast<int>(ea));
  const T ealpha = V::Set32(ea << 24);
  const T fresh = V::Or(V::Set32(color & 0x00FFFFFFu), ealpha);
  ZK_ROW_LOOP(n) {
    const T d = V::Load(dst + i);
    const T lo = V::Srl16<8>(V::Add16(V::Mul16(V::Lo(d), kme), add));
    const T hi = V::Srl16<8>(V::Add16(V::Mul16(V::Hi(d), kme), add));
    T r = V::AndNot(amask, V::Pack(lo, hi));
    if (dst_alpha) {
      r = V::Or(r, V::MaxU8(V::And(d, amask), ealpha));
      r = V::Select(V::CmpEq32(V::And(d, amask), zero), fresh, r);
    } else {
      r = V::Or(r, V::And(d, amask));
    }
    V::Store(dst + i, r);
  }
  for (; i < n; ++i) dst[i] = FillConstAlpha(dst[i], color, static_cast<int>(ea), dst_alpha);
}

// The blend of the masked fills: colour lanes toward the colour by m, alpha lane by
// dA + (((255 - dA) * m) >> 8) or kept.
inline T MaskFillHalf(T d, T cl, T m, bool alpha_rule) {
  const T k256 = V::Set16(256), k255 = V::Set16(255);
  const T r = V::Srl16<8>(V::Add16(V::Mul16(d, V::Sub16(k256, m)), V::Mul16(cl, m)));
  const T alpha = alpha_rule ? V::Add16(d, V::Srl16<8>(V::Mul16(V::Sub16(k255, d), m))) : d;
  return V::Select(V::AlphaLanes16(), alpha, r);
}

void FillRowMaskAlphaV(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned,
                       bool dst_alpha) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T cl = V::Lo(V::Set32(color)), word = V::Set32(color);
  const T rgb = V::Set32(color & 0x00FFFFFFu);
  const T force = dst_alpha ? zero : amask;
  ZK_ROW_LOOP(n) {
    const T m = V::And(V::Load(mask + i), amask);
    const T m0 = V::CmpEq32(m, zero), m255 = V::CmpEq32(m, amask);
    const T d = V::Load(dst + i);
    T r;
    if (V::AllSet(m0)) {
      r = d;
    } else if (V::AllSet(m255)) {
      r = word;
    } else {
      const T ml = AlphaOf(V::Lo(m)), mh = AlphaOf(V::Hi(m));
      // The alpha rule is computed on both kinds of destination; the final alpha of one
      // without alpha is 255 anyway.
      r = V::Pack(MaskFillHalf(V::Lo(d), cl, ml, true), MaskFillHalf(V::Hi(d), cl, mh, true));
      if (dst_alpha) r = V::Select(V::CmpEq32(V::And(d, amask), zero), V::Or(rgb, m), r);
      r = V::Select(m0, d, V::Select(m255, word, r));
    }
    V::Store(dst + i, V::Or(r, force));
  }
  for (; i < n; ++i) dst[i] = FillMaskAlpha(dst[i], color, A(mask[i]), dst_alpha);
}

void FillRowMaskAlphaConstV(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned ea,
                            bool dst_alpha) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T cl = V::Lo(V::Set32(color)), rgb = V::Set32(color & 0x00FFFFFFu);
  const T kea = V::Set16(static_cast<int>(ea));
  ZK_ROW_LOOP(n) {
    const T mw = V::Load(mask + i);
    if (V::AllSet(V::CmpEq32(V::And(mw, amask), zero))) continue;
    const T d = V::Load(dst + i);
    const T ml = V::Srl16<8>(V::Mul16(AlphaOf(V::Lo(mw)), kea));
    const T mh = V::Srl16<8>(V::Mul16(AlphaOf(V::Hi(mw)), kea));
    const T mpk = V::Pack(ml, mh);  // m in every byte of its pixel
    T r = V::Pack(MaskFillHalf(V::Lo(d), cl, ml, dst_alpha),
                  MaskFillHalf(V::Hi(d), cl, mh, dst_alpha));
    if (dst_alpha)
      r = V::Select(V::CmpEq32(V::And(d, amask), zero), V::Or(rgb, V::And(mpk, amask)), r);
    V::Store(dst + i, V::Select(V::CmpEq32(mpk, zero), d, r));
  }
  for (; i < n; ++i)
    dst[i] = FillMaskAlphaConst(dst[i], color, static_cast<int>(ea), A(mask[i]), dst_alpha);
}

// ---- FillColor, modes 1-5 ----

template <class Op>
void ColorModeRowV(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                   bool dst_alpha) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T cl = V::Lo(V::Set32(color));
  const int k = (static_cast<int>(c) * A(color)) >> 8;
  const T kk = V::Set16(k);
  ZK_ROW_LOOP(n) {
    const T mw = V::Load(mask + i);
    const T m0 = V::CmpEq32(V::And(mw, amask), zero);
    if (V::AllSet(m0)) continue;
    const T d = V::Load(dst + i);
    const T al = V::Srl16<8>(V::Mul16(AlphaOf(V::Lo(mw)), kk));
    const T ah = V::Srl16<8>(V::Mul16(AlphaOf(V::Hi(mw)), kk));
    const T r = V::Pack(ModeHalf<Op>(V::Lo(d), cl, al, dst_alpha),
                        ModeHalf<Op>(V::Hi(d), cl, ah, dst_alpha));
    V::Store(dst + i, V::Select(m0, d, r));
  }
  for (; i < n; ++i) {
    const int ma = A(mask[i]);
    if (ma != 0) dst[i] = Op::kPixel(dst[i], color, (k * ma) >> 8, dst_alpha);
  }
}

void BlendColorRowMaxOpaqueV(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                             bool dst_alpha) {
  const T kc = V::Set32(c), word = V::Set32(color), rgb = V::Set32(color & 0x00FFFFFFu);
  ZK_ROW_LOOP(n) {
    const T d = V::Load(dst + i);
    const T a = V::Srl32<8>(V::Mul16(V::Srl32<24>(V::Load(mask + i)), kc));
    const T keep = V::CmpGt32(V::Srl32<24>(d), a);
    const T put = dst_alpha ? V::Or(rgb, V::Sll32<24>(a)) : word;
    V::Store(dst + i, V::Select(keep, d, put));
  }
  for (; i < n; ++i)
    dst[i] = MaxOpaque(dst[i], color, (static_cast<int>(c) * A(mask[i])) >> 8, dst_alpha);
}

#undef ZK_ROW_LOOP

const TBlendKernels kKernels = {
    kName,
    {CopyRowV, BlendRowConstAlphaV, BlendRowPixelAlphaV, BlendRowPixelAlphaConstV,
     ModeRowV<ScreenOp>, ModeRowV<OverlayOp>, ModeRowV<LinearLightOp>, ModeRowV<AdditionOp>,
     BlendRowMaxOpaqueV},
    {FillRowSolidV, FillRowConstAlphaV, FillRowMaskAlphaV, FillRowMaskAlphaConstV,
     ColorModeRowV<ScreenOp>, ColorModeRowV<OverlayOp>, ColorModeRowV<LinearLightOp>,
     ColorModeRowV<AdditionOp>, BlendColorRowMaxOpaqueV},
};
