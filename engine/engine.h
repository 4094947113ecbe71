#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object.h"
#include "core/params.h"
#include "engine/audio_playback.h"
#include "engine/engine_intf.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/platform.h"
#include "engine/resource.h"
#include "engine/resource_intf.h"
#include "engine/surface.h"

namespace zk {

// The application object: reads the main data file, creates the game from it, shows every frame
// in a window or full screen, turns the platform's events into the game's mouse and key events
// and runs one event or one frame per tick of the frame interval.
class TEngine : public TAbstractObject,
                public virtual IApp,
                public virtual IEngine,
                public virtual IResourceOwner {
 public:
  // The window's title until the caption is applied.
  static constexpr const char* kInitialWindowTitle = "TovixGameEngineWindow";

  TEngine();
  ~TEngine() override;

  // Creates the platform (CreatePlatform), the resource list, the options and the screen
  // surface. Throws Exception when the platform cannot start.
  void Init() override;

  // IApp
  bool Initialize(const std::string& file_name) override;
  void Run() override;
  void Finish() override;

  // IEngine
  std::string GetApplicationPath() override;
  std::string GetUserDataPath() override;
  bool SaveTextToUserFile(const std::string& text, const std::string& file_name) override;
  bool SaveTextToApplicationFile(const std::string& text, const std::string& file_name) override;
  void SetOption(const std::string& name, const Variant& value) override;
  Variant GetOption(const std::string& name) override;
  bool ApplyDisplayOptions() override;
  std::string LoadTextFile(const std::string& file_name, const std::string& key) override;
  void LoadResources(IHierStorage* storage, const std::string& group, bool pump) override;
  void LoadResourceFile(const std::string& file_name, const std::string& group, bool pump) override;
  void UnloadResources(const std::string& group) override;
  Ref<IResource> FindResource(const std::string& name) override;
  void DeleteResource(const std::string& name) override;
  TPoint GetMousePos() override;
  bool IsMouseOverContent() override;
  void SetMousePos(int32_t x, int32_t y) override;
  void HideSystemCursor() override;
  void ShowSystemCursor() override;
  uint32_t PlayMusic(IMusic* music) override;
  void StopMusic(IMusic* music) override;
  uint32_t PlaySound(ISound* sound) override;
  void StopSound(ISound* sound) override;
  void StopAllSounds() override;
  void SetMusicVolume(const Variant& value) override;
  void Quit() override;
  void RunFile(const std::string& file_name) override;
  void OpenURL(const std::string& url) override;
  Ref<ISurface> CreateSurface() override;
  Ref<IGame> GetGame() override;
  void InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void EndFrame() override;
  void Update(uint32_t elapsed) override;

  // IResourceOwner
  std::unique_ptr<TStream> OpenResourceStream(const std::string& file_name) override;
  TPixelFormat GetPixelFormat() override;
  uint32_t ConvertColor(uint32_t color) override;
  uint32_t LoadMusic(const std::string& file_name) override;
  void FreeMusic(uint32_t handle) override;
  uint32_t LoadSample(const std::string& file_name, uint16_t max_playbacks, bool loop) override;
  uint32_t LoadSampleChannel(const std::string& file_name, uint32_t& sample) override;
  void FreeSample(uint32_t handle) override;

  // The frame loop's parts.
  // One timer firing: hands one queued event on, or else (while running) runs one frame,
  // unless the last frame found the game still past this moment and nothing was invalidated
  // since: the time then passes to the frame that reaches the game's next change.
  void EngineTick();
  // The game was changed from outside its frames and events (by a tool or a test): the next
  // tick runs a frame whatever the last one found.
  void GameChanged();
  // Sets the running flag and restarts the frame clock.
  void SetRunning(bool running);
  // Sets the active flag; activation also marks the application running. Pauses or resumes the
  // audio and tells the game.
  void SetActive(bool active);
  // Applies the display options without the caption.
  bool ApplyDisplayOptionsCore();
  // The caption from "ApplicationCaption" (UTF-8, whole), also as the window's title when there
  // is a window.
  bool SetCaption();
  // Sound volume from a value, clamped into 0..100 (only with audio).
  void SetSoundVolume(const Variant& value);
  // Every failure of a frame ends Run, and so does a first display that cannot be opened; this
  // tells what it was.
  const std::string& RunFailure() const { return run_failure_; }
  // Why Initialize answered false (empty when it did not).
  const std::string& StartFailure() const { return start_failure_; }

  // State, for the program and for tests.
  IPlatform* Platform() const { return platform_.get(); }
  // Frames run since the start: the loop's wake-ups that handed the game time.
  uint64_t FramesRun() const { return frames_run_; }
  TSurface* ScreenSurface() const { return screen_.get(); }
  IParamCollection* Options() const { return options_.get(); }
  IResourceCollection* Resources() const { return resources_.get(); }
  TAudioPlayback& Audio() { return audio_; }
  // The audio device between InitAudio and Finish; null otherwise.
  TAudioDevice* AudioDevice() const { return audio_device_.get(); }
  int32_t DisplayWidth() const { return width_; }
  int32_t DisplayHeight() const { return height_; }
  int32_t DisplayBpp() const { return bpp_; }
  bool IsFullScreen() const { return full_screen_; }
  bool IsWideScreen() const { return wide_screen_; }
  bool HasWindow() const { return display_ == TDisplay::Window; }
  bool WindowCreated() const { return window_created_; }
  const std::string& Caption() const { return caption_; }
  bool IsRunning() const { return running_; }
  bool IsActive() const { return active_; }
  bool IsQuitting() const { return quitting_; }
  bool RedrawNeeded() const { return redraw_; }
  bool SystemCursorVisible() const { return cursor_visible_; }
  uint32_t FrameInterval() const { return frame_interval_; }

 private:
  enum class TDisplay { None, Window, FullScreen };

  void SetDefaultOptions();
  bool CreateGame(const std::string& file_name);
  void InitAudio();
  void ShutdownAudio();

  // The millisecond frame clock (wraps at 2^32).
  uint32_t Clock();
  void RunFrame();
  // Run's wait for input while the last frame changed nothing and the game is still.
  void WaitWhileStill();
  void PresentFrame();

  // Event handlers.
  void Dispatch(const PlatformEvent& event);
  void HandleMouseEvent(const PlatformEvent& event);
  void HandleKeyDown(const PlatformEvent& event);
  void HandleKeyUp(const PlatformEvent& event);
  void HandleActivation(bool activate);
  void HandleQuitRequest();
  void HandleAppHidden();
  void SendMouseEvent(int32_t code);
  void SetSystemCursorVisible(bool visible);

  // Display.
  int32_t OptionInteger(const std::string& name);
  bool OptionIsYes(const std::string& name);
  void EnterWindowed();
  void EnterFullScreen();
  bool CreateDocumentWindow();
  void DestroyDisplay();

  // Display size and modes.
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bpp_ = 0;
  bool wide_screen_ = false;
  bool full_screen_ = false;
  std::string caption_;

  // The platform outlives everything made from it (the audio output among them).
  std::unique_ptr<IPlatform> platform_;
  Ref<IGame> game_;
  Ref<TSurface> screen_;
  TPixelFormat pixel_format_;  // never filled: stays zero

  // The display that exists now, and where the last window was.
  TDisplay display_ = TDisplay::None;
  int32_t window_x_ = 0;
  int32_t window_y_ = 0;
  bool window_position_known_ = false;

  Ref<IResourceCollection> resources_;
  Ref<IParamCollection> options_;

  bool running_ = false;
  bool window_created_ = false;
  bool redraw_ = false;
  // After the last frame the game was still for this many milliseconds (its StillFor); 0 when
  // it moves, or when an event or a restart came since.
  int32_t still_for_ = 0;
  // The pointer as that frame left it.
  MouseState still_mouse_;
  uint64_t frames_run_ = 0;
  // The display is new and has not been shown a whole frame yet.
  bool present_all_ = false;
  bool quitting_ = false;

  std::unique_ptr<TAudioDevice> audio_device_;
  TAudioPlayback audio_;

  uint32_t frame_interval_ = 10;
  uint32_t last_frame_time_ = 0;
  bool active_ = false;
  bool cursor_visible_ = true;

  std::string start_failure_;
  std::string run_failure_;
};

// The application of the process, from its creation until the run ends.
extern Ref<IApp> gApp;

// Creates a TEngine and initialises it with gMainDataFile; gApp holds it when that worked.
// Failure, when given, receives the reason when it did not ("cannot start: ...").
void CreateApplication(std::string* failure = nullptr);
// CreateApplication; with an application, Run and then Finish; then gApp is cleared. Every
// failure is caught. True when the application ran and its run ended without a failure;
// otherwise Failure, when given, says why.
bool RunApplication(std::string* failure = nullptr);

}  // namespace zk
