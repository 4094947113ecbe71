#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/minigame/game_control.h"
#include "widgets/widget.h"

namespace zk {

// The level state of the path control (the frame's three values).
using TPathGameState = TMiniGameState;

// Direction codes of a piece's ends: opposite sides have opposite codes, 0 is no end.
inline constexpr int32_t kPathRight = 1;
inline constexpr int32_t kPathLeft = -1;
inline constexpr int32_t kPathUp = 2;
inline constexpr int32_t kPathDown = -2;

// One cell of the board: the two ends of its piece and whether the path traced from the entry
// passes through it.
struct TPathCell {
  int32_t EndA = 0;
  int32_t EndB = 0;
  bool Connected = false;
};

// The two ends of a piece of type Type ("line" or "turn") turned by Angle degrees (0, 90, 180
// or 270); 0, 0 for any other type or angle.
void PathPieceEnds(const std::string& type, int32_t angle, int32_t& end_a, int32_t& end_b);

// "ZimbrokControlGamePath": a board of square pieces, each a straight line or a quarter turn,
// dealt at random angles; a click turns a piece a quarter turn. After every turn the path is
// traced from the entry of the top-left cell ("first_out", the direction in which the path
// enters it); the pieces on it show "correct". Play is won when the trace reaches the
// bottom-right cell and that piece has an end towards "path_out": the pieces off the path
// hide and the finished path stays until the window's "button_close" (command 7) runs
// "scenario_end_level", whose report ends the level.
//
// Children: "scenario_group", "cells" (the pieces, named "<row>_<col>"), "fixed" with the
// level timer "fixed/timer". Factories: "path_element_line", "path_element_turn",
// "path_element_" + a "path_type" of the level's "paths", "scenario_start_level",
// "scenario_end_level". The control lies at the origin of its screen and "cells" at the origin
// of the control: clicks and the pieces' rectangles are compared as points of one frame.
class TZimbrokControlGamePath : public TMiniGameControl {
 public:
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // During play a release of any button over a visible piece turns it; answers the inherited
  // handler's result.
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  // Command 7: "button_close" hidden, then "scenario_end_level".
  void CloseBoard() override;

  // The ends of a piece by its "path_type" and "angle"; 0, 0 for a null piece.
  void GetPieceEnds(IWidget* piece, int32_t& end_a, int32_t& end_b);
  // The first visible piece of "cells", in the order they were built, whose rectangle holds
  // the point (edges included); null when none.
  Ref<IWidget> PieceAt(int32_t x, int32_t y);
  // A quarter turn of the piece: its "angle", its cell's ends (for "line" and "turn"), the
  // click sound, the path traced anew.
  void RotatePiece(IWidget* piece);
  // Traces the path from the entry, shows it on the pieces and, when it is complete, ends
  // play.
  void UpdatePath();
  // Whether the entry and exit cells are on the path and the exit piece opens towards
  // "path_out".
  bool IsPathComplete();

  int32_t GetRows() const { return Rows; }
  int32_t GetCols() const { return Cols; }
  // The cell (Row, Col); a cell with no ends and not connected outside the board.
  TPathCell GetCell(int32_t row, int32_t col) const;

 protected:
  // Scenarios and pieces of the last level removed, the board emptied. The state leaves play
  // at once, so that the path traced on the new deal cannot end a level that is restarting.
  void ResetLevelCounters() override;
  // Deals the pieces, fills the board from them and traces the path.
  void BuildBoard() override;
  // "sound_level_completed", the pieces off the path hidden, then "button_close" (or, without
  // one, "scenario_end_level" at once).
  void BeginFinishing() override;
  // The frame's time and cup time, then "level_tips".
  void AddLevelResults(IParamCollection* results) override;
  std::string TimerPath() const override { return "fixed/timer"; }
  // "GS_HelpPath" for a level played on "GS_GamePath", else "GS_HelpPath2".
  std::string HelpScreenName() override;

  void DealPieces();
  void InitCells();
  // Follows the path from cell (Row, Col) in direction Dir, marking the cells it enters.
  void TracePath(int32_t row, int32_t col, int32_t dir);
  void ShowConnections();
  void PlaySound(const std::string& name);
  TPathCell* Cell(int32_t row, int32_t col);

  Ref<IWidget> ScenarioGroup;
  Ref<IWidget> Cells;
  int32_t Rows = 0;
  int32_t Cols = 0;
  std::vector<std::vector<TPathCell>> Board;
};

}  // namespace zk
