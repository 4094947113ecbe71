#include "engine/platform/sdl_platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "core/exception.h"
#include "core/stop_request.h"
#include "engine/platform/sdl_keys.h"
#include "engine/platform/typed_text.h"

namespace zk {

namespace {

// Set by the signal handler, read and cleared by PollEvent.
volatile std::sig_atomic_t gTerminateSignal = 0;
// The write end of the pipe through which the signal handler wakes a wait for input; -1
// without one.
std::atomic<int> gWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr char kWakeByte = 1;
constexpr char kEndWakerByte = 0;

void OnTerminateSignal(int) {
  gTerminateSignal = 1;
  // Loading in progress gives up at its next step, so the end comes soon at any time.
  RequestStop();
  const int saved_errno = errno;
  if (const int fd = gWakeFd.load(); fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(fd, &kWakeByte, 1);
  }
  errno = saved_errno;
}

// Once a signal has asked for the end, a second one ends the program at once (SA_RESETHAND),
// should the first not have been answered.
void CatchSignal(int signal, struct sigaction& old) {
  struct sigaction action {};
  action.sa_handler = OnTerminateSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(signal, &action, &old);
}

// Drivers that open no window anyone can see; SDL falls back to them without a display.
bool ShowsNothing(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, name) == 0) return true;
  return false;
}

}  // namespace

void ShowErrorBox(const std::string& title, const std::string& text) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  // Without a window on a display nobody would see the box, and it would wait for ever.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !ShowsNothing(driver))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

TSdlPlatform::TSdlPlatform() {
  // Closing the window is a request the game may refuse; it must not turn into a quit event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The signals are ours: SDL would turn them into a quit request, which the game may refuse.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw Exception(std::string("Cannot start the video system: ") + SDL_GetError());
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  if ((!chosen || !*chosen) && driver && ShowsNothing(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw Exception(
        "Cannot start the video system: no display to open a window on (neither an X11 nor a "
        "Wayland display answered; is DISPLAY set?)");
  }
  gTerminateSignal = 0;
  ClearStopRequest();
  StartSignalWaker();
  CatchSignal(SIGTERM, old_term_);
  CatchSignal(SIGINT, old_int_);
}

// SDL's wait for events does not end on a signal; an event pushed from another thread ends it.
// The handler writes a byte into a pipe, and a thread that reads the pipe pushes the event.
// Without the pipe a signal is seen when the wait times out.
void TSdlPlatform::StartSignalWaker() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  wake_read_fd_ = fds[0];
  wake_write_fd_ = fds[1];
  const Uint32 registered = SDL_RegisterEvents(1);
  const Uint32 wake_type = registered == static_cast<Uint32>(-1) ? SDL_USEREVENT : registered;
  waker_ = std::thread([fd = wake_read_fd_, wake_type] {
    for (;;) {
      char byte = kEndWakerByte;
      const ssize_t n = read(fd, &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1 || byte == kEndWakerByte) return;
      SDL_Event event{};
      event.type = wake_type;  // not translated: PollEvent drops it and reports the signal
      SDL_PushEvent(&event);
    }
  });
  gWakeFd = wake_write_fd_;
}

void TSdlPlatform::StopSignalWaker() {
  if (wake_write_fd_ < 0) return;
  gWakeFd = -1;
  [[maybe_unused]] const auto n = write(wake_write_fd_, &kEndWakerByte, 1);
  if (waker_.joinable()) waker_.join();
  close(wake_read_fd_);
  close(wake_write_fd_);
  wake_read_fd_ = wake_write_fd_ = -1;
}

// SDL's video stays up until the process ends: shutting it down unloads the X libraries it
// loaded, together with what they still hold.
TSdlPlatform::~TSdlPlatform() {
  DestroyDisplay();
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGINT, &old_int_, nullptr);
  StopSignalWaker();
}

uint64_t TSdlPlatform::Microseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSdlPlatform::WaitUntil(uint64_t when) {
  uint64_t now = Microseconds();
  if (when > now) std::this_thread::sleep_for(std::chrono::microseconds(when - now));
}

bool TSdlPlatform::WaitForEvent(uint64_t until) {
  if (gTerminateSignal) return true;
  const uint64_t now = Microseconds();
  // SDL waits in whole milliseconds; rounding up never ends the wait early.
  const uint64_t ms = until > now ? (until - now + 999) / 1000 : 0;
  // Without an event argument SDL leaves the event queued. A signal ends the wait through the
  // event the waker pushes.
  const int queued = SDL_WaitEventTimeout(
      nullptr, static_cast<int>(std::min<uint64_t>(ms, std::numeric_limits<int>::max())));
  // SDL marks the end of a polling round in the queue when the wait starts; events that came
  // during the wait lie behind the mark, where the next poll would not reach them. Without the
  // mark the next poll starts a round of its own that takes them.
  if (queued == 1) SDL_FlushEvent(SDL_POLLSENTINEL);
  return queued == 1 || gTerminateSignal;
}

uint32_t TSdlPlatform::WallClockSeconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void TSdlPlatform::GetDisplaySize(int& width, int& height) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = height = 0;
  }
}

bool TSdlPlatform::CreateRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  return true;
}

bool TSdlPlatform::CreateWindow(int x, int y, int width, int height, const std::string& title) {
  DestroyDisplay();
  if (width <= 0 || height <= 0) return false;
  title_ = title;
  window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_SHOWN);
  if (!window_) return false;
  full_screen_ = false;
  // Without a renderer the window still exists; frames are just not shown.
  CreateRenderer();
  ApplyCursor();
  return true;
}

bool TSdlPlatform::CreateFullScreen(int width, int height) {
  DestroyDisplay();
  if (width <= 0 || height <= 0) return false;
  // The window is made as large as the display, so that it covers it also where no window
  // manager enlarges full-screen windows.
  SDL_Rect bounds{0, 0, width, height};
  SDL_GetDisplayBounds(0, &bounds);
  window_ = SDL_CreateWindow(title_.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                             SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window_) return false;
  full_screen_ = true;
  // Without a renderer the display still exists; frames are just not shown.
  // Frames of width x height are scaled to the desktop with their aspect kept.
  if (CreateRenderer()) SDL_RenderSetLogicalSize(renderer_, width, height);
  ApplyCursor();
  return true;
}

bool TSdlPlatform::GetWindowPosition(int& x, int& y) {
  if (!window_ || full_screen_) return false;
  SDL_GetWindowPosition(window_, &x, &y);
  return true;
}

bool TSdlPlatform::IsWindowCollapsed() {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool TSdlPlatform::SetWindowTitle(const std::string& title) {
  title_ = title;
  if (!window_) return false;
  SDL_SetWindowTitle(window_, title.c_str());
  return true;
}

void TSdlPlatform::DestroyDisplay() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  texture_width_ = texture_height_ = 0;
  texture_filled_ = false;
  full_screen_ = false;
  pressed_chars_.clear();
  typed_.clear();
  clicks_.Reset();
  ApplyCursor();
}

void TSdlPlatform::Present(const uint32_t* pixels, int width, int height,
                           std::span<const PlatformRect> changed) {
  if (!renderer_ || !pixels || width <= 0 || height <= 0) return;
  if (!texture_ || texture_width_ != width || texture_height_ != height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_filled_ = false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) return;
    // The frame's alpha is not a transparency of the window.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    texture_width_ = width;
    texture_height_ = height;
    if (full_screen_) SDL_RenderSetLogicalSize(renderer_, width, height);
  }
  if (changed.empty() || !texture_filled_) {
    SDL_UpdateTexture(texture_, nullptr, pixels, width * 4);
    texture_filled_ = true;
  } else {
    for (const PlatformRect& r : changed) {
      // Clipped to the frame: an area outside it has nothing to upload.
      const int left = std::max(r.x, 0), top = std::max(r.y, 0);
      const int right = std::min(r.x + r.width, width), bottom = std::min(r.y + r.height, height);
      if (left >= right || top >= bottom) continue;
      const SDL_Rect area{left, top, right - left, bottom - top};
      SDL_UpdateTexture(texture_, &area, pixels + size_t(top) * width + left, width * 4);
    }
  }
  if (ShowTexture()) ++frames_presented_;
}

bool TSdlPlatform::ShowTexture() {
  if (!renderer_ || !texture_ || !texture_filled_) return false;
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  return true;
}

bool TSdlPlatform::HandleRepaint(const SDL_Event& sdl) {
  if (sdl.type != SDL_WINDOWEVENT || !window_ || sdl.window.windowID != SDL_GetWindowID(window_))
    return false;
  switch (sdl.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (ShowTexture()) ++repaints_;
      return true;
    default:
      return false;
  }
}

namespace {

int ButtonOf(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return kButtonLeft;
    case SDL_BUTTON_RIGHT:
      return kButtonRight;
    case SDL_BUTTON_MIDDLE:
      return kButtonMiddle;
    default:
      return 3 + sdl_button;  // further buttons: numbers the engine does not report
  }
}

// SDL's button mask as the engine's held buttons.
uint32_t HeldOf(uint32_t sdl_held) {
  uint32_t held = 0;
  if (sdl_held & SDL_BUTTON_LMASK) held |= kHeldLeft;
  if (sdl_held & SDL_BUTTON_RMASK) held |= kHeldRight;
  if (sdl_held & SDL_BUTTON_MMASK) held |= kHeldMiddle;
  return held;
}

}  // namespace

bool TSdlPlatform::Translate(const SDL_Event& sdl, PlatformEvent& event) {
  event = PlatformEvent{};
  uint32_t current = window_ ? SDL_GetWindowID(window_) : 0;
  switch (sdl.type) {
    case SDL_QUIT:
      event.kind = PlatformEventKind::AppQuit;
      return true;
    case SDL_MOUSEMOTION:
      if (sdl.motion.windowID != current) return false;
      event.kind = PlatformEventKind::MouseMove;
      pointer_ = EventPointer{sdl.motion.x, sdl.motion.y, HeldOf(sdl.motion.state)};
      event.modifiers = ModifiersFromSdl(SDL_GetModState());
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (sdl.button.windowID != current) return false;
      event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? PlatformEventKind::MouseDown
                                                   : PlatformEventKind::MouseUp;
      event.button = ButtonOf(sdl.button.button);
      {
        const uint32_t button = HeldOf(SDL_BUTTON(sdl.button.button));
        const uint32_t held =
            (pointer_.held & ~button) | (sdl.type == SDL_MOUSEBUTTONDOWN ? button : 0u);
        pointer_ = EventPointer{sdl.button.x, sdl.button.y, held};
      }
      // SDL's own count takes presses up to 32 px apart for one click, more than a cell of a
      // large board: two quick presses on neighbouring cells would be one double click.
      if (sdl.type == SDL_MOUSEBUTTONDOWN)
        event.clicks =
            clicks_.Press(sdl.button.button, sdl.button.x, sdl.button.y, sdl.button.timestamp);
      event.modifiers = ModifiersFromSdl(SDL_GetModState());
      return true;
    case SDL_KEYDOWN: {
      if (sdl.key.windowID != current) return false;
      int ch = CharFromSdlKey(sdl.key.keysym.sym, sdl.key.keysym.mod);
      const bool keypad = IsKeypadDigitKey(sdl.key.keysym.sym);
      if (ch < 0 && !keypad) return false;
      // A printable key is followed by the text it typed, which knows the keyboard layout; so is
      // a keypad key while Num Lock is on, whatever SDL's own record of Num Lock says.
      if ((ch >= ' ' && ch != kKeyDelete) || keypad) {
        SDL_Event next;
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            next.type == SDL_TEXTINPUT && next.text.windowID == sdl.key.windowID) {
          SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
          int typed = CharFromTypedText(next.text.text);
          if (typed >= 0) ch = typed;
        }
      }
      if (ch < 0) return false;
      pressed_chars_[sdl.key.keysym.scancode] = ch;
      event.kind = PlatformEventKind::KeyDown;
      event.character = static_cast<char16_t>(ch);
      event.modifiers = ModifiersFromSdl(sdl.key.keysym.mod);
      return true;
    }
    case SDL_TEXTINPUT: {
      // Text that no key event took with it: a letter of a key the engine has no code for, or
      // what a compose key or an input method made. Its characters are typed as keys of their
      // own, the first now and the rest at the next polls.
      if (sdl.text.windowID != current) return false;
      std::vector<PlatformEvent> typed =
          KeyEventsOfTypedText(sdl.text.text, ModifiersFromSdl(SDL_GetModState()));
      if (typed.empty()) return false;
      event = typed.front();
      typed_.insert(typed_.end(), typed.begin() + 1, typed.end());
      return true;
    }
    case SDL_KEYUP: {
      if (sdl.key.windowID != current) return false;
      int ch;
      auto it = pressed_chars_.find(sdl.key.keysym.scancode);
      if (it != pressed_chars_.end()) {
        ch = it->second;
        pressed_chars_.erase(it);
      } else {
        ch = CharFromSdlKey(sdl.key.keysym.sym, sdl.key.keysym.mod);
      }
      if (ch < 0) return false;
      event.kind = PlatformEventKind::KeyUp;
      event.character = static_cast<char16_t>(ch);
      event.modifiers = ModifiersFromSdl(sdl.key.keysym.mod);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (sdl.window.windowID != current) return false;
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          event.kind = PlatformEventKind::AppActivated;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          event.kind = PlatformEventKind::AppDeactivated;
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          // A full-screen display has no close box; closing it is the system's quit.
          event.kind = full_screen_ ? PlatformEventKind::AppQuit : PlatformEventKind::WindowClose;
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
          event.kind =
              full_screen_ ? PlatformEventKind::AppHidden : PlatformEventKind::WindowCollapsed;
          return true;
        case SDL_WINDOWEVENT_RESTORED:
          if (full_screen_) return false;
          event.kind = PlatformEventKind::WindowExpanded;
          return true;
        case SDL_WINDOWEVENT_SHOWN:
          if (full_screen_) return false;
          event.kind = PlatformEventKind::WindowShown;
          return true;
        case SDL_WINDOWEVENT_HIDDEN:
          // A full-screen window is briefly unmapped while the X server sets it up; only its
          // minimising hides it for good.
          if (full_screen_) return false;
          event.kind = PlatformEventKind::WindowHidden;
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

bool TSdlPlatform::PollEvent(PlatformEvent& event) {
  pointer_event_taken_ = false;
  if (gTerminateSignal) {
    gTerminateSignal = 0;
    event = PlatformEvent{};
    event.kind = PlatformEventKind::Terminate;
    return true;
  }
  if (!typed_.empty()) {
    event = typed_.front();
    typed_.pop_front();
    return true;
  }
  SDL_Event sdl;
  // Events that mean nothing to the engine are dropped here, so they never cost a frame.
  while (SDL_PollEvent(&sdl)) {
    HandleRepaint(sdl);
    if (!Translate(sdl, event)) continue;
    // A move followed by another move is dropped: the position is read when the event is
    // handled, so only the last of a run of moves tells anything, and a fast mouse would
    // otherwise queue moves faster than ticks take them.
    if (event.kind == PlatformEventKind::MouseMove) {
      SDL_Event next;
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
          next.type == SDL_MOUSEMOTION && next.motion.windowID == sdl.motion.windowID)
        continue;
    }
    pointer_event_taken_ = event.kind == PlatformEventKind::MouseMove ||
                           event.kind == PlatformEventKind::MouseDown ||
                           event.kind == PlatformEventKind::MouseUp;
    return true;
  }
  return false;
}

MouseState TSdlPlatform::GetMouseState() {
  MouseState state;
  if (!window_) {
    // Without a window only the buttons tell anything.
    state.buttons = HeldOf(SDL_GetGlobalMouseState(nullptr, nullptr));
    return state;
  }
  // The position the window's own pointer events left, in its content area. (SDL's global
  // position is not used: on X11 it is refreshed only by button presses.)
  int x = 0, y = 0;
  state.buttons = HeldOf(SDL_GetMouseState(&x, &y));
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const bool focus = SDL_GetMouseFocus() == window_;
  state.in_content = focus && x >= 0 && y >= 0 && x < ww && y < wh;
  if (full_screen_ && renderer_) {
    // Into the coordinates of the frame, which is scaled and centred on the display.
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
    x = static_cast<int>(std::floor(lx));
    y = static_cast<int>(std::floor(ly));
  }
  // SDL's state is that of the last pointer event it queued. While pointer events are still
  // queued behind a pointer event just taken, the state is that event's own instead: a press is
  // read where the button went down, and a move with the buttons it was made with, however fast the
  // hand went on. (In full screen the renderer has put the events' places into the frame's
  // coordinates already.)
  if (pointer_event_taken_ && SDL_HasEvents(SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP)) {
    x = pointer_.x;
    y = pointer_.y;
    state.buttons = pointer_.held;
    if (!full_screen_) state.in_content = focus && x >= 0 && y >= 0 && x < ww && y < wh;
  }
  state.x = x;
  state.y = y;
  return state;
}

void TSdlPlatform::ApplyCursor() {
  // A full-screen display hides the cursor for as long as it lasts.
  bool show = cursor_wanted_ && !(window_ && full_screen_);
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void TSdlPlatform::SetSystemCursorVisible(bool visible) {
  cursor_wanted_ = visible;
  ApplyCursor();
}

bool TSdlPlatform::OpenURL(const std::string& url) {
  return SDL_OpenURL(url.c_str()) == 0;
}

std::unique_ptr<IAudioOutput> TSdlPlatform::CreateAudioOutput() {
  return CreateSdlAudioOutput();
}

std::unique_ptr<IPlatform> CreateSdlPlatform() {
  return std::make_unique<TSdlPlatform>();
}

namespace {

TPlatformFactory& Factory() {
  static TPlatformFactory factory;
  return factory;
}

}  // namespace

void SetPlatformFactory(TPlatformFactory factory) {
  Factory() = std::move(factory);
}

std::unique_ptr<IPlatform> CreatePlatform() {
  return Factory() ? Factory()() : CreateSdlPlatform();
}

}  // namespace zk
