// Mixing speed of the audio mixer, in multiples of real time: how many seconds of audio one second
// of processor time renders.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/mixer.h"

namespace {

std::vector<char> ReadData(const std::string& relative) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + relative, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

constexpr int kSeconds = 10;

// 16 looping sound channels with assorted volumes and pans, a few of them sliding, plus the
// module tune when with_music.
void Setup(zk::TMixer& mixer, int sound_channels, bool with_music) {
  const char* files[] = {"data/sounds/whoosh.wav", "data/sounds/chime.ogg", "data/sounds/click.wav",
                         "data/sounds/fanfare.ogg"};
  std::vector<zk::AudioHandle> samples;
  for (const char* f : files) {
    auto bytes = ReadData(f);
    samples.push_back(mixer.SampleLoad(bytes.data(), bytes.size(), 4, zk::kAudioLoop));
  }
  for (int i = 0; i < sound_channels; ++i) {
    zk::AudioHandle ch = mixer.SampleGetChannel(samples[std::size_t(i) % samples.size()], false);
    mixer.ChannelSetAttributes(ch, 40 + i * 3, -90 + i * 12);
    if (i % 4 == 0) mixer.ChannelSlideAttributes(ch, 100, 90, kSeconds * 1000);
    mixer.ChannelPlay(ch, true);
  }
  if (with_music) {
    auto tune = ReadData("data/music/tune.mod");
    zk::AudioHandle music =
        mixer.MusicLoad(tune.data(), tune.size(), zk::kAudioLoop | zk::kAudioMusicRamp);
    mixer.ChannelPlay(music, true);
  }
}

void MixTenSeconds(benchmark::State& state, int sound_channels, bool with_music) {
  zk::TMixer mixer;
  Setup(mixer, sound_channels, with_music);
  std::vector<float> buffer(2 * 1024);
  for (auto _ : state) {
    // An audio device asks for 1024 frames at a time.
    for (int done = 0; done < kSeconds * zk::kMixRate; done += 1024) {
      mixer.Render(buffer.data(), 1024);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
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

BENCHMARK_MAIN();
