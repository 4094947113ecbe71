/*
 * Converts cell values to 32-bit integers with saturation, and builds and edits a table of cell
 * addresses. Reset sizes every column with null entries and allocates the static block once;
 * AddStatic hands out cells from that block and points a position at them, while Link points a
 * position at storage outside the table. Slot is the bounds check both rely on.
 */
#include "functions/cell_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

int32_t TruncToInt32(double value) noexcept {
  // NaN fails every comparison below, so it is caught first.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t RoundToInt32(double value) noexcept {
  return TruncToInt32(std::nearbyint(value));
}

void TCellTable::Reset(const std::vector<int>& row_counts, int static_count) {
  Clear();
  columns_.resize(row_counts.size());
  for (size_t c = 0; c < row_counts.size(); ++c)
    columns_[c].assign(static_cast<size_t>(std::max(row_counts[c], 0)), nullptr);
  static_capacity_ = std::max(static_count, 0);
  if (static_capacity_ > 0)
    static_cells_ = std::make_unique<float[]>(static_cast<size_t>(static_capacity_));
}

float** TCellTable::Slot(int col, int row) noexcept {
  if (!ValidCol(col)) return nullptr;
  auto& column = columns_[static_cast<size_t>(col)];
  if (row < 0 || static_cast<size_t>(row) >= column.size()) return nullptr;
  return &column[static_cast<size_t>(row)];
}

float* TCellTable::AddStatic(int col, int row, float value) noexcept {
  float** slot = Slot(col, row);
  if (!slot || static_used_ >= static_capacity_) return nullptr;
  // Cells are handed out in call order and static_used_ only grows until Clear, so adding twice at
  // one position uses up two cells.
  float* cell = &static_cells_[static_cast<size_t>(static_used_++)];
  *cell = value;
  *slot = cell;
  return cell;
}

void TCellTable::Link(int col, int row, float* cell) noexcept {
  if (float** slot = Slot(col, row)) *slot = cell;
}

void TCellTable::Clear() noexcept {
  columns_.clear();
  static_cells_.reset();
  static_capacity_ = 0;
  static_used_ = 0;
}

}  // namespace zk
