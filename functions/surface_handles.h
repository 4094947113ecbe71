#pragma once

#include <cstdint>
#include <vector>

#include "core/object.h"
#include "engine/surface.h"

namespace zk {

// Surfaces reached from float cells. A cell cannot hold a reference, so it holds a handle: a
// whole number below 2^24 (which a float keeps exactly) made of a slot number and the slot's
// generation. 0 means no surface; a handle whose slot was released since, or any other number,
// answers no surface, so a stale or made-up cell value is harmless.
class TSurfaceHandleTable {
 public:
  static constexpr int kCapacity = 4095;

  // Keeps a reference to Surface and answers its handle; 0 for a null surface or a full table.
  float Add(const Ref<ISurface>& surface);
  // Drops the reference of a live handle; nothing for any other value.
  void Release(float handle);
  // The surface of a live handle; null otherwise.
  Ref<ISurface> Get(float handle) const;
  // Drops every reference; handles given out before answer nothing afterwards.
  void Clear();
  int Count() const;

 private:
  struct Slot {
    Ref<ISurface> surface;
    uint32_t generation = 0;
  };
  // The slot a handle designates while it is live, else -1.
  int SlotOf(float handle) const;

  std::vector<Slot> slots_;
  std::vector<int> free_;
};

// Implemented by functions: the surface table that the cells of a tree of functions share.
// The owner of a function (a particle system, say) puts its surface in the table and stores
// the handle in a cell; the function kind that samples pictures reads it back from there.
class ISurfaceHandleOwner : public virtual IInterface {
 public:
  virtual float AddSurfaceHandle(const Ref<ISurface>& surface) = 0;
  virtual void ReleaseSurfaceHandle(float handle) = 0;
  virtual Ref<ISurface> SurfaceOfHandle(float handle) = 0;
};

}  // namespace zk
