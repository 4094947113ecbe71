/*
 * Checks DecodeUtf8 under its three rules for bad sequences, and EncodeUtf8 with surrogate pairs
 * either joined into one sequence or written one unit at a time. Each case lists the expected
 * result under every rule, so the rules can be compared line by line.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

// Each bad sequence under each rule. Well-formed text reads the same under all three.
TEST(Utf8Codec, BadSequencesUnderEachRule) {
  using R = TUtf8BadSequence;
  // Under EmptyResult, a zero byte cuts the result short, as the "a" results show, and a four-byte
  // sequence or a stray byte empties it. The other two rules keep the zero unit and go on.
  const struct {
    const char* what;
    std::string bytes;
    std::u16string replace, keep_byte, empty_result;
  } cases[] = {
      {"well formed", "A\xC3\xA9\xE2\x82\xAC", u"A\u00E9\u20AC", u"A\u00E9\u20AC",
       u"A\u00E9\u20AC"},
      {"surrogate half as three bytes", "\xED\xA0\xBD", u"\xD83D", u"\xD83D", u"\xD83D"},
      {"four bytes", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", u"\xD83D\xDE00", u""},
      {"stray continuation byte", "a\x80z", u"a\xFFFDz", u"a\u0080z", u""},
      {"cut off by the end", "a\xE2\x82", u"a\xFFFD\xFFFD", u"a\u00E2\u0082", u""},
      {"lead byte of no length", "\xF8\x80\x80", u"\xFFFD\xFFFD\xFFFD", u"\u00F8\u0080\u0080",
       u"\x8000"},
      {"zero byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3),
       u"a"},
      {"zero byte before a bad one", std::string("a\0\x80", 3), std::u16string(u"a\0\xFFFD", 3),
       std::u16string(u"a\0\u0080", 3), u"a"},
  };
  // KeepByte turns each bad byte into the code unit of the same value; for example 0x80 becomes
  // U+0080. Replace gives one U+FFFD per bad byte, so the two cut-off bytes after "a" give two.
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes, R::Replace), c.replace) << c.what;
    EXPECT_EQ(DecodeUtf8(c.bytes, R::KeepByte), c.keep_byte) << c.what;
    EXPECT_EQ(DecodeUtf8(c.bytes, R::EmptyResult), c.empty_result) << c.what;
  }
  // Four bytes that spell no character of the 16-bit range keep a mark in document texts.
  EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80", R::KeepByte), u"?");
  // All four bytes of such a sequence give a single "?", not one per byte.
  EXPECT_EQ(DecodeUtf8("\xF0\x80\x80\x80", R::KeepByte), u"?");
}

TEST(Utf8Codec, PairsJoinedOrEachUnitOnItsOwn) {
  const struct {
    std::u16string wide;
    std::string joined, each_unit;
  } cases[] = {
      {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC", "A\xC3\xA9\xE2\x82\xAC"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
      {u"\xD83Dx", "\xED\xA0\xBDx", "\xED\xA0\xBDx"},
      {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD", "\xED\xB8\x80\xED\xA0\xBD"},
  };
  // Join writes a high-then-low pair as one four-byte sequence. A lone high half, or a low half
  // before a high one, is written unit by unit under both modes.
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeUtf8(c.wide, TUtf16Pairs::Join), c.joined);
    EXPECT_EQ(EncodeUtf8(c.wide, TUtf16Pairs::EachUnit), c.each_unit);
    // What is joined reads back as the same units.
    EXPECT_EQ(DecodeUtf8(c.joined, TUtf8BadSequence::Replace), c.wide);
  }
}

}  // namespace
}  // namespace zk
