#pragma once

#include <string>

#include "core/persist_collections.h"
#include "core/variant.h"
#include "engine/surface.h"

namespace zk {

// Surfaces under names chosen by their owner (particle systems keep their particle images in
// one). Names compare as keys: ASCII letter case aside.
class ISurfaceCollection : public virtual ICollection {
 public:
  // The surface at a position or with a name; null when absent.
  virtual Ref<ISurface> GetSurface(const Variant& key) = 0;
  // Appends Surface under Name. A null surface, or a name already present, adds nothing.
  virtual void AddSurface(const Ref<ISurface>& surface, const std::string& name) = 0;
};

class TSurfaceCollection : public TCollection, public virtual ISurfaceCollection {
 public:
  Ref<ISurface> GetSurface(const Variant& key) override;
  void AddSurface(const Ref<ISurface>& surface, const std::string& name) override;
};

}  // namespace zk
