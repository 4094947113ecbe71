/*
 * The restoration's opening and closing slides: a shared base finds six widgets on the control and
 * moves each one linearly between its "init_x" or "init_y" and a point out of view, as a fraction
 * of the time spent in the current state. The start scenario runs enter, start_level, show_level
 * and exit in turn, sliding the widgets in and then showing the level name. The end scenario runs
 * enter, end_level and exit, sliding them out. FindWidgets has to run in "enter" before any update
 * calls SlideOut; until then the references are empty and SlideOut moves nothing.
 */
#include "game/pictures/restore/restore_scenarios.h"

#include <algorithm>
#include <cmath>

#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// Slide-in time in ms when the start scenario has no "duration".
constexpr int32_t kDefaultStart = 1000;
// Panel y once fully out of view.
constexpr double kPanelOutY = 600;
// Hint button x once fully out of view.
constexpr double kHintOutX = 800;
// The reveal of the level's name is given half as long again as it takes (single precision).
constexpr double kNameWaitFactor = 1.5;

}  // namespace

// ---- Slides ----

void TRestoreSlideScenario::ClearOwner() {
  // Drops the six widget references before the base class detaches, so the scenario stops holding
  // them.
  PictureArea.reset();
  Panel.reset();
  GameTip.reset();
  MenuButton.reset();
  HintButton.reset();
  SkipButton.reset();
  TControlStateScenario::ClearOwner();
}

void TRestoreSlideScenario::FindWidgets() {
  IWidget* control = GetControlGame().get();
  // Without a control the references stay as they were; SlideOut then passes over every empty one.
  if (!control) return;
  PictureArea = control->FindWidget("original");
  Panel = control->FindWidget("panel");
  GameTip = control->FindWidget("../game_tip");
  MenuButton = control->FindWidget("../button_menu");
  HintButton = control->FindWidget("../button_hint");
  SkipButton = control->FindWidget("../button_skip");
}

// Fraction of the wait already elapsed, clamped to 1. Example: a 1000 ms wait and 250 ms in the
// state give 0.25; 1300 ms gives 1. A wait of 0 or less gives 1 at once, so the slide jumps
// straight to its end.
double TRestoreSlideScenario::Progress() {
  const int32_t wait = GetWaitTime();
  if (wait <= 0) return 1;
  return std::min(static_cast<double>(GetTimeInState()) / wait, 1.0);
}

void TRestoreSlideScenario::SlideOut(double p) {
  // Missing widgets are a fault of the data; they are passed over rather than crash the game.
  auto vertical = [p](IWidget* widget, double out) {
    if (widget) widget->SetAnchorTop(Slide(GetDoubleProperty(widget, "init_y", 0), out, p));
  };
  auto horizontal = [p](IWidget* widget, double out) {
    if (widget) widget->SetAnchorLeft(Slide(GetDoubleProperty(widget, "init_x", 0), out, p));
  };
  // Each out position is computed before the lambda runs its null check, so each widget is tested
  // here too before its size is read. A negative height puts the widget's top just above the top
  // edge.
  vertical(PictureArea.get(), PictureArea ? -static_cast<double>(PictureArea->GetHeight()) : 0);
  vertical(Panel.get(), kPanelOutY);
  vertical(GameTip.get(), GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0);
  vertical(SkipButton.get(), SkipButton ? -static_cast<double>(SkipButton->GetHeight()) : 0);
  // A negative width puts the menu button just beyond the left edge.
  horizontal(MenuButton.get(), MenuButton ? -static_cast<double>(MenuButton->GetWidth()) : 0);
  horizontal(HintButton.get(), kHintOutX);
}

// ---- Start of a level ----

void TScenarioRestoreStartLevel::Init() {
  // States run in a fixed chain: enter, start_level, show_level, exit, then none. Each state names
  // its successor, and "enter" and "exit" finish at once.
  TControlStateScenario::Init();
  AddState("enter", "start_level", &TScenarioRestoreStartLevel::EnterEnter,
           &TScenarioRestoreStartLevel::AlwaysDone, nullptr, nullptr);
  AddState("start_level", "show_level", &TScenarioRestoreStartLevel::EnterStartLevel,
           &TScenarioRestoreStartLevel::WaitElapsed, nullptr,
           &TScenarioRestoreStartLevel::UpdateStartLevel);
  AddState("show_level", "exit", &TScenarioRestoreStartLevel::EnterShowLevel,
           &TScenarioRestoreStartLevel::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioRestoreStartLevel::EnterExit,
           &TScenarioRestoreStartLevel::AlwaysDone, nullptr, nullptr);
}

void TScenarioRestoreStartLevel::EnterEnter(TState&) {
  FindWidgets();
}

void TScenarioRestoreStartLevel::EnterStartLevel(TState&) {
  WaitFor(GetWholeProperty(this, "duration", kDefaultStart));
}

void TScenarioRestoreStartLevel::UpdateStartLevel(TState&, int32_t) {
  // The widgets start out of view and arrive in place. Example: a 1000 ms wait and 400 ms elapsed
  // give SlideOut(0.6), 60% of the way out.
  SlideOut(1 - Progress());
}

void TScenarioRestoreStartLevel::EnterShowLevel(TState&) {
  // The level name stays up 1.5 times as long as its reveal takes.
  ShowLevelName(*this, kNameWaitFactor, TRevealPrecision::Single);
}

void TScenarioRestoreStartLevel::EnterExit(TState&) {
  FinishAndReport(*this);
}

// ---- End of a level ----

void TScenarioRestoreEndLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "end_level", &TScenarioRestoreEndLevel::EnterEnter,
           &TScenarioRestoreEndLevel::AlwaysDone, nullptr, nullptr);
  AddState("end_level", "exit", &TScenarioRestoreEndLevel::EnterEndLevel,
           &TScenarioRestoreEndLevel::WaitElapsed, nullptr,
           &TScenarioRestoreEndLevel::UpdateEndLevel);
  AddState("exit", "", &TScenarioRestoreEndLevel::EnterExit, &TScenarioRestoreEndLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioRestoreEndLevel::EnterEnter(TState&) {
  FindWidgets();
}

void TScenarioRestoreEndLevel::EnterEndLevel(TState&) {
  // With no "duration" the wait is 0, so Progress is 1 straight away and the widgets jump out of
  // view.
  WaitFor(GetWholeProperty(this, "duration", 0));
}

void TScenarioRestoreEndLevel::UpdateEndLevel(TState&, int32_t) {
  SlideOut(Progress());
}

void TScenarioRestoreEndLevel::EnterExit(TState&) {
  // Reports its own name to the control, then marks itself dead so that it ends.
  ReportScenarioFinished(GetControlGame().get(), GetName());
  SetDead(true);
}

}  // namespace zk
