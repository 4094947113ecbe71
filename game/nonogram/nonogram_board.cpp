/*
 * Holds a nonogram's solution as a flat row-major vector and builds, finds and updates the widgets
 * that show it. BuildSolution fixes rows_, cols_ and the cell values, and BuildCellsAndClues
 * depends on them for the widget count, the factory key and the clue runs, so it must come after.
 * The pointer helpers are static and work only from the widgets. UpdateClues finds digits by the
 * names and the "order", "row" and "col" properties BuildClues gave them, so those methods must
 * stay in step.
 */
#include "game/nonogram/nonogram_board.h"

#include <algorithm>
#include <cstdlib>

#include "engine/engine_intf.h"
#include "game/common/property_values.h"
#include "game/common/widget_values.h"
#include "widgets/widget_collection.h"

namespace zk {

namespace {

// A board side beyond this builds nothing: a slip in the data must not allocate without bound.
constexpr int32_t kMaxBoardSide = 1000;

std::string Num(int32_t value) {
  return std::to_string(value);
}

Ref<IWidgetCollection> GridGroup(IWidget* grid, const char* name) {
  // A null grid or a missing child gives null.
  Ref<IWidget> group = grid ? grid->FindWidget(name) : nullptr;
  return group ? group->GetWidgets() : nullptr;
}

void CrossDigit(IWidgetCollection* digits, const std::string& name) {
  // A digit that is not found is skipped, so crossing goes on past a clue the factory did not
  // make.
  if (Ref<IWidget> digit = digits->GetWidgetByName(name))
    digit->SetProperty("crossed", Variant(true));
}

}  // namespace

void TNonogramBoard::Clear() {
  rows_ = 0;
  cols_ = 0;
  solution_.clear();
}

void TNonogramBoard::BuildSolution(int32_t rows, int32_t cols, ILevelDef* def) {
  // rows_ and cols_ are stored before the checks, so with a null Def or a side of 0 or less the
  // sizes stay but solution_ is empty; Get then sees the size mismatch and answers -1 for every
  // cell, as for a cleared board.
  rows_ = rows;
  cols_ = cols;
  solution_.clear();
  if (rows <= 0 || cols <= 0 || !def) return;
  if (rows > kMaxBoardSide || cols > kMaxBoardSide) {
    // Nothing to play on: the board is treated as having no cells.
    Clear();
    return;
  }
  // Every cell starts closed empty, which is what rows and columns absent from Def leave.
  solution_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), kClosedEmpty);
  Ref<ILevelDefRowCollection> row_items = def->GetRows();
  if (!row_items) return;
  // Rows of Def beyond Rows are ignored, as are characters beyond Cols below.
  const int32_t count = std::min(row_items->GetCount(), rows);
  for (int32_t i = 0; i < count; ++i) {
    Ref<ILevelDefRow> row = row_items->GetRow(Variant(i));
    if (!row) continue;
    const std::string cells = row->GetCells();
    const int32_t n = std::min(static_cast<int32_t>(cells.size()), cols);
    for (int32_t j = 0; j < n; ++j) {
      const char ch = cells[static_cast<size_t>(j)];
      // The digits of the four cell values are taken as they are ("2" and "3" stand for cells
      // already opened); any other character, "4" to "9" included, leaves the cell empty, so
      // that bad data cannot make a cell no tool opens and a board that is never completed.
      Set(i, j, (ch >= '0' && ch <= '3') ? ch - '0' : kClosedEmpty);
    }
  }
}

int32_t TNonogramBoard::Get(int32_t row, int32_t col) const {
  // Any index outside the board, and any board whose vector does not hold rows_ x cols_ values,
  // gives -1. Example: on a 3 x 4 board, cell (2, 1) is at 2 * 4 + 1 = 9.
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_ ||
      solution_.size() != static_cast<size_t>(rows_) * static_cast<size_t>(cols_))
    return -1;
  return solution_[static_cast<size_t>(row) * static_cast<size_t>(cols_) +
                   static_cast<size_t>(col)];
}

void TNonogramBoard::Set(int32_t row, int32_t col, int32_t value) {
  // Get's range and size check guards the write below.
  if (Get(row, col) < 0) return;
  solution_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)] =
      value;
}

bool TNonogramBoard::Opened(int32_t row, int32_t col) const {
  const int32_t value = Get(row, col);
  return value == kOpenedFull || value == kOpenedEmpty;
}

bool TNonogramBoard::AllOpened() const {
  // A board without cells never counts as all opened.
  return !solution_.empty() && std::all_of(solution_.begin(), solution_.end(), [](int32_t v) {
    return v == kOpenedFull || v == kOpenedEmpty;
  });
}

bool TNonogramBoard::Position(IWidget* cell, int32_t& row, int32_t& col) const {
  if (!cell) return false;
  // A missing "row" or "col" reads as -1, which Get rejects.
  row = GetIntegerProperty(cell, "row", -1);
  col = GetIntegerProperty(cell, "col", -1);
  return Get(row, col) >= 0;
}

// --- Widgets ---

void TNonogramBoard::BuildCellsAndClues(IWidgetOwner* maker, IWidget* grid,
                                        const TGridLayout& layout) {
  Ref<IWidgetCollection> cells = GridGroup(grid, "cells");
  Ref<IWidgetCollection> digits = GridGroup(grid, "digits");
  if (!maker || !cells || !digits) return;
  // Old cells and digits go first, so a rebuilt board holds no widgets of a previous one.
  cells->Clear();
  digits->Clear();

  const std::string key = GridSizeKey(rows_, cols_);
  // One collection serves every widget, its "name" rewritten each time; "text" is first set by
  // BuildClues after all cells exist, so cells never get it.
  Ref<IParamCollection> params = CreateParamCollection();
  for (int32_t r = 0; r < rows_; ++r) {
    for (int32_t c = 0; c < cols_; ++c) {
      params->SetValue("name", Variant(Num(r) + "_" + Num(c)));
      Ref<IWidget> cell = maker->CreateWidgetFromFactory("cell" + key, params.get());
      if (!cell) continue;
      // The lattice step uses the created widget's own size, so placing needs the widget first.
      cell->SetAnchorLeft(layout.CellLeft(c, cell->GetWidth()));
      cell->SetAnchorTop(layout.CellTop(r, cell->GetHeight()));
      cell->SetProperty("row", Variant(r));
      cell->SetProperty("col", Variant(c));
      cell->SetProperty("state", Variant("closed"));
      cells->AddWidget(cell);
    }
  }
  // Row clues, then column clues; both read the anchors of each line's first cell, which is why
  // the cells are placed before.
  BuildClues(maker, cells.get(), digits.get(), layout, key, params.get(), true);
  BuildClues(maker, cells.get(), digits.get(), layout, key, params.get(), false);
}

void TNonogramBoard::BuildClues(IWidgetOwner* maker, IWidgetCollection* cells,
                                IWidgetCollection* digits, const TGridLayout& layout,
                                const std::string& key, IParamCollection* params, bool rows) {
  // A row's runs are scanned from the right, a column's from the bottom; a run's clue is named
  // after the empty cell that closes it on the far side (or the edge, 0).
  const int32_t lines = rows ? rows_ : cols_;
  const int32_t length = rows ? cols_ : rows_;
  const char* order = rows ? "l" : "t";
  // Example, a row of 5 with values 1 1 0 1 0 from column 0: from the right, column 3 starts a
  // run, column 2 ends it and emits "1" named after column 2 at k 0; columns 1 and 0 count 2, and
  // column 0 emits "2" named after column 0 at k 1. A line with no filled cell emits a single "0"
  // at its first cell.
  for (int32_t line = 0; line < lines; ++line) {
    int32_t count = 0;
    int32_t k = 0;
    bool in_run = false;
    bool any = false;
    // The line's first cell (column 0 of a row, row 0 of a column) is the reference for every clue
    // of the line; without it the clues are placed from (0, 0).
    Ref<IWidget> first =
        cells->GetWidgetByName(rows ? "cell" + Num(line) + "_0" : "cell0_" + Num(line));
    for (int32_t i = length - 1; i >= 0; --i) {
      const int32_t r = rows ? line : i;
      const int32_t c = rows ? i : line;
      const int32_t value = Get(r, c);
      // Only closed-full cells count toward a run; a cell already opened by the data (2 or 3)
      // neither counts nor ends one.
      if (value == kClosedFull) {
        ++count;
        in_run = true;
        any = true;
      }
      const bool emit = (value == kClosedEmpty && in_run) || (i == 0 && in_run) || (i == 0 && !any);
      if (!emit) continue;
      params->SetValue("name", Variant(order + Num(r) + "_" + Num(c)));
      params->SetValue("text", Variant(Num(count)));
      if (Ref<IWidget> digit = maker->CreateWidgetFromFactory("digit" + key, params)) {
        const double first_left = first ? first->GetAnchorLeft() : 0.0;
        const double first_top = first ? first->GetAnchorTop() : 0.0;
        if (rows) {
          digit->SetAnchorLeft(layout.RowClueLeft(first_left, k, digit->GetWidth()));
          digit->SetAnchorTop(first_top);
        } else {
          digit->SetAnchorLeft(first_left);
          digit->SetAnchorTop(layout.ColumnClueTop(first_top, k, digit->GetHeight()));
        }
        digit->SetProperty("order", Variant(order));
        digit->SetProperty("row", Variant(r));
        digit->SetProperty("col", Variant(c));
        digits->AddWidget(digit);
      }
      // k advances even when the factory made no digit, so the clues that follow keep their
      // places.
      count = 0;
      ++k;
      in_run = false;
    }
  }
}

Ref<IWidget> TNonogramBoard::CellAt(IWidget* control, IWidget* grid, int32_t x, int32_t y) {
  Ref<IWidget> group = grid ? grid->FindWidget("cells") : nullptr;
  Ref<IWidgetCollection> cells = group ? group->GetWidgets() : nullptr;
  Ref<IWidgetOwner> frame = Query<IWidgetOwner>(group);
  if (!control || !cells || !frame) return nullptr;
  // The point is taken to the frame of the cells' anchors: back to the root frame first (the
  // frames differ by translations only), then into the group "cells".
  const TPoint origin = control->ScreenToLocal(0, 0);
  const TPoint p =
      frame->ScreenToClient(ClampCoord(int64_t{x} - origin.X), ClampCoord(int64_t{y} - origin.Y));
  // Asked every frame: the cells are looked at without taking references.
  if (auto* list = dynamic_cast<TSimpleWidgetCollection*>(cells.get())) {
    // Where cells overlap, the first in collection order wins.
    for (int i = 0; i < list->GetCount(); ++i) {
      IWidget* cell = list->WidgetAt(i);
      if (cell && cell->ContainsPoint(p.X, p.Y, false)) return Ref<IWidget>(cell);
    }
    return nullptr;
  }
  for (int i = 0; i < cells->GetCount(); ++i) {
    Ref<IWidget> cell = cells->GetWidgetByIndex(i);
    if (cell && cell->ContainsPoint(p.X, p.Y, false)) return cell;
  }
  return nullptr;
}

std::vector<TPoint> TNonogramBoard::CellEntries(IWidget* control, IWidget* grid, TPoint from,
                                                TPoint to) {
  std::vector<TPoint> entries;
  // Example: From (0, 0) to (30, 10) takes 30 steps, step i probing (i, i * 10 / 30) with the
  // division truncating, so each pixel column on the way is probed once.
  const int64_t dx = int64_t{to.X} - from.X;
  const int64_t dy = int64_t{to.Y} - from.Y;
  // One pixel a step finds every cell on the way; a way longer than any screen is not walked.
  const int64_t steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return entries;
  // Past 8192 steps only To is probed, and it is reported only when a cell lies there.
  if (steps > 8192) {
    if (CellAt(control, grid, to.X, to.Y)) entries.push_back(to);
    return entries;
  }
  Ref<IWidget> last = CellAt(control, grid, from.X, from.Y);
  for (int64_t i = 1; i <= steps; ++i) {
    const TPoint p{static_cast<int32_t>(from.X + dx * i / steps),
                   static_cast<int32_t>(from.Y + dy * i / steps)};
    Ref<IWidget> cell = CellAt(control, grid, p.X, p.Y);
    // A probe that hits no cell does not reset last, so leaving a cell over a gap and coming back
    // onto it reports nothing.
    if (!cell || cell.get() == last.get()) continue;
    entries.push_back(p);
    last = cell;
  }
  return entries;
}

void TNonogramBoard::Sweep(TControlWidget* control, IWidget* grid, TPoint& pointer, TPoint to,
                           int32_t shift, const int32_t& drag_tool) {
  const TPoint from = pointer;
  // Pointer is set to To before the presses and again after, so whatever is written into it while
  // a press runs ends as To.
  pointer = to;
  if (drag_tool < 0) return;
  for (const TPoint& p : CellEntries(control, grid, from, to)) {
    if (drag_tool < 0) break;
    control->MouseDown(p.X, p.Y, shift, static_cast<uint8_t>(drag_tool));
  }
  pointer = to;
}

void TNonogramBoard::HighlightUnderPointer(IWidget* control, IWidget* grid,
                                           Ref<IWidget>& highlighted) {
  // Control must not be null; it is used without a check.
  IWidgetOwner* owner = control->GetOwner();
  IEngine* engine = owner ? owner->GetEngine() : nullptr;
  if (!engine) return;
  const TPoint mouse = engine->GetMousePos();
  const TPoint p = control->ScreenToLocal(mouse.X, mouse.Y);
  MoveHighlight(highlighted, CellAt(control, grid, p.X, p.Y));
}

void TNonogramBoard::MoveHighlight(Ref<IWidget>& highlighted, const Ref<IWidget>& cell) {
  // When the cell is the same as before, no property is written.
  if (cell.get() == highlighted.get()) return;
  if (highlighted) highlighted->SetProperty("highlight", Variant("no"));
  if (cell) cell->SetProperty("highlight", Variant("yes"));
  highlighted = cell;
}

// --- Clues ---

void TNonogramBoard::UpdateClues(IWidget* grid, IWidget* cell) {
  int32_t r = 0;
  int32_t c = 0;
  // A cell without a valid position changes nothing.
  if (!Position(cell, r, c)) return;
  Ref<IWidgetCollection> digits = GridGroup(grid, "digits");
  if (!digits) return;
  bool row_open = true;
  // The scan stops at the first unopened cell, so row_open stays true only when the whole row is
  // open.
  for (int32_t i = 0; i < cols_ && row_open; ++i) row_open = Opened(r, i);
  if (row_open) {
    HideClueDigits(digits.get(), "l", "row", r);
  } else {
    CrossRowClues(digits.get(), r);
  }
  bool col_open = true;
  for (int32_t i = 0; i < rows_ && col_open; ++i) col_open = Opened(i, c);
  if (col_open) {
    HideClueDigits(digits.get(), "t", "col", c);
  } else {
    CrossColumnClues(digits.get(), c);
  }
}

void TNonogramBoard::HideClueDigits(IWidgetCollection* digits, const char* order, const char* key,
                                    int32_t value) {
  for (int i = 0; i < digits->GetCount(); ++i) {
    Ref<IWidget> digit = digits->GetWidgetByIndex(i);
    // Both "order" and the line number must match: row digits are matched on "row", column digits
    // on "col", so a row's digits are told apart from a column's with the same index.
    if (digit && GetTextProperty(digit.get(), "order") == order &&
        GetIntegerProperty(digit.get(), key, -1) == value)
      digit->SetVisible(false);
  }
}

void TNonogramBoard::CrossRowClues(IWidgetCollection* digits, int32_t row) {
  const std::string prefix = "digitl" + Num(row) + "_";
  bool seen = false;
  int32_t c = cols_ - 1;
  // From the right edge over the opened cells: each stretch of opened-full cells followed by an
  // opened-empty cell has its clue crossed, named after that empty cell as BuildClues named it. A
  // stretch that reaches an unopened cell may still grow and is left alone.
  for (; c >= 0 && Opened(row, c); --c) {
    if (Get(row, c) == kOpenedFull) {
      seen = true;
    } else if (seen) {
      CrossDigit(digits, prefix + Num(c));
      seen = false;
    }
  }
  if (c < 0) return;
  seen = false;
  std::string name = prefix + "0";
  // From the left edge, name holds the clue of the current stretch (after the last opened-empty
  // cell, or column 0), crossed when the next opened-empty cell closes it. Example: opened values
  // 3 2 2 3 then a closed cell: column 3 crosses "digitl<row>_0", the clue BuildClues named after
  // column 0 for the run at columns 1 and 2.
  for (c = 0; c < cols_ && Opened(row, c); ++c) {
    if (Get(row, c) == kOpenedFull) {
      seen = true;
    } else {
      if (seen) CrossDigit(digits, name);
      seen = false;
      name = prefix + Num(c);
    }
  }
}

void TNonogramBoard::CrossColumnClues(IWidgetCollection* digits, int32_t col) {
  const std::string suffix = "_" + Num(col);
  // The same two scans as CrossRowClues, run along the column bottom up and then top down, with
  // digits named "digitt<r>_<col>".
  bool seen = false;
  int32_t r = rows_ - 1;
  for (; r >= 0 && Opened(r, col); --r) {
    if (Get(r, col) == kOpenedFull) {
      seen = true;
    } else if (seen) {
      CrossDigit(digits, "digitt" + Num(r) + suffix);
      seen = false;
    }
  }
  if (r < 0) return;
  seen = false;
  std::string name = "digitt0" + suffix;
  for (r = 0; r < rows_ && Opened(r, col); ++r) {
    if (Get(r, col) == kOpenedFull) {
      seen = true;
    } else {
      if (seen) CrossDigit(digits, name);
      seen = false;
      name = "digitt" + Num(r) + suffix;
    }
  }
}

}  // namespace zk
