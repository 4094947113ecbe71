#include "game/objects/puzzle/puzzle_scenarios.h"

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

}  // namespace

// ---- Whole picture ----

void TScenarioShowImage::Init() {
  TControlStateScenario::Init();
  AddState("enter", "show", &TScenarioShowImage::EnterEnter, &TScenarioShowImage::AlwaysDone,
           nullptr, nullptr);
  AddState("show", "exit", &TScenarioShowImage::EnterShow, &TScenarioShowImage::WaitElapsed,
           nullptr, &TScenarioShowImage::UpdateShow);
  AddState("exit", "", &TScenarioShowImage::EnterExit, &TScenarioShowImage::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioShowImage::ClearOwner() {
  Picture.reset();
  Pieces.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioShowImage::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioShowImage*>(&target);
  if (!other) return;
  other->Picture = Picture;
  other->Pieces = Pieces;
}

void TScenarioShowImage::EnterEnter(TState&) {
  Picture = FromOwner(this, "../puzzle_picture");
  Pieces = FromOwner(this, "../elements");
}

void TScenarioShowImage::EnterShow(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  SetShown(Pieces.get(), false);
  SetShown(Picture.get(), true);
}

void TScenarioShowImage::UpdateShow(TState&, int32_t) {
  SetFade(Picture.get(), 255 * ScenarioProgress(GetTimeInState(), GetWaitTime()));
}

void TScenarioShowImage::EnterExit(TState&) {
  ReportScenarioFinished(GetControlGame().get(), GetName());
  SetDead(true);
}

// ---- Start ----

void TScenarioPuzzleStartLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "move", &TScenarioPuzzleStartLevel::EnterEnter,
           &TScenarioPuzzleStartLevel::AlwaysDone, nullptr, nullptr);
  AddState("move", "show_level", &TScenarioPuzzleStartLevel::EnterMove,
           &TScenarioPuzzleStartLevel::WaitElapsed, nullptr,
           &TScenarioPuzzleStartLevel::UpdateMove);
  AddState("show_level", "exit", &TScenarioPuzzleStartLevel::EnterShowLevel,
           &TScenarioPuzzleStartLevel::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioPuzzleStartLevel::EnterExit,
           &TScenarioPuzzleStartLevel::AlwaysDone, nullptr, nullptr);
}

void TScenarioPuzzleStartLevel::ClearOwner() {
  ButtonMenu.reset();
  Background.reset();
  GameTip.reset();
  ButtonSkip.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioPuzzleStartLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioPuzzleStartLevel*>(&target);
  if (!other) return;
  other->ButtonMenu = ButtonMenu;
  other->Background = Background;
  other->GameTip = GameTip;
  other->GameTipFromY = GameTipFromY;
  other->ButtonSkip = ButtonSkip;
  other->ButtonSkipFromY = ButtonSkipFromY;
}

void TScenarioPuzzleStartLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  ButtonMenu = ChildAt(control, "../button_menu");
  Background = FromOwner(this, "../../bg");
  GameTip = FromOwner(this, "../../game_tip");
  GameTipFromY = GameTip ? GameTip->GetAnchorTop() : 0;
  ButtonSkip = FromOwner(this, "../../button_skip");
  ButtonSkipFromY = ButtonSkip ? ButtonSkip->GetAnchorTop() : 0;
  SetShown(ChildAt(control, "elements").get(), true);
}

void TScenarioPuzzleStartLevel::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
}

void TScenarioPuzzleStartLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / 2.0);
  SetFade(Background.get(), 255 * p);
  if (ButtonMenu) {
    ButtonMenu->SetAnchorLeft(
        Slide(kMenuOutX, GetDoubleProperty(ButtonMenu.get(), "init_x", kMenuOutX), q));
  }
  if (GameTip) {
    GameTip->SetAnchorTop(
        Slide(GameTipFromY, GetDoubleProperty(GameTip.get(), "init_y", GameTipFromY), q));
  }
  if (ButtonSkip) {
    ButtonSkip->SetAnchorTop(
        Slide(ButtonSkipFromY, GetDoubleProperty(ButtonSkip.get(), "init_y", ButtonSkipFromY), q));
  }
}

void TScenarioPuzzleStartLevel::EnterShowLevel(TState&) {
  WaitFor(0);
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant(GetTextProperty(this, "LevelName")));
  Ref<IWidget> text;
  StartChildWidget(text, this, "text_visualization", params.get(), false);
  if (!text) return;
  text->SetProperty("InitVizualization", Variant("yes"));
  const float reveal = static_cast<float>(GetDoubleProperty(text.get(), "visualization_time", 0));
  WaitFor(static_cast<int32_t>(std::nearbyint(kNameWaitFactor * reveal)));
}

void TScenarioPuzzleStartLevel::EnterExit(TState&) {
  SetDead(true);
  ReportScenarioFinished(GetControlGame().get(), GetName());
}

// ---- End ----

void TScenarioPuzzleEndLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide", &TScenarioPuzzleEndLevel::EnterEnter,
           &TScenarioPuzzleEndLevel::AlwaysDone, nullptr, nullptr);
  AddState("hide", "exit", &TScenarioPuzzleEndLevel::EnterHide,
           &TScenarioPuzzleEndLevel::WaitElapsed, nullptr, &TScenarioPuzzleEndLevel::UpdateHide);
  AddState("exit", "", &TScenarioPuzzleEndLevel::EnterExit, &TScenarioPuzzleEndLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioPuzzleEndLevel::ClearOwner() {
  Background.reset();
  Frame.reset();
  Picture.reset();
  Timer.reset();
  ButtonMenu.reset();
  GameTip.reset();
  ButtonSkip.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioPuzzleEndLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioPuzzleEndLevel*>(&target);
  if (!other) return;
  other->Background = Background;
  other->Frame = Frame;
  other->Picture = Picture;
  other->Timer = Timer;
  other->ButtonMenu = ButtonMenu;
  other->GameTip = GameTip;
  other->GameTipToY = GameTipToY;
  other->ButtonSkip = ButtonSkip;
  other->ButtonSkipToY = ButtonSkipToY;
}

void TScenarioPuzzleEndLevel::EnterEnter(TState&) {
  IWidget* control = GetControlGame().get();
  IWidgetOwner* window = control ? control->GetOwner() : nullptr;
  Background = window ? window->FindWidget("bg") : nullptr;
  Frame = ChildAt(control, "fixed/frame");
  Picture = ChildAt(control, "puzzle_picture");
  Timer = ChildAt(control, "timer");
  ButtonMenu = FromOwner(this, "../../button_menu");
  GameTip = FromOwner(this, "../../game_tip");
  GameTipToY = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
  ButtonSkip = FromOwner(this, "../../button_skip");
  ButtonSkipToY = ButtonSkip ? -static_cast<double>(ButtonSkip->GetHeight()) : 0;
  SetShown(ChildAt(control, "puzzle_picture_under").get(), false);
}

void TScenarioPuzzleEndLevel::EnterHide(TState&) {
  WaitFor(GetWholeProperty(this, "duration", 0));
  SetShown(FromOwner(this, "../timer").get(), false);
}

void TScenarioPuzzleEndLevel::UpdateHide(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / 2.0);
  const double level = 255 * (1 - p);
  for (IWidget* widget : {Timer.get(), Picture.get(), Background.get(), Frame.get()}) {
    SetFade(widget, level);
  }
  if (ButtonMenu) {
    const double from = GetDoubleProperty(ButtonMenu.get(), "init_x", ButtonMenu->GetAnchorLeft());
    ButtonMenu->SetAnchorLeft(Slide(from, kMenuOutX, q));
  }
  if (GameTip) {
    const double from = GetDoubleProperty(GameTip.get(), "init_y", GameTip->GetAnchorTop());
    GameTip->SetAnchorTop(Slide(from, GameTipToY, q));
  }
  if (ButtonSkip) {
    const double from = GetDoubleProperty(ButtonSkip.get(), "init_y", ButtonSkip->GetAnchorTop());
    ButtonSkip->SetAnchorTop(Slide(from, ButtonSkipToY, q));
  }
}

void TScenarioPuzzleEndLevel::EnterExit(TState&) {
  SetDead(true);
  ReportScenarioFinished(GetControlGame().get(), GetName());
}

}  // namespace zk
