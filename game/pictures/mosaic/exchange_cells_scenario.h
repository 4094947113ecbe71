#pragma once

#include <cstdint>

#include "widgets/scenarios/state_scenario.h"
#include "widgets/widget.h"

namespace zk {

// "scenario_mosaic_exchange_cells": exchanges the pictures of the cells named "cell1" and
// "cell2" (found in "../../cells_group", beside the scenario group) at once and animates it:
// the two pictures stay hidden while a mover (factory "move_picture") flies each from its old
// cell to its new one, five milliseconds a pixel and at most half a second; then a cell that
// holds its own picture flashes (factory "mosaic_cell_flash", "sound_correct_click" once for
// the pair) while a cell that does not becomes selectable again; at the end each cell's
// "state" is 1 when its picture is in place, else 0. Without both cells nothing changes.
class TMosaicExchangeCellsScenario : public TStateScenario {
 public:
  void Init() override;
  void ClearOwner() override;

  void EnterEnter(TState& state);
  void EnterFlash(TState& state);
  void EnterExit(TState& state);

  // The movers' flight time for cells Distance pixels apart.
  static int32_t MoveLifetime(double distance);

  const Ref<IWidget>& GetCell1() const { return Cell1; }
  const Ref<IWidget>& GetCell2() const { return Cell2; }

 private:
  void StartMover(IWidget* from, IWidget* to, IWidget* picture, int32_t lifetime);
  // The flash step of one cell; true when it holds its own picture.
  bool FlashCell(IWidget* cell);

  Ref<IWidget> Cell1;
  Ref<IWidget> Cell2;
};

}  // namespace zk
