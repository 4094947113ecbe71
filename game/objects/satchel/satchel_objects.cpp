/*
 * Provides the satchel's element widget and the two glides that move it. The element stores its
 * "structure" text beside the inherited properties and switches its three child looks when "state"
 * is set. TScenarioElementMove and TScenarioResetElement run the same chain of states: "enter"
 * finds the element through the scenario's own "element_name" and records the start and target,
 * "moving" waits for "duration" while moving the anchor each frame, and "exit" sets the element's
 * final state. Both glides keep their data in their own fields and reach it through a temporary
 * TGlide, so each frame picks up from those fields. Only the move glide reports to the control
 * when it ends.
 */
#include "game/objects/satchel/satchel_objects.h"

#include <exception>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// 1000 ms when a glide has no "duration".
constexpr int32_t kDefaultGlideTime = 1000;
// Each look is the child of that name. Setting a state shows only the child that matches, so a
// state outside this list hides all three.
constexpr const char* kLooks[] = {"normal", "draging", "placed"};

// The glide shared by the move and the reset: where the element starts, where it goes.
struct TGlide {
  // These are references into the scenario's fields, so a TGlide built for one call leaves its
  // results behind for the next.
  Ref<IWidget>& element;
  double& start_x;
  double& start_y;
  double& final_x;
  double& final_y;

  void Begin(TStateScenario* scenario) {
    IWidgetOwner* owner = scenario->GetOwner();
    const std::string path = GetTextProperty(scenario, "element_name");
    // An empty path or no owner leaves the element null, and Step then does nothing.
    element = owner && !path.empty() ? owner->FindWidget(path) : nullptr;
    start_x = element ? element->GetAnchorLeft() : 0;
    start_y = element ? element->GetAnchorTop() : 0;
    // A missing target defaults to the start, so that axis stays put.
    final_x = GetDoubleProperty(scenario, "final_x", start_x);
    final_y = GetDoubleProperty(scenario, "final_y", start_y);
  }

  // The frame in which the wait elapses still updates before the state ends, with progress 1,
  // so the element ends exactly on the target.
  void Step(TStateScenario* scenario) {
    if (!element) return;
    const double p = ScenarioProgress(scenario->GetTimeInState(), scenario->GetWaitTime());
    // The anchor moves in a straight line: from 100 to 300 at progress 0.25, it is at 150.
    element->SetAnchorLeft(start_x + (final_x - start_x) * p);
    element->SetAnchorTop(start_y + (final_y - start_y) * p);
  }
};

int32_t GlideTime(TStateScenario* scenario) {
  return GetWholeProperty(scenario, "duration", kDefaultGlideTime);
}

}  // namespace

// ---- Element ----

void TZimbrokSatchelElement::LoadProperties(IHierStorage* node) {
  TAppearanceEffectWdiget::LoadProperties(node);
  // A node without "structure" gives the empty text, which SatchelShapeCells turns into no cells.
  Structure = ReadStringAttr(node, "structure", "");
}

void TZimbrokSatchelElement::SaveProperties(IHierStorage* node) {
  TAppearanceEffectWdiget::SaveProperties(node);
  WriteStringAttr(node, "structure", Structure);
}

Variant TZimbrokSatchelElement::GetProperty(const std::string& name) {
  // "structure" is answered here and never reaches the base.
  if (name == "structure") return Variant(Structure);
  return TAppearanceEffectWdiget::GetProperty(name);
}

void TZimbrokSatchelElement::SetProperty(const std::string& name, const Variant& value) {
  TAppearanceEffectWdiget::SetProperty(name, value);
  // The base stores every property first. Only "state" also switches the looks.
  if (name != "state") return;
  std::string look;
  try {
    look = value.ToString();
  } catch (const std::exception&) {
    return;
  }
  // "moving" leaves the look as it was, so the look shown during a drag stays while the element
  // glides.
  if (look == "moving") return;
  for (const char* child : kLooks) {
    if (Ref<IWidget> widget = FindWidget(child)) widget->SetVisible(look == child);
  }
}

void TZimbrokSatchelElement::CopyTo(TNamedObject& target) const {
  TAppearanceEffectWdiget::CopyTo(target);
  if (auto* element = dynamic_cast<TZimbrokSatchelElement*>(&target)) {
    element->Structure = Structure;
  }
}

// ---- Move ----

void TScenarioElementMove::Init() {
  TControlStateScenario::Init();
  AddState("enter", "moving", &TScenarioElementMove::EnterEnter, &TScenarioElementMove::AlwaysDone,
           nullptr, nullptr);
  AddState("moving", "exit", &TScenarioElementMove::EnterMoving, &TScenarioElementMove::WaitElapsed,
           nullptr, &TScenarioElementMove::UpdateMoving);
  AddState("exit", "", &TScenarioElementMove::EnterExit, &TScenarioElementMove::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioElementMove::ClearOwner() {
  Element.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioElementMove::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioElementMove*>(&target);
  if (!other) return;
  other->Element = Element;
  other->StartX = StartX;
  other->StartY = StartY;
  other->FinalX = FinalX;
  other->FinalY = FinalY;
}

void TScenarioElementMove::EnterEnter(TState&) {
  TGlide{Element, StartX, StartY, FinalX, FinalY}.Begin(this);
}

void TScenarioElementMove::EnterMoving(TState&) {
  WaitFor(GlideTime(this));
}

void TScenarioElementMove::UpdateMoving(TState&, int32_t) {
  TGlide{Element, StartX, StartY, FinalX, FinalY}.Step(this);
}

void TScenarioElementMove::EnterExit(TState&) {
  // The report names "scenario_element_move", not the scenario's own name, and is sent only when a
  // control is bound.
  if (const Ref<IWidget>& control = GetControlGame()) {
    Ref<IParamCollection> params = CreateParamCollection();
    params->SetValue("scenario_to_finalize", Variant("scenario_element_move"));
    control->OnCommand(cmdScenarioFinished, params.get());
  }
  // The move's end always sets "placed", which shows the placed look.
  if (Element) Element->SetProperty("state", Variant("placed"));
  SetDead(true);
}

// ---- Reset ----

void TScenarioResetElement::Init() {
  // It is based on TStateScenario rather than TControlStateScenario, so a reset has no control to
  // report to.
  TStateScenario::Init();
  AddState("enter", "moving", &TScenarioResetElement::EnterEnter,
           &TScenarioResetElement::AlwaysDone, nullptr, nullptr);
  AddState("moving", "exit", &TScenarioResetElement::EnterMoving,
           &TScenarioResetElement::WaitElapsed, nullptr, &TScenarioResetElement::UpdateMoving);
  AddState("exit", "", &TScenarioResetElement::EnterExit, &TScenarioResetElement::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioResetElement::ClearOwner() {
  Element.reset();
  TStateScenario::ClearOwner();
}

void TScenarioResetElement::CopyTo(TNamedObject& target) const {
  TStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioResetElement*>(&target);
  if (!other) return;
  other->Element = Element;
  other->StartX = StartX;
  other->StartY = StartY;
  other->FinalX = FinalX;
  other->FinalY = FinalY;
}

void TScenarioResetElement::EnterEnter(TState&) {
  TGlide{Element, StartX, StartY, FinalX, FinalY}.Begin(this);
}

void TScenarioResetElement::EnterMoving(TState&) {
  WaitFor(GlideTime(this));
}

void TScenarioResetElement::UpdateMoving(TState&, int32_t) {
  TGlide{Element, StartX, StartY, FinalX, FinalY}.Step(this);
}

void TScenarioResetElement::EnterExit(TState&) {
  // After a reset the element rests with its normal look at its start.
  if (Element) Element->SetProperty("state", Variant("normal"));
  SetDead(true);
}

}  // namespace zk
