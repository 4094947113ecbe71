#include "engine/engine.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "core/cipher.h"
#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/hier_storage.h"
#include "core/log.h"
#include "core/named_object.h"
#include "core/param_text.h"
#include "core/random.h"
#include "core/stop_request.h"
#include "core/stream.h"
#include "engine/image_resource.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"

namespace zk {

Ref<IApp> gApp;

namespace {

// Longest wait for input while the game is still, in microseconds: it bounds the time one frame
// hands over. A termination signal ends the wait through the platform at once.
constexpr uint64_t kStillWaitUs = 60'000'000;

// Whether the address is one the browser may be handed: http or https.
bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* scheme) {
    size_t n = std::char_traits<char>::length(scheme);
    return url.size() > n && SameTextAscii(url.substr(0, n), scheme);
  };
  return starts("http://") || starts("https://");
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

TEngine::TEngine() : audio_([this](const std::string& name) { return FindResource(name); }) {}

TEngine::~TEngine() {
  // The game goes first: while it goes it may still ask the engine for options and resources.
  game_.reset();
  screen_.reset();
  resources_.reset();
  options_.reset();
}

void TEngine::Init() {
  TAbstractObject::Init();
  window_created_ = false;
  resources_ = Ref<IResourceCollection>(Create<TResourceCollection>());
  options_ = CreateParamCollection();
  screen_ = Create<TSurface>();
  cursor_visible_ = true;
  window_position_known_ = false;
  display_ = TDisplay::None;
  redraw_ = false;
  present_all_ = false;
  platform_ = CreatePlatform();
}

// ---- Lifecycle ----

bool TEngine::Initialize(const std::string& file_name) {
  // The data root is the current folder: every data file name is relative to it.
  if (chdir(zk::GetApplicationPath().c_str()) != 0) {
    // Names then resolve against whatever folder the program was started in.
  }
  SeedRandom(platform_->WallClockSeconds());
  // Saves cut short by a crash or a kill leave their temporary files behind.
  if (const std::string user = GetUserDataPath(); !user.empty()) RemoveStaleTemporaryFiles(user);
  SetDefaultOptions();
  SetCaption();
  InitAudio();
  bool result = CreateGame(file_name);
  if (!result) Finish();
  return result;
}

void TEngine::SetDefaultOptions() {
  options_->SetValue("ScreenWidth", "640");
  options_->SetValue("ScreenHeight", "480");
  options_->SetValue("ScreenBPP", "0");
  options_->SetValue("FullScreenMode", "no");
  options_->SetValue("WideScreenMode", "no");
  wide_screen_ = false;
  options_->SetValue("ApplicationCaption", gProductName);
  options_->SetValue("SoundVolume", "70");
  options_->SetValue("MusicVolume", "30");
  frame_interval_ = 10;
  SetOption("ShowFPS", "no");
  SetOption("ShowRects", "yes");
  SetActive(true);
}

bool TEngine::CreateGame(const std::string& file_name) {
  start_failure_.clear();
  const std::string shown = Quoted(ApplyNameRules(file_name));
  Ref<IHierStorage> root;
  bool result = false;
  // Each stage names what failed: the main data file itself, a data file it names, or the
  // game's own start.
  enum class Stage { Reading, Loading, Starting } stage = Stage::Reading;
  try {
    // Data files the game object's load opens (its screens, its definitions) must all give a
    // document: a missing or empty one ends the start as a damaged one does.
    TStorageFileWatch watch;
    std::string text = LoadTextFile(file_name, gMainDataCryptKey);
    if (text.empty()) {
      start_failure_ = "the main data file " + shown + " cannot be read";
    } else {
      root = LoadHierStorageFromText(text);
      if (!root || root->GetName().empty()) {
        start_failure_ = "the main data file " + shown +
                         " holds no document (it may be damaged or enciphered with another key)";
      } else {
        std::string name = root->ReadValue("name", Variant("")).ToString();
        std::string type = root->ReadValue("type", Variant("")).ToString();
        Ref<INamedObject> object = CreateNamedObject(type, name);
        Ref<IGame> game = Query<IGame>(object);
        if (type.empty()) {
          start_failure_ = "the main data file " + shown + " names no game type";
        } else if (!object) {
          start_failure_ = "the main data file " + shown + " names the type " + Quoted(type) +
                           ", which is no class this program knows";
        } else if (!game) {
          start_failure_ = "the main data file " + shown + " names the type " + Quoted(type) +
                           ", which is not a game";
        } else {
          stage = Stage::Loading;
          LoadObject(object.get(), root.get());
          if (!watch.FirstProblem().empty()) {
            start_failure_ = watch.FirstProblem();
          } else {
            stage = Stage::Starting;
            game_ = game;
            game_->InitGame(this);
            result = true;
          }
        }
      }
    }
  } catch (const FileError& e) {
    result = false;
    start_failure_ = e.what();
  } catch (const std::exception& e) {
    result = false;
    switch (stage) {
      case Stage::Reading:
        start_failure_ = "the main data file " + shown +
                         " is damaged or enciphered with another key (" + e.what() + ")";
        break;
      case Stage::Loading:
        start_failure_ = "the main data file " + shown + " cannot be loaded (" + e.what() + ")";
        break;
      case Stage::Starting:
        start_failure_ = std::string("the game cannot start (") + e.what() + ")";
        break;
    }
  }
  if (root) {
    root.reset();
    ClearStorageCache();
  }
  return result;
}

void TEngine::InitAudio() {
  audio_device_ = std::make_unique<TAudioDevice>(platform_->CreateAudioOutput());
  try {
    audio_.InitAudio(audio_device_.get(), GetOption("MusicVolume"), GetOption("SoundVolume"));
  } catch (const std::exception&) {
    // Without audio the game runs silent.
  }
}

void TEngine::ShutdownAudio() {
  audio_.ShutdownAudio();
  audio_device_.reset();
}

void TEngine::Run() {
  try {
    SetRunning(true);
    ApplyDisplayOptions();
    // A game nobody can see would run until it is killed.
    if (display_ == TDisplay::None) {
      run_failure_ = "no window could be opened";
      return;
    }
    const uint64_t interval = uint64_t{frame_interval_} * 1000;
    uint64_t next = platform_->Microseconds() + interval;
    while (!quitting_) {
      if (still_for_ > 0) {
        WaitWhileStill();
        next = platform_->Microseconds() + interval;
        continue;
      }
      platform_->WaitUntil(next);
      EngineTick();
      next += interval;
      // A late tick runs at once, but missed ones are not made up for in a burst.
      uint64_t now = platform_->Microseconds();
      if (next < now) next = now;
    }
  } catch (const std::exception& e) {
    run_failure_ = e.what();
  } catch (...) {
    run_failure_ = "unknown failure";
  }
}

void TEngine::Finish() {
  ShowSystemCursor();
  if (game_) game_->DoneGame();
  UnloadResources("");
  ShutdownAudio();
  DestroyDisplay();
}

// ---- Frame loop ----

namespace {

bool SameMouse(const MouseState& a, const MouseState& b) {
  return a.x == b.x && a.y == b.y && a.buttons == b.buttons && a.in_content == b.in_content;
}

}  // namespace

uint32_t TEngine::Clock() {
  return static_cast<uint32_t>(platform_->Microseconds() / 1000);
}

void TEngine::SetRunning(bool running) {
  running_ = running;
  last_frame_time_ = Clock();
  still_for_ = 0;
}

void TEngine::SetActive(bool active) {
  active_ = active;
  if (active) SetRunning(true);
  audio_.SetActive(active);
  if (game_) game_->ActivateGame(active);
}

void TEngine::EngineTick() {
  PlatformEvent event;
  if (platform_->PollEvent(event)) {
    still_for_ = 0;
    Dispatch(event);
    return;
  }
  if (quitting_ || !running_) return;
  // A still game's tick would only hand it time that changes nothing: the time is handed over
  // in the frame that reaches the game's next change, as after Run's wait. The pointer's place
  // and buttons are part of what the game sees in a frame.
  if (still_for_ > 0 && !redraw_ && static_cast<int32_t>(Clock() - last_frame_time_) < still_for_ &&
      SameMouse(platform_->GetMouseState(), still_mouse_))
    return;
  RunFrame();
}

void TEngine::GameChanged() {
  still_for_ = 0;
}

void TEngine::RunFrame() {
  still_for_ = 0;
  ++frames_run_;
  uint32_t elapsed = Clock() - last_frame_time_;
  last_frame_time_ = Clock();
  audio_.UpdateDucking();
  Ref<IGame> game = game_;
  if (game) {
    game->UpdateGame(elapsed);
    game->AfterUpdate();
  }
  if (redraw_ && game) game->DrawGame(screen_.get());
  PresentFrame();
  EndFrame();
  // Ducked music comes back when the sounds end, which no frame is told of.
  if (!quitting_ && game && audio_.DuckingList().empty()) still_for_ = game->StillFor();
  // A change due within a tick is met by the next tick.
  if (still_for_ <= static_cast<int32_t>(frame_interval_)) still_for_ = 0;
  if (still_for_ > 0) still_mouse_ = platform_->GetMouseState();
}

// Ticks of a still game would only hand it time that changes nothing, so the loop sleeps until
// input comes (a termination signal ends the wait through the platform), until the game's next
// change is due (a timer's next second) or at most a minute. The game then gets the time that
// passed in one frame before the event is handed on, so that it sees the event at the same time
// as ticking through the wait would have had it, and the event's answer starts from there.
void TEngine::WaitWhileStill() {
  const uint64_t wait = std::min<uint64_t>(uint64_t(still_for_) * 1000, kStillWaitUs);
  const bool event = platform_->WaitForEvent(platform_->Microseconds() + wait);
  if (running_ && !quitting_) RunFrame();
  if (event && !quitting_) EngineTick();
}

void TEngine::PresentFrame() {
  if (display_ == TDisplay::None || !screen_->HasPixels()) return;
  // The display keeps showing the last frame; only what changed since is handed on.
  if (!present_all_ && !redraw_) return;
  std::vector<PlatformRect> changed;
  if (!present_all_) {
    const TRegion& region = screen_->GetRegion();
    for (int i = 0; i < region.Count(); ++i) {
      const TRect& r = region.GetRect(i);
      changed.push_back(PlatformRect{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top});
    }
    if (changed.empty()) return;
  }
  platform_->Present(screen_->GetScanLine(0), screen_->GetWidth(), screen_->GetHeight(), changed);
  present_all_ = false;
}

void TEngine::InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t w = width_, h = height_;
  if (left > w || top > h || right <= 0 || bottom <= 0) return;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > w) right = w;
  if (bottom > h) bottom = h;
  if (left == right || top == bottom) return;
  screen_->AddDirtyRect(TRect{left, top, right, bottom});
  redraw_ = true;
}

void TEngine::EndFrame() {
  screen_->ClearDirtyRects();
  redraw_ = false;
}

void TEngine::Update(uint32_t elapsed) {
  if (!game_) return;
  game_->UpdateGame(elapsed);
  game_->AfterUpdate();
}

// ---- Events ----

void TEngine::Dispatch(const PlatformEvent& event) {
  using K = PlatformEventKind;
  const bool window = display_ == TDisplay::Window;
  switch (event.kind) {
    case K::MouseDown:
    case K::MouseUp:
    case K::MouseMove:
      HandleMouseEvent(event);
      break;
    case K::KeyDown:
      HandleKeyDown(event);
      break;
    case K::KeyUp:
      HandleKeyUp(event);
      break;
    case K::AppActivated:
      HandleActivation(true);
      break;
    case K::AppDeactivated:
      HandleActivation(false);
      break;
    // The window's own events mean something only while there is a window.
    case K::WindowShown:
    case K::WindowExpanded:
      if (window) HandleActivation(true);
      break;
    case K::WindowHidden:
    case K::WindowCollapsed:
      if (window) HandleActivation(false);
      break;
    case K::WindowClose:
    case K::AppQuit:
      HandleQuitRequest();
      break;
    case K::Terminate:
      // Asked by a signal: the game ends as on a granted quit, without a question.
      quitting_ = true;
      break;
    case K::AppHidden:
      HandleAppHidden();
      break;
  }
}

void TEngine::HandleMouseEvent(const PlatformEvent& event) {
  if (!active_) return;
  const int clicks = (!gClickCounts || event.clicks == 0) ? 1 : event.clicks;
  int button = event.button == kButtonNone ? kButtonLeft : event.button;
  if (button == kButtonLeft && (event.modifiers & kModControl)) button = kButtonRight;
  int32_t code;
  switch (event.kind) {
    case PlatformEventKind::MouseDown:
      if (button == kButtonLeft)
        code = clicks == 1 ? kMouseLeftDown : kMouseLeftMultiDown;
      else if (button == kButtonRight)
        code = clicks == 1 ? kMouseRightDown : kMouseRightMultiDown;
      else
        return;
      break;
    case PlatformEventKind::MouseUp:
      if (button == kButtonLeft)
        code = kMouseLeftUp;
      else if (button == kButtonRight)
        code = kMouseRightUp;
      else
        return;
      break;
    default:
      code = kMouseMove;
      break;
  }
  SendMouseEvent(code);
}

void TEngine::SendMouseEvent(int32_t code) {
  if (!active_) return;
  MouseState mouse = platform_->GetMouseState();
  int32_t flags = 0;
  if (code == kMouseMove) {
    if (display_ == TDisplay::Window)
      SetSystemCursorVisible(!mouse.in_content || platform_->IsWindowCollapsed());
    if (mouse.buttons & kHeldLeft) flags |= kMouseFlagLeft;
    if (mouse.buttons & kHeldRight) flags |= kMouseFlagRight;
    if (mouse.buttons & kHeldMiddle) flags |= kMouseFlagMiddle;
  }
  if (game_) game_->GameMouseEvent(code, mouse.x, mouse.y, flags);
}

void TEngine::HandleKeyDown(const PlatformEvent& event) {
  const char16_t key = event.character == kKeyKeypadEnter ? kKeyReturn : event.character;
  if (game_) game_->GameKeyEvent(kKeyEventDown, key, event.modifiers);
}

void TEngine::HandleKeyUp(const PlatformEvent& event) {
  const char16_t key = event.character == kKeyKeypadEnter ? kKeyReturn : event.character;
  Ref<IGame> game = game_;
  if (!game) return;
  game->GameKeyEvent(kKeyEventUp, key, event.modifiers);
  game->GameKeyEvent(kKeyEventChar, key, event.modifiers);
}

void TEngine::HandleActivation(bool activate) {
  if (!activate) {
    SetActive(false);
    return;
  }
  SetActive(true);
  // The buttons still held are pressed anew.
  uint32_t held = platform_->GetMouseState().buttons;
  if (held & kHeldLeft) SendMouseEvent(kMouseLeftDown);
  if (held & kHeldRight) SendMouseEvent(kMouseRightDown);
  if (held & kHeldMiddle) SendMouseEvent(kMouseMiddleDown);
}

void TEngine::HandleQuitRequest() {
  if (running_ && game_ && !game_->CanQuit()) return;
  quitting_ = true;
}

void TEngine::HandleAppHidden() {
  if (!full_screen_) return;
  if (game_) game_->SetGameParam("FullScreenMode", "no");
  SetActive(false);
  SetSystemCursorVisible(true);
}

void TEngine::Quit() {
  if (game_ && game_->CanQuit()) quitting_ = true;
}

void TEngine::SetSystemCursorVisible(bool visible) {
  if (visible == cursor_visible_) return;
  cursor_visible_ = visible;
  platform_->SetSystemCursorVisible(visible);
}

void TEngine::HideSystemCursor() {
  SetSystemCursorVisible(false);
}

void TEngine::ShowSystemCursor() {
  SetSystemCursorVisible(true);
}

TPoint TEngine::GetMousePos() {
  MouseState mouse = platform_->GetMouseState();
  return TPoint{mouse.x, mouse.y};
}

bool TEngine::IsMouseOverContent() {
  return platform_->GetMouseState().in_content;
}

void TEngine::SetMousePos(int32_t, int32_t) {}

// ---- Display ----

int32_t TEngine::OptionInteger(const std::string& name) {
  Variant value = GetOption(name);
  if (value.IsInteger()) return value.ToInt();
  int32_t number = 0;
  return ParseIntegerText(value.ToString(), number) ? number : 0;
}

bool TEngine::OptionIsYes(const std::string& name) {
  return GetOption(name).ToString() == "yes";
}

bool TEngine::ApplyDisplayOptions() {
  bool ok = ApplyDisplayOptionsCore();
  if (ok) ok = SetCaption();
  return ok;
}

bool TEngine::ApplyDisplayOptionsCore() {
  bool mode_change = false, size_change = false, through_window = false;
  // Each option is read on its own; one that cannot be read keeps the previous value.
  try {
    int32_t width = OptionInteger("ScreenWidth");
    if (width != width_) {
      width_ = width;
      mode_change = size_change = true;
    }
  } catch (const std::exception&) {
  }
  try {
    int32_t height = OptionInteger("ScreenHeight");
    if (height != height_) {
      height_ = height;
      mode_change = size_change = true;
    }
  } catch (const std::exception&) {
  }
  try {
    bool full = OptionIsYes("FullScreenMode");
    if (full != full_screen_) {
      full_screen_ = full;
      mode_change = true;
    }
  } catch (const std::exception&) {
  }
  try {
    bool wide = OptionIsYes("WideScreenMode");
    if (wide != wide_screen_ && full_screen_) {
      wide_screen_ = wide;
      mode_change = through_window = true;
    }
  } catch (const std::exception&) {
  }
  try {
    int32_t bpp = OptionInteger("ScreenBPP");
    if (bpp != bpp_) {
      bpp_ = bpp;
      if (full_screen_) mode_change = true;
    }
  } catch (const std::exception&) {
  }
  if (mode_change) {
    if (full_screen_) {
      if (through_window) EnterWindowed();
      EnterFullScreen();
    } else {
      EnterWindowed();
    }
    if (window_created_) last_frame_time_ = Clock();
  }
  if (size_change) screen_->SetSize(width_, height_);
  return true;
}

bool TEngine::SetCaption() {
  try {
    caption_ = GetOption("ApplicationCaption").ToString();
    if (display_ == TDisplay::Window) platform_->SetWindowTitle(caption_);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TEngine::EnterWindowed() {
  DestroyDisplay();
  window_created_ = CreateDocumentWindow();
  if (window_created_) present_all_ = true;
}

void TEngine::EnterFullScreen() {
  DestroyDisplay();
  if (platform_->CreateFullScreen(width_, height_)) {
    display_ = TDisplay::FullScreen;
    present_all_ = true;
  }
}

bool TEngine::CreateDocumentWindow() {
  int32_t x = window_x_, y = window_y_;
  if (!window_position_known_) {
    // Centred on the main display the first time; a display smaller than the window gives a
    // negative position.
    int dw = 0, dh = 0;
    platform_->GetDisplaySize(dw, dh);
    x = (dw - width_) / 2;
    y = (dh - height_) / 2;
  }
  if (!platform_->CreateWindow(x, y, width_, height_, kInitialWindowTitle)) return false;
  display_ = TDisplay::Window;
  return true;
}

void TEngine::DestroyDisplay() {
  if (display_ == TDisplay::Window) {
    int x = 0, y = 0;
    if (platform_->GetWindowPosition(x, y)) {
      window_x_ = x;
      window_y_ = y;
      window_position_known_ = true;
    }
  }
  platform_->DestroyDisplay();
  display_ = TDisplay::None;
}

void TEngine::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) return;
  if (full_screen_) {
    SetOption("FullScreenMode", "no");
    ApplyDisplayOptionsCore();
  }
  platform_->OpenURL(url);
}

// ---- Services ----

std::string TEngine::GetApplicationPath() {
  return zk::GetApplicationPath();
}

std::string TEngine::GetUserDataPath() {
  return zk::GetUserDataPath();
}

bool TEngine::SaveTextToUserFile(const std::string& text, const std::string& file_name) {
  return SaveUserTextFile(text, file_name);
}

bool TEngine::SaveTextToApplicationFile(const std::string& text, const std::string& file_name) {
  return SaveApplicationTextFile(text, file_name);
}

void TEngine::SetOption(const std::string& name, const Variant& value) {
  options_->SetValue(name, value);
  if (name == "MusicVolume")
    SetMusicVolume(value);
  else if (name == "SoundVolume")
    SetSoundVolume(value);
}

Variant TEngine::GetOption(const std::string& name) {
  if (!options_) return Variant();
  return options_->GetValue(name, Variant());
}

std::string TEngine::LoadTextFile(const std::string& file_name, const std::string& key) {
  std::string text;
  try {
    std::string bytes;
    if (TryReadResourceFile(file_name, bytes)) text = NormalizeLineEnds(bytes);
  } catch (const std::exception&) {
    text.clear();
  }
  if (!key.empty()) text = DecipherFromHex(text, key);
  return text;
}

void TEngine::LoadResources(IHierStorage* storage, const std::string& group, bool pump) {
  std::function<void()> tick;
  if (pump) tick = [this] { EngineTick(); };
  LoadResourceElements(storage, group, *resources_, this, tick);
}

void TEngine::LoadResourceFile(const std::string& file_name, const std::string& group, bool pump) {
  const std::string shown = "the resource file " + Quoted(ApplyNameRules(file_name));
  std::string bytes;
  if (!TryReadResourceFile(file_name, bytes)) {
    // A read given up because the program is ending says nothing about the file.
    if (StopRequested()) return;
    throw FileError(file_name, shown + " " + UnreadFileProblem());
  }
  Ref<IHierStorage> root;
  try {
    std::string text = NormalizeLineEnds(bytes);
    if (!gMainDataCryptKey.empty()) text = DecipherFromHex(text, gMainDataCryptKey);
    root = LoadHierStorageFromText(text);
  } catch (const std::exception& e) {
    throw FileError(file_name, shown + " is damaged (" + e.what() + ")");
  }
  if (!root || root->GetName().empty()) {
    throw FileError(
        file_name, shown + " holds no document (it may be damaged or enciphered with another key)");
  }
  try {
    LoadResources(root.get(), group, pump);
  } catch (const FileError&) {
    throw;
  } catch (const std::exception& e) {
    // Resources loaded before the failure stay.
    LogFailure(shown + " was loaded in part (" + e.what() + ")");
  }
  // A picture loaded with its file must be there: a screen drawn without it shows whatever
  // the screen before it left behind. Pictures left part way for the program's end are not
  // wanted any more.
  if (StopRequested()) return;
  for (int i = 0; i < resources_->GetCount(); ++i) {
    Ref<IResource> resource = resources_->GetResource(Variant(int32_t(i)));
    auto* image = dynamic_cast<TImageResource*>(resource.get());
    if (image && resource->GetGroup() == group && !image->DecodeFailure().empty())
      throw FileError(file_name,
                      shown + " names a picture it cannot load: " + image->DecodeFailure());
  }
}

void TEngine::UnloadResources(const std::string& group) {
  if (resources_) resources_->RemoveGroup(group);
}

Ref<IResource> TEngine::FindResource(const std::string& name) {
  return resources_ ? resources_->GetResource(Variant(name)) : nullptr;
}

void TEngine::DeleteResource(const std::string& name) {
  Ref<IResource> resource = FindResource(name);
  if (!resource) return;
  // Detached first, so that it gives back what it loaded.
  if (auto slave = Query<IResourceSlave>(resource)) slave->Detach();
  int index = resources_->IndexOf(name);
  if (index >= 0) resources_->Delete(Variant(int32_t(index)));
}

uint32_t TEngine::PlayMusic(IMusic* music) {
  return audio_.PlayMusic(music);
}

void TEngine::StopMusic(IMusic* music) {
  audio_.StopMusic(music);
}

uint32_t TEngine::PlaySound(ISound* sound) {
  return audio_.PlaySound(sound);
}

void TEngine::StopSound(ISound* sound) {
  audio_.StopSound(sound);
}

void TEngine::StopAllSounds() {
  std::vector<Ref<IResource>> all;
  for (int i = 0; i < resources_->GetCount(); ++i)
    all.push_back(resources_->GetResource(Variant(int32_t(i))));
  audio_.StopAllSounds(all);
}

void TEngine::SetMusicVolume(const Variant& value) {
  audio_.SetMusicVolume(value);
}

void TEngine::SetSoundVolume(const Variant& value) {
  audio_.SetSoundVolume(value);
}

void TEngine::RunFile(const std::string&) {}

Ref<ISurface> TEngine::CreateSurface() {
  return Ref<ISurface>(Create<TSurface>());
}

Ref<IGame> TEngine::GetGame() {
  return game_;
}

// ---- Resource owner ----

std::unique_ptr<TStream> TEngine::OpenResourceStream(const std::string& file_name) {
  try {
    return zk::OpenResourceStream(file_name, true);
  } catch (const std::exception&) {
    return nullptr;
  }
}

TPixelFormat TEngine::GetPixelFormat() {
  return pixel_format_;
}

uint32_t TEngine::ConvertColor(uint32_t color) {
  auto pack = [](uint32_t channel, uint8_t shift, uint8_t bits) -> uint32_t {
    if (bits == 0) return 0;
    return (channel >> (8 - (bits > 8 ? 8 : bits))) << shift;
  };
  const TPixelFormat& f = pixel_format_;
  return pack((color >> 16) & 0xFF, f.RedShift, f.RedBits) |
         pack((color >> 8) & 0xFF, f.GreenShift, f.GreenBits) |
         pack(color & 0xFF, f.BlueShift, f.BlueBits);
}

namespace {

// The whole file through the lookup; false when it cannot be opened or read.
bool ReadWholeFile(TEngine& engine, const std::string& file_name, std::string& bytes) {
  std::unique_ptr<TStream> stream = engine.OpenResourceStream(file_name);
  if (!stream) return false;
  bytes = StreamToString(*stream);
  return !bytes.empty();
}

// Reads a sound or music file and hands its bytes to Load, which answers the handle of what it
// made (0 for nothing). A file that gives nothing with audio at hand is not heard: the log says
// which file.
template <class TLoad>
uint32_t LoadAudioFile(TEngine& engine, const std::string& file_name, TLoad&& load) {
  std::string bytes;
  uint32_t handle = 0;
  try {
    if (ReadWholeFile(engine, file_name, bytes)) handle = load(bytes);
  } catch (const std::exception&) {
    handle = 0;
  }
  if (handle == 0) {
    LogFailure("the sound \"" + ApplyNameRules(file_name) + "\" " +
               (bytes.empty() ? UnreadFileProblem() : std::string("cannot be decoded")) +
               "; it is not heard");
  }
  return handle;
}

}  // namespace

uint32_t TEngine::LoadMusic(const std::string& file_name) {
  if (!audio_.IsAvailable()) return 0;
  return LoadAudioFile(*this, file_name, [&](const std::string& bytes) {
    return audio_.LoadMusic(bytes.data(), bytes.size());
  });
}

void TEngine::FreeMusic(uint32_t handle) {
  audio_.FreeMusic(handle);
}

uint32_t TEngine::LoadSample(const std::string& file_name, uint16_t max_playbacks, bool loop) {
  if (!audio_.IsAvailable()) return 0;
  return LoadAudioFile(*this, file_name, [&](const std::string& bytes) {
    return audio_.LoadSample(bytes.data(), bytes.size(), max_playbacks, loop);
  });
}

uint32_t TEngine::LoadSampleChannel(const std::string& file_name, uint32_t& sample) {
  if (!audio_.IsAvailable()) return 0;
  // With audio the sample is always answered, 0 when nothing was loaded: a handle left from an
  // earlier load (already freed) must not be freed again.
  sample = 0;
  uint32_t channel = 0;
  LoadAudioFile(*this, file_name, [&](const std::string& bytes) {
    channel = audio_.LoadSampleChannel(bytes.data(), bytes.size(), sample);
    return sample;
  });
  return channel;
}

void TEngine::FreeSample(uint32_t handle) {
  audio_.FreeSample(handle);
}

// ---- Entry ----

void CreateApplication(std::string* failure) {
  Ref<TEngine> engine = Create<TEngine>();
  Ref<IApp> app(engine.get());
  if (app->Initialize(gMainDataFile)) {
    gApp = app;
  } else if (failure) {
    *failure = "cannot start: " + engine->StartFailure();
  }
}

bool RunApplication(std::string* failure) {
  bool ran = false;
  try {
    CreateApplication(failure);
    // A start cut short by a signal is the end the signal asked for, not a failure.
    if (!gApp && StopRequested()) {
      if (failure) failure->clear();
      return true;
    }
    if (gApp) {
      gApp->Run();  // catches every failure of the run itself
      gApp->Finish();
      auto* engine = dynamic_cast<TEngine*>(gApp.get());
      ran = !engine || engine->RunFailure().empty();
      if (!ran && failure) *failure = "the run ended on a failure: " + engine->RunFailure();
    }
  } catch (const std::exception& e) {
    if (failure) *failure = std::string(gApp ? "cannot finish: " : "cannot start: ") + e.what();
  } catch (...) {
    if (failure) *failure = gApp ? "cannot finish" : "cannot start";
  }
  gApp.reset();
  return ran;
}

}  // namespace zk
