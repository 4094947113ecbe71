#include "game/objects/tree/tree_scenarios.h"

#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// Where the menu button enters from and leaves to.
constexpr double kMenuOutX = 800;
constexpr float kNameWaitFactor = 1.1f;
constexpr int32_t kDefaultHideTime = 1000;

void ShowBoard(IWidget* control, bool shown) {
  for (const char* name : {"places", "icons", "fixed"}) {
    SetShown(ChildAt(control, name).get(), shown);
  }
}

}  // namespace

// ---- Start ----

void TScenarioTreeStartLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "move", &TScenarioTreeStartLevel::EnterEnter,
           &TScenarioTreeStartLevel::AlwaysDone, nullptr, nullptr);
  AddState("move", "show_level", &TScenarioTreeStartLevel::EnterMove,
           &TScenarioTreeStartLevel::WaitElapsed, nullptr, &TScenarioTreeStartLevel::UpdateMove);
  AddState("show_level", "exit", &TScenarioTreeStartLevel::EnterShowLevel,
           &TScenarioTreeStartLevel::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioTreeStartLevel::EnterExit, &TScenarioTreeStartLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioTreeStartLevel::ClearOwner() {
  GameTip.reset();
  ButtonSkip.reset();
  ButtonMenu.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioTreeStartLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioTreeStartLevel*>(&target);
  if (!other) return;
  other->GameTip = GameTip;
  other->GameTipTop = GameTipTop;
  other->ButtonSkip = ButtonSkip;
  other->ButtonSkipLeft = ButtonSkipLeft;
  other->ButtonMenu = ButtonMenu;
}

void TScenarioTreeStartLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  ButtonMenu = ChildAt(control, "../button_menu");
  SetShown(ChildAt(control, "places").get(), false);
  SetShown(ChildAt(control, "icons").get(), false);
  GameTip = ChildAt(control, "../game_tip");
  GameTipTop = GameTip ? GameTip->GetAnchorTop() : 0;
  ButtonSkip = ChildAt(control, "../button_skip");
  ButtonSkipLeft = ButtonSkip ? ButtonSkip->GetAnchorLeft() : 0;
  ShowBoard(control, true);
}

void TScenarioTreeStartLevel::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
}

void TScenarioTreeStartLevel::UpdateMove(TState&, int32_t) {
  const double k = ScenarioProgress(GetTimeInState(), GetWaitTime());
  if (GameTip) {
    GameTip->SetAnchorTop(
        Slide(GameTipTop, GetDoubleProperty(GameTip.get(), "init_y", GameTipTop), k));
  }
  if (ButtonMenu) {
    ButtonMenu->SetAnchorLeft(
        Slide(kMenuOutX, GetDoubleProperty(ButtonMenu.get(), "init_x", kMenuOutX), k));
  }
  if (ButtonSkip) {
    ButtonSkip->SetAnchorLeft(
        Slide(ButtonSkipLeft, GetDoubleProperty(ButtonSkip.get(), "init_x", ButtonSkipLeft), k));
  }
}

void TScenarioTreeStartLevel::EnterShowLevel(TState&) {
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant(GetTextProperty(this, "LevelName")));
  Ref<IWidget> text;
  StartChildWidget(text, this, "text_visualization", params.get(), false);
  if (!text) {
    WaitFor(0);
    return;
  }
  text->SetProperty("InitVizualization", Variant("yes"));
  const float reveal = static_cast<float>(GetDoubleProperty(text.get(), "visualization_time", 0));
  WaitFor(static_cast<int32_t>(std::nearbyint(kNameWaitFactor * reveal)));
}

void TScenarioTreeStartLevel::EnterExit(TState&) {
  IWidget* control = GetControlGame().get();
  ShowBoard(control, true);
  if (Ref<IWidget> timer = ChildAt(control, "timer")) {
    timer->SetAnchorTop(GetDoubleProperty(this, "timer_y", timer->GetAnchorTop()));
    timer->SetVisible(true);
  }
  SetDead(true);
  ReportScenarioFinished(control, GetName());
}

// ---- Hide tips ----

void TScenarioTreeHideTips::Init() {
  TStateScenario::Init();
  AddState("enter", "move", &TScenarioTreeHideTips::EnterEnter, &TScenarioTreeHideTips::AlwaysDone,
           nullptr, nullptr);
  AddState("move", "exit", &TScenarioTreeHideTips::EnterMove, &TScenarioTreeHideTips::WaitElapsed,
           nullptr, &TScenarioTreeHideTips::UpdateMove);
  AddState("exit", "", &TScenarioTreeHideTips::EnterExit, &TScenarioTreeHideTips::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioTreeHideTips::ClearOwner() {
  ButtonSkip.reset();
  GameTip.reset();
  ButtonMenu.reset();
  TStateScenario::ClearOwner();
}

void TScenarioTreeHideTips::CopyTo(TNamedObject& target) const {
  TStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioTreeHideTips*>(&target);
  if (!other) return;
  other->ButtonSkip = ButtonSkip;
  other->GameTip = GameTip;
  other->ButtonMenu = ButtonMenu;
}

Ref<IWidget> TScenarioTreeHideTips::FromOwner(const std::string& path) {
  IWidgetOwner* owner = GetOwner();
  return owner ? owner->FindWidget(path) : nullptr;
}

void TScenarioTreeHideTips::EnterEnter(TState&) {
  ButtonSkip = FromOwner("../../button_skip");
  GameTip = FromOwner("../../game_tip");
  ButtonMenu = FromOwner("../../button_menu");
}

void TScenarioTreeHideTips::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", kDefaultHideTime));
  SetShown(FromOwner("../timer").get(), false);
}

void TScenarioTreeHideTips::UpdateMove(TState&, int32_t) {
  const double k = ScenarioProgress(GetTimeInState(), GetWaitTime());
  if (GameTip) {
    const double from = GetDoubleProperty(GameTip.get(), "init_y", GameTip->GetAnchorTop());
    GameTip->SetAnchorTop(Slide(from, -static_cast<double>(GameTip->GetHeight()), k));
  }
  if (ButtonMenu) {
    const double from = GetDoubleProperty(ButtonMenu.get(), "init_x", ButtonMenu->GetAnchorLeft());
    ButtonMenu->SetAnchorLeft(Slide(from, kMenuOutX, k));
  }
  if (ButtonSkip) {
    const double from = GetDoubleProperty(ButtonSkip.get(), "init_x", ButtonSkip->GetAnchorLeft());
    ButtonSkip->SetAnchorLeft(Slide(from, -static_cast<double>(ButtonSkip->GetWidth()), k));
  }
}

void TScenarioTreeHideTips::EnterExit(TState&) {
  SetShown(FromOwner("../../button_close").get(), true);
}

// ---- End ----

void TScenarioTreeEndLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide", &TScenarioTreeEndLevel::EnterEnter, &TScenarioTreeEndLevel::AlwaysDone,
           nullptr, nullptr);
  AddState("hide", "exit", &TScenarioTreeEndLevel::EnterHide, &TScenarioTreeEndLevel::WaitElapsed,
           nullptr, nullptr);
  AddState("exit", "", &TScenarioTreeEndLevel::EnterExit, &TScenarioTreeEndLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioTreeEndLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  ShowBoard(control, false);
  // The screen's heading goes with its background: the screen below shows again with its own.
  SetShown(ChildAt(control, "../bg").get(), false);
  SetShown(ChildAt(control, "../title").get(), false);
}

void TScenarioTreeEndLevel::EnterHide(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
}

void TScenarioTreeEndLevel::EnterExit(TState&) {
  SetDead(true);
  ReportScenarioFinished(GetControlGame().get(), GetName());
}

}  // namespace zk
