/*
 * Drives the satchel game's opening and closing animations on top of the base level start and end
 * sequences. On entry each scenario finds the window's buttons, tip and background and the
 * control's board frame by path, keeps them as references, and fills its own "internal" child with
 * a picture of the frame. In each frame of the move or hide state, fades and slide positions are
 * recomputed from the time spent in that state. References are dropped in ClearOwner and carried
 * over by CopyTo.
 */
#include "game/objects/satchel/satchel_scenarios.h"

#include <cmath>

#include "core/params.h"
#include "core/random.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

// Where the menu button enters from and leaves to.
constexpr double kMenuOutX = 800;
// Handed to the start scenario's base as the factor on the level name's reveal time.
constexpr double kNameWaitFactor = 1.1;
constexpr int32_t kElementDelayRange = 200;

// Every element of "../elements", shown or hidden; shown ones start their clocks up to 199 ms
// late, so that they do not all pulse at once.
void ShowElements(TStateScenario* scenario, bool shown) {
  // Paths are taken from the scenario's owner; a missing "../elements" or collection gives a count
  // of 0 and nothing changes.
  Ref<IWidget> elements = FromOwner(scenario, "../elements");
  Ref<IWidgetCollection> children = elements ? elements->GetWidgets() : nullptr;
  const int32_t count = children ? children->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IWidget> element = children->GetWidgetByIndex(i);
    if (!element) continue;
    element->SetVisible(shown);
    if (shown) element->SetProperty("currenttime", Variant(-RandomInt(kElementDelayRange)));
  }
}

// The picture of the board: "internal" shows the image of "../fixed" where "../fixed" stands.
void TakeBoardPicture(TStateScenario* scenario, IWidget* internal) {
  Ref<IWidget> fixed = FromOwner(scenario, "../fixed");
  if (!fixed || !internal) return;
  // The image becomes the "surface" and the anchors are copied, so the picture covers the frame
  // exactly while the real frame is hidden.
  internal->SetProperty("surface", Variant(Ref<IInterface>(fixed->GetImage())));
  internal->SetAnchorLeft(fixed->GetAnchorLeft());
  internal->SetAnchorTop(fixed->GetAnchorTop());
}

}  // namespace

// ---- Start ----

TScenarioSatchelStartLevel::TScenarioSatchelStartLevel()
    : TLevelStartScenario(kNameWaitFactor, TRevealPrecision::Double) {}

// Every kept widget is released before the base detaches, so no reference outlives the owner.
void TScenarioSatchelStartLevel::ClearOwner() {
  Background.reset();
  Internal.reset();
  ButtonMenu.reset();
  ButtonReset.reset();
  GameTip.reset();
  ButtonSkip.reset();
  TLevelStartScenario::ClearOwner();
}

void TScenarioSatchelStartLevel::CopyTo(TNamedObject& target) const {
  TLevelStartScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioSatchelStartLevel*>(&target);
  // A target of another type receives only the base state.
  if (!other) return;
  other->Background = Background;
  other->Internal = Internal;
  other->ButtonMenu = ButtonMenu;
  other->ButtonReset = ButtonReset;
  other->GameTip = GameTip;
  other->GameTipFromY = GameTipFromY;
  other->ButtonSkip = ButtonSkip;
  other->ButtonSkipFromY = ButtonSkipFromY;
}

void TScenarioSatchelStartLevel::EnterEnter(TState&) {
  Background = FromOwner(this, "../../bg");
  Internal = FindWidget("internal");
  ButtonMenu = FromOwner(this, "../../button_menu");
  ButtonReset = FromOwner(this, "../../button_reset");
  GameTip = FromOwner(this, "../../game_tip");
  // The tip and the skip button start from where they stand at entry; the value is 0 when the
  // widget is absent.
  GameTipFromY = GameTip ? GameTip->GetAnchorTop() : 0;
  ButtonSkip = FromOwner(this, "../../button_skip");
  ButtonSkipFromY = ButtonSkip ? ButtonSkip->GetAnchorTop() : 0;
  // The picture is taken at entry, before any fading, so it is in place from the first frame.
  TakeBoardPicture(this, Internal.get());
}

void TScenarioSatchelStartLevel::EnterMove(TState& state) {
  TLevelStartScenario::EnterMove(state);
  ShowElements(this, true);
}

void TScenarioSatchelStartLevel::UpdateMove(TState&, int32_t) {
  // p runs over the whole wait time and drives the fades; q runs over half of it and drives the
  // slides, so the buttons arrive while the background is still fading in.
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / 2.0);
  SetFade(Background.get(), 255 * p);
  SetFade(Internal.get(), 255 * p);
  SlideToRest(ButtonMenu.get(), TSlideAxis::Horizontal, kMenuOutX, q);
  if (ButtonReset) {
    const double w = ButtonReset->GetWidth();
    // The reset button goes from -w to 0: with a width of 120 and q = 0.5, its left edge is at
    // -60.
    ButtonReset->SetAnchorLeft(-w + w * q);
  }
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, GameTipFromY, q);
  SlideToRest(ButtonSkip.get(), TSlideAxis::Vertical, ButtonSkipFromY, q);
}

void TScenarioSatchelStartLevel::EnterShowLevel(TState& state) {
  // The timer inside the frame is shown before the base shows the level.
  SetShown(FromOwner(this, "../fixed/timer").get(), true);
  TLevelStartScenario::EnterShowLevel(state);
}

void TScenarioSatchelStartLevel::EnterExit(TState& state) {
  // The frame and the control's timer are shown before the base exit runs.
  SetShown(FromOwner(this, "../fixed").get(), true);
  SetShown(FromOwner(this, "../timer").get(), true);
  TLevelStartScenario::EnterExit(state);
}

// ---- End ----

void TScenarioSatchelEndLevel::ClearOwner() {
  Background.reset();
  Internal.reset();
  ButtonMenu.reset();
  ButtonReset.reset();
  GameTip.reset();
  ButtonSkip.reset();
  TLevelEndScenario::ClearOwner();
}

void TScenarioSatchelEndLevel::CopyTo(TNamedObject& target) const {
  TLevelEndScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioSatchelEndLevel*>(&target);
  if (!other) return;
  other->Background = Background;
  other->Internal = Internal;
  other->ButtonMenu = ButtonMenu;
  other->ButtonReset = ButtonReset;
  other->GameTip = GameTip;
  other->GameTipFromY = GameTipFromY;
  other->ButtonSkip = ButtonSkip;
  other->ButtonSkipFromY = ButtonSkipFromY;
}

void TScenarioSatchelEndLevel::EnterEnter(TState&) {
  Background = FromOwner(this, "../../bg");
  Internal = FindWidget("internal");
  TakeBoardPicture(this, Internal.get());
  ButtonMenu = FromOwner(this, "../../button_menu");
  ButtonReset = FromOwner(this, "../../button_reset");
  ButtonSkip = FromOwner(this, "../../button_skip");
  // The end points are minus the widget heights, so each slide ends with the widget just above the
  // top edge.
  ButtonSkipFromY = ButtonSkip ? -static_cast<double>(ButtonSkip->GetHeight()) : 0;
  GameTip = FromOwner(this, "../../game_tip");
  GameTipFromY = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
  SetShown(FromOwner(this, "../timer").get(), false);
}

void TScenarioSatchelEndLevel::EnterHide(TState& state) {
  // The real frame and the elements vanish as hiding begins, leaving the picture in "internal" to
  // fade out in their place.
  TLevelEndScenario::EnterHide(state);
  SetShown(FromOwner(this, "../fixed").get(), false);
  ShowElements(this, false);
}

void TScenarioSatchelEndLevel::UpdateHide(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / 2.0);
  SetFade(Background.get(), 255 - 255 * p);
  SetFade(Internal.get(), 255 - 255 * p);
  SlideFromRest(ButtonMenu.get(), TSlideAxis::Horizontal, kMenuOutX, q);
  // The left edge runs from 0 to minus the width: a width of 120 at q = 0.5 gives -60.
  if (ButtonReset) ButtonReset->SetAnchorLeft(-ButtonReset->GetWidth() * q);
  SlideFromRest(GameTip.get(), TSlideAxis::Vertical, GameTipFromY, q);
  SlideFromRest(ButtonSkip.get(), TSlideAxis::Vertical, ButtonSkipFromY, q);
}

}  // namespace zk
