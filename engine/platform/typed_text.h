#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/platform.h"

namespace zk {

// The characters of a typed UTF-8 text, in order, as the 16-bit codes key events carry: each
// printable character of the Basic Multilingual Plane, ASCII from the space to "~" and
// everything from U+00A0 up. Control characters, characters beyond U+FFFF (which no one code
// holds), surrogate codes, non-characters and malformed bytes are left out.
std::u16string CharsFromTypedText(std::string_view utf8);

// The code of a typed text that is exactly one such character; -1 otherwise.
int CharFromTypedText(std::string_view utf8);

// The key events that stand for a typed text that came without a key of its own (a letter of
// a key the engine has no code for, a composed or an input method's character): a key down and
// a key up for each character of CharsFromTypedText, with Modifiers.
std::vector<PlatformEvent> KeyEventsOfTypedText(std::string_view utf8, uint32_t modifiers);

}  // namespace zk
