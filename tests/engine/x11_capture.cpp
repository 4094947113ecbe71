/*
 * Test helpers that reach an SDL window through the X server directly; each first asks SDL for the
 * X display and window behind the SDL_Window, and returns false or an empty result when SDL
 * reports another windowing subsystem. The capture and the title are read on SDL's own connection
 * after an XSync, so the requests SDL has queued are handled first. The pointer and cover helpers
 * open a second connection of their own, so the program sees their effects only as events from the
 * server, and they close it before returning. HaveDisplay and StartSdlPlatform keep retrying for
 * up to kDisplayWait while the server is still starting.
 */
#include "x11_capture.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/exception.h"

namespace zk::test {

namespace {

// Fills display and xwindow from SDL's window-manager info; returns false for a null window, a
// failed query or a non-X11 subsystem, and then the outputs must not be used.
bool X11Of(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo expects the caller's compiled SDL version in info.version before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

}  // namespace

bool CaptureWindow(SDL_Window* window, WindowCapture& out) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, display, xwindow)) return false;
  // Waits until the server has handled everything sent on SDL's connection, so the image shows
  // what was drawn so far.
  XSync(display, False);
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display, xwindow, &attrs)) return false;
  // Reads the whole window at its current size in ZPixmap form; a null image is treated as
  // failure.
  XImage* image = XGetImage(display, xwindow, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image) return false;
  out.width = attrs.width;
  out.height = attrs.height;
  // Row-major, top row first: pixel (x, y) lands at y * width + x, so (2, 1) in a 4-wide capture
  // is index 6.
  out.pixels.resize(size_t(out.width) * out.height);
  // Only the low 24 bits of each pixel value are kept, giving the 0x00RRGGBB layout the capture
  // promises.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[size_t(y) * out.width + x] =
          static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  return true;
}

std::string XWindowTitle(SDL_Window* window) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, display, xwindow)) return {};
  XSync(display, False);
  // With False, XInternAtom creates the atom on the server if it does not exist yet.
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  // Asks for up to 1024 32-bit units of _NET_WM_NAME typed UTF8_STRING; count is the number of
  // items read, which are bytes for this type, so the title is copied without relying on a
  // terminator.
  if (XGetWindowProperty(display, xwindow, net_name, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

bool MovePointer(SDL_Window* window, int x, int y) {
  Display* sdl_display;
  Window xwindow;
  if (!X11Of(window, sdl_display, xwindow)) return false;
  // A separate connection, so the warp reaches the program only as events from the server; SDL's
  // display serves only to find the window id.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // With no source window, the pointer goes to (x, y) relative to xwindow's origin.
  XWarpPointer(display, None, xwindow, 0, 0, 0, 0, x, y);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool ClickPointer(SDL_Window* window, int x, int y) {
  // A one-point path: DragPointer moves there, presses, and releases without further motion.
  const std::pair<int, int> place[] = {{x, y}};
  return DragPointer(window, place);
}

bool DragPointer(SDL_Window* window, std::span<const std::pair<int, int>> path) {
  Display* sdl_display;
  Window xwindow;
  // An empty path is refused before any connection is opened.
  if (path.empty() || !X11Of(window, sdl_display, xwindow)) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event_base, error_base, major, minor;
  // done is false without the XTest extension, which skips both the loop and the release.
  bool done = XTestQueryExtension(display, &event_base, &error_base, &major, &minor);
  // XTest motion is absolute on the root window, so each point is first translated from window
  // coordinates; screen -1 means the current screen. The button goes down only after reaching the
  // first point (i == 0). The && chain ends the loop at the first failing call.
  for (size_t i = 0; done && i < path.size(); ++i) {
    Window child;
    int root_x = 0, root_y = 0;
    done = XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), path[i].first,
                                 path[i].second, &root_x, &root_y, &child) &&
           XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime) &&
           (i > 0 || XTestFakeButtonEvent(display, Button1, True, CurrentTime));
  }
  // Released at the last point reached, and only when every step before it succeeded.
  done = done && XTestFakeButtonEvent(display, Button1, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return done;
}

bool CoverAndUncover(SDL_Window* window) {
  Display* sdl_display;
  Window xwindow;
  if (!X11Of(window, sdl_display, xwindow)) return false;
  // Flushes SDL's pending requests to the server before the cover appears.
  XSync(sdl_display, False);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XWindowAttributes attrs;
  Window child;
  int x = 0, y = 0;
  // The cover's size comes from the window's attributes and its position from translating the
  // window's origin to root coordinates; on failure the private connection is closed before
  // returning.
  if (!XGetWindowAttributes(display, xwindow, &attrs) ||
      !XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
    XCloseDisplay(display);
    return false;
  }
  XSetWindowAttributes set;
  // override_redirect keeps the window manager from moving or decorating the cover, so it lies
  // exactly over the window.
  set.override_redirect = True;
  set.background_pixel = WhitePixel(display, DefaultScreen(display));
  Window cover = XCreateWindow(display, DefaultRootWindow(display), x, y, attrs.width, attrs.height,
                               0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &set);
  // Shown on top and synced so it is really mapped before being unmapped; taking it away uncovers
  // the window's whole area.
  XMapRaised(display, cover);
  XSync(display, False);
  XUnmapWindow(display, cover);
  XDestroyWindow(display, cover);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool HaveDisplay() {
  // Once the server has answered it stays up for the whole run.
  static bool answered = false;
  // Set only after a successful connection, so a failed call is retried in full by the next one.
  if (answered) return true;
  const char* name = std::getenv("DISPLAY");
  // An unset or empty DISPLAY returns false at once, without waiting.
  if (!name || !name[0]) return false;
  // The test command starts the server just before the tests; on a busy machine it may take a
  // while to accept connections. A display that never answers is no display.
  const auto give_up = std::chrono::steady_clock::now() + kDisplayWait;
  for (;;) {
    if (Display* display = XOpenDisplay(nullptr)) {
      XSync(display, False);
      XCloseDisplay(display);
      answered = true;
      return true;
    }
    // Checked only after a failed attempt, so at least one attempt is always made; attempts are
    // 100 ms apart.
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::unique_ptr<TSdlPlatform> StartSdlPlatform() {
  // Retries construction every 200 ms while it throws Exception; after kDisplayWait the last one
  // is rethrown, and other exception types pass through at once.
  const auto give_up = std::chrono::steady_clock::now() + kDisplayWait;
  for (;;) {
    try {
      return std::make_unique<TSdlPlatform>();
    } catch (const Exception&) {
      // SDL's video found no server to talk to this time; it is shut down again, so a later
      // start begins afresh.
      if (std::chrono::steady_clock::now() >= give_up) throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

}  // namespace zk::test
