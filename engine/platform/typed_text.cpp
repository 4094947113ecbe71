#include "engine/platform/typed_text.h"

namespace zk {

namespace {

// Whether a key event can carry Code as a typed character.
bool IsTypedCharacter(uint32_t code) {
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;  // control characters
  if (code >= 0xD800 && code < 0xE000) return false;               // surrogate codes
  if (code >= 0xFDD0 && code < 0xFDF0) return false;               // non-characters
  return code < 0xFFFE;
}

// The character whose UTF-8 sequence starts at I, which moves past it (past the bytes it had when
// it is malformed); -1 when the sequence is malformed, overlong or beyond U+FFFF.
int32_t NextCode(std::string_view utf8, size_t& i) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  const unsigned char lead = s[i];
  // The length of the sequence the lead byte starts; a stray continuation byte stands alone.
  size_t length = 1;
  uint32_t code = lead;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0x80) {
    ++i;
    return -1;
  }
  size_t valid = 1;
  while (valid < length && i + valid < n && (s[i + valid] & 0xC0) == 0x80) {
    code = code << 6 | (s[i + valid] & 0x3Fu);
    ++valid;
  }
  i += valid;
  if (valid < length) return -1;  // a sequence cut short is dropped with the bytes it had
  if ((length == 3 && code < 0x800) || length == 4) return -1;
  return static_cast<int32_t>(code);
}

}  // namespace

std::u16string CharsFromTypedText(std::string_view utf8) {
  std::u16string chars;
  for (size_t i = 0; i < utf8.size();) {
    const int32_t code = NextCode(utf8, i);
    if (code >= 0 && IsTypedCharacter(static_cast<uint32_t>(code)))
      chars.push_back(static_cast<char16_t>(code));
  }
  return chars;
}

int CharFromTypedText(std::string_view utf8) {
  if (utf8.empty()) return -1;
  size_t i = 0;
  const int32_t code = NextCode(utf8, i);
  if (i != utf8.size() || code < 0 || !IsTypedCharacter(static_cast<uint32_t>(code))) return -1;
  return code;
}

std::vector<PlatformEvent> KeyEventsOfTypedText(std::string_view utf8, uint32_t modifiers) {
  std::vector<PlatformEvent> events;
  for (char16_t c : CharsFromTypedText(utf8)) {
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
