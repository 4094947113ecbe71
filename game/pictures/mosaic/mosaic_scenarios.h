#pragma once

#include <cstdint>

#include "core/persist_intf.h"
#include "functions/path_function.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// The start and end scenarios of the mosaic screens. They run in the window's
// "move_group/scenario_group" and use the window's "move_group" and "game_tip" ("init_y", its
// resting top) and, from the move group, "cells_group" and "../timer". Their last state marks
// the scenario dead and then sends event 0x800A (scenario finished) to the screen. Settings
// are the scenario's own properties: "duration" (ms) in all four; a duration of 0 or less puts
// everything at its end place at once.

// "scenario_mosaic_start_level": the move group follows the path function of the child element
// "function" from ("init_x", "init_y") to ("end_x", "end_y") through ("xm1", "ym1") and
// ("xm2", "ym2") in "duration" while the game tip slides down to its "init_y"; then the cells
// and the timer are shown and the child "text_visualization" spells "LevelName", given 1.5
// times its reveal time. Without a path function the move group stays where it is.
class TScenarioMosaicStartLevel : public TStateScenario {
 public:
  ~TScenarioMosaicStartLevel() override;
  void Init() override;
  // The inherited load, then the path function of the child element "function".
  void LoadProperties(IHierStorage* node) override;
  void ClearOwner() override;

  void EnterEnter(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterShowLevel(TState& state);
  void EnterShowCells(TState& state);
  void EnterExit(TState& state);

  const Ref<IPathFunction>& GetPathFunction() const { return PathFunction; }

 protected:
  // The large mosaic leaves the board in place and its timer hidden.
  virtual bool MovesBoard() const { return true; }
  virtual bool ShowsTimer() const { return true; }
  void SlideTip();

  Ref<IWidget> MoveGroup;
  Ref<IPathFunction> PathFunction;
  Ref<IWidget> GameTip;
  double TipStartTop = 0;
};

// "scenario_bigmosaic_start_level": the start scenario of the large mosaic; only the game tip
// slides; "show_level" hides the timer.
class TScenarioBigMosaicStartLevel : public TScenarioMosaicStartLevel {
 protected:
  bool MovesBoard() const override { return false; }
  bool ShowsTimer() const override { return false; }
};

// "scenario_mosaic_end_level": hides the timer, then in "duration" the move group slides from
// where it stands to ("end_x", "end_y") and the game tip from its "init_y" to just above the
// top edge.
class TScenarioMosaicEndLevel : public TStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;

  void EnterEnter(TState& state);
  void EnterMove(TState& state);
  void UpdateMove(TState& state, int32_t dt);
  void EnterExit(TState& state);

 protected:
  virtual bool MovesBoard() const { return true; }

  Ref<IWidget> MoveGroup;
  double StartX = 0, StartY = 0;
  double EndX = 0, EndY = 0;
  Ref<IWidget> GameTip;
  double TipHiddenTop = 0;
};

// "scenario_bigmosaic_end_level": the end scenario of the large mosaic; only the game tip
// slides.
class TScenarioBigMosaicEndLevel : public TScenarioMosaicEndLevel {
 protected:
  bool MovesBoard() const override { return false; }
};

}  // namespace zk
