#include "core/storage_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/binary_xml.h"
#include "core/exception.h"
#include "core/param_text.h"
#include "core/xml_text.h"

namespace zk {

// --- Reading ---

namespace {

const char16_t kBinarySignature[] = u"< binary-xml >";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Parses "<?name attr="value" ...?>" on its own; false when it is not of that form.
bool ParseDeclarationPiece(std::string_view piece, std::string& target, std::string& encoding,
                           bool& has_encoding) {
  size_t i = 2;                         // after "<?"
  const size_t end = piece.size() - 2;  // before "?>"
  size_t start = i;
  while (i < end && !IsBlank(piece[i])) ++i;
  target.assign(piece.substr(start, i - start));
  if (target.empty()) return false;
  has_encoding = false;
  for (;;) {
    while (i < end && IsBlank(piece[i])) ++i;
    if (i >= end) return true;
    start = i;
    while (i < end && !IsBlank(piece[i]) && piece[i] != '=') ++i;
    std::string_view name = piece.substr(start, i - start);
    while (i < end && IsBlank(piece[i])) ++i;
    if (i >= end || piece[i] != '=' || name.empty()) return false;
    ++i;
    while (i < end && IsBlank(piece[i])) ++i;
    if (i >= end || (piece[i] != '"' && piece[i] != '\'')) return false;
    char quote = piece[i++];
    start = i;
    while (i < end && piece[i] != quote) ++i;
    if (i >= end) return false;
    if (name == "encoding" && !has_encoding) {
      encoding.assign(piece.substr(start, i - start));
      has_encoding = true;
    }
    ++i;
  }
}

// True when the first "<?" ... "?>" piece, the one at Open, is an "xml" declaration naming an
// encoding other than "utf-8": the input is then one byte per character.
bool DeclarationAsksOneByte(std::string_view input, size_t open) {
  if (open == std::string_view::npos) return false;
  size_t close = input.find("?>", open + 2);
  if (close == std::string_view::npos) return false;
  std::string target, encoding;
  bool has_encoding = false;
  if (!ParseDeclarationPiece(input.substr(open, close + 2 - open), target, encoding, has_encoding))
    return false;
  if (!SameTextAscii(target, "xml")) return false;
  return has_encoding && !SameTextAscii(encoding, "utf-8");
}

bool DeclarationAsksOneByte(std::string_view input) {
  return DeclarationAsksOneByte(input, input.find("<?"));
}

[[noreturn]] void ThrowParseError(const char* what, size_t offset) {
  throw Exception(std::string(what) + " at offset " + std::to_string(offset));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Checks the reference starting at Text[I] == '&'; answers the position after it. Numeric says
// whether it was a character number.
size_t CheckEntity(std::string_view text, size_t i, bool& numeric) {
  size_t semi = text.find(';', i + 1);
  if (semi == std::string_view::npos || semi - i > 32)
    ThrowParseError("Unterminated entity reference", i);
  std::string_view name = text.substr(i + 1, semi - i - 1);
  if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
    return semi + 1;
  if (name.size() >= 2 && name[0] == '#') {
    bool ok = true;
    if (name[1] == 'x') {
      ok = name.size() >= 3;
      for (size_t k = 2; k < name.size(); ++k) ok = ok && IsHexDigit(name[k]);
    } else {
      for (size_t k = 1; k < name.size(); ++k) ok = ok && IsDigit(name[k]);
    }
    if (ok) {
      numeric = true;
      return semi + 1;
    }
  }
  ThrowParseError("Unknown entity reference", i);
}

// What a text byte means to the check below: 0 nothing, 1 "&", 2 "<", 3 a control character
// (other than tab and line ends) that may make a text node one to drop.
struct TByteClasses {
  unsigned char of[256] = {};
  constexpr TByteClasses() {
    for (int c = 0; c < 0x20; ++c) of[c] = 3;
    of[static_cast<unsigned char>('\t')] = of[static_cast<unsigned char>('\n')] = 0;
    of[static_cast<unsigned char>('\r')] = 0;
    of[static_cast<unsigned char>('&')] = 1;
    of[static_cast<unsigned char>('<')] = 2;
  }
};
constexpr TByteClasses kByteClasses;

// Skips a "<!" declaration such as DOCTYPE starting at I, exactly as the markup parser does:
// nested "<!" groups, quoted strings, instructions and comments inside it, and "<![" ... "]]>"
// sections. Answers the position after it (the end when it never closes; the parser fails).
size_t SkipDoctype(std::string_view text, size_t i) {
  const size_t n = text.size();
  auto at = [&](size_t k, std::string_view what) { return text.substr(k, what.size()) == what; };
  auto past = [&](std::string_view closing, size_t from) {
    size_t k = text.find(closing, from);
    return k == std::string_view::npos ? n : k + closing.size();
  };
  size_t depth = 0;
  i += 2;
  while (i < n) {
    if (at(i, "<!") && !at(i + 2, "-")) {
      if (at(i + 2, "[")) {
        // A section to ignore, possibly nested.
        size_t inner = 0;
        for (i += 3; i < n;) {
          if (at(i, "<![")) {
            i += 3;
            ++inner;
          } else if (at(i, "]]>")) {
            i += 3;
            if (inner-- == 0) break;
          } else {
            ++i;
          }
        }
      } else {
        i += 2;
        ++depth;
      }
    } else if (text[i] == '"' || text[i] == '\'') {
      i = past(std::string_view(&text[i], 1), i + 1);
    } else if (at(i, "<?")) {
      i = past("?>", i + 2);
    } else if (at(i, "<!--")) {
      i = past("-->", i + 4);
    } else if (text[i] == '<') {
      return n;  // the parser refuses this
    } else if (text[i] == '>') {
      ++i;
      if (depth == 0) return i;
      --depth;
    } else {
      ++i;
    }
  }
  return n;
}

// Finds what the markup parser lets through but the storage refuses: entity references other
// than the predefined and numeric ones, and "<" inside an attribute value. Comments, CDATA
// sections, processing instructions and "<!" declarations are skipped as the parser skips them;
// whatever is not well formed is left for the parser to report. Answers whether the parsed tree
// needs TidyParsedTree: a numeric reference, or a control character in text.
bool CheckReferences(std::string_view text) {
  const size_t n = text.size();
  size_t i = 0;
  bool tidy = false;
  auto skip_past = [&](std::string_view closing, size_t from) {
    size_t k = text.find(closing, from);
    return k == std::string_view::npos ? n : k + closing.size();
  };
  while (i < n) {
    while (i < n && kByteClasses.of[static_cast<unsigned char>(text[i])] == 0) ++i;
    if (i >= n) break;
    char c = text[i];
    if (c == '&') {
      i = CheckEntity(text, i, tidy);
    } else if (c != '<') {
      tidy = true;
      ++i;
    } else if (text.substr(i, 4) == "<!--") {
      i = skip_past("-->", i + 4);
    } else if (text.substr(i, 9) == "<![CDATA[") {
      i = skip_past("]]>", i + 9);
    } else if (text.substr(i, 2) == "<?") {
      // A declaration's attribute values decode references too.
      size_t end = skip_past("?>", i + 2);
      if (text.substr(i, end - i).find("&#") != std::string_view::npos) tidy = true;
      i = end;
    } else if (text.substr(i, 2) == "<!") {
      i = SkipDoctype(text, i);
    } else {
      // A start or end tag: check the attribute values.
      char quote = 0;
      for (++i; i < n; ++i) {
        char d = text[i];
        if (quote) {
          if (d == quote) {
            quote = 0;
          } else if (d == '<') {
            ThrowParseError("\"<\" in an attribute value", i);
          } else if (d == '&') {
            i = CheckEntity(text, i, tidy) - 1;
          }
        } else if (d == '"' || d == '\'') {
          quote = d;
        } else if (d == '>' || d == '<') {
          break;
        }
      }
      if (i < n && text[i] == '>') ++i;
    }
  }
  return tidy;
}

// The first N bytes of S as a little-endian number.
constexpr uint64_t LittleEndianWord(const char* s, int n) {
  uint64_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(s[k]);
  return v;
}

// Whether an "&" at I starts one of the five predefined references.
bool IsPredefinedEntity(std::string_view text, size_t i) {
  if constexpr (std::endian::native == std::endian::little) {
    if (text.size() - i >= 8) {
      // The eight bytes from the "&" at once, the first of them the lowest.
      uint64_t w;
      std::memcpy(&w, text.data() + i, sizeof w);
      auto first = [&](int n) { return w & ((uint64_t{1} << (8 * n)) - 1); };
      return first(4) == LittleEndianWord("&lt;", 4) || first(4) == LittleEndianWord("&gt;", 4) ||
             first(5) == LittleEndianWord("&amp;", 5) ||
             first(6) == LittleEndianWord("&quot;", 6) || first(6) == LittleEndianWord("&apos;", 6);
    }
  }
  for (std::string_view name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
    if (text.substr(i, name.size()) == name) return true;
  return false;
}

// Bits 0..63 of Bits, each set to the parity of the bits up to and including it.
uint64_t PrefixParity(uint64_t bits) {
  bits ^= bits << 1;
  bits ^= bits << 2;
  bits ^= bits << 4;
  bits ^= bits << 8;
  bits ^= bits << 16;
  bits ^= bits << 32;
  return bits;
}

// What reading looks at in 64 bytes of a text: bit K of each mask stands for byte K. A scanner
// may leave the masks of the rarer bytes ("'", "?", control characters other than tab and line
// ends, and the zero bytes among them) zero when the block holds none of them, and the bytes
// below 0xA0 when the block holds no 0xE0.
struct TBlockMasks {
  uint64_t lts = 0, gts = 0, quots = 0, amps = 0;
  uint64_t apostrophes = 0, questions = 0, controls = 0, zeros = 0, high = 0;
  // Of the bytes from 0x80 up: the leads of two- and three-byte sequences (0xC2..0xEF), those of
  // three-byte ones (0xE0..0xEF), 0xE0 itself, the bytes that neither lead nor continue a
  // sequence (0xC0, 0xC1, from 0xF0 up), and the continuation bytes below 0xA0.
  uint64_t leads = 0, leads3 = 0, e0 = 0, bad = 0, cont_low = 0;

  // Keeps the bits of the bytes in Keep only.
  void Keep(uint64_t keep) {
    lts &= keep;
    gts &= keep;
    quots &= keep;
    apostrophes &= keep;
    amps &= keep;
    questions &= keep;
    controls &= keep;
    zeros &= keep;
    high &= keep;
    leads &= keep;
    leads3 &= keep;
    e0 &= keep;
    bad &= keep;
    cont_low &= keep;
  }
};

// The masks of 64 bytes at P, one byte at a time; copies them to Copy unless it is null.
void ScanPlain(const char* p, char* copy, TBlockMasks& m) {
  m = {};
  for (size_t k = 0; k < 64; ++k) {
    const char c = p[k];
    const auto u = static_cast<unsigned char>(c);
    const uint64_t bit = uint64_t{1} << k;
    if (c == '<') m.lts |= bit;
    if (c == '>') m.gts |= bit;
    if (c == '"') m.quots |= bit;
    if (c == '\'') m.apostrophes |= bit;
    if (c == '&') m.amps |= bit;
    if (c == '?') m.questions |= bit;
    if (kByteClasses.of[u] == 3) m.controls |= bit;
    if (u == 0) m.zeros |= bit;
    if (u >= 0x80) {
      m.high |= bit;
      if (u < 0xA0) m.cont_low |= bit;
      if (u >= 0xC2 && u < 0xF0) m.leads |= bit;
      if (u >= 0xE0 && u < 0xF0) m.leads3 |= bit;
      if (u == 0xE0) m.e0 |= bit;
      if (u == 0xC0 || u == 0xC1 || u >= 0xF0) m.bad |= bit;
    }
  }
  if (copy) std::memcpy(copy, p, 64);
}

// What one pass over a text finds. With Whole: the text's length up to its first zero byte,
// whether Utf8EncodeText(Utf8DecodeText(Text)) is Text itself (only ASCII and the shortest two-
// and three-byte sequences, none cut off; such text goes to the parser as it is), and when it is,
// where the first "<?" starts (npos for none) and whether the text passed the quick reference
// check. Without it, only whether the whole text passed that check.
//
// The quick reference check is passed only when the text has no control character of class 3,
// every "&" starts a predefined reference (so none can be refused, and none is numeric), and "<"
// and ">" alternate with each "<" ... ">" holding no single quote and an even number of double
// quotes. Every tag then ends at the first ">" after its "<", its values lie between pairs of
// double quotes, and the span holds no other "<". Failing it says only that CheckReferences must
// decide.
struct TTextSurvey {
  size_t length = 0;
  bool decodes_to_itself = true;
  size_t first_pi = std::string_view::npos;
  bool passed_quickly = false;
};

// The pass itself, with Scan(p, copy, masks) giving the masks of 64 bytes (and copying them when
// Copy is not null) and Parity(bits) the prefix parity. Inlined into each caller, so that the
// scanner's code is compiled for the processor features of that caller.
template <bool kWhole, class TScan, class TParity>
[[gnu::always_inline]] inline TTextSurvey SurveyLoop(std::string_view text, char* copy,
                                                     TScan&& scan, TParity&& parity) {
  const size_t n = text.size();
  TTextSurvey r;
  r.length = n;
  bool passed = true;
  uint64_t in_tag = 0;     // all ones when the bytes before the block end inside "<" ... ">"
  uint64_t odd = 0;        // all ones when an odd number of double quotes came before, in tags
  uint64_t last_lt = 0;    // 1 when the block before ended with "<"
  uint64_t cont_due = 0;   // continuation bytes due at the start of the block, from sequences
  uint64_t e0_before = 0;  // 1 when the block before ended with 0xE0
  char tail[64];
  for (size_t at = 0; at < n; at += 64) {
    const char* p = text.data() + at;
    char* block_copy = copy ? copy + at : nullptr;
    bool last = n - at <= 64;
    if (n - at < 64) {
      // The end of the text, padded with blanks, which none of the masks holds.
      std::memset(tail, ' ', sizeof tail);
      std::memcpy(tail, p, n - at);
      if (copy) std::memcpy(block_copy, p, n - at);
      p = tail;
      block_copy = nullptr;
    }
    TBlockMasks m;
    scan(p, block_copy, m);
    if (kWhole && m.zeros) {
      // The text ends here.
      const int z = __builtin_ctzll(m.zeros);
      m.Keep((uint64_t{1} << z) - 1);
      r.length = at + static_cast<size_t>(z);
      last = true;
    }
    // Inside a tag: from a "<" up to (not including) the next ">". The brackets must alternate:
    // each "<" opens where no tag is open, each ">" closes an open one. Double quotes inside tags
    // pair up before each ">".
    const uint64_t tag = parity(m.lts | m.gts) ^ in_tag;
    const uint64_t open_quote = parity(m.quots & tag) ^ odd;
    if (passed) {
      // Single quotes inside tags and control characters anywhere: the full check decides.
      uint64_t fault = (m.lts & ~tag) | (m.gts & tag) | (m.gts & open_quote) |
                       (m.apostrophes & tag) | m.controls;
      for (uint64_t a = m.amps; a && !fault; a &= a - 1)
        fault = !IsPredefinedEntity(text, at + static_cast<size_t>(__builtin_ctzll(a)));
      if (fault) {
        passed = false;
        if (!kWhole) break;
      }
    }
    in_tag = (tag >> 63) ? ~uint64_t{0} : 0;
    odd = (open_quote >> 63) ? ~uint64_t{0} : 0;
    if (kWhole) {
      if (r.first_pi == std::string_view::npos) {
        if (const uint64_t pis = m.questions & ((m.lts << 1) | last_lt))
          r.first_pi = at + static_cast<size_t>(__builtin_ctzll(pis)) - 1;
        last_lt = m.lts >> 63;
      }
      // Bytes from 0x80 up: each lead is followed by as many continuation bytes as it asks, no
      // other continuation byte and no other byte from 0x80 up is there, and 0xE0 is followed
      // by one from 0xA0 up.
      const uint64_t due = (m.leads << 1) | (m.leads3 << 2) | cont_due;
      if (m.bad | (due ^ (m.high & ~m.leads)) | ((m.e0 << 1) & m.cont_low) ||
          (e0_before && static_cast<unsigned char>(p[0]) < 0xA0)) {
        r.decodes_to_itself = false;
        return r;
      }
      cont_due = (m.leads >> 63) | (m.leads3 >> 62);
      e0_before = m.e0 >> 63;
    }
    if (last) break;
  }
  // A sequence cut off by the end.
  if (kWhole && cont_due) {
    r.decodes_to_itself = false;
    return r;
  }
  r.passed_quickly = passed;
  return r;
}

TTextSurvey SurveyPlain(std::string_view text, char* copy, bool whole) {
  return whole ? SurveyLoop<true>(text, copy, ScanPlain, PrefixParity)
               : SurveyLoop<false>(text, copy, ScanPlain, PrefixParity);
}

#if defined(__SSE2__)

TTextSurvey SurveySse2(std::string_view text, char* copy, bool whole) {
  auto scan = [](const char* p, char* copy, TBlockMasks& m) {
    m = {};
    for (size_t k = 0; k < 64; k += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      if (copy) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + k), x);
      auto bits = [&](__m128i v) {
        return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(v))} << k;
      };
      auto eq = [&](char c) { return bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(c))); };
      auto below = [&](int c) { return _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(c))); };
      m.lts |= eq('<');
      m.gts |= eq('>');
      m.quots |= eq('"');
      m.apostrophes |= eq('\'');
      m.amps |= eq('&');
      m.questions |= eq('?');
      m.zeros |= eq('\0');
      // Bytes up to 0x1F, then without tab and the line ends.
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x);
      const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\t')),
                                         _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')),
                                                      _mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))));
      m.controls |= bits(_mm_andnot_si128(blank, low));
      // From 0x80 up, as signed bytes from -128 up.
      m.high |= bits(x);
      m.cont_low |= bits(below(0xA0));
      m.leads |= bits(
          _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(0xC1))), below(0xF0)));
      m.leads3 |= bits(
          _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(0xDF))), below(0xF0)));
      m.e0 |= eq(static_cast<char>(0xE0));
      m.bad |= bits(
          _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(0xF0))), x),
                       _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(static_cast<char>(0xFE))),
                                      _mm_set1_epi8(static_cast<char>(0xC0)))));
    }
  };
  return whole ? SurveyLoop<true>(text, copy, scan, PrefixParity)
               : SurveyLoop<false>(text, copy, scan, PrefixParity);
}

// The rarer bytes, told by two tables of 16 bytes: one indexed by the high half of each byte,
// one by its low half; the two entries have a bit in common only for those bytes. Bit 0:
// 0x00..0x0F but tab and the line ends; bit 1: 0x10..0x1F; bit 2: "?"; bit 3: "'"; bit 5: 0xC0
// and 0xC1; bit 6: 0xE0; bit 7: from 0xF0 up.
#define ZK_RARE_HIGH_TABLE 1, 2, 8, 4, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 64, -128
#define ZK_RARE_LOW_TABLE \
  -29, -93, -125, -125, -125, -125, -125, -117, -125, -126, -126, -125, -125, -126, -125, -121
constexpr int kRareControls = 3, kRareQuestion = 4, kRareApostrophe = 8, kRareBad = 32 | 128,
              kRareE0 = 64;

// Everything up to the matching pop is compiled for AVX2 with the carry-less multiply, which
// gives a prefix parity in one step (the product with all ones).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,pclmul"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,pclmul")
#endif

uint64_t PrefixParityClmul(uint64_t bits) {
  const __m128i x = _mm_set_epi64x(0, static_cast<long long>(bits));
  return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_clmulepi64_si128(x, _mm_set1_epi8(-1), 0)));
}

TTextSurvey SurveyAvx2(std::string_view text, char* copy, bool whole) {
  auto scan = [](const char* p, char* copy, TBlockMasks& m) {
    const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    if (copy) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy), x0);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + 32), x1);
    }
    auto bits = [](__m256i v0, __m256i v1) {
      return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(v0))} |
             uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(v1))} << 32;
    };
    auto eq = [&](char c) {
      const __m256i v = _mm256_set1_epi8(c);
      return bits(_mm256_cmpeq_epi8(x0, v), _mm256_cmpeq_epi8(x1, v));
    };
    // As signed bytes, 0x80 and up are -128 and up: among them, those from C up.
    auto high_from = [&](int c) {
      const __m256i v = _mm256_set1_epi8(static_cast<char>(c - 1));
      return bits(_mm256_cmpgt_epi8(x0, v), _mm256_cmpgt_epi8(x1, v));
    };
    m = {};
    m.lts = eq('<');
    m.gts = eq('>');
    m.quots = eq('"');
    m.amps = eq('&');
    m.high = bits(x0, x1);
    m.leads = m.high & high_from(0xC2);
    m.leads3 = m.high & high_from(0xE0);
    const __m256i high_table = _mm256_setr_epi8(ZK_RARE_HIGH_TABLE, ZK_RARE_HIGH_TABLE);
    const __m256i low_table = _mm256_setr_epi8(ZK_RARE_LOW_TABLE, ZK_RARE_LOW_TABLE);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    auto classes = [&](__m256i x) {
      const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
      return _mm256_and_si256(_mm256_shuffle_epi8(high_table, hi),
                              _mm256_shuffle_epi8(low_table, _mm256_and_si256(x, nibble)));
    };
    const __m256i c0 = classes(x0), c1 = classes(x1);
    const __m256i any = _mm256_or_si256(c0, c1);
    if (_mm256_testz_si256(any, any)) return;
    const __m256i zero = _mm256_setzero_si256();
    auto of_class = [&](int bits_of_class) {
      const __m256i b = _mm256_set1_epi8(static_cast<char>(bits_of_class));
      return ~bits(_mm256_cmpeq_epi8(_mm256_and_si256(c0, b), zero),
                   _mm256_cmpeq_epi8(_mm256_and_si256(c1, b), zero));
    };
    m.controls = of_class(kRareControls);
    if (m.controls) m.zeros = eq('\0');
    m.questions = of_class(kRareQuestion);
    m.apostrophes = of_class(kRareApostrophe);
    m.bad = of_class(kRareBad);
    m.leads &= ~m.bad;
    m.leads3 &= ~m.bad;
    m.e0 = of_class(kRareE0);
    if (m.e0) m.cont_low = m.high & ~high_from(0xA0);
  };
  return whole ? SurveyLoop<true>(text, copy, scan, PrefixParityClmul)
               : SurveyLoop<false>(text, copy, scan, PrefixParityClmul);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The same with AVX-512, whose comparisons give the masks at once.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,pclmul"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,pclmul")
#endif

TTextSurvey SurveyAvx512(std::string_view text, char* copy, bool whole) {
  auto scan = [](const char* p, char* copy, TBlockMasks& m) {
    const __m512i x = _mm512_loadu_si512(p);
    if (copy) _mm512_storeu_si512(copy, x);
    auto eq = [&](char c) { return _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c)); };
    auto from = [&](int c) {
      return _mm512_cmpge_epu8_mask(x, _mm512_set1_epi8(static_cast<char>(c)));
    };
    m = {};
    m.lts = eq('<');
    m.gts = eq('>');
    m.quots = eq('"');
    m.amps = eq('&');
    m.high = _mm512_movepi8_mask(x);
    m.leads = from(0xC2);
    m.leads3 = from(0xE0);
    alignas(64) static constexpr char kHighTable[64] = {ZK_RARE_HIGH_TABLE, ZK_RARE_HIGH_TABLE,
                                                        ZK_RARE_HIGH_TABLE, ZK_RARE_HIGH_TABLE};
    alignas(64) static constexpr char kLowTable[64] = {ZK_RARE_LOW_TABLE, ZK_RARE_LOW_TABLE,
                                                       ZK_RARE_LOW_TABLE, ZK_RARE_LOW_TABLE};
    const __m512i high_table = _mm512_load_si512(kHighTable);
    const __m512i low_table = _mm512_load_si512(kLowTable);
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i classes = _mm512_and_si512(
        _mm512_shuffle_epi8(high_table, _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble)),
        _mm512_shuffle_epi8(low_table, _mm512_and_si512(x, nibble)));
    if (_mm512_test_epi8_mask(classes, classes) == 0) return;
    auto of_class = [&](int bits_of_class) {
      return _mm512_test_epi8_mask(classes, _mm512_set1_epi8(static_cast<char>(bits_of_class)));
    };
    m.controls = of_class(kRareControls);
    if (m.controls) m.zeros = _mm512_testn_epi8_mask(x, x);
    m.questions = of_class(kRareQuestion);
    m.apostrophes = of_class(kRareApostrophe);
    m.bad = of_class(kRareBad);
    m.leads &= ~m.bad;
    m.leads3 &= ~m.bad;
    m.e0 = of_class(kRareE0);
    if (m.e0) m.cont_low = m.high & ~from(0xA0);
  };
  return whole ? SurveyLoop<true>(text, copy, scan, PrefixParityClmul)
               : SurveyLoop<false>(text, copy, scan, PrefixParityClmul);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#undef ZK_RARE_HIGH_TABLE
#undef ZK_RARE_LOW_TABLE

#endif  // __SSE2__

using SurveyProc = TTextSurvey (*)(std::string_view text, char* copy, bool whole);

struct TBlockScanner {
  const char* name;
  SurveyProc proc;
};

// Every block scanner this processor runs, the widest last.
std::vector<TBlockScanner> AvailableScanners() {
  std::vector<TBlockScanner> all{{"plain", SurveyPlain}};
#if defined(__SSE2__)
  all.push_back({"sse2", SurveySse2});
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul"))
    all.push_back({"avx2", SurveyAvx2});
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("pclmul"))
    all.push_back({"avx512", SurveyAvx512});
#endif
  return all;
}

SurveyProc g_selected_scanner = nullptr;

// One pass over Text, copying it to Copy when that is not null (all of it unless the survey
// stops early: the text does not decode to itself).
TTextSurvey SurveyText(std::string_view text, char* copy, bool whole) {
  static const SurveyProc widest = AvailableScanners().back().proc;
  return (g_selected_scanner ? g_selected_scanner : widest)(text, copy, whole);
}

bool PassesReferenceCheckQuickly(std::string_view text) {
  return SurveyText(text, nullptr, false).passed_quickly;
}

bool HasFourByteSequence(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) >= 0xF0) return true;
  return false;
}

// The document holds 16-bit units: a character above U+FFFF, which only a numeric reference
// can bring in, is held as its two surrogate halves, as Utf8EncodeText writes them.
void NormalizeSupplementary(pugi::xml_node node) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (HasFourByteSequence(a.value()))
      a.set_value(Utf8EncodeText(DocumentTextToWide(a.value())).c_str());
  if (node.type() == pugi::node_pcdata && HasFourByteSequence(node.value()))
    node.set_value(Utf8EncodeText(DocumentTextToWide(node.value())).c_str());
}

bool IsWhiteText(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) > 0x20) return false;
  return true;
}

// Removes text nodes made only of characters up to U+0020 (the parser removes only those of
// blanks, tabs and line ends), and holds characters above U+FFFF as surrogate pairs.
void TidyParsedTree(pugi::xml_node root) {
  std::vector<pugi::xml_node> stack{root};
  while (!stack.empty()) {
    pugi::xml_node node = stack.back();
    stack.pop_back();
    for (pugi::xml_node child = node.first_child(); child;) {
      pugi::xml_node next = child.next_sibling();
      if (child.type() == pugi::node_pcdata && IsWhiteText(child.value())) {
        node.remove_child(child);
      } else {
        NormalizeSupplementary(child);
        if (child.type() == pugi::node_element) stack.push_back(child);
      }
      child = next;
    }
  }
}

}  // namespace

namespace {

// Room for a text and the zero byte after it, from the parser's allocator, so that the parser can
// take it over; null when the memory is not there.
class TParserBuffer {
 public:
  explicit TParserBuffer(size_t length)
      : p_(static_cast<char*>(pugi::get_memory_allocation_function()(length + 1))) {
    if (p_) p_[length] = 0;
  }
  TParserBuffer(const TParserBuffer&) = delete;
  TParserBuffer& operator=(const TParserBuffer&) = delete;
  ~TParserBuffer() {
    if (p_) pugi::get_memory_deallocation_function()(p_);
  }
  char* Get() const { return p_; }
  char* Release() { return std::exchange(p_, nullptr); }

 private:
  char* p_;
};

// ParseXmlMarkup, told whether the text passed the quick reference check. Copy, when it holds a
// copy of Text, is parsed in place and handed to the document; as the parser does with a copy of
// its own, the zero byte after the text is part of what it reads.
void ParseCheckedMarkup(pugi::xml_document& doc, std::string_view text, bool passed_quickly,
                        TParserBuffer* copy = nullptr) {
  doc.reset();
  const bool tidy = !passed_quickly && CheckReferences(text);
  // Line ends and white space in attribute values are kept as written, so that a saved text
  // reads back as the same bytes.
  const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_comments |
                           pugi::parse_pi | pugi::parse_declaration | pugi::parse_fragment;
  pugi::xml_parse_result result =
      copy && copy->Get() ? doc.load_buffer_inplace_own(copy->Release(), text.size() + 1, options,
                                                        pugi::encoding_utf8)
                          : doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!result) {
    doc.reset();
    ThrowParseError(result.description(), static_cast<size_t>(result.offset));
  }
  if (tidy) TidyParsedTree(doc);
}

}  // namespace

std::vector<std::string> TextBlockScanners() {
  std::vector<std::string> names;
  for (const TBlockScanner& s : AvailableScanners()) names.emplace_back(s.name);
  return names;
}

void SelectTextBlockScanner(std::string_view name) {
  g_selected_scanner = nullptr;
  for (const TBlockScanner& s : AvailableScanners())
    if (name == s.name) g_selected_scanner = s.proc;
}

void ParseXmlMarkup(pugi::xml_document& doc, std::string_view text) {
  ParseCheckedMarkup(doc, text, PassesReferenceCheckQuickly(text));
}

void LoadXmlFromWide(pugi::xml_document& doc, std::u16string_view text) {
  const size_t sig = sizeof(kBinarySignature) / sizeof(char16_t) - 1;
  if (text.size() >= sig && text.substr(0, sig) == std::u16string_view(kBinarySignature, sig)) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t c : text) bytes += static_cast<char>(c & 0xFF);
    doc.reset();
    TStrXmlReader reader(bytes);
    ReadBinaryXmlDocument(reader, doc);
    return;
  }
  ParseXmlMarkup(doc, Utf8EncodeText(text));
}

std::u16string DecodeByDeclaration(std::string_view input) {
  size_t zero = input.find('\0');
  if (zero != std::string_view::npos) input = input.substr(0, zero);
  return DeclarationAsksOneByte(input) ? AnsiToWideString(input) : Utf8DecodeText(input);
}

void LoadXmlAutoEncoding(pugi::xml_document& doc, std::string_view input) {
  const std::string_view sig(kBinaryXmlSignature, kBinaryXmlSignatureSize);
  // One pass finds where the text ends (its first zero byte), whether it decodes to itself and
  // where its declaration is, and copies it for the parser, which then reads the copy in place
  // (the zero byte after the text, copied or not, is part of what it reads).
  TParserBuffer copy(input.size());
  const TTextSurvey survey = SurveyText(input, copy.Get(), true);
  input = input.substr(0, survey.length);
  if (survey.decodes_to_itself && !DeclarationAsksOneByte(input, survey.first_pi) &&
      input.substr(0, sig.size()) != sig) {
    ParseCheckedMarkup(doc, input, survey.passed_quickly, &copy);
    return;
  }
  LoadXmlFromWide(doc, DecodeByDeclaration(input));
}

void LoadXmlDocumentFromStream(pugi::xml_document& doc, TStream& stream) {
  int64_t start = stream.Position();
  int64_t size = stream.Size();
  if (start >= 0 && size - start > static_cast<int64_t>(kBinaryXmlSignatureSize)) {
    char sig[kBinaryXmlSignatureSize];
    if (stream.ReadExact(sig, sizeof sig) &&
        std::memcmp(sig, kBinaryXmlSignature, kBinaryXmlSignatureSize) == 0) {
      doc.reset();
      TStmXmlReader reader(stream);
      ReadBinaryXmlDocument(reader, doc);
      return;
    }
    stream.Seek(start, TStream::Origin::Begin);
  }
  std::string bytes;
  char buf[65536];
  for (size_t n; (n = stream.Read(buf, sizeof buf)) > 0;) bytes.append(buf, n);
  ParseXmlMarkup(doc, Utf8EncodeText(DecodeByDeclaration(bytes)));
}

// --- Writing ---

namespace {

// What a byte of a text to escape is: 0 nothing to do, 1 the end of the text, 2 one of the four
// characters written as a reference.
struct TEscapeClasses {
  unsigned char of[256] = {};
  constexpr TEscapeClasses() {
    of[0] = 1;
    of[static_cast<unsigned char>('"')] = of[static_cast<unsigned char>('&')] = 2;
    of[static_cast<unsigned char>('<')] = of[static_cast<unsigned char>('>')] = 2;
  }
};
constexpr TEscapeClasses kEscapeClasses;

// Texts of a document end with a zero byte. They are copied 16 bytes at a time: the bytes after
// the zero are read too, but never beyond the page the zero lies in (a page after it may not be
// there), and are written to the buffer but not counted. The first byte of the 16 that stops the
// copy (the zero, or also one of the four to escape) is found from a mask of bit per byte.
#if defined(__SSE2__)
// Reads the 16 bytes at P into X when they lie in one page. Reading past the end of a text is
// what this is for, so the address checker leaves it alone.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
inline bool
Load16(const char* p, __m128i& x) {
  if ((reinterpret_cast<uintptr_t>(p) & 4095) > 4096 - 16) return false;
  x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return true;
}
#endif

// Collects markup in a buffer of its own and appends it to the string in large pieces: most
// pieces of markup are a few bytes, and appending each to the string costs more than writing it.
class TMarkupWriter {
 public:
  explicit TMarkupWriter(std::string& out) : out_(out) {}
  TMarkupWriter(const TMarkupWriter&) = delete;
  TMarkupWriter& operator=(const TMarkupWriter&) = delete;
  ~TMarkupWriter() { Flush(); }

  void Flush() {
    out_.append(buf_, static_cast<size_t>(pos_ - buf_));
    pos_ = buf_;
  }

  void Put(char c) {
    Reserve(1);
    *pos_++ = c;
  }

  void Put(const char* s, size_t n) {
    if (n > Room()) {
      Flush();
      if (n > kSize) {
        out_.append(s, n);
        return;
      }
    }
    std::memcpy(pos_, s, n);
    pos_ += n;
  }
  void Put(std::string_view s) { Put(s.data(), s.size()); }
  template <size_t N>
  void PutLiteral(const char (&s)[N]) {
    Put(s, N - 1);
  }

  // A zero-terminated text as it is; answers its length.
  size_t PutText(const char* s) {
    const char* const start = s;
    for (;;) {
      Reserve(16);
      size_t k = 0;
#if defined(__SSE2__)
      __m128i x;
      if (Load16(s, x)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pos_), x);
        const unsigned m =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
        k = m ? static_cast<size_t>(__builtin_ctz(m)) : 16;
      } else
#endif
      {
        while (k < 16 && s[k] != '\0') {
          pos_[k] = s[k];
          ++k;
        }
      }
      pos_ += k;
      s += k;
      if (k < 16) return static_cast<size_t>(s - start);
    }
  }

  // A zero-terminated text with the four escapes applied.
  void PutEscaped(const char* s) {
    for (;;) {
      Reserve(16);
      size_t k = 0;
#if defined(__SSE2__)
      __m128i x;
      if (Load16(s, x)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pos_), x);
        const __m128i stop =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_setzero_si128()),
                                      _mm_cmpeq_epi8(x, _mm_set1_epi8('"'))),
                         _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')),
                                      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('<')),
                                                   _mm_cmpeq_epi8(x, _mm_set1_epi8('>')))));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(stop));
        k = m ? static_cast<size_t>(__builtin_ctz(m)) : 16;
      } else
#endif
      {
        while (k < 16 && kEscapeClasses.of[static_cast<unsigned char>(s[k])] == 0) {
          pos_[k] = s[k];
          ++k;
        }
      }
      pos_ += k;
      s += k;
      if (k == 16) continue;
      if (*s == '\0') return;
      PutReference(*s++);
    }
  }

  // A text that may hold zero bytes, with the four escapes applied.
  void PutEscaped(std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (kEscapeClasses.of[static_cast<unsigned char>(text[i])] != 2) continue;
      Put(text.substr(start, i - start));
      PutReference(text[i]);
      start = i + 1;
    }
    Put(text.substr(start));
  }

 private:
  size_t Room() const {
    return static_cast<size_t>(buf_ + kSize - pos_);
  }
  void Reserve(size_t n) {
    if (Room() < n) Flush();
  }

  void PutReference(char c) {
    switch (c) {
      case '"':
        PutLiteral("&quot;");
        break;
      case '&':
        PutLiteral("&amp;");
        break;
      case '<':
        PutLiteral("&lt;");
        break;
      default:
        PutLiteral("&gt;");
        break;
    }
  }

  static constexpr size_t kSize = 16384;
  std::string& out_;
  char buf_[kSize];
  char* pos_ = buf_;
};

// Whether a node or attribute handle is null, without a call into the library: each handle is
// one pointer, null for none.
template <class THandle>
bool IsNull(const THandle& handle) {
  static_assert(sizeof(THandle) == sizeof(void*) && std::is_trivially_copyable_v<THandle>);
  const void* p;
  std::memcpy(&p, &handle, sizeof p);
  return p == nullptr;
}

void WriteAttributes(TMarkupWriter& w, const pugi::xml_node& node) {
  for (pugi::xml_attribute a = node.first_attribute(); !IsNull(a); a = a.next_attribute()) {
    w.Put(' ');
    w.PutText(a.name());
    w.PutLiteral("=\"");
    w.PutEscaped(a.value());
    w.Put('"');
  }
}

void WriteCData(TMarkupWriter& w, std::string_view text) {
  // "]]>" cannot stand inside a section: it is split after "]]".
  for (;;) {
    size_t k = text.find("]]>");
    w.PutLiteral("<![CDATA[");
    if (k == std::string_view::npos) {
      w.Put(text);
      w.PutLiteral("]]>");
      return;
    }
    w.Put(text.substr(0, k + 2));
    w.PutLiteral("]]>");
    text = text.substr(k + 2);
  }
}

// Node itself when it is no hidden node, otherwise the first sibling after it that is not; null
// when there is none. In_document says whether the parent is a document (only there can the
// holder of detached nodes be). Type is set to the answer's type.
pugi::xml_node VisibleFrom(pugi::xml_node node, bool in_document, pugi::xml_node_type& type) {
  for (; !IsNull(node); node = node.next_sibling()) {
    type = node.type();
    if (type == pugi::node_pi && *node.name() == '\0') continue;
    if (in_document && type == pugi::node_element &&
        std::strcmp(node.name(), kDetachedHolderName) == 0)
      continue;
    return node;
  }
  type = pugi::node_null;
  return node;
}

// An element whose child nodes are being written: what its end tag needs.
struct TOpenElement {
  pugi::xml_node node;
  const char* name;
  size_t name_size;
};

// Writes everything of Node, of type Type, except an element's children and end tag. For an
// element with child nodes, answers true, with Open set and First (of type First_type) its first
// child node.
bool WriteOpening(TMarkupWriter& w, const pugi::xml_node& node, pugi::xml_node_type type,
                  TOpenElement& open, pugi::xml_node& first, pugi::xml_node_type& first_type) {
  switch (type) {
    case pugi::node_element: {
      const char* name = node.name();
      w.Put('<');
      const size_t name_size = w.PutText(name);
      WriteAttributes(w, node);
      first = node.first_child();
      const char* own = "";
      if (!IsNull(first)) {
        first_type = first.type();
        if (first_type == pugi::node_pi && *first.name() == '\0') {
          own = first.value();
          first = VisibleFrom(first.next_sibling(), false, first_type);
        }
      }
      if (!IsNull(first)) {
        w.Put('>');
        open = {node, name, name_size};
        return true;
      }
      if (*own == '\0') {
        w.PutLiteral("/>");
      } else {
        w.Put('>');
        w.PutEscaped(own);
        w.PutLiteral("</");
        w.Put(name, name_size);
        w.Put('>');
      }
      return false;
    }
    case pugi::node_pcdata:
      w.PutEscaped(node.value());
      return false;
    case pugi::node_cdata:
      WriteCData(w, node.value());
      return false;
    case pugi::node_comment:
      w.PutLiteral("<!--");
      w.PutText(node.value());
      w.PutLiteral("-->");
      return false;
    case pugi::node_pi:
    case pugi::node_declaration:
      w.PutLiteral("<?");
      w.PutText(node.name());
      if (*node.value()) {
        w.Put(' ');
        w.PutText(node.value());
      } else {
        WriteAttributes(w, node);
      }
      w.PutLiteral("?>");
      return false;
    default:
      return false;
  }
}

void WriteClosing(TMarkupWriter& w, const TOpenElement& e) {
  w.PutLiteral("</");
  w.Put(e.name, e.name_size);
  w.Put('>');
}

// Writes Node (of type Type), its following siblings and everything below them, without
// recursion, so that the depth of a document is limited by memory only. In_document says
// whether their parent is a document.
void WriteSiblingsFrom(TMarkupWriter& w, pugi::xml_node node, pugi::xml_node_type type,
                       bool in_document) {
  std::vector<TOpenElement> open;
  TOpenElement element;
  pugi::xml_node child;
  pugi::xml_node_type child_type = pugi::node_null;
  while (!IsNull(node)) {
    if (WriteOpening(w, node, type, element, child, child_type)) {
      open.push_back(element);
      node = child;
      type = child_type;
      continue;
    }
    // The next sibling, climbing and closing the elements left until there is one.
    for (;;) {
      node = VisibleFrom(node.next_sibling(), in_document && open.empty(), type);
      if (!IsNull(node) || open.empty()) break;
      WriteClosing(w, open.back());
      node = open.back().node;
      open.pop_back();
    }
  }
}

// Writes Top and everything below it, or with Include_top false only its child nodes. A
// document's content is written in its place.
void WriteTree(TMarkupWriter& w, const pugi::xml_node& top, bool include_top) {
  const pugi::xml_node_type top_type = top.type();
  pugi::xml_node_type type = pugi::node_null;
  if (top_type == pugi::node_document || !include_top) {
    const bool in_document = top_type == pugi::node_document;
    const pugi::xml_node first = VisibleFrom(top.first_child(), in_document, type);
    WriteSiblingsFrom(w, first, type, in_document);
    return;
  }
  TOpenElement element;
  pugi::xml_node first;
  if (!WriteOpening(w, top, top_type, element, first, type)) return;
  WriteSiblingsFrom(w, first, type, false);
  WriteClosing(w, element);
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  TMarkupWriter w(out);
  w.PutEscaped(text);
}

void AppendNodeMarkup(std::string& out, const pugi::xml_node& node) {
  if (!node || IsHiddenNode(node)) return;
  TMarkupWriter w(out);
  WriteTree(w, node, true);
}

void AppendChildrenMarkup(std::string& out, const pugi::xml_node& parent) {
  if (!parent) return;
  TMarkupWriter w(out);
  WriteTree(w, parent, false);
}

void AppendDocumentMarkupUtf8(std::string& out, const pugi::xml_node& doc) {
  TMarkupWriter w(out);
  const bool is_document = doc.type() == pugi::node_document;
  pugi::xml_node_type type = pugi::node_null;
  for (pugi::xml_node n = VisibleFrom(doc.first_child(), is_document, type); !IsNull(n);
       n = VisibleFrom(n.next_sibling(), is_document, type)) {
    pugi::xml_attribute enc;
    if (type == pugi::node_declaration) enc = n.attribute("encoding");
    if (!enc || SameTextAscii(enc.value(), "utf-8")) {
      WriteTree(w, n, true);
      continue;
    }
    // The text is UTF-8 now, whatever the loaded declaration said.
    w.PutLiteral("<?");
    w.PutText(n.name());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      w.Put(' ');
      w.PutText(a.name());
      w.PutLiteral("=\"");
      if (std::strcmp(a.name(), "encoding") == 0)
        w.PutLiteral("UTF-8");
      else
        w.PutEscaped(a.value());
      w.Put('"');
    }
    w.PutLiteral("?>");
  }
}

std::string DocumentMarkupUtf8(const pugi::xml_node& doc) {
  std::string out;
  AppendDocumentMarkupUtf8(out, doc);
  return out;
}

std::string NodeMarkup(const pugi::xml_node& node) {
  std::string out;
  AppendNodeMarkup(out, node);
  return out;
}

std::string ChildrenMarkup(const pugi::xml_node& parent) {
  std::string out;
  AppendChildrenMarkup(out, parent);
  return out;
}

}  // namespace zk
