#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image_resource.h"
#include "widgets/surface_widget.h"
#include "widgets/visual_widget.h"
#include "widgets/widget.h"

namespace zk {

// Names of the "blendingmode" enumeration (codes of TBlendMode).
inline constexpr const char* kBlendModeNames =
    "/normal/screen/overlay/linearlight/addition/maxopaque/bltfast";

// The frame cells of an animation laid out in an image.
class IAnimationWidget : public virtual IWidget {
 public:
  // The number of cells ("framescount").
  virtual int32_t GetFramesCount() = 0;
  // The widget's image while it shows Cell; the cell shown before is shown again afterwards.
  virtual void GetFrameImage(Ref<ISurface>& image, int32_t cell) = 0;
};

// A widget with a size that shows an engine resource named "resourcename". The engine is the
// owner's, held while the widget is attached.
class TResourceWidget : public TSingleWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;

  // The engine's resource of that name as an image; null without an engine, without such a
  // resource, or when the resource is not an image.
  Ref<IImageResource> GetImageResource();
  const std::string& GetResourceName() const { return resource_name_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Not owned: the engine outlives the widget trees it runs, and a counted reference would
  // keep it alive through the tree it holds.
  IEngine* engine_ = nullptr;
  std::string resource_name_;
};

// "image_widget": shows the part ("resourceleft", "resourcetop", the widget's size) of its image
// resource, as it is (copyrect) or as a mask painted with "fillcolor", with "blendingmode".
// Hit only where the image pixel is not fully transparent.
class TImageWidget : public TResourceWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // Values that cannot be converted are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill(); }
  // A copy of a picture without alpha (or "bltfast") whose source part lies in the picture.
  bool PaintsOver(const TRect& area, int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y, bool force) override;
  void SetWidth(int32_t value) override;
  void SetHeight(int32_t value) override;

  const TRect& GetSourceRect() const { return source_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Draws Source of the image at (X, Y) with the widget's size, draw mode and blending.
  void DrawSource(ISurface* target, int32_t x, int32_t y, const TRect& source);

  TRect source_;
  uint32_t fill_color_ = 0;
  uint8_t draw_mode_ = dmCopyRect;
  uint8_t blend_mode_ = bmNormal;
};

// The schedule of the timed widgets, on the widget's clock: a start delay, runs of a length,
// and, when looping, a cycle delay before each further run.
class TPhaseClock {
 public:
  enum : uint8_t { kStartDelay = 0, kRunning = 1, kCycleDelay = 2, kFinished = 3 };

  bool loop = false;
  bool active = true;
  uint8_t phase = kStartDelay;
  int32_t start_delay = 0;
  int32_t cycle_delay = 0;
  bool stop_on_first = false;

  // What a timed widget shows in each phase.
  class Steps {
   public:
    virtual ~Steps() = default;
    virtual int64_t RunLength() = 0;
    virtual void ShowStart() = 0;
    virtual void ShowEnd() = 0;
    virtual void ShowAt(int32_t t) = 0;
    // After a looping run has ended; true when the widget finished there.
    virtual bool RunEnded() { return false; }
    // The widget's update of 0 ms that counts a remainder of the clock in the new phase.
    virtual void ZeroStep() = 0;
  };

  // One step with the clock T already advanced.
  void Step(int32_t& t, Steps& steps);
  // Loop on; a finished widget starts over from its start delay.
  void SetLoop(bool value);

 private:
  // T modulo a delay (when it is not 0); the zero step when something remains.
  void Rebase(int32_t& t, int32_t delay, Steps& steps);

  bool in_zero_step_ = false;
};

// The base of the animations: cells of the widget's size in a grid in the image, whose first
// cell is at "resourceleft", "resourcetop" and whose rows are "resourcewidth" wide.
class TBaseAnimationWidget : public TImageWidget, protected TPhaseClock::Steps {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void Restart() override;
  // The current cell; nothing while the grid holds no whole cell in a row.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  void DoUpdate(int32_t dt) override;

  void SetLoop(bool value) { clock_.SetLoop(value); }
  // A different cell marks the widget changed.
  void SetCurrentFrame(int32_t cell);
  int32_t GetCurrentCell() const { return current_cell_; }
  const TPhaseClock& GetClock() const { return clock_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  void ZeroStep() override { DoUpdate(0); }

  TPhaseClock clock_;
  int32_t frame_count_ = 0;
  int32_t grid_left_ = 0;
  int32_t grid_top_ = 0;
  int32_t grid_height_ = 0;
  int32_t grid_width_ = 0;
  int32_t current_cell_ = 0;
  bool reverse_ = false;
  int32_t animation_time_ = 0;
};

// "animation_widget": "framescount" cells shown evenly over "animationtime".
class TAnimationWidget : public TBaseAnimationWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  // Frame F, counted from the last cell when reversed.
  void ShowFrame(int32_t frame);

 protected:
  int64_t RunLength() override { return animation_time_; }
  void ShowStart() override { ShowFrame(0); }
  void ShowEnd() override;
  // Without a run length the frame stays as it is.
  void ShowAt(int32_t t) override;
};

// "sequence_animation_widget": "frame" elements each showing cell "subimage_index" for
// "duration" ms ("default_duration" when absent).
class TSequenceAnimationWidget : public TBaseAnimationWidget, public virtual IAnimationWidget {
 public:
  struct TFrame {
    int32_t duration = 0;
    int32_t cell = 0;
  };

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  int32_t GetFramesCount() override { return frame_count_; }
  void GetFrameImage(Ref<ISurface>& image, int32_t cell) override;

  // The frame whose time span holds T (T = 0 the first, T = total - 1 the last; reversed the
  // other way round); nothing changes when none does.
  void ShowFrameAtTime(int32_t t);
  // Frame I when it exists and is not the current one.
  void SelectFrame(int32_t index);
  int32_t GetCurrentFrameIndex() const { return current_frame_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  int64_t RunLength() override { return animation_time_; }
  void ShowStart() override { ShowFrameAtTime(0); }
  void ShowEnd() override;
  void ShowAt(int32_t t) override { ShowFrameAtTime(t); }

 private:
  std::vector<TFrame> frames_;
  int32_t default_duration_ = 0;
  int32_t current_frame_ = -1;
};

// "blink_widget": fades its transparency level from the start level to the peak over
// "firstperiod" and on to the end level over "secondperiod"; with "loop" and "loops_count"
// it ends after that many runs and is marked dead.
class TBlinkWidget : public TImageWidget, protected TPhaseClock::Steps {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void DoUpdate(int32_t dt) override;

  void SetLoop(bool value) { clock_.SetLoop(value); }
  const TPhaseClock& GetClock() const { return clock_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  int64_t RunLength() override;
  void ShowStart() override { SetTransparentLevel(start_level_); }
  void ShowEnd() override;
  // A period of 0 keeps the level as it is.
  void ShowAt(int32_t t) override;
  bool RunEnded() override;
  void ZeroStep() override { DoUpdate(0); }

 private:
  TPhaseClock clock_;
  int32_t loops_count_ = 0;
  int32_t first_period_ = 1;
  int32_t second_period_ = 1;
  uint8_t start_level_ = 0;
  uint8_t peak_level_ = 0;
  uint8_t end_level_ = 0;
};

// "sound_widget": plays the sound "resourcename" of its own sound list after "startdelaytime",
// and with "loop" again "cycledelaytime" after each play ends. A play that fails is tried again
// 200 ms later.
class TSoundWidget : public TAbstractWidget {
 public:
  enum : uint8_t { kStartDelay = 0, kPlaying = 1, kCycleDelay = 2, kStopped = 3 };
  static constexpr int32_t kRetryMs = 200;

  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void Restart() override;
  // Paused, the channel stopped, and no further plays.
  void Stop() override;
  void DoUpdate(int32_t dt) override;

  uint8_t GetPhase() const { return phase_; }
  uint32_t GetChannel() const { return channel_; }
  bool GetActive() const { return active_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void StartSound();
  void Rebase(int32_t delay);

  uint8_t phase_ = kStartDelay;
  bool loop_ = false;
  bool active_ = true;
  std::string sound_name_;
  uint32_t channel_ = 0;
  int32_t start_delay_ = 0;
  int32_t cycle_delay_ = 0;
  bool in_zero_step_ = false;
};

}  // namespace zk
