// Memory of the sample game at its main screen, on the built data root with the headless
// platform: the game is started once in this process, the main screen runs for a second, and the
// anonymous memory the process then holds (the private dirty pages that belong to no file: the
// heap with the pictures' pixels, stacks, written data of the libraries) is read from the system.
// Pages of files are left out: those of a program just built count as dirty until the system has
// written them. The figure counts the whole process, this program's own few megabytes included,
// and is checked against its goal. Resident memory and the heap are shown beside it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "core/object.h"
#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "game/register_game.h"
#include "shell/game.h"
#include "shell/shell_settings.h"
#include "tests/support/lent_platform.h"

namespace zk {
namespace {

// Anonymous memory of the process at the main screen, in megabytes: half of what it was while
// every level's pictures were decoded at start (64 MB).
constexpr double kAnonymousGoalMb = 32;

// A field of /proc/self/smaps_rollup in megabytes; negative when it cannot be read.
double RollupMb(const std::string& field) {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
    std::istringstream words(line.substr(field.size() + 1));
    double kb = -1;
    words >> kb;
    return kb / 1024;
  }
  return -1;
}

// The program's start-up of the units, as its main runs it.
void StartUnits() {
  ClearObjectRegistry();
  RegisterProgramClasses();
  InitPlatformUtilities();
  InitGameSettings();
  CreateGlobalOptions();
}

// Distinct colours in the presented frame: a blank or failed frame has one or two.
size_t FrameColours(const THeadlessPlatform& p) {
  std::set<uint32_t> seen;
  for (size_t i = 0; i < p.Frame().size() && seen.size() < 64; i += 97) seen.insert(p.Frame()[i]);
  return seen.size();
}

struct TFigures {
  double anonymous_mb = -1, rss_mb = -1, heap_mb = -1;
};
TFigures g_figures;

// Starts the game once, with a fresh player folder and a current profile, up to the main screen;
// runs it for a second and reads the figures there.
void BM_PrivateMemoryAtMainScreen(benchmark::State& state) {
  char folder[] = "/tmp/zk-bench-XXXXXX";
  const std::string home = mkdtemp(folder) ? folder : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("ZIMBROK_DATA_DIR", bench::BuildDir().c_str(), 1);
  std::string failure;
  for (auto _ : state) {
    StartUnits();
    THeadlessPlatform platform(1280, 1024);
    SetPlatformFactory([&platform] { return std::make_unique<test::TLentPlatform>(platform); });
    Ref<TEngine> engine = Create<TEngine>();
    auto top = [&]() -> std::string {
      TGame* game = dynamic_cast<TGame*>(engine->GetGame().get());
      IGSCollection* stack = game ? game->GetScreenStack() : nullptr;
      if (!stack || stack->GetCount() == 0) return "";
      Ref<IGameScreenSlave> s = stack->GetGameScreen(Variant(stack->GetCount() - 1));
      return s ? s->GetName() : "";
    };
    auto tick = [&] {
      platform.AdvanceMilliseconds(10);
      engine->EngineTick();
    };
    if (!engine->Initialize(gMainDataFile)) {
      failure = "engine start failed: " + engine->StartFailure();
    } else {
      engine->SetRunning(true);
      if (!engine->ApplyDisplayOptions()) failure = "no display";
    }
    if (failure.empty()) {
      TGame& game = *dynamic_cast<TGame*>(engine->GetGame().get());
      game.GetUserProfiles()->GetOrCreateProfile("Bench");
      game.GetUserProfiles()->SetCurrentProfile("Bench");
      for (int t = 0; t < 20000 && top() != "GS_Main"; t += 10) tick();
      for (int t = 0; t < 1000; t += 10) tick();
      if (top() != "GS_Main")
        failure = "start-up ended on \"" + top() + "\", not the main screen";
      else if (FrameColours(platform) < 8)
        failure = "the main screen shows next to nothing";
    }
    if (failure.empty()) {
      g_figures.anonymous_mb = RollupMb("Anonymous");
      g_figures.rss_mb = RollupMb("Rss");
      const struct mallinfo2 heap = mallinfo2();
      g_figures.heap_mb = static_cast<double>(heap.arena + heap.hblkhd) / (1 << 20);
    }
    engine->Finish();
    engine.reset();
    SetPlatformFactory({});
    DestroyGlobalOptions();
    ResetShellSettings();
    ResetEngineSettings();
    ClearObjectRegistry();
  }
  std::error_code ec;
  if (!home.empty()) std::filesystem::remove_all(home, ec);
  if (!failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  state.counters["anonymous_MB"] = g_figures.anonymous_mb;
  state.counters["resident_MB"] = g_figures.rss_mb;
  state.counters["heap_MB"] = g_figures.heap_mb;
}
// Once: the figures are those of the first start of the game in a fresh process.
BENCHMARK(BM_PrivateMemoryAtMainScreen)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  zk::bench::TCheckingReporter reporter;
  const int status = zk::bench::RunBenchmarks(argc, argv, reporter, 1, "0.01");
  std::printf("\nresident %.1f MB, heap %.1f MB\n", zk::g_figures.rss_mb, zk::g_figures.heap_mb);
  zk::bench::CheckGoal("anonymous memory at the main screen", zk::g_figures.anonymous_mb, "MB",
                       zk::bench::EGoal::AtMost, zk::kAnonymousGoalMb);
  return status == 0 && zk::bench::FailureCount() == 0 ? 0 : 1;
}
