#pragma once

#include <string>
#include <string_view>

namespace zk {

// The one UTF-8 codec of the system, between UTF-8 bytes and 16-bit units. Well-formed text
// reads the same under every rule; the rules differ only in what a bad sequence becomes.

// What the decoder does with bytes that start no sequence it accepts (a stray continuation
// byte, a lead byte whose continuation bytes are missing or cut off by the end).
enum class TUtf8BadSequence {
  // The bad byte becomes U+FFFD and decoding goes on at the next byte. Sequences of one to
  // four bytes are accepted; a code point from U+10000 up becomes a surrogate pair.
  Replace,
  // The bad byte becomes the character of the same number and decoding goes on at the next
  // byte. Sequences of one to four bytes are accepted; a four-byte sequence outside
  // U+10000..U+10FFFF becomes "?".
  KeepByte,
  // The whole result is empty. The text ends at its first zero byte and every sequence gives
  // one 16-bit unit: a lead byte whose bits below the top two are 0xxxxx takes two bytes,
  // 1xxxxx three, so the bytes 0xA0..0xBF and from 0xE0 up all start three-byte sequences.
  EmptyResult,
};

std::u16string DecodeUtf8(std::string_view text, TUtf8BadSequence rule);

// How the encoder writes a surrogate pair: joined into the four bytes of its code point, or
// each unit on its own as three bytes. A lone surrogate is three bytes either way.
enum class TUtf16Pairs { Join, EachUnit };

std::string EncodeUtf8(std::u16string_view wide, TUtf16Pairs pairs);

}  // namespace zk
