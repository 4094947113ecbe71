/*
 * Cuts its first child to the share "position" of the size that child had when the control was
 * attached. SetOwner measures the child once: its full width and height, its bottom edge and its
 * "resourcetop". Every SetPosition then rescales the child from those saved numbers. Horizontal
 * bars change only "width". Vertical bars change "height", shift "resourcetop" and move the top so
 * that the bottom edge stays where it was.
 */
#include "shell/controls/progress_bar_control.h"

#include "core/log.h"

namespace zk {

void TProgressBarControl::Init() {
  TControlWidget::Init();
  bar_full_width_ = 0;
  bar_full_height_ = 0;
  bar_source_top_ = 0;
  bar_bottom_ = 0;
  position_ = 0.0;
  vertical_ = false;
}

void TProgressBarControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  SetVertical(ReadBoolAttr(node, "vertical", false));
}

void TProgressBarControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteBoolAttr(node, "vertical", vertical_, vertical_);
}

Variant TProgressBarControl::GetProperty(const std::string& name) {
  if (name == "position") return Variant(position_);
  if (name == "vertical") return Variant(vertical_);
  return TControlWidget::GetProperty(name);
}

void TProgressBarControl::SetProperty(const std::string& name, const Variant& value) {
  if (name != "position" && name != "vertical") return TControlWidget::SetProperty(name, value);
  try {
    if (name == "position") {
      SetPosition(value.ToDouble());
    } else {
      SetVertical(value.ToBool());
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value of the wrong kind leaves the bar as it was.
  }
}

void TProgressBarControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  Ref<IWidget> bar = children_ ? children_->GetWidgetByIndex(0) : nullptr;
  if (!bar) return;
  bar_full_width_ = bar->GetWidth();
  bar_full_height_ = bar->GetHeight();
  // The bottom edge is summed in 64 bits and then clamped: a top of 100.4 rounds to 100, and with
  // a height of 50 the bottom is 150.
  bar_bottom_ = ClampCoord(int64_t{RoundCoord(bar->GetAnchorTop())} + bar_full_height_);
  try {
    bar_source_top_ = bar->GetPropertyDef("resourcetop", Variant(int32_t{0})).ToInt();
  } catch (const std::exception& e) {
    LogIgnoredFailure("reading \"resourcetop\" of the bar of " + DescribeObject(*this), e);
    bar_source_top_ = 0;
  }
}

void TProgressBarControl::SetPosition(double p) {
  // Positions out of range are pinned, not rejected: 1.7 becomes 1.0 and -0.2 becomes 0.0.
  position_ = p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
  Ref<IWidget> bar = children_ ? children_->GetWidgetByIndex(0) : nullptr;
  if (!bar) return;
  try {
    if (!vertical_) {
      const Variant w(RoundCoord(bar_full_width_ * position_));
      // The width is written only when it differs from what the child reports, so repeating an
      // equal position changes nothing.
      if (!(bar->GetProperty("width") == w)) bar->SetProperty("width", w);
    } else {
      const int32_t h = RoundCoord(bar_full_height_ * position_);
      // Worked case: full height 50, source top 10, bottom 150 and position 0.4 give h 20,
      // "resourcetop" 50 + 10 - 20 = 40 and top 150 - 20 = 130, so the lowest 20 rows of the
      // picture fill the lowest 20 pixels.
      if (!(bar->GetProperty("height") == Variant(h))) {
        bar->SetProperty("height", Variant(h));
        bar->SetProperty("resourcetop",
                         Variant(ClampCoord(int64_t{bar_full_height_} + bar_source_top_ - h)));
        bar->SetAnchorTop(static_cast<double>(int64_t{bar_bottom_} - h));
      }
    }
  } catch (const std::exception& e) {
    LogIgnoredFailure("sizing the bar of " + DescribeObject(*this), e);
    // A bar child that answers something that does not compare is left as it is.
  }
}

void TProgressBarControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  // The measured sizes go with the copy, so the target cuts its child from the source's
  // measurements until its own SetOwner measures again.
  auto* t = dynamic_cast<TProgressBarControl*>(&target);
  if (!t) return;
  t->bar_full_width_ = bar_full_width_;
  t->bar_full_height_ = bar_full_height_;
  t->bar_source_top_ = bar_source_top_;
  t->bar_bottom_ = bar_bottom_;
  t->position_ = position_;
  t->vertical_ = vertical_;
}

}  // namespace zk
