#pragma once

#include <string>

#include "core/named_object.h"
#include "core/persist_intf.h"
#include "widgets/group_widget.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokTreePlace": a place of the tree. It knows the "goal" text of its element (read back
// as a property, never saved) and, each time its "state" is set to "solved", bursts its child
// particle system "ps_Treeeffect" with as many particles as its own "count".
class TZimbrokTreePlace : public TVisualGroupWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // The inherited store, then the burst for "state" = "solved".
  void SetProperty(const std::string& name, const Variant& value) override;
  void CopyTo(TNamedObject& target) const override;

  const std::string& GetGoal() const { return Goal; }

 private:
  std::string Goal;
};

// "ZimbrokTreeLeaf": a figure of the tree; its look and its properties ("leaf_id", "place",
// "state", "highlight") are the data's.
class TZimbrokTreeLeaf : public TVisualGroupWidget {};

// "scenario_tree_leaf_move": glides the leaf "../../" + "tree_leaf" in a straight line onto
// the place "../../" + "tree_place" (at the place's anchor plus its "init_x", "init_y") over
// "duration" ms (5000 when empty), then marks place and leaf "solved". Without the place the
// leaf goes to its own "init_x", "init_y" and becomes "normal". Without the leaf it ends at
// once.
class TTreeLeafMoveScenario : public TStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterMoving(TState& state);
  void UpdateMoving(TState& state, int32_t dt);
  void EnterExit(TState& state);

 private:
  int32_t Duration();

  Ref<IWidget> Leaf;
  Ref<IWidget> Place;
  double StartX = 0, StartY = 0;
  double TargetX = 0, TargetY = 0;
  double SpeedX = 0, SpeedY = 0;
};

}  // namespace zk
