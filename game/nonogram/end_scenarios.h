#pragma once

#include <cstdint>

#include "game/nonogram/scenario_panels.h"
#include "widgets/scenarios/state_scenario.h"

namespace zk {

// "scenario_end_level": the end of a solved nonogram level. The timer of the control
// ("control_game") stops; the cells opened empty vanish and the full cells play their final
// animations one after another over 1200 ms; then the full cells vanish while the background's
// "../bg_group/blackout" fades from opaque to clear over 800 ms and the panels slide off stage
// in the first 400 ms; then the control receives command 11.
//
// States: "enter" -> "animate_cells" -> "show_level_complete" -> "hide_cells" -> "exit".
class TScenarioEndLevel : public TControlStateScenario {
 public:
  static constexpr const char* kTypeName = "scenario_end_level";

  void Init() override;
  // Releases the widgets it holds, then detaches.
  void ClearOwner() override;
  void CopyTo(TNamedObject& target) const override;

 private:
  void EnterBind(TState& state);
  void EnterAnimateCells(TState& state);
  void EnterShowLevelComplete(TState& state);
  void UpdateShowLevelComplete(TState& state, int32_t dt);
  void EnterExit(TState& state);

  Ref<IWidget> blackout_;
  Ref<IWidget> board_cells_;
  Ref<IWidget> timer_;
  TNonogramPanels panels_;
};

// "scenario_nonogram_end_round": the end of a solved bonus round that is not the last: the
// final animations start as at the end of a level and the full and empty cells vanish at once;
// 1200 ms later the control receives command 11.
//
// States: "enter" -> "hide" -> "exit".
class TScenarioNonogramEndRound : public TControlStateScenario {
 public:
  static constexpr const char* kTypeName = "scenario_nonogram_end_round";

  void Init() override;

 private:
  void EnterHide(TState& state);
  void EnterExit(TState& state);
};

// The final animations of a solved board: of the N cells of Cells (a group), a cell in the
// state "empty" is hidden and the i-th (from 0) in the state "full" gets "play_final_animation"
// = -(i x step), step being Round((1200 - d) / N) and d the first cell's
// "final_animation_duration". Nothing without a group.
void StartFinalAnimation(IWidget* cells);
// Hides every cell of Cells in the state "full".
void HideFullCells(IWidget* cells);

}  // namespace zk
