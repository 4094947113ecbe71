/*
 * Plays the failed-level ending and the moving error marker as state scenarios.
 * TScenarioFailedLevel binds the control's cells, digits, timer and blackout and pauses the timer.
 * It then swaps the board for staggered falling copies of each cell while the blackout fades and
 * the panels slide out, and finally reports to the control. TScenarioNonogramError owns a path
 * function loaded from its "function" element. Entering "move" shows "error" and gives the path
 * its start and end points, and each update moves the marker to the path's point for the time
 * spent in that state.
 */
#include "game/nonogram/failed_scenarios.h"

#include "core/named_object.h"
#include "core/params.h"
#include "game/common/widget_values.h"

namespace zk {

// --- TScenarioFailedLevel ---

void TScenarioFailedLevel::Init() {
  TControlStateScenario::Init();
  AddState("enter", "hide_cells", &TScenarioFailedLevel::EnterBind,
           &TScenarioFailedLevel::AlwaysDone, nullptr, nullptr);
  AddState("hide_cells", "exit", &TScenarioFailedLevel::EnterHideCells,
           &TScenarioFailedLevel::WaitElapsed, nullptr, &TScenarioFailedLevel::UpdateHideCells);
  AddState("exit", "", &TScenarioFailedLevel::EnterExit, &TScenarioFailedLevel::AlwaysDone, nullptr,
           nullptr);
}

void TScenarioFailedLevel::ClearOwner() {
  blackout_.reset();
  board_cells_.reset();
  clue_digits_.reset();
  timer_.reset();
  falling_.reset();
  panels_.Release();
  TControlStateScenario::ClearOwner();
}

void TScenarioFailedLevel::EnterBind(TState&) {
  Ref<IWidget> control = GetControlGame();
  if (!control) return;
  blackout_ = control->FindWidget("../bg_group/blackout");
  board_cells_ = control->FindWidget("grid/cells");
  clue_digits_ = control->FindWidget("grid/digits");
  timer_ = control->FindWidget("timer");
  if (timer_) timer_->SetPaused(true);
  // falling_ is the scenario's own "cells" group. Copies from an earlier run are cleared so a
  // replay starts empty.
  falling_ = FindWidget("cells");
  if (Ref<IWidgetCollection> list = falling_ ? falling_->GetWidgets() : nullptr) list->Clear();
}

void TScenarioFailedLevel::DropFallingCells() {
  Ref<IWidgetCollection> cells = board_cells_ ? board_cells_->GetWidgets() : nullptr;
  Ref<IWidgetCollection> falling = falling_ ? falling_->GetWidgets() : nullptr;
  const int n = cells ? cells->GetCount() : 0;
  // Copies are made from the last cell back to the first, each 500/N ms after the previous one,
  // following a 100 ms lead. For example, 20 cells give step 25, so the last cell starts at 125 ms
  // and the first at 600 ms.
  int64_t delay = 100;
  int32_t last_duration = 0;
  const int64_t step = n < 1 ? 1 : RoundHalfEven(500.0 / n);
  // One parameter collection is reused, and each cell overwrites all four values.
  Ref<IParamCollection> params = CreateParamCollection();
  for (int i = n - 1; i >= 0; --i) {
    Ref<IWidget> cell = cells->GetWidgetByIndex(i);
    if (!cell) continue;
    delay += step;
    params->SetValue("name", Variant(cell->GetName()));
    params->SetValue("anchor_left", Variant(cell->GetAnchorLeft()));
    params->SetValue("anchor_top", Variant(cell->GetAnchorTop()));
    params->SetValue("delaytime", Variant(delay));
    Ref<IWidget> copy = CreateWidgetFromFactory("falling_cell", params.get());
    if (!copy) continue;
    // Each copy shows its cell's current picture.
    copy->SetProperty("surface", Variant(cell->GetImage()));
    if (falling) falling->AddWidget(copy);
    last_duration = GetWholeProperty(copy.get(), "durationtime", 0);
  }
  // The wait is the last copy's start plus its "durationtime". With no copies it is just the 100
  // ms lead.
  WaitFor(static_cast<int32_t>(last_duration + delay));
}

void TScenarioFailedLevel::EnterHideCells(TState&) {
  // The copies take the cells' pictures before the board is hidden.
  DropFallingCells();
  panels_.Capture(GetControlGame().get());
  if (board_cells_) board_cells_->SetVisible(false);
  if (falling_) falling_->SetVisible(true);
  if (clue_digits_) clue_digits_->SetVisible(false);
}

void TScenarioFailedLevel::UpdateHideCells(TState&, int32_t) {
  FadeBlackoutOut(blackout_.get(), StateFraction(GetTimeInState(), GetWaitTime()));
  panels_.SlideOut(StateFraction(GetTimeInState(), GetWaitTime() / 2.0));
}

void TScenarioFailedLevel::EnterExit(TState&) {
  ReportToControl(*this);
}

// --- TScenarioNonogramError ---

TScenarioNonogramError::~TScenarioNonogramError() {
  // The owned path is released with DoneFunction on destruction.
  if (path_) path_->DoneFunction();
}

void TScenarioNonogramError::Init() {
  TControlStateScenario::Init();
  AddState("enter", "move", &TScenarioNonogramError::EnterPrepare,
           &TScenarioNonogramError::AlwaysDone, nullptr, nullptr);
  AddState("move", "exit", &TScenarioNonogramError::EnterMove, &TScenarioNonogramError::WaitElapsed,
           nullptr, &TScenarioNonogramError::UpdateMove);
  AddState("exit", "", &TScenarioNonogramError::EnterExit, &TScenarioNonogramError::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioNonogramError::LoadProperties(IHierStorage* node) {
  TControlStateScenario::LoadProperties(node);
  // Only the first "function" child is read; without one, the existing path stays.
  if (!node || node->GetChildCount("function") < 1) return;
  Ref<IHierStorage> function = node->GetChild("function", 0);
  if (!function) return;
  const std::string name = ReadStringAttr(function.get(), "name", "");
  const std::string type = ReadStringAttr(function.get(), "type", "");
  Ref<IPathFunction> path = Query<IPathFunction>(CreateNamedObject(type, name));
  if (!path) return;
  // A replaced path gets DoneFunction before the new one is kept, loaded from the same element and
  // initialised.
  if (path_) path_->DoneFunction();
  path_ = path;
  if (Ref<IPersistObject> persist = Query<IPersistObject>(path_)) persist->Load(function.get());
  path_->InitFunction(nullptr);
}

void TScenarioNonogramError::EnterPrepare(TState&) {
  error_ = FindWidget("error");
  // Duration and points come from the scenario's own properties, 0 when absent, and the marker
  // starts at the start point.
  duration_ = GetWholeProperty(this, "duration", 0);
  start_x_ = GetDoubleProperty(this, "init_x", 0.0);
  start_y_ = GetDoubleProperty(this, "init_y", 0.0);
  end_x_ = GetDoubleProperty(this, "end_x", 0.0);
  end_y_ = GetDoubleProperty(this, "end_y", 0.0);
  if (error_) {
    error_->SetAnchorLeft(start_x_);
    error_->SetAnchorTop(start_y_);
  }
}

void TScenarioNonogramError::EnterMove(TState&) {
  // The state's wait and the path's "TotalTime" both use "duration".
  WaitFor(GetWholeProperty(this, "duration", 0));
  if (error_) error_->SetVisible(true);
  if (!path_) return;
  path_->SetValue("x1", static_cast<float>(start_x_));
  path_->SetValue("y1", static_cast<float>(start_y_));
  path_->SetValue("x2", static_cast<float>(end_x_));
  path_->SetValue("y2", static_cast<float>(end_y_));
  path_->Execute();
  path_->SetValue("TotalTime", static_cast<float>(GetWholeProperty(this, "duration", 0)));
}

void TScenarioNonogramError::UpdateMove(TState&, int32_t) {
  if (!path_ || !error_) return;
  // Each update places the marker at the path's point for the time spent in "move".
  path_->PositionAt(GetTimeInState());
  error_->SetAnchorLeft(path_->GetX());
  error_->SetAnchorTop(path_->GetY());
}

void TScenarioNonogramError::EnterExit(TState&) {
  error_.reset();
  // Unlike the other scenarios, this exit marks itself dead instead of reporting to the control.
  SetDead(true);
}

void TScenarioFailedLevel::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* t = dynamic_cast<TScenarioFailedLevel*>(&target);
  if (!t) return;
  t->panels_ = panels_;
}

void TScenarioNonogramError::CopyTo(TNamedObject& target) const {
  TControlStateScenario::CopyTo(target);
  auto* t = dynamic_cast<TScenarioNonogramError*>(&target);
  if (!t) return;
  // The copy shares the same path object. error_ is not copied and is found again in EnterPrepare.
  t->path_ = path_;
  t->duration_ = duration_;
  t->start_x_ = start_x_;
  t->start_y_ = start_y_;
  t->end_x_ = end_x_;
  t->end_y_ = end_y_;
}

}  // namespace zk
