// The vector tables of the blend paths: SSE2 (every x86-64 processor) and AVX2 (chosen at run
// time). Both instantiate blend_simd_rows.h over their own vector operations, each in its own
// namespace, so no function compiled for AVX2 can stand in for a baseline one.

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "engine/blend.h"
#include "engine/blend_pixel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define ZK_HAVE_X86_SIMD 1
#endif

namespace zk::blend {

#if ZK_HAVE_X86_SIMD

namespace {

// Long runs of words (whole frames) are written with the string instructions where the
// processor makes them fast (ERMS): beyond the level-2 cache they stream better than vector
// loops, which win on anything shorter. The shortest such run, in words; set by
// InitStringWrites before either table is handed out, so the rows read a plain word.
constinit size_t g_string_min_words = SIZE_MAX;

void InitStringWrites() noexcept {
  static const bool done = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 7, EBX bit 9: enhanced REP MOVSB/STOSB.
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 9)) != 0) {
      const long l2 = sysconf(_SC_LEVEL2_CACHE_SIZE);
      g_string_min_words =
          static_cast<size_t>(l2 >= 256 * 1024 ? l2 : 1024 * 1024) / sizeof(uint32_t);
    }
    return true;
  }();
  (void)done;
}

// N words from Src to Dst (not overlapping).
inline void CopyWords(uint32_t* dst, const uint32_t* src, size_t n) noexcept {
  if (n >= g_string_min_words) {
    size_t bytes = n * sizeof(uint32_t);
    __asm__ volatile("rep movsb" : "+D"(dst), "+S"(src), "+c"(bytes) : : "memory");
    return;
  }
  std::memcpy(dst, src, n * sizeof(uint32_t));
}

// True when N words are long enough for StoreWordsString.
inline bool UseStringStore(size_t n) noexcept {
  return n >= g_string_min_words;
}

inline void StoreWordsString(uint32_t* dst, size_t n, uint32_t word) noexcept {
  __asm__ volatile("rep stosl" : "+D"(dst), "+c"(n) : "a"(word) : "memory");
}

// A row of a rectangle, in line. 16-byte vectors, in both tables: on rows of a few hundred
// pixels they copy faster than 32-byte ones. The first and last vectors are unaligned, the
// stores between aligned (the overlaps copy the same words twice; source and destination never
// overlap here).
inline void CopyRowInLine(uint32_t* dst, const uint32_t* src, int n) noexcept {
  if (n < 4 || n >= 1024) return CopyWords(dst, src, static_cast<size_t>(n));
  auto load = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)); };
  auto store = [&](int k, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(dst + k), v); };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), load(0));
  int i = static_cast<int>((0 - reinterpret_cast<uintptr_t>(dst)) % 16 / sizeof(uint32_t));
  for (; i + 16 <= n; i += 16) {
    const __m128i a = load(i), b = load(i + 4), c = load(i + 8), d = load(i + 12);
    store(i, a);
    store(i + 4, b);
    store(i + 8, c);
    store(i + 12, d);
  }
  for (; i + 4 <= n; i += 4) store(i, load(i));
  if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), load(n - 4));
}

}  // namespace

namespace sse2 {

constexpr const char* kName = "sse2";

struct V {
  using T = __m128i;
  static constexpr int N = 4;
  static T Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void Store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
  static void StoreAligned(uint32_t* p, T v) { _mm_store_si128(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm_setzero_si128(); }
  static T Set32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static T Set16(int x) { return _mm_set1_epi16(static_cast<short>(x)); }
  // Lo, Hi, Lo, Hi as 32-bit words.
  static T Set32x2(uint32_t lo, uint32_t hi) {
    return _mm_set_epi32(static_cast<int>(hi), static_cast<int>(lo), static_cast<int>(hi),
                         static_cast<int>(lo));
  }
  // The alpha lane of every pixel in the unpacked (16-bit) form.
  static T AlphaLanes16() { return _mm_set_epi32(-65536, 0, -65536, 0); }
  static T Lo(T x) { return _mm_unpacklo_epi8(x, Zero()); }
  static T Hi(T x) { return _mm_unpackhi_epi8(x, Zero()); }
  static T Pack(T lo, T hi) { return _mm_packus_epi16(lo, hi); }
  // The alpha byte of each pixel of Lo(x) (Hi(x)) in all four of its 16-bit lanes.
  static T AlphaLo(T x) { return Spread(Lo(x)); }
  static T AlphaHi(T x) { return Spread(Hi(x)); }
  // The alpha byte a of each pixel as a << 24 | a << 8, the high bytes of both 16-bit lanes;
  // the other bytes of X must be 0.
  static T AlphaToHighBytes(T x) { return Or(x, Srl32<16>(x)); }
  // The same from any pixels.
  static T AlphaOfToHighBytes(T x) { return AlphaToHighBytes(And(x, Set32(0xFF000000u))); }
  static T Spread(T x16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x16, 0xFF), 0xFF); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T MulHiU16(T a, T b) { return _mm_mulhi_epu16(a, b); }
  static T Add32(T a, T b) { return _mm_add_epi32(a, b); }
  static T AddsU8(T a, T b) { return _mm_adds_epu8(a, b); }
  static T SubsU8(T a, T b) { return _mm_subs_epu8(a, b); }
  // Bytes of B in the high halves of 16-bit lanes (A in the low), low and high pixels.
  static T UnpackHigh8Lo(T a, T b) { return _mm_unpacklo_epi8(a, b); }
  static T UnpackHigh8Hi(T a, T b) { return _mm_unpackhi_epi8(a, b); }
  static T Add8(T a, T b) { return _mm_add_epi8(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T SubsU16(T a, T b) { return _mm_subs_epu16(a, b); }
  static T Max16(T a, T b) { return _mm_max_epi16(a, b); }
  static T MaxU8(T a, T b) { return _mm_max_epu8(a, b); }
  template <int K>
  static T Srl16(T a) {
    return _mm_srli_epi16(a, K);
  }
  template <int K>
  static T Sll16(T a) {
    return _mm_slli_epi16(a, K);
  }
  template <int K>
  static T Srl32(T a) {
    return _mm_srli_epi32(a, K);
  }
  template <int K>
  static T Sll32(T a) {
    return _mm_slli_epi32(a, K);
  }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static T Xor(T a, T b) { return _mm_xor_si128(a, b); }
  static T CmpEq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T CmpGt32(T a, T b) { return _mm_cmpgt_epi32(a, b); }
  static T CmpGt8(T a, T b) { return _mm_cmpgt_epi8(a, b); }
  static T CmpGt16(T a, T b) { return _mm_cmpgt_epi16(a, b); }
  static T Select(T m, T a, T b) { return Or(And(m, a), AndNot(m, b)); }
  // The alpha lanes of A with the colour lanes of B (unpacked pixels).
  static T AlphaLaneOf(T a, T b) { return Select(AlphaLanes16(), a, b); }
  static bool AllSet(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
  // Every pixel's alpha byte is 0.
  static bool NoAlpha(T x) { return AllSet(CmpEq32(And(x, Set32(0xFF000000u)), Zero())); }
  // Every pixel's alpha byte is 255.
  static bool FullAlpha(T x) {
    const T amask = Set32(0xFF000000u);
    return AllSet(CmpEq32(And(x, amask), amask));
  }
};

#include "engine/blend_simd_rows.h"

}  // namespace sse2

// Everything defined from here to the matching pop is compiled for AVX2 (clang takes the target
// through an attribute on every function of the region).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace avx2 {

constexpr const char* kName = "avx2";

struct V {
  using T = __m256i;
  static constexpr int N = 8;
  static T Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static void StoreAligned(uint32_t* p, T v) { _mm256_store_si256(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T Set32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static T Set16(int x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  static T Set32x2(uint32_t lo, uint32_t hi) {
    return _mm256_set_epi32(static_cast<int>(hi), static_cast<int>(lo), static_cast<int>(hi),
                            static_cast<int>(lo), static_cast<int>(hi), static_cast<int>(lo),
                            static_cast<int>(hi), static_cast<int>(lo));
  }
  static T AlphaLanes16() { return _mm256_set_epi32(-65536, 0, -65536, 0, -65536, 0, -65536, 0); }
  // Unpack and pack work within 128-bit halves, so they stay each other's inverse.
  static T Lo(T x) { return _mm256_unpacklo_epi8(x, Zero()); }
  static T Hi(T x) { return _mm256_unpackhi_epi8(x, Zero()); }
  static T Pack(T lo, T hi) { return _mm256_packus_epi16(lo, hi); }
  // One byte shuffle straight from the packed pixels (byte 3 of each, zero-extended).
  static T AlphaLo(T x) {
    const T pick = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,  //
                                    3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    return _mm256_shuffle_epi8(x, pick);
  }
  static T AlphaHi(T x) {
    const T pick =
        _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,  //
                         11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(x, pick);
  }
  static T AlphaToHighBytes(T x) {
    const T pick = _mm256_setr_epi8(-1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15,  //
                                    -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15);
    return _mm256_shuffle_epi8(x, pick);
  }
  static T AlphaOfToHighBytes(T x) { return AlphaToHighBytes(x); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T MulHiU16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T Add32(T a, T b) { return _mm256_add_epi32(a, b); }
  static T AddsU8(T a, T b) { return _mm256_adds_epu8(a, b); }
  static T SubsU8(T a, T b) { return _mm256_subs_epu8(a, b); }
  static T UnpackHigh8Lo(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T UnpackHigh8Hi(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T Add8(T a, T b) { return _mm256_add_epi8(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T SubsU16(T a, T b) { return _mm256_subs_epu16(a, b); }
  static T Max16(T a, T b) { return _mm256_max_epi16(a, b); }
  static T MaxU8(T a, T b) { return _mm256_max_epu8(a, b); }
  template <int K>
  static T Srl16(T a) {
    return _mm256_srli_epi16(a, K);
  }
  template <int K>
  static T Sll16(T a) {
    return _mm256_slli_epi16(a, K);
  }
  template <int K>
  static T Srl32(T a) {
    return _mm256_srli_epi32(a, K);
  }
  template <int K>
  static T Sll32(T a) {
    return _mm256_slli_epi32(a, K);
  }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
  static T Xor(T a, T b) { return _mm256_xor_si256(a, b); }
  static T CmpEq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T CmpGt32(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
  static T CmpGt8(T a, T b) { return _mm256_cmpgt_epi8(a, b); }
  static T CmpGt16(T a, T b) { return _mm256_cmpgt_epi16(a, b); }
  static T Select(T m, T a, T b) { return _mm256_blendv_epi8(b, a, m); }
  static T AlphaLaneOf(T a, T b) { return _mm256_blend_epi16(b, a, 0x88); }
  static bool AllSet(T m) { return _mm256_movemask_epi8(m) == -1; }
  static bool NoAlpha(T x) { return _mm256_testz_si256(x, Set32(0xFF000000u)); }
  static bool FullAlpha(T x) { return _mm256_testc_si256(x, Set32(0xFF000000u)); }
};

#include "engine/blend_simd_rows.h"

}  // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const TBlendKernels& Sse2Kernels() noexcept {
  InitStringWrites();
  return sse2::kKernels;
}

const TBlendKernels* Avx2Kernels() noexcept {
  static const bool has_avx2 = [] {
    __builtin_cpu_init();  // may run before the constructors that would have done it
    return __builtin_cpu_supports("avx2") != 0;
  }();
  InitStringWrites();
  return has_avx2 ? &avx2::kKernels : nullptr;
}

#else

const TBlendKernels& Sse2Kernels() noexcept {
  return ReferenceKernels();
}
const TBlendKernels* Avx2Kernels() noexcept {
  return nullptr;
}

#endif

}  // namespace zk::blend
