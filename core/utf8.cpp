/*
 * Converts between UTF-8 bytes and 16-bit units, with a chosen rule for bad input. DecodeUtf8
 * reads one sequence at a time through ReadSequence, which gets the sequence length from
 * SequenceLength. Each code point becomes one unit, or a surrogate pair through AppendPair.
 * EncodeUtf8 writes each unit, or each joined pair, through AppendUtf8, and no state is shared
 * between calls.
 */
#include "core/utf8.h"

#include <cstddef>
#include <cstdint>

namespace zk {

namespace {

// One sequence read at the start of a text: its length in bytes (0 when it is bad) and the
// code point its bits spell, not checked for range.
struct TSequence {
  size_t length = 0;
  uint32_t code = 0;
};

// The length a lead byte announces; 0 for a byte that starts no sequence.
size_t SequenceLength(unsigned lead, TUtf8BadSequence rule) {
  if (lead < 0x80) return 1;
  // Under EmptyResult every byte from 0x80 up is a lead byte, and bit 0x20 picks three bytes: 0xA0
  // and 0xF0 take three, 0x80 and 0xC0 take two, so no sequence yields more than 16 bits.
  if (rule == TUtf8BadSequence::EmptyResult) return (lead & 0x20) ? 3 : 2;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

TSequence ReadSequence(std::string_view text, TUtf8BadSequence rule) {
  const unsigned lead = static_cast<unsigned char>(text[0]);
  const size_t length = SequenceLength(lead, rule);
  // An unknown lead byte or a sequence cut off by the end gives length 0, which the caller treats
  // as a bad byte.
  if (length == 0 || length > text.size()) return {};
  static constexpr unsigned kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // kLeadBits is indexed by length. For E2 82 AC: 0xE2 & 0x0F = 2, then (2<<6)|0x02 = 0x82, then
  // (0x82<<6)|0x2C = 0x20AC.
  uint32_t code = lead & kLeadBits[length];
  for (size_t k = 1; k < length; ++k) {
    const unsigned next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return {};
    code = (code << 6) | (next & 0x3F);
  }
  return {length, code};
}

void AppendPair(std::u16string& out, uint32_t code) {
  // For U+1F600 the subtraction leaves 0xF600, which gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 =
  // 0xDE00.
  code -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (code >> 10));
  out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::u16string DecodeUtf8(std::string_view text, TUtf8BadSequence rule) {
  // find gives npos when there is no zero byte, and substr then keeps the whole text.
  if (rule == TUtf8BadSequence::EmptyResult) text = text.substr(0, text.find('\0'));
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const TSequence seq = ReadSequence(text.substr(i), rule);
    if (seq.length == 0) {
      switch (rule) {
        case TUtf8BadSequence::Replace:
          out += u'\xFFFD';
          break;
        case TUtf8BadSequence::KeepByte:
          out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
          break;
        case TUtf8BadSequence::EmptyResult:
          return {};
      }
      // A bad sequence uses up only its lead byte, so the bytes after it are tried again as new
      // sequences.
      ++i;
      continue;
    }
    i += seq.length;
    if (rule == TUtf8BadSequence::KeepByte && seq.length == 4) {
      if (seq.code >= 0x10000 && seq.code <= 0x10FFFF) {
        AppendPair(out, seq.code);
      } else {
        out += u'?';
      }
    } else if (seq.code >= 0x10000) {
      AppendPair(out, seq.code);
    } else {
      out += static_cast<char16_t>(seq.code);
    }
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view wide, TUtf16Pairs pairs) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    uint32_t code = wide[i];
    if (pairs == TUtf16Pairs::Join && code >= 0xD800 && code < 0xDC00 && i + 1 < wide.size() &&
        wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      // D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is skipped.
      code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, code);
  }
  return out;
}

}  // namespace zk
