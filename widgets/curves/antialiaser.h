#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/surface.h"

namespace zk {

// Turns a chain of sub-pixel samples of a thin line into per-pixel coverage without a buffer
// of the line's size. A small square window of pixels around the latest sample keeps, per
// pixel, the smallest squared distance to any sample so far; a pixel is handed to the callback
// with its coverage when it leaves the window or when the line is flushed. A pixel can be
// handed over more than once (when the line comes back near it).
//
// The window is meant for samples at most one pixel apart on each axis: whatever the distance,
// it moves by one cell per axis while its origin follows the sample. A reported pixel is the
// cell's index added to the origin, so for width 1 each pixel is reported one pixel right of
// and below the point its distance was measured at.
class TAntialiaser {
 public:
  // Receives pixel (X, Y), its coverage (0 < coverage <= 1) and the target given to Plot or
  // Flush.
  using TCallback = std::function<void(int32_t x, int32_t y, float coverage, ISurface* target)>;

  // Width: the line's thickness in pixels (full coverage within Width / 2); Feather: the soft
  // edge beyond that, limited to 0 .. 1.
  TAntialiaser(int32_t width, TCallback callback, float feather);

  // Starts a new line: no sample, every cell far.
  void Reset();
  // Adds a sample; pixels that leave the window are reported.
  void Plot(float x, float y, ISurface* target);
  // Reports every cell of the window, rows outer; the cells keep their values.
  void Flush(ISurface* target);

  int32_t GetWindowSize() const { return size_; }

 private:
  float& Cell(int i, int j) { return cells_[static_cast<size_t>(i * size_ + j)]; }
  void AddPoint(float x, float y);
  void EmitCell(int i, int j, ISurface* target);

  int32_t width_;
  float feather_;
  int32_t size_;              // N = width + 3
  int32_t half_;              // (N - 1) div 2
  float far_;                 // N * N
  std::vector<float> cells_;  // N x N, the first index along x
  int32_t origin_x_ = 0;
  int32_t origin_y_ = 0;
  bool started_ = false;
  TCallback callback_;
};

}  // namespace zk
