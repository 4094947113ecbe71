#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "core/object.h"

namespace zk {

// Query for lists walked every frame: the answer depends only on the object's class (the offset
// between two subobjects is fixed by the layout of the complete object), so the dynamic_cast,
// which searches the class's whole base graph, runs once per class and its result is
// remembered. Only for complete objects (not from a constructor or destructor of P's class).
// The same answer as a plain pointer, no reference taken: for checks that call nothing which
// could release the object.
template <class I>
I* QueryPointerByClass(IInterface* p) noexcept {
  if (!p) return nullptr;
  // Per class seen lately: whether it has interface I, and where. A slot holds one class;
  // another class falling on it replaces it.
  struct TKnown {
    const std::type_info* type = nullptr;
    bool found = false;
    std::ptrdiff_t offset = 0;
  };
  thread_local TKnown known[64];
  const std::type_info* type = &typeid(*p);
  TKnown& slot = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) % 64];
  if (slot.type != type) {
    I* found = dynamic_cast<I*>(p);
    slot.type = type;
    slot.found = found != nullptr;
    slot.offset = found ? reinterpret_cast<char*>(found) - reinterpret_cast<char*>(p) : 0;
  }
  if (!slot.found) return nullptr;
  return reinterpret_cast<I*>(reinterpret_cast<char*>(p) + slot.offset);
}
template <class I>
Ref<I> QueryByClass(IInterface* p) noexcept {
  return Ref<I>(QueryPointerByClass<I>(p));
}
template <class I>
Ref<I> QueryByClass(const Ref<IInterface>& p) noexcept {
  return QueryByClass<I>(p.get());
}

}  // namespace zk
