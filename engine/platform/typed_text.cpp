#include "engine/platform/typed_text.h"

namespace zk {

std::vector<uint8_t> CharsFromTypedText(std::string_view utf8) {
  std::vector<uint8_t> chars;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    const unsigned char lead = s[i];
    // The length of the sequence the lead byte starts; a stray continuation byte stands alone.
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
      length = 2;
    }
    size_t valid = 1;
    while (valid < length && i + valid < n && (s[i + valid] & 0xC0) == 0x80) ++valid;
    if (valid < length) {
      i += valid;  // a sequence cut short is dropped with the bytes it had
      continue;
    }
    if (length == 1) {
      if (lead >= 0x20 && lead <= 0x7E) chars.push_back(lead);
    } else if (length == 2) {
      const unsigned code = ((lead & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
      if (code >= 0xA0 && code <= 0xFF) chars.push_back(static_cast<uint8_t>(code));
    }
    i += length;
  }
  return chars;
}

std::vector<PlatformEvent> KeyEventsOfTypedText(std::string_view utf8, uint32_t modifiers) {
  std::vector<PlatformEvent> events;
  for (uint8_t c : CharsFromTypedText(utf8)) {
    PlatformEvent e;
    e.character = c;
    e.modifiers = modifiers;
    e.kind = PlatformEventKind::KeyDown;
    events.push_back(e);
    e.kind = PlatformEventKind::KeyUp;
    events.push_back(e);
  }
  return events;
}

}  // namespace zk
