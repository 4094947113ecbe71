/*
 * Tests conversion of typed UTF-8 text into UTF-16 character codes and into key events.
 * CharsFromTypedText keeps printable code points of the basic plane. It drops control characters
 * (C0, DEL, C1), code points above U+FFFF, surrogates, non-characters and malformed bytes, and a
 * cut-short sequence drops only itself. CharFromTypedText gives the code of a text that is exactly
 * one accepted character, and -1 otherwise. KeyEventsOfTypedText turns each kept character into a
 * key-down and key-up pair carrying the given modifiers.
 */
#include "engine/platform/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zk {
namespace {

TEST(TypedTextTest, PrintableCharactersOfTheBasicPlaneBecomeTheirCodes) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string codes;
  };
  const Case cases[] = {
      {"ASCII", "Ab ~", u"Ab ~"},
      {"Latin-1 letters", "\xC3\xBC\xC3\xA9\xC3\x9F\xC3\x80\xC3\xBF",
       u"\u00FC\u00E9\u00DF\u00C0\u00FF"},
      {"no-break space and signs", "\xC2\xA0\xC2\xA3", u"\u00A0\u00A3"},
      {"letters beyond Latin-1",
       "\xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x91 \xD0\xA8 \xCE\xA9 \xE2\x82\xAC",
       u"\u0141\u00F3d\u017A \u0151 \u0428 \u03A9 \u20AC"},
      {"control characters", "a\tb\r\n\x7F", u"ab"},
      {"C1 controls", "\xC2\x85x", u"x"},
      {"beyond U+FFFF", "\xF0\x9F\x98\x80z", u"z"},
      {"surrogate codes and non-characters", "\xED\xA0\x80\xEF\xBF\xBE\xEF\xB7\x90y", u"y"},
      {"overlong and stray bytes", "\xC0\xBC\x80\xE0\x81\x81\xC3", u""},
      {"a sequence cut short", "\xE2\x82q", u"q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CharsFromTypedText(c.utf8), c.codes);
  }
}

TEST(TypedTextTest, ATextOfOneCharacterGivesItsCode) {
  const struct {
    std::string utf8;
    int code;
  } cases[] = {
      {"a", 'a'},
      {"\xC3\xA9", 0xE9},
      {"\xC5\x82", 0x142},
      {"\xE2\x82\xAC", 0x20AC},
      {"\xF0\x9F\x98\x80", -1},
      {"ab", -1},
      {"", -1},
      {"\xC3", -1},
      {"\x01", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CharFromTypedText(c.utf8), c.code) << c.utf8;
}

TEST(TypedTextTest, EachCharacterIsAKeyDownAndAKeyUp) {
  const std::vector<PlatformEvent> events = KeyEventsOfTypedText("\xC3\xBCx", kModShift);
  ASSERT_EQ(events.size(), 4u);
  const PlatformEventKind kinds[] = {PlatformEventKind::KeyDown, PlatformEventKind::KeyUp,
                                     PlatformEventKind::KeyDown, PlatformEventKind::KeyUp};
  // Each character appears twice in a row, once for its key-down and once for its key-up, and
  // U+00FC arrives as one UTF-16 code.
  const char16_t chars[] = {0xFC, 0xFC, 'x', 'x'};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[i].character, chars[i]) << i;
    EXPECT_EQ(events[i].modifiers, kModShift) << i;
  }
}

}  // namespace
}  // namespace zk
