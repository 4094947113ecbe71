#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/platform/platform.h"

namespace zk {

// The one-byte character codes of a typed UTF-8 text, in order: each printable character the
// codes can carry, ASCII from the space to "~" and the Latin-1 letters and signs from U+00A0
// to U+00FF. Control characters, characters above U+00FF and malformed bytes are left out.
std::vector<uint8_t> CharsFromTypedText(std::string_view utf8);

// The key events that stand for a typed text that came without a key of its own (a letter of
// a key the engine has no code for, a composed or an input method's character): a key down and
// a key up for each character of CharsFromTypedText, with Modifiers.
std::vector<PlatformEvent> KeyEventsOfTypedText(std::string_view utf8, uint32_t modifiers);

}  // namespace zk
