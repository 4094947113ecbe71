#pragma once

#include <cstdint>
#include <string>

#include "core/params.h"
#include "core/persist_collections.h"
#include "core/variant.h"
#include "game/common/property_values.h"

namespace zk {

// Map-part definitions: the regions of the world, one per location of the world map. Each has
// a name (the location's name), a place in the sequence of regions ("order", from 1) and a
// number of levels ("levels"). Levels carry one global number across the game: the regions
// taken by order 1, 2, 3 ... hold consecutive blocks of numbers, each as long as the region's
// "levels"; an order no region has adds nothing.

// A region; its properties are the entries of its parameter collection.
class IMapPartDef : public virtual IParamsPropertyObject {};

// Element "map_part_def": "name", and "properties" with the "param" entries "order" and
// "levels".
class TMapPartDef : public TParamsPropertyObject, public virtual IMapPartDef {};

class IMapPartDefCollection : public virtual ICollection {
 public:
  // By position (from 0, in load order) or by name; null when there is none.
  virtual Ref<IMapPartDef> GetMapPartDef(const Variant& key) = 0;
  // Appends Def under its own name; null, or a name already present, adds nothing.
  virtual void AddMapPartDef(const Ref<IMapPartDef>& def) = 0;
  // The first region, in load order, whose "order" (0 when absent) equals Order; null when none.
  virtual Ref<IMapPartDef> GetMapPartDefByOrder(int32_t order) = 0;
  // Where LevelNumber lies relative to the named region: its position 1..levels inside it, 0
  // when it lies after the region, -1 when it lies before it or no region has that name.
  virtual int32_t GetLevelIndexInPart(const std::string& part_name, int32_t level_number) = 0;
  // The global number of Position inside the named region; Position unchanged when no region
  // has that name.
  virtual int32_t GetGlobalLevelNumber(const std::string& part_name, int32_t position) = 0;
};

// "map_part_defs" / "map_part_def"; regions keep their load order.
class TMapPartDefCollection : public TStaticCreationPersistItemCollection,
                              public virtual IMapPartDefCollection {
 public:
  void Init() override;
  void AddItem(const Ref<IInterface>& item) override;

  Ref<IMapPartDef> GetMapPartDef(const Variant& key) override;
  void AddMapPartDef(const Ref<IMapPartDef>& def) override;
  Ref<IMapPartDef> GetMapPartDefByOrder(int32_t order) override;
  int32_t GetLevelIndexInPart(const std::string& part_name, int32_t level_number) override;
  int32_t GetGlobalLevelNumber(const std::string& part_name, int32_t position) override;

 private:
  // The sum of "levels" of the regions GetMapPartDefByOrder gives for the orders 1 to
  // Order - 1.
  int64_t LevelsBefore(int32_t order);
};

}  // namespace zk
