/*
 * Loads grid definitions as a persistent named collection and turns one definition into the pixel
 * anchors of a board's cells and clue digits. The collection's Init sets the element and item tags
 * and the item class used on loading, and each loaded item goes through AddGridDef, which drops
 * nulls. TGridLayout::FromGridDef reads the integer values once, and the anchor methods then work
 * only from that copy.
 */
#include "game/nonogram/grid_defs.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "game/common/property_values.h"

namespace zk {

namespace {

std::string DecimalText(int32_t value) {
  char buf[16];
  // An int32_t takes at most 11 characters ("-2147483648"), so the 16-byte buffer always suffices
  // and the error code is not checked.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, end);
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Start + Index * (Shift + Size) + Fivefold * (Index div 5), worked in 64 bits.
int32_t LatticeAnchor(int32_t start, int32_t index, int32_t shift, int32_t size, int32_t fivefold) {
  // The sum is worked in 64 bits, then clamped. Example: start 10, index 7, shift 2, size 20 and
  // fivefold 4 give 10 + 7 * 22 + 4 * 1 = 168.
  const int64_t i = index;
  return ClampToInt32(int64_t{start} + i * (int64_t{shift} + size) + int64_t{fivefold} * (i / 5));
}

}  // namespace

void TGridDefCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "grids";
  item_tag_ = "grid";
  item_class_ = ClassOf<TGridDef>();
}

void TGridDefCollection::AddItem(const Ref<IInterface>& item) {
  AddGridDef(Query<IGridDef>(item));
}

Ref<IGridDef> TGridDefCollection::GetGridDef(const Variant& key) {
  return Query<IGridDef>(items_.GetItem(key));
}

void TGridDefCollection::AddGridDef(const Ref<IGridDef>& item) {
  if (item) AddNamedItem(item);
}

std::string GridSizeKey(int32_t rows, int32_t cols) {
  return DecimalText(rows) + "_" + DecimalText(cols);
}

TGridLayout TGridLayout::FromGridDef(IGridDef* def) {
  TGridLayout layout;
  // Each value that is absent or not an integer falls back to the default 0 given here.
  layout.start_x = GetIntegerProperty(def, "start_x", 0);
  layout.start_y = GetIntegerProperty(def, "start_y", 0);
  layout.regular_shift = GetIntegerProperty(def, "regular_shift", 0);
  layout.fivefold_shift = GetIntegerProperty(def, "fivefold_shift", 0);
  layout.info_shift_x = GetIntegerProperty(def, "info_shift_x", 0);
  layout.info_shift_y = GetIntegerProperty(def, "info_shift_y", 0);
  layout.info_regular_shift = GetIntegerProperty(def, "info_regular_shift", 0);
  return layout;
}

int32_t TGridLayout::CellLeft(int32_t col, int32_t cell_width) const {
  return LatticeAnchor(start_x, col, regular_shift, cell_width, fivefold_shift);
}

int32_t TGridLayout::CellTop(int32_t row, int32_t cell_height) const {
  return LatticeAnchor(start_y, row, regular_shift, cell_height, fivefold_shift);
}

double TGridLayout::RowClueLeft(double first_cell_left, int32_t k, int32_t digit_width) const {
  // Example: first cell left 100, info_shift_x -30, k 2, info_regular_shift 4 and digit width 12
  // give 100 - 30 - 2 * 16 = 38.
  return first_cell_left + info_shift_x -
         static_cast<double>(k) * (static_cast<double>(info_regular_shift) + digit_width);
}

double TGridLayout::ColumnClueTop(double first_cell_top, int32_t k, int32_t digit_height) const {
  return first_cell_top + info_shift_y -
         static_cast<double>(k) * (static_cast<double>(info_regular_shift) + digit_height);
}

}  // namespace zk
