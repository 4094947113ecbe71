#pragma once

#include <SDL2/SDL.h>
#include <signal.h>

#include <deque>
#include <map>
#include <string>
#include <thread>

#include "engine/platform/click_counter.h"
#include "engine/platform/platform.h"

namespace zk {

// The platform on SDL2: one SDL window, windowed or covering the desktop, presenting frames
// through a streaming ARGB8888 texture with blending off. The texture keeps the last frame, so
// a present uploads only the changed areas and a repaint the window system asks for needs
// nothing from the engine. SIGTERM and SIGINT become a Terminate event while the platform
// exists.
class TSdlPlatform : public IPlatform {
 public:
  // Starts SDL's video; throws Exception when it cannot.
  TSdlPlatform();
  ~TSdlPlatform() override;
  TSdlPlatform(const TSdlPlatform&) = delete;
  TSdlPlatform& operator=(const TSdlPlatform&) = delete;

  uint64_t Microseconds() override;
  void WaitUntil(uint64_t when) override;
  bool WaitForEvent(uint64_t until) override;
  uint32_t WallClockSeconds() override;

  void GetDisplaySize(int& width, int& height) override;
  bool CreateWindow(int x, int y, int width, int height, const std::string& title) override;
  bool CreateFullScreen(int width, int height) override;
  bool GetWindowPosition(int& x, int& y) override;
  bool IsWindowCollapsed() override;
  bool SetWindowTitle(const std::string& title) override;
  void DestroyDisplay() override;

  void Present(const uint32_t* pixels, int width, int height,
               std::span<const PlatformRect> changed) override;

  bool PollEvent(PlatformEvent& event) override;
  MouseState GetMouseState() override;
  void SetSystemCursorVisible(bool visible) override;
  bool OpenURL(const std::string& url) override;
  std::unique_ptr<IAudioOutput> CreateAudioOutput() override;

  // The SDL window of the current display; null without one.
  SDL_Window* Window() const { return window_; }
  bool IsFullScreen() const { return window_ && full_screen_; }
  // Frames shown since the platform was made: those presented, and the repaints the window
  // system asked for.
  int FramesPresented() const { return frames_presented_; }
  int Repaints() const { return repaints_; }

 private:
  bool CreateRenderer();
  void StartSignalWaker();
  void StopSignalWaker();
  bool Translate(const SDL_Event& sdl, PlatformEvent& event);
  void ApplyCursor();
  // Shows the texture's frame (letterboxed in full screen); false when there is none.
  bool ShowTexture();
  // Repaints for the window events that need it; true when the event was one of ours.
  bool HandleRepaint(const SDL_Event& sdl);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  // The texture holds a whole frame (it is made empty, and filled by the first present).
  bool texture_filled_ = false;
  int frames_presented_ = 0;
  int repaints_ = 0;
  bool full_screen_ = false;
  std::string title_;
  bool cursor_wanted_ = true;
  // Characters sent with key presses, by scancode, so that the release carries the same one.
  std::map<SDL_Scancode, int> pressed_chars_;
  // Key events of a typed text still to be taken by PollEvent.
  std::deque<PlatformEvent> typed_;
  // Where the pointer was and which buttons were held at the last pointer event taken by
  // PollEvent, in the window's content area.
  struct EventPointer {
    int x = 0;
    int y = 0;
    uint32_t held = 0;  // kHeld* bits
  };
  EventPointer pointer_;
  // The event PollEvent took last was a pointer event (and pointer_ is its state).
  bool pointer_event_taken_ = false;
  // The click counts of the window's presses.
  TClickCounter clicks_;
  // The handlers that SIGTERM and SIGINT had before, restored when the platform goes.
  struct sigaction old_term_ {};
  struct sigaction old_int_ {};
  // The pipe from the signal handler to the thread that wakes SDL's wait; -1 without one.
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
  std::thread waker_;
};

}  // namespace zk
