/*
 * Holds two label controls and a seconds formatter. TLabelControl polls the pointer on each update
 * and, only when the hover state changes, swaps which image child is shown. TNumLabelControl keeps
 * a target (value_) and a shown number (current_value_): setting "value" changes the target and
 * restarts the elapsed time, each update moves the shown number toward the target through
 * CountStep, and UpdateNumberText writes it into the "text" child found in SetOwner.
 * SecondsToTimeText builds an hours, minutes and seconds text.
 */
#include "shell/controls/label_control.h"

#include <cstdlib>

#include "core/xml_text.h"
#include "engine/platform/platform_utils.h"

namespace zk {

// --- TLabelControl ---

void TLabelControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  // The image children are only reachable once the owner is set, so the state is applied after the
  // base call.
  UpdateLabelState();
}

void TLabelControl::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  bool over = false;
  // When PointerOver gives no reading, or the hover state is unchanged, the images are left alone.
  if (PointerOver(over) && over != hovered_) {
    hovered_ = over;
    UpdateLabelState();
  }
}

void TLabelControl::UpdateLabelState() {
  if (GetEnabled()) SetLabelState(hovered_ ? 1 : 0);
}

void TLabelControl::SetLabelState(uint8_t state) {
  label_state_ = state;
  // Both images are hidden first so that at most one is shown; a state other than 0 or 1 leaves
  // both hidden.
  ShowImageChild("image_normal", false);
  ShowImageChild("image_selected", false);
  if (state == 0) {
    ShowImageChild("image_normal", true);
  } else if (state == 1) {
    if (!ShowImageChild("image_selected", true)) ShowImageChild("image_normal", true);
  }
}

// --- TNumLabelControl ---

void TNumLabelControl::Init() {
  TControlWidget::Init();
  animation_ = true;
  value_ = 0;
  current_value_ = 0;
}

void TNumLabelControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  count_time_ = ReadIntegerAttr(node, "maxincrementaldurationtime", 0);
  min_rate_ = ReadIntegerAttr(node, "minincrementalvaluepersecond", 0);
  // SetAnimation(true) copies value_ into the shown number, so loading shows the target at once
  // instead of counting from 0.
  SetAnimation(ReadBoolAttr(node, "animation", true));
}

void TNumLabelControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteIntegerAttr(node, "maxincrementaldurationtime", count_time_);
  WriteIntegerAttr(node, "minincrementalvaluepersecond", min_rate_);
  WriteBoolAttr(node, "animation", animation_);
}

Variant TNumLabelControl::GetProperty(const std::string& name) {
  if (name == "maxincrementaldurationtime") return Variant(count_time_);
  if (name == "minincrementalvaluepersecond") return Variant(min_rate_);
  if (name == "value") return Variant(value_);
  if (name == "current_value") return Variant(current_value_);
  if (name == "animation") return Variant(animation_);
  if (name == "animation_complete") return Variant(current_value_ == value_);
  return TControlWidget::GetProperty(name);
}

void TNumLabelControl::SetProperty(const std::string& name, const Variant& value) {
  // The base class receives every name, this control's own names included, before they are handled
  // here.
  TControlWidget::SetProperty(name, value);
  try {
    if (name == "maxincrementaldurationtime") {
      count_time_ = value.ToInt();
    } else if (name == "minincrementalvaluepersecond") {
      min_rate_ = value.ToInt();
    } else if (name == "value") {
      // ToInt and ToBool may throw on an unsuitable Variant; the catch below keeps the earlier
      // field value.
      SetNumberValue(value.ToInt());
    } else if (name == "animation") {
      SetAnimation(value.ToBool());
    }
  } catch (...) {
    // A value of the wrong kind leaves the field as it was.
  }
}

void TNumLabelControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  text_ = FindWidget("text");
  UpdateNumberText();
}

void TNumLabelControl::ClearOwner() {
  text_.reset();
  TControlWidget::ClearOwner();
}

void TNumLabelControl::SetNumberValue(int32_t value) {
  value_ = value;
  // Only the elapsed time restarts, and the shown number is left alone, so the count continues
  // from whatever is on screen.
  elapsed_count_time_ = 0;
}

void TNumLabelControl::SetAnimation(bool on) {
  animation_ = on;
  if (on) {
    // Turning animation off changes nothing here; the next CountStep then jumps the shown number
    // to the target.
    current_value_ = value_;
    UpdateNumberText();
  }
}

void TNumLabelControl::DoUpdate(int32_t dt) {
  TControlWidget::DoUpdate(dt);
  CountStep(dt);
}

void TNumLabelControl::CountStep(int32_t dt) {
  // Once the target is reached the text is not rewritten on each update.
  if (current_value_ == value_) return;
  if (!animation_) {
    current_value_ = value_;
  } else {
    const int64_t direction = current_value_ < value_ ? 1 : -1;
    const int64_t remaining = int64_t{count_time_} - elapsed_count_time_;
    // No time left (a step of 0 ms included): the value is reached; the proportional step
    // would divide by zero.
    if (remaining < dt || remaining <= 0) {
      current_value_ = value_;
    } else {
      // The minimum step uses integer division. With dt 16 and a rate of 1000 it is 16, but with a
      // rate of 50 it is 800 / 1000 = 0.
      const int64_t min_step = direction * (int64_t{dt} * min_rate_ / 1000);
      // The remaining distance is spread over the remaining time. Counting 0 to 1000 with 2000 ms
      // left and dt 100 gives 50. Whichever of the two steps is larger in magnitude is taken.
      const int64_t prop_step = int64_t{dt} * (int64_t{value_} - current_value_) / remaining;
      const int64_t step = std::llabs(prop_step) > std::llabs(min_step) ? prop_step : min_step;
      int64_t next = int64_t{current_value_} + step;
      // A step that would pass the target stops on it.
      if ((direction > 0 && next > value_) || (direction < 0 && next < value_)) next = value_;
      current_value_ = ClampCoord(next);
      // A step of 0 still adds dt to the elapsed time, so the count ends once the remaining time
      // falls below dt.
      elapsed_count_time_ = ClampCoord(int64_t{elapsed_count_time_} + dt);
    }
  }
  UpdateNumberText();
}

void TNumLabelControl::UpdateNumberText() {
  if (text_) text_->SetProperty("text_utf8", Variant(FormatThousands(current_value_)));
}

// --- SecondsToTimeText ---

std::u16string SecondsToTimeText(int32_t seconds, const std::u16string& separator) {
  if (seconds < 0) return {};
  // For example, 3725 gives hours 1, minutes 2 and seconds 5, which becomes "1", separator, "2",
  // separator, "05".
  const int32_t hours = seconds / 3600;
  const int32_t minutes = (seconds / 60) % 60;
  const int32_t secs = seconds % 60;
  std::u16string text;
  if (hours > 0) text = Utf8DecodeText(std::to_string(hours)) + separator;
  text += Utf8DecodeText(std::to_string(minutes)) + separator;
  // Only the seconds are padded to two digits.
  if (secs < 10) text += u"0";
  text += Utf8DecodeText(std::to_string(secs));
  return text;
}

void TLabelControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TLabelControl*>(&target);
  if (!t) return;
  t->hovered_ = hovered_;
  t->label_state_ = label_state_;
}

void TNumLabelControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TNumLabelControl*>(&target);
  if (!t) return;
  t->value_ = value_;
  t->current_value_ = current_value_;
  t->animation_ = animation_;
  t->min_rate_ = min_rate_;
  t->count_time_ = count_time_;
  t->elapsed_count_time_ = elapsed_count_time_;
}

}  // namespace zk
