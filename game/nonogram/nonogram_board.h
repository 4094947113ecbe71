#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/common/level_defs.h"
#include "game/nonogram/grid_defs.h"
#include "shell/controls/control_widget.h"
#include "widgets/widget.h"

namespace zk {

// The board of a nonogram as a game control keeps it: the solution of every cell, and the
// widgets that show it, the cells and clue digits held in a grid widget's groups "cells" and
// "digits". The nonogram game and the tutorial build and play their boards with it; deciding
// what a claim means is left to them.
//
// Cells are named "cell<r>_<c>" and carry "row", "col" and "state"; a clue digit is named
// "digit" + order + "<r>_<c>" ("l" for a row's clue, "t" for a column's) after the empty cell
// that closes its run on the far side (or the line's first cell) and carries "order", "row",
// "col" and "text".
class TNonogramBoard {
 public:
  // Values of the solution.
  enum : int32_t { kClosedEmpty = 0, kClosedFull = 1, kOpenedFull = 2, kOpenedEmpty = 3 };

  // The solution of a board of Rows x Cols from Def's row texts (one digit per column; any
  // other character, a missing row or a missing column is an empty cell). A board without
  // rows or columns, or with a side beyond the sanity limit, has no cells (0 x 0).
  void BuildSolution(int32_t rows, int32_t cols, ILevelDef* def);
  // Every cell and clue digit of the board made anew in Grid's groups "cells" and "digits"
  // with the factories "cell<key>" and "digit<key>" (searched from Maker) and placed by
  // Layout. Without both groups nothing changes.
  void BuildCellsAndClues(IWidgetOwner* maker, IWidget* grid, const TGridLayout& layout);

  // The cell of Grid under a point given in the frame of Control's anchors; null when no
  // cell lies there.
  static Ref<IWidget> CellAt(IWidget* control, IWidget* grid, int32_t x, int32_t y);
  // Where a pointer moving straight from From to To (points in the frame of Control's anchors)
  // first comes onto a cell of Grid other than the last one it was on, in order; the cell under
  // From counts as the one it was on at the start. A fast pointer's jump is so taken cell by
  // cell, as a slow pointer would have gone.
  static std::vector<TPoint> CellEntries(IWidget* control, IWidget* grid, TPoint from, TPoint to);
  // A sweep with a button held: the pointer, last reported at Pointer, is now at To. Pointer :=
  // To; while a tool is dragged (DragTool 0 or more), every cell entered on the way
  // (CellEntries) is pressed in turn through Control's MouseDown with that tool, until a press
  // ends the drag (DragTool negative); Pointer := To again after the presses.
  static void Sweep(TControlWidget* control, IWidget* grid, TPoint& pointer, TPoint to,
                    int32_t shift, const int32_t& drag_tool);
  // Moves the hover highlight ("highlight" "yes") from Highlighted to Cell; a null Cell only
  // takes it away.
  static void MoveHighlight(Ref<IWidget>& highlighted, const Ref<IWidget>& cell);
  // The hover highlight moved to the cell of Grid under the engine's pointer (taken into the
  // frame of Control's anchors); nothing without an engine.
  static void HighlightUnderPointer(IWidget* control, IWidget* grid, Ref<IWidget>& highlighted);

  // After Cell was opened: the clue digits of its row and of its column hidden when the line
  // is all open, else the clues of the runs closed off from either end crossed out.
  void UpdateClues(IWidget* grid, IWidget* cell);

  int32_t Rows() const { return rows_; }
  int32_t Cols() const { return cols_; }
  // The solution value of a cell; -1 outside the board.
  int32_t Get(int32_t row, int32_t col) const;
  // Sets the value of a cell on the board; nothing outside it.
  void Set(int32_t row, int32_t col, int32_t value);
  bool Opened(int32_t row, int32_t col) const;
  // Every cell of a board with cells is open.
  bool AllOpened() const;
  // The cell's "row" and "col", or false when they lie outside the board.
  bool Position(IWidget* cell, int32_t& row, int32_t& col) const;
  void Clear();

 private:
  void BuildClues(IWidgetOwner* maker, IWidgetCollection* cells, IWidgetCollection* digits,
                  const TGridLayout& layout, const std::string& key, IParamCollection* params,
                  bool rows);
  void CrossRowClues(IWidgetCollection* digits, int32_t row);
  void CrossColumnClues(IWidgetCollection* digits, int32_t col);
  static void HideClueDigits(IWidgetCollection* digits, const char* order, const char* key,
                             int32_t value);

  int32_t rows_ = 0;
  int32_t cols_ = 0;
  std::vector<int32_t> solution_;  // rows_ x cols_, row by row
};

}  // namespace zk
