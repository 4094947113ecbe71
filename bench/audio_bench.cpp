// Mixing speed of the audio mixer, in multiples of real time: how many seconds of audio one second
// of processor time renders. Goal for each mix: at least 100 times real time (on a loaded 8-core
// machine the slowest, 16 sounds with the module, reached about 520 times), so that mixing takes
// at most 1% of a core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/platform/mixer.h"

namespace {

using zk::bench::ReadSourceFile;

constexpr int kSeconds = 10;

// 16 looping sound channels with assorted volumes and pans, a few of them sliding, plus the
// module tune when with_music. False (with the state told why) when a file is missing or does
// not load.
bool Setup(benchmark::State& state, zk::TMixer& mixer, int sound_channels, bool with_music) {
  const char* files[] = {"data/sounds/whoosh.wav", "data/sounds/chime.ogg", "data/sounds/click.wav",
                         "data/sounds/fanfare.ogg"};
  std::vector<zk::AudioHandle> samples;
  for (const char* f : files) {
    auto bytes = ReadSourceFile(f);
    zk::AudioHandle sample =
        bytes.empty() ? 0 : mixer.SampleLoad(bytes.data(), bytes.size(), 4, zk::kAudioLoop);
    if (!sample) {
      state.SkipWithError((std::string("sound not loaded: ") + f).c_str());
      return false;
    }
    samples.push_back(sample);
  }
  for (int i = 0; i < sound_channels; ++i) {
    zk::AudioHandle ch = mixer.SampleGetChannel(samples[std::size_t(i) % samples.size()], false);
    mixer.ChannelSetAttributes(ch, 40 + i * 3, -90 + i * 12);
    if (i % 4 == 0) mixer.ChannelSlideAttributes(ch, 100, 90, kSeconds * 1000);
    mixer.ChannelPlay(ch, true);
  }
  if (with_music) {
    auto tune = ReadSourceFile("data/music/tune.mod");
    zk::AudioHandle music = tune.empty() ? 0
                                         : mixer.MusicLoad(tune.data(), tune.size(),
                                                           zk::kAudioLoop | zk::kAudioMusicRamp);
    if (!music) {
      state.SkipWithError("module not loaded: data/music/tune.mod");
      return false;
    }
    mixer.ChannelPlay(music, true);
  }
  return true;
}

void MixTenSeconds(benchmark::State& state, int sound_channels, bool with_music) {
  zk::TMixer mixer;
  if (!Setup(state, mixer, sound_channels, with_music)) return;
  std::vector<float> buffer(2 * 1024);
  double loudness = 0;
  for (auto _ : state) {
    // An audio device asks for 1024 frames at a time.
    for (int done = 0; done < kSeconds * zk::kMixRate; done += 1024) {
      mixer.Render(buffer.data(), 1024);
      benchmark::DoNotOptimize(buffer.data());
      loudness += std::fabs(buffer[0]) + std::fabs(buffer[1023]) + std::fabs(buffer[2047]);
    }
  }
  // Mixing silence costs next to nothing and would stand for a mixer far faster than ours.
  if (!(loudness > 0)) state.SkipWithError("the mix is silent");
  state.counters["x_realtime"] = benchmark::Counter(double(kSeconds) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_Mix16SoundsAndModule(benchmark::State& state) {
  MixTenSeconds(state, 16, true);
}
void BM_Mix16Sounds(benchmark::State& state) {
  MixTenSeconds(state, 16, false);
}
void BM_MixModule(benchmark::State& state) {
  MixTenSeconds(state, 0, true);
}

BENCHMARK(BM_Mix16SoundsAndModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix16Sounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixModule)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zk::bench::TCheckingReporter reporter;
  const int status = zk::bench::RunBenchmarks(argc, argv, reporter, 3, "0.5");
  std::printf("\n");
  for (const char* name : {"BM_Mix16SoundsAndModule", "BM_Mix16Sounds", "BM_MixModule"})
    zk::bench::CheckGoal(std::string(name) + " speed", reporter.Median(name, "x_realtime"),
                         "x real", zk::bench::EGoal::AtLeast, 100);
  return status == 0 && zk::bench::FailureCount() == 0 ? 0 : 1;
}
