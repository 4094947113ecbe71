#pragma once

#include <string>

#include "widgets/effects/appearance_effect.h"

namespace zk {

// One square of a nonogram board ("ZimbrokCell"). It knows nothing of the solution: its state
// text picks one of three looks among its own children, each optional:
//   "closed"           shown while the player has not decided the cell; takes "highlight"
//   "full"             shown once opened as filled; restarted each time it is shown
//   "empty"            shown once opened as empty
//   "final_animation"  played over the solved board; its "animationtime" is its length
// Any other state hides all three looks.
//
// Properties (after the inherited handling):
//   "state"                     read: the state text; write: a different text becomes the
//                               state and the looks follow it; the same text changes nothing
//   "highlight"                 write, only while "closed": the child "closed" gets
//                               "highlight" true for the text "yes", false for anything else
//   "final_animation_duration"  read: the final animation's "animationtime", 0 without one
//   "play_final_animation"      write: shows and restarts the final animation with its
//                               "currenttime" set to the value
//
// The state is empty when the cell is made and "closed" once it is attached; attaching does
// not change the looks.
class TZimbrokCell : public TAppearanceEffectWdiget {
 public:
  static constexpr const char* kTypeName = "ZimbrokCell";

  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;
  // Its looks change by property writes only; time acts on its children and effects alone.
  bool IsStill() override { return IsOwnClass(this) && EffectWidgetStill(); }
  int32_t StillFor() override {
    return IsOwnClass(this) ? EffectWidgetStillFor() : TAppearanceEffectWdiget::StillFor();
  }

  const std::string& GetState() const { return state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  // Shows the look of the current state and hides the others.
  void RefreshState();
  Ref<IWidget> Child(const char* name);

  std::string state_;
};

}  // namespace zk
