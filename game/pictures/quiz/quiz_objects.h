#pragma once

#include <cstdint>
#include <string>

#include "widgets/group_widget.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokQuizPlace": a place of the quiz board. Its template gives "state" ("empty", later
// "solved"), "quiz_id", "highlight", "text", "init_x" and "init_y" (where a landed icon rests,
// from the place's anchors) and "count" (the particles of its burst). Every time "state" is set
// to "solved", its child particle system "ps_quizeffect" (when there is one) is emptied, told to
// create "count" particles and restarted.
class TZimbrokQuizPlace : public TVisualGroupWidget {
 public:
  void SetProperty(const std::string& name, const Variant& value) override;
};

// "ZimbrokQuizIcon": an icon of the quiz board; a group the data names so that the icon's
// template ("state", "quiz_id", "highlight", "text", "resourcename", "init_x", "init_y") reads
// as one.
class TZimbrokQuizIcon : public TVisualGroupWidget {};

// "scenario_quiz_icon_move": glides a dropped icon in a straight line, in "duration" ms
// (default 5000) whatever the distance, onto its place ("place": "places/" + the place's name,
// the icon resting at the place's anchors plus its "init_x", "init_y") or back home to the
// icon's "init_x", "init_y" ("place" "_no_place_"). Only at the end do the states change: with a
// place, the place and then the icon become "solved"; without one, the icon becomes "normal"
// again. Paths ("icon", "place") are from the control, two levels up from the scenario. It
// reports to nobody.
class TQuizIconMoveScenario : public TStateScenario {
 public:
  void Init() override;
  // Releases the icon and the place, then the inherited detach.
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

  void EnterEnter(TState& state);
  void EnterMoving(TState& state);
  void UpdateMoving(TState& state, int32_t dt);
  void EnterExit(TState& state);

  const Ref<IWidget>& GetIcon() const { return Icon; }
  const Ref<IWidget>& GetPlace() const { return Place; }

 private:
  Ref<IWidget> Icon;
  Ref<IWidget> Place;
  double StartX = 0, StartY = 0;
  double TargetX = 0, TargetY = 0;
  double SpeedX = 0, SpeedY = 0;
};

}  // namespace zk
