/*
 * Forwards every IPlatform call unchanged to a platform the wrapper only references. An engine can
 * take ownership of the wrapper while the test keeps the real platform and its state.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/platform/platform.h"

namespace zk::test {

// Lends a platform owned by the test to an engine, so that the test can drive it and it
// outlives every engine the test makes.
class TLentPlatform : public IPlatform {
 public:
  // Stores only a reference, so the platform passed in must stay alive as long as this wrapper.
  explicit TLentPlatform(IPlatform& p) : p_(p) {}
  uint64_t Microseconds() override { return p_.Microseconds(); }
  void WaitUntil(uint64_t when) override { p_.WaitUntil(when); }
  bool WaitForEvent(uint64_t until) override { return p_.WaitForEvent(until); }
  uint32_t WallClockSeconds() override { return p_.WallClockSeconds(); }
  void GetDisplaySize(int& w, int& h) override { p_.GetDisplaySize(w, h); }
  bool CreateWindow(int x, int y, int w, int h, const std::string& t) override {
    return p_.CreateWindow(x, y, w, h, t);
  }
  bool CreateFullScreen(int w, int h) override { return p_.CreateFullScreen(w, h); }
  bool GetWindowPosition(int& x, int& y) override { return p_.GetWindowPosition(x, y); }
  bool IsWindowCollapsed() override { return p_.IsWindowCollapsed(); }
  bool SetWindowTitle(const std::string& t) override { return p_.SetWindowTitle(t); }
  void DestroyDisplay() override { p_.DestroyDisplay(); }
  // The changed rectangles are passed on as the same span.
  void Present(const uint32_t* px, int w, int h, std::span<const PlatformRect> changed) override {
    p_.Present(px, w, h, changed);
  }
  bool PollEvent(PlatformEvent& e) override { return p_.PollEvent(e); }
  MouseState GetMouseState() override { return p_.GetMouseState(); }
  void SetSystemCursorVisible(bool v) override { p_.SetSystemCursorVisible(v); }
  bool OpenURL(const std::string& url) override { return p_.OpenURL(url); }
  // The output the lent platform creates is handed straight to the caller.
  std::unique_ptr<IAudioOutput> CreateAudioOutput() override { return p_.CreateAudioOutput(); }

 private:
  // A reference member makes the wrapper non-assignable and always bound to one platform.
  IPlatform& p_;
};

}  // namespace zk::test
