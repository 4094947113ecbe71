/*
 * Holds the two widgets that the quiz's drops rely on. A place restarts its "ps_quizeffect" child
 * whenever its state is set to "solved". The glide scenario passes through enter, moving and exit:
 * enter resolves the icon and place paths and fixes the start and target, moving shifts the icon
 * linearly with elapsed time, and exit snaps it to the target, writes the final states and ends
 * the scenario.
 */
#include "game/pictures/quiz/quiz_objects.h"

#include "core/params.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

constexpr int32_t kDefaultGlide = 5000;

// The widget at Path from the control that runs the scenario (its group's owner).
Ref<IWidget> FromControl(IWidget* scenario, const std::string& path) {
  IWidgetOwner* group = scenario->GetOwner();
  // The scenario's owner is its group; "../" climbs to the control, so "icons/x" names a child of
  // the control's icons group.
  return group ? group->FindWidget("../" + path) : nullptr;
}

}  // namespace

// ---- Place ----

void TZimbrokQuizPlace::SetProperty(const std::string& name, const Variant& value) {
  TVisualGroupWidget::SetProperty(name, value);
  if (name != "state") return;
  // A value that cannot be read as text ends here with no burst.
  try {
    if (value.ToString() != "solved") return;
  } catch (const std::exception&) {
    return;
  }
  Ref<IWidget> burst = FindWidget("ps_quizeffect");
  if (!burst) return;
  burst->OnCommand(2, nullptr);
  // The burst size comes from the place's count, 0 when unset; each write of "solved", repeated or
  // not, restarts it.
  burst->SetProperty("init_creation_count", Variant(GetWholeProperty(this, "count", 0)));
  burst->Restart();
}

// ---- Icon glide ----

void TQuizIconMoveScenario::Init() {
  TStateScenario::Init();
  AddState("enter", "moving", &TQuizIconMoveScenario::EnterEnter,
           &TQuizIconMoveScenario::AlwaysDone, nullptr, nullptr);
  AddState("moving", "exit", &TQuizIconMoveScenario::EnterMoving,
           &TQuizIconMoveScenario::WaitElapsed, nullptr, &TQuizIconMoveScenario::UpdateMoving);
  AddState("exit", "", &TQuizIconMoveScenario::EnterExit, &TQuizIconMoveScenario::AlwaysDone,
           nullptr, nullptr);
}

void TQuizIconMoveScenario::ClearOwner() {
  Icon.reset();
  Place.reset();
  TStateScenario::ClearOwner();
}

void TQuizIconMoveScenario::CopyTo(TNamedObject& target) const {
  TStateScenario::CopyTo(target);
  // Only the numbers are copied; Icon and Place are not.
  if (auto* other = dynamic_cast<TQuizIconMoveScenario*>(&target)) {
    other->StartX = StartX;
    other->StartY = StartY;
    other->TargetX = TargetX;
    other->TargetY = TargetY;
    other->SpeedX = SpeedX;
    other->SpeedY = SpeedY;
  }
}

void TQuizIconMoveScenario::EnterEnter(TState&) {
  Icon = FromControl(this, GetTextProperty(this, "icon"));
  Place = FromControl(this, GetTextProperty(this, "place"));
  // Without its icon the glide has nothing to move; it runs its time and ends.
  if (!Icon) return;
  StartX = Icon->GetAnchorLeft();
  StartY = Icon->GetAnchorTop();
  if (Place) {
    // The target is the place's corner plus its init_x/init_y offset; a place without them gives
    // its top-left corner.
    TargetX = Place->GetAnchorLeft() + GetDoubleProperty(Place.get(), "init_x", 0);
    TargetY = Place->GetAnchorTop() + GetDoubleProperty(Place.get(), "init_y", 0);
  } else {
    // Home is the icon's init_x/init_y; without them the target is the start and the icon stays
    // put.
    TargetX = GetDoubleProperty(Icon.get(), "init_x", StartX);
    TargetY = GetDoubleProperty(Icon.get(), "init_y", StartY);
  }
}

void TQuizIconMoveScenario::EnterMoving(TState&) {
  const int32_t duration = GetWholeProperty(this, "duration", kDefaultGlide);
  WaitFor(duration);
  // Example: going from 100 to 400 over 5000 ms gives 0.06 per ms, so the icon is at 250 after
  // 2500 ms.
  const double d = duration > 0 ? duration : 1;
  SpeedX = (TargetX - StartX) / d;
  SpeedY = (TargetY - StartY) / d;
}

void TQuizIconMoveScenario::UpdateMoving(TState&, int32_t) {
  if (!Icon) return;
  const double t = GetTimeInState();
  Icon->SetAnchorLeft(StartX + SpeedX * t);
  Icon->SetAnchorTop(StartY + SpeedY * t);
}

void TQuizIconMoveScenario::EnterExit(TState&) {
  if (Icon) {
    // Snapping removes any gap left by the timing of the last frame.
    Icon->SetAnchorLeft(TargetX);
    Icon->SetAnchorTop(TargetY);
    if (Place) {
      Place->SetProperty("state", Variant("solved"));
      Icon->SetProperty("state", Variant("solved"));
    } else {
      Icon->SetProperty("state", Variant("normal"));
    }
  }
  // The scenario ends in every case, including when no icon was found.
  SetDead(true);
}

}  // namespace zk
