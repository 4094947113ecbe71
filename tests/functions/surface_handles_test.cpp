#include "functions/surface_handles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zk {
namespace {

Ref<ISurface> NewSurface() {
  return Ref<ISurface>(Create<TSurface>());
}

TEST(SurfaceHandles, HandlesReachTheirSurfaceUntilReleased) {
  TSurfaceHandleTable table;
  Ref<ISurface> a = NewSurface(), b = NewSurface();
  const float ha = table.Add(a), hb = table.Add(b);
  EXPECT_NE(ha, 0.0f);
  EXPECT_NE(hb, ha);
  EXPECT_EQ(ha, std::floor(ha));  // whole numbers, which a float cell keeps exactly
  EXPECT_EQ(table.Get(ha), a);
  EXPECT_EQ(table.Get(hb), b);
  EXPECT_EQ(a->RefCount(), 2);  // the table holds a reference
  table.Release(ha);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(table.Get(ha), nullptr);
  // The slot is used again under a new generation: the old handle stays dead.
  const float hc = table.Add(a);
  EXPECT_NE(hc, ha);
  EXPECT_EQ(table.Get(ha), nullptr);
  EXPECT_EQ(table.Get(hc), a);
  table.Release(ha);  // stale: nothing happens
  EXPECT_EQ(table.Get(hc), a);
  EXPECT_EQ(table.Count(), 2);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Get(hb), nullptr);
  EXPECT_EQ(b->RefCount(), 1);
}

TEST(SurfaceHandles, NumbersThatAreNoHandlesFindNothing) {
  TSurfaceHandleTable table;
  const float h = table.Add(NewSurface());
  EXPECT_EQ(table.Add(nullptr), 0.0f);
  for (float v : {0.0f, -h, h + 0.5f, h + 4096.0f, 1e30f, std::numeric_limits<float>::infinity(),
                  std::nanf(""), 3.0f})
    EXPECT_EQ(table.Get(v), nullptr) << v;
  EXPECT_TRUE(table.Get(h));
}

TEST(SurfaceHandles, FullTableRefusesAndGenerationsWrap) {
  TSurfaceHandleTable table;
  Ref<ISurface> s = NewSurface();
  std::vector<float> handles;
  for (int i = 0; i < TSurfaceHandleTable::kCapacity; ++i) handles.push_back(table.Add(s));
  EXPECT_EQ(table.Add(s), 0.0f);
  for (float h : handles) EXPECT_LT(h, 16777216.0f);
  table.Clear();
  // Many reuses of one slot: handles stay below 2^24 and the latest one alone is live.
  float last = 0;
  for (int i = 0; i < 5000; ++i) {
    float h = table.Add(s);
    ASSERT_LT(h, 16777216.0f);
    ASSERT_GT(h, 0.0f);
    if (i > 0) {
      EXPECT_EQ(table.Get(last), nullptr);
    }
    table.Release(h);
    last = h;
  }
}

}  // namespace
}  // namespace zk
