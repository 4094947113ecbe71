#include "game/objects/path/path_scenarios.h"

#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// Where the menu button enters from and leaves to.
constexpr double kMenuOutX = 800;
// The reveal of the level's name is given a tenth longer than it takes.
constexpr double kNameWaitFactor = 1.1;
// The buttons and the tip arrive in half the duration.
constexpr double kButtonSpeed = 2.0;

void SetLeft(IWidget* widget, double x) {
  if (widget) widget->SetAnchorLeft(x);
}

void SetTop(IWidget* widget, double y) {
  if (widget) widget->SetAnchorTop(y);
}

// Transparency levels of a fade, halves to the even neighbour.
uint8_t FadeIn(double progress) {
  return static_cast<uint8_t>(std::nearbyint(255.0 * progress));
}
uint8_t FadeOut(double progress) {
  return static_cast<uint8_t>(std::nearbyint(255.0 - 255.0 * progress));
}

void SetOpacity(IWidget* widget, uint8_t level) {
  if (widget) widget->SetTransparentLevel(level);
}

void ShowAllChildren(IWidget* group, bool shown) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  const int32_t count = children ? children->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) SetShown(children->GetWidgetByIndex(i).get(), shown);
}

// Lays Internal exactly over the control's "fixed" with a picture of it; nothing without
// "fixed".
void TakeFixedPicture(IWidget* fixed, IWidget* internal) {
  if (!fixed || !internal) return;
  internal->SetProperty("surface", Variant(Ref<IInterface>(fixed->GetImage())));
  internal->SetAnchorLeft(fixed->GetLeft());
  internal->SetAnchorTop(fixed->GetTop());
}

Ref<IWidget> OwnerWidget(IWidgetOwner* owner, const std::string& path) {
  return owner ? owner->FindWidget(path) : nullptr;
}

}  // namespace

// ---- Start ----

void TScenarioPathStartLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "move", &TScenarioPathStartLevel::EnterEnter,
           &TScenarioPathStartLevel::AlwaysDone, nullptr, nullptr);
  AddState("move", "show_level", &TScenarioPathStartLevel::EnterMove,
           &TScenarioPathStartLevel::WaitElapsed, nullptr, &TScenarioPathStartLevel::UpdateMove);
  AddState("show_level", "exit", &TScenarioPathStartLevel::EnterShowLevel,
           &TScenarioPathStartLevel::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioPathStartLevel::EnterExit, &TScenarioPathStartLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioPathStartLevel::ClearOwner() {
  Background.reset();
  Internal.reset();
  MenuButton.reset();
  GameTip.reset();
  SkipButton.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioPathStartLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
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

Ref<IWidget> TScenarioPathStartLevel::FromOwner(const std::string& path) {
  return OwnerWidget(GetOwner(), path);
}

void TScenarioPathStartLevel::EnterEnter(TState&) {
  Background = FromOwner("../../bg");
  Internal = FindWidget("internal");
  MenuButton = FromOwner("../../button_menu");
  GameTip = FromOwner("../../game_tip");
  SkipButton = FromOwner("../../button_skip");
  SkipFromY = SkipButton ? SkipButton->GetAnchorTop() : 0;
  GameTipFromY = GameTip ? GameTip->GetAnchorTop() : 0;
  TakeFixedPicture(FromOwner("../fixed").get(), Internal.get());
}

void TScenarioPathStartLevel::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  ShowAllChildren(FromOwner("../cells").get(), true);
}

void TScenarioPathStartLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / kButtonSpeed);
  SetOpacity(Background.get(), FadeIn(p));
  SetOpacity(Internal.get(), FadeIn(p));
  if (MenuButton) {
    SetLeft(MenuButton.get(),
            Slide(kMenuOutX, GetDoubleProperty(MenuButton.get(), "init_x", kMenuOutX), q));
  }
  if (GameTip) {
    SetTop(GameTip.get(),
           Slide(GameTipFromY, GetDoubleProperty(GameTip.get(), "init_y", GameTipFromY), q));
  }
  if (SkipButton) {
    SetTop(SkipButton.get(),
           Slide(SkipFromY, GetDoubleProperty(SkipButton.get(), "init_y", SkipFromY), q));
  }
}

void TScenarioPathStartLevel::EnterShowLevel(TState&) {
  WaitFor(0);
  SetShown(FromOwner("../fixed/timer").get(), true);
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant(GetTextProperty(this, "LevelName")));
  Ref<IWidget> text;
  StartChildWidget(text, this, "text_visualization", params.get(), false);
  if (!text) return;
  text->SetProperty("InitVizualization", Variant("yes"));
  const double reveal = GetDoubleProperty(text.get(), "visualization_time", 0);
  // Half-way values go to the even neighbour (the default rounding mode).
  WaitFor(static_cast<int32_t>(std::nearbyint(kNameWaitFactor * reveal)));
}

void TScenarioPathStartLevel::EnterExit(TState&) {
  SetDead(true);
  SetShown(FromOwner("../fixed").get(), true);
  ReportScenarioFinished(GetControlGame().get(), GetName());
}

// ---- End ----

void TScenarioPathEndLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide", &TScenarioPathEndLevel::EnterEnter, &TScenarioPathEndLevel::AlwaysDone,
           nullptr, nullptr);
  AddState("hide", "exit", &TScenarioPathEndLevel::EnterHide, &TScenarioPathEndLevel::WaitElapsed,
           nullptr, &TScenarioPathEndLevel::UpdateHide);
  AddState("exit", "", &TScenarioPathEndLevel::EnterExit, &TScenarioPathEndLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioPathEndLevel::ClearOwner() {
  Background.reset();
  Internal.reset();
  SkipButton.reset();
  MenuButton.reset();
  GameTip.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioPathEndLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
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

Ref<IWidget> TScenarioPathEndLevel::FromOwner(const std::string& path) {
  return OwnerWidget(GetOwner(), path);
}

void TScenarioPathEndLevel::EnterEnter(TState&) {
  Background = FromOwner("../../bg");
  Internal = FindWidget("internal");
  SkipButton = FromOwner("../../button_skip");
  SkipToY = SkipButton ? -static_cast<double>(SkipButton->GetHeight()) : 0;
  MenuButton = FromOwner("../../button_menu");
  GameTip = FromOwner("../../game_tip");
  GameTipToY = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
  TakeFixedPicture(FromOwner("../fixed").get(), Internal.get());
}

void TScenarioPathEndLevel::EnterHide(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  SetShown(FromOwner("../fixed").get(), false);
  ShowAllChildren(FromOwner("../cells").get(), false);
}

void TScenarioPathEndLevel::UpdateHide(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / kButtonSpeed);
  SetOpacity(Background.get(), FadeOut(p));
  SetOpacity(Internal.get(), FadeOut(p));
  if (MenuButton) {
    const double from = GetDoubleProperty(MenuButton.get(), "init_x", MenuButton->GetAnchorLeft());
    SetLeft(MenuButton.get(), Slide(from, kMenuOutX, q));
  }
  if (GameTip) {
    const double from = GetDoubleProperty(GameTip.get(), "init_y", GameTip->GetAnchorTop());
    SetTop(GameTip.get(), Slide(from, GameTipToY, q));
  }
  if (SkipButton) {
    const double from = GetDoubleProperty(SkipButton.get(), "init_y", SkipButton->GetAnchorTop());
    SetTop(SkipButton.get(), Slide(from, SkipToY, q));
  }
}

void TScenarioPathEndLevel::EnterExit(TState&) {
  SetDead(true);
  ReportScenarioFinished(GetControlGame().get(), GetName());
}

}  // namespace zk
