#pragma once

#include <string>

#include "core/named_object.h"
#include "core/persist_intf.h"
#include "widgets/effects/appearance_effect.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokSatchelElement": a shaped element of the satchel game. It keeps its shape text
// ("structure", loaded, saved and readable as a property) for the control, which also keeps the
// element's "state", "row" and "col" among its properties (the template declares them in its
// "extraparams"). Setting "state" to anything but "moving" shows the child look of that name
// among "normal", "draging" and "placed" (each optional) and hides the others; "moving" keeps
// the look the element has.
class TZimbrokSatchelElement : public TAppearanceEffectWdiget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void CopyTo(TNamedObject& target) const override;

  const std::string& GetStructure() const { return Structure; }

 private:
  std::string Structure;
};

// "scenario_element_move": glides the element at "element_name" (a path from the scenario's
// owner) in a straight line, linear in time, from where it stands to ("final_x", "final_y")
// over "duration" ms (1000 when empty; 0 or less puts it there at once). At the end it tells
// its "control_game" (command 11, "scenario_to_finalize" = "scenario_element_move"), then
// makes the element "placed". Without the element nothing moves, and the report is still sent.
class TScenarioElementMove : public TControlStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterMoving(TState& state);
  void UpdateMoving(TState& state, int32_t dt);
  void EnterExit(TState& state);

 private:
  Ref<IWidget> Element;
  double StartX = 0, StartY = 0;
  double FinalX = 0, FinalY = 0;
};

// "scenario_reset_element": the same glide, reporting to nobody; at the end the element becomes
// "normal".
class TScenarioResetElement : public TStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterMoving(TState& state);
  void UpdateMoving(TState& state, int32_t dt);
  void EnterExit(TState& state);

 private:
  Ref<IWidget> Element;
  double StartX = 0, StartY = 0;
  double FinalX = 0, FinalY = 0;
};

}  // namespace zk
