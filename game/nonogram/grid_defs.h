#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "core/persist_collections.h"
#include "core/variant.h"

namespace zk {

// Grid definitions: where the cells and the clue digits of a nonogram board go, one definition
// per board size, named by the size key ("<rows>_<cols>", rows first). Values are integers in
// pixels held as the definition's properties: "start_x", "start_y", "regular_shift",
// "fivefold_shift", "info_shift_x", "info_shift_y", "info_regular_shift".

class IGridDef : public virtual IParamsPropertyObject {};

// Element "grid": "name" (the size key) and "properties" with one "param" per value.
class TGridDef : public TParamsPropertyObject, public virtual IGridDef {};

class IGridDefCollection : public virtual ICollection {
 public:
  // By position (from 0, in load order) or by name (letter case aside); null when there is none.
  virtual Ref<IGridDef> GetGridDef(const Variant& key) = 0;
  // Appends Item under its own name; null, or a name already present, adds nothing.
  virtual void AddGridDef(const Ref<IGridDef>& item) = 0;
};

// "grids" / "grid".
class TGridDefCollection : public TStaticCreationPersistItemCollection,
                           public virtual IGridDefCollection {
 public:
  void Init() override;
  void AddItem(const Ref<IInterface>& item) override;

  Ref<IGridDef> GetGridDef(const Variant& key) override;
  void AddGridDef(const Ref<IGridDef>& item) override;
};

// The name of the grid definition (and the suffix of the widget factories) of a board of Rows
// rows and Cols columns: "10_15" for 10 rows and 15 columns.
std::string GridSizeKey(int32_t rows, int32_t cols);

// The values of one grid definition, read once for laying out a board.
struct TGridLayout {
  int32_t start_x = 0;
  int32_t start_y = 0;
  int32_t regular_shift = 0;
  int32_t fivefold_shift = 0;
  int32_t info_shift_x = 0;
  int32_t info_shift_y = 0;
  int32_t info_regular_shift = 0;

  // The values of Def; a value that is absent or holds no integer reads as 0, and so does
  // every value of a null definition.
  static TGridLayout FromGridDef(IGridDef* def);

  // Anchors of the cell in row Row, column Col (from 0) whose widget is CellWidth by
  // CellHeight pixels: a lattice stepping by "regular_shift" plus the cell size, with
  // "fivefold_shift" more after every fifth row and column. Integer arithmetic; a result
  // beyond 32 bits is clamped.
  int32_t CellLeft(int32_t col, int32_t cell_width) const;
  int32_t CellTop(int32_t row, int32_t cell_height) const;

  // Anchors of the K-th clue digit of a row (K = 0 for the run nearest the right edge), given
  // the anchors of the row's first cell and the digit's width: the first clue at
  // "info_shift_x" from the cell, the next ones stepping left by "info_regular_shift" plus the
  // digit width. The top is the cell's.
  double RowClueLeft(double first_cell_left, int32_t k, int32_t digit_width) const;
  // The K-th clue digit of a column (K = 0 for the run nearest the bottom), from the top anchor
  // of the column's first cell, stepping up by "info_regular_shift" plus the digit height. The
  // left is the cell's.
  double ColumnClueTop(double first_cell_top, int32_t k, int32_t digit_height) const;
};

}  // namespace zk
