/*
 * Stores surfaces as plain interfaces in the owned collection and queries them back as surfaces on
 * lookup; null surfaces are skipped.
 */
#include "engine/surface_collection.h"

namespace zk {

Ref<ISurface> TSurfaceCollection::GetSurface(const Variant& key) {
  return Query<ISurface>(items_.GetItem(key));
}

void TSurfaceCollection::AddSurface(const Ref<ISurface>& surface, const std::string& name) {
  if (!surface) return;
  items_.Add(Ref<IInterface>(surface.get()), false, name);
}

}  // namespace zk
