/*
 * Image-based widgets, animations, a blinking fade and a sound widget. TResourceWidget takes the
 * engine from its owner and finds the named image resource; TImageWidget draws a source rectangle
 * of it, copied or filled with a color, and hit-tests by the picture's alpha. TPhaseClock moves
 * through start delay, running, cycle delay and finished on each DoUpdate, calling back into the
 * Steps object it is given; the animation and blink widgets pass themselves. TBaseAnimationWidget
 * draws one cell of a grid in the picture: TAnimationWidget picks it linearly from time,
 * TSequenceAnimationWidget from per-frame durations, and TBlinkWidget ramps the transparency level
 * instead. TSoundWidget runs its own phases against the engine's mixer.
 */
#include "widgets/image_widget.h"

#include "engine/engine.h"

namespace zk {

namespace {

// A mod D on 64 bits (the sign of A, as C++ divides), for clocks and delays from data.
int32_t ModClock(int32_t a, int32_t d) {
  // Widening to 64 bits keeps INT32_MIN % -1 from overflowing. The result has the sign of A, e.g.
  // ModClock(-7, 3) is -1. D must not be 0, and the callers check that.
  return static_cast<int32_t>(int64_t{a} % int64_t{d});
}

}  // namespace

// --- TResourceWidget ---

void TResourceWidget::LoadProperties(IHierStorage* node) {
  TSingleWidget::LoadProperties(node);
  resource_name_ = ReadStringAttr(node, "resourcename");
}

void TResourceWidget::SaveProperties(IHierStorage* node) {
  TSingleWidget::SaveProperties(node);
  WriteStringAttr(node, "resourcename", resource_name_);
}

void TResourceWidget::SetOwner(IWidgetOwner* owner) {
  // The engine is kept at attach time so GetImageResource needs no walk up the owners; a null
  // owner leaves no engine, and so no image.
  engine_ = owner ? owner->GetEngine() : nullptr;
  TSingleWidget::SetOwner(owner);
}

void TResourceWidget::ClearOwner() {
  engine_ = nullptr;
  TSingleWidget::ClearOwner();
}

Ref<IImageResource> TResourceWidget::GetImageResource() {
  // Before any owner is set there is no engine and therefore no image, so drawing does nothing and
  // hit-testing falls back to the rectangle.
  if (!engine_) return nullptr;
  // A resource of another kind counts as no image: a name in data must not stop drawing.
  return Query<IImageResource>(engine_->FindResource(resource_name_));
}

// --- TImageWidget ---

void TImageWidget::Init() {
  TResourceWidget::Init();
  // The blend mode is normal after Init, matching the default LoadProperties uses.
  blend_mode_ = bmNormal;
}

void TImageWidget::LoadProperties(IHierStorage* node) {
  TResourceWidget::LoadProperties(node);
  source_.Left = ReadIntegerAttr(node, "resourceleft", 0);
  source_.Top = ReadIntegerAttr(node, "resourcetop", 0);
  // The source rectangle always has the widget's size, e.g. left 10 and width 32 give Right 42.
  // width_ must already be loaded by the base call above; SetWidth and SetHeight re-derive the
  // edges later.
  source_.Right = ClampCoord(int64_t{source_.Left} + width_);
  source_.Bottom = ClampCoord(int64_t{source_.Top} + height_);
  fill_color_ = ReadColorAttr(node, "fillcolor", 0);
  // Stored as one byte, so any enum index from the names table must fit in 0..255.
  draw_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "drawmode", kDrawModeNames, dmCopyRect));
  blend_mode_ = static_cast<uint8_t>(ReadEnumAttr(node, "blendingmode", kBlendModeNames, bmNormal));
}

void TImageWidget::SaveProperties(IHierStorage* node) {
  TResourceWidget::SaveProperties(node);
  WriteIntegerAttr(node, "resourceleft", source_.Left);
  WriteIntegerAttr(node, "resourcetop", source_.Top);
  WriteColorAttr(node, "fillcolor", fill_color_);
  WriteEnumAttr(node, "drawmode", kDrawModeNames, draw_mode_);
  WriteEnumAttr(node, "blendingmode", kBlendModeNames, blend_mode_);
}

Variant TImageWidget::GetProperty(const std::string& name) {
  if (name == "resourcename") return Variant(resource_name_);
  if (name == "resourceleft") return Variant(source_.Left);
  if (name == "resourcetop") return Variant(source_.Top);
  if (name == "fillcolor") return Variant(static_cast<int32_t>(fill_color_));
  if (name == "drawmode") return Variant(int32_t{draw_mode_});
  if (name == "blendingmode") return Variant(int32_t{blend_mode_});
  return TResourceWidget::GetProperty(name);
}

// Returns only when a name handled here changes its value; an unchanged resourcename, resourceleft
// or resourcetop falls through to the base class's SetProperty, while fillcolor, drawmode and
// blendingmode always return here.
void TImageWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "resourcename") {
      const std::string text = value.ToString();
      if (text != resource_name_) {
        resource_name_ = text;
        SetChanged(true);
        return;
      }
    } else if (name == "resourceleft") {
      const int32_t v = value.ToInt();
      if (v != source_.Left) {
        source_.Left = v;
        // Moving the source keeps its width, e.g. left 5 with width 32 gives Right 37.
        source_.Right = ClampCoord(int64_t{v} + width_);
        SetChanged(true);
        return;
      }
    } else if (name == "resourcetop") {
      const int32_t v = value.ToInt();
      if (v != source_.Top) {
        source_.Top = v;
        source_.Bottom = ClampCoord(int64_t{v} + height_);
        SetChanged(true);
        return;
      }
    } else if (name == "fillcolor") {
      // The color is parsed from the value's text, with 0 when it does not parse; the changed flag
      // is raised only on a real change, but the field is written in any case.
      const uint32_t color = StrToColor(value.ToString(), 0);
      if (color != fill_color_) SetChanged(true);
      fill_color_ = color;
      return;
    } else if (name == "drawmode" || name == "blendingmode") {
      // One reference serves both one-byte fields, so the same change check and masking apply to
      // both.
      uint8_t& field = name == "drawmode" ? draw_mode_ : blend_mode_;
      // Only the low byte is kept, e.g. 257 becomes 1.
      const auto v = static_cast<uint8_t>(value.ToInt() & 0xFF);
      if (v != field) SetChanged(true);
      field = v;
      return;
    }
  } catch (const std::exception& e) {
    // A value that fails to convert is logged and dropped; the base class is not asked.
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TResourceWidget::SetProperty(name, value);
}

void TImageWidget::SetWidth(int32_t value) {
  TResourceWidget::SetWidth(value);
  // Keeps the source as wide as the widget whenever the width changes.
  source_.Right = ClampCoord(int64_t{source_.Left} + width_);
}

void TImageWidget::SetHeight(int32_t value) {
  TResourceWidget::SetHeight(value);
  source_.Bottom = ClampCoord(int64_t{source_.Top} + height_);
}

void TImageWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  DrawSource(target, x, y, source_);
}

// The source is a parameter so animation widgets can choose a grid cell while sharing the same
// destination and modes. Without a target, a resource or a surface nothing is drawn, and draw
// modes other than copy and fill draw nothing either. The destination is always the widget's size
// at x, y.
void TImageWidget::DrawSource(ISurface* target, int32_t x, int32_t y, const TRect& source) {
  if (!target) return;
  Ref<IImageResource> image = GetImageResource();
  Ref<ISurface> surface = image ? image->GetSurface() : nullptr;
  if (!surface) return;
  const TRect dest{x, y, ClampCoord(int64_t{x} + width_), ClampCoord(int64_t{y} + height_)};
  if (draw_mode_ == dmCopyRect) {
    target->Draw(surface.get(), source, dest, GetTransparentLevel(), blend_mode_);
  } else if (draw_mode_ == dmFillColor) {
    target->FillColor(fill_color_, surface.get(), source, dest, GetTransparentLevel(), blend_mode_);
  }
}

// True only when drawing is sure to replace every pixel of Area, so whatever lies under it need
// not be drawn.
bool TImageWidget::PaintsOver(const TRect& area, int32_t x, int32_t y) {
  // What needs no look at the picture first.
  if (!IsOwnClass(this) || draw_mode_ != dmCopyRect ||
      !RectWithin(area, TRect{x, y, ClampCoord(int64_t{x} + width_),
                              ClampCoord(int64_t{y} + height_)}))
    return false;
  const uint8_t level = GetTransparentLevel();
  // Two combinations remain: normal blending at full level 255, or bltfast at any nonzero level;
  // e.g. normal at 200 answers false.
  if (!(blend_mode_ == bmNormal && level == 255) && !(blend_mode_ == bmBltFast && level != 0))
    return false;
  Ref<IImageResource> image = GetImageResource();
  Ref<ISurface> surface = image ? image->GetSurface() : nullptr;
  if (!surface) return false;
  // Only the copy replaces the target's pixels whatever they were: at level 255 a picture with
  // alpha is blended instead (bltfast always copies).
  if (blend_mode_ == bmNormal && surface->GetHasAlpha()) return false;
  // A source reaching past the picture leaves part of the rectangle undrawn.
  return source_.Left >= 0 && source_.Top >= 0 && source_.Right <= surface->GetWidth() &&
         source_.Bottom <= surface->GetHeight();
}

// The base rectangle test comes first; inside it, a point counts only where the picture's pixel
// has a nonzero top byte. Without a picture the rectangle alone decides.
bool TImageWidget::ContainsPoint(int32_t x, int32_t y, bool force) {
  if (!TResourceWidget::ContainsPoint(x, y, force)) return false;
  Ref<IImageResource> image = GetImageResource();
  Ref<ISurface> surface = image ? image->GetSurface() : nullptr;
  if (!surface) return true;
  // Widget coordinates map into the picture through the rounded anchor and the source origin, e.g.
  // anchor 100, source left 20 and x 105 give px 25; 64-bit math keeps this from overflowing.
  const int64_t px = int64_t{x} - RoundCoord(anchor_left_) + source_.Left;
  const int64_t py = int64_t{y} - RoundCoord(anchor_top_) + source_.Top;
  // Points that fall outside the picture miss even though they are inside the widget's rectangle.
  if (px < 0 || py < 0 || px >= surface->GetWidth() || py >= surface->GetHeight()) return false;
  uint32_t pixel = 0;
  surface->GetPixel(pixel, static_cast<int32_t>(px), static_cast<int32_t>(py));
  return (pixel >> 24) != 0;
}

// --- TPhaseClock ---

void TPhaseClock::SetLoop(bool value) {
  // Turning loop on after the run has finished starts again from the start delay; turning it off
  // does not stop a running clock, which then finishes at the end of the current run.
  loop = value;
  if (value && phase == kFinished) {
    phase = kStartDelay;
    active = true;
  }
}

void TPhaseClock::Rebase(int32_t& t, int32_t delay, Steps& steps) {
  // Carries the overshoot into the new phase, e.g. start delay 100 and t 130 give t 30. A delay of
  // 0 leaves t as it is.
  if (delay != 0) t = ModClock(t, delay);
  // One zero step counts the remainder in the new phase; it never starts another one, so
  // delays from data cannot make the steps recurse.
  if (t != 0 && !in_zero_step_) {
    in_zero_step_ = true;
    try {
      steps.ZeroStep();
    } catch (...) {
      // The guard is cleared before rethrowing so that a failing step does not block every later
      // rebase.
      in_zero_step_ = false;
      throw;
    }
    in_zero_step_ = false;
  }
}

void TPhaseClock::Step(int32_t& t, Steps& steps) {
  // An inactive clock neither changes phase nor calls any step, so a finished widget keeps its
  // last frame or level.
  if (!active) return;
  switch (phase) {
    case kStartDelay:
      // While waiting, the start picture is shown on every update, then the phase changes once t
      // reaches the delay.
      steps.ShowStart();
      if (t >= start_delay) {
        phase = kRunning;
        Rebase(t, start_delay, steps);
      }
      break;
    case kRunning: {
      // The length is 64-bit because a blink's two periods can add up past 32 bits.
      const int64_t length = steps.RunLength();
      if (t >= length) {
        // Without loop the run finishes: ShowEnd draws the final state and ShowAt is skipped for
        // this step.
        if (!loop) {
          active = false;
          phase = kFinished;
          steps.ShowEnd();
          return;
        }
        phase = kCycleDelay;
        // On looping, t keeps its remainder, e.g. length 500 and t 530 give 30; a length of 0
        // leaves t unchanged. RunEnded may then finish the clock, as the blink widget's loop count
        // does; otherwise ShowAt still runs for this step with the remainder.
        if (length != 0) t = static_cast<int32_t>(t % length);
        if (steps.RunEnded()) return;
      }
      steps.ShowAt(t);
      break;
    }
    case kCycleDelay:
      // The cycle delay compares the remainder kept from the run against cycle_delay, so an
      // overshoot counts towards the delay.
      steps.ShowStart();
      if (t >= cycle_delay) {
        phase = kRunning;
        Rebase(t, cycle_delay, steps);
      }
      break;
    // Finished and any other phase do nothing until Restart or SetLoop resets the phase.
    default:
      break;
  }
}

// --- TBaseAnimationWidget ---

void TBaseAnimationWidget::Init() {
  TImageWidget::Init();
  // A fresh clock and cell 0 after Init; LoadProperties then fills in loop, the delays and
  // stoponfirst.
  clock_ = TPhaseClock{};
  current_cell_ = 0;
}

void TBaseAnimationWidget::LoadProperties(IHierStorage* node) {
  TImageWidget::LoadProperties(node);
  clock_.loop = ReadBoolAttr(node, "loop", false);
  frame_count_ = ReadIntegerAttr(node, "framescount", 0);
  // The grid origin is read from the same attributes as TImageWidget's source origin, so both
  // start equal after loading.
  grid_left_ = ReadIntegerAttr(node, "resourceleft", 0);
  grid_top_ = ReadIntegerAttr(node, "resourcetop", 0);
  grid_height_ = ReadIntegerAttr(node, "resourceheight", 0);
  grid_width_ = ReadIntegerAttr(node, "resourcewidth", 0);
  clock_.start_delay = ReadIntegerAttr(node, "startdelaytime", 0);
  clock_.cycle_delay = ReadIntegerAttr(node, "cycledelaytime", 0);
  clock_.stop_on_first = ReadBoolAttr(node, "stoponfirst", false);
  reverse_ = ReadBoolAttr(node, "reverse", false);
}

void TBaseAnimationWidget::SaveProperties(IHierStorage* node) {
  TImageWidget::SaveProperties(node);
  WriteBoolAttr(node, "loop", clock_.loop);
  WriteIntegerAttr(node, "framescount", frame_count_);
  WriteIntegerAttr(node, "resourceleft", grid_left_);
  WriteIntegerAttr(node, "resourcetop", grid_top_);
  WriteIntegerAttr(node, "resourceheight", grid_height_);
  WriteIntegerAttr(node, "resourcewidth", grid_width_);
  WriteIntegerAttr(node, "startdelaytime", clock_.start_delay);
  WriteIntegerAttr(node, "cycledelaytime", clock_.cycle_delay);
  WriteBoolAttr(node, "stoponfirst", clock_.stop_on_first);
  WriteBoolAttr(node, "reverse", reverse_);
}

Variant TBaseAnimationWidget::GetProperty(const std::string& name) {
  if (name == "loop") return Variant(clock_.loop);
  if (name == "reverse") return Variant(reverse_);
  if (name == "stoponfirst") return Variant(clock_.stop_on_first);
  // animationtime is answered here for both subclasses: TAnimationWidget loads and sets it, while
  // TSequenceAnimationWidget derives it from its frames.
  if (name == "animationtime") return Variant(animation_time_);
  return TImageWidget::GetProperty(name);
}

void TBaseAnimationWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "loop") return SetLoop(value.ToBool());
    if (name == "reverse") {
      reverse_ = value.ToBool();
      return;
    }
    if (name == "stoponfirst") {
      clock_.stop_on_first = value.ToBool();
      return;
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TImageWidget::SetProperty(name, value);
}

void TBaseAnimationWidget::Restart() {
  // Restart reactivates the clock in its start delay but keeps loop, the delays and stoponfirst as
  // they are.
  clock_.active = true;
  clock_.phase = TPhaseClock::kStartDelay;
  TImageWidget::Restart();
}

void TBaseAnimationWidget::SetCurrentFrame(int32_t cell) {
  // The changed flag is raised only when the cell really differs.
  if (cell != current_cell_) SetChanged(true);
  current_cell_ = cell;
}

void TBaseAnimationWidget::Draw(ISurface* target, int32_t x, int32_t y) {
  // A widget of width 0 (or a grid narrower than one cell) has no column to draw from.
  const int64_t columns = width_ > 0 ? int64_t{grid_width_} / width_ : 0;
  if (columns <= 0) return;
  const int64_t column = current_cell_ % columns;
  const int64_t row = current_cell_ / columns;
  TRect source;
  // column is 64-bit, so the product is computed without overflow and then clamped into a
  // coordinate.
  source.Left = ClampCoord(grid_left_ + column * width_);
  source.Right = ClampCoord(int64_t{source.Left} + width_);
  source.Top = ClampCoord(grid_top_ + row * height_);
  source.Bottom = ClampCoord(int64_t{source.Top} + height_);
  DrawSource(target, x, y, source);
}

void TBaseAnimationWidget::DoUpdate(int32_t dt) {
  TImageWidget::DoUpdate(dt);
  // The clock steps on current_time_ after the base update and may rewrite it when it rebases or
  // wraps.
  clock_.Step(current_time_, *this);
}

// --- TAnimationWidget ---

void TAnimationWidget::LoadProperties(IHierStorage* node) {
  TBaseAnimationWidget::LoadProperties(node);
  // Only this class loads animationtime; the sequence widget computes it instead.
  animation_time_ = ReadIntegerAttr(node, "animationtime", 0);
}

void TAnimationWidget::SaveProperties(IHierStorage* node) {
  TBaseAnimationWidget::SaveProperties(node);
  WriteIntegerAttr(node, "animationtime", animation_time_);
}

Variant TAnimationWidget::GetProperty(const std::string& name) {
  if (name == "currentframe") return Variant(current_cell_);
  if (name == "framescount") return Variant(frame_count_);
  return TBaseAnimationWidget::GetProperty(name);
}

void TAnimationWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "animationtime") {
      animation_time_ = value.ToInt();
      return;
    }
    // Set frames go through ShowFrame, so reverse applies: frame 0 of 10 in reverse shows cell 9.
    if (name == "currentframe") return ShowFrame(value.ToInt());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TBaseAnimationWidget::SetProperty(name, value);
}

void TAnimationWidget::ShowFrame(int32_t frame) {
  // Reverse maps frame f to count - 1 - f; the 64-bit math and the clamp keep large or negative
  // counts from overflowing.
  SetCurrentFrame(reverse_ ? ClampCoord(int64_t{frame_count_} - 1 - frame) : frame);
}

void TAnimationWidget::ShowEnd() {
  // stoponfirst shows frame 0, which under reverse is the last cell; otherwise the last frame.
  ShowFrame(clock_.stop_on_first ? 0 : ClampCoord(int64_t{frame_count_} - 1));
}

void TAnimationWidget::ShowAt(int32_t t) {
  // An animation time of 0 leaves the current cell as it is, since no time maps to a frame.
  if (animation_time_ == 0) return;
  // Time maps linearly to frames, e.g. 10 frames over 1000 ms at t 250 give frame 2; because the
  // running clock keeps t below its length, the frame stays below the frame count for t of 0 or
  // more.
  ShowFrame(ClampCoord(int64_t{frame_count_} * t / animation_time_));
}

// --- TSequenceAnimationWidget ---

void TSequenceAnimationWidget::Init() {
  TBaseAnimationWidget::Init();
  frames_.clear();
  // -1 matches no index, so the first SelectFrame of any frame takes effect.
  current_frame_ = -1;
}

void TSequenceAnimationWidget::LoadProperties(IHierStorage* node) {
  TBaseAnimationWidget::LoadProperties(node);
  // default_duration_ is read before the frames because each frame without its own duration falls
  // back to it.
  default_duration_ = ReadIntegerAttr(node, "default_duration", 0);
  frames_.clear();
  int64_t total = 0;
  // A null node loads no frames and leaves an animation time of 0.
  const int count = node ? node->GetChildCount("frame") : 0;
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> child = node->GetChild("frame", i);
    TFrame frame;
    frame.cell = ReadIntegerAttr(child.get(), "subimage_index", 0);
    frame.duration = ReadIntegerAttr(child.get(), "duration", default_duration_);
    total += frame.duration;
    frames_.push_back(frame);
  }
  // The run length is the sum of the durations, e.g. 100, 100 and 50 give 250, clamped into 32
  // bits.
  animation_time_ = ClampCoord(total);
}

void TSequenceAnimationWidget::SaveProperties(IHierStorage* node) {
  TBaseAnimationWidget::SaveProperties(node);
  WriteIntegerAttr(node, "default_duration", default_duration_);
  if (!node) return;
  for (const TFrame& frame : frames_) {
    Ref<IHierStorage> child = node->AddChild("frame");
    WriteIntegerAttr(child.get(), "subimage_index", frame.cell);
    // The last argument writes the duration only when it differs from the default, which loading
    // restores.
    WriteIntegerAttr(child.get(), "duration", frame.duration, frame.duration != default_duration_);
  }
}

Variant TSequenceAnimationWidget::GetProperty(const std::string& name) {
  if (name == "default_duration") return Variant(default_duration_);
  // currentframe here is an index into the frame list, not a cell of the grid.
  if (name == "currentframe") return Variant(current_frame_);
  return TBaseAnimationWidget::GetProperty(name);
}

void TSequenceAnimationWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "default_duration") {
      default_duration_ = value.ToInt();
      return;
    }
    if (name == "currentframe") return SelectFrame(value.ToInt());
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TBaseAnimationWidget::SetProperty(name, value);
}

void TSequenceAnimationWidget::GetFrameImage(Ref<ISurface>& image, int32_t cell) {
  // The cell is swapped in only while GetImage runs and is restored afterwards; each
  // SetCurrentFrame may raise the changed flag.
  const int32_t before = current_cell_;
  SetCurrentFrame(cell);
  image = GetImage();
  SetCurrentFrame(before);
}

void TSequenceAnimationWidget::SelectFrame(int32_t index) {
  // Indexes out of range, and the index already shown, are ignored.
  if (index < 0 || index >= static_cast<int32_t>(frames_.size()) || index == current_frame_) return;
  current_frame_ = index;
  SetCurrentFrame(frames_[index].cell);
  // The flag is raised even when the new frame uses the same cell as the old one.
  SetChanged(true);
}

void TSequenceAnimationWidget::ShowFrameAtTime(int32_t t) {
  const auto count = static_cast<int32_t>(frames_.size());
  if (count == 0) return;
  const int32_t first = reverse_ ? count - 1 : 0;
  const int32_t last = reverse_ ? 0 : count - 1;
  // Time 0 and the last millisecond pin the first and last frames in play order.
  if (t == 0) return SelectFrame(first);
  if (int64_t{t} == int64_t{animation_time_} - 1) return SelectFrame(last);
  const int32_t step = reverse_ ? -1 : 1;
  int64_t start = 0;
  // Frames are walked in play order, adding up durations; a time on a boundary goes to the earlier
  // frame. With durations 100, 100, 50 forward, t 100 selects frame 0 and t 150 frame 1. A time
  // beyond every end selects nothing.
  for (int32_t i = first; i >= 0 && i < count; i += step) {
    const int64_t end = start + frames_[i].duration;
    if (start <= t && t <= end) return SelectFrame(i);
    start = end;
  }
}

void TSequenceAnimationWidget::ShowEnd() {
  // stoponfirst goes to time 0, the first frame in play order; otherwise to the last millisecond,
  // the last frame.
  ShowFrameAtTime(clock_.stop_on_first ? 0 : ClampCoord(int64_t{animation_time_} - 1));
}

// --- TBlinkWidget ---

void TBlinkWidget::Init() {
  TImageWidget::Init();
  clock_ = TPhaseClock{};
  // Periods of 1 give a run length of 2 until data is loaded.
  first_period_ = second_period_ = 1;
}

void TBlinkWidget::LoadProperties(IHierStorage* node) {
  TImageWidget::LoadProperties(node);
  loops_count_ = ReadIntegerAttr(node, "loops_count", 0);
  clock_.loop = ReadBoolAttr(node, "loop", false);
  first_period_ = ReadIntegerAttr(node, "firstperiod", 1);
  // secondperiod defaults to firstperiod and end_transparentlevel to the start level, so a blink
  // without them fades back over the same time.
  second_period_ = ReadIntegerAttr(node, "secondperiod", first_period_);
  // Levels keep only the low byte, e.g. 300 becomes 44.
  start_level_ = static_cast<uint8_t>(ReadIntegerAttr(node, "start_transparentlevel", 0) & 0xFF);
  peak_level_ = static_cast<uint8_t>(ReadIntegerAttr(node, "peak_transparentlevel", 0) & 0xFF);
  end_level_ =
      static_cast<uint8_t>(ReadIntegerAttr(node, "end_transparentlevel", start_level_) & 0xFF);
  clock_.start_delay = ReadIntegerAttr(node, "startdelaytime", 0);
  clock_.cycle_delay = ReadIntegerAttr(node, "cycledelaytime", 0);
  clock_.stop_on_first = ReadBoolAttr(node, "stoponfirst", false);
}

void TBlinkWidget::SaveProperties(IHierStorage* node) {
  TImageWidget::SaveProperties(node);
  // loops_count is written only when nonzero, and loading restores 0.
  WriteIntegerAttr(node, "loops_count", loops_count_, loops_count_ != 0);
  WriteBoolAttr(node, "loop", clock_.loop);
  WriteIntegerAttr(node, "firstperiod", first_period_);
  WriteIntegerAttr(node, "secondperiod", second_period_);
  WriteIntegerAttr(node, "start_transparentlevel", start_level_);
  WriteIntegerAttr(node, "peak_transparentlevel", peak_level_);
  WriteIntegerAttr(node, "end_transparentlevel", end_level_);
  WriteIntegerAttr(node, "startdelaytime", clock_.start_delay);
  WriteIntegerAttr(node, "cycledelaytime", clock_.cycle_delay);
  WriteBoolAttr(node, "stoponfirst", clock_.stop_on_first);
}

Variant TBlinkWidget::GetProperty(const std::string& name) {
  if (name == "loop") return Variant(clock_.loop);
  if (name == "stoponfirst") return Variant(clock_.stop_on_first);
  if (name == "firstperiod") return Variant(first_period_);
  if (name == "secondperiod") return Variant(second_period_);
  if (name == "startdelaytime") return Variant(clock_.start_delay);
  if (name == "cycledelaytime") return Variant(clock_.cycle_delay);
  if (name == "start_transparentlevel") return Variant(int32_t{start_level_});
  if (name == "peak_transparentlevel") return Variant(int32_t{peak_level_});
  if (name == "end_transparentlevel") return Variant(int32_t{end_level_});
  return TImageWidget::GetProperty(name);
}

void TBlinkWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    auto level = [&] { return static_cast<uint8_t>(value.ToInt() & 0xFF); };
    if (name == "loop") return SetLoop(value.ToBool());
    if (name == "stoponfirst") {
      clock_.stop_on_first = value.ToBool();
      return;
    }
    // The periods and delays take the value as given; the levels go through the low-byte lambda
    // above.
    int32_t* ms = name == "firstperiod"      ? &first_period_
                  : name == "secondperiod"   ? &second_period_
                  : name == "startdelaytime" ? &clock_.start_delay
                  : name == "cycledelaytime" ? &clock_.cycle_delay
                                             : nullptr;
    if (ms) {
      *ms = value.ToInt();
      return;
    }
    uint8_t* lv = name == "start_transparentlevel"  ? &start_level_
                  : name == "peak_transparentlevel" ? &peak_level_
                  : name == "end_transparentlevel"  ? &end_level_
                                                    : nullptr;
    if (lv) {
      *lv = level();
      return;
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TImageWidget::SetProperty(name, value);
}

void TBlinkWidget::DoUpdate(int32_t dt) {
  TImageWidget::DoUpdate(dt);
  clock_.Step(current_time_, *this);
}

int64_t TBlinkWidget::RunLength() {
  // The run is both periods together, summed in 64 bits.
  return int64_t{first_period_} + second_period_;
}

void TBlinkWidget::ShowEnd() {
  SetTransparentLevel(clock_.stop_on_first ? start_level_ : end_level_);
}

// The level ramps from start to peak during the first period, then from peak to end during the
// second. With 0, 255, 0 and periods of 500, t 250 gives 127 and t 750 gives 255 - 127 = 128,
// since division truncates toward zero. A period of 0 leaves the level unchanged.
void TBlinkWidget::ShowAt(int32_t t) {
  int64_t level;
  if (t < first_period_) {
    if (first_period_ == 0) return;
    level = start_level_ + int64_t{t} * (peak_level_ - start_level_) / first_period_;
  } else {
    if (second_period_ == 0) return;
    level =
        peak_level_ + (int64_t{t} - first_period_) * (end_level_ - peak_level_) / second_period_;
  }
  SetTransparentLevel(static_cast<uint8_t>(level & 0xFF));
}

bool TBlinkWidget::RunEnded() {
  // A count of 0 or less loops without end. Otherwise every completed run uses up one, e.g. 3 ends
  // after the third run; the widget then shows its end level and is marked dead so that its owner
  // can remove it.
  if (loops_count_ <= 0) return false;
  if (--loops_count_ > 0) return false;
  clock_.active = false;
  clock_.phase = TPhaseClock::kFinished;
  ShowEnd();
  SetDead(true);
  return true;
}

// --- TSoundWidget ---

namespace {

// Whether the engine's audio reports that Channel no longer plays; false without audio.
bool ChannelEnded(IEngine* engine, uint32_t channel) {
  // An engine of another class, a missing audio device or audio that is not available all answer
  // false, so a playing widget keeps waiting in its playing phase.
  auto* real = dynamic_cast<TEngine*>(engine);
  if (!real || !real->AudioDevice() || !real->Audio().IsAvailable()) return false;
  return real->AudioDevice()->Mixer().ChannelIsActive(channel) != ChannelActivity::Playing;
}

void StopChannel(IEngine* engine, uint32_t channel) {
  auto* real = dynamic_cast<TEngine*>(engine);
  if (!real || !real->AudioDevice() || !real->Audio().IsAvailable()) return;
  real->AudioDevice()->Mixer().ChannelStop(channel);
}

}  // namespace

void TSoundWidget::Init() {
  // A new sound widget is active and waiting for its start delay, without a channel.
  TAbstractWidget::Init();
  phase_ = kStartDelay;
  active_ = true;
  channel_ = 0;
}

void TSoundWidget::LoadProperties(IHierStorage* node) {
  TAbstractWidget::LoadProperties(node);
  loop_ = ReadBoolAttr(node, "loop", false);
  sound_name_ = ReadStringAttr(node, "resourcename");
  start_delay_ = ReadIntegerAttr(node, "startdelaytime", 0);
  cycle_delay_ = ReadIntegerAttr(node, "cycledelaytime", 0);
  // Whether the clock runs follows the paused flag the base class has just loaded.
  active_ = !paused_;
}

void TSoundWidget::SaveProperties(IHierStorage* node) {
  TAbstractWidget::SaveProperties(node);
  WriteBoolAttr(node, "loop", loop_);
  WriteStringAttr(node, "resourcename", sound_name_);
  WriteIntegerAttr(node, "startdelaytime", start_delay_);
  WriteIntegerAttr(node, "cycledelaytime", cycle_delay_);
}

Variant TSoundWidget::GetProperty(const std::string& name) {
  if (name == "startdelaytime") return Variant(start_delay_);
  if (name == "cycledelaytime") return Variant(cycle_delay_);
  return TAbstractWidget::GetProperty(name);
}

void TSoundWidget::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "startdelaytime") {
      start_delay_ = value.ToInt();
      return;
    }
    if (name == "cycledelaytime") {
      cycle_delay_ = value.ToInt();
      return;
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    return;
  }
  TAbstractWidget::SetProperty(name, value);
}

void TSoundWidget::Restart() {
  TAbstractWidget::Restart();
  active_ = true;
  phase_ = kStartDelay;
}

void TSoundWidget::Stop() {
  TAbstractWidget::Stop();
  // The stopped phase is not handled by DoUpdate, so nothing plays again until Restart.
  StopChannel(owner_ ? owner_->GetEngine() : nullptr, channel_);
  phase_ = kStopped;
}

void TSoundWidget::StartSound() {
  channel_ = PlayWidgetSound(sound_name_, false, 0, 100);
  // Channel 0 counts as failure: the clock is set kRetryMs before the start delay, so a new
  // attempt follows after about kRetryMs. A failure after a cycle delay also returns to the
  // start-delay phase.
  if (channel_ == 0) {
    phase_ = kStartDelay;
    current_time_ = ClampCoord(int64_t{start_delay_} - kRetryMs);
  } else {
    phase_ = kPlaying;
  }
}

void TSoundWidget::Rebase(int32_t delay) {
  // Unlike TPhaseClock, the zero step here is DoUpdate(0), which also runs the base DoUpdate with
  // a dt of 0.
  if (delay != 0) current_time_ = ModClock(current_time_, delay);
  // The zero step never starts another one, so delays from data cannot make it recurse.
  if (current_time_ != 0 && !in_zero_step_) {
    in_zero_step_ = true;
    DoUpdate(0);
    in_zero_step_ = false;
  }
}

void TSoundWidget::DoUpdate(int32_t dt) {
  TAbstractWidget::DoUpdate(dt);
  if (!active_) return;
  switch (phase_) {
    case kStartDelay:
      if (current_time_ >= start_delay_) {
        StartSound();
        Rebase(start_delay_);
      }
      break;
    case kPlaying:
      if (ChannelEnded(owner_ ? owner_->GetEngine() : nullptr, channel_)) {
        // A looping sound waits its cycle delay counted from 0, not from any overshoot; a
        // non-looping one goes inactive for good.
        if (loop_) {
          phase_ = kCycleDelay;
          current_time_ = 0;
        } else {
          active_ = false;
          phase_ = kStopped;
        }
      }
      break;
    case kCycleDelay:
      if (current_time_ >= cycle_delay_) {
        StartSound();
        Rebase(cycle_delay_);
      }
      break;
    default:
      break;
  }
}

// Each CopyTo copies its base class's part first, then its own fields only when the target is of
// its own class, so copying into a less-derived target copies only the shared part.
void TResourceWidget::CopyTo(TNamedObject& target) const {
  TSingleWidget::CopyTo(target);
  auto* t = dynamic_cast<TResourceWidget*>(&target);
  if (!t) return;
  t->resource_name_ = resource_name_;
}

void TImageWidget::CopyTo(TNamedObject& target) const {
  TResourceWidget::CopyTo(target);
  auto* t = dynamic_cast<TImageWidget*>(&target);
  if (!t) return;
  t->source_ = source_;
  t->fill_color_ = fill_color_;
  t->draw_mode_ = draw_mode_;
  t->blend_mode_ = blend_mode_;
}

void TBaseAnimationWidget::CopyTo(TNamedObject& target) const {
  TImageWidget::CopyTo(target);
  auto* t = dynamic_cast<TBaseAnimationWidget*>(&target);
  if (!t) return;
  // The whole clock is copied, phase and activity included, so the copy continues from the same
  // point in its run.
  t->clock_ = clock_;
  t->frame_count_ = frame_count_;
  t->grid_left_ = grid_left_;
  t->grid_top_ = grid_top_;
  t->grid_height_ = grid_height_;
  t->grid_width_ = grid_width_;
  // The current cell is copied as well, so the copy shows the same picture without waiting for its
  // next update.
  t->current_cell_ = current_cell_;
  t->reverse_ = reverse_;
  t->animation_time_ = animation_time_;
}

void TSequenceAnimationWidget::CopyTo(TNamedObject& target) const {
  TBaseAnimationWidget::CopyTo(target);
  auto* t = dynamic_cast<TSequenceAnimationWidget*>(&target);
  if (!t) return;
  t->frames_ = frames_;
  t->default_duration_ = default_duration_;
  t->current_frame_ = current_frame_;
}

void TBlinkWidget::CopyTo(TNamedObject& target) const {
  TImageWidget::CopyTo(target);
  auto* t = dynamic_cast<TBlinkWidget*>(&target);
  if (!t) return;
  t->clock_ = clock_;
  t->loops_count_ = loops_count_;
  t->first_period_ = first_period_;
  t->second_period_ = second_period_;
  t->start_level_ = start_level_;
  t->peak_level_ = peak_level_;
  t->end_level_ = end_level_;
}

void TSoundWidget::CopyTo(TNamedObject& target) const {
  TAbstractWidget::CopyTo(target);
  auto* t = dynamic_cast<TSoundWidget*>(&target);
  if (!t) return;
  t->phase_ = phase_;
  t->loop_ = loop_;
  t->active_ = active_;
  t->sound_name_ = sound_name_;
  // The channel is copied too, so Stop on either widget stops the same mixer channel.
  t->channel_ = channel_;
  t->start_delay_ = start_delay_;
  t->cycle_delay_ = cycle_delay_;
  t->in_zero_step_ = in_zero_step_;
}

}  // namespace zk
