/*
 * Keeps the world's regions in load order and converts between a level's global number and its
 * position inside a region. It uses each region's "order" and "levels" values, read as integer
 * properties with 0 as the default.
 */
#include "game/common/map_part_defs.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace zk {

namespace {

int32_t OrderOf(IMapPartDef* def) {
  return GetIntegerProperty(def, "order", 0);
}

int32_t LevelsOf(IMapPartDef* def) {
  return GetIntegerProperty(def, "levels", 0);
}

// Example: a position of 2147483647 plus 5 earlier levels clamps to 2147483647 instead of
// wrapping.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TMapPartDefCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "map_part_defs";
  item_tag_ = "map_part_def";
  // These tags and the class tell the persistent collection what its stored elements are named and
  // what object each item becomes.
  item_class_ = ClassOf<TMapPartDef>();
}

void TMapPartDefCollection::AddItem(const Ref<IInterface>& item) {
  // Loaded items go through AddMapPartDef, so an item that does not query as IMapPartDef adds
  // nothing.
  AddMapPartDef(Query<IMapPartDef>(item));
}

Ref<IMapPartDef> TMapPartDefCollection::GetMapPartDef(const Variant& key) {
  return Query<IMapPartDef>(items_.GetItem(key));
}

void TMapPartDefCollection::AddMapPartDef(const Ref<IMapPartDef>& def) {
  if (def) AddNamedItem(def);
}

Ref<IMapPartDef> TMapPartDefCollection::GetMapPartDefByOrder(int32_t order) {
  for (int i = 0; i < GetCount(); ++i) {
    Ref<IMapPartDef> def = GetMapPartDef(Variant(int32_t{i}));
    if (def && OrderOf(def.get()) == order) return def;
  }
  return nullptr;
}

int64_t TMapPartDefCollection::LevelsBefore(int32_t order) {
  // The same sum as taking GetMapPartDefByOrder(k) for k = 1 .. Order - 1, in one pass over the
  // list: the first region of each order counts. A huge order from the data costs nothing.
  int64_t sum = 0;
  std::unordered_set<int32_t> counted;
  for (int i = 0; i < GetCount(); ++i) {
    Ref<IMapPartDef> def = GetMapPartDef(Variant(int32_t{i}));
    if (!def) continue;
    const int32_t k = OrderOf(def.get());
    // Orders below 1 never count, and a later region with an order already counted is skipped.
    // Example: A has order 1 and 5 levels, B and C both have order 2 with 3 and 7 levels, and D
    // has order 3; LevelsBefore(3) is 5 + 3 = 8.
    if (k < 1 || k >= order || !counted.insert(k).second) continue;
    sum += LevelsOf(def.get());
  }
  return sum;
}

int32_t TMapPartDefCollection::GetLevelIndexInPart(const std::string& part_name,
                                                   int32_t level_number) {
  Ref<IMapPartDef> part = GetMapPartDef(Variant(part_name));
  if (!part) return -1;
  const int64_t position = int64_t{level_number} - LevelsBefore(OrderOf(part.get()));
  const int64_t levels = LevelsOf(part.get());
  // With D holding 4 levels: level 10 gives position 2, level 13 gives 5, which is over 4, so the
  // result is 0, and level 8 gives 0, so the result is -1.
  if (position > levels) return 0;
  if (position < 1) return -1;
  return static_cast<int32_t>(position);
}

int32_t TMapPartDefCollection::GetGlobalLevelNumber(const std::string& part_name,
                                                    int32_t position) {
  Ref<IMapPartDef> part = GetMapPartDef(Variant(part_name));
  if (!part) return position;
  // Example: position 2 in D gives 2 + 8 = 10; the 64-bit sum is clamped into the int32 range.
  return ClampToInt32(int64_t{position} + LevelsBefore(OrderOf(part.get())));
}

}  // namespace zk
