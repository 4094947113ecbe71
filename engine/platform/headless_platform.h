#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/typed_text.h"

namespace zk {

// The platform without a display: the window or full screen is only a record, the presented
// frame is kept in memory, time is virtual and moves only when told to, and the events are a
// queue that the test fills.
class THeadlessPlatform : public IPlatform {
 public:
  enum class DisplayKind { None, Window, FullScreen };

  explicit THeadlessPlatform(int display_width = 1280, int display_height = 1024);

  uint64_t Microseconds() override { return now_us_; }
  // Moves the virtual clock forward to `when`; it never goes back.
  void WaitUntil(uint64_t when) override;
  // Nothing can arrive while the virtual clock moves: true at once when an event is queued,
  // else the clock moves forward to `until`.
  bool WaitForEvent(uint64_t until) override;
  uint32_t WallClockSeconds() override { return wall_seconds_; }

  void GetDisplaySize(int& width, int& height) override;
  bool CreateWindow(int x, int y, int width, int height, const std::string& title) override;
  bool CreateFullScreen(int width, int height) override;
  bool GetWindowPosition(int& x, int& y) override;
  bool IsWindowCollapsed() override { return display_ == DisplayKind::Window && collapsed_; }
  bool SetWindowTitle(const std::string& title) override;
  void DestroyDisplay() override;

  // Keeps the frame as a window would show it: only the changed areas are taken from Pixels.
  void Present(const uint32_t* pixels, int width, int height,
               std::span<const PlatformRect> changed) override;

  bool PollEvent(PlatformEvent& event) override;
  MouseState GetMouseState() override { return mouse_; }
  void SetSystemCursorVisible(bool visible) override { cursor_visible_ = visible; }
  bool OpenURL(const std::string& url) override;
  // An output that renders the mixer as the virtual clock advances (none while audio is
  // switched off). At most one exists at a time.
  std::unique_ptr<IAudioOutput> CreateAudioOutput() override;

  // Test controls.
  // Moves the virtual clock forward; the audio output renders what that time plays.
  void AdvanceMilliseconds(uint64_t ms) { AdvanceTo(now_us_ + ms * 1000); }
  // Sets the virtual clock, forward or back, without rendering audio for the jump.
  void SetMicroseconds(uint64_t us) { now_us_ = us; }
  void SetWallClockSeconds(uint32_t s) { wall_seconds_ = s; }
  void PushEvent(const PlatformEvent& event) { events_.push_back(event); }
  // Queues the key events that a text typed in the window (UTF-8, as the window system's
  // text-input events carry it) gives on the SDL platform.
  void PushTypedText(std::string_view utf8, uint32_t modifiers = 0) {
    for (const PlatformEvent& e : KeyEventsOfTypedText(utf8, modifiers)) events_.push_back(e);
  }
  size_t PendingEvents() const { return events_.size(); }
  void SetMouse(int x, int y, uint32_t buttons = 0, bool in_content = true) {
    mouse_ = MouseState{x, y, buttons, in_content};
  }
  void SetCollapsed(bool collapsed) { collapsed_ = collapsed; }
  // The user drags the window to another place.
  void MoveWindow(int x, int y) {
    window_x_ = x;
    window_y_ = y;
  }
  // The next window creations fail while set.
  void SetWindowCreationFails(bool fails) { window_fails_ = fails; }
  void SetOpenURLFails(bool fails) { url_fails_ = fails; }
  // Without audio, the outputs created find no device.
  void SetAudioAvailable(bool available) { audio_available_ = available; }

  // Observations.
  DisplayKind Display() const { return display_; }
  int WindowX() const { return window_x_; }
  int WindowY() const { return window_y_; }
  int DisplayWidth() const { return width_; }  // size of the window or full-screen frame
  int DisplayHeight() const { return height_; }
  const std::string& Title() const { return title_; }
  int WindowsCreated() const { return windows_created_; }
  int FullScreensCreated() const { return full_screens_created_; }
  int DestroyDisplayCalls() const { return destroy_calls_; }
  bool CursorVisible() const { return cursor_visible_; }
  const std::vector<std::string>& OpenedURLs() const { return opened_urls_; }
  // The audio output of the engine, while it exists.
  THeadlessAudioOutput* AudioOutput() const { return audio_; }

  // The frame shown, made of what was presented since the display was created.
  int PresentCount() const { return present_count_; }
  // The areas the last present took from the engine's frame (one covering all of it when it
  // took the whole frame).
  const std::vector<PlatformRect>& LastPresentAreas() const { return last_areas_; }
  int FrameWidth() const { return frame_width_; }
  int FrameHeight() const { return frame_height_; }
  const std::vector<uint32_t>& Frame() const { return frame_; }
  uint32_t FramePixel(int x, int y) const { return frame_.at(size_t(y) * frame_width_ + x); }

 private:
  void RemoveDisplay();
  void AdvanceTo(uint64_t us);

  uint64_t now_us_ = 0;
  uint32_t wall_seconds_ = 0;
  int screen_width_;
  int screen_height_;
  DisplayKind display_ = DisplayKind::None;
  int window_x_ = 0;
  int window_y_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string title_;
  bool collapsed_ = false;
  bool window_fails_ = false;
  bool url_fails_ = false;
  int windows_created_ = 0;
  int full_screens_created_ = 0;
  int destroy_calls_ = 0;
  bool cursor_visible_ = true;
  std::vector<std::string> opened_urls_;
  bool audio_available_ = true;
  THeadlessAudioOutput* audio_ = nullptr;  // owned by the engine's audio device
  friend class THeadlessPlatformAudio;
  std::deque<PlatformEvent> events_;
  MouseState mouse_;
  int present_count_ = 0;
  int frame_width_ = 0;
  int frame_height_ = 0;
  std::vector<uint32_t> frame_;
  std::vector<PlatformRect> last_areas_;
  // No frame was presented since the display was created.
  bool frame_stale_ = true;
};

}  // namespace zk
