#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace zk {

// Character code of an SDL key as the engine's key events carry it: Return 13, keypad Enter 3,
// Escape 27, Backspace 8, Tab 9, Home 1, End 4, Page Up 11, Page Down 12, forward Delete 127,
// Insert 5, arrows 28 left, 29 right, 30 up, 31 down, function keys 16, printable ASCII as is
// (letters in upper case when Shift or Caps Lock, but not both, is on); the keypad's digits and
// point are its navigation keys (Home, arrows, Delete...): what they type with Num Lock on is the
// text that comes with them. -1 for the modifier keys and for keys that have no character, which
// send no key event.
int CharFromSdlKey(SDL_Keycode key, uint16_t sdl_mod);

// Whether Key is one of the keypad's digits or its point, which type with Num Lock on and move
// or delete with it off.
bool IsKeypadDigitKey(SDL_Keycode key);

// Modifier word of SDL's modifier state: Ctrl and the GUI key give Command 0x100, Shift 0x200,
// Caps Lock 0x400, Alt 0x800. Nothing gives Control 0x1000.
uint32_t ModifiersFromSdl(uint16_t sdl_mod);

}  // namespace zk
