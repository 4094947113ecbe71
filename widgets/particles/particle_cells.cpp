#include "widgets/particles/particle_cells.h"

#include <algorithm>

#include "functions/cell_table.h"
#include "functions/surface_handles.h"

namespace zk {

uint8_t ClampToByte(float value) noexcept {
  return static_cast<uint8_t>(std::clamp(RoundToInt32(value), 0, 255));
}

void ReleaseFunctionSurface(IFunction* function) {
  if (!function) return;
  const float handle = function->GetValue("surface");
  if (handle != 0.0f) {
    if (auto* owner = dynamic_cast<ISurfaceHandleOwner*>(function)) {
      owner->ReleaseSurfaceHandle(handle);
    }
  }
  function->SetValue("surface", 0.0f);
}

void StoreFunctionSurface(IFunction* function, const Variant& value) {
  if (!function) return;
  ReleaseFunctionSurface(function);
  Ref<ISurface> surface =
      value.Type() == VarType::Interface ? Query<ISurface>(value.ToInterface()) : nullptr;
  auto* owner = dynamic_cast<ISurfaceHandleOwner*>(function);
  if (!surface || !owner) return;
  const float handle = owner->AddSurfaceHandle(surface);
  function->SetValue("surface", handle);
  // Without a cell to hold it the handle could never be released again.
  if (function->GetValue("surface") != handle) owner->ReleaseSurfaceHandle(handle);
}

void OfferFunctionValue(IFunction* function, const std::string& name, const Variant& value) {
  if (!function || value.IsEmptyOrNull() || value.Type() == VarType::Interface) return;
  function->SetValue(name, static_cast<float>(value.ToDouble()));
}

}  // namespace zk
