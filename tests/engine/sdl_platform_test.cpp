#include "engine/platform/sdl_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "x11_capture.h"

namespace zk {
namespace {

using test::CaptureWindow;
using test::WindowCapture;

// A frame whose every pixel differs from its neighbours, with alpha varying too: alpha must
// not show.
std::vector<uint32_t> Pattern(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[size_t(y) * w + x] = uint32_t((x * y) & 0xFF) << 24 | uint32_t((x * 7) & 0xFF) << 16 |
                              uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x + 3 * y) & 0xFF);
  return px;
}

// Four flat quarters, which survive scaling.
std::vector<uint32_t> Quarters(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[size_t(y) * w + x] =
          x < w / 2 ? (y < h / 2 ? 0x00FF0000 : 0x8000FF00) : (y < h / 2 ? 0xFF0000FF : 0x40FFFFFF);
  return px;
}

// The X server moves the pointer and places windows asynchronously: read the pointer until it
// shows what was asked for, or two seconds have passed.
template <class Done>
MouseState ReadPointerUntil(TSdlPlatform& platform, Done done) {
  MouseState m;
  for (int i = 0; i < 200; ++i) {
    SDL_PumpEvents();
    m = platform.GetMouseState();
    if (done(m)) break;
    SDL_Delay(10);
  }
  return m;
}

void Drain(TSdlPlatform& platform) {
  PlatformEvent e;
  SDL_PumpEvents();
  while (platform.PollEvent(e)) {
  }
}

// The X server repaints and reports asynchronously: captures the window, handling the events
// that arrived meanwhile, until it shows Expected or two seconds have passed. The number of
// pixels that differ at the end.
int WrongPixelsAfterEvents(TSdlPlatform& platform, const std::vector<uint32_t>& expected, int w,
                           int h) {
  int wrong = -1;
  for (int i = 0; i < 200 && wrong != 0; ++i) {
    if (i > 0) SDL_Delay(10);
    Drain(platform);
    WindowCapture shot;
    if (!CaptureWindow(platform.Window(), shot) || shot.width != w || shot.height != h) continue;
    wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (shot.At(x, y) != (expected[size_t(y) * w + x] & 0xFFFFFF)) ++wrong;
  }
  return wrong;
}

class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveDisplay()) GTEST_SKIP() << "no X display (the test command runs Xvfb)";
    platform_ = test::StartSdlPlatform();
  }
  std::unique_ptr<TSdlPlatform> platform_;
};

TEST_F(SdlPlatformTest, WindowShowsTheFrameWithItsTitle) {
  ASSERT_TRUE(platform_->CreateWindow(40, 30, 320, 240, "TovixGameEngineWindow"));
  ASSERT_NE(platform_->Window(), nullptr);
  EXPECT_EQ(test::XWindowTitle(platform_->Window()), "TovixGameEngineWindow");
  ASSERT_TRUE(platform_->SetWindowTitle("Zimbrok \xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(test::XWindowTitle(platform_->Window()), "Zimbrok \xC3\xA9t\xC3\xA9");
  int x = 0, y = 0;
  ASSERT_TRUE(platform_->GetWindowPosition(x, y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);

  std::vector<uint32_t> frame = Pattern(320, 240);
  platform_->Present(frame.data(), 320, 240, {});
  WindowCapture shot;
  ASSERT_TRUE(CaptureWindow(platform_->Window(), shot));
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);
  int wrong = 0;
  for (int py = 0; py < 240; ++py)
    for (int px = 0; px < 320; ++px)
      if (shot.At(px, py) != (frame[size_t(py) * 320 + px] & 0xFFFFFF)) ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST_F(SdlPlatformTest, FullScreenLetterboxesAndReturnsToAWindow) {
  int dw = 0, dh = 0;
  platform_->GetDisplaySize(dw, dh);
  ASSERT_GT(dw, 0);
  ASSERT_GT(dh, 0);
  std::vector<uint32_t> frame = Quarters(200, 200);

  ASSERT_TRUE(platform_->CreateFullScreen(200, 200));
  EXPECT_TRUE(platform_->IsFullScreen());
  int x, y;
  EXPECT_FALSE(platform_->GetWindowPosition(x, y));
  platform_->Present(frame.data(), 200, 200, {});
  WindowCapture shot;
  ASSERT_TRUE(CaptureWindow(platform_->Window(), shot));
  EXPECT_EQ(shot.width, dw);
  EXPECT_EQ(shot.height, dh);
  // A square frame on a wider display: bars left and right, the quarters in the middle.
  int side = std::min(dw, dh);
  int left = (dw - side) / 2, top = (dh - side) / 2;
  EXPECT_EQ(shot.At(0, dh / 2), 0u);
  EXPECT_EQ(shot.At(dw - 1, dh / 2), 0u);
  EXPECT_EQ(shot.At(left + side / 4, top + side / 4), 0xFF0000u);
  EXPECT_EQ(shot.At(left + side / 4, top + 3 * side / 4), 0x00FF00u);
  EXPECT_EQ(shot.At(left + 3 * side / 4, top + side / 4), 0x0000FFu);
  EXPECT_EQ(shot.At(left + 3 * side / 4, top + 3 * side / 4), 0xFFFFFFu);

  // The pointer reads in the frame's coordinates.
  SDL_WarpMouseInWindow(platform_->Window(), left + side / 2, top + side / 4);
  MouseState m = ReadPointerUntil(*platform_, [](const MouseState& s) {
    return std::abs(s.x - 100) <= 1 && std::abs(s.y - 50) <= 1;
  });
  EXPECT_NEAR(m.x, 100, 1);
  EXPECT_NEAR(m.y, 50, 1);

  ASSERT_TRUE(platform_->CreateWindow(10, 20, 200, 200, "back"));
  EXPECT_FALSE(platform_->IsFullScreen());
  platform_->Present(frame.data(), 200, 200, {});
  ASSERT_TRUE(CaptureWindow(platform_->Window(), shot));
  ASSERT_EQ(shot.width, 200);
  EXPECT_EQ(shot.At(10, 10), 0xFF0000u);
  EXPECT_EQ(shot.At(190, 190), 0xFFFFFFu);
}

TEST_F(SdlPlatformTest, PointerIsReadRelativeToTheContentArea) {
  ASSERT_TRUE(platform_->CreateWindow(100, 50, 160, 120, "pointer"));
  SDL_WarpMouseInWindow(platform_->Window(), 15, 25);
  MouseState m =
      ReadPointerUntil(*platform_, [](const MouseState& s) { return s.x == 15 && s.y == 25; });
  EXPECT_EQ(m.x, 15);
  EXPECT_EQ(m.y, 25);
  EXPECT_TRUE(m.in_content);
  EXPECT_EQ(m.buttons, 0u);
}

TEST_F(SdlPlatformTest, PresentTakesOnlyTheChangedAreasAndRepaintsWhatWasCovered) {
  const int w = 160, h = 120;
  ASSERT_TRUE(platform_->CreateWindow(60, 40, w, h, "areas"));
  std::vector<uint32_t> first = Pattern(w, h), second = Quarters(w, h);
  platform_->Present(first.data(), w, h, {});
  EXPECT_EQ(WrongPixelsAfterEvents(*platform_, first, w, h), 0);

  // Only the changed areas come from the new frame; one reaching past the frame is clipped.
  const PlatformRect changed[] = {{10, 20, 30, 40}, {140, 100, 50, 50}, {-5, 110, 20, 30}};
  platform_->Present(second.data(), w, h, changed);
  std::vector<uint32_t> shown = first;
  for (const PlatformRect& r : changed)
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, h); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, w); ++x)
        shown[size_t(y) * w + x] = second[size_t(y) * w + x];
  EXPECT_EQ(WrongPixelsAfterEvents(*platform_, shown, w, h), 0);

  // The window system asks for a repaint: the platform shows the frame again by itself.
  const int before = platform_->Repaints();
  const int presented = platform_->FramesPresented();
  ASSERT_TRUE(test::CoverAndUncover(platform_->Window()));
  EXPECT_EQ(WrongPixelsAfterEvents(*platform_, shown, w, h), 0);
  EXPECT_GT(platform_->Repaints(), before);
  EXPECT_EQ(platform_->FramesPresented(), presented);

  // A new window starts from a whole frame, whatever the present names.
  ASSERT_TRUE(platform_->CreateWindow(60, 40, w, h, "new"));
  platform_->Present(second.data(), w, h, changed);
  EXPECT_EQ(WrongPixelsAfterEvents(*platform_, second, w, h), 0);
}

TEST_F(SdlPlatformTest, ThePointerFollowsTheMouseWithoutAButton) {
  ASSERT_TRUE(platform_->CreateWindow(100, 50, 160, 120, "follow"));
  const std::pair<int, int> points[] = {{15, 25}, {120, 90}, {60, 40}, {150, 110}, {0, 0}};
  for (const auto& point : points) {
    const int x = point.first, y = point.second;
    SCOPED_TRACE(testing::Message() << x << "," << y);
    ASSERT_TRUE(test::MovePointer(platform_->Window(), x, y));
    MouseState m = ReadPointerUntil(
        *platform_, [&](const MouseState& s) { return s.x == x && s.y == y && s.in_content; });
    EXPECT_EQ(m.x, x);
    EXPECT_EQ(m.y, y);
    EXPECT_TRUE(m.in_content);
    EXPECT_EQ(m.buttons, 0u);
  }
  // Left beside the window, the pointer is no longer over the content.
  ASSERT_TRUE(test::MovePointer(platform_->Window(), 200, 60));
  MouseState m = ReadPointerUntil(*platform_, [](const MouseState& s) { return !s.in_content; });
  EXPECT_FALSE(m.in_content);
}

TEST_F(SdlPlatformTest, TermAndInterruptSignalsComeFirstAsTerminate) {
  ASSERT_TRUE(platform_->CreateWindow(0, 0, 160, 120, "signals"));
  Drain(*platform_);
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ASSERT_EQ(std::raise(signal), 0);  // caught: the test goes on
    PlatformEvent e;
    ASSERT_TRUE(platform_->PollEvent(e));
    EXPECT_EQ(e.kind, PlatformEventKind::Terminate);
    ASSERT_TRUE(platform_->PollEvent(e));
    EXPECT_EQ(e.kind, PlatformEventKind::AppQuit);
    EXPECT_FALSE(platform_->PollEvent(e));
  }
}

// The wait of a still game: it lasts until the time asked for when nothing comes, ends as soon
// as an event is queued (from another thread too) and leaves the event queued, and ends at once
// for a signal that came before.
TEST_F(SdlPlatformTest, WaitForEventEndsWithAnEventOrAtTheTime) {
  ASSERT_TRUE(platform_->CreateWindow(0, 0, 160, 120, "wait"));
  // The X server may still report the new window; the wait is measured once it is quiet.
  bool waited = false;
  for (int i = 0; i < 20 && !waited; ++i) {
    Drain(*platform_);
    const uint64_t start = platform_->Microseconds();
    waited = !platform_->WaitForEvent(start + 60'000);
    if (waited) {
      EXPECT_GE(platform_->Microseconds(), start + 60'000);
    }
  }
  EXPECT_TRUE(waited);

  std::thread pusher([id = SDL_GetWindowID(platform_->Window())] {
    SDL_Delay(50);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
  });
  const uint64_t start = platform_->Microseconds();
  EXPECT_TRUE(platform_->WaitForEvent(start + 5'000'000));
  EXPECT_LT(platform_->Microseconds(), start + 2'000'000);
  pusher.join();
  PlatformEvent e;
  ASSERT_TRUE(platform_->PollEvent(e));
  EXPECT_EQ(e.kind, PlatformEventKind::KeyDown);
  EXPECT_EQ(e.character, kKeyReturn);

  Drain(*platform_);
  ASSERT_EQ(std::raise(SIGTERM), 0);
  const uint64_t before = platform_->Microseconds();
  EXPECT_TRUE(platform_->WaitForEvent(before + 5'000'000));
  EXPECT_LT(platform_->Microseconds(), before + 1'000'000);
  ASSERT_TRUE(platform_->PollEvent(e));
  EXPECT_EQ(e.kind, PlatformEventKind::Terminate);
}

// A signal that comes during the wait ends it too, long before its time: a still game quits
// at once.
TEST_F(SdlPlatformTest, ASignalEndsAWaitInProgress) {
  ASSERT_TRUE(platform_->CreateWindow(0, 0, 160, 120, "signal in a wait"));
  Drain(*platform_);
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::raise(SIGTERM);
  });
  const uint64_t start = platform_->Microseconds();
  const bool ended = platform_->WaitForEvent(start + 20'000'000);
  const uint64_t waited = platform_->Microseconds() - start;
  signaller.join();
  EXPECT_TRUE(ended);
  EXPECT_LT(waited, 2'000'000u);
  PlatformEvent e;
  ASSERT_TRUE(platform_->PollEvent(e));
  EXPECT_EQ(e.kind, PlatformEventKind::Terminate);
}

TEST_F(SdlPlatformTest, SdlEventsBecomePlatformEvents) {
  ASSERT_TRUE(platform_->CreateWindow(0, 0, 160, 120, "events"));
  Drain(*platform_);
  uint32_t id = SDL_GetWindowID(platform_->Window());

  auto button = [&](uint32_t type, uint8_t b, uint8_t clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = b;
    e.button.clicks = clicks;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  auto key = [&](uint32_t type, SDL_Keycode sym, SDL_Scancode code, uint16_t mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  auto text = [&](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  };
  auto window = [&](uint8_t what, uint32_t wid) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = wid;
    e.window.event = what;
    SDL_PushEvent(&e);
  };

  // Click counts are the platform's own (SDL's are not taken): a second press of the button
  // on the same place soon after is the second click; another button's press is a first.
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2);
  {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    SDL_PushEvent(&e);
  }
  key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
  key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
  key(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E, KMOD_NONE);
  text("\xC3\xA9");  // the layout typed an e acute
  key(SDL_KEYUP, SDLK_e, SDL_SCANCODE_E, KMOD_NONE);
  // A key whose layout types a letter beyond Latin-1 (AltGr+L on a Polish keyboard): the letter
  // typed, not the key's own.
  key(SDL_KEYDOWN, SDLK_l, SDL_SCANCODE_L, KMOD_RALT);
  text("\xC5\x82");  // l with stroke
  key(SDL_KEYUP, SDLK_l, SDL_SCANCODE_L, KMOD_RALT);
  // Text without a key of its own (a key the engine has no code for, a composed letter): its
  // characters are typed as keys; what the codes cannot carry is left out.
  text("\xC3\xBC\xE2\x82\xAC\xC3\x9F");  // u umlaut, euro sign, sharp s
  text("\xF0\x9F\x98\x80");              // beyond U+FFFF: nothing
  key(SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LCTRL);
  // The keypad types a digit when the window system types one with it, whatever SDL holds of
  // Num Lock; without a digit typed, its keys move.
  key(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE);
  text("7");
  key(SDL_KEYUP, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE);
  key(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM);
  key(SDL_KEYUP, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM);
  key(SDL_KEYDOWN, SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE);        // no event
  key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);  // no event
  window(SDL_WINDOWEVENT_CLOSE, id + 100);                          // another window: no event
  window(SDL_WINDOWEVENT_FOCUS_LOST, id);
  window(SDL_WINDOWEVENT_MINIMIZED, id);
  window(SDL_WINDOWEVENT_RESTORED, id);
  window(SDL_WINDOWEVENT_CLOSE, id);
  {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

  using K = PlatformEventKind;
  struct Expect {
    K kind;
    int button;
    int clicks;
    int ch;
    uint32_t mods;
  } expected[] = {
      {K::MouseDown, kButtonLeft, 1, 0, 0},
      {K::MouseUp, kButtonRight, 0, 0, 0},
      {K::MouseDown, kButtonLeft, 2, 0, 0},
      {K::MouseDown, kButtonMiddle, 1, 0, 0},
      {K::MouseMove, 0, 0, 0, 0},
      {K::KeyDown, 0, 0, 'A', kModShift},
      {K::KeyUp, 0, 0, 'A', kModShift},
      {K::KeyDown, 0, 0, 0xE9, 0},
      {K::KeyUp, 0, 0, 0xE9, 0},
      {K::KeyDown, 0, 0, 0x142, kModOption},
      {K::KeyUp, 0, 0, 0x142, kModOption},
      {K::KeyDown, 0, 0, 0xFC, 0},
      {K::KeyUp, 0, 0, 0xFC, 0},
      {K::KeyDown, 0, 0, 0x20AC, 0},
      {K::KeyUp, 0, 0, 0x20AC, 0},
      {K::KeyDown, 0, 0, 0xDF, 0},
      {K::KeyUp, 0, 0, 0xDF, 0},
      {K::KeyDown, 0, 0, 3, kModCommand},
      {K::KeyDown, 0, 0, '7', 0},
      {K::KeyUp, 0, 0, '7', 0},
      {K::KeyDown, 0, 0, kKeyHome, 0},
      {K::KeyUp, 0, 0, kKeyHome, 0},
      {K::AppDeactivated, 0, 0, 0, 0},
      {K::WindowCollapsed, 0, 0, 0, 0},
      {K::WindowExpanded, 0, 0, 0, 0},
      {K::WindowClose, 0, 0, 0, 0},
      {K::AppQuit, 0, 0, 0, 0},
  };
  for (const Expect& x : expected) {
    PlatformEvent e;
    ASSERT_TRUE(platform_->PollEvent(e));
    EXPECT_EQ(e.kind, x.kind);
    EXPECT_EQ(e.button, x.button);
    EXPECT_EQ(e.clicks, x.clicks);
    EXPECT_EQ(e.character, x.ch);
    if (e.kind != K::MouseDown && e.kind != K::MouseUp && e.kind != K::MouseMove) {
      EXPECT_EQ(e.modifiers, x.mods);
    }
  }
  PlatformEvent e;
  EXPECT_FALSE(platform_->PollEvent(e));
}

TEST_F(SdlPlatformTest, FailingWindowLeavesNoDisplay) {
  EXPECT_FALSE(platform_->CreateWindow(0, 0, 0, 240, "empty"));
  EXPECT_EQ(platform_->Window(), nullptr);
  uint32_t px = 0xFFFFFFFF;
  platform_->Present(&px, 1, 1, {});  // nothing to show: no effect
  EXPECT_FALSE(platform_->SetWindowTitle("x"));
}

}  // namespace
}  // namespace zk
