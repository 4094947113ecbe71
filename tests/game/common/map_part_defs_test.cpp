#include "game/common/map_part_defs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hier_storage.h"
#include "support/found.h"

namespace zk {
namespace {

// A region element with the parameters given (either may be left out with nullptr).
std::string Region(const std::string& name, const char* order, const char* levels) {
  std::string xml = "<map_part_def name=\"" + name + "\"><properties>";
  if (order) xml += std::string("<param name=\"order\" value=\"") + order + "\"/>";
  if (levels) xml += std::string("<param name=\"levels\" value=\"") + levels + "\"/>";
  return xml + "</properties></map_part_def>";
}

Ref<TMapPartDefCollection> LoadRegions(const std::string& items) {
  Ref<IHierStorage> root = LoadHierStorageFromText("<map_part_defs>" + items + "</map_part_defs>");
  Ref<TMapPartDefCollection> defs = Create<TMapPartDefCollection>();
  defs->Load(root.get());
  return defs;
}

TEST(MapPartDefs, LevelNumbersRunOnFromRegionToRegion) {
  // Loaded out of order on purpose: the walks go by "order", never by position.
  auto defs = LoadRegions(Region("south", "3", "8") + Region("north", "1", "10") +
                          Region("middle", "2", "12"));
  struct Case {
    const char* region;
    int32_t level;
    int32_t index;
  };
  const Case index_cases[] = {
      {"middle", 11, 1},  {"middle", 22, 12}, {"middle", 23, 0}, {"middle", 10, -1},
      {"north", 1, 1},    {"north", 10, 10},  {"north", 11, 0},  {"north", 0, -1},
      {"south", 23, 1},   {"south", 30, 8},   {"south", 31, 0},  {"MIDDLE", 15, 5},
      {"nowhere", 5, -1},
  };
  for (const Case& c : index_cases)
    EXPECT_EQ(defs->GetLevelIndexInPart(c.region, c.level), c.index) << c.region << " " << c.level;
  EXPECT_EQ(defs->GetGlobalLevelNumber("south", 1), 23);
  EXPECT_EQ(defs->GetGlobalLevelNumber("north", 5), 5);
  EXPECT_EQ(defs->GetGlobalLevelNumber("middle", 12), 22);
  EXPECT_EQ(defs->GetGlobalLevelNumber("nowhere", 4), 4);
}

TEST(MapPartDefs, LookupByOrderTakesTheFirstLoaded) {
  auto defs = LoadRegions(Region("a", "2", "5") + Region("b", "2", "7") +
                          Region("c", nullptr, "4") + Region("d", "1", "3"));
  ASSERT_EQ(defs->GetCount(), 4);
  EXPECT_EQ(test::Found(defs->GetMapPartDefByOrder(2))->GetName(), "a");
  EXPECT_EQ(test::Found(defs->GetMapPartDefByOrder(1))->GetName(), "d");
  // Without "order" a region reads as order 0 and is found only by 0.
  EXPECT_EQ(test::Found(defs->GetMapPartDefByOrder(0))->GetName(), "c");
  EXPECT_FALSE(defs->GetMapPartDefByOrder(3));
  EXPECT_EQ(test::Found(defs->GetMapPartDef(Variant("B")))->GetName(), "b");
  EXPECT_EQ(test::Found(defs->GetMapPartDef(Variant(int32_t{3})))->GetName(), "d");
  EXPECT_FALSE(defs->GetMapPartDef(Variant(int32_t{4})));
  // Only the first region of order 2 counts for the regions after it: 3 + 5.
  auto later = LoadRegions(Region("a", "2", "5") + Region("b", "2", "7") + Region("d", "1", "3") +
                           Region("e", "3", "2"));
  EXPECT_EQ(later->GetGlobalLevelNumber("e", 1), 9);
  // The second region of order 2 counts the same blocks as the first.
  EXPECT_EQ(later->GetGlobalLevelNumber("b", 1), 4);
  // A region without order never counts for another, and its positions are the global numbers.
  EXPECT_EQ(defs->GetGlobalLevelNumber("c", 3), 3);
  EXPECT_EQ(defs->GetLevelIndexInPart("c", 4), 4);
  EXPECT_EQ(defs->GetGlobalLevelNumber("a", 1), 4);
}

TEST(MapPartDefs, GapsEmptyRegionsAndBadNumbers) {
  // Order 2 is missing: it counts 0 levels.
  auto gap = LoadRegions(Region("first", "1", "6") + Region("third", "3", "4"));
  EXPECT_EQ(gap->GetGlobalLevelNumber("third", 1), 7);
  EXPECT_EQ(gap->GetLevelIndexInPart("third", 7), 1);
  EXPECT_EQ(gap->GetLevelIndexInPart("third", 6), -1);

  // A region of no levels counts as passed from its start on.
  auto empty = LoadRegions(Region("first", "1", "6") + Region("none", "2", nullptr) +
                           Region("zero", "3", "0"));
  EXPECT_EQ(empty->GetLevelIndexInPart("none", 7), 0);
  EXPECT_EQ(empty->GetLevelIndexInPart("none", 100), 0);
  EXPECT_EQ(empty->GetLevelIndexInPart("none", 6), -1);
  EXPECT_EQ(empty->GetLevelIndexInPart("zero", 7), 0);

  // Numbers that are no integers read as 0; a huge order costs no long walk; sums beyond
  // 32 bits are clamped.
  auto odd = LoadRegions(Region("words", "first", "many") + Region("big", "1", "2147483647") +
                         Region("far", "2147483647", "1"));
  EXPECT_EQ(test::Found(odd->GetMapPartDefByOrder(0))->GetName(), "words");
  EXPECT_EQ(odd->GetGlobalLevelNumber("words", 2), 2);
  EXPECT_EQ(odd->GetGlobalLevelNumber("far", 1), 2147483647);
  EXPECT_EQ(odd->GetLevelIndexInPart("far", 2147483647), -1);
}

}  // namespace
}  // namespace zk
