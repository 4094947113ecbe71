/*
 * Runs the tree game's start, hide-tips and end sequences as state scenarios. The start slides the
 * tip panel, menu button and skip button into place and shows the board. Hide-tips slides those
 * widgets back out and then shows the close button. The end hides the board together with the
 * screen's background and heading. The start and end scenarios resolve widgets relative to the
 * control from GetControlGame, while hide-tips resolves them from its own owner. Each scenario
 * caches its widgets in its "enter" step for the later steps to animate; ClearOwner drops them and
 * CopyTo hands them to a clone.
 */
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
// The reveal of the level's name is given a tenth longer than it takes (single precision).
constexpr double kNameWaitFactor = 1.1;
// Length in ms of the hide-tips slide when the scenario's "duration" property gives none.
constexpr int32_t kDefaultHideTime = 1000;

// Shows or hides the three board groups together: the start passes true at both enter and exit,
// the end passes false.
void ShowBoard(IWidget* control, bool shown) {
  for (const char* name : {"places", "icons", "fixed"}) {
    SetShown(ChildAt(control, name).get(), shown);
  }
}

}  // namespace

// ---- Start ----

TScenarioTreeStartLevel::TScenarioTreeStartLevel()
    : TLevelStartScenario(kNameWaitFactor, TRevealPrecision::Single) {}

// Drops the cached widgets before the inherited detach, so the scenario keeps no references into
// the window it leaves.
void TScenarioTreeStartLevel::ClearOwner() {
  GameTip.reset();
  ButtonSkip.reset();
  ButtonMenu.reset();
  TLevelStartScenario::ClearOwner();
}

// A clone of this class gets the cached widgets and their entry positions; a target of any other
// class gets only the inherited copy.
void TScenarioTreeStartLevel::CopyTo(TNamedObject& target) const {
  TLevelStartScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioTreeStartLevel*>(&target);
  if (!other) return;
  other->GameTip = GameTip;
  other->GameTipTop = GameTipTop;
  other->ButtonSkip = ButtonSkip;
  other->ButtonSkipLeft = ButtonSkipLeft;
  other->ButtonMenu = ButtonMenu;
}

// Resolves the window-level widgets through "../" paths from the control. It records the tip
// panel's top and the skip button's left where they stand now, before any slide moves them; a
// missing widget records 0.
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

// k is the time in state over the wait. The third argument is where each widget starts: its
// recorded entry position, or x 800 for the menu button. At k = 0.5 the menu button is halfway
// from 800 to its rest.
void TScenarioTreeStartLevel::UpdateMove(TState&, int32_t) {
  const double k = ScenarioProgress(GetTimeInState(), GetWaitTime());
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, GameTipTop, k);
  SlideToRest(ButtonMenu.get(), TSlideAxis::Horizontal, kMenuOutX, k);
  SlideToRest(ButtonSkip.get(), TSlideAxis::Horizontal, ButtonSkipLeft, k);
}

// The timer takes the scenario's "timer_y" and keeps its own top when that is empty. The inherited
// exit runs last, so the control is told only after the board and the timer are set.
void TScenarioTreeStartLevel::EnterExit(TState& state) {
  IWidget* control = GetControlGame().get();
  ShowBoard(control, true);
  if (Ref<IWidget> timer = ChildAt(control, "timer")) {
    timer->SetAnchorTop(GetDoubleProperty(this, "timer_y", timer->GetAnchorTop()));
    timer->SetVisible(true);
  }
  TLevelStartScenario::EnterExit(state);
}

// ---- Hide tips ----

void TScenarioTreeHideTips::Init() {
  // States chain by name. "enter" passes at once; "move" runs UpdateMove each frame until
  // WaitElapsed; "exit" has "" as its next state, so the scenario ends there.
  TStateScenario::Init();
  AddState("enter", "move", &TScenarioTreeHideTips::EnterEnter, &TScenarioTreeHideTips::AlwaysDone,
           nullptr, nullptr);
  AddState("move", "exit", &TScenarioTreeHideTips::EnterMove, &TScenarioTreeHideTips::WaitElapsed,
           nullptr, &TScenarioTreeHideTips::UpdateMove);
  AddState("exit", "", &TScenarioTreeHideTips::EnterExit, &TScenarioTreeHideTips::AlwaysDone,
           nullptr, nullptr);
}

// Releases the three cached widgets before the inherited detach.
void TScenarioTreeHideTips::ClearOwner() {
  ButtonSkip.reset();
  GameTip.reset();
  ButtonMenu.reset();
  TStateScenario::ClearOwner();
}

// Only the widget references are passed to a clone of this class.
void TScenarioTreeHideTips::CopyTo(TNamedObject& target) const {
  TStateScenario::CopyTo(target);
  auto* other = dynamic_cast<TScenarioTreeHideTips*>(&target);
  if (!other) return;
  other->ButtonSkip = ButtonSkip;
  other->GameTip = GameTip;
  other->ButtonMenu = ButtonMenu;
}

// Paths start at the scenario's owner, the control's "scenario_group", so "../../" reaches the
// window.
void TScenarioTreeHideTips::EnterEnter(TState&) {
  ButtonSkip = FromOwner(this, "../../button_skip");
  GameTip = FromOwner(this, "../../game_tip");
  ButtonMenu = FromOwner(this, "../../button_menu");
}

// WaitFor sets the wait that WaitElapsed checks and that UpdateMove divides by. The timer hides at
// the start of the slide, not at its end.
void TScenarioTreeHideTips::EnterMove(TState&) {
  WaitFor(GetWholeProperty(this, "duration", kDefaultHideTime));
  SetShown(FromOwner(this, "../timer").get(), false);
}

// Each end point is read from the widget's current size every frame. A tip panel 120 high ends
// with its top at -120, just above the top edge; the skip button ends its own width past the left
// edge.
void TScenarioTreeHideTips::UpdateMove(TState&, int32_t) {
  const double k = ScenarioProgress(GetTimeInState(), GetWaitTime());
  if (GameTip) {
    SlideFromRest(GameTip.get(), TSlideAxis::Vertical, -static_cast<double>(GameTip->GetHeight()),
                  k);
  }
  SlideFromRest(ButtonMenu.get(), TSlideAxis::Horizontal, kMenuOutX, k);
  if (ButtonSkip) {
    SlideFromRest(ButtonSkip.get(), TSlideAxis::Horizontal,
                  -static_cast<double>(ButtonSkip->GetWidth()), k);
  }
}

// The close button appears only after the slide's wait has elapsed.
void TScenarioTreeHideTips::EnterExit(TState&) {
  SetShown(FromOwner(this, "../../button_close").get(), true);
}

// ---- End ----

void TScenarioTreeEndLevel::EnterEnter(TState&) {
  // The board groups hide first, then the screen's background and heading.
  IWidget* control = GetControlGame().get();
  ShowBoard(control, false);
  // The screen's heading goes with its background: the screen below shows again with its own.
  SetShown(ChildAt(control, "../bg").get(), false);
  SetShown(ChildAt(control, "../title").get(), false);
}

}  // namespace zk
