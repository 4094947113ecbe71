/*
 * Checks that LogIgnoredFailure writes its line through a sink set with SetLogSink, and that a
 * report repeated with the same description is logged only once.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zk {
namespace {

TEST(LogIgnoredFailure, SaysWhatFailedAndWhyOncePerReport) {
  std::vector<std::string> log;
  auto old_sink = SetLogSink([&](const std::string& line) { log.push_back(line); });
  const std::runtime_error failure("Invalid variant type conversion");
  for (int frame = 0; frame < 3; ++frame) {
    LogIgnoredFailure("setting \"zoomx\" of zoom \"z1\"", failure);
    LogIgnoredFailure("setting \"zoomy\" of zoom \"z1\"", failure);
  }
  SetLogSink(old_sink);
  // Three rounds of two reports make six calls but only two lines, one for each distinct
  // description.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0],
            "setting \"zoomx\" of zoom \"z1\" failed and was ignored (Invalid variant type "
            "conversion)");
  EXPECT_EQ(log[1].rfind("setting \"zoomy\"", 0), 0u) << log[1];
}

}  // namespace
}  // namespace zk
