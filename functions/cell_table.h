#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zk {

// A cell value as a 32-bit integer, truncated toward zero; values beyond the range saturate and
// NaN gives 0, so that no cell content can make the conversion undefined.
int32_t TruncToInt32(double value) noexcept;
// Nearest integer, halves to even, saturated as TruncToInt32.
int32_t RoundToInt32(double value) noexcept;

// The cells of a parameter space: 32-bit floats indexed column first, then row. Each position
// holds the address of a cell or nothing (a gap, or a link that found no target). Static cells
// live in one block the table owns; linked cells belong to another table, which must stay built
// for as long as this one links into it. The block never moves while the table exists (moving
// the table moves only the handle), so links and expression variables may keep cell addresses.
class TCellTable {
 public:
  TCellTable() = default;
  TCellTable(TCellTable&&) noexcept = default;
  TCellTable& operator=(TCellTable&&) noexcept = default;
  TCellTable(const TCellTable&) = delete;
  TCellTable& operator=(const TCellTable&) = delete;

  int ColCount() const noexcept { return static_cast<int>(columns_.size()); }
  // Entries of a column; 0 for a column outside the table.
  int RowCount(int col) const noexcept {
    return ValidCol(col) ? static_cast<int>(columns_[static_cast<size_t>(col)].size()) : 0;
  }
  bool Empty() const noexcept { return columns_.empty(); }

  // The cell at a position; null outside the table and where the position has no storage.
  float* Ptr(int col, int row) const noexcept {
    if (!ValidCol(col)) return nullptr;
    const auto& column = columns_[static_cast<size_t>(col)];
    if (row < 0 || static_cast<size_t>(row) >= column.size()) return nullptr;
    return column[static_cast<size_t>(row)];
  }
  // A position without storage reads as 0.0.
  float Get(int col, int row) const noexcept {
    const float* p = Ptr(col, row);
    return p ? *p : 0.0f;
  }
  // Writing a position without storage does nothing.
  void Set(int col, int row, float value) const noexcept {
    if (float* p = Ptr(col, row)) *p = value;
  }
  // A value computed in wider precision is rounded to 32 bits when stored.
  void Set(int col, int row, double value) const noexcept {
    Set(col, row, static_cast<float>(value));
  }

  // Starts a new table: RowCounts[c] empty entries in column c, and room for StaticCount
  // static cells. Frees whatever the table held before.
  void Reset(const std::vector<int>& row_counts, int static_count);
  // Gives the position a new static cell holding Value; nothing when the position lies outside
  // the table or the room given to Reset is used up. Answers the cell or null.
  float* AddStatic(int col, int row, float value) noexcept;
  // Points the position at a cell of another table (null leaves it without storage).
  void Link(int col, int row, float* cell) noexcept;
  // Frees the static cells and empties the table.
  void Clear() noexcept;

 private:
  bool ValidCol(int col) const noexcept {
    return col >= 0 && static_cast<size_t>(col) < columns_.size();
  }
  float** Slot(int col, int row) noexcept;

  std::vector<std::vector<float*>> columns_;
  std::unique_ptr<float[]> static_cells_;
  int static_capacity_ = 0;
  int static_used_ = 0;
};

}  // namespace zk
