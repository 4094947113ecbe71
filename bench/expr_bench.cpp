// Evaluating compiled expressions, in nanoseconds per evaluation, beside muparser on the same
// expressions in the same run: one that folds to a constant, the swinging-widget line with its
// time input changing, and one of 20 operators over six variables. Each result is checked
// against the value it must have before anything is timed; the table at the end gives the
// ratio of the medians of interleaved, repeated runs (above 1: ours is faster), each beside its
// goal. The goals lie below the ratios reached on a loaded 8-core machine (folded 0.93-1.33,
// swing 1.05-2.01, twenty operators 1.14-1.62): evaluations of a few nanoseconds are noisy.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <cmath>
#include <cstdio>

#include "bench/bench_support.h"
#include "functions/expr_parser.h"

namespace {

const char kFolded[] = "2 * pi * 3 + sqrt(16) - 1";
const char kFoldedMu[] = "2 * _pi * 3 + sqrt(16) - 1";
const char kSwing[] = "x := 100 + 50 * sin(t / 1000)";
const char kSwingMu[] = "x = 100 + 50 * sin(t / 1000)";
const char kTwenty[] =
    "(a + b) * (c - d) + e * f - a / b + c * d - e + f * a - b * c + d / e - f + a * b - c";

// Stops the benchmark unless Got is Want (single precision for ours).
bool Expect(benchmark::State& state, double got, double want) {
  if (std::fabs(got - want) <= 1e-4 * std::fabs(want)) return true;
  state.SkipWithError(("wrong value " + std::to_string(got)).c_str());
  return false;
}

void BM_Zimbrok_Folded(benchmark::State& state) {
  zk::TExpressionParser p;
  int k = p.AddExpression(kFolded);
  if (!Expect(state, p.Evaluate(k), 6 * M_PI + 3)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.Evaluate(k));
}
BENCHMARK(BM_Zimbrok_Folded);

void BM_MuParser_Folded(benchmark::State& state) {
  mu::Parser p;
  p.SetExpr(kFoldedMu);
  if (!Expect(state, p.Eval(), 6 * M_PI + 3)) return;
  for (auto _ : state) benchmark::DoNotOptimize(p.Eval());
}
BENCHMARK(BM_MuParser_Folded);

void BM_Zimbrok_Swing(benchmark::State& state) {
  zk::TExpressionParser p;
  float x = 0, t = 0;
  p.DefineVariable("x", &x);
  p.DefineVariable("t", &t);
  int k = p.AddExpression(kSwing);
  t = 500;
  if (!Expect(state, p.Evaluate(k), 100 + 50 * std::sin(0.5)) || !Expect(state, x, p.Evaluate(k)))
    return;
  for (auto _ : state) {
    t += 10;
    benchmark::DoNotOptimize(p.Evaluate(k));
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(BM_Zimbrok_Swing);

void BM_MuParser_Swing(benchmark::State& state) {
  mu::Parser p;
  double x = 0, t = 0;
  p.DefineVar("x", &x);
  p.DefineVar("t", &t);
  p.SetExpr(kSwingMu);
  t = 500;
  if (!Expect(state, p.Eval(), 100 + 50 * std::sin(0.5)) || !Expect(state, x, p.Eval())) return;
  for (auto _ : state) {
    t += 10;
    benchmark::DoNotOptimize(p.Eval());
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(BM_MuParser_Swing);

template <typename T>
double TwentyValue(const T* v) {
  const double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5];
  return (a + b) * (c - d) + e * f - a / b + c * d - e + f * a - b * c + d / e - f + a * b - c;
}

void BM_Zimbrok_TwentyOperators(benchmark::State& state) {
  zk::TExpressionParser p;
  float v[6] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
  const char* names[6] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) p.DefineVariable(names[i], &v[i]);
  int k = p.AddExpression(kTwenty);
  if (!Expect(state, p.Evaluate(k), TwentyValue(v))) return;
  for (auto _ : state) {
    v[0] += 1;
    benchmark::DoNotOptimize(p.Evaluate(k));
  }
  state.counters["steps"] = p.OperationCount(k);
}
BENCHMARK(BM_Zimbrok_TwentyOperators);

void BM_MuParser_TwentyOperators(benchmark::State& state) {
  mu::Parser p;
  double v[6] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
  const char* names[6] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) p.DefineVar(names[i], &v[i]);
  p.SetExpr(kTwenty);
  if (!Expect(state, p.Eval(), TwentyValue(v))) return;
  for (auto _ : state) {
    v[0] += 1;
    benchmark::DoNotOptimize(p.Eval());
  }
}
BENCHMARK(BM_MuParser_TwentyOperators);

}  // namespace

int main(int argc, char** argv) {
  zk::bench::TCheckingReporter reporter;
  const int status = zk::bench::RunBenchmarks(argc, argv, reporter, 9, "0.1");
  std::printf("\n%-28s %9s  %-28s %9s\n", "ours", "ns", "reference", "ns");
  const struct {
    const char* name;
    double goal;
  } pairs[] = {{"Folded", 0.75}, {"Swing", 0.8}, {"TwentyOperators", 0.9}};
  for (const auto& p : pairs) {
    const std::string ours = std::string("BM_Zimbrok_") + p.name;
    const std::string ref = std::string("BM_MuParser_") + p.name;
    std::printf("%-28s %9.2f  %-28s %9.2f\n", ours.c_str(), reporter.Median(ours, "cpu_time"),
                ref.c_str(), reporter.Median(ref, "cpu_time"));
  }
  std::printf("\n");
  for (const auto& p : pairs) {
    const double a = reporter.Median(std::string("BM_Zimbrok_") + p.name, "cpu_time");
    const double b = reporter.Median(std::string("BM_MuParser_") + p.name, "cpu_time");
    // Speed ratio: the reference's time over ours.
    zk::bench::CheckGoal(std::string(p.name) + ": muparser's time / ours",
                         a > 0 && b > 0 ? b / a : -1, "x", zk::bench::EGoal::AtLeast, p.goal);
  }
  return status == 0 && zk::bench::FailureCount() == 0 ? 0 : 1;
}
