#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/platform/audio_output.h"

namespace zk {

// The engine's view of the operating system: one window or a full-screen display showing the
// finished frame, the input events, the pointer, the system cursor, a monotonic clock and the
// browser. The SDL backend talks to a real display; the headless backend keeps everything in
// memory for tests. Only this layer reads the clock or calls SDL for video and events.

// Modifier bits of the engine's modifier word.
inline constexpr uint32_t kModCommand = 0x100;
inline constexpr uint32_t kModShift = 0x200;
inline constexpr uint32_t kModCapsLock = 0x400;
inline constexpr uint32_t kModOption = 0x800;
inline constexpr uint32_t kModControl = 0x1000;

// Mouse buttons of events.
inline constexpr int kButtonNone = 0;
inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonRight = 2;
inline constexpr int kButtonMiddle = 3;

// Held-button mask of MouseState: bit 0 left, bit 1 right, bit 2 middle.
inline constexpr uint32_t kHeldLeft = 1;
inline constexpr uint32_t kHeldRight = 2;
inline constexpr uint32_t kHeldMiddle = 4;

// Character codes of the keys without a printable character.
inline constexpr uint8_t kKeyHome = 1;
inline constexpr uint8_t kKeyKeypadEnter = 3;
inline constexpr uint8_t kKeyEnd = 4;
inline constexpr uint8_t kKeyHelp = 5;
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyPageUp = 11;
inline constexpr uint8_t kKeyPageDown = 12;
inline constexpr uint8_t kKeyReturn = 13;
inline constexpr uint8_t kKeyFunction = 16;
inline constexpr uint8_t kKeyEscape = 27;
inline constexpr uint8_t kKeyArrowLeft = 28;
inline constexpr uint8_t kKeyArrowRight = 29;
inline constexpr uint8_t kKeyArrowUp = 30;
inline constexpr uint8_t kKeyArrowDown = 31;
inline constexpr uint8_t kKeyDelete = 127;

enum class PlatformEventKind {
  MouseDown,        // button, clicks, modifiers
  MouseUp,          // button, modifiers
  MouseMove,        // pointer moved, with or without buttons held
  KeyDown,          // character, modifiers (also sent for key repeats)
  KeyUp,            // character, modifiers
  AppActivated,     // the program got the input focus
  AppDeactivated,   // the program lost the input focus
  AppHidden,        // the full-screen display was hidden or minimised
  AppQuit,          // the system asks the program to end
  Terminate,        // a signal (SIGTERM, SIGINT) ends the program: no question is asked
  WindowClose,      // the window's close button
  WindowCollapsed,  // the window was minimised
  WindowExpanded,   // the window was restored from minimised
  WindowShown,
  WindowHidden,
};

struct PlatformEvent {
  PlatformEventKind kind = PlatformEventKind::MouseMove;
  int button = kButtonNone;  // mouse events; kButtonNone when the event names no button
  int clicks = 0;            // mouse down: click count; 0 when the system gave none
  char16_t character = 0;    // key events: the key codes above, or the typed character
  uint32_t modifiers = 0;    // modifier word at the moment of the event
};

// The pointer as the engine sees it: in a window relative to the top-left corner of its content
// area, in full screen in the coordinates of the frame shown.
struct MouseState {
  int x = 0;
  int y = 0;
  uint32_t buttons = 0;     // kHeld* bits
  bool in_content = false;  // the pointer lies over the content area
};

// An area of the frame: columns x .. x + width - 1, rows y .. y + height - 1.
struct PlatformRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // Monotonic microseconds since an arbitrary origin.
  virtual uint64_t Microseconds() = 0;
  // Waits until Microseconds() reaches `when` (at once when it already has).
  virtual void WaitUntil(uint64_t when) = 0;
  // Waits until an event is queued or Microseconds() reaches `until`, whichever comes first;
  // true when an event is queued (it stays queued for PollEvent). An event the engine would not
  // be given may end the wait too.
  virtual bool WaitForEvent(uint64_t until) = 0;
  // Whole seconds of the wall clock, for seeding.
  virtual uint32_t WallClockSeconds() = 0;

  // Size of the main display in pixels.
  virtual void GetDisplaySize(int& width, int& height) = 0;

  // Opens a window whose content area is width x height with its top-left corner at (x, y).
  // Answers false and leaves no window when that fails. At most one display exists at a time.
  virtual bool CreateWindow(int x, int y, int width, int height, const std::string& title) = 0;
  // Covers the main display, showing frames of width x height scaled to fit with their aspect
  // kept (bars fill the rest). Answers false when no display could be made.
  virtual bool CreateFullScreen(int width, int height) = 0;
  // Top-left corner of the window's content area; false without a window.
  virtual bool GetWindowPosition(int& x, int& y) = 0;
  virtual bool IsWindowCollapsed() = 0;
  // Sets the window title (UTF-8); false without a window.
  virtual bool SetWindowTitle(const std::string& title) = 0;
  // Removes the window or the full-screen display, if any.
  virtual void DestroyDisplay() = 0;

  // Shows one frame: width x height words 0xAARRGGBB, rows top-down without gaps. Alpha is
  // ignored. Changed names the areas that differ from the frame presented before; only they are
  // taken from Pixels. Empty means the whole frame, and so does any present after the display
  // was created or the frame size changed. Does nothing without a display. The platform shows
  // the last frame again by itself whenever the window system asks for a repaint.
  virtual void Present(const uint32_t* pixels, int width, int height,
                       std::span<const PlatformRect> changed) = 0;

  // Takes the next queued event without waiting; false when none is queued.
  virtual bool PollEvent(PlatformEvent& event) = 0;
  // The pointer and the held buttons now.
  virtual MouseState GetMouseState() = 0;

  virtual void SetSystemCursorVisible(bool visible) = 0;

  // Opens the URL in the user's browser; the caller has checked its scheme.
  virtual bool OpenURL(const std::string& url) = 0;

  // Where the engine's audio plays: the system's audio device, or for the headless platform an
  // output that renders as its virtual clock advances.
  virtual std::unique_ptr<IAudioOutput> CreateAudioOutput() = 0;
};

// The SDL backend; throws Exception when SDL's video cannot start or, unless SDL_VIDEODRIVER
// chose one, finds only a driver that shows nothing (off-screen, dummy).
std::unique_ptr<IPlatform> CreateSdlPlatform();

// Shows Text in an error box of the desktop, titled Title, and waits until the player closes
// it, where a window can open; does nothing without a display, or when SDL_VIDEODRIVER names a
// driver that shows nothing. For failures that end the program before it has a window.
void ShowErrorBox(const std::string& title, const std::string& text);

// The platform that the application object creates: the SDL backend unless a factory was set
// (tests and headless runs set one). An empty factory restores the SDL backend.
using TPlatformFactory = std::function<std::unique_ptr<IPlatform>()>;
void SetPlatformFactory(TPlatformFactory factory);
std::unique_ptr<IPlatform> CreatePlatform();

}  // namespace zk
