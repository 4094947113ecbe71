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
// and the clamp of linear light comes from the saturating pack to bytes. Addition works on the
// packed bytes instead (see its section). Pixels left over at the end of a row use the plain
// formulas.

using T = V::T;
using namespace ::zk::blend_pixel;

// Lanes of the unpacked form: each pixel is four 16-bit lanes B, G, R, A.
#define ZK_ROW_LOOP(n) \
  int i = 0;           \
  for (; i + V::N <= (n); i += V::N)

// ---- Draw, mode 0 ----

void CopyRowV(uint32_t* dst, const uint32_t* src, int n, unsigned, bool, bool) {
  CopyRowInLine(dst, src, n);
}

void CopyRectV(uint32_t* dst, size_t dst_step, const uint32_t* src, size_t src_step, int n,
               int rows) {
  for (; rows > 0; --rows, dst += dst_step, src += src_step) CopyRowInLine(dst, src, n);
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

// Per unpacked pixel: 16-bit lanes B, G, R, A. K(c, a) is c in the colour lanes, a in the alpha
// lane.
inline T Lanes(int colour, int alpha) {
  return V::Set32x2(static_cast<uint32_t>(colour) | static_cast<uint32_t>(colour) << 16,
                    static_cast<uint32_t>(colour) | static_cast<uint32_t>(alpha) << 16);
}

// (256 * d + (s - d) * w) >> 8 in every lane, which is d + (((s - d) * w) >> 8). The true sum
// lies in 0..65280, so the 16-bit products may wrap: the sum modulo 2^16 is still exact.
inline T Toward(T d, T s, T w) {
  return V::Srl16<8>(V::Add16(V::Sll16<8>(d), V::Mul16(V::Sub16(s, d), w)));
}

// Pixel alpha, one half: colour lanes toward s by sA; the alpha lane toward 255 by sA + 1,
// since 256 * dA + (255 - dA) * (sA + 1) == 256 * sA + (dA + 1) * (255 - sA), which gives
// sA + (((dA + 1) * (255 - sA)) >> 8). With sA = 0 both give the destination back.
inline T PixelAlphaHalf(T d, T s, T a) {
  return Toward(d, V::Or(s, Lanes(0, 255)), V::Add16(a, Lanes(0, 1)));
}

template <bool kDstAlpha>
void PixelAlphaRow(uint32_t* dst, const uint32_t* src, int n) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i);
    const T d = V::Load(dst + i);
    T r = d;
    if (!V::NoAlpha(s))
      r = V::Pack(PixelAlphaHalf(V::Lo(d), V::Lo(s), V::AlphaLo(s)),
                  PixelAlphaHalf(V::Hi(d), V::Hi(s), V::AlphaHi(s)));
    if (kDstAlpha)
      r = V::Select(V::CmpEq32(V::And(d, amask), zero), s, r);
    else
      r = V::Or(r, amask);
    V::Store(dst + i, r);
  }
  for (; i < n; ++i) dst[i] = PixelAlpha(dst[i], src[i], kDstAlpha);
}

void BlendRowPixelAlphaV(uint32_t* dst, const uint32_t* src, int n, unsigned, bool dst_alpha,
                         bool) {
  if (dst_alpha)
    PixelAlphaRow<true>(dst, src, n);
  else
    PixelAlphaRow<false>(dst, src, n);
}

// Pixel alpha with C, one half, a = (C * sA) >> 8: colour lanes toward s by a; the alpha lane
// toward 256 by a, which is ((a + dA) * 256 - a * dA) >> 8, or toward dA, which keeps dA.
// With a = 0 every lane gives the destination back. Returns the half and a.
template <bool kDstAlpha>
inline T PixelAlphaConstHalf(T d, T s, T sa, T kc, T& a) {
  a = V::Srl16<8>(V::Mul16(sa, kc));
  const T s1 = kDstAlpha ? V::AlphaLaneOf(Lanes(0, 256), s) : V::AlphaLaneOf(d, s);
  return Toward(d, s1, a);
}

template <bool kDstAlpha>
void PixelAlphaConstRow(uint32_t* dst, const uint32_t* src, int n, unsigned c) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero(), kc = V::Set16(static_cast<int>(c));
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i), d = V::Load(dst + i);
    T al, ah;
    const T lo = PixelAlphaConstHalf<kDstAlpha>(V::Lo(d), V::Lo(s), V::AlphaLo(s), kc, al);
    const T hi = PixelAlphaConstHalf<kDstAlpha>(V::Hi(d), V::Hi(s), V::AlphaHi(s), kc, ah);
    T r = V::Pack(lo, hi);
    if (kDstAlpha) {
      // dA = 0 takes the source colour with alpha a; a = 0 leaves the pixel (dA stays 0).
      const T fresh = V::Or(V::AndNot(amask, s), V::And(V::Pack(al, ah), amask));
      const T da0 = V::CmpEq32(V::And(d, amask), zero);
      const T a0 = V::CmpEq32(V::And(fresh, amask), zero);
      r = V::Select(V::AndNot(a0, da0), fresh, r);
    }
    V::Store(dst + i, r);
  }
  for (; i < n; ++i) dst[i] = PixelAlphaConst(dst[i], src[i], static_cast<int>(c), kDstAlpha);
}

void BlendRowPixelAlphaConstV(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                              bool) {
  if (dst_alpha)
    PixelAlphaConstRow<true>(dst, src, n, c);
  else
    PixelAlphaConstRow<false>(dst, src, n, c);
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

// One half (two or four pixels) of a mode: colour lanes by the mode, alpha lane by the modes'
// rule or kept.
template <class Op, bool kDstAlpha>
inline T ModeHalf(T d, T s, T a) {
  const T r = Op::Channels(d, s, a);
  const T alpha = kDstAlpha ? V::Add16(a, V::Srl16<8>(V::Mul16(d, V::Sub16(V::Set16(255), a)))) : d;
  return V::AlphaLaneOf(alpha, r);
}

// a = (C * sA) >> 8 in every lane; at C = 255 that is sA - 1 for sA >= 1 and 0 for sA = 0.
template <bool kFull>
inline T ModeAlpha(T sa, T kc) {
  if (kFull) return V::SubsU16(sa, V::Set16(1));
  return V::Srl16<8>(V::Mul16(sa, kc));
}

template <class Op, bool kDstAlpha, bool kSrcAlpha, bool kFull>
void ModeRow(uint32_t* dst, const uint32_t* src, int n, unsigned c) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T kc = V::Set16(static_cast<int>(c)), k255 = V::Set16(255);
  ZK_ROW_LOOP(n) {
    const T s = V::Load(src + i);
    T sa0 = zero;
    if (kSrcAlpha) {
      sa0 = V::CmpEq32(V::And(s, amask), zero);
      if (V::AllSet(sa0)) continue;
    }
    const T d = V::Load(dst + i);
    const T sl = V::Lo(s), sh = V::Hi(s);
    const T al = ModeAlpha<kFull>(kSrcAlpha ? V::AlphaLo(s) : k255, kc);
    const T ah = ModeAlpha<kFull>(kSrcAlpha ? V::AlphaHi(s) : k255, kc);
    const T r = V::Pack(ModeHalf<Op, kDstAlpha>(V::Lo(d), sl, al),
                        ModeHalf<Op, kDstAlpha>(V::Hi(d), sh, ah));
    V::Store(dst + i, kSrcAlpha ? V::Select(sa0, d, r) : r);
  }
  for (; i < n; ++i) {
    const int sa = SourceAlpha(src[i], kSrcAlpha);
    if (sa != 0) dst[i] = Op::kPixel(dst[i], src[i], (static_cast<int>(c) * sa) >> 8, kDstAlpha);
  }
}

template <class Op>
void ModeRowV(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
              bool src_alpha) {
  using Fn = void (*)(uint32_t*, const uint32_t*, int, unsigned);
  static constexpr Fn kRows[8] = {
      ModeRow<Op, false, false, false>, ModeRow<Op, false, false, true>,
      ModeRow<Op, false, true, false>,  ModeRow<Op, false, true, true>,
      ModeRow<Op, true, false, false>,  ModeRow<Op, true, false, true>,
      ModeRow<Op, true, true, false>,   ModeRow<Op, true, true, true>,
  };
  kRows[(dst_alpha ? 4 : 0) + (src_alpha ? 2 : 0) + (c == 255 ? 1 : 0)](dst, src, n, c);
}

// ---- Addition, without unpacking the destination ----
//
// (a * x) >> 8 for a byte x is the high half of x * (a << 8), so the even bytes of a pixel
// (B and R, in the low bytes of its two 16-bit lanes) give their addends with one high multiply
// by a << 8 in both lanes, already in place. The odd bytes (G and A) are taken where they stand,
// x << 8: the high multiply by a << 8 gives the whole product x * a, whose high byte is the
// addend, again in place. A saturating byte add then gives min(255, d + addend). No unpacking,
// no packing, no shifts of the colour lanes.
//
// On a destination with alpha, the alpha lane of the odd multiply works out the new alpha
// a + ((dA * (255 - a)) >> 8): dA << 8 times (255 - a) << 8 is dA * (255 - a), and adding
// a << 8 before taking the high byte adds a (the sum is at most 65280).

// The alpha a = (C * sA) >> 8 of each pixel in its alpha byte, all other bytes 0, from the
// alpha bytes SA of the source (the source masked to its alpha bytes).
template <bool kSrcAlpha, bool kFull>
inline T AdditionAlphas(T sa, unsigned c) {
  if (!kSrcAlpha) return V::Set32(((c * 255) >> 8) << 24);
  if (kFull) return V::SubsU8(sa, V::Set32(0x01000000u));  // sA - 1, or 0 for sA = 0
  // (sA << 8) * (C << 8) >> 16 is C * sA, whose high byte lands in the alpha byte.
  return V::And(V::MulHiU16(sa, V::Set32(c << 24)), V::Set32(0xFF000000u));
}

// The result of addition for the packed pixels D and the colour bytes of S at the alphas in the
// alpha bytes of AP (other bytes 0); pixels of alpha 0 still get the alpha rule on a
// destination with alpha.
template <bool kDstAlpha>
inline T AdditionPixels(T d, T s, T ap, T w) {
  const T amask = V::Set32(0xFF000000u), odd_bytes = V::Set32(0xFF00FF00u);
  const T even = V::MulHiU16(V::And(s, V::Set32(0x00FF00FFu)), w);
  const T g = V::And(s, V::Set32(0x0000FF00u));
  if (!kDstAlpha) return V::AddsU8(d, V::Or(even, V::And(V::MulHiU16(g, w), odd_bytes)));
  // The alpha lane: dA << 8 by (255 - a) << 8, plus a << 8.
  const T odd = V::MulHiU16(V::Or(g, V::And(d, amask)), V::Xor(w, amask));
  const T addend = V::Or(even, V::And(V::Add16(odd, ap), odd_bytes));
  return V::AddsU8(V::AndNot(amask, d), addend);
}

// Addition at a = 254, the alpha of an opaque source at C = 255, without a multiply:
// (x * 254) >> 8 is x - (x > 0) - (x > 128), and x - (x > 0) is at least 128 exactly when
// x > 128. The new alpha on a destination with alpha is 254 + ((dA * 1) >> 8) = 254.
template <bool kDstAlpha>
inline T AdditionOpaque(T d, T s) {
  const T amask = V::Set32(0xFF000000u);
  const T x = V::SubsU8(s, V::Set32(0x01010101u));
  const T addend = V::Add8(x, V::CmpGt8(V::Zero(), x));  // adds -1 where x >= 128
  if (!kDstAlpha) return V::AddsU8(d, V::AndNot(amask, addend));
  return V::Or(V::AndNot(amask, V::AddsU8(d, addend)), V::Set32(0xFE000000u));
}

// One block of V::N pixels.
template <bool kDstAlpha, bool kSrcAlpha, bool kFull>
inline void AdditionBlock(uint32_t* dst, const uint32_t* src, unsigned c) {
  const T amask = V::Set32(0xFF000000u);
  const T s = V::Load(src);
  if (kFull && !kSrcAlpha) {
    V::Store(dst, AdditionOpaque<kDstAlpha>(V::Load(dst), s));
    return;
  }
  const T sa = V::And(s, amask);
  if (kDstAlpha && kSrcAlpha) {
    // Pixels whose source alpha is 0 are left; the test also skips blocks of only such pixels.
    const T sa0 = V::CmpEq32(sa, V::Zero());
    if (V::AllSet(sa0)) return;
    const T d = V::Load(dst), ap = AdditionAlphas<true, kFull>(sa, c);
    V::Store(dst, V::Select(sa0, d, AdditionPixels<true>(d, s, ap, V::AlphaToHighBytes(ap))));
    return;
  }
  // Without destination alpha the addends of such pixels are 0 already, and only W is needed.
  const T ap = AdditionAlphas<kSrcAlpha, kFull>(sa, c);
  const T w = kSrcAlpha && kFull && !kDstAlpha
                  ? V::SubsU8(V::AlphaOfToHighBytes(s), V::Set32(0x01000100u))
                  : V::AlphaToHighBytes(ap);
  V::Store(dst, AdditionPixels<kDstAlpha>(V::Load(dst), s, ap, w));
}

// Rows this long (a whole frame drawn as one row) run from memory rather than cache; the
// hardware prefetcher keeps up with the two streams read and the one written only when the
// loop asks for each line about 1 KiB ahead.
constexpr int kPrefetchRow = 16384;
constexpr int kPrefetchAhead = 256;  // pixels
constexpr int kLinePixels = 16;      // a 64-byte cache line

inline void PrefetchPixels(const uint32_t* p) {
  _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
}

// The row goes a cache line of pixels per turn (unrolled so, the blocks measured faster). At
// C = 255 a line whose source is all opaque takes the multiply-free form: pictures are mostly
// made of such lines. Tested per line rather than per block, the test costs less on lines that
// fail it and mispredicts less along the edges of opaque areas.
template <bool kDstAlpha, bool kSrcAlpha, bool kFull>
void AdditionRow(uint32_t* dst, const uint32_t* src, int n, unsigned c) {
  const auto line = [&](int i) {
    if (kSrcAlpha && kFull) {
      T all = V::Load(src + i);
      for (int k = V::N; k < kLinePixels; k += V::N) all = V::And(all, V::Load(src + i + k));
      if (V::FullAlpha(all)) {
        for (int k = 0; k < kLinePixels; k += V::N)
          V::Store(dst + i + k,
                   AdditionOpaque<kDstAlpha>(V::Load(dst + i + k), V::Load(src + i + k)));
        return;
      }
    }
    for (int k = 0; k < kLinePixels; k += V::N)
      AdditionBlock<kDstAlpha, kSrcAlpha, kFull>(dst + i + k, src + i + k, c);
  };
  int i = 0;
  if (n >= kPrefetchRow) {
    for (; i + kPrefetchAhead + kLinePixels <= n; i += kLinePixels) {
      PrefetchPixels(src + i + kPrefetchAhead);
      PrefetchPixels(dst + i + kPrefetchAhead);
      line(i);
    }
  }
  for (; i + kLinePixels <= n; i += kLinePixels) line(i);
  for (; i + V::N <= n; i += V::N) AdditionBlock<kDstAlpha, kSrcAlpha, kFull>(dst + i, src + i, c);
  for (; i < n; ++i) {
    const int sa = SourceAlpha(src[i], kSrcAlpha);
    if (sa != 0) dst[i] = Addition(dst[i], src[i], (static_cast<int>(c) * sa) >> 8, kDstAlpha);
  }
}

void BlendRowAdditionV(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                       bool src_alpha) {
  using Fn = void (*)(uint32_t*, const uint32_t*, int, unsigned);
  static constexpr Fn kRows[8] = {
      AdditionRow<false, false, false>, AdditionRow<false, false, true>,
      AdditionRow<false, true, false>,  AdditionRow<false, true, true>,
      AdditionRow<true, false, false>,  AdditionRow<true, false, true>,
      AdditionRow<true, true, false>,   AdditionRow<true, true, true>,
  };
  kRows[(dst_alpha ? 4 : 0) + (src_alpha ? 2 : 0) + (c == 255 ? 1 : 0)](dst, src, n, c);
}

// The colour row: the addends of one colour at a = (K * mA) >> 8, K = (C * cA) >> 8; pixels
// whose mask alpha is 0 are left.
template <bool kDstAlpha>
void AdditionColorRow(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T k = V::Set32(((c * (color >> 24)) >> 8) << 24), colour = V::Set32(color);
  ZK_ROW_LOOP(n) {
    const T m = V::Load(mask + i);
    if (V::NoAlpha(m)) continue;
    const T d = V::Load(dst + i);
    const T ma = V::And(m, amask);
    const T ap = V::And(V::MulHiU16(ma, k), amask);
    const T r = AdditionPixels<kDstAlpha>(d, colour, ap, V::AlphaToHighBytes(ap));
    V::Store(dst + i, V::Select(V::CmpEq32(ma, zero), d, r));
  }
  const int kk = (static_cast<int>(c) * A(color)) >> 8;
  for (; i < n; ++i) {
    const int ma = A(mask[i]);
    if (ma != 0) dst[i] = Addition(dst[i], color, (kk * ma) >> 8, kDstAlpha);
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
  if (UseStringStore(static_cast<size_t>(n)))
    return StoreWordsString(dst, static_cast<size_t>(n), word);
  const T w = V::Set32(word);
  if (n < 4 * V::N) {
    ZK_ROW_LOOP(n) V::Store(dst + i, w);
    for (; i < n; ++i) dst[i] = word;
    return;
  }
  // Unaligned stores would split cache lines on most rows: one unaligned vector at the start,
  // aligned ones from the first aligned word on, and one unaligned vector ending at the last
  // word (the overlaps write the same word twice).
  V::Store(dst, w);
  int i = static_cast<int>((0 - reinterpret_cast<uintptr_t>(dst)) % sizeof(T) / sizeof(uint32_t));
  for (; i + 4 * V::N <= n; i += 4 * V::N) {
    V::StoreAligned(dst + i, w);
    V::StoreAligned(dst + i + V::N, w);
    V::StoreAligned(dst + i + 2 * V::N, w);
    V::StoreAligned(dst + i + 3 * V::N, w);
  }
  for (; i + V::N <= n; i += V::N) V::StoreAligned(dst + i, w);
  if (i < n) V::Store(dst + n - V::N, w);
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

// The masked fills: colour lanes toward the colour by m, the alpha lane toward 255 by m, which
// is dA + (((255 - dA) * m) >> 8). CL holds the colour with 255 in its alpha lane.
inline T MaskFillHalf(T d, T cl, T m) {
  return Toward(d, cl, m);
}

void FillRowMaskAlphaV(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned,
                       bool dst_alpha) {
  const T amask = V::Set32(0xFF000000u), zero = V::Zero();
  const T cl = V::Lo(V::Set32(color | 0xFF000000u)), word = V::Set32(color);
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
      const T ml = V::AlphaLo(m), mh = V::AlphaHi(m);
      // The alpha rule runs on both kinds of destination; the final alpha of one without alpha
      // is 255 anyway.
      r = V::Pack(MaskFillHalf(V::Lo(d), cl, ml), MaskFillHalf(V::Hi(d), cl, mh));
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
  const T cl = V::Lo(V::Set32(color | 0xFF000000u)), rgb = V::Set32(color & 0x00FFFFFFu);
  const T kea = V::Set16(static_cast<int>(ea));
  ZK_ROW_LOOP(n) {
    const T mw = V::Load(mask + i);
    if (V::NoAlpha(mw)) continue;
    const T d = V::Load(dst + i);
    const T ml = V::Srl16<8>(V::Mul16(V::AlphaLo(mw), kea));
    const T mh = V::Srl16<8>(V::Mul16(V::AlphaHi(mw), kea));
    const T mpk = V::Pack(ml, mh);  // m in every byte of its pixel
    T r = V::Pack(MaskFillHalf(V::Lo(d), cl, ml), MaskFillHalf(V::Hi(d), cl, mh));
    if (dst_alpha)
      r = V::Select(V::CmpEq32(V::And(d, amask), zero), V::Or(rgb, V::And(mpk, amask)), r);
    else
      r = V::Or(V::AndNot(amask, r), V::And(amask, d));  // the alpha byte is left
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
    const T al = V::Srl16<8>(V::Mul16(V::AlphaLo(mw), kk));
    const T ah = V::Srl16<8>(V::Mul16(V::AlphaHi(mw), kk));
    const T r =
        dst_alpha
            ? V::Pack(ModeHalf<Op, true>(V::Lo(d), cl, al), ModeHalf<Op, true>(V::Hi(d), cl, ah))
            : V::Pack(ModeHalf<Op, false>(V::Lo(d), cl, al), ModeHalf<Op, false>(V::Hi(d), cl, ah));
    V::Store(dst + i, V::Select(m0, d, r));
  }
  for (; i < n; ++i) {
    const int ma = A(mask[i]);
    if (ma != 0) dst[i] = Op::kPixel(dst[i], color, (k * ma) >> 8, dst_alpha);
  }
}

void BlendColorRowAdditionV(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                            bool dst_alpha) {
  if (dst_alpha)
    AdditionColorRow<true>(dst, mask, n, color, c);
  else
    AdditionColorRow<false>(dst, mask, n, color, c);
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
     ModeRowV<ScreenOp>, ModeRowV<OverlayOp>, ModeRowV<LinearLightOp>, BlendRowAdditionV,
     BlendRowMaxOpaqueV},
    {FillRowSolidV, FillRowConstAlphaV, FillRowMaskAlphaV, FillRowMaskAlphaConstV,
     ColorModeRowV<ScreenOp>, ColorModeRowV<OverlayOp>, ColorModeRowV<LinearLightOp>,
     BlendColorRowAdditionV, BlendColorRowMaxOpaqueV},
    CopyRectV,
};
