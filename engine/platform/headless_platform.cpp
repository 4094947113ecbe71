/*
 * Implements the headless platform as plain state: display calls record size and title, Present
 * patches a kept frame, events come from a queue, and AdvanceTo moves the clock and drives the
 * audio output that registers itself here.
 */
#include "engine/platform/headless_platform.h"

#include <algorithm>

namespace zk {

THeadlessPlatform::THeadlessPlatform(int display_width, int display_height)
    : screen_width_(display_width), screen_height_(display_height) {}

// The engine's audio output: renders as much audio as virtual time passes.
class THeadlessPlatformAudio final : public IAudioOutput {
 public:
  // Registers its inner output so that advances of the platform's clock render audio through it.
  explicit THeadlessPlatformAudio(THeadlessPlatform& platform) : platform_(platform) {
    platform_.audio_ = &output_;
  }
  // Unregisters only if it is still the registered output, so a newer output is not cut off.
  ~THeadlessPlatformAudio() override {
    if (platform_.audio_ == &output_) platform_.audio_ = nullptr;
  }
  // With audio switched off, Open fails as it would on a machine without a device; the output then
  // stays closed.
  bool Open(TMixer& mixer) override { return platform_.audio_available_ && output_.Open(mixer); }
  void Close() override { output_.Close(); }

 private:
  THeadlessPlatform& platform_;
  THeadlessAudioOutput output_;
};

std::unique_ptr<IAudioOutput> THeadlessPlatform::CreateAudioOutput() {
  return std::make_unique<THeadlessPlatformAudio>(*this);
}

void THeadlessPlatform::AdvanceTo(uint64_t us) {
  if (us <= now_us_) return;
  // Whole milliseconds are taken from both absolute times and subtracted, so sub-millisecond steps
  // carry over: going from 0 to 400 µs advances 0 ms, then going to 1100 µs advances 1 ms.
  if (audio_) audio_->Advance(static_cast<uint32_t>(us / 1000 - now_us_ / 1000));
  now_us_ = us;
}

void THeadlessPlatform::WaitUntil(uint64_t when) {
  AdvanceTo(when);
}

bool THeadlessPlatform::WaitForEvent(uint64_t until) {
  if (!events_.empty()) return true;
  AdvanceTo(until);
  return false;
}

void THeadlessPlatform::GetDisplaySize(int& width, int& height) {
  width = screen_width_;
  height = screen_height_;
}

bool THeadlessPlatform::CreateWindow(int x, int y, int width, int height,
                                     const std::string& title) {
  // Any old display goes first, so a failed creation leaves none, and the next present takes a
  // whole frame.
  RemoveDisplay();
  if (window_fails_ || width <= 0 || height <= 0) return false;
  display_ = DisplayKind::Window;
  window_x_ = x;
  window_y_ = y;
  width_ = width;
  height_ = height;
  title_ = title;
  collapsed_ = false;
  ++windows_created_;
  return true;
}

bool THeadlessPlatform::CreateFullScreen(int width, int height) {
  RemoveDisplay();
  if (window_fails_ || width <= 0 || height <= 0) return false;
  display_ = DisplayKind::FullScreen;
  width_ = width;
  height_ = height;
  ++full_screens_created_;
  return true;
}

bool THeadlessPlatform::GetWindowPosition(int& x, int& y) {
  if (display_ != DisplayKind::Window) return false;
  x = window_x_;
  y = window_y_;
  return true;
}

bool THeadlessPlatform::SetWindowTitle(const std::string& title) {
  if (display_ != DisplayKind::Window) return false;
  title_ = title;
  return true;
}

void THeadlessPlatform::DestroyDisplay() {
  ++destroy_calls_;
  RemoveDisplay();
}

void THeadlessPlatform::RemoveDisplay() {
  display_ = DisplayKind::None;
  frame_stale_ = true;
  width_ = height_ = 0;
}

void THeadlessPlatform::Present(const uint32_t* pixels, int width, int height,
                                std::span<const PlatformRect> changed) {
  if (display_ == DisplayKind::None || !pixels || width <= 0 || height <= 0) return;
  last_areas_.clear();
  // The whole frame is copied when no areas are given, after the display was recreated, or when
  // the size changed, since the kept frame cannot be patched then.
  if (changed.empty() || frame_stale_ || width != frame_width_ || height != frame_height_) {
    frame_.assign(pixels, pixels + size_t(width) * height);
    frame_width_ = width;
    frame_height_ = height;
    frame_stale_ = false;
    last_areas_.push_back(PlatformRect{0, 0, width, height});
  } else {
    for (const PlatformRect& r : changed) {
      // Each area is clipped to the frame, and one that is empty after clipping is skipped; for
      // example, x -5 with width 3 gives left 0 and right -2.
      const int left = std::max(r.x, 0), top = std::max(r.y, 0);
      const int right = std::min(r.x + r.width, width), bottom = std::min(r.y + r.height, height);
      if (left >= right || top >= bottom) continue;
      for (int y = top; y < bottom; ++y)
        std::copy(pixels + size_t(y) * width + left, pixels + size_t(y) * width + right,
                  frame_.begin() + ptrdiff_t(size_t(y) * width + left));
      // The clipped area is recorded, so LastPresentAreas shows what was really copied.
      last_areas_.push_back(PlatformRect{left, top, right - left, bottom - top});
    }
  }
  ++present_count_;
}

bool THeadlessPlatform::PollEvent(PlatformEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

bool THeadlessPlatform::OpenURL(const std::string& url) {
  if (url_fails_) return false;
  opened_urls_.push_back(url);
  return true;
}

}  // namespace zk
