#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "TrackBarControl": a slider. An integer "position" from "min" to "max" in steps of
// "frequency", set by dragging the child "image_slider" along the bar (left is "min", or top
// with "vertical"), by keys while focused (Home, End, and the arrows of its orientation), or by
// the property. Every change of position sends event 3. While dragged the slider shows its
// child "image_sliderselected", otherwise its child "image_slidernormal".
//
// Stored form adds "min" and "max" (always), "frequency" (always; below 1 read as 1) and
// "vertical" (only when true). The position is set by the screen, never stored.
class TTrackBarControl : public TControlWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // "position", "min", "max", "frequency", "vertical" and, with a slider, "slidervisible".
  Variant GetProperty(const std::string& name) override;
  // "min" and "max" move neither the position nor the slider; values that do not convert are
  // ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // A tab stop only while visible and enabled too.
  bool GetTabStop() override;
  bool KeyEvent(int32_t kind, int32_t key, int32_t shift) override;
  bool MouseMove(int32_t x, int32_t y, int32_t shift) override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  // The drag ends: the slider no longer shows itself held.
  void CaptureLost() override;

  // Value limited to min ... max, else snapped to the step (not limited again); the slider
  // placed; event 3 when attached and the position changed.
  void SetPosition(int32_t value);

  int32_t GetPosition() const { return position_; }
  int32_t GetMin() const { return min_; }
  int32_t GetMax() const { return max_; }
  int32_t GetFrequency() const { return frequency_; }
  bool GetVertical() const { return vertical_; }
  bool GetDragging() const { return pressed_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  // The bar's and the slider's extent along the track, the slider's offset and the bar's origin.
  int32_t TrackSize();
  int32_t SliderSize();
  void SetSliderOffset(double offset);
  double SliderOffset();
  int32_t Origin();
  int32_t Snap(double value) const;
  void UpdateSliderImages();

  int32_t min_ = 0;
  int32_t max_ = 0;
  int32_t frequency_ = 1;
  int32_t position_ = 0;
  bool vertical_ = false;
  Ref<IWidget> slider_;
  int32_t drag_offset_ = 0;
};

}  // namespace zk
