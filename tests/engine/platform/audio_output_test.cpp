/*
 * Tests TAudioDevice with two outputs. The headless output renders the mixer's stereo frames for
 * the milliseconds passed to Advance, or an exact count through RenderFrames, and keeps them for
 * TakeCaptured while capture is on; the tests keep a raw pointer to it after handing ownership to
 * the device. The SDL output is driven through SDL environment variables. An unknown driver checks
 * that a failing Init leaves the other calls harmless. The disk driver writes the output to a
 * temporary file, which is compared with frame counts read around each mixer step.
 */
#include "engine/platform/audio_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/audio_device.h"
#include "engine/platform/mixer.h"
#include "support/test_sounds.h"

namespace zk {
namespace {

TEST(HeadlessAudioOutputTest, RendersTheFramesOfTheTimeThatPassed) {
  auto output = std::make_unique<THeadlessAudioOutput>();
  // The raw pointer stays valid while audio owns the output.
  THeadlessAudioOutput* headless = output.get();
  TAudioDevice audio(std::move(output));
  headless->SetCapture(true);
  headless->Advance(100);  // closed: nothing
  EXPECT_TRUE(headless->TakeCaptured().empty());

  ASSERT_TRUE(audio.Init());
  for (int i = 0; i < 1000; ++i) headless->Advance(1);
  // 1000 steps of 1 ms render exactly one second, kMixRate stereo frames, so the part-frames of
  // each millisecond are not lost.
  EXPECT_EQ(headless->TakeCaptured().size(), 2u * kMixRate);
  headless->Advance(7);
  headless->Advance(3);
  // 7 ms and 3 ms together give the 441 frames of 10 ms.
  EXPECT_EQ(headless->TakeCaptured().size(), 2u * 441);
  headless->RenderFrames(5);
  // RenderFrames ignores the clock: 5 frames, 10 floats.
  EXPECT_EQ(headless->TakeCaptured().size(), 10u);
  // FramesRendered counts every frame since Init: the one second, the 10 ms and the 5 frames.
  EXPECT_EQ(audio.Mixer().FramesRendered(), std::uint64_t(kMixRate + 441 + 5));

  headless->SetCapture(false);
  headless->Advance(50);
  EXPECT_TRUE(headless->TakeCaptured().empty());
}

TEST(HeadlessAudioOutputTest, PlaysWhatTheMixerHolds) {
  auto output = std::make_unique<THeadlessAudioOutput>();
  THeadlessAudioOutput* headless = output.get();
  TAudioDevice audio(std::move(output));
  ASSERT_TRUE(audio.Init());
  headless->SetCapture(true);
  auto wav = test::ConstantWav(16384, 100);
  TMixer& mixer = audio.Mixer();
  AudioHandle ch =
      mixer.SampleGetChannel(mixer.SampleLoad(wav.data(), wav.size(), 1, kAudioLoop), false);
  mixer.ChannelPlay(ch, true);
  // Three 10 ms windows of 441 frames each, the middle one paused, make 1323 frames.
  headless->Advance(10);
  audio.Pause();
  headless->Advance(10);
  audio.Start();
  headless->Advance(10);
  auto out = headless->TakeCaptured();
  ASSERT_EQ(out.size(), 2u * 1323);
  // A ConstantWav of 16384 plays at 0.5.
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[2 * 500], 0.0f);  // paused
  EXPECT_EQ(out.back(), 0.5f);
}

TEST(AudioDeviceTest, FreeReleasesEverythingAndInitWorksAgain) {
  TAudioDevice audio(std::make_unique<THeadlessAudioOutput>());
  EXPECT_FALSE(audio.IsInitialized());
  ASSERT_TRUE(audio.Init());
  // A second Init on a device that is already initialized also succeeds.
  EXPECT_TRUE(audio.Init());
  auto wav = test::ConstantWav(16384, 100);
  AudioHandle sample = audio.Mixer().SampleLoad(wav.data(), wav.size(), 1, 0);
  AudioHandle ch = audio.Mixer().SampleGetChannel(sample, false);
  ASSERT_NE(ch, 0u);
  audio.Free();
  EXPECT_FALSE(audio.IsInitialized());
  // After Free, handles from before are no longer valid: the channel lookup gives 0 and the
  // attribute query fails.
  EXPECT_EQ(audio.Mixer().SampleGetChannel(sample, false), 0u);
  EXPECT_FALSE(audio.Mixer().ChannelGetAttributes(ch, nullptr, nullptr));
  EXPECT_TRUE(audio.Init());
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // Restores in reverse order, so a name set twice ends with the value it had before the first
    // Set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SdlAudioOutputTest, WithoutADeviceInitFailsAndNothingElseDoes) {
  ScopedEnv env;
  env.Set("SDL_AUDIODRIVER", "no-such-driver");
  TAudioDevice audio(CreateSdlAudioOutput());
  EXPECT_FALSE(audio.Init());
  EXPECT_FALSE(audio.IsInitialized());
  // After a failed Init, Free, Start and Pause must still run through.
  audio.Free();
  audio.Start();
  audio.Pause();
}

// Waits, with a deadline, until SDL's audio thread has had the mixer render `frames` more frames.
void WaitForFrames(const TMixer& mixer, std::uint64_t frames) {
  // Counts from the frames rendered at the time of the call; 20 s allows for a slow audio thread.
  const std::uint64_t target = mixer.FramesRendered() + frames;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (mixer.FramesRendered() < target) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the audio thread stopped rendering";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

double Rms(const std::vector<float>& v, std::uint64_t from, std::uint64_t to) {
  double sum = 0;
  // from and to are frames, and samples are interleaved stereo, so frame f starts at index 2f.
  for (std::uint64_t i = 2 * from; i < 2 * to; ++i) sum += double(v[i]) * v[i];
  return std::sqrt(sum / double(2 * (to - from)));
}

bool AllZero(const std::vector<float>& v, std::uint64_t from, std::uint64_t to) {
  for (std::uint64_t i = 2 * from; i < 2 * to; ++i)
    if (v[i] != 0.0f) return false;
  return true;
}

TEST(SdlAudioOutputTest, SoundAndMusicReachTheDeviceAndStopping) {
  char path[] = "/tmp/zk_disk_audio_XXXXXX";
  // mkstemp makes a unique empty file; only its name is needed, so the descriptor is closed and
  // SDL writes to the path.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ScopedEnv env;
  env.Set("SDL_AUDIODRIVER", "disk");
  env.Set("SDL_DISKAUDIOFILE", path);
  env.Set("SDL_DISKAUDIODELAY", "1");  // ms per buffer: many times faster than real time

  auto sound = test::ReadSourceFile("data/sounds/whoosh.wav");
  auto tune = test::ReadSourceFile("data/music/tune.mod");
  ASSERT_FALSE(sound.empty());
  ASSERT_FALSE(tune.empty());

  // Each step takes effect at a frame between the counts read just before and just after it.
  struct Mark {
    std::uint64_t before, after;
  };
  // Reads FramesRendered before and after an action, since the audio thread keeps rendering while
  // the action runs.
  auto step = [](TMixer& mixer, auto action) {
    Mark m{mixer.FramesRendered(), 0};
    action();
    m.after = mixer.FramesRendered();
    return m;
  };
  Mark play_sound, stop_sound, play_music, stop_music;
  std::uint64_t total = 0;
  {
    TAudioDevice audio(CreateSdlAudioOutput());
    ASSERT_TRUE(audio.Init());
    TMixer& mixer = audio.Mixer();
    AudioHandle sample = mixer.SampleLoad(sound.data(), sound.size(), 1, kAudioLoop);
    AudioHandle music = mixer.MusicLoad(tune.data(), tune.size(), kAudioLoop | kAudioMusicRamp);
    ASSERT_NE(sample, 0u);
    ASSERT_NE(music, 0u);
    AudioHandle ch = mixer.SampleGetChannel(sample, false);

    // Each wait lets a known stretch render: 0.1 s of silence, 0.5 s of sound, 0.2 s of silence,
    // 0.5 s of music, then 0.2 s of silence.
    WaitForFrames(mixer, kMixRate / 10);
    play_sound = step(mixer, [&] { mixer.ChannelPlay(ch, true); });
    WaitForFrames(mixer, kMixRate / 2);
    stop_sound = step(mixer, [&] { mixer.ChannelStop(ch); });
    WaitForFrames(mixer, kMixRate / 5);
    play_music = step(mixer, [&] { mixer.ChannelPlay(music, true); });
    WaitForFrames(mixer, kMixRate / 2);
    stop_music = step(mixer, [&] { mixer.ChannelStop(music); });
    WaitForFrames(mixer, kMixRate / 5);
    audio.Free();
    // Read after Free, so total covers every frame the mixer gave SDL.
    total = mixer.FramesRendered();
  }

  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::remove(path);
  // The file is read as interleaved stereo floats; a trailing part-float is dropped.
  std::vector<float> file(bytes.size() / sizeof(float));
  std::memcpy(file.data(), bytes.data(), file.size() * sizeof(float));
  const std::uint64_t file_frames = file.size() / 2;
  // SDL may write silence before the first callback; everything after is the mixer's output.
  ASSERT_GE(file_frames, total);
  // lead counts the frames SDL wrote before the mixer's first frame; at maps a mixer frame count
  // to a frame in the file.
  const std::uint64_t lead = file_frames - total;
  auto at = [&](std::uint64_t mixer_frame) { return lead + mixer_frame; };

  // Each range runs from the after mark of one step to the before mark of the next, so frames
  // rendered while a step was taking effect are left out.
  EXPECT_TRUE(AllZero(file, 0, at(play_sound.before)));
  EXPECT_GT(Rms(file, at(play_sound.after), at(stop_sound.before)), 0.02);
  EXPECT_TRUE(AllZero(file, at(stop_sound.after), at(play_music.before)));
  EXPECT_GT(Rms(file, at(play_music.after), at(stop_music.before)), 0.02);
  EXPECT_TRUE(AllZero(file, at(stop_music.after), file_frames));
}

}  // namespace
}  // namespace zk
