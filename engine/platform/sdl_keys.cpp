#include "engine/platform/sdl_keys.h"

#include <SDL2/SDL_keycode.h>

#include "engine/platform/platform.h"

namespace zk {

int CharFromSdlKey(SDL_Keycode key, uint16_t sdl_mod) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
      return kKeyReturn;
    case SDLK_KP_ENTER:
      return kKeyKeypadEnter;
    case SDLK_ESCAPE:
      return kKeyEscape;
    case SDLK_BACKSPACE:
      return kKeyBackspace;
    case SDLK_TAB:
      return kKeyTab;
    case SDLK_HOME:
      return kKeyHome;
    case SDLK_END:
      return kKeyEnd;
    case SDLK_PAGEUP:
      return kKeyPageUp;
    case SDLK_PAGEDOWN:
      return kKeyPageDown;
    case SDLK_DELETE:
      return kKeyDelete;
    case SDLK_INSERT:
    case SDLK_HELP:
      return kKeyHelp;
    case SDLK_LEFT:
      return kKeyArrowLeft;
    case SDLK_RIGHT:
      return kKeyArrowRight;
    case SDLK_UP:
      return kKeyArrowUp;
    case SDLK_DOWN:
      return kKeyArrowDown;
    case SDLK_KP_DIVIDE:
      return '/';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_KP_EQUALS:
      return '=';
    default:
      break;
  }
  // The keypad's digit keys are named by their digits whatever the state of Num Lock, which SDL
  // does not always know: here they are the navigation keys printed below the digits, and the
  // digit a key types with Num Lock on comes as the text typed with it (the platform takes it).
  if (IsKeypadDigitKey(key)) {
    switch (key) {
      case SDLK_KP_0:
        return kKeyHelp;  // Insert
      case SDLK_KP_PERIOD:
        return kKeyDelete;
      case SDLK_KP_1:
        return kKeyEnd;
      case SDLK_KP_2:
        return kKeyArrowDown;
      case SDLK_KP_3:
        return kKeyPageDown;
      case SDLK_KP_4:
        return kKeyArrowLeft;
      case SDLK_KP_6:
        return kKeyArrowRight;
      case SDLK_KP_7:
        return kKeyHome;
      case SDLK_KP_8:
        return kKeyArrowUp;
      case SDLK_KP_9:
        return kKeyPageUp;
      default:
        return -1;  // the middle key has no character
    }
  }
  if ((key >= SDLK_F1 && key <= SDLK_F12) || (key >= SDLK_F13 && key <= SDLK_F24))
    return kKeyFunction;
  if (key >= 'a' && key <= 'z') {
    bool upper = ((sdl_mod & KMOD_SHIFT) != 0) != ((sdl_mod & KMOD_CAPS) != 0);
    return upper ? key - 'a' + 'A' : key;
  }
  if (key >= ' ' && key <= '~') return key;
  return -1;
}

bool IsKeypadDigitKey(SDL_Keycode key) {
  return key == SDLK_KP_0 || key == SDLK_KP_PERIOD || (key >= SDLK_KP_1 && key <= SDLK_KP_9);
}

uint32_t ModifiersFromSdl(uint16_t sdl_mod) {
  uint32_t mods = 0;
  if (sdl_mod & (KMOD_CTRL | KMOD_GUI)) mods |= kModCommand;
  if (sdl_mod & KMOD_SHIFT) mods |= kModShift;
  if (sdl_mod & KMOD_CAPS) mods |= kModCapsLock;
  if (sdl_mod & KMOD_ALT) mods |= kModOption;
  return mods;
}

}  // namespace zk
