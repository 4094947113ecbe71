#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "LabelControl": shows "image_selected" while the engine's pointer is over it and
// "image_normal" otherwise ("image_normal" stands in for a missing "image_selected"). A
// disabled label leaves its images as they are. It reports nothing.
class TLabelControl : public TControlWidget {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  void DoUpdate(int32_t dt) override;

  // While enabled: state 1 when hovered, else 0.
  void UpdateLabelState();
  // Hides both images and shows the state's one (also when the state is unchanged).
  void SetLabelState(uint8_t state);

  bool GetHovered() const { return hovered_; }
  uint8_t GetLabelState() const { return label_state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  bool hovered_ = false;
  uint8_t label_state_ = 0;
};

// "NumLabelControl": shows an integer, with the language's thousands separator, in the
// "text_utf8" of its child "text". A new "value" is counted toward from the number shown so
// that it is reached when "maxincrementaldurationtime" ms have passed, moving at least
// "minincrementalvaluepersecond" per second; with "animation" off the number jumps at the
// next update.
//
// Properties: "value", "current_value" (read only), "animation", "animation_complete" (read
// only), "maxincrementaldurationtime", "minincrementalvaluepersecond". The last three are
// also data attributes, always written.
class TNumLabelControl : public TControlWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  void DoUpdate(int32_t dt) override;
  // Still once the count has reached the value.
  bool IsStill() override {
    return IsOwnClass(this) && current_value_ == value_ && ClockIsStill() && ChildrenStill();
  }
  int32_t StillFor() override {
    if (!IsOwnClass(this)) return TControlWidget::StillFor();
    if (current_value_ != value_) return 0;
    return std::min(InOwnerTime(ClockStillFor()), InOwnerTime(ChildrenStillFor()));
  }

  // The value to count to; the count restarts its time from the number shown.
  void SetNumberValue(int32_t value);
  // On shows the value at once.
  void SetAnimation(bool on);
  void UpdateNumberText();

  int32_t GetValue() const { return value_; }
  int32_t GetCurrentValue() const { return current_value_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void CountStep(int32_t dt);

  int32_t value_ = 0;
  int32_t current_value_ = 0;
  bool animation_ = true;
  int32_t min_rate_ = 0;
  int32_t count_time_ = 0;
  int32_t elapsed_count_time_ = 0;
  Ref<IWidget> text_;
};

// Seconds as "m" Separator "ss", with "h" Separator in front from an hour on; minutes are not
// padded. A negative number gives the empty text.
std::u16string SecondsToTimeText(int32_t seconds, const std::u16string& separator);

}  // namespace zk
