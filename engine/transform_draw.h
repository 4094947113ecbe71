#pragma once

// Samplers of the resampling draws (DrawRotated, DrawScaled, DrawShifted). A row procedure
// writes N destination pixels of one row, sampling the source along a straight line in 16.16
// fixed point: pixel k is sampled at (U + k * DU, V + k * DV), sums wrapping in 32 bits. The
// shift and the smooth scale also have procedures for a whole destination, which may share work
// between rows.
//
// As with the blend paths, the reference table holds one plain loop per sampler (the whole
// destinations as plain rows), and the fast table must agree with it on every pixel.

#include <cstdint>

namespace zk::transform {

// The source pixels: rows without gaps, Width words each.
struct TSampleSource {
  const uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

using SampleRowProc = void (*)(uint32_t* dst, int n, const TSampleSource& src, uint32_t u,
                               uint32_t v, uint32_t du, uint32_t dv, bool dst_alpha);

// The pixels a fractional shift writes: Height rows of Width pixels, row j starting at column
// Left of Rows[j]. Pixel (i, j) is the bilinear7 sample at the integer point
// (X0 + i - 1, Y0 + j - 1) with the weights FU and FV (0..127), exactly as bilinear7 rows with
// those coordinates give it. With Clear the pixels count as 0 words, as in a new surface: they
// are written without being read.
struct TShiftedArea {
  uint32_t* const* rows = nullptr;
  int32_t left = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t x0 = 0;
  int32_t y0 = 0;
  bool clear = false;
};

using ShiftedProc = void (*)(const TShiftedArea& area, const TSampleSource& src, int fu, int fv,
                             bool dst_alpha);

// The whole destination of a smooth scale: row j is the bilinear7 row at
// (U, V + j * DV_ROW) stepping by (DU, 0).
using ScaledProc = void (*)(uint32_t* const* rows, int width, int height, const TSampleSource& src,
                            uint32_t u, uint32_t du, uint32_t v, uint32_t dv_row, bool dst_alpha);

struct TTransformKernels {
  const char* name;
  // Nearest pixel; the integer parts read unsigned, so negative coordinates lie outside.
  SampleRowProc nearest;
  // Bilinear with 7 fraction bits: weights are the top 7 bits of the fractions.
  SampleRowProc bilinear7;
  // Bilinear with 16 fraction bits.
  SampleRowProc bilinear16;
  // The fractional shift and the smooth scale of a whole destination.
  ShiftedProc shifted;
  ScaledProc scaled_smooth;
};

const TTransformKernels& ReferenceTransformKernels() noexcept;
const TTransformKernels& FastTransformKernels() noexcept;
// The table the draws use; null restores the fast one (benchmarks compare tables).
const TTransformKernels& ActiveTransformKernels() noexcept;
void SelectTransformKernels(const TTransformKernels* kernels) noexcept;

}  // namespace zk::transform
