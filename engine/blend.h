#pragma once

// The pixel work behind ISurface::Draw and ISurface::FillColor.
//
// Every path has one plain row procedure, the reference. Vector row procedures (SSE2 for every
// x86-64 processor, AVX2 where the processor has it) are gathered in tables of the same shape;
// the tables are chosen once, when first drawn, and tests compare every table with the
// reference on every pixel.

#include <cstdint>
#include <vector>

#include "engine/surface.h"

namespace zk {

// One pass of Draw: clips, then picks the path of the blend mode. False for a null source, a
// destination without pixels or a fully clipped rectangle; true (drawing nothing) for alpha 0
// and for unknown modes.
bool DrawSurface(TSurface& dest, ISurface* src, const TRect& src_rect, const TRect& dest_rect,
                 uint8_t alpha, uint8_t blend_mode);
// Plain copy of the words (alpha bytes included), after clipping; false when nothing remains.
bool CopyPixels(TSurface& dest, ISurface* src, const TRect& src_rect, const TRect& dest_rect);
// One pass of FillColor: clips DestRect with the mask's rectangle, then picks the fill path.
// False for a null mask, a fully clipped rectangle, mode 6 and unknown modes.
bool FillColorCore(TSurface& dest, uint32_t color, ISurface* mask, const TRect& mask_rect,
                   const TRect& dest_rect, uint8_t alpha, uint8_t blend_mode);

namespace blend {

// The row paths of Draw.
enum ImagePath : int {
  kCopy,             // mode 0 without source alpha at C = 255, and mode 6
  kConstAlpha,       // mode 0, source without alpha, C < 255
  kPixelAlpha,       // mode 0, source with alpha, C = 255
  kPixelAlphaConst,  // mode 0, source with alpha, C < 255
  kScreen,           // modes 1-5
  kOverlay,
  kLinearLight,
  kAddition,
  kMaxOpaque,
  kImagePathCount
};

// The row paths of FillColor.
enum FillPath : int {
  kFillSolid,           // mode 0, mask without alpha, EA = 255
  kFillConstAlpha,      // mode 0, mask without alpha, EA < 255
  kFillMaskAlpha,       // mode 0, mask with alpha, EA = 255
  kFillMaskAlphaConst,  // mode 0, mask with alpha, EA < 255
  kFillScreen,          // modes 1-5
  kFillOverlay,
  kFillLinearLight,
  kFillAddition,
  kFillMaxOpaque,
  kFillPathCount
};

// Blends N source pixels into N destination pixels. C is the constant alpha; dst_alpha says
// whether the destination keeps alpha; src_alpha whether the source has it (modes 1-5 take a
// source without alpha as opaque; mode 0 has a path for each case and ignores it).
using ImageRowProc = void (*)(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                              bool src_alpha);
// Blends Color through N mask pixels into N destination pixels. C is EA for mode 0 and the
// constant alpha for modes 1-5; the solid and constant fills do not read the mask.
using ColorRowProc = void (*)(uint32_t* dst, const uint32_t* mask, int n, uint32_t color,
                              unsigned c, bool dst_alpha);

// Copies Rows rows of N words, each row Step words after the one before (in its own surface);
// the rows of a rectangle in one call, for the path whose rows cost little each.
using CopyRectProc = void (*)(uint32_t* dst, size_t dst_step, const uint32_t* src, size_t src_step,
                              int n, int rows);

struct TBlendKernels {
  const char* name;
  ImageRowProc image[kImagePathCount];
  ColorRowProc color[kFillPathCount];
  // The rows of image[kCopy], top to bottom.
  CopyRectProc copy_rect;
};

// The plain per-pixel loops.
const TBlendKernels& ReferenceKernels() noexcept;
// Every table this processor can run: the reference first, then the vector ones.
std::vector<const TBlendKernels*> AvailableKernels();
// The table drawing uses: the widest vector table the processor runs.
const TBlendKernels& ActiveKernels() noexcept;
// Makes drawing use Kernels (benchmarks compare tables; null restores the default).
void SelectKernels(const TBlendKernels* kernels) noexcept;

// The vector tables (blend_simd.cpp); AVX2 is null when the processor lacks it.
const TBlendKernels& Sse2Kernels() noexcept;
const TBlendKernels* Avx2Kernels() noexcept;

}  // namespace blend
}  // namespace zk
