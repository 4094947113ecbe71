#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "ProgressBarControl": shows "position" (0.0 to 1.0) by cutting its first child (an image
// widget with the full bar, measured when the control is attached) to that share: its "width"
// from the left, or with "vertical"="yes" its "height" from the bottom up (the child keeps its
// bottom edge and shows the lower rows of its picture through "resourcetop"). The bar shows
// whole until the first position is set. "vertical" is written only when true.
class TProgressBarControl : public TControlWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;

  // P limited to 0 ... 1, then the bar child cut to it.
  void SetPosition(double p);
  // Takes effect at the next position.
  void SetVertical(bool on) { vertical_ = on; }

  double GetPosition() const { return position_; }
  bool GetVertical() const { return vertical_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t bar_full_width_ = 0;
  int32_t bar_full_height_ = 0;
  int32_t bar_source_top_ = 0;
  int32_t bar_bottom_ = 0;
  double position_ = 0.0;
  bool vertical_ = false;
};

}  // namespace zk
