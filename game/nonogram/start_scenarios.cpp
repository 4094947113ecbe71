/*
 * Runs the start of a nonogram level or bonus round as a chain of states. EnterBind binds the
 * control's board, digits, timer and, when panels move, the blackout. Each later state's enter
 * step sets its wait and starts its visuals. UpdateShowLevelName fades and slides during the
 * title. The widgets bound in EnterBind are shared by every later state until ClearOwner releases
 * them. The subclass's MovesPanels is the only switch between level and round behaviour.
 */
#include "game/nonogram/start_scenarios.h"

#include <string>

#include "core/params.h"
#include "game/common/widget_values.h"

namespace zk {

void TScenarioStartBase::Init() {
  TControlStateScenario::Init();
  // "enter" and "exit" use AlwaysDone and so pass on at once. The middle states last until their
  // wait set with WaitFor has elapsed.
  AddState("enter", "show_level_name", &TScenarioStartBase::EnterBind,
           &TScenarioStartBase::AlwaysDone, nullptr, nullptr);
  AddState("show_level_name", "show_cells", &TScenarioStartBase::EnterShowLevelName,
           &TScenarioStartBase::WaitElapsed, nullptr, &TScenarioStartBase::UpdateShowLevelName);
  AddState("show_cells", "show_digits", &TScenarioStartBase::EnterShowCells,
           &TScenarioStartBase::WaitElapsed, nullptr, nullptr);
  AddState("show_digits", "exit", &TScenarioStartBase::EnterShowDigits,
           &TScenarioStartBase::WaitElapsed, nullptr, nullptr);
  AddState("exit", "", &TScenarioStartBase::EnterExit, &TScenarioStartBase::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioStartBase::ClearOwner() {
  ReleaseWidgets();
  TControlStateScenario::ClearOwner();
}

void TScenarioStartBase::ReleaseWidgets() {
  blackout_.reset();
  board_cells_.reset();
  clue_digits_.reset();
  timer_.reset();
  appearance_.reset();
  panels_.Release();
}

void TScenarioStartBase::EnterBind(TState&) {
  Ref<IWidget> control = GetControlGame();
  if (!control) return;
  if (MovesPanels()) {
    blackout_ = control->FindWidget("../bg_group/blackout");
    // The starting transparency is recorded so the fade begins from where the background stands.
    if (blackout_) blackout_start_ = blackout_->GetTransparentLevel();
  }
  board_cells_ = control->FindWidget("grid/cells");
  if (board_cells_) board_cells_->SetVisible(false);
  clue_digits_ = control->FindWidget("grid/digits");
  if (clue_digits_) clue_digits_->SetVisible(false);
  timer_ = control->FindWidget("timer");
  if (timer_) timer_->SetPaused(true);
  appearance_ = FindWidget("cells");
  // Removes copies left from an earlier run, so they do not stack.
  if (Ref<IWidgetCollection> copies = appearance_ ? appearance_->GetWidgets() : nullptr)
    copies->Clear();
  cols_ = GetWholeProperty(this, "cols", 0);
  rows_ = GetWholeProperty(this, "rows", 0);
}

void TScenarioStartBase::EnterShowLevelName(TState&) {
  // With no title widget the wait stays 0, and the state ends at once.
  WaitFor(0);
  // Captures the panels where the screen placed them, so SlideIn moves them from there.
  if (MovesPanels()) panels_.Capture(GetControlGame().get());
  Ref<IParamCollection> params = CreateParamCollection();
  params->SetValue("LevelName", Variant(GetTextProperty(this, "LevelName")));
  Ref<IWidget> title;
  StartChildWidget(title, this, "text_visualization", params.get(), false);
  if (title) {
    title->SetProperty("InitVizualization", Variant("yes"));
    WaitFor(GetWholeProperty(title.get(), "visualization_time", 0));
  }
}

void TScenarioStartBase::UpdateShowLevelName(TState&, int32_t) {
  if (!MovesPanels()) return;
  FadeBlackoutIn(blackout_.get(), blackout_start_, StateFraction(GetTimeInState(), GetWaitTime()));
  // The panels use half the wait, so they arrive halfway through the title. For example, with a
  // 2000 ms wait at 1000 ms, the fade is at 0.5 and the panels are at 1.
  panels_.SlideIn(StateFraction(GetTimeInState(), GetWaitTime() / 2.0));
}

void TScenarioStartBase::EnterShowCells(TState&) {
  WaitFor(0);
  Ref<IWidgetCollection> cells = board_cells_ ? board_cells_->GetWidgets() : nullptr;
  Ref<IWidgetCollection> copies = appearance_ ? appearance_->GetWidgets() : nullptr;
  if (cells && copies) {
    const std::string factory =
        "appearance_cell" + std::to_string(rows_) + "_" + std::to_string(cols_);
    Ref<IParamCollection> params = CreateParamCollection();
    for (int i = 0; i < cells->GetCount(); ++i) {
      Ref<IWidget> cell = cells->GetWidgetByIndex(i);
      if (!cell) continue;
      // Each copy is named "<row>_<col>" after the cell's own properties and sits at the cell's
      // anchors.
      params->SetValue("name",
                       Variant(std::to_string(GetWholeProperty(cell.get(), "row", 0)) + "_" +
                               std::to_string(GetWholeProperty(cell.get(), "col", 0))));
      params->SetValue("anchor_left", Variant(cell->GetAnchorLeft()));
      params->SetValue("anchor_top", Variant(cell->GetAnchorTop()));
      if (Ref<IWidget> copy = CreateWidgetFromFactory(factory, params.get()))
        copies->AddWidget(copy);
    }
  }
  // The copies start one after another over about 1500 ms.
  const int32_t m = copies ? copies->GetCount() : 0;
  // For example, 40 copies give 1500 / 40 = 37.5, which rounds to 38. The copies start at -38, -76
  // … -1520 ms, and the state waits 1520 ms. With no copies, the step and the wait are 0.
  const int32_t step = m < 1 ? 0 : static_cast<int32_t>(RoundHalfEven(1500.0 / m));
  for (int32_t k = 1; k <= m; ++k) {
    if (Ref<IWidget> copy = copies->GetWidgetByIndex(k - 1))
      copy->SetProperty("currenttime", Variant(-k * step));
  }
  WaitFor(m * step);
}

void TScenarioStartBase::EnterShowDigits(TState&) {
  WaitFor(1000);
  if (clue_digits_) clue_digits_->SetVisible(true);
}

void TScenarioStartBase::EnterExit(TState&) {
  if (board_cells_) board_cells_->SetVisible(true);
  if (timer_) timer_->SetPaused(false);
  // The cells are shown and the timer started before the control is told that the scenario is
  // finished.
  ReportToControl(*this);
}

void TScenarioStartBase::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* t = dynamic_cast<TScenarioStartBase*>(&target);
  if (!t) return;
  t->blackout_start_ = blackout_start_;
  t->rows_ = rows_;
  t->cols_ = cols_;
  // The captured panels are copied along with their widget references.
  t->panels_ = panels_;
}

}  // namespace zk
