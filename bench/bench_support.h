#pragma once

// What every benchmark program shares: where its data is (found from the build, never from
// the working folder), a run that fails loudly, and the median of repeated, interleaved runs.
//
// A program ends with status 1 when any benchmark reported an error (state.SkipWithError),
// when a check of its own failed (Fail), or when no benchmark ran at all; `make bench` stops on
// it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace zk::bench {

// The source tree (sample data as written) and the build tree (the built runtime data root),
// as the build that made this program knows them.
inline std::string SourceDir() {
  return ZK_BENCH_SOURCE_DIR;
}
inline std::string BuildDir() {
  return ZK_BENCH_BINARY_DIR;
}

// The bytes of a file of the source tree; empty when it cannot be read.
inline std::vector<char> ReadSourceFile(const std::string& relative) {
  std::ifstream in(SourceDir() + "/" + relative, std::ios::binary);
  if (!in) return {};
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

inline int& FailureCount() {
  static int count = 0;
  return count;
}

// Records a failed check of the program itself (data missing, nothing measured).
inline void Fail(const std::string& what) {
  std::fprintf(stderr, "BENCH FAILED: %s\n", what.c_str());
  ++FailureCount();
}

// Whether a figure has to reach its goal from below (a ratio of speed) or stay under it (a time).
enum class EGoal { AtLeast, AtMost };

// Prints a figure beside its goal and whether it was met; a missed goal, or a figure that was not
// measured (negative or not a number), counts as a failure of the program.
inline bool CheckGoal(const std::string& what, double figure, const char* unit, EGoal kind,
                      double goal) {
  const bool measured = figure >= 0;  // false for NaN too
  const bool met = measured && (kind == EGoal::AtLeast ? figure >= goal : figure <= goal);
  std::printf("%-44s %10.4f %-6s goal %s %.4f: %s\n", what.c_str(), measured ? figure : -1.0, unit,
              kind == EGoal::AtLeast ? "at least" : "at most", goal,
              !measured ? "NOT MEASURED"
              : met     ? "met"
                        : "MISSED");
  if (!met) Fail(what + (measured ? ": goal missed" : ": nothing measured"));
  return met;
}

// Console output, plus: every error a benchmark reports counts as a failure, and the median of
// each counter over the repetitions is kept for the program's own tables.
class TCheckingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) {
        Fail(r.benchmark_name() + ": " + r.error_message);
        continue;
      }
      ++reported_;
      const std::string name = r.run_name.str();
      const bool aggregate = r.run_type == Run::RT_Aggregate;
      // A benchmark run once has no aggregates: its one run stands for the median.
      if (aggregate ? r.aggregate_name != "median" : from_aggregate_.count(name) > 0) continue;
      if (aggregate) from_aggregate_[name] = true;
      // Also under the bare function name when options such as a minimum time were named.
      for (const std::string& key : {name, r.run_name.function_name}) {
        auto& m = medians_[key];
        for (const auto& [counter, c] : r.counters) m[counter] = c.value;
        m["cpu_time"] = r.GetAdjustedCPUTime();
        m["real_time"] = r.GetAdjustedRealTime();
      }
    }
  }

  // The median of Counter ("cpu_time" and "real_time" are there too) over the repetitions of
  // the benchmark Name; negative when it did not run.
  double Median(const std::string& name, const std::string& counter) const {
    auto it = medians_.find(name);
    if (it == medians_.end()) return -1;
    auto c = it->second.find(counter);
    return c == it->second.end() ? -1 : c->second;
  }

  int Reported() const { return reported_; }

 private:
  int reported_ = 0;
  std::map<std::string, std::map<std::string, double>> medians_;
  std::map<std::string, bool> from_aggregate_;
};

// Runs the registered benchmarks with the defaults of this project (repeated Repetitions
// times in random interleaved order, medians shown) unless the command line says otherwise;
// answers the program's exit status.
inline int RunBenchmarks(int argc, char** argv, TCheckingReporter& reporter, int repetitions = 5,
                         const char* min_time = "0.05") {
  std::vector<std::string> args{argv[0]};
  args.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
  args.push_back("--benchmark_enable_random_interleaving=true");
  args.push_back(std::string("--benchmark_min_time=") + min_time);
  args.push_back("--benchmark_display_aggregates_only=true");
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  std::vector<char*> ptrs;
  for (std::string& a : args) ptrs.push_back(a.data());
  int count = static_cast<int>(ptrs.size());
  benchmark::Initialize(&count, ptrs.data());
  if (benchmark::ReportUnrecognizedArguments(count, ptrs.data())) return 1;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0 || reporter.Reported() == 0) Fail("no benchmark ran");
  if (FailureCount() > 0) {
    std::fprintf(stderr, "%s: %d failure(s)\n", argv[0], FailureCount());
    return 1;
  }
  return 0;
}

}  // namespace zk::bench
