/*
 * Hands out float handles for surfaces, each packing the slot number plus one in its low 12 bits
 * and the slot's generation in the next 12. Released slots are reused from a free list, last
 * released first, with the generation advanced, so older handles fail the check in SlotOf that Get
 * and Release share.
 */
#include "functions/surface_handles.h"

#include <cmath>

namespace zk {

namespace {

// With 12 slot bits and numbers starting at 1, slot 4094 is the highest that fits (4094 + 1 = 4095
// = kSlotMask), matching kCapacity.
constexpr uint32_t kSlotBits = 12;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = (1u << 12) - 1;

}  // namespace

float TSurfaceHandleTable::Add(const Ref<ISurface>& surface) {
  if (!surface) return 0;
  int slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if (static_cast<int>(slots_.size()) >= kCapacity) return 0;
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.surface = surface;
  // Slot numbers start at 1, so that no live handle is 0.
  return static_cast<float>((s.generation << kSlotBits) | static_cast<uint32_t>(slot + 1));
}

int TSurfaceHandleTable::SlotOf(float handle) const {
  // Rejects 0, negatives, fractions, NaN (every comparison with it fails) and values at or above
  // 2^24 before any decoding.
  if (!(handle >= 1.0f && handle < 16777216.0f) || handle != std::floor(handle)) return -1;
  const auto bits = static_cast<uint32_t>(handle);
  const int slot = static_cast<int>(bits & kSlotMask) - 1;
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return -1;
  const Slot& s = slots_[static_cast<size_t>(slot)];
  if (!s.surface || s.generation != (bits >> kSlotBits)) return -1;
  return slot;
}

void TSurfaceHandleTable::Release(float handle) {
  const int slot = SlotOf(handle);
  if (slot < 0) return;
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.surface.reset();
  // Wraps at 12 bits to keep handles below 2^24.
  s.generation = (s.generation + 1) & kGenerationMask;
  free_.push_back(slot);
}

Ref<ISurface> TSurfaceHandleTable::Get(float handle) const {
  const int slot = SlotOf(handle);
  return slot < 0 ? nullptr : slots_[static_cast<size_t>(slot)].surface;
}

void TSurfaceHandleTable::Clear() {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].surface)
      Release(static_cast<float>((slots_[i].generation << kSlotBits) | (i + 1)));
}

int TSurfaceHandleTable::Count() const {
  int n = 0;
  for (const Slot& s : slots_)
    if (s.surface) ++n;
  return n;
}

}  // namespace zk
