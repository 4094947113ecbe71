/*
 * Draws, copies and fills pixels. DrawSurface, CopyPixels and FillColorCore clip their rectangles,
 * choose a row path from the blend mode and alpha, and hand the rows to a procedure taken from a
 * kernel table. The reference table built here loops over the per-pixel formulas. The active table
 * is the one given to SelectKernels, or else the widest vector table, picked on first use. A
 * self-draw whose clipped rectangles overlap uses the reference table instead. Rectangles spanning
 * whole rows of both surfaces run as one long row; otherwise each surface's pointer steps by its
 * own width.
 */
#include "engine/blend.h"

#include "engine/blend_pixel.h"

namespace zk {
namespace blend {
namespace {

using namespace blend_pixel;

// ---- Reference row procedures: one plain loop per path ----

void CopyRow(uint32_t* dst, const uint32_t* src, int n, unsigned, bool, bool) {
  // C and both alpha flags are ignored: whole words are copied, alpha bytes included.
  for (int i = 0; i < n; ++i) dst[i] = src[i];
}

void BlendRowConstAlpha(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                        bool) {
  // The last flag (src_alpha) is unused, because mode 0 takes this path only for a source without
  // alpha.
  for (int i = 0; i < n; ++i) dst[i] = ConstAlpha(dst[i], src[i], static_cast<int>(c), dst_alpha);
}

void BlendRowPixelAlpha(uint32_t* dst, const uint32_t* src, int n, unsigned, bool dst_alpha, bool) {
  // C is not read, because this path is taken only at alpha 255.
  for (int i = 0; i < n; ++i) dst[i] = PixelAlpha(dst[i], src[i], dst_alpha);
}

void BlendRowPixelAlphaConst(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                             bool) {
  for (int i = 0; i < n; ++i)
    dst[i] = PixelAlphaConst(dst[i], src[i], static_cast<int>(c), dst_alpha);
}

// Modes 1-4 change only pixels whose source alpha is not 0.
template <uint32_t (*F)(uint32_t, uint32_t, int, bool)>
void ModeRow(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
             bool src_alpha) {
  for (int i = 0; i < n; ++i) {
    // A source without alpha counts as 255, so every pixel changes; with alpha, only pixels of
    // source alpha 0 are left.
    const int sa = SourceAlpha(src[i], src_alpha);
    if (sa == 0) continue;
    // The effective alpha is shifted, not divided: C = 255 and sa = 255 give (255*255)>>8 = 254.
    dst[i] = F(dst[i], src[i], (static_cast<int>(c) * sa) >> 8, dst_alpha);
  }
}

void BlendRowScreen(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                    bool src_alpha) {
  ModeRow<Screen>(dst, src, n, c, dst_alpha, src_alpha);
}
void BlendRowOverlay(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                     bool src_alpha) {
  ModeRow<Overlay>(dst, src, n, c, dst_alpha, src_alpha);
}
void BlendRowLinearLight(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                         bool src_alpha) {
  ModeRow<LinearLight>(dst, src, n, c, dst_alpha, src_alpha);
}
void BlendRowAddition(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                      bool src_alpha) {
  ModeRow<Addition>(dst, src, n, c, dst_alpha, src_alpha);
}

// Max opaque looks at every pixel, also those with source alpha 0.
void BlendRowMaxOpaque(uint32_t* dst, const uint32_t* src, int n, unsigned c, bool dst_alpha,
                       bool src_alpha) {
  for (int i = 0; i < n; ++i) {
    // Nothing is skipped here: with a = 0, MaxOpaque still writes any pixel whose destination
    // alpha is 0, since A(d) > a fails.
    const int a = (static_cast<int>(c) * SourceAlpha(src[i], src_alpha)) >> 8;
    dst[i] = MaxOpaque(dst[i], src[i], a, dst_alpha);
  }
}

void CopyRect(uint32_t* dst, size_t dst_step, const uint32_t* src, size_t src_step, int n,
              int rows) {
  // The two pointers advance by their own surface widths, so the surfaces may differ in width;
  // CopyRow ignores the 255 and flags.
  for (; rows > 0; --rows, dst += dst_step, src += src_step) CopyRow(dst, src, n, 255, true, true);
}

void FillRowSolid(uint32_t* dst, const uint32_t*, int n, uint32_t color, unsigned, bool dst_alpha) {
  // The mask is not read; without destination alpha the stored alpha is forced to 255.
  for (int i = 0; i < n; ++i) dst[i] = FillSolid(color, dst_alpha);
}

void FillRowConstAlpha(uint32_t* dst, const uint32_t*, int n, uint32_t color, unsigned ea,
                       bool dst_alpha) {
  for (int i = 0; i < n; ++i)
    dst[i] = FillConstAlpha(dst[i], color, static_cast<int>(ea), dst_alpha);
}

void FillRowMaskAlpha(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned,
                      bool dst_alpha) {
  // Each pixel uses the alpha byte of its own mask word.
  for (int i = 0; i < n; ++i) dst[i] = FillMaskAlpha(dst[i], color, A(mask[i]), dst_alpha);
}

void FillRowMaskAlphaConst(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned ea,
                           bool dst_alpha) {
  for (int i = 0; i < n; ++i)
    dst[i] = FillMaskAlphaConst(dst[i], color, static_cast<int>(ea), A(mask[i]), dst_alpha);
}

// Colour rows of modes 1-4: the colour's alpha scaled by C (a shift), then by the mask; pixels
// whose mask alpha is 0 are left.
template <uint32_t (*F)(uint32_t, uint32_t, int, bool)>
void ColorModeRow(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                  bool dst_alpha) {
  // k is computed once per row: C = 128 and colour alpha 255 give k = 127, and a mask alpha of 255
  // then gives (127*255)>>8 = 126.
  const int k = (static_cast<int>(c) * A(color)) >> 8;
  for (int i = 0; i < n; ++i) {
    const int ma = A(mask[i]);
    if (ma == 0) continue;
    dst[i] = F(dst[i], color, (k * ma) >> 8, dst_alpha);
  }
}

void BlendColorRowScreen(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                         bool dst_alpha) {
  ColorModeRow<Screen>(dst, mask, n, color, c, dst_alpha);
}
void BlendColorRowOverlay(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                          bool dst_alpha) {
  ColorModeRow<Overlay>(dst, mask, n, color, c, dst_alpha);
}
void BlendColorRowLinearLight(uint32_t* dst, const uint32_t* mask, int n, uint32_t color,
                              unsigned c, bool dst_alpha) {
  ColorModeRow<LinearLight>(dst, mask, n, color, c, dst_alpha);
}
void BlendColorRowAddition(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                           bool dst_alpha) {
  ColorModeRow<Addition>(dst, mask, n, color, c, dst_alpha);
}

// Max opaque ignores the colour's own alpha.
void BlendColorRowMaxOpaque(uint32_t* dst, const uint32_t* mask, int n, uint32_t color, unsigned c,
                            bool dst_alpha) {
  for (int i = 0; i < n; ++i)
    dst[i] = MaxOpaque(dst[i], color, (static_cast<int>(c) * A(mask[i])) >> 8, dst_alpha);
}

// Entries are indexed by ImagePath and FillPath, so their order must follow those enums.
const TBlendKernels kReference = {
    "reference",
    {CopyRow, BlendRowConstAlpha, BlendRowPixelAlpha, BlendRowPixelAlphaConst, BlendRowScreen,
     BlendRowOverlay, BlendRowLinearLight, BlendRowAddition, BlendRowMaxOpaque},
    {FillRowSolid, FillRowConstAlpha, FillRowMaskAlpha, FillRowMaskAlphaConst, BlendColorRowScreen,
     BlendColorRowOverlay, BlendColorRowLinearLight, BlendColorRowAddition, BlendColorRowMaxOpaque},
    CopyRect,
};

// Null means DefaultKernels; only SelectKernels sets it.
const TBlendKernels* g_selected = nullptr;

const TBlendKernels& DefaultKernels() noexcept {
  // A static local, so the choice is made on the first call and kept; g_selected overrides it
  // without changing it.
  static const TBlendKernels* best = Avx2Kernels() ? Avx2Kernels() : &Sse2Kernels();
  return *best;
}

}  // namespace

const TBlendKernels& ReferenceKernels() noexcept {
  return kReference;
}

std::vector<const TBlendKernels*> AvailableKernels() {
  std::vector<const TBlendKernels*> all{&kReference};
  // The SSE2 table is listed only when it is a separate table from the reference, so no table
  // appears twice.
  if (&Sse2Kernels() != &kReference) all.push_back(&Sse2Kernels());
  if (Avx2Kernels()) all.push_back(Avx2Kernels());
  return all;
}

const TBlendKernels& ActiveKernels() noexcept {
  return g_selected ? *g_selected : DefaultKernels();
}

void SelectKernels(const TBlendKernels* kernels) noexcept {
  g_selected = kernels;
}

}  // namespace blend

namespace {

// A surface drawn onto itself with overlapping rectangles must see each pixel as the plain
// top-to-bottom, left-to-right walk leaves it; only the reference loops promise that.
const blend::TBlendKernels& KernelsFor(const TSurface& dest, ISurface* src, const TRect& s,
                                       const TRect& d) {
  TRect both;
  // The intersection written to both is not used; only whether the clipped rectangles meet
  // matters.
  if (SameObject(src, &dest) && IntersectRect(s, d, both)) return blend::ReferenceKernels();
  return blend::ActiveKernels();
}

// Whole rows of both surfaces follow each other without gaps, so a rectangle that spans them
// is one long row (every path works pixel by pixel).
bool WholeRows(const TSurface& dest, ISurface* src, const TRect& s, const TRect& d) {
  // A width equal to the surface width means the clipped rectangle starts at column 0, so
  // consecutive rows are adjacent in memory.
  return d.Width() == dest.GetWidth() && s.Width() == src->GetWidth();
}

void RunImageRows(blend::ImageRowProc row, TSurface& dest, ISurface* src, const TRect& s,
                  const TRect& d, unsigned c) {
  const bool dst_alpha = dest.GetHasAlpha(), src_alpha = src->GetHasAlpha();
  const int n = d.Width();
  // The long row starts at Row(d.Top) without adding Left, since Left is 0 here; n times the
  // height pixels go in one call.
  if (WholeRows(dest, src, s, d))
    return row(dest.Row(d.Top), src->GetScanLine(s.Top), n * d.Height(), c, dst_alpha, src_alpha);
  // Rows follow each other at the width of their surface: one look-up of each first row.
  uint32_t* dst_row = dest.Row(d.Top) + d.Left;
  const uint32_t* src_row = src->GetScanLine(s.Top) + s.Left;
  const size_t dst_step = static_cast<size_t>(dest.GetWidth());
  const size_t src_step = static_cast<size_t>(src->GetWidth());
  // Counts down the destination height; both pointers move on by their own surface widths.
  for (int32_t y = d.Height(); y > 0; --y, dst_row += dst_step, src_row += src_step)
    row(dst_row, src_row, n, c, dst_alpha, src_alpha);
}

// The copy path: one long row for whole rows, otherwise the rows of the rectangle in one call.
void RunCopy(const blend::TBlendKernels& kernels, TSurface& dest, ISurface* src, const TRect& s,
             const TRect& d) {
  if (WholeRows(dest, src, s, d))
    return RunImageRows(kernels.image[blend::kCopy], dest, src, s, d, 255);
  // copy_rect steps through the rows itself, sparing one call per row.
  kernels.copy_rect(dest.Row(d.Top) + d.Left, static_cast<size_t>(dest.GetWidth()),
                    src->GetScanLine(s.Top) + s.Left, static_cast<size_t>(src->GetWidth()),
                    d.Width(), d.Height());
}

}  // namespace

bool CopyPixels(TSurface& dest, ISurface* src, const TRect& src_rect, const TRect& dest_rect) {
  TRect s, d;
  // Returns false when clipping leaves nothing, before any pixel is touched.
  if (!ClipDrawRects(dest, src, src_rect, dest_rect, s, d)) return false;
  RunCopy(KernelsFor(dest, src, s, d), dest, src, s, d);
  return true;
}

bool DrawSurface(TSurface& dest, ISurface* src, const TRect& src_rect, const TRect& dest_rect,
                 uint8_t alpha, uint8_t blend_mode) {
  TRect s, d;
  if (!ClipDrawRects(dest, src, src_rect, dest_rect, s, d)) return false;
  // Alpha 0 draws nothing but still reports success once clipping has passed.
  if (alpha == 0) return true;
  int path;
  if (blend_mode == bmNormal) {
    // For example, a source without alpha at alpha 255 becomes a plain copy; at 128 it takes the
    // constant-alpha path.
    if (src->GetHasAlpha())
      path = alpha == 255 ? blend::kPixelAlpha : blend::kPixelAlphaConst;
    else
      path = alpha == 255 ? blend::kCopy : blend::kConstAlpha;
  } else if (blend_mode == bmBltFast) {
    // The alpha is not applied on this path.
    path = blend::kCopy;
  } else if (blend_mode >= bmScreen && blend_mode <= bmMaxOpaque) {
    // bmScreen..bmMaxOpaque map in order onto kScreen..kMaxOpaque, so the two orders must agree.
    path = blend::kScreen + (blend_mode - bmScreen);
  } else {
    // Any other mode draws nothing and still returns true.
    return true;
  }
  const blend::TBlendKernels& kernels = KernelsFor(dest, src, s, d);
  if (path == blend::kCopy)
    RunCopy(kernels, dest, src, s, d);
  else
    RunImageRows(kernels.image[path], dest, src, s, d, alpha);
  return true;
}

bool FillColorCore(TSurface& dest, uint32_t color, ISurface* mask, const TRect& mask_rect,
                   const TRect& dest_rect, uint8_t alpha, uint8_t blend_mode) {
  TRect m, d;
  if (!ClipDrawRects(dest, mask, mask_rect, dest_rect, m, d)) return false;
  int path;
  unsigned c = alpha;
  if (blend_mode == bmNormal) {
    // A division here, unlike the shift of modes 1-4.
    const unsigned ea = alpha * (color >> 24) / 255;
    if (mask->GetHasAlpha())
      path = ea == 255 ? blend::kFillMaskAlpha : blend::kFillMaskAlphaConst;
    else
      path = ea == 255 ? blend::kFillSolid : blend::kFillConstAlpha;
    // Mode 0 passes EA as C; modes 1-5 keep the raw alpha, and ColorModeRow folds in the colour's
    // alpha.
    c = ea;
  } else if (blend_mode >= bmScreen && blend_mode <= bmMaxOpaque) {
    path = blend::kFillScreen + (blend_mode - bmScreen);
  } else {
    // Unlike DrawSurface, an unknown mode returns false here.
    return false;
  }
  // The mask stands in as the source in the overlap check, since it may be the destination surface
  // itself.
  const blend::ColorRowProc row = KernelsFor(dest, mask, m, d).color[path];
  const bool dst_alpha = dest.GetHasAlpha();
  const int n = d.Width();
  // The same whole-row shortcut as for images: one call covering every row.
  if (WholeRows(dest, mask, m, d)) {
    row(dest.Row(d.Top), mask->GetScanLine(m.Top), n * d.Height(), color, c, dst_alpha);
    return true;
  }
  uint32_t* dst_row = dest.Row(d.Top) + d.Left;
  const uint32_t* mask_row = mask->GetScanLine(m.Top) + m.Left;
  const size_t dst_step = static_cast<size_t>(dest.GetWidth());
  const size_t mask_step = static_cast<size_t>(mask->GetWidth());
  // Rows are stepped as in RunImageRows, with the mask pointer following the mask's own width.
  for (int32_t y = d.Height(); y > 0; --y, dst_row += dst_step, mask_row += mask_step)
    row(dst_row, mask_row, n, color, c, dst_alpha);
  return true;
}

}  // namespace zk
