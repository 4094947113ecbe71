#include "engine/platform/headless_platform.h"

namespace zk {

THeadlessPlatform::THeadlessPlatform(int display_width, int display_height)
    : screen_width_(display_width), screen_height_(display_height) {}

void THeadlessPlatform::WaitUntil(uint64_t when) {
  if (when > now_us_) now_us_ = when;
}

void THeadlessPlatform::GetDisplaySize(int& width, int& height) {
  width = screen_width_;
  height = screen_height_;
}

bool THeadlessPlatform::CreateWindow(int x, int y, int width, int height,
                                     const std::string& title) {
  DestroyDisplay();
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
  DestroyDisplay();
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
  display_ = DisplayKind::None;
  width_ = height_ = 0;
}

void THeadlessPlatform::Present(const uint32_t* pixels, int width, int height) {
  if (display_ == DisplayKind::None || !pixels || width <= 0 || height <= 0) return;
  frame_.assign(pixels, pixels + size_t(width) * height);
  frame_width_ = width;
  frame_height_ = height;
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
