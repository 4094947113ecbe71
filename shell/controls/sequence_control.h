#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "SequenceControl": shows its children one at a time, in child order, like slides. The first
// shows on the first update; each further one after "step_duration_time" ms on the control's
// clock (0 or less: only on clicks), or at once on a press of any button. Past the last child
// the last one stays and every further advance sends event 10 again.
class TSequenceControl : public TControlWidget {
 public:
  void Init() override;
  // Reads "step_duration_time", then hides and stops every child.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void DoUpdate(int32_t dt) override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // Shows child N (restarted, the clock back at 0) in place of the current one; N past the
  // last child sends event 10 and changes nothing.
  void SetStep(int32_t n);

  int32_t GetCurrentStep() const { return current_step_; }
  int32_t GetStepCount() const { return children_ ? children_->GetCount() : 0; }
  int32_t GetStepDuration() const { return step_duration_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t step_duration_ = 0;
  int32_t current_step_ = -1;
};

}  // namespace zk
