#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zk::test {

// What the X server shows of an SDL window: its content, read back after the server has
// processed everything sent so far.
struct WindowCapture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
  uint32_t At(int x, int y) const { return pixels.at(size_t(y) * width + x); }
};

// False when the window is not an X11 window or cannot be read.
bool CaptureWindow(SDL_Window* window, WindowCapture& out);
// The window's title as the X server holds it ("" when unknown).
std::string XWindowTitle(SDL_Window* window);
// Whether a display can be opened (tests of real windows skip without one).
bool HaveDisplay();

}  // namespace zk::test
