/*
 * Tests the software mixer by rendering interleaved stereo float frames and reading individual
 * samples back. Fixture helpers build WAV samples in memory: a looping constant 0.5, or a ramp
 * whose values give the play position. Each test loads a sample and gets a channel handle from it.
 * It then drives the channel through play, pause, stop, attribute sets and slides, and checks the
 * rendered output, the reported state and the reported attributes. Handle rules are also covered:
 * reuse of busy channels, stale and zero handles, and freeing. Module music is checked through the
 * same channel calls.
 */
#include "engine/platform/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/test_sounds.h"

namespace zk {
namespace {

constexpr int kHalf = 16384;  // 16-bit value that decodes to exactly 0.5
// Frames of ms milliseconds.
constexpr std::size_t Ms(std::size_t ms) {
  // Multiplying before dividing keeps the millisecond fraction; dividing by 1000 first would
  // truncate the per-millisecond frame count whenever kMixRate is not a multiple of 1000.
  return ms * kMixRate / 1000;
}

class MixerTest : public ::testing::Test {
 protected:
  // Frames of interleaved stereo.
  std::vector<float> Render(std::size_t frames) {
    // Two floats per frame: left at even indices, right at odd ones, so frame n is at out[2n] and
    // out[2n+1].
    std::vector<float> out(2 * frames);
    mixer.Render(out.data(), frames);
    return out;
  }
  AudioHandle LoadWav(const std::vector<std::uint8_t>& wav, std::uint32_t max = 1,
                      std::uint32_t flags = 0) {
    return mixer.SampleLoad(wav.data(), wav.size(), max, flags);
  }
  // A looping sample of constant 0.5, and a playing channel of it.
  AudioHandle PlayConstant(std::uint32_t max = 1) {
    // Looping keeps the constant going for however many frames a test renders, so output never
    // falls silent from the sample ending.
    AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 1000), max, kAudioLoop);
    // A channel handed out by SampleGetChannel starts Stopped, as the takeover test shows, so
    // ChannelPlay is needed before anything is heard.
    AudioHandle ch = mixer.SampleGetChannel(sample, false);
    mixer.ChannelPlay(ch, true);
    return ch;
  }
  // A sample whose frame i holds i / 32768 (mono), so output values tell positions.
  AudioHandle LoadRamp(int frames, std::uint32_t flags = 0) {
    std::vector<int> values(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) values[std::size_t(i)] = i;
    // The ramp is written at kMixRate, so each output frame advances one sample frame; mono, full
    // volume and centred pan put the same value on both sides.
    return LoadWav(test::MakeWav(kMixRate, 1, 16, values), 1, flags);
  }
  // Inverts the ramp encoding: frame 1000 holds 1000 / 32768 ≈ 0.030518, and 0.030518 × 32768
  // rounds back to 1000.
  static int PositionOf(float value) { return int(std::lround(value * 32768.0f)); }
  // Compares against exactly 0.0f, so any leftover from a fade or a stopped channel counts as
  // sound.
  static bool Silent(const std::vector<float>& v, std::size_t from = 0) {
    for (std::size_t i = from; i < v.size(); ++i)
      if (v[i] != 0.0f) return false;
    return true;
  }

  // gtest builds a fresh fixture for each test, so every test starts with an empty mixer.
  TMixer mixer;
};

TEST_F(MixerTest, VolumeAndPanScaleEachSide) {
  struct Case {
    int volume, pan;
    float left, right;
  } cases[] = {
      {100, 0, 0.5f, 0.5f},     {50, 0, 0.25f, 0.25f},   {0, 0, 0.0f, 0.0f},
      {100, -100, 0.5f, 0.0f},  {100, 100, 0.0f, 0.5f},  {80, 50, 0.2f, 0.4f},
      {100, -25, 0.5f, 0.375f}, {150, 0, 0.5f, 0.5f},    {-7, 0, 0.0f, 0.0f},
      {100, 300, 0.0f, 0.5f},   {56, -100, 0.28f, 0.0f},
  };
  AudioHandle ch = PlayConstant();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    mixer.ChannelSetAttributes(ch, c.volume, c.pan);
    auto out = Render(16);
    // Index 30 is the left side of frame 15, the last rendered frame.
    EXPECT_NEAR(out[30], c.left, 1e-6);
    EXPECT_NEAR(out[31], c.right, 1e-6);
  }
}

TEST_F(MixerTest, KeepValuesLeaveAttributesAlone) {
  AudioHandle ch = PlayConstant();
  mixer.ChannelSetAttributes(ch, 40, 60);
  // The keep sentinels leave each attribute at its current value instead of being taken as
  // numbers.
  mixer.ChannelSetAttributes(ch, kKeepVolume, kKeepPan);
  float volume = 0, pan = 0;
  ASSERT_TRUE(mixer.ChannelGetAttributes(ch, &volume, &pan));
  EXPECT_EQ(volume, 40);
  EXPECT_EQ(pan, 60);
  mixer.ChannelSetAttributes(ch, 70, kKeepPan);
  mixer.ChannelGetAttributes(ch, &volume, &pan);
  EXPECT_EQ(volume, 70);
  EXPECT_EQ(pan, 60);
  // A slide of zero time takes effect immediately, without rendering anything.
  mixer.ChannelSlideAttributes(ch, kKeepVolume, -20, 0);
  mixer.ChannelGetAttributes(ch, &volume, &pan);
  EXPECT_EQ(volume, 70);
  EXPECT_EQ(pan, -20);
}

// -kHalf / 2 decodes to -0.25, and pan 50 halves only the left side: 0.5 becomes 0.25, while the
// right stays at -0.25.
TEST_F(MixerTest, StereoSamplesKeepTheirSides) {
  // Left 0.5, right -0.25; pan attenuates the far side only.
  AudioHandle sample = LoadWav(
      test::MakeWav(kMixRate, 2, 16, {kHalf, -kHalf / 2, kHalf, -kHalf / 2}), 1, kAudioLoop);
  AudioHandle ch = mixer.SampleGetChannel(sample, false);
  mixer.ChannelSetAttributes(ch, 100, 50);
  mixer.ChannelPlay(ch, true);
  auto out = Render(2);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], -0.25f);
}

// Up to four channels are allowed. Two channels at 0.5 sum to exactly 1.0, and a third would make
// 1.5, which the mixer clips to 1.0.
TEST_F(MixerTest, ChannelsAddUpAndClip) {
  AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 100), 4, kAudioLoop);
  for (int i = 0; i < 2; ++i) mixer.ChannelPlay(mixer.SampleGetChannel(sample, false), true);
  EXPECT_FLOAT_EQ(Render(1)[0], 1.0f);
  mixer.ChannelPlay(mixer.SampleGetChannel(sample, false), true);
  EXPECT_FLOAT_EQ(Render(1)[0], 1.0f);  // 1.5 clipped
}

TEST_F(MixerTest, VolumeSlideIsLinearOverItsTime) {
  AudioHandle ch = PlayConstant();
  // A slide starts from the channel's current volume, so setting 0 first makes the ramp run 0 to
  // 100.
  mixer.ChannelSetAttributes(ch, 0, kKeepPan);
  mixer.ChannelSlideAttributes(ch, 100, kKeepPan, 1000);
  auto out = Render(Ms(1500));
  for (std::size_t ms : {0, 100, 250, 500, 750, 999}) {
    SCOPED_TRACE(ms);
    // At t ms the output is 0.5 × t/1000; for example, 250 ms gives 0.125.
    EXPECT_NEAR(out[2 * Ms(ms)], 0.5f * float(ms) / 1000.0f, 1e-4);
  }
  // From the slide's end the target holds exactly, and the reported volume becomes exactly 100,
  // with no rounding drift.
  EXPECT_FLOAT_EQ(out[2 * Ms(1000)], 0.5f);
  EXPECT_FLOAT_EQ(out.back(), 0.5f);
  float volume = 0;
  mixer.ChannelGetAttributes(ch, &volume, nullptr);
  EXPECT_EQ(volume, 100);
}

TEST_F(MixerTest, SlideReportsItsCurrentValueAndPanSlides) {
  AudioHandle ch = PlayConstant();
  // Volume 100→20 and pan 0→-100 over 400 ms; halfway through, after 200 ms, they read 60 and -50.
  mixer.ChannelSlideAttributes(ch, 20, -100, 400);
  Render(Ms(200));
  float volume = 0, pan = 0;
  mixer.ChannelGetAttributes(ch, &volume, &pan);
  EXPECT_NEAR(volume, 60, 1e-3);
  EXPECT_NEAR(pan, -50, 1e-3);
  Render(Ms(300));
  mixer.ChannelGetAttributes(ch, &volume, &pan);
  EXPECT_EQ(volume, 20);
  EXPECT_EQ(pan, -100);
  auto out = Render(1);
  // Volume 20 gives 0.5 × 0.2 = 0.1 on the left, and pan -100 silences the right.
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
}

TEST_F(MixerTest, FadeOutThenStop) {
  AudioHandle ch = PlayConstant();
  // The fade-out sentinel slides the volume to 0 and then stops the channel; at 100 ms of 200 the
  // output is 0.5 × 0.5.
  mixer.ChannelSlideAttributes(ch, kFadeOutAndStop, kKeepPan, 200);
  auto out = Render(Ms(300));
  EXPECT_NEAR(out[2 * Ms(100)], 0.25f, 1e-4);
  // Two frames before the end there is still a little sound; from the end frame on, everything is
  // silent.
  EXPECT_GT(out[2 * (Ms(200) - 2)], 0.0f);
  EXPECT_TRUE(Silent(out, 2 * Ms(200)));
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Stopped);
  float volume = -1;
  mixer.ChannelGetAttributes(ch, &volume, nullptr);
  EXPECT_EQ(volume, 0);
}

TEST_F(MixerTest, SettingTheVolumeCancelsAFadeOut) {
  AudioHandle ch = PlayConstant();
  mixer.ChannelSlideAttributes(ch, kFadeOutAndStop, kKeepPan, 200);
  Render(Ms(100));
  // An explicit volume ends the running fade, so the channel keeps playing at 80, giving 0.5 × 0.8
  // = 0.4.
  mixer.ChannelSetAttributes(ch, 80, kKeepPan);
  auto out = Render(Ms(300));
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Playing);
  EXPECT_FLOAT_EQ(out.back(), 0.4f);
}

TEST_F(MixerTest, ANewSlideReplacesTheOldOneFromWhereItIs) {
  AudioHandle ch = PlayConstant();
  mixer.ChannelSlideAttributes(ch, kFadeOutAndStop, kKeepPan, 1000);
  Render(Ms(500));  // at volume 50
  // The fade has reached 50 by now, and the new slide runs 50→100 over 500 ms. After 250 ms it is
  // at 75, so 0.375 is expected, and the stop part of the fade is dropped.
  mixer.ChannelSlideAttributes(ch, 100, kKeepPan, 500);
  auto out = Render(Ms(1000));
  EXPECT_NEAR(out[2 * Ms(250)], 0.5f * 0.75f, 1e-4);
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Playing);
  EXPECT_FLOAT_EQ(out.back(), 0.5f);
}

TEST_F(MixerTest, CrossFadeKeepsTheSumOfVolumes) {
  // Old music on the left fades out and stops while the new one on the right fades in.
  AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 1000), 2, kAudioLoop);
  AudioHandle old_ch = mixer.SampleGetChannel(sample, false);
  AudioHandle new_ch = mixer.SampleGetChannel(sample, false);
  mixer.ChannelSetAttributes(old_ch, 100, -100);
  mixer.ChannelPlay(old_ch, true);
  // The old music plays for 10 ms before the fade, so both slides start from a running channel.
  Render(Ms(10));
  mixer.ChannelSlideAttributes(old_ch, kFadeOutAndStop, kKeepPan, 2000);
  mixer.ChannelSetAttributes(new_ch, 0, 100);
  mixer.ChannelSlideAttributes(new_ch, 100, kKeepPan, 2000);
  mixer.ChannelPlay(new_ch, true);
  auto out = Render(Ms(2100));
  for (std::size_t ms = 0; ms < 2000; ms += 125) {
    SCOPED_TRACE(ms);
    const std::size_t f = Ms(ms);
    // The left side falls as 0.5 × (1 - t/2000) while the right rises as 0.5 × t/2000; at 500 ms
    // that is 0.375 and 0.125, always summing to 0.5.
    EXPECT_NEAR(out[2 * f], 0.5f * (1.0f - float(ms) / 2000.0f), 1e-4);
    EXPECT_NEAR(out[2 * f + 1], 0.5f * float(ms) / 2000.0f, 1e-4);
    EXPECT_NEAR(out[2 * f] + out[2 * f + 1], 0.5f, 1e-4);
  }
  // At 2000 ms the old channel has stopped, so the left side is exactly 0.
  EXPECT_EQ(out[2 * Ms(2000)], 0.0f);
  EXPECT_EQ(mixer.ChannelIsActive(old_ch), ChannelActivity::Stopped);
  EXPECT_EQ(mixer.ChannelIsActive(new_ch), ChannelActivity::Playing);
}

TEST_F(MixerTest, ChannelsAreRecycledThenTakenOverWhenPlaybacksRunOut) {
  AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 1000), 2, kAudioLoop);
  AudioHandle a = mixer.SampleGetChannel(sample, false);
  AudioHandle b = mixer.SampleGetChannel(sample, false);
  // Handle 0 means no channel.
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(a, b);
  EXPECT_TRUE(mixer.ChannelGetAttributes(a, nullptr, nullptr));  // handed out, so not recycled
  mixer.ChannelPlay(a, true);
  mixer.ChannelPlay(b, true);
  mixer.ChannelSetAttributes(b, 30, kKeepPan);

  // All busy: only_new refuses, otherwise the longest-playing one (a) is taken over.
  EXPECT_EQ(mixer.SampleGetChannel(sample, true), 0u);
  AudioHandle c = mixer.SampleGetChannel(sample, false);
  ASSERT_NE(c, 0u);
  // The reused slot gets a new handle, so the old handle a no longer reaches it.
  EXPECT_NE(c, a);
  EXPECT_EQ(mixer.ChannelIsActive(a), ChannelActivity::Stopped);
  EXPECT_FALSE(mixer.ChannelGetAttributes(a, nullptr, nullptr));  // a is stale now
  EXPECT_EQ(mixer.ChannelIsActive(b), ChannelActivity::Playing);
  float volume = 0;
  mixer.ChannelGetAttributes(c, &volume, nullptr);
  EXPECT_EQ(volume, 100);  // the defaults, not what the old playback had
  EXPECT_EQ(mixer.ChannelIsActive(c), ChannelActivity::Stopped);

  // Restarting b makes c the longest-playing one.
  mixer.ChannelPlay(c, true);
  // Restarting b resets its play start time, which makes c the oldest playing channel and so the
  // one taken over for d.
  mixer.ChannelPlay(b, true);
  AudioHandle d = mixer.SampleGetChannel(sample, false);
  EXPECT_EQ(mixer.ChannelIsActive(c), ChannelActivity::Stopped);
  EXPECT_FALSE(mixer.ChannelGetAttributes(c, nullptr, nullptr));
  EXPECT_EQ(mixer.ChannelIsActive(b), ChannelActivity::Playing);

  // A stopped channel is recycled before any busy one, also with only_new.
  mixer.ChannelPlay(d, true);
  mixer.ChannelStop(b);
  // With b stopped there is a free channel, so even only_new succeeds, and b's handle goes stale
  // as its slot is reused.
  AudioHandle e = mixer.SampleGetChannel(sample, true);
  EXPECT_NE(e, 0u);
  EXPECT_FALSE(mixer.ChannelGetAttributes(b, nullptr, nullptr));
  EXPECT_EQ(mixer.ChannelIsActive(d), ChannelActivity::Playing);
}

// With a maximum of one channel, a paused channel still holds the slot, so only_new finds nothing.
TEST_F(MixerTest, PausedChannelsCountAsBusy) {
  AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 1000), 1, kAudioLoop);
  AudioHandle a = mixer.SampleGetChannel(sample, false);
  mixer.ChannelPlay(a, true);
  mixer.ChannelPause(a);
  EXPECT_EQ(mixer.SampleGetChannel(sample, true), 0u);
  EXPECT_EQ(mixer.ChannelIsActive(a), ChannelActivity::Paused);
}

TEST_F(MixerTest, AChannelHandleAnswersItselfAndOtherHandlesNone) {
  AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 100));
  AudioHandle ch = mixer.SampleGetChannel(sample, false);
  mixer.ChannelPlay(ch, true);
  mixer.ChannelSetAttributes(ch, 33, 10);
  // Given a channel handle, SampleGetChannel returns that same channel whatever only_new is,
  // without stopping or resetting it.
  EXPECT_EQ(mixer.SampleGetChannel(ch, false), ch);
  EXPECT_EQ(mixer.SampleGetChannel(ch, true), ch);
  float volume = 0;
  mixer.ChannelGetAttributes(ch, &volume, nullptr);
  EXPECT_EQ(volume, 33);  // untouched
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Playing);

  auto tune = test::ReadSourceFile("data/music/tune.mod");
  AudioHandle music = mixer.MusicLoad(tune.data(), tune.size(), kAudioLoop);
  ASSERT_NE(music, 0u);
  // A music handle, 0 and an unknown number have no sample behind them, so each gives 0.
  EXPECT_EQ(mixer.SampleGetChannel(music, false), 0u);
  EXPECT_EQ(mixer.SampleGetChannel(0, false), 0u);
  EXPECT_EQ(mixer.SampleGetChannel(12345678, false), 0u);
}

TEST_F(MixerTest, PauseAndResumeContinueWhereTheyWere) {
  AudioHandle sample = LoadRamp(20000);
  AudioHandle ch = mixer.SampleGetChannel(sample, false);
  mixer.ChannelPlay(ch, true);
  // After 1000 rendered frames, the ramp's next frame is 1000.
  Render(1000);
  mixer.ChannelPause(ch);
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Paused);
  EXPECT_TRUE(Silent(Render(500)));
  // Playing without restart resumes a paused channel at its held position.
  mixer.ChannelPlay(ch, false);
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Playing);
  EXPECT_EQ(PositionOf(Render(1)[0]), 1000);
  // Playing a playing channel without restart changes nothing.
  mixer.ChannelPlay(ch, false);
  EXPECT_EQ(PositionOf(Render(1)[0]), 1001);
}

TEST_F(MixerTest, StopKeepsThePositionAndRestartGoesBackToTheStart) {
  AudioHandle sample = LoadRamp(20000);
  AudioHandle ch = mixer.SampleGetChannel(sample, false);
  mixer.ChannelPlay(ch, true);
  Render(3000);
  // Stopping keeps the position, unlike reaching the end of the sample.
  mixer.ChannelStop(ch);
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Stopped);
  EXPECT_TRUE(Silent(Render(100)));
  mixer.ChannelPlay(ch, false);
  EXPECT_EQ(PositionOf(Render(1)[0]), 3000);
  // Restarting sets the position back to frame 0 whatever state the channel was in.
  mixer.ChannelPlay(ch, true);
  EXPECT_EQ(PositionOf(Render(1)[0]), 0);
}

TEST_F(MixerTest, SoundsEndOrLoop) {
  AudioHandle once = LoadRamp(1000);
  AudioHandle ch = mixer.SampleGetChannel(once, false);
  mixer.ChannelPlay(ch, true);
  auto out = Render(1500);
  // Frame 999 is the ramp's last one; the frame after it is silence, and the channel reports
  // Stopped.
  EXPECT_EQ(PositionOf(out[2 * 999]), 999);
  EXPECT_TRUE(Silent(out, 2 * 1000));
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Stopped);
  // Played again without restart after its end: from the start.
  mixer.ChannelPlay(ch, false);
  EXPECT_EQ(PositionOf(Render(1)[0]), 0);

  AudioHandle looped = LoadRamp(1000, kAudioLoop);
  AudioHandle lch = mixer.SampleGetChannel(looped, false);
  // Both channels would add into the same output, so the first is stopped to keep the looped
  // ramp's values readable as positions.
  mixer.ChannelStop(ch);
  mixer.ChannelPlay(lch, true);
  out = Render(2500);
  for (std::size_t f : {0, 999, 1000, 1001, 2000, 2499})
    EXPECT_EQ(PositionOf(out[2 * f]), int(f % 1000));
  EXPECT_EQ(mixer.ChannelIsActive(lch), ChannelActivity::Playing);
}

TEST_F(MixerTest, SampleStopStopsEveryChannelOfTheSample) {
  AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 1000), 3, kAudioLoop);
  AudioHandle other = LoadWav(test::ConstantWav(kHalf, 1000), 1, kAudioLoop);
  std::vector<AudioHandle> chans;
  for (int i = 0; i < 3; ++i) {
    chans.push_back(mixer.SampleGetChannel(sample, false));
    mixer.ChannelPlay(chans.back(), true);
  }
  AudioHandle keep = mixer.SampleGetChannel(other, false);
  mixer.ChannelPlay(keep, true);
  // The paused channel is stopped by SampleStop too, while the other sample's channel keeps
  // playing.
  mixer.ChannelPause(chans[2]);
  mixer.SampleStop(sample);
  for (AudioHandle c : chans) EXPECT_EQ(mixer.ChannelIsActive(c), ChannelActivity::Stopped);
  EXPECT_EQ(mixer.ChannelIsActive(keep), ChannelActivity::Playing);
}

TEST_F(MixerTest, GlobalPauseSilencesAndFreezesEverything) {
  AudioHandle ch = PlayConstant();
  // A 100 ms slide to 0, cut at 50 ms, leaves volume 50 when the mixer is paused.
  mixer.ChannelSlideAttributes(ch, 0, kKeepPan, 100);
  Render(Ms(50));
  mixer.Pause();
  EXPECT_TRUE(mixer.IsPaused());
  EXPECT_TRUE(Silent(Render(Ms(500))));
  // A global pause leaves each channel's own state Playing and freezes its slide; after Start the
  // output continues at 0.5 × 0.5.
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Playing);
  float volume = 0;
  mixer.ChannelGetAttributes(ch, &volume, nullptr);
  EXPECT_NEAR(volume, 50, 1e-3);
  mixer.Start();
  EXPECT_NEAR(Render(1)[0], 0.25f, 1e-4);
}

TEST_F(MixerTest, HandleZeroAndStaleHandlesDoNothing) {
  AudioHandle playing = PlayConstant();
  AudioHandle sample = LoadWav(test::ConstantWav(kHalf, 10));
  AudioHandle stale = mixer.SampleGetChannel(sample, false);
  // Freeing the sample makes both its own handle and the channel taken from it stale.
  mixer.SampleFree(sample);
  for (AudioHandle h : {AudioHandle{0}, stale, sample}) {
    SCOPED_TRACE(h);
    mixer.ChannelPlay(h, true);
    mixer.ChannelSetAttributes(h, 10, 10);
    // None of these calls on the zero handle or on a stale handle may disturb the other channel,
    // which is checked afterward to still play at 0.5.
    mixer.ChannelSlideAttributes(h, kFadeOutAndStop, 10, 10);
    mixer.ChannelPause(h);
    mixer.ChannelStop(h);
    mixer.SampleStop(h);
    mixer.SampleFree(h);
    mixer.MusicFree(h);
    EXPECT_EQ(mixer.ChannelIsActive(h), ChannelActivity::Stopped);
    EXPECT_EQ(mixer.SampleGetChannel(h, false), 0u);
    EXPECT_FALSE(mixer.ChannelGetAttributes(h, nullptr, nullptr));
  }
  EXPECT_EQ(mixer.ChannelIsActive(playing), ChannelActivity::Playing);
  EXPECT_FLOAT_EQ(Render(1)[0], 0.5f);
}

TEST_F(MixerTest, FreeingReleasesEverything) {
  AudioHandle ch = PlayConstant();
  auto tune = test::ReadSourceFile("data/music/tune.mod");
  AudioHandle music = mixer.MusicLoad(tune.data(), tune.size(), kAudioLoop);
  mixer.ChannelPlay(music, true);
  // MusicFree ignores a handle that is a channel and not music.
  mixer.MusicFree(ch);  // not a music: no effect
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Playing);
  // FreeAll stops channels and music alike and leaves nothing to render.
  mixer.FreeAll();
  EXPECT_EQ(mixer.ChannelIsActive(ch), ChannelActivity::Stopped);
  EXPECT_EQ(mixer.ChannelIsActive(music), ChannelActivity::Stopped);
  EXPECT_TRUE(Silent(Render(100)));
}

TEST_F(MixerTest, LoadingRefusesWhatItCannotPlay) {
  auto wav = test::ConstantWav(kHalf, 10);
  // A maximum of zero channels is refused even for a valid WAV.
  EXPECT_EQ(mixer.SampleLoad(wav.data(), wav.size(), 0, 0), 0u);
  const char junk[] = "not a sound at all";
  EXPECT_EQ(mixer.SampleLoad(junk, sizeof junk, 1, 0), 0u);
  EXPECT_EQ(mixer.SampleLoad(nullptr, 0, 1, 0), 0u);
  EXPECT_EQ(mixer.MusicLoad(junk, sizeof junk, kAudioLoop), 0u);
  // MusicLoad refuses a WAV, so sample and music formats are not interchangeable.
  EXPECT_EQ(mixer.MusicLoad(wav.data(), wav.size(), kAudioLoop), 0u);
  EXPECT_EQ(mixer.MusicLoad(nullptr, 0, 0), 0u);
}

// Root mean square of v over [from, to), used as a coarse check that something audible was
// rendered.
double Rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
  return std::sqrt(sum / double(to - from));
}

TEST_F(MixerTest, ModuleMusicPlaysStopsResumesAndLoops) {
  auto tune = test::ReadSourceFile("data/music/tune.mod");
  ASSERT_FALSE(tune.empty());
  // Music is loaded stopped and renders nothing until ChannelPlay.
  AudioHandle music = mixer.MusicLoad(tune.data(), tune.size(), kAudioLoop | kAudioMusicRamp);
  ASSERT_NE(music, 0u);
  EXPECT_EQ(mixer.ChannelIsActive(music), ChannelActivity::Stopped);
  EXPECT_TRUE(Silent(Render(1000)));

  mixer.ChannelPlay(music, true);
  // kMixRate / 2 frames is half a second of output.
  auto first = Render(kMixRate / 2);
  EXPECT_GT(Rms(first, 0, first.size()), 0.02);

  mixer.ChannelStop(music);
  EXPECT_TRUE(Silent(Render(kMixRate / 10)));

  // Restarting renders the opening again.
  mixer.ChannelPlay(music, true);
  auto again = Render(kMixRate / 2);
  double diff = 0;
  for (std::size_t i = 0; i < first.size(); ++i)
    diff = std::max(diff, double(std::fabs(first[i] - again[i])));
  // Restarting must reproduce the opening within 1e-3 per float, so restart resets the player's
  // whole state and not just its position.
  EXPECT_LT(diff, 1e-3);

  // The tune is 7.68 s long; looping, it still plays after 20 s.
  Render(20 * kMixRate);
  EXPECT_EQ(mixer.ChannelIsActive(music), ChannelActivity::Playing);
  auto later = Render(kMixRate / 2);
  EXPECT_GT(Rms(later, 0, later.size()), 0.02);
}

TEST_F(MixerTest, ModuleMusicWithoutLoopEnds) {
  auto tune = test::ReadSourceFile("data/music/tune.mod");
  AudioHandle music = mixer.MusicLoad(tune.data(), tune.size(), 0);
  ASSERT_NE(music, 0u);
  mixer.ChannelPlay(music, true);
  auto out = Render(8 * kMixRate);
  EXPECT_EQ(mixer.ChannelIsActive(music), ChannelActivity::Stopped);
  // Index 2 × frames(7.9 s) is the left side of the frame at 7.9 s; from there to the end of the 8
  // s render, all must be silent.
  EXPECT_TRUE(Silent(out, 2 * std::size_t(7.9 * kMixRate)));
  // Played again without restart after its end: from the start.
  mixer.ChannelPlay(music, false);
  EXPECT_EQ(mixer.ChannelIsActive(music), ChannelActivity::Playing);
  auto again = Render(kMixRate / 2);
  EXPECT_GT(Rms(again, 0, again.size()), 0.02);
}

}  // namespace
}  // namespace zk
