/*
 * Plot anchors the window on the first sample. Each later sample in a new pixel shifts the window
 * one cell per axis toward it, reports the cells pushed off the trailing edge and fills the
 * opposite edge with far_. Each sample lowers every cell's squared distance, and EmitCell turns a
 * distance into coverage. Flush leaves the cells as they are, so a new line needs Reset.
 */
#include "widgets/curves/antialiaser.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "functions/cell_table.h"

namespace zk {

// Example: width 1 gives N = 4, half 1 and far 16. A NaN feather becomes 0, which gives a hard
// edge with no division.
TAntialiaser::TAntialiaser(int32_t width, TCallback callback, float feather)
    : width_(std::max(width, 0)),
      feather_(std::isnan(feather) ? 0.0f : std::clamp(feather, 0.0f, 1.0f)),
      size_(width_ + 3),
      half_((size_ - 1) / 2),
      far_(static_cast<float>(size_ * size_)),
      cells_(static_cast<size_t>(size_ * size_), far_),
      callback_(std::move(callback)) {}

void TAntialiaser::Reset() {
  started_ = false;
  std::fill(cells_.begin(), cells_.end(), far_);
}

void TAntialiaser::AddPoint(float x, float y) {
  // The origin pixel sits at cell half, so with half 1 a sample at (10.5, 7.2) with origin (10, 7)
  // lands at (1.5, 1.2).
  const float fx = x - static_cast<float>(origin_x_) + static_cast<float>(half_);
  const float fy = y - static_cast<float>(origin_y_) + static_cast<float>(half_);
  for (int i = 0; i < size_; ++i) {
    for (int j = 0; j < size_; ++j) {
      const float ddx = fx - static_cast<float>(i);
      const float ddy = fy - static_cast<float>(j);
      const float d2 = ddx * ddx + ddy * ddy;
      if (d2 < Cell(i, j)) Cell(i, j) = d2;
    }
  }
}

void TAntialiaser::EmitCell(int i, int j, ISurface* target) {
  if (!callback_) return;
  const float d = std::sqrt(Cell(i, j));
  const float r = static_cast<float>(width_) / 2.0f;
  float coverage = 1.0f;
  // Example: width 1 with feather 0.5 gives r = 0.5. Then d = 0.75 gives coverage (1 - 0.75) / 0.5
  // = 0.5, and d = 1 emits nothing.
  if (d >= r) {
    if (d >= r + feather_) return;
    coverage = (r + feather_ - d) / feather_;  // feather_ > 0 here
  }
  callback_(origin_x_ + i, origin_y_ + j, coverage, target);
}

void TAntialiaser::Plot(float x, float y, ISurface* target) {
  const int32_t px = TruncToInt32(x);
  const int32_t py = TruncToInt32(y);
  if (!started_) {
    started_ = true;
    origin_x_ = px;
    origin_y_ = py;
    AddPoint(x, y);
    return;
  }
  // The difference is taken in 64 bits so it cannot overflow; only its sign is used below.
  const int64_t dx = int64_t{px} - origin_x_;
  const int64_t dy = int64_t{py} - origin_y_;
  if (dx == 0 && dy == 0) {
    AddPoint(x, y);
    return;
  }
  const int last = size_ - 1;
  if (dx > 0) {
    for (int j = 0; j < size_; ++j) {
      EmitCell(0, j, target);
      for (int i = 0; i < last; ++i) Cell(i, j) = Cell(i + 1, j);
      Cell(last, j) = far_;
    }
  } else if (dx < 0) {
    for (int j = 0; j < size_; ++j) {
      EmitCell(last, j, target);
      for (int i = last; i > 0; --i) Cell(i, j) = Cell(i - 1, j);
      Cell(0, j) = far_;
    }
  }
  if (dx != 0) {
    origin_x_ = px;
    AddPoint(x, y);
  }
  if (dy > 0) {
    for (int i = 0; i < size_; ++i) {
      EmitCell(i, 0, target);
      for (int j = 0; j < last; ++j) Cell(i, j) = Cell(i, j + 1);
      Cell(i, last) = far_;
    }
  } else if (dy < 0) {
    for (int i = 0; i < size_; ++i) {
      EmitCell(i, last, target);
      for (int j = last; j > 0; --j) Cell(i, j) = Cell(i, j - 1);
      Cell(i, 0) = far_;
    }
  }
  origin_y_ = py;
  AddPoint(x, y);
}

void TAntialiaser::Flush(ISurface* target) {
  for (int j = 0; j < size_; ++j) {
    for (int i = 0; i < size_; ++i) EmitCell(i, j, target);
  }
}

}  // namespace zk
