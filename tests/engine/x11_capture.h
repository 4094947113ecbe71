#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sdl_platform.h"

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
// How long the tests of real windows wait for the X server to answer.
inline constexpr std::chrono::seconds kDisplayWait{60};
// Whether the display named by DISPLAY answers, waiting up to kDisplayWait for its server to
// accept connections (tests of real windows skip without one; none is waited for without
// DISPLAY).
bool HaveDisplay();
// The SDL backend, its start tried again until kDisplayWait has passed when SDL's video cannot
// reach the display yet; throws as the backend does when it never can.
std::unique_ptr<TSdlPlatform> StartSdlPlatform();
// Moves the pointer to (X, Y) of the window's content, from a connection of its own, as a
// mouse moved without a button would: the program learns of it only through the X server.
bool MovePointer(SDL_Window* window, int x, int y);
// Moves the pointer to (X, Y) of the window's content and clicks the left button there through
// the X server's test extension, as a real mouse would: the program sees a move, a press and a
// release. False without the extension.
bool ClickPointer(SDL_Window* window, int x, int y);
// The same for a drag, sent at once as a quick hand makes it: the pointer moves to the path's
// first point, the left button goes down there, the pointer moves through the other points in
// turn and the button comes up at the last.
bool DragPointer(SDL_Window* window, std::span<const std::pair<int, int>> path);
// Puts a white window over the whole window and takes it away again, so that the X server
// asks the window to repaint what was covered.
bool CoverAndUncover(SDL_Window* window);

}  // namespace zk::test
