/*
 * Ends a solved nonogram board with two state scenarios built on shared helpers.
 * StartFinalAnimation staggers the full cells' final animations and hides the empty ones, and
 * HideFullCells hides the full ones. TScenarioEndLevel binds the control's widgets and pauses its
 * timer, runs the animation, then fades the blackout and slides the panels out before reporting to
 * the control. TScenarioNonogramEndRound starts the animation and hides the full cells in the same
 * state, then reports after 1200 ms.
 */
#include "game/nonogram/end_scenarios.h"

#include "game/common/widget_values.h"

namespace zk {

void StartFinalAnimation(IWidget* cells) {
  Ref<IWidgetCollection> list = cells ? cells->GetWidgets() : nullptr;
  // Both helpers do nothing without a group, so callers may pass null.
  if (!list) return;
  const int n = list->GetCount();
  const int32_t d =
      GetWholeProperty(list->GetWidgetByIndex(0).get(), "final_animation_duration", 0);
  // For example, 10 cells and a duration of 200 give step (1200 - 200) / 10 = 100, so cell i gets
  // -(i * 100). With no cells, step is 0.
  const int64_t step = n < 1 ? 0 : RoundHalfEven((1200.0 - d) / n);
  for (int i = 0; i < n; ++i) {
    Ref<IWidget> cell = list->GetWidgetByIndex(i);
    if (!cell) continue;
    const std::string state = GetTextProperty(cell.get(), "state");
    if (state == "empty") {
      cell->SetVisible(false);
    } else if (state == "full") {
      cell->SetProperty("play_final_animation", Variant(-(i * step)));
    }
  }
}

void HideFullCells(IWidget* cells) {
  Ref<IWidgetCollection> list = cells ? cells->GetWidgets() : nullptr;
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    Ref<IWidget> cell = list->GetWidgetByIndex(i);
    if (cell && GetTextProperty(cell.get(), "state") == "full") cell->SetVisible(false);
  }
}

// --- TScenarioEndLevel ---

void TScenarioEndLevel::Init() {
  TControlStateScenario::Init();
  // Each state names its successor. "enter" binds widgets and finishes at once, and "exit" reports
  // to the control.
  AddState("enter", "animate_cells", &TScenarioEndLevel::EnterBind, &TScenarioEndLevel::AlwaysDone,
           nullptr, nullptr);
  AddState("animate_cells", "show_level_complete", &TScenarioEndLevel::EnterAnimateCells,
           &TScenarioEndLevel::WaitElapsed, nullptr, nullptr);
  AddState("show_level_complete", "hide_cells", &TScenarioEndLevel::EnterShowLevelComplete,
           &TScenarioEndLevel::WaitElapsed, nullptr, &TScenarioEndLevel::UpdateShowLevelComplete);
  // "hide_cells" has no entry hook, so it calls no WaitFor of its own.
  AddState("hide_cells", "exit", nullptr, &TScenarioEndLevel::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioEndLevel::EnterExit, &TScenarioEndLevel::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioEndLevel::ClearOwner() {
  blackout_.reset();
  board_cells_.reset();
  timer_.reset();
  panels_.Release();
  TControlStateScenario::ClearOwner();
}

void TScenarioEndLevel::EnterBind(TState&) {
  Ref<IWidget> control = GetControlGame();
  if (!control) return;
  // Paths are relative to the control; the blackout lies in the sibling group "bg_group". Missing
  // widgets stay null.
  blackout_ = control->FindWidget("../bg_group/blackout");
  board_cells_ = control->FindWidget("grid/cells");
  timer_ = control->FindWidget("timer");
  if (timer_) timer_->SetPaused(true);
}

void TScenarioEndLevel::EnterAnimateCells(TState&) {
  StartFinalAnimation(board_cells_.get());
  WaitFor(1200);
}

void TScenarioEndLevel::EnterShowLevelComplete(TState&) {
  // The panels are captured from the control just before they start sliding.
  panels_.Capture(GetControlGame().get());
  HideFullCells(board_cells_.get());
  WaitFor(800);
}

void TScenarioEndLevel::UpdateShowLevelComplete(TState&, int32_t) {
  // The blackout fades over the whole wait, while the panels use half of it; with 800 ms they
  // finish at 400 ms.
  FadeBlackoutOut(blackout_.get(), StateFraction(GetTimeInState(), GetWaitTime()));
  panels_.SlideOut(StateFraction(GetTimeInState(), GetWaitTime() / 2.0));
}

void TScenarioEndLevel::EnterExit(TState&) {
  ReportToControl(*this);
}

// --- TScenarioNonogramEndRound ---

void TScenarioNonogramEndRound::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide", nullptr, &TScenarioNonogramEndRound::AlwaysDone, nullptr, nullptr);
  AddState("hide", "exit", &TScenarioNonogramEndRound::EnterHide,
           &TScenarioNonogramEndRound::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioNonogramEndRound::EnterExit,
           &TScenarioNonogramEndRound::AlwaysDone, nullptr, nullptr);
}

void TScenarioNonogramEndRound::EnterHide(TState&) {
  Ref<IWidget> control = GetControlGame();
  // Both helpers run in the same state, so full cells start their animations and are hidden at
  // once.
  StartFinalAnimation(control ? control->FindWidget("grid/cells").get() : nullptr);
  HideFullCells(control ? control->FindWidget("grid/cells").get() : nullptr);
  WaitFor(1200);
}

void TScenarioNonogramEndRound::EnterExit(TState&) {
  ReportToControl(*this);
}

void TScenarioEndLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* t = dynamic_cast<TScenarioEndLevel*>(&target);
  if (!t) return;
  // Only panels_ is copied; the widgets are bound again in EnterBind.
  t->panels_ = panels_;
}

}  // namespace zk
