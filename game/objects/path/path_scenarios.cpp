/*
 * Plays the path game's level start and end sequences. On entry each scenario finds the window's
 * background, menu button, tip and skip button by paths taken from its own place, and lays its
 * "internal" over the control's "fixed" with that widget's image. Each update of the move or hide
 * state works out two progress values: p over the full wait time for the fades and q over half of
 * it for the slides. The start shows the pieces as it moves and the real "fixed" on exit; the end
 * hides both as hiding begins.
 */
#include "game/objects/path/path_scenarios.h"

#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"

namespace zk {

namespace {

// Where the menu button enters from and leaves to.
constexpr double kMenuOutX = 800;
// The reveal of the level's name is given a tenth longer than it takes.
constexpr double kNameWaitFactor = 1.1;
// The buttons and the tip arrive in half the duration.
constexpr double kButtonSpeed = 2.0;

// Sets the visibility of each direct child of Group; a null group, or one with no collection,
// changes nothing.
void ShowAllChildren(IWidget* group, bool shown) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  const int32_t count = children ? children->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) SetShown(children->GetWidgetByIndex(i).get(), shown);
}

// Lays Internal exactly over the control's "fixed" with a picture of it; nothing without
// "fixed".
void TakeFixedPicture(IWidget* fixed, IWidget* internal) {
  if (!fixed || !internal) return;
  // The surface takes the image of "fixed" and the anchors take its left and top, so the picture
  // covers "fixed" where it stands on entry.
  internal->SetProperty("surface", Variant(Ref<IInterface>(fixed->GetImage())));
  internal->SetAnchorLeft(fixed->GetLeft());
  internal->SetAnchorTop(fixed->GetTop());
}

}  // namespace

// ---- Start ----

TScenarioPathStartLevel::TScenarioPathStartLevel()
    : TLevelStartScenario(kNameWaitFactor, TRevealPrecision::Double) {}

void TScenarioPathStartLevel::ClearOwner() {
  Background.reset();
  Internal.reset();
  MenuButton.reset();
  GameTip.reset();
  SkipButton.reset();
  TLevelStartScenario::ClearOwner();
}

void TScenarioPathStartLevel::CopyTo(TNamedObject& target) const {
  TLevelStartScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioPathStartLevel*>(&target);
  if (!other) return;
  other->Background = Background;
  other->Internal = Internal;
  other->MenuButton = MenuButton;
  other->GameTip = GameTip;
  other->SkipButton = SkipButton;
  other->SkipFromY = SkipFromY;
  other->GameTipFromY = GameTipFromY;
}

void TScenarioPathStartLevel::EnterEnter(TState&) {
  Background = FromOwner(this, "../../bg");
  Internal = FindWidget("internal");
  MenuButton = FromOwner(this, "../../button_menu");
  GameTip = FromOwner(this, "../../game_tip");
  SkipButton = FromOwner(this, "../../button_skip");
  // The tip and skip button start their slide from the tops they have on entry; a missing one gets
  // 0.
  SkipFromY = SkipButton ? SkipButton->GetAnchorTop() : 0;
  GameTipFromY = GameTip ? GameTip->GetAnchorTop() : 0;
  TakeFixedPicture(FromOwner(this, "../fixed").get(), Internal.get());
}

void TScenarioPathStartLevel::EnterMove(TState& state) {
  TLevelStartScenario::EnterMove(state);
  // The pieces show after the base class enters its move, as the fade begins.
  ShowAllChildren(FromOwner(this, "../cells").get(), true);
}

void TScenarioPathStartLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  // q runs on half the wait time. For a 1000 ms wait, the buttons and tip are timed over 500 ms
  // while the fades take 1000 ms.
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / kButtonSpeed);
  SetFade(Background.get(), 255.0 * p);
  SetFade(Internal.get(), 255.0 * p);
  SlideToRest(MenuButton.get(), TSlideAxis::Horizontal, kMenuOutX, q);
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, GameTipFromY, q);
  SlideToRest(SkipButton.get(), TSlideAxis::Vertical, SkipFromY, q);
}

void TScenarioPathStartLevel::EnterShowLevel(TState& state) {
  // The timer shows before the base class begins revealing the level name.
  SetShown(FromOwner(this, "../fixed/timer").get(), true);
  TLevelStartScenario::EnterShowLevel(state);
}

void TScenarioPathStartLevel::EnterExit(TState& state) {
  // The real "fixed" shows as the sequence ends, in the place where its picture lay.
  SetShown(FromOwner(this, "../fixed").get(), true);
  TLevelStartScenario::EnterExit(state);
}

// ---- End ----

void TScenarioPathEndLevel::ClearOwner() {
  Background.reset();
  Internal.reset();
  SkipButton.reset();
  MenuButton.reset();
  GameTip.reset();
  TLevelEndScenario::ClearOwner();
}

void TScenarioPathEndLevel::CopyTo(TNamedObject& target) const {
  TLevelEndScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioPathEndLevel*>(&target);
  if (!other) return;
  other->Background = Background;
  other->Internal = Internal;
  other->SkipButton = SkipButton;
  other->SkipToY = SkipToY;
  other->MenuButton = MenuButton;
  other->GameTip = GameTip;
  other->GameTipToY = GameTipToY;
}

void TScenarioPathEndLevel::EnterEnter(TState&) {
  Background = FromOwner(this, "../../bg");
  Internal = FindWidget("internal");
  SkipButton = FromOwner(this, "../../button_skip");
  // The slide targets sit one full height above zero, so the tip and skip button end wholly above
  // the top edge; a missing one gets 0.
  SkipToY = SkipButton ? -static_cast<double>(SkipButton->GetHeight()) : 0;
  MenuButton = FromOwner(this, "../../button_menu");
  GameTip = FromOwner(this, "../../game_tip");
  GameTipToY = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
  TakeFixedPicture(FromOwner(this, "../fixed").get(), Internal.get());
}

void TScenarioPathEndLevel::EnterHide(TState& state) {
  TLevelEndScenario::EnterHide(state);
  // These are hidden after the base entry step, which leaves only the picture of "fixed" to fade.
  SetShown(FromOwner(this, "../fixed").get(), false);
  ShowAllChildren(FromOwner(this, "../cells").get(), false);
}

void TScenarioPathEndLevel::UpdateHide(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / kButtonSpeed);
  // This is the reverse of the start: the fade is 255 minus 255 times p, and the slides leave from
  // rest over half the wait time.
  SetFade(Background.get(), 255.0 - 255.0 * p);
  SetFade(Internal.get(), 255.0 - 255.0 * p);
  SlideFromRest(MenuButton.get(), TSlideAxis::Horizontal, kMenuOutX, q);
  SlideFromRest(GameTip.get(), TSlideAxis::Vertical, GameTipToY, q);
  SlideFromRest(SkipButton.get(), TSlideAxis::Vertical, SkipToY, q);
}

}  // namespace zk
