/*
 * Runs the mosaic screens' level-start and level-end animations as state scenarios. The start
 * scenario moves the board along a loaded path function while the game tip slides in, shows the
 * cells, timer and level name, and then reports. The end scenario hides the timer and slides the
 * board and tip away in a straight line before it reports. Both find the window's move group and
 * game tip on entry, keep them until ClearOwner, and finish through ReportFinished. The
 * large-mosaic subclasses switch off board movement and the timer through the virtual MovesBoard
 * and ShowsTimer.
 */
#include "game/pictures/mosaic/mosaic_scenarios.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/hier_storage.h"
#include "core/object.h"
#include "core/params.h"
#include "game/common/game_commands.h"
#include "game/common/widget_values.h"
#include "game/minigame/scenario_steps.h"

namespace zk {

namespace {

// The reveal of the level's name is given half as long again as it takes.
constexpr double kNameWaitFactor = 1.5;

// Marks the scenario dead, then tells the screen (the event handler of the move group's owner,
// or of the scenario's own owner without a move group) that it has finished.
void ReportFinished(TStateScenario& scenario, IWidget* move_group) {
  // The scenario is marked dead before the event goes out, so the handler already sees it as
  // finished.
  scenario.SetDead(true);
  // The screen that owns the move group gets the event; if the move group was not found, the
  // scenario's own owner gets it.
  IWidgetOwner* owner = move_group ? move_group->GetOwner() : scenario.GetOwner();
  IEventHandler* handler = owner ? owner->GetEventHandler() : nullptr;
  if (handler) handler->HandleEvent(&scenario, evScenarioFinished, nullptr);
}

Ref<IWidget> FromMoveGroup(IWidget* move_group, const std::string& path) {
  return move_group ? move_group->FindWidget(path) : nullptr;
}

}  // namespace

// ---- Start ----

TScenarioMosaicStartLevel::~TScenarioMosaicStartLevel() {
  // The path function is released through DoneFunction when the scenario is destroyed.
  if (PathFunction) PathFunction->DoneFunction();
}

void TScenarioMosaicStartLevel::Init() {
  TStateScenario::Init();
  AddState("enter", "move", &TScenarioMosaicStartLevel::EnterEnter,
           &TScenarioMosaicStartLevel::AlwaysDone, nullptr, nullptr);
  // "move" lasts "duration", through the wait set in EnterMove, and UpdateMove animates each frame
  // until then.
  AddState("move", "show_level", &TScenarioMosaicStartLevel::EnterMove,
           &TScenarioMosaicStartLevel::WaitElapsed, nullptr,
           &TScenarioMosaicStartLevel::UpdateMove);
  // "show_level" waits for the time that the name reveal sets, which is 1.5 times its reveal.
  AddState("show_level", "show_cells", &TScenarioMosaicStartLevel::EnterShowLevel,
           &TScenarioMosaicStartLevel::WaitElapsed, nullptr, nullptr);
  AddState("show_cells", "exit", &TScenarioMosaicStartLevel::EnterShowCells,
           &TScenarioMosaicStartLevel::AlwaysDone, nullptr, nullptr);
  AddState("exit", "", &TScenarioMosaicStartLevel::EnterExit,
           &TScenarioMosaicStartLevel::AlwaysDone, nullptr, nullptr);
}

void TScenarioMosaicStartLevel::LoadProperties(IHierStorage* node) {
  TStateScenario::LoadProperties(node);
  // Only a scenario that moves the board reads a path function, so the large mosaic never holds
  // one and its "move" state only waits.
  if (MovesBoard()) LoadPathFunction(node, PathFunction);
}

void TScenarioMosaicStartLevel::ClearOwner() {
  MoveGroup.reset();
  GameTip.reset();
  TStateScenario::ClearOwner();
}

void TScenarioMosaicStartLevel::EnterEnter(TState&) {
  // Three levels up from the scenario (scenario group, move group, window) is the window, so these
  // are the window's move group and tip.
  MoveGroup = FindWidget("../../../move_group");
  GameTip = FindWidget("../../../game_tip");
  // The tip's current top is where its slide starts.
  TipStartTop = GameTip ? GameTip->GetAnchorTop() : 0;
}

void TScenarioMosaicStartLevel::EnterMove(TState&) {
  const int32_t duration = GetWholeProperty(this, "duration", 0);
  // The wait is set before the early return, so "move" lasts "duration" even when the board does
  // not move.
  WaitFor(duration);
  if (!MovesBoard() || !PathFunction) return;
  static constexpr std::pair<const char*, const char*> kCells[] = {
      {"x1", "init_x"}, {"y1", "init_y"}, {"x2", "end_x"}, {"y2", "end_y"},
      {"xm1", "xm1"},   {"ym1", "ym1"},   {"xm2", "xm2"},  {"ym2", "ym2"}};
  for (const auto& [cell, property] : kCells) {
    // Each path value comes from the scenario property paired with it, and a missing property
    // reads as 0.
    PathFunction->SetValue(cell, static_cast<float>(GetDoubleProperty(this, property, 0)));
  }
  // TotalTime is set after Execute; this order is kept.
  PathFunction->Execute();
  PathFunction->SetValue("TotalTime", static_cast<float>(duration));
}

void TScenarioMosaicStartLevel::UpdateMove(TState&, int32_t) {
  if (MovesBoard() && PathFunction && MoveGroup) {
    // Clamping to the wait time makes the last frame place the group exactly at the path's end,
    // even when the frame overshoots the duration.
    PathFunction->PositionAt(std::min(GetTimeInState(), GetWaitTime()));
    MoveGroup->SetAnchorLeft(PathFunction->GetX());
    MoveGroup->SetAnchorTop(PathFunction->GetY());
  }
  SlideTip();
}

void TScenarioMosaicStartLevel::SlideTip() {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  SlideToRest(GameTip.get(), TSlideAxis::Vertical, TipStartTop, p);
}

void TScenarioMosaicStartLevel::EnterShowLevel(TState&) {
  // The cells group is shown here and again in "show_cells".
  SetShown(FromMoveGroup(MoveGroup.get(), "cells_group").get(), true);
  ShowLevelName(*this, kNameWaitFactor, TRevealPrecision::Double);
  SetShown(FromMoveGroup(MoveGroup.get(), "../timer").get(), ShowsTimer());
}

void TScenarioMosaicStartLevel::EnterShowCells(TState&) {
  // Sets the wait to zero before the cells are shown again.
  WaitFor(0);
  SetShown(FromMoveGroup(MoveGroup.get(), "cells_group").get(), true);
}

void TScenarioMosaicStartLevel::EnterExit(TState&) {
  ReportFinished(*this, MoveGroup.get());
}

// ---- End ----

void TScenarioMosaicEndLevel::Init() {
  TStateScenario::Init();
  AddState("enter", "move", &TScenarioMosaicEndLevel::EnterEnter,
           &TScenarioMosaicEndLevel::AlwaysDone, nullptr, nullptr);
  AddState("move", "exit", &TScenarioMosaicEndLevel::EnterMove,
           &TScenarioMosaicEndLevel::WaitElapsed, nullptr, &TScenarioMosaicEndLevel::UpdateMove);
  AddState("exit", "", &TScenarioMosaicEndLevel::EnterExit, &TScenarioMosaicEndLevel::AlwaysDone,
           nullptr, nullptr);
}

void TScenarioMosaicEndLevel::ClearOwner() {
  MoveGroup.reset();
  GameTip.reset();
  TStateScenario::ClearOwner();
}

void TScenarioMosaicEndLevel::EnterEnter(TState&) {
  MoveGroup = FindWidget("../../../move_group");
  GameTip = FindWidget("../../../game_tip");
  // The hidden top is one tip height above the top edge, so the tip's bottom rests at 0; for
  // example, a tip 40 px high ends at -40.
  TipHiddenTop = GameTip ? -static_cast<double>(GameTip->GetHeight()) : 0;
}

void TScenarioMosaicEndLevel::EnterMove(TState&) {
  SetShown(FromMoveGroup(MoveGroup.get(), "../timer").get(), false);
  StartX = MoveGroup ? MoveGroup->GetAnchorLeft() : 0;
  StartY = MoveGroup ? MoveGroup->GetAnchorTop() : 0;
  // If "end_x" or "end_y" is missing, the end equals the start and the board stays where it is.
  EndX = GetDoubleProperty(this, "end_x", StartX);
  EndY = GetDoubleProperty(this, "end_y", StartY);
  WaitFor(GetWholeProperty(this, "duration", 0));
}

void TScenarioMosaicEndLevel::UpdateMove(TState&, int32_t) {
  const double p = ScenarioProgress(GetTimeInState(), GetWaitTime());
  if (MovesBoard() && MoveGroup) {
    // Linear interpolation: for example, start 0, end 200 and progress 0.25 give a left of 50.
    MoveGroup->SetAnchorLeft(StartX + (EndX - StartX) * p);
    MoveGroup->SetAnchorTop(StartY + (EndY - StartY) * p);
  }
  SlideFromRest(GameTip.get(), TSlideAxis::Vertical, TipHiddenTop, p);
}

void TScenarioMosaicEndLevel::EnterExit(TState&) {
  ReportFinished(*this, MoveGroup.get());
}

}  // namespace zk
