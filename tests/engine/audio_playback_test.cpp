/*
 * Tests TAudioPlayback against a headless audio output whose virtual clock the tests move by hand,
 * so fade volumes, channel states and mixed samples can be checked at exact times. The fixture
 * keeps a name-to-resource map that the playback's lookup callback reads. Its helpers load music
 * and samples through the playback itself and store the handles they get back in stub resources.
 * Catalog entries are stubs that carry a resource name plus volume, pan and mute-music values.
 * Every fixture test starts at music volume 30 and sound volume 70, the levels its fades and
 * products are measured against, while the last two free tests cover a missing device and one that
 * fails to open.
 */
#include "engine/audio_playback.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/platform/audio_output.h"
#include "support/test_sounds.h"

namespace zk {
namespace {

// Stand-ins for the resources and catalog entries: just the values playback asks for.
class TStubNamed : public TAbstractObject, public virtual IPropertyObject {
 public:
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  Ref<INamedObject> Clone() override { return nullptr; }
  // Property writes are dropped and GetPropertyDef hands back the caller's default, so any
  // property read through this stub yields Null or the given default.
  void SetProperty(const std::string&, const Variant&) override {}
  Variant GetProperty(const std::string&) override { return Variant::Null(); }
  Variant GetPropertyDef(const std::string&, const Variant& def) override { return def; }

 private:
  std::string name_;
};

// Every file, group and load call does nothing and Exists reports true, so only the sound or music
// interface added by a subclass carries values.
class TStubResource : public TAbstractObject, public virtual IResource {
 public:
  std::string GetName() const override { return ""; }
  void SetName(const std::string&) override {}
  Ref<INamedObject> Clone() override { return nullptr; }
  std::string GetFileName() override { return ""; }
  std::string GetGroup() override { return ""; }
  void SetGroup(const std::string&) override {}
  void LoadData() override {}
  void UnloadData() override {}
  bool Exists() override { return true; }
};

class TStubSoundResource : public TStubResource, public ISoundResource {
 public:
  uint32_t GetSample() override { return sample; }
  uint8_t GetMasterVolume() override { return master; }
  // Only counts calls, letting tests check that each PlaySound picks a member once, even when
  // nothing ends up playing.
  void SelectRandom() override { ++selections; }
  AudioHandle sample = 0;
  uint8_t master = 100;
  int selections = 0;
};

class TStubMusicResource : public TStubResource, public IMusicResource {
 public:
  uint32_t GetChannel() override { return channel; }
  uint8_t GetFormat() override { return format; }
  void SelectRandom() override { ++selections; }
  AudioHandle channel = 0;
  // Module format is the default; AddOggMusic switches it for music that plays through a sample
  // channel.
  uint8_t format = kMusicFormatModule;
  int selections = 0;
};

class TStubMusic : public TStubNamed, public IMusic {
 public:
  // The resource name is the key the playback's lookup callback is asked for.
  explicit TStubMusic(std::string resource = "") : resource(std::move(resource)) {}
  std::string GetResourceName() override { return resource; }
  std::string resource;
};

class TStubSound : public TStubNamed, public ISound {
 public:
  // The defaults, volume -1 and pan -101, are the values the arithmetic cases treat as unset: the
  // channel then takes the master-and-sound product and a centred pan of 0.
  explicit TStubSound(std::string resource = "", int32_t volume = -1, int32_t pan = -101,
                      bool mute = false)
      : resource(std::move(resource)), volume(volume), pan(pan), mute(mute) {}
  std::string GetResourceName() override { return resource; }
  int32_t GetVolume() override { return volume; }
  void SetVolume(int32_t v) override { volume = v; }
  int32_t GetPan() override { return pan; }
  void SetPan(int32_t p) override { pan = p; }
  bool GetMuteMusic() override { return mute; }
  void SetMuteMusic(bool m) override { mute = m; }
  std::string resource;
  int32_t volume, pan;
  bool mute;
};

template <class T, class... Args>
Ref<T> Make(Args&&... args) {
  // Wraps a raw new in Ref so the stubs are reference counted like real objects; tests pass .get()
  // while the Ref keeps the object alive for the call.
  return Ref<T>(new T(std::forward<Args>(args)...));
}

class AudioPlaybackTest : public ::testing::Test {
 protected:
  // Keeps a raw pointer to the headless output before ownership moves into the device, so tests
  // can drive its clock and capture; the pointer is valid as long as device lives.
  AudioPlaybackTest() {
    auto output = std::make_unique<THeadlessAudioOutput>();
    headless = output.get();
    device = std::make_unique<TAudioDevice>(std::move(output));
  }
  void SetUp() override {
    // A failed init stops the test here, before any check runs on a playback without audio.
    ASSERT_TRUE(playback.InitAudio(device.get(), Variant("30"), Variant("70")));
  }

  TMixer& mixer() { return device->Mixer(); }

  // Every name loads the same module file, but each call gets a channel of its own, so two names
  // can crossfade.
  Ref<TStubMusicResource> AddModuleMusic(const std::string& name) {
    auto bytes = test::ReadSourceFile("data/music/tune.mod");
    auto r = Make<TStubMusicResource>();
    r->channel = playback.LoadMusic(bytes.data(), bytes.size());
    resources[name] = r;
    return r;
  }
  // Only the channel is kept; the sample handle filled by LoadSampleChannel is dropped, since
  // music is played and listed by channel.
  Ref<TStubMusicResource> AddOggMusic(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto r = Make<TStubMusicResource>();
    AudioHandle sample = 0;
    r->channel = playback.LoadSampleChannel(bytes.data(), bytes.size(), sample);
    r->format = kMusicFormatOgg;
    resources[name] = r;
    return r;
  }
  // max_playbacks caps how many channels of the sample can sound at once, and master is the
  // resource's own volume that scales every playback.
  Ref<TStubSoundResource> AddSound(const std::string& name, const std::vector<uint8_t>& bytes,
                                   uint16_t max_playbacks = 1, uint8_t master = 100) {
    auto r = Make<TStubSoundResource>();
    r->sample = playback.LoadSample(bytes.data(), bytes.size(), max_playbacks, false);
    r->master = master;
    resources[name] = r;
    return r;
  }

  // Starts at -1 so an unfilled value stands out from a real volume of 0.
  float VolumeOf(AudioHandle channel) {
    float v = -1;
    mixer().ChannelGetAttributes(channel, &v, nullptr);
    return v;
  }
  float PanOf(AudioHandle channel) {
    float p = -1000;
    mixer().ChannelGetAttributes(channel, nullptr, &p);
    return p;
  }
  // Moves virtual time on in frames of 10 ms, as the frame loop does.
  void RunFrames(int ms) {
    // Time is stepped in whole frames with UpdateDucking after each, so ended mute-music sounds
    // leave the ducking list on the frame they end; RunFrames(50) is five steps.
    for (int t = 0; t < ms; t += 10) {
      headless->Advance(10);
      playback.UpdateDucking();
    }
  }

  THeadlessAudioOutput* headless = nullptr;
  std::unique_ptr<TAudioDevice> device;
  std::map<std::string, Ref<IResource>> resources;
  // Declared after resources and device, so it is destroyed before both, as members are destroyed
  // in reverse order. Unknown names yield nullptr.
  TAudioPlayback playback{[this](const std::string& name) -> Ref<IResource> {
    auto it = resources.find(name);
    return it == resources.end() ? nullptr : it->second;
  }};
};

TEST_F(AudioPlaybackTest, ANewMusicCrossFadesWithTheOldOneOverTwoSeconds) {
  auto a = AddModuleMusic("a");
  auto b = AddModuleMusic("b");
  auto music_a = Make<TStubMusic>("a");
  auto music_b = Make<TStubMusic>("b");

  // PlayMusic returns the channel it started and calls SelectRandom once; the new music starts
  // silent and rises linearly to 30 over 2000 ms, 15 at the halfway point.
  EXPECT_EQ(playback.PlayMusic(music_a.get()), a->channel);
  EXPECT_EQ(a->selections, 1);
  EXPECT_EQ(VolumeOf(a->channel), 0);
  headless->Advance(1000);
  EXPECT_NEAR(VolumeOf(a->channel), 15, 0.01);
  headless->Advance(1000);
  EXPECT_EQ(VolumeOf(a->channel), 30);

  // Starting b fades a from 30 to 0 while b rises from 0 to 30, both linear over 2000 ms: at 500
  // ms a is 22.5 and b 7.5.
  EXPECT_EQ(playback.PlayMusic(music_b.get()), b->channel);
  for (int ms = 0; ms <= 2000; ms += 250) {
    SCOPED_TRACE(ms);
    EXPECT_NEAR(VolumeOf(a->channel), 30.0 * (2000 - ms) / 2000, 0.01);
    EXPECT_NEAR(VolumeOf(b->channel), 30.0 * ms / 2000, 0.01);
    headless->Advance(250);
  }
  // Once faded out, a is stopped, yet MusicList still holds both channels oldest first, so a can
  // be resumed later.
  EXPECT_EQ(mixer().ChannelIsActive(a->channel), ChannelActivity::Stopped);
  EXPECT_EQ(mixer().ChannelIsActive(b->channel), ChannelActivity::Playing);
  EXPECT_EQ(playback.MusicList(), (std::vector<AudioHandle>{a->channel, b->channel}));
}

TEST_F(AudioPlaybackTest, StoppingTheNewestMusicResumesTheOneBeforeWhereItWas) {
  // Music a is a 4 s looping ramp heard on the left only, so its output tells its position;
  // music b, the module, is heard on the right only.
  std::vector<int> ramp(4 * kMixRate);
  // Sample i of n holds i * 32767 / n, so the level read back is the fraction of the loop already
  // played, such as 0.25 at 1 s of 4 s.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = int(i * 32767 / ramp.size());
  auto a = AddOggMusic("a", test::MakeWav(kMixRate, 1, 16, ramp));
  auto b = AddModuleMusic("b");
  // kKeepVolume changes only the pan: -100 sends a fully left and 100 sends b fully right, so the
  // left channel hears a alone.
  mixer().ChannelSetAttributes(a->channel, kKeepVolume, -100);
  mixer().ChannelSetAttributes(b->channel, kKeepVolume, 100);
  auto music_a = Make<TStubMusic>("a");
  auto music_b = Make<TStubMusic>("b");

  playback.PlayMusic(music_a.get());
  headless->Advance(1000);
  playback.PlayMusic(music_b.get());
  headless->Advance(3000);  // a faded out and stopped 1000 + 2000 ms into its ramp
  ASSERT_EQ(mixer().ChannelIsActive(a->channel), ChannelActivity::Stopped);

  // Stopping the newest pops it off the list and starts the one beneath again, fading a in and b
  // out over 2000 ms just as a crossfade does.
  playback.StopMusic(music_b.get());
  EXPECT_EQ(playback.MusicList(), std::vector<AudioHandle>{a->channel});
  EXPECT_EQ(mixer().ChannelIsActive(a->channel), ChannelActivity::Playing);
  // Checks run at 0, 500, 1000, 1500 and 2000 ms; time is advanced only before the break, so the
  // last check is at exactly 2000 ms.
  for (int ms = 0;; ms += 500) {
    SCOPED_TRACE(ms);
    EXPECT_NEAR(VolumeOf(a->channel), 30.0 * ms / 2000, 0.01);
    EXPECT_NEAR(VolumeOf(b->channel), 30.0 * (2000 - ms) / 2000, 0.01);
    if (ms == 2000) break;
    headless->Advance(500);
  }
  EXPECT_EQ(mixer().ChannelIsActive(b->channel), ChannelActivity::Stopped);

  // 3 s + 2 s of the 4 s ramp have played: 1 s into its second round. A restart would be at 2 s.
  headless->SetCapture(true);
  headless->RenderFrames(1);
  const float left = headless->TakeCaptured()[0];
  // Dividing by 0.3 removes music volume 30 from the left sample, leaving the ramp's level.
  EXPECT_NEAR(left / 0.3f, 0.25f, 0.01f);
}

TEST_F(AudioPlaybackTest, StoppingAMusicThatIsNotTheNewestDoesNothing) {
  auto a = AddModuleMusic("a");
  auto b = AddModuleMusic("b");
  auto music_a = Make<TStubMusic>("a");
  playback.PlayMusic(music_a.get());
  playback.PlayMusic(Make<TStubMusic>("b").get());
  headless->Advance(2000);
  // Only the newest music can be stopped; an older one, a name with no resource and a null music
  // each leave the list and b's full volume as they were.
  playback.StopMusic(music_a.get());
  playback.StopMusic(Make<TStubMusic>("nothing").get());
  playback.StopMusic(nullptr);
  EXPECT_EQ(playback.MusicList(), (std::vector<AudioHandle>{a->channel, b->channel}));
  headless->Advance(100);
  EXPECT_EQ(VolumeOf(b->channel), 30);
  EXPECT_EQ(mixer().ChannelIsActive(b->channel), ChannelActivity::Playing);
}

TEST_F(AudioPlaybackTest, OggMusicPlaysAndStops) {
  auto ogg = AddOggMusic("pad", test::ReadSourceFile("data/music/pad_loop.ogg"));
  ASSERT_NE(ogg->channel, 0u);
  auto music = Make<TStubMusic>("pad");
  EXPECT_EQ(playback.PlayMusic(music.get()), ogg->channel);
  EXPECT_EQ(playback.MusicList(), std::vector<AudioHandle>{ogg->channel});
  headless->Advance(5000);  // loops past its 4 s
  EXPECT_EQ(mixer().ChannelIsActive(ogg->channel), ChannelActivity::Playing);
  // StopMusic empties the list at once, but the channel keeps sounding through a 2000 ms fade-out,
  // at 15 halfway, and then stops.
  playback.StopMusic(music.get());
  EXPECT_TRUE(playback.MusicList().empty());
  headless->Advance(1000);
  EXPECT_NEAR(VolumeOf(ogg->channel), 15, 0.01);
  headless->Advance(1000);
  EXPECT_EQ(mixer().ChannelIsActive(ogg->channel), ChannelActivity::Stopped);
  headless->SetCapture(true);
  headless->Advance(100);
  for (float v : headless->TakeCaptured()) ASSERT_EQ(v, 0.0f);

  // And it plays again from the start.
  EXPECT_EQ(playback.PlayMusic(music.get()), ogg->channel);
  headless->Advance(100);
  EXPECT_EQ(mixer().ChannelIsActive(ogg->channel), ChannelActivity::Playing);
}

TEST_F(AudioPlaybackTest, MusicTheListCannotPlayIsRefused) {
  auto sound = AddSound("sound", test::ConstantWav(16384, 100));
  // A music resource with channel 0 has nothing loaded; it is refused, yet its SelectRandom still
  // runs once.
  auto empty = Make<TStubMusicResource>();
  resources["empty"] = empty;
  // Each refusal returns 0 and adds nothing to MusicList: a null music, a name the lookup lacks, a
  // sound resource and an empty channel.
  EXPECT_EQ(playback.PlayMusic(nullptr), 0u);
  EXPECT_EQ(playback.PlayMusic(Make<TStubMusic>("missing").get()), 0u);
  EXPECT_EQ(playback.PlayMusic(Make<TStubMusic>("sound").get()), 0u);  // not a music
  EXPECT_EQ(playback.PlayMusic(Make<TStubMusic>("empty").get()), 0u);
  EXPECT_EQ(empty->selections, 1);
  EXPECT_TRUE(playback.MusicList().empty());
}

TEST_F(AudioPlaybackTest, SoundVolumeAndPanArithmetic) {
  struct Case {
    uint8_t master;
    int32_t volume, pan;
    const char* sound_volume;
    float channel_volume, channel_pan;
  } cases[] = {
      {80, -1, -101, "70", 56, 0},  {80, 50, 30, "70", 28, 30},     {80, 0, -40, "70", 56, -40},
      {99, 99, 100, "99", 97, 100}, {80, 1, -101, "70", 0, 0},      {150, -1, 0, "100", 100, 0},
      {60, 200, -101, "50", 60, 0}, {100, -1, -101, "150", 100, 0}, {100, -1, -101, "-5", 0, 0},
  };
  // Expected volumes are master * sound volume / 100, scaled by the entry's volume / 100 when that
  // is above 0: 80 * 70 / 100 = 56, and volume 50 gives 28. Volume 1 gives 0.56, expected as 0, so
  // fractions are dropped. Master 150 at sound 100 and a sound volume of 150 both give 100, sound
  // -5 gives 0, and an entry volume of 200 doubles 30 to 60. A pan of -101 comes out as 0, other
  // pans as given.
  auto r = AddSound("s", test::ConstantWav(16384, 100), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.master) << " " << c.volume << " " << c.sound_volume);
    r->master = c.master;
    playback.SetSoundVolume(Variant(c.sound_volume));
    AudioHandle ch = playback.PlaySound(Make<TStubSound>("s", c.volume, c.pan).get());
    ASSERT_NE(ch, 0u);
    EXPECT_EQ(VolumeOf(ch), c.channel_volume);
    EXPECT_EQ(PanOf(ch), c.channel_pan);
    EXPECT_EQ(mixer().ChannelIsActive(ch), ChannelActivity::Playing);
  }
}

TEST_F(AudioPlaybackTest, VolumeOptionsAreIntegerTexts) {
  struct Case {
    Variant value;
    int32_t music, sound;
  } cases[] = {
      {Variant("150"), 150, 100},       {Variant("-5"), -5, 0}, {Variant(int32_t(40)), 40, 40},
      {Variant("abc"), 40, 40},         {Variant(""), 40, 40},  {Variant("12.5"), 40, 40},
      {Variant("99999999999"), 40, 40},
  };
  // Music volume takes any integer text without clamping, as 150 and -5 show, while sound volume
  // is held to 0..100; texts that are not whole numbers, empty, or beyond int32 range leave both
  // at the last good value, 40 from the integer Variant.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.ToString());
    playback.SetMusicVolume(c.value);
    playback.SetSoundVolume(c.value);
    EXPECT_EQ(playback.GetMusicVolume(), c.music);
    EXPECT_EQ(playback.GetSoundVolume(), c.sound);
  }
}

TEST_F(AudioPlaybackTest, TheNewestMusicTakesANewMusicVolumeAtOnce) {
  auto a = AddModuleMusic("a");
  playback.PlayMusic(Make<TStubMusic>("a").get());
  headless->Advance(500);
  // At 500 ms the fade-in stands at 7.5; a new music volume moves the newest channel straight to
  // 80, and the rest of the fade no longer applies.
  playback.SetMusicVolume(Variant("80"));
  EXPECT_EQ(VolumeOf(a->channel), 80);
  headless->Advance(2000);
  EXPECT_EQ(VolumeOf(a->channel), 80);  // the fade-in was replaced
}

TEST_F(AudioPlaybackTest, MuteMusicSoundsDuckTheMusicUntilTheLastEnds) {
  auto a = AddModuleMusic("a");
  playback.PlayMusic(Make<TStubMusic>("a").get());
  RunFrames(2000);
  ASSERT_EQ(VolumeOf(a->channel), 30);
  AddSound("short", test::ConstantWav(16384, kMixRate * 3 / 10));  // 300 ms
  AddSound("long", test::ConstantWav(16384, kMixRate * 6 / 10));   // 600 ms
  auto first = Make<TStubSound>("short", -1, -101, true);
  auto second = Make<TStubSound>("long", -1, -101, true);
  auto plain = Make<TStubSound>("long", -1, -101, false);

  // A sound whose entry has mute music set joins DuckingList and fades the music from 30 to 0 over
  // 100 ms, 15 after 50 ms.
  AudioHandle c1 = playback.PlaySound(first.get());
  EXPECT_EQ(playback.DuckingList(), std::vector<AudioHandle>{c1});
  RunFrames(50);
  EXPECT_NEAR(VolumeOf(a->channel), 15, 0.01);
  RunFrames(50);
  EXPECT_EQ(VolumeOf(a->channel), 0);
  AudioHandle c2 = playback.PlaySound(second.get());  // t = 100 ms, ends at 700 ms
  EXPECT_EQ(playback.DuckingList(), (std::vector<AudioHandle>{c1, c2}));
  // UpdateDucking drops a channel from the list once it has ended; the music stays at 0 while any
  // entry remains.
  RunFrames(300);  // t = 400 ms: the first has ended
  EXPECT_EQ(playback.DuckingList(), std::vector<AudioHandle>{c2});
  EXPECT_EQ(VolumeOf(a->channel), 0);
  RunFrames(300);  // t = 700 ms: the second ends with this frame
  EXPECT_TRUE(playback.DuckingList().empty());
  EXPECT_EQ(VolumeOf(a->channel), 0);
  // With the last ducking sound gone, the music rises back to 30 over 100 ms.
  RunFrames(50);
  EXPECT_NEAR(VolumeOf(a->channel), 15, 0.01);
  RunFrames(50);
  EXPECT_EQ(VolumeOf(a->channel), 30);

  // A sound without "mutemusic" leaves the music alone.
  playback.PlaySound(plain.get());
  RunFrames(100);
  EXPECT_EQ(VolumeOf(a->channel), 30);
  EXPECT_TRUE(playback.DuckingList().empty());
}

TEST_F(AudioPlaybackTest, StoppingADuckingSoundBringsTheMusicBack) {
  auto a = AddModuleMusic("a");
  playback.PlayMusic(Make<TStubMusic>("a").get());
  RunFrames(2000);
  // Two playbacks are allowed, so c1 and c2 can sound together from one entry.
  auto loud = AddSound("loud", test::ConstantWav(16384, kMixRate * 5), 2);
  auto other = AddSound("other", test::ConstantWav(16384, kMixRate * 5), 1);
  auto entry = Make<TStubSound>("loud", -1, -101, true);
  AudioHandle c1 = playback.PlaySound(entry.get());
  AudioHandle c2 = playback.PlaySound(entry.get());
  AudioHandle c3 = playback.PlaySound(Make<TStubSound>("other").get());
  RunFrames(200);
  EXPECT_EQ(VolumeOf(a->channel), 0);

  // StopSound stops every channel of the entry's resource, leaves other resources playing and
  // empties DuckingList; the music is back at 30 within 100 ms without any UpdateDucking call.
  playback.StopSound(entry.get());
  EXPECT_EQ(mixer().ChannelIsActive(c1), ChannelActivity::Stopped);
  EXPECT_EQ(mixer().ChannelIsActive(c2), ChannelActivity::Stopped);
  EXPECT_EQ(mixer().ChannelIsActive(c3), ChannelActivity::Playing);
  EXPECT_TRUE(playback.DuckingList().empty());
  headless->Advance(100);
  EXPECT_EQ(VolumeOf(a->channel), 30);

  playback.PlaySound(entry.get());
  // The list includes the music's own resource, yet the music keeps playing; only sound channels
  // stop, and ducking is cleared.
  std::vector<Ref<IResource>> all{a, loud, other};
  playback.StopAllSounds(all);
  EXPECT_EQ(mixer().ChannelIsActive(c3), ChannelActivity::Stopped);
  EXPECT_EQ(mixer().ChannelIsActive(a->channel), ChannelActivity::Playing);
  EXPECT_TRUE(playback.DuckingList().empty());
}

TEST_F(AudioPlaybackTest, SoundsBeyondTheirPlaybacksTakeOverTheOldest) {
  auto r = AddSound("s", test::ConstantWav(16384, kMixRate), 2);
  auto entry = Make<TStubSound>("s");
  // The 10 ms steps make c1 the oldest; with two playbacks allowed, the third play stops c1 and
  // takes its place, and each play calls SelectRandom.
  AudioHandle c1 = playback.PlaySound(entry.get());
  headless->Advance(10);
  AudioHandle c2 = playback.PlaySound(entry.get());
  headless->Advance(10);
  AudioHandle c3 = playback.PlaySound(entry.get());
  EXPECT_EQ(r->selections, 3);
  EXPECT_EQ(mixer().ChannelIsActive(c1), ChannelActivity::Stopped);
  EXPECT_EQ(mixer().ChannelIsActive(c2), ChannelActivity::Playing);
  EXPECT_EQ(mixer().ChannelIsActive(c3), ChannelActivity::Playing);
}

TEST_F(AudioPlaybackTest, DuckingForNoTimePausesAndRestoringResumes) {
  auto a = AddModuleMusic("a");
  playback.PlayMusic(Make<TStubMusic>("a").get());
  // A 0 ms duck pauses the music outright and a 0 ms restore resumes it; -1 instead fades to 0
  // within 100 ms, and a 400 ms restore is halfway, at 15, after 200 ms.
  playback.DuckMusic(0);
  EXPECT_EQ(mixer().ChannelIsActive(a->channel), ChannelActivity::Paused);
  playback.RestoreMusic(0);
  EXPECT_EQ(mixer().ChannelIsActive(a->channel), ChannelActivity::Playing);
  playback.DuckMusic(-1);
  headless->Advance(100);
  EXPECT_EQ(VolumeOf(a->channel), 0);
  playback.RestoreMusic(400);
  headless->Advance(200);
  EXPECT_NEAR(VolumeOf(a->channel), 15, 0.01);
}

TEST_F(AudioPlaybackTest, DeactivationPausesEverythingAndActivationResumes) {
  AddModuleMusic("a");
  AddSound("s", test::ConstantWav(16384, kMixRate));
  playback.PlayMusic(Make<TStubMusic>("a").get());
  AudioHandle ch = playback.PlaySound(Make<TStubSound>("s").get());
  headless->Advance(500);
  headless->SetCapture(true);
  // Deactivation silences the mixed output while its channels still report Playing.
  playback.SetActive(false);
  headless->Advance(500);
  for (float v : headless->TakeCaptured()) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(mixer().ChannelIsActive(ch), ChannelActivity::Playing);
  playback.SetActive(true);
  headless->Advance(100);
  auto out = headless->TakeCaptured();
  EXPECT_NE(out.back(), 0.0f);
}

TEST(AudioPlaybackWithoutAudioTest, EverythingAnswersNothing) {
  auto resource = Make<TStubSoundResource>();
  resource->sample = 7;
  auto music = Make<TStubMusicResource>();
  music->channel = 9;
  // The lookup returns resources with nonzero handles, so each 0 result below comes from the
  // missing device rather than from an empty resource.
  TAudioPlayback playback([&](const std::string& name) -> Ref<IResource> {
    if (name == "s") return resource;
    if (name == "m") return music;
    return nullptr;
  });
  // Without a device InitAudio fails and ignores the 50s it was given, leaving music at 30 and
  // sound at 70; SetMusicVolume later changes nothing either.
  EXPECT_FALSE(playback.InitAudio(nullptr, Variant("50"), Variant("50")));
  EXPECT_FALSE(playback.IsAvailable());
  EXPECT_EQ(playback.GetMusicVolume(), 30);
  EXPECT_EQ(playback.GetSoundVolume(), 70);
  auto sound = Make<TStubSound>("s", -1, -101, true);
  EXPECT_EQ(playback.PlaySound(sound.get()), 0u);
  EXPECT_EQ(resource->selections, 1);  // the choice of a member still happens
  EXPECT_TRUE(playback.DuckingList().empty());
  EXPECT_EQ(playback.PlayMusic(Make<TStubMusic>("m").get()), 0u);
  EXPECT_TRUE(playback.MusicList().empty());
  playback.StopMusic(Make<TStubMusic>("m").get());
  playback.StopSound(sound.get());
  playback.StopAllSounds({resource});
  playback.SetMusicVolume(Variant("10"));
  EXPECT_EQ(playback.GetMusicVolume(), 30);
  playback.DuckMusic(-1);
  playback.RestoreMusic(-1);
  playback.UpdateDucking();
  playback.SetActive(false);
  const char bytes[] = "data";
  EXPECT_EQ(playback.LoadMusic(bytes, sizeof bytes), 0u);
  EXPECT_EQ(playback.LoadSample(bytes, sizeof bytes, 1, false), 0u);
  // A failed load on a working device sets the out handle to 0, but an unavailable playback leaves
  // it as it was.
  AudioHandle sample = 1234;
  EXPECT_EQ(playback.LoadSampleChannel(bytes, sizeof bytes, sample), 0u);
  EXPECT_EQ(sample, 1234u);
  playback.FreeMusic(1);
  playback.FreeSample(1);
  playback.ShutdownAudio();
}

TEST(AudioPlaybackWithoutAudioTest, ADeviceThatCannotOpenLeavesAudioUnavailable) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  std::string saved = old ? old : "";
  // A driver name that does not exist makes opening the output fail; the old value is put back, or
  // the variable removed, at the end.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TAudioDevice device(CreateSdlAudioOutput());
  // A null lookup is enough, as InitAudio is the only playback call made.
  TAudioPlayback playback(nullptr);
  EXPECT_FALSE(playback.InitAudio(&device, Variant("50"), Variant("50")));
  EXPECT_FALSE(playback.IsAvailable());
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioPlaybackTest, LoadingForResources) {
  auto wav = test::ConstantWav(16384, 100);
  AudioHandle sample = 0;
  // The sample handle comes back through the last argument and the return value is a channel of
  // that sample.
  AudioHandle channel = playback.LoadSampleChannel(wav.data(), wav.size(), sample);
  ASSERT_NE(sample, 0u);
  ASSERT_NE(channel, 0u);
  // A looping single playback: the channel keeps sounding, and is its own channel.
  mixer().ChannelPlay(channel, true);
  headless->Advance(100);
  EXPECT_EQ(mixer().ChannelIsActive(channel), ChannelActivity::Playing);
  EXPECT_EQ(mixer().SampleGetChannel(channel, false), channel);
  // Freeing the sample stops its channel too.
  playback.FreeSample(sample);
  EXPECT_EQ(mixer().ChannelIsActive(channel), ChannelActivity::Stopped);

  const char junk[] = "junk";
  sample = 99;
  // Here a failed load also writes 0 into the out handle, overwriting the 99.
  EXPECT_EQ(playback.LoadSampleChannel(junk, sizeof junk, sample), 0u);
  EXPECT_EQ(sample, 0u);
  EXPECT_EQ(playback.LoadMusic(junk, sizeof junk), 0u);
  AudioHandle music = AddModuleMusic("m")->channel;
  ASSERT_NE(music, 0u);
  playback.FreeMusic(music);
  // After FreeMusic the channel no longer exists, so even a query asking for nothing reports
  // failure.
  EXPECT_FALSE(mixer().ChannelGetAttributes(music, nullptr, nullptr));

  // Samples for sounds do not loop and allow the given playbacks.
  AudioHandle s = playback.LoadSample(wav.data(), wav.size(), 2, false);
  // Two playbacks give two channels; a third request from the mixer returns 0.
  AudioHandle c1 = mixer().SampleGetChannel(s, true);
  AudioHandle c2 = mixer().SampleGetChannel(s, true);
  EXPECT_NE(c1, 0u);
  EXPECT_NE(c2, 0u);
  EXPECT_EQ(mixer().SampleGetChannel(s, true), 0u);
  // Even with a loop requested in ChannelPlay, the channel of this sound sample has stopped 10 ms
  // later.
  mixer().ChannelPlay(c1, true);
  headless->Advance(10);
  EXPECT_EQ(mixer().ChannelIsActive(c1), ChannelActivity::Stopped);
}

}  // namespace
}  // namespace zk
