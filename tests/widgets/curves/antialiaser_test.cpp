#include "widgets/curves/antialiaser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zk {
namespace {

struct Report {
  int32_t x, y;
  float coverage;
};

// An accumulator whose reports are kept in order.
struct Recorder {
  explicit Recorder(int32_t width = 1, float feather = 1.0f)
      : aa(
            width,
            [this](int32_t x, int32_t y, float c, ISurface*) {
              reports.push_back({x, y, c});
            },
            feather) {}
  std::vector<Report> reports;
  TAntialiaser aa;
};

float CoverageAt(const std::vector<Report>& reports, int32_t x, int32_t y) {
  for (const Report& r : reports) {
    if (r.x == x && r.y == y) return r.coverage;
  }
  return 0.0f;
}

TEST(AntialiaserTest, OneSampleFlushedGivesItsNeighbourhood) {
  Recorder rec;
  EXPECT_EQ(rec.aa.GetWindowSize(), 4);
  rec.aa.Plot(0.0f, 0.0f, nullptr);
  EXPECT_TRUE(rec.reports.empty());  // the first sample only places the window
  rec.aa.Flush(nullptr);
  // Measured around (0, 0), reported one pixel right of and below it; rows first.
  const float diagonal = 1.5f - std::sqrt(2.0f);
  const std::vector<std::pair<std::pair<int, int>, float>> expected = {
      {{0, 0}, diagonal}, {{1, 0}, 0.5f},     {{2, 0}, diagonal}, {{0, 1}, 0.5f},    {{1, 1}, 1.0f},
      {{2, 1}, 0.5f},     {{0, 2}, diagonal}, {{1, 2}, 0.5f},     {{2, 2}, diagonal}};
  ASSERT_EQ(rec.reports.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rec.reports[i].x, expected[i].first.first) << i;
    EXPECT_EQ(rec.reports[i].y, expected[i].first.second) << i;
    EXPECT_FLOAT_EQ(rec.reports[i].coverage, expected[i].second) << i;
  }
  // Cells keep their values after a flush; a reset forgets them.
  rec.reports.clear();
  rec.aa.Flush(nullptr);
  EXPECT_EQ(rec.reports.size(), expected.size());
  rec.reports.clear();
  rec.aa.Reset();
  rec.aa.Flush(nullptr);
  EXPECT_TRUE(rec.reports.empty());
}

TEST(AntialiaserTest, CoverageByDistanceAndFeather) {
  struct Case {
    float feather;
    float sample_x;  // one sample at (x, 0); the cell measured at (1, 0) reports pixel (2, 1)
    float coverage;  // 0: no report
  };
  const Case cases[] = {
      {1.0f, 0.6f, 1.0f},     // distance 0.4
      {1.0f, 0.0f, 0.5f},     // distance 1.0
      {1.0f, 0.25f, 0.75f},   // distance 0.75
      {1.0f, -0.5f, 0.0f},    // distance 1.5
      {0.0f, 0.6f, 1.0f},     // no feather: full coverage inside the radius
      {0.0f, 0.25f, 0.0f},    // and nothing beyond it
      {2.0f, -0.25f, 0.25f},  // a feather above 1 counts as 1
      {-1.0f, 0.25f, 0.0f},   // below 0 as 0
  };
  for (const Case& c : cases) {
    Recorder rec(1, c.feather);
    rec.aa.Plot(c.sample_x, 0.0f, nullptr);
    rec.aa.Flush(nullptr);
    EXPECT_FLOAT_EQ(CoverageAt(rec.reports, 2, 1), c.coverage)
        << "feather " << c.feather << " sample " << c.sample_x;
  }
}

TEST(AntialiaserTest, WindowReportsTheCellsItLeavesBehind) {
  const float d = 1.5f - std::sqrt(2.0f);          // a diagonal neighbour
  const float a = 1.5f - std::sqrt(1.21f + 1.0f);  // 1.1 across, 1 along
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> samples;
    std::vector<Report> last;  // what the last sample's move reports, in order
  };
  const Case cases[] = {
      {"same pixel", {{0.5f, 0.5f}, {0.9f, 0.2f}}, {}},
      // The column left behind, top to bottom; the cells remember every earlier sample.
      {"right", {{0, 0}, {0.3f, 0.2f}, {1, 0}}, {{0, 0, d}, {0, 1, 0.5f}, {0, 2, d}}},
      {"down", {{0, 0}, {0, 1}}, {{0, 0, d}, {1, 0, 0.5f}, {2, 0, d}}},
      {"left", {{5.9f, 5}, {4.9f, 5}}, {{8, 5, a}, {8, 6, 0.4f}, {8, 7, a}}},
      {"up", {{5, 5.9f}, {5, 4.9f}}, {{5, 8, a}, {6, 8, 0.4f}, {7, 8, a}}},
      // Right and down at once: the column, then the row of the moved window.
      {"diagonal", {{0, 0}, {1, 1}}, {{0, 0, d}, {0, 1, 0.5f}, {0, 2, d}, {1, 0, 0.5f}, {2, 0, d}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder rec;
    for (size_t i = 0; i + 1 < c.samples.size(); ++i) {
      rec.aa.Plot(c.samples[i].first, c.samples[i].second, nullptr);
    }
    EXPECT_TRUE(rec.reports.empty());
    rec.aa.Plot(c.samples.back().first, c.samples.back().second, nullptr);
    ASSERT_EQ(rec.reports.size(), c.last.size());
    for (size_t i = 0; i < c.last.size(); ++i) {
      EXPECT_EQ(rec.reports[i].x, c.last[i].x) << i;
      EXPECT_EQ(rec.reports[i].y, c.last[i].y) << i;
      EXPECT_NEAR(rec.reports[i].coverage, c.last[i].coverage, 1e-5) << i;
    }
  }
}

}  // namespace
}  // namespace zk
