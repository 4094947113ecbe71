/*
 * Tests a collection that keeps surfaces under names matched without regard to case and finds them
 * by name or by position, and a surface writing its statistics into a parameter list. The first
 * test covers dropped null and duplicate entries, misses that return null, the collection's own
 * reference, and a second delete that throws. The second test checks the three statistics in their
 * order, and that a null list or one whose writes throw makes GetStatistics return false instead
 * of passing the exception on.
 */
#include "engine/surface_collection.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/params.h"
#include "support/surface_util.h"

namespace zk {
namespace {

using test::MakeSurface;

TEST(SurfaceCollection, AddsAndFindsByNameOrPosition) {
  auto list = Create<TSurfaceCollection>();
  auto spark = MakeSurface(2, 2, true), smoke = MakeSurface(3, 3, true);
  list->AddSurface(spark, "Spark");
  list->AddSurface(nullptr, "nothing");
  list->AddSurface(smoke, "smoke");
  list->AddSurface(MakeSurface(1, 1, true), "SPARK");  // the name is taken: the first stays
  // Of the four additions only spark and smoke are kept: the null surface is skipped and "SPARK"
  // clashes with "Spark".
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetSurface(Variant("spark")), spark);
  EXPECT_EQ(list->GetSurface(Variant(int32_t{1})), smoke);
  EXPECT_EQ(list->GetSurface(Variant("fire")), nullptr);
  // Position 2 is one past the last entry, so it misses just as an unknown name does.
  EXPECT_EQ(list->GetSurface(Variant(int32_t{2})), nullptr);
  EXPECT_EQ(list->IndexOf("SMOKE"), 1);

  // The collection holds a reference of its own until the surface leaves it.
  const int held = spark->RefCount();
  list->Delete(Variant("spark"));
  EXPECT_EQ(spark->RefCount(), held - 1);
  // After the first delete the name is gone, so the second delete throws instead of doing nothing.
  EXPECT_THROW(list->Delete(Variant("spark")), Exception);
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

// A parameter list whose every write fails.
class TFailingParams : public TParamCollection {
 public:
  void SetValue(const std::string&, const Variant&) override { throw Exception("read only"); }
};

TEST(SurfaceCollection, StatisticsGoIntoParameters) {
  auto s = MakeSurface(4, 4, true);
  *s->GetPixelAddress(1, 1) = 0xFF000000;
  *s->GetPixelAddress(2, 1) = 0x11000000;
  auto params = CreateParamCollection();
  // With threshold 0x10 both set pixels are opaque (alphas 0xFF and 0x11 lie above it) and the 14
  // zero pixels are transparent, which gives 16, 14 and 2.
  EXPECT_TRUE(s->GetStatistics(params.get(), 0x10));
  ASSERT_EQ(params->GetCount(), 3);
  const char* names[] = {"PixelsCount", "TransparentCount", "OpaqueCount"};
  const int32_t values[] = {16, 14, 2};
  for (int i = 0; i < 3; ++i) {
    Ref<IParam> p = params->GetParam(Variant(int32_t{i}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetName(), names[i]);
    EXPECT_EQ(p->GetValue().Type(), VarType::Int32);
    EXPECT_EQ(p->GetValue().ToInt(), values[i]);
  }
  EXPECT_FALSE(s->GetStatistics(nullptr, 0));
  auto failing = Create<TFailingParams>();
  // SetValue throws on the first write, and GetStatistics reports this as false.
  EXPECT_FALSE(s->GetStatistics(failing.get(), 0));
}

}  // namespace
}  // namespace zk
