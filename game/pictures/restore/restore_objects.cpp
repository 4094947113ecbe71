/*
 * Scenarios for the restoration. The piece move glides a piece in a straight line to "final_x",
 * "final_y", bursts particles when it was a correct drop, and only at its exit sets the piece
 * "solved" or "normal". The hint bursts particles at the piece and at its outline. The final
 * picture fades the complete image in over "duration" while a particle effect over the mask
 * empties in all but its last 2000 ms, then reports to the control. The piece scenarios find their
 * widgets through the control, and each scenario marks itself dead at its exit.
 */
#include "game/pictures/restore/restore_objects.h"

#include <algorithm>
#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

// Move time in ms when "duration" is absent.
constexpr int32_t kDefaultMove = 1000;
constexpr int32_t kPlacedParticles = 30;
constexpr int32_t kHintItemParticles = 5;
constexpr int32_t kHintPlaceParticles = 35;
// The final picture's effect: the particles it starts from with a mask image, the mask area
// per particle without one, and the quiet end of the fade (ms).
constexpr int32_t kMaskParticles = 1000;
// A 500 by 400 mask without an image gives 200000 / 2500 = 80 particles.
constexpr int32_t kAreaPerParticle = 2500;
constexpr int32_t kQuietEnd = 2000;

// The widget at Path from the control (the owner of the scenario's group).
Ref<IWidget> FromControl(IWidget* scenario, const std::string& path) {
  // The scenario's owner is the group inside the control, so "../" climbs to the control:
  // "items/piece3" is looked up as "../items/piece3". Without an owner the result is null.
  IWidgetOwner* group = scenario->GetOwner();
  return group ? group->FindWidget("../" + path) : nullptr;
}

// A burst of Count particles of Item's image at (X, Y).
void Burst(IWidget* ps, IWidget* item, double x, double y, int32_t count) {
  // The caller passes non-null widgets; the burst uses the item's own image as its particles.
  ps->SetProperty("surface", Variant(Ref<IInterface>(item->GetImage())));
  ps->SetProperty("emission_x", Variant(x));
  ps->SetProperty("emission_y", Variant(y));
  ps->SetProperty("emission_count", Variant(count));
}

}  // namespace

// ---- Piece move ----

void TRestoreItemMoveScenario::Init() {
  // The show_effect state lasts until the scenario's children have finished, so the burst plays
  // out before exit.
  TStateScenario::Init();
  AddState("enter", "moving", &TRestoreItemMoveScenario::EnterEnter,
           &TRestoreItemMoveScenario::AlwaysDone, nullptr, nullptr);
  AddState("moving", "show_effect", &TRestoreItemMoveScenario::EnterMoving,
           &TRestoreItemMoveScenario::WaitElapsed, nullptr,
           &TRestoreItemMoveScenario::UpdateMoving);
  AddState("show_effect", "exit", &TRestoreItemMoveScenario::EnterShowEffect,
           &TRestoreItemMoveScenario::ChildrenFinished, nullptr, nullptr);
  AddState("exit", "", &TRestoreItemMoveScenario::EnterExit, &TRestoreItemMoveScenario::AlwaysDone,
           nullptr, nullptr);
}

void TRestoreItemMoveScenario::ClearOwner() {
  Item.reset();
  TStateScenario::ClearOwner();
}

// The item reference is not copied; the copy finds it again in EnterEnter.
void TRestoreItemMoveScenario::CopyTo(TNamedObject& target) const {
  TStateScenario::CopyTo(target);
  if (auto* other = dynamic_cast<TRestoreItemMoveScenario*>(&target)) {
    other->Correct = Correct;
    other->StartX = StartX;
    other->StartY = StartY;
    other->FinalX = FinalX;
    other->FinalY = FinalY;
    other->StepX = StepX;
    other->StepY = StepY;
  }
}

// The start is the piece's current anchor, 0 without a piece.
void TRestoreItemMoveScenario::EnterEnter(TState&) {
  Item = FromControl(this, GetTextProperty(this, "restore_item"));
  Correct = GetTextProperty(this, "correct", "no") == "yes";
  StartX = Item ? Item->GetAnchorLeft() : 0;
  StartY = Item ? Item->GetAnchorTop() : 0;
  FinalX = GetDoubleProperty(this, "final_x", 0);
  FinalY = GetDoubleProperty(this, "final_y", 0);
  const int32_t duration = GetWholeProperty(this, "duration", kDefaultMove);
  // A duration of 0 or less divides by 1 instead of by zero. From 100 to 400 in 1000 ms gives
  // StepX = 0.3 per ms.
  const double d = duration > 0 ? duration : 1;
  StepX = (FinalX - StartX) / d;
  StepY = (FinalY - StartY) / d;
}

void TRestoreItemMoveScenario::EnterMoving(TState&) {
  // "duration" is read again here, so the step speed and the wait agree.
  WaitFor(GetWholeProperty(this, "duration", kDefaultMove));
}

void TRestoreItemMoveScenario::UpdateMoving(TState&, int32_t) {
  if (!Item) return;
  // Time is capped at the wait so the piece never passes its end point.
  const double t = std::min(GetTimeInState(), GetWaitTime());
  Item->SetAnchorLeft(StartX + StepX * t);
  Item->SetAnchorTop(StartY + StepY * t);
}

void TRestoreItemMoveScenario::EnterShowEffect(TState&) {
  if (Item) {  // the last frame's step may have stopped short of the end
    Item->SetAnchorLeft(FinalX);
    Item->SetAnchorTop(FinalY);
  }
  WaitFor(0);
  // Wrong drops start no effect.
  if (!Correct || !Item) return;
  Ref<IWidget> ps;
  StartChildWidget(ps, this, "ps_effect", nullptr, true);
  if (ps) Burst(ps.get(), Item.get(), Item->GetLeft(), Item->GetTop(), kPlacedParticles);
}

void TRestoreItemMoveScenario::EnterExit(TState&) {
  // The state changes only here, so the piece remains "moving" until its burst is over and the
  // completion test cannot pass before that.
  if (Item) Item->SetProperty("state", Variant(Correct ? "solved" : "normal"));
  SetDead(true);
}

// ---- Hint ----

void TRestoreHint::Init() {
  TStateScenario::Init();
  AddState("enter", "show_effect", &TRestoreHint::EnterEnter, &TRestoreHint::AlwaysDone, nullptr,
           nullptr);
  AddState("show_effect", "exit", &TRestoreHint::EnterShowEffect, &TRestoreHint::ChildrenFinished,
           nullptr, nullptr);
  AddState("exit", "", &TRestoreHint::EnterExit, &TRestoreHint::AlwaysDone, nullptr, nullptr);
}

void TRestoreHint::ClearOwner() {
  Item.reset();
  Contour.reset();
  TStateScenario::ClearOwner();
}

// The outline is found under "original/conturs" by the piece's "restore_id", the name BuildBoard
// gave it.
void TRestoreHint::EnterEnter(TState&) {
  Item = FromControl(this, GetTextProperty(this, "restore_item"));
  Contour = Item
                ? FromControl(this, "original/conturs/" + GetTextProperty(Item.get(), "restore_id"))
                : nullptr;
}

// Two "ps_hint" children start, named after the piece and after the piece plus "contur"; the same
// reference is reused for the second.
void TRestoreHint::EnterShowEffect(TState&) {
  if (!Item) return;
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("ps_name", Variant(Item->GetName()));
  Ref<IWidget> ps;
  StartChildWidget(ps, this, "ps_hint", params.get(), true);
  if (ps) Burst(ps.get(), Item.get(), Item->GetLeft(), Item->GetTop(), kHintItemParticles);
  params->SetValue("ps_name", Variant(Item->GetName() + "contur"));
  StartChildWidget(ps, this, "ps_hint", params.get(), true);
  if (!ps) return;
  ps->SetProperty("surface", Variant(Ref<IInterface>(Item->GetImage())));
  Ref<IWidget> area = FromControl(this, "original");
  // The outline's anchor plus the area's anchor places the second burst on the target. Without
  // either, no emission position is set.
  if (area && Contour) {
    ps->SetProperty("emission_x", Variant(Contour->GetAnchorLeft() + area->GetAnchorLeft()));
    ps->SetProperty("emission_y", Variant(Contour->GetAnchorTop() + area->GetAnchorTop()));
  }
  ps->SetProperty("emission_count", Variant(kHintPlaceParticles));
}

void TRestoreHint::EnterExit(TState&) {
  SetDead(true);
}

// ---- Final picture ----

void TScenarioRestoreShowFinal::Init() {
  TControlStateScenario::Init();
  AddState("enter", "show", &TScenarioRestoreShowFinal::EnterEnter,
           &TScenarioRestoreShowFinal::AlwaysDone, nullptr, nullptr);
  AddState("show", "exit", &TScenarioRestoreShowFinal::EnterShow,
           &TScenarioRestoreShowFinal::WaitElapsed, nullptr,
           &TScenarioRestoreShowFinal::UpdateShow);
  AddState("exit", "", &TScenarioRestoreShowFinal::EnterExit,
           &TScenarioRestoreShowFinal::AlwaysDone, nullptr, nullptr);
}

void TScenarioRestoreShowFinal::ClearOwner() {
  FinalImage.reset();
  Mask.reset();
  Items.reset();
  Effect.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioRestoreShowFinal::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  if (auto* other = dynamic_cast<TScenarioRestoreShowFinal*>(&target)) {
    other->ParticleBudget = ParticleBudget;
  }
}

// The mask and the effect are the scenario's own children; the final image and the pieces belong
// to the control.
void TScenarioRestoreShowFinal::EnterEnter(TState&) {
  FinalImage = FromControl(this, "original/final_image");
  Mask = FindWidget("mask");
  Items = FromControl(this, "items");
  Effect = FindWidget("ps_showeffect");
}

// The final image starts at level 0 and shown, and the pieces are hidden so the picture replaces
// them.
void TScenarioRestoreShowFinal::EnterShow(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  if (Effect) {
    if (Ref<IWidget> area = FromControl(this, "original")) {
      Effect->SetAnchorLeft(area->GetAnchorLeft());
      Effect->SetAnchorTop(area->GetAnchorTop());
    }
    Effect->SetVisible(true);
    Effect->SetPaused(false);
  }
  ParticleBudget = 0;
  if (Mask) {
    ParticleBudget =
        Mask->GetImage() ? kMaskParticles : Mask->GetWidth() * Mask->GetHeight() / kAreaPerParticle;
  }
  if (Effect) {
    Effect->SetProperty("emission_count", Variant(int32_t{0}));
    if (ParticleBudget > 0) {
      // Integer division: a budget of 1000 gives 2000 / 1000 + 1 = 3, a budget of 80 gives 26.
      Effect->SetProperty("delta_step", Variant(kQuietEnd / ParticleBudget + 1));
      Effect->SetProperty("widget", Variant(Mask));
    }
  }
  if (FinalImage) {
    FinalImage->SetTransparentLevel(0);
    FinalImage->SetVisible(true);
  }
  if (Items) Items->SetVisible(false);
}

void TScenarioRestoreShowFinal::UpdateShow(TState&, int32_t) {
  const double time = GetTimeInState();
  const double wait = GetWaitTime();
  // The emission ends 2000 ms before the wait does. With a 6000 ms duration and budget 1000, at
  // 2000 ms p is 0.5 and 500 particles remain, and from 4000 ms none do.
  double p = time / (wait - kQuietEnd);
  if (!(p < 1)) p = 1;  // also a division by zero or below
  // With a duration under 2000 ms the divisor is negative, so p is negative and is set to 1: no
  // particles are emitted.
  if (p < 0) p = 1;
  if (Effect) {
    Effect->SetProperty(
        "emission_count",
        Variant(ParticleBudget - static_cast<int32_t>(std::nearbyint(ParticleBudget * p))));
  }
  // The fade uses the whole wait: 3000 ms of 6000 gives 127.5, which rounds to 128.
  const double q = wait > 0 ? std::min(time / wait, 1.0) : 1.0;
  if (FinalImage) {
    FinalImage->SetTransparentLevel(static_cast<uint8_t>(std::nearbyint(255 * q)));
  }
}

void TScenarioRestoreShowFinal::EnterExit(TState&) {
  // The last frame may stop short of full level, so it is set to 255 here.
  if (FinalImage) FinalImage->SetTransparentLevel(255);
  Ref<IParamCollection> params = CreateParamCollection();
  // The control compares this name with "scenario_show_final_room" before showing "button_close",
  // so the scenario must carry that name.
  params->SetValue("scenario_to_finalize", Variant(GetName()));
  if (const Ref<IWidget>& control = GetControlGame()) {
    control->OnCommand(cmdScenarioFinished, params.get());
  }
  SetDead(true);
}

}  // namespace zk
