// Evaluating compiled expressions, in nanoseconds per evaluation, beside muparser on the same
// expressions in the same run: one that folds to a constant, the swinging-widget line with its
// time input changing, and one of 20 operators over six variables.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include "functions/expr_parser.h"

namespace {

const char kFolded[] = "2 * pi * 3 + sqrt(16) - 1";
const char kFoldedMu[] = "2 * _pi * 3 + sqrt(16) - 1";
const char kSwing[] = "x := 100 + 50 * sin(t / 1000)";
const char kSwingMu[] = "x = 100 + 50 * sin(t / 1000)";
const char kTwenty[] =
    "(a + b) * (c - d) + e * f - a / b + c * d - e + f * a - b * c + d / e - f + a * b - c";

void BM_Zimbrok_Folded(benchmark::State& state) {
  zk::TExpressionParser p;
  int k = p.AddExpression(kFolded);
  for (auto _ : state) benchmark::DoNotOptimize(p.Evaluate(k));
}
BENCHMARK(BM_Zimbrok_Folded);

void BM_MuParser_Folded(benchmark::State& state) {
  mu::Parser p;
  p.SetExpr(kFoldedMu);
  p.Eval();
  for (auto _ : state) benchmark::DoNotOptimize(p.Eval());
}
BENCHMARK(BM_MuParser_Folded);

void BM_Zimbrok_Swing(benchmark::State& state) {
  zk::TExpressionParser p;
  float x = 0, t = 0;
  p.DefineVariable("x", &x);
  p.DefineVariable("t", &t);
  int k = p.AddExpression(kSwing);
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
  p.Eval();
  for (auto _ : state) {
    t += 10;
    benchmark::DoNotOptimize(p.Eval());
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(BM_MuParser_Swing);

void BM_Zimbrok_TwentyOperators(benchmark::State& state) {
  zk::TExpressionParser p;
  float v[6] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
  const char* names[6] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) p.DefineVariable(names[i], &v[i]);
  int k = p.AddExpression(kTwenty);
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
  p.Eval();
  for (auto _ : state) {
    v[0] += 1;
    benchmark::DoNotOptimize(p.Eval());
  }
}
BENCHMARK(BM_MuParser_TwentyOperators);

}  // namespace

BENCHMARK_MAIN();
