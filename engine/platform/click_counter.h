#pragma once

#include <cstdint>

namespace zk {

// Counts the presses of a multiple click as desktops do: a press continues the click of the
// press before it only with the same button, within kIntervalMs of it and within kRadius
// pixels of where it was made (on both axes); any other press counts 1. So two quick presses
// on two neighbouring cells of a board are two single presses, however small the cells.
class TClickCounter {
 public:
  static constexpr uint32_t kIntervalMs = 500;
  static constexpr int kRadius = 4;

  // The click count of a press of Button at (X, Y) at Ms milliseconds of a monotonic clock.
  int Press(int button, int x, int y, uint32_t ms);
  // The next press counts 1, whatever it is.
  void Reset() { count_ = 0; }

 private:
  int count_ = 0;  // the count of the last press; 0 before any
  int button_ = 0;
  int x_ = 0;
  int y_ = 0;
  uint32_t ms_ = 0;
};

}  // namespace zk
