#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "shell/controls/control_widget.h"
#include "widgets/group_widget.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokControlMedallion": the progress emblem, one part per map location in its child
// "elements" (each part named as its location). A part is empty until its location is
// completed, silver once it is, gold once the location is also expert. Its child
// "scenario_group" holds the arrival of a new part and the pictures it creates.
//
// Commands (every command first empties "scenario_group"): 16 refreshes every part from the
// current profile; 17 refreshes, hides the part of "location_name" and builds the scenario of
// the factory "scenario_show_medallion_part" from the command's parameters into
// "scenario_group".
class TZimbrokControlMedallion : public TControlWidget {
 public:
  // Attaches, then binds "scenario_group".
  void SetOwner(IWidgetOwner* owner) override;
  // Releases "scenario_group", then detaches.
  void ClearOwner() override;
  void OnCommand(int32_t code, IParamCollection* params) override;
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill() && ChildrenStill(); }

  void RefreshMedallion();
  void ShowMedallionPart(IParamCollection* params);

  Ref<IWidget> GetScenarioGroup() const { return scenario_group_; }

 private:
  Ref<IWidget> scenario_group_;
};

// "ZimbrokMedallionElement": one medallion part. Writing its "state" ("empty", "silver",
// "gold") shows its child "gold" or "silver" for those states, neither otherwise.
class TZimbrokMedallionElement : public TVisualGroupWidget {
 public:
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill() && ChildrenStill(); }

  const std::string& GetState() const { return state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  std::string state_;
};

// "scenario_show_medallion_part": the arrival of one part, run in the medallion's
// "scenario_group". Its properties "location_name" and "location_expert" (set by the data of
// its factory) name the part and its look. It builds, from the factory "effect_part", a
// picture of the part's gold ("location_expert" "yes") or silver child at the part's place,
// plays "sound_stat_medal" and ends when the picture's "durationtime" has passed; the
// picture stays until the medallion's next command.
class TScenarioShowMedallionPart : public TStateScenario {
 public:
  void Init() override;

  void StartShowPart(TState& state);
  void EnterExit(TState& state);
};

}  // namespace zk
