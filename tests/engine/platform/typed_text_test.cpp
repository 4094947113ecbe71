#include "engine/platform/typed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zk {
namespace {

TEST(TypedTextTest, PrintableCharactersUpToLatin1BecomeTheirCodes) {
  struct Case {
    const char* what;
    std::string utf8;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {"ASCII", "Ab ~", {'A', 'b', ' ', '~'}},
      {"Latin-1 letters",
       "\xC3\xBC\xC3\xA9\xC3\x9F\xC3\x80\xC3\xBF",
       {0xFC, 0xE9, 0xDF, 0xC0, 0xFF}},
      {"no-break space and signs", "\xC2\xA0\xC2\xA3", {0xA0, 0xA3}},
      {"control characters", "a\tb\r\n\x7F", {'a', 'b'}},
      {"C1 controls", "\xC2\x85x", {'x'}},
      {"above U+00FF", "\xE2\x82\xAC\xC5\x82\xF0\x9F\x98\x80z", {'z'}},
      {"overlong and stray bytes", "\xC0\xBC\x80\xC3", {}},
      {"a sequence cut short", "\xE2\x82q", {'q'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CharsFromTypedText(c.utf8), c.codes);
  }
}

TEST(TypedTextTest, EachCharacterIsAKeyDownAndAKeyUp) {
  const std::vector<PlatformEvent> events = KeyEventsOfTypedText("\xC3\xBCx", kModShift);
  ASSERT_EQ(events.size(), 4u);
  const PlatformEventKind kinds[] = {PlatformEventKind::KeyDown, PlatformEventKind::KeyUp,
                                     PlatformEventKind::KeyDown, PlatformEventKind::KeyUp};
  const uint8_t chars[] = {0xFC, 0xFC, 'x', 'x'};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[i].character, chars[i]) << i;
    EXPECT_EQ(events[i].modifiers, kModShift) << i;
  }
}

}  // namespace
}  // namespace zk
