/*
 * Runs the puzzle control's three scripted sequences: showing the whole picture, starting a level
 * and ending it. TScenarioShowImage builds its own chain of states from enter to show to exit. The
 * start and end scenarios override only some steps of TLevelStartScenario and TLevelEndScenario.
 * Each scenario looks up its widgets once when "enter" is entered and keeps them as Refs, which
 * the update steps read every frame, ClearOwner drops and CopyTo shares with a copy. A lookup that
 * finds nothing leaves a null Ref, and the fades and slides then get a null pointer.
 */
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
// The reveal of the level's name is given a tenth longer than it takes (single precision).
constexpr double kNameWaitFactor = 1.1;

}  // namespace

// ---- Whole picture ----

void TScenarioShowImage::Init() {
  TControlStateScenario::Init();
  // "enter" only looks up the widgets and passes on at once, because AlwaysDone ends it. "show"
  // lasts for its wait while UpdateShow runs each frame. "exit" has no next state.
  AddState("enter", "show", &TScenarioShowImage::EnterEnter, &TScenarioShowImage::AlwaysDone,
           nullptr, nullptr);
  AddState("show", "exit", &TScenarioShowImage::EnterShow, &TScenarioShowImage::WaitElapsed,
           nullptr, &TScenarioShowImage::UpdateShow);
  AddState("exit", "", &TScenarioShowImage::EnterExit, &TScenarioShowImage::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioShowImage::ClearOwner() {
  // The Refs are dropped before the base detaches, so the scenario no longer holds widgets of the
  // owner it leaves.
  Picture.reset();
  Pieces.reset();
  TControlStateScenario::ClearOwner();
}

void TScenarioShowImage::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  // A target of another class gets only the base part of the copy.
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
  // The wait starts before the swap, so UpdateShow measures from here. The pieces are hidden first
  // and the picture shown after it.
  WaitFor(GetWholeProperty(this, "duration", 0));
  SetShown(Pieces.get(), false);
  SetShown(Picture.get(), true);
}

void TScenarioShowImage::UpdateShow(TState&, int32_t) {
  // The fade is 255 times the progress through the wait, so at progress 0.25 it is 63.75, stored
  // as 64.
  SetFade(Picture.get(), 255 * ScenarioProgress(GetTimeInState(), GetWaitTime()));
}

void TScenarioShowImage::EnterExit(TState&) {
  ReportScenarioFinished(GetControlGame().get(), GetName());
  SetDead(true);
}

// ---- Start ----

TScenarioPuzzleStartLevel::TScenarioPuzzleStartLevel()
    : TLevelStartScenario(kNameWaitFactor, TRevealPrecision::Single) {}

void TScenarioPuzzleStartLevel::ClearOwner() {
  ButtonMenu.reset();
  Background.reset();
  GameTip.reset();
  ButtonSkip.reset();
  TLevelStartScenario::ClearOwner();
}

void TScenarioPuzzleStartLevel::CopyTo(TNamedObject& target) const {
  TLevelStartScenario::CopyTo(target);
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
  // This path is taken from the control, not from the scenario group, so it names a widget beside
  // the control.
  ButtonMenu = ChildAt(control, "../button_menu");
  Background = FromOwner(this, "../../bg");
  GameTip = FromOwner(this, "../../game_tip");
  // The start of each vertical slide is where the widget stands now. A missing widget gives 0,
  // which is then never used.
  GameTipFromY = GameTip ? GameTip->GetAnchorTop() : 0;
  ButtonSkip = FromOwner(this, "../../button_skip");
  ButtonSkipFromY = ButtonSkip ? ButtonSkip->GetAnchorTop() : 0;
  SetShown(ChildAt(control, "elements").get(), true);
}

void TScenarioPuzzleStartLevel::UpdateMove(TState&, int32_t) {
  // q runs over half the wait, so the slides end halfway while the background fades over the whole
  // wait. For example, at 250 ms of 1000, p is 0.25 and q is 0.5.
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / 2.0);
  SetFade(Background.get(), 255 * p);
  SlideToRest(ButtonMenu.get(), TSlideAxis::Horizontal, kMenuOutX, q);
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, GameTipFromY, q);
  SlideToRest(ButtonSkip.get(), TSlideAxis::Vertical, ButtonSkipFromY, q);
}

// ---- End ----

void TScenarioPuzzleEndLevel::ClearOwner() {
  Background.reset();
  Frame.reset();
  Picture.reset();
  Timer.reset();
  ButtonMenu.reset();
  GameTip.reset();
  ButtonSkip.reset();
  TLevelEndScenario::ClearOwner();
}

void TScenarioPuzzleEndLevel::CopyTo(TNamedObject& target) const {
  TLevelEndScenario::CopyTo(target);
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
  // The background is taken from the window that owns the control, by its name, rather than by a
  // path.
  Background = window ? window->FindWidget("bg") : nullptr;
  Frame = ChildAt(control, "fixed/frame");
  Picture = ChildAt(control, "puzzle_picture");
  Timer = ChildAt(control, "timer");
  ButtonMenu = FromOwner(this, "../../button_menu");
  GameTip = FromOwner(this, "../../game_tip");
  // The target is minus the widget's height, which puts its top edge that far above 0. A height of
  // 40 gives -40.
  GameTipToY = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
  ButtonSkip = FromOwner(this, "../../button_skip");
  ButtonSkipToY = ButtonSkip ? -static_cast<double>(ButtonSkip->GetHeight()) : 0;
  SetShown(ChildAt(control, "puzzle_picture_under").get(), false);
}

void TScenarioPuzzleEndLevel::EnterHide(TState& state) {
  TLevelEndScenario::EnterHide(state);
  SetShown(FromOwner(this, "../timer").get(), false);
}

void TScenarioPuzzleEndLevel::UpdateHide(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  const double q = ScenarioProgress(GetTimeInState(), GetWaitTime() / 2.0);
  // This fades out, the opposite of the start: progress 0 gives 255 and progress 1 gives 0.
  const double level = 255 * (1 - p);
  for (IWidget* widget : {Timer.get(), Picture.get(), Background.get(), Frame.get()}) {
    SetFade(widget, level);
  }
  SlideFromRest(ButtonMenu.get(), TSlideAxis::Horizontal, kMenuOutX, q);
  SlideFromRest(GameTip.get(), TSlideAxis::Vertical, GameTipToY, q);
  SlideFromRest(ButtonSkip.get(), TSlideAxis::Vertical, ButtonSkipToY, q);
}

}  // namespace zk
