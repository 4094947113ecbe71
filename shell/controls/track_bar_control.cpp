/*
 * Runs a slider whose integer position goes from min to max in steps of frequency. SetPosition is
 * where the position changes: it limits or snaps the value, places the child "image_slider" along
 * the track in proportion, and sends the changed event. MouseDown on the slider captures the
 * pointer and records where the slider was grabbed. MouseMove turns the pointer's place into a
 * snapped position while the slider follows the pointer. MouseUp releases the capture. The
 * orientation flag makes every helper pick height, top and y, or width, left and x.
 */
#include "shell/controls/track_bar_control.h"

#include <algorithm>

namespace zk {

void TTrackBarControl::Init() {
  TControlWidget::Init();
  min_ = 0;
  max_ = 0;
  frequency_ = 1;
  position_ = 0;
  vertical_ = false;
  drag_offset_ = 0;
}

void TTrackBarControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  min_ = ReadIntegerAttr(node, "min", 0);
  max_ = ReadIntegerAttr(node, "max", 0);
  // Frequency is kept at 1 or more because Snap divides by it.
  frequency_ = std::max(ReadIntegerAttr(node, "frequency", 1), 1);
  vertical_ = ReadBoolAttr(node, "vertical", false);
}

void TTrackBarControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteIntegerAttr(node, "min", min_);
  WriteIntegerAttr(node, "max", max_);
  WriteIntegerAttr(node, "frequency", frequency_);
  WriteBoolAttr(node, "vertical", vertical_, vertical_);
}

Variant TTrackBarControl::GetProperty(const std::string& name) {
  if (name == "position") return Variant(position_);
  if (name == "min") return Variant(min_);
  if (name == "max") return Variant(max_);
  if (name == "frequency") return Variant(frequency_);
  if (name == "vertical") return Variant(vertical_);
  // Without a slider the name falls through to the base class.
  if (name == "slidervisible" && slider_) return Variant(slider_->GetVisible());
  return TControlWidget::GetProperty(name);
}

void TTrackBarControl::SetProperty(const std::string& name, const Variant& value) {
  try {
    if (name == "position") {
      SetPosition(value.ToInt());
    } else if (name == "min") {
      // min and max are stored as they come; the position is held to them only at its next
      // SetPosition.
      min_ = value.ToInt();
    } else if (name == "max") {
      max_ = value.ToInt();
    } else if (name == "frequency") {
      frequency_ = std::max(value.ToInt(), 1);
    } else if (name == "vertical") {
      vertical_ = value.ToBool();
    } else if (name == "slidervisible" && slider_) {
      slider_->SetVisible(value.ToBool());
    } else {
      TControlWidget::SetProperty(name, value);
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value that does not convert leaves the track bar as it was.
  }
}

void TTrackBarControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  // slider_ can stay empty. The helpers below use it without a check, so SetPosition, MouseDown
  // and MouseMove test it before calling them.
  slider_ = children_->GetWidget(Variant(std::string("image_slider")));
}

void TTrackBarControl::ClearOwner() {
  slider_.reset();
  TControlWidget::ClearOwner();
}

bool TTrackBarControl::GetTabStop() {
  return tab_stop_ && GetVisible() && GetEnabled();
}

int32_t TTrackBarControl::TrackSize() {
  return vertical_ ? GetHeight() : GetWidth();
}

int32_t TTrackBarControl::SliderSize() {
  return vertical_ ? slider_->GetHeight() : slider_->GetWidth();
}

double TTrackBarControl::SliderOffset() {
  return vertical_ ? slider_->GetAnchorTop() : slider_->GetAnchorLeft();
}

void TTrackBarControl::SetSliderOffset(double offset) {
  if (vertical_) {
    slider_->SetAnchorTop(offset);
  } else {
    slider_->SetAnchorLeft(offset);
  }
}

int32_t TTrackBarControl::Origin() {
  // Pointer coordinates along the track are measured from this rounded anchor.
  return RoundCoord(vertical_ ? anchor_top_ : anchor_left_);
}

// Rounds to a whole number of steps counted from 0, not from min: with frequency 10, 27 gives 30
// and 22 gives 20.
int32_t TTrackBarControl::Snap(double value) const {
  return ClampCoord(int64_t{frequency_} * RoundHalfEven(value / frequency_));
}

void TTrackBarControl::SetPosition(int32_t value) {
  const int32_t old = position_;
  if (value < min_) {
    position_ = min_;
  } else if (value > max_) {
    position_ = max_;
  } else {
    position_ = Snap(value);
  }
  // Skipped when min equals max, since the division below would then be by zero.
  if (slider_ && max_ != min_) {
    // Worked case: min 0, max 100, track 200, slider 20 and position 50 give an offset of 50 * 180
    // / 100 = 90.
    const int64_t product = (int64_t{position_} - min_) * (int64_t{TrackSize()} - SliderSize());
    SetSliderOffset(static_cast<double>(product) / (int64_t{max_} - min_));
  }
  // The event needs an owner and a real change, so setting the same position twice sends it once.
  if (owner_ && position_ != old) SendEvent(kEventTrackBarChanged);
}

bool TTrackBarControl::MouseDown(int32_t x, int32_t y, int32_t, uint8_t button) {
  if (button != kMouseLeft || !slider_) return false;
  // q is the pointer's place along the track from the bar's origin; only a press within the
  // slider's span starts a drag.
  const double q = static_cast<double>(int64_t{vertical_ ? y : x} - Origin());
  const double offset = SliderOffset();
  if (q < offset || q > offset + SliderSize()) return false;
  // The capture keeps moves and the release coming here even after the pointer leaves the bar.
  if (IWindow* window = OwnerWindow()) window->SetCapture(this);
  pressed_ = true;
  // A slider grabbed 7 pixels into it keeps that 7-pixel gap while dragged, so it does not jump
  // under the pointer.
  drag_offset_ = RoundCoord(q - offset);
  UpdateSliderImages();
  return true;
}

bool TTrackBarControl::MouseMove(int32_t x, int32_t y, int32_t) {
  if (!pressed_ || !slider_) return false;
  const int64_t range = int64_t{TrackSize()} - SliderSize();
  // d is where the slider's leading edge would go, held to 0 to range. Worked case: range 180, min
  // 0, max 100, frequency 10 and d 95 give v 52.8, which snaps to 50.
  int64_t d = int64_t{vertical_ ? y : x} - drag_offset_ - Origin();
  if (d > range) d = range;
  if (d < 0) d = 0;
  // A slider as long as the track has no room to move, so the position stays as it is.
  if (range > 0) {
    const double v = min_ + static_cast<double>(d) * (int64_t{max_} - min_) / range;
    const int32_t next = Snap(v);
    if (next != position_) SetPosition(next);
    // The slider follows the pointer; the position moves in steps.
    if (max_ != min_) SetSliderOffset(static_cast<double>(d));
  }
  return true;
}

bool TTrackBarControl::MouseUp(int32_t, int32_t, int32_t, uint8_t button) {
  if (!pressed_ || button != kMouseLeft) return false;
  if (IWindow* window = OwnerWindow()) window->ReleaseCapture();
  pressed_ = false;
  UpdateSliderImages();
  return true;
}

bool TTrackBarControl::KeyEvent(int32_t kind, int32_t key, int32_t shift) {
  if (focused_ && kind == kKeyDownKind) {
    const int32_t less = vertical_ ? kKeyUp : kKeyLeft;
    const int32_t more = vertical_ ? kKeyDown : kKeyRight;
    bool handled = true;
    // Keys act only while the control is focused and only when they would move the position; other
    // keys, and keys at the limits, go to the base class.
    if (key == kKeyHome && position_ > min_) {
      SetPosition(min_);
    } else if (key == kKeyEnd && position_ < max_) {
      SetPosition(max_);
    } else if (key == less && position_ > min_) {
      // SetPosition limits a step below min: position 3 with frequency 10 and min 0 gives -7, and
      // so 0.
      SetPosition(ClampCoord(int64_t{position_} - frequency_));
    } else if (key == more && position_ < max_) {
      SetPosition(ClampCoord(int64_t{position_} + frequency_));
    } else {
      handled = false;
    }
    if (handled) {
      UpdateSliderImages();
      return true;
    }
  }
  return TControlWidget::KeyEvent(kind, key, shift);
}

void TTrackBarControl::CaptureLost() {
  TControlWidget::CaptureLost();
  UpdateSliderImages();
}

void TTrackBarControl::UpdateSliderImages() {
  if (!slider_) return;
  Ref<IWidget> selected = slider_->FindWidget("image_sliderselected");
  Ref<IWidget> normal = slider_->FindWidget("image_slidernormal");
  // The held image shows while the slider is pressed and the normal one shows otherwise; without a
  // held image the normal one always shows.
  if (selected) {
    selected->SetVisible(pressed_);
    if (normal) normal->SetVisible(!pressed_);
  } else if (normal) {
    normal->SetVisible(true);
  }
}

void TTrackBarControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TTrackBarControl*>(&target);
  if (!t) return;
  // slider_ and pressed_ stay the target's own.
  t->min_ = min_;
  t->max_ = max_;
  t->frequency_ = frequency_;
  t->position_ = position_;
  t->vertical_ = vertical_;
  t->drag_offset_ = drag_offset_;
}

}  // namespace zk
