/*
 * Holds the tree's place widget and the scenario that moves a leaf onto a place. The place reads
 * its "goal" from storage, exposes it as a property, and restarts its particle child when its
 * "state" becomes "solved". The move scenario passes through enter, moving and exit. Entry
 * resolves the leaf and the place and fixes a per-millisecond speed, each update positions the
 * leaf from the elapsed time, and exit puts it on the target and sets its state.
 */
#include "game/objects/tree/tree_objects.h"

#include <exception>

#include "game/common/widget_values.h"

namespace zk {

namespace {

constexpr int32_t kDefaultLeafMoveTime = 5000;
constexpr int32_t cmdClearParticles = 2;

}  // namespace

// ---- Place ----

void TZimbrokTreePlace::LoadProperties(IHierStorage* node) {
  TVisualGroupWidget::LoadProperties(node);
  Goal = ReadStringAttr(node, "goal", "");
}

void TZimbrokTreePlace::SaveProperties(IHierStorage* node) {
  // Only the base properties are written; "goal" is not saved.
  TVisualGroupWidget::SaveProperties(node);
}

Variant TZimbrokTreePlace::GetProperty(const std::string& name) {
  if (name == "goal") return Variant(Goal);
  return TVisualGroupWidget::GetProperty(name);
}

void TZimbrokTreePlace::SetProperty(const std::string& name, const Variant& value) {
  // The base stores the value first; a value that cannot become text is ignored.
  TVisualGroupWidget::SetProperty(name, value);
  if (name != "state") return;
  std::string text;
  try {
    text = value.ToString();
  } catch (const std::exception&) {
    return;
  }
  if (text != "solved") return;
  Ref<IWidget> particles = FindWidget("ps_Treeeffect");
  if (!particles) return;
  // Old particles are cleared and the burst size is set from the place's "count" (0 when absent)
  // before the restart.
  particles->OnCommand(cmdClearParticles, nullptr);
  particles->SetProperty("init_creation_count", Variant(GetWholeProperty(this, "count", 0)));
  particles->Restart();
}

void TZimbrokTreePlace::CopyTo(TNamedObject& target) const {
  TVisualGroupWidget::CopyTo(target);
  if (auto* place = dynamic_cast<TZimbrokTreePlace*>(&target)) place->Goal = Goal;
}

// ---- Leaf move ----

void TTreeLeafMoveScenario::Init() {
  TStateScenario::Init();
  // The enter and exit states finish at once; moving lasts until the wait set on its entry
  // elapses.
  AddState("enter", "moving", &TTreeLeafMoveScenario::EnterEnter,
           &TTreeLeafMoveScenario::AlwaysDone, nullptr, nullptr);
  AddState("moving", "exit", &TTreeLeafMoveScenario::EnterMoving,
           &TTreeLeafMoveScenario::WaitElapsed, nullptr, &TTreeLeafMoveScenario::UpdateMoving);
  AddState("exit", "", &TTreeLeafMoveScenario::EnterExit, &TTreeLeafMoveScenario::AlwaysDone,
           nullptr, nullptr);
}

void TTreeLeafMoveScenario::ClearOwner() {
  Leaf.reset();
  Place.reset();
  TStateScenario::ClearOwner();
}

void TTreeLeafMoveScenario::CopyTo(TNamedObject& target) const {
  TStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TTreeLeafMoveScenario*>(&target);
  if (!other) return;
  other->Leaf = Leaf;
  other->Place = Place;
  other->StartX = StartX;
  other->StartY = StartY;
  other->TargetX = TargetX;
  other->TargetY = TargetY;
  other->SpeedX = SpeedX;
  other->SpeedY = SpeedY;
}

int32_t TTreeLeafMoveScenario::Duration() {
  return GetWholeProperty(this, "duration", kDefaultLeafMoveTime);
}

void TTreeLeafMoveScenario::EnterEnter(TState&) {
  Leaf = FindWidget("../../" + GetTextProperty(this, "tree_leaf"));
  const std::string place_name = GetTextProperty(this, "tree_place");
  Place = place_name.empty() ? nullptr : FindWidget("../../" + place_name);
  if (!Leaf) {
    // Nothing to move: the scenario ends without marking anything.
    Place.reset();
    SetDead(true);
    return;
  }
  StartX = Leaf->GetAnchorLeft();
  StartY = Leaf->GetAnchorTop();
  if (Place) {
    // The target is the place's anchor plus its "init_x"/"init_y" offsets: a place at 300 with
    // init_x 20 gives 320.
    TargetX = Place->GetAnchorLeft() + GetDoubleProperty(Place.get(), "init_x", 0);
    TargetY = Place->GetAnchorTop() + GetDoubleProperty(Place.get(), "init_y", 0);
  } else {
    // Without a place, the leaf returns to its own "init_x"/"init_y", or stays put when these are
    // absent.
    TargetX = GetDoubleProperty(Leaf.get(), "init_x", StartX);
    TargetY = GetDoubleProperty(Leaf.get(), "init_y", StartY);
  }
  const int32_t duration = Duration();
  // A move of no time has no speed: the exit state puts the leaf on its target.
  SpeedX = duration > 0 ? (TargetX - StartX) / duration : 0;
  SpeedY = duration > 0 ? (TargetY - StartY) / duration : 0;
}

void TTreeLeafMoveScenario::EnterMoving(TState&) {
  WaitFor(Duration());
}

void TTreeLeafMoveScenario::UpdateMoving(TState&, int32_t) {
  if (!Leaf) return;
  Leaf->SetAnchorLeft(StartX + SpeedX * GetTimeInState());
  Leaf->SetAnchorTop(StartY + SpeedY * GetTimeInState());
}

void TTreeLeafMoveScenario::EnterExit(TState&) {
  if (!Leaf) return;
  // The leaf is set exactly on its target, wherever the last update left it.
  Leaf->SetAnchorLeft(TargetX);
  Leaf->SetAnchorTop(TargetY);
  if (Place) {
    // Both place and leaf become "solved", which also restarts the place's particles.
    Place->SetProperty("state", Variant("solved"));
    Leaf->SetProperty("state", Variant("solved"));
  } else {
    Leaf->SetProperty("state", Variant("normal"));
  }
}

}  // namespace zk
