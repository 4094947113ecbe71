/*
 * Collects what the function-scripted particle systems share. It turns cell values into colour
 * bytes and keeps a function's "surface" cell paired with a handle in that function's surface
 * table. It also writes property values into cells of the same name and draws one particle from
 * its output cells.
 */
#include "widgets/particles/particle_cells.h"

#include <algorithm>

#include "functions/cell_table.h"
#include "functions/surface_handles.h"
#include "widgets/widget.h"

namespace zk {

uint8_t ClampToByte(float value) noexcept {
  // For example, -3.2 gives 0 and 300.7 gives 255.
  return static_cast<uint8_t>(std::clamp(RoundToInt32(value), 0, 255));
}

void ReleaseFunctionSurface(IFunction* function) {
  if (!function) return;
  const float handle = function->GetValue("surface");
  // A handle of 0 means the cell holds no surface, so nothing is released.
  if (handle != 0.0f) {
    // Only a function that keeps a surface handle table can release the handle.
    if (auto* owner = dynamic_cast<ISurfaceHandleOwner*>(function)) {
      owner->ReleaseSurfaceHandle(handle);
    }
  }
  // The cell is cleared even when there was nothing to release.
  function->SetValue("surface", 0.0f);
}

void StoreFunctionSurface(IFunction* function, const Variant& value) {
  if (!function) return;
  // The previous surface is released first, so replacing a surface leaves no handle behind.
  ReleaseFunctionSurface(function);
  Ref<ISurface> surface =
      value.Type() == VarType::Interface ? Query<ISurface>(value.ToInterface()) : nullptr;
  auto* owner = dynamic_cast<ISurfaceHandleOwner*>(function);
  // Without a surface or a handle table, the cell stays at 0.
  if (!surface || !owner) return;
  const float handle = owner->AddSurfaceHandle(surface);
  function->SetValue("surface", handle);
  // Without a cell to hold it the handle could never be released again.
  if (function->GetValue("surface") != handle) owner->ReleaseSurfaceHandle(handle);
}

void OfferFunctionValue(IFunction* function, const std::string& name, const Variant& value) {
  // Interface values are skipped, since surfaces go through StoreFunctionSurface instead.
  if (!function || value.IsEmptyOrNull() || value.Type() == VarType::Interface) return;
  function->SetValue(name, static_cast<float>(value.ToDouble()));
}

void DrawParticleImage(ISurface* target, ISurface* image, int32_t x, int32_t y,
                       const TCellTable& cells, uint8_t draw_mode, uint8_t level,
                       uint8_t blend_mode) {
  if (!image || !target) return;
  const uint8_t a = ClampToByte(cells.Get(0, kParticleOutputAlpha));
  const int32_t w = image->GetWidth();
  const int32_t h = image->GetHeight();
  // The image is centred: width 10, x 100 and an output X of 5.4 give left = 100 - 5 + 5 = 100.
  const int64_t left = int64_t{x} - w / 2 + RoundToInt32(cells.Get(0, kParticleOutputX));
  const int64_t top = int64_t{y} - h / 2 + RoundToInt32(cells.Get(0, kParticleOutputY));
  const TRect dest{ClampCoord(left), ClampCoord(top), ClampCoord(left + w), ClampCoord(top + h)};
  const TRect source{0, 0, w, h};
  if (draw_mode == kParticleDrawCopyRect) {
    // The alpha is scaled by level: a = 255 and level 128 give (255 * 128) >> 8 = 127.
    target->Draw(image, source, dest, static_cast<uint8_t>((a * level) >> 8), blend_mode);
  } else {
    const uint32_t color = uint32_t{a} << 24 |
                           uint32_t{ClampToByte(cells.Get(0, kParticleOutputRed))} << 16 |
                           uint32_t{ClampToByte(cells.Get(0, kParticleOutputGreen))} << 8 |
                           ClampToByte(cells.Get(0, kParticleOutputBlue));
    // The fill takes its alpha from the colour and the level unscaled.
    target->FillColor(color, image, source, dest, level, blend_mode);
  }
}

}  // namespace zk
