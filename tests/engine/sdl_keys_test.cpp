/*
 * Tests the two SDL input conversions with tables of cases. CharFromSdlKey turns a keycode and its
 * modifier bits into the engine's character code, with -1 for keys that send nothing.
 * ModifiersFromSdl turns the modifier bits into the engine's modifier word.
 */
#include "engine/platform/sdl_keys.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/platform/platform.h"

namespace zk {
namespace {

// Keypad digits map to the same codes as Home, End, Page Up, Page Down, the arrows and Delete
// whether or not Num Lock is on, and KP_5 sends nothing. Shift and Caps Lock each give capitals
// but cancel each other, while Ctrl leaves the letter unchanged.
TEST(SdlKeysTest, KeyTable) {
  struct Case {
    SDL_Keycode key;
    uint16_t mod;
    int ch;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, 13},
      {SDLK_KP_ENTER, KMOD_NONE, 3},  // the engine turns it into 13
      {SDLK_ESCAPE, KMOD_NONE, 27},
      {SDLK_BACKSPACE, KMOD_NONE, 8},
      {SDLK_TAB, KMOD_SHIFT, 9},
      {SDLK_HOME, KMOD_NONE, 1},
      {SDLK_END, KMOD_NONE, 4},
      {SDLK_PAGEUP, KMOD_NONE, 11},
      {SDLK_PAGEDOWN, KMOD_NONE, 12},
      {SDLK_DELETE, KMOD_NONE, 127},
      {SDLK_LEFT, KMOD_NONE, 28},
      {SDLK_RIGHT, KMOD_NONE, 29},
      {SDLK_UP, KMOD_NONE, 30},
      {SDLK_DOWN, KMOD_NONE, 31},
      {SDLK_F1, KMOD_NONE, 16},
      {SDLK_F12, KMOD_NONE, 16},
      {SDLK_SPACE, KMOD_NONE, ' '},
      {SDLK_1, KMOD_NONE, '1'},
      // The keypad's digit keys move and delete; the digits they type with Num Lock on come as
      // text.
      {SDLK_KP_7, KMOD_NONE, 1},
      {SDLK_KP_7, KMOD_NUM, 1},
      {SDLK_KP_1, KMOD_NONE, 4},
      {SDLK_KP_9, KMOD_NONE, 11},
      {SDLK_KP_3, KMOD_NONE, 12},
      {SDLK_KP_4, KMOD_NONE, 28},
      {SDLK_KP_6, KMOD_NONE, 29},
      {SDLK_KP_8, KMOD_CAPS, 30},
      {SDLK_KP_2, KMOD_NUM, 31},
      {SDLK_KP_0, KMOD_NONE, 5},
      {SDLK_KP_PERIOD, KMOD_NONE, 127},
      {SDLK_KP_5, KMOD_NONE, -1},
      {SDLK_KP_PLUS, KMOD_NONE, '+'},
      {SDLK_m, KMOD_NONE, 'm'},
      {SDLK_m, KMOD_LSHIFT, 'M'},
      {SDLK_m, KMOD_CAPS, 'M'},
      {SDLK_m, KMOD_CAPS | KMOD_RSHIFT, 'm'},
      {SDLK_m, KMOD_LCTRL, 'm'},
      {SDLK_SLASH, KMOD_NONE, '/'},
      // Modifier keys and keys without a character send nothing.
      {SDLK_LSHIFT, KMOD_LSHIFT, -1},
      {SDLK_RCTRL, KMOD_NONE, -1},
      {SDLK_LGUI, KMOD_NONE, -1},
      {SDLK_CAPSLOCK, KMOD_NONE, -1},
      {SDLK_PRINTSCREEN, KMOD_NONE, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CharFromSdlKey(c.key, c.mod), c.ch) << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

// Either Ctrl key and either GUI key give kModCommand, Right Alt gives kModOption, and Num Lock is
// dropped.
TEST(SdlKeysTest, ModifierWord) {
  struct Case {
    uint16_t mod;
    uint32_t word;
  } cases[] = {
      {KMOD_NONE, 0},
      {KMOD_LCTRL, kModCommand},
      {KMOD_RCTRL, kModCommand},
      {KMOD_LGUI, kModCommand},
      {KMOD_LCTRL | KMOD_RGUI, kModCommand},
      {KMOD_LSHIFT, kModShift},
      {KMOD_CAPS, kModCapsLock},
      {KMOD_RALT, kModOption},
      {KMOD_NUM, 0},
      {KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT | KMOD_CAPS,
       kModCommand | kModShift | kModOption | kModCapsLock},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModifiersFromSdl(c.mod), c.word) << c.mod;
    // No modifier combination in the table produces kModControl.
    EXPECT_EQ(ModifiersFromSdl(c.mod) & kModControl, 0u);
  }
}

}  // namespace
}  // namespace zk
