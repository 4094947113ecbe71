/*
 * Checks the sound and music resources and their groups as LoadResourceElements builds them into a
 * TResourceCollection. TAudioOwner serves the loads with a real TAudioPlayback on a headless
 * device and records each load and free as one text line, adding " -> 0" when a load returns a
 * zero handle. Tests compare that log with the calls they expect, then query handles on the mixer.
 * The fixture creates the list and owner for each test and starts audio before any resource loads.
 * TearDown removes the loaded resources before clearing the registry.
 */
#include "engine/sound_resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/hier_storage.h"
#include "core/random.h"
#include "engine/audio_playback.h"
#include "engine/platform/audio_output.h"
#include "support/found.h"
#include "support/resource_owner_fake.h"

namespace zk {
namespace {

// An owner whose audio services are the real ones, on a headless device, reading files of the
// source tree; it logs every audio call.
class TAudioOwner : public test::TFakeResourceOwner {
 public:
  // The device is declared before playback, so it is built first. The playback lambdas call back
  // into this owner's FindResource and OpenResourceStream.
  TAudioOwner()
      : device(std::make_unique<THeadlessAudioOutput>()),
        playback([this](const std::string& name) { return FindResource(name); },
                 [this](const std::string& file) { return OpenResourceStream(file); }) {
    const char* source = std::getenv("ZK_SOURCE_DIR");
    // Without the variable, files are looked up relative to the working directory.
    root = source ? source : ".";
  }

  uint32_t LoadMusic(const std::string& file) override {
    uint32_t h = playback.LoadMusic(file);
    log.push_back("LoadMusic " + file + (h ? "" : " -> 0"));
    return h;
  }
  void FreeMusic(uint32_t h) override {
    log.push_back("FreeMusic");
    playback.FreeMusic(h);
  }
  uint32_t LoadSample(const std::string& file, uint16_t max, bool loop) override {
    uint32_t h = playback.LoadSample(file, max, loop);
    // The line carries the playback limit and " loop" for looping samples, so tests can check what
    // attributes turned into.
    log.push_back("LoadSample " + file + " " + std::to_string(max) + (loop ? " loop" : "") +
                  (h ? "" : " -> 0"));
    return h;
  }
  uint32_t LoadSampleChannel(const std::string& file, uint32_t& sample) override {
    uint32_t h = playback.LoadSampleChannel(file, sample);
    log.push_back("LoadSampleChannel " + file + (h ? "" : " -> 0"));
    return h;
  }
  void FreeSample(uint32_t h) override {
    log.push_back("FreeSample");
    playback.FreeSample(h);
  }

  TAudioDevice device;
  TAudioPlayback playback;
  std::vector<std::string> log;
};

class SoundResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearObjectRegistry();
    RegisterSoundClasses();
    list = Create<TResourceCollection>();
    owner = Ref<TAudioOwner>(new TAudioOwner);
    owner->list = list.get();
    // A fatal failure here skips the test body, since nothing can load without audio.
    ASSERT_TRUE(owner->playback.InitAudio(&owner->device, Variant("30"), Variant("70")));
  }
  void TearDown() override {
    // Resources are removed while the owner and device still exist, so their frees go to a live
    // mixer.
    list->RemoveGroup("");
    ClearObjectRegistry();
  }

  // The resources of a resource file's text, attached to the owner.
  void Load(const std::string& content) {
    Ref<IHierStorage> root =
        LoadHierStorageFromText("<resources><content>" + content + "</content></resources>");
    LoadResourceElements(root.get(), "test", *list, owner.get(), nullptr);
  }
  template <class T>
  Ref<T> Get(const std::string& name) {
    // Null when the name is unknown or the resource is not a T; tests ASSERT on it before use.
    return Query<T>(list->GetResource(Variant(name)));
  }
  // The resource saved into a new element.
  static std::string Saved(IInterface* resource) {
    Ref<IHierStorage> out = Query<IHierStorage>(CreateHierStorage("resource"));
    SaveObject(resource, out.get());
    return out->GetXml().ToString();
  }
  TMixer& mixer() { return owner->device.Mixer(); }

  Ref<TResourceCollection> list;
  Ref<TAudioOwner> owner;
};

// By default a resource gets one playback and master volume 100. The expected masters match
// keeping the low 8 bits (300 - 256 = 44, and -1 becomes 255). maxplaybacks reaches LoadSample as
// uint16_t, so 65538 becomes 2. Unparsable values fall back to the defaults.
TEST_F(SoundResourceTest, SoundAttributesAndTheSampleTheyLoad) {
  struct Case {
    const char* attributes;
    const char* load;
    int master;
  } cases[] = {
      {"", "LoadSample data/sounds/click.wav 1", 100},
      {R"(maxplaybacks="3")", "LoadSample data/sounds/click.wav 3", 100},
      {R"(master_volume="150")", "LoadSample data/sounds/click.wav 1", 150},
      {R"(master_volume="300")", "LoadSample data/sounds/click.wav 1", 44},
      {R"(master_volume="-1" maxplaybacks="65538")", "LoadSample data/sounds/click.wav 2", 255},
      {R"(maxplaybacks="x" master_volume="loud")", "LoadSample data/sounds/click.wav 1", 100},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    owner->log.clear();
    // The list keeps every resource for the whole test, so each case needs its own name.
    const std::string name = "s" + std::to_string(n++);
    Load(R"(<resource name=")" + name + R"(" type="SoundResource" file="data/sounds/click.wav" )" +
         c.attributes + "/>");
    auto sound = Get<TSoundResource>(name);
    ASSERT_TRUE(sound);
    EXPECT_EQ(owner->log, std::vector<std::string>{c.load});
    EXPECT_NE(sound->GetSample(), 0u);
    EXPECT_EQ(sound->GetMasterVolume(), c.master);
  }
}

TEST_F(SoundResourceTest, SavingWritesOnlyWhatDiffersFromTheDefaults) {
  auto sound = Create<TSoundResource>();
  Ref<IHierStorage> element = LoadHierStorageFromText(
      R"(<resource name="s" type="SoundResource" file="data/sounds/click.wav"/>)");
  LoadObject(sound.get(), element.get());
  EXPECT_EQ(Saved(sound.get()),
            R"(<resource name="s" type="SoundResource" file="data/sounds/click.wav"/>)");
  // Once an owner is set, the save also writes maxplaybacks="1", which the unattached save left
  // out.
  sound->SetOwner(owner.get());
  EXPECT_EQ(
      Saved(sound.get()),
      R"(<resource name="s" type="SoundResource" file="data/sounds/click.wav" maxplaybacks="1"/>)");
  sound->Detach();

  auto loud = Create<TSoundResource>();
  LoadObject(loud.get(),
             LoadHierStorageFromText(R"(<resource name="l" file="f.wav" maxplaybacks="4" )"
                                     R"(master_volume="150"/>)")
                 .get());
  // The input had no type, yet the save writes type="SoundResource" along with both non-default
  // values.
  EXPECT_EQ(Saved(loud.get()),
            R"(<resource name="l" type="SoundResource" file="f.wav" maxplaybacks="4" )"
            R"(master_volume="150"/>)");
}

TEST_F(SoundResourceTest, LoadingOnDemandAndUnloading) {
  Load(R"(<resource name="s" type="SoundResource" file="data/sounds/chime.ogg" )"
       R"(loadbydemand="yes"/>)");
  auto sound = Get<TSoundResource>("s");
  // With loadbydemand, loading the element calls no audio service and the sample stays 0 until
  // LoadData.
  EXPECT_TRUE(owner->log.empty());
  EXPECT_EQ(sound->GetSample(), 0u);
  sound->LoadData();
  sound->LoadData();  // already holds its sample
  EXPECT_EQ(owner->log, std::vector<std::string>{"LoadSample data/sounds/chime.ogg 1"});
  const AudioHandle sample = sound->GetSample();
  ASSERT_NE(sample, 0u);
  sound->UnloadData();
  // The mixer no longer knows the freed sample, so it finds no channel for it.
  EXPECT_EQ(mixer().SampleGetChannel(sample, false), 0u);  // freed
  sound->Detach();                                         // nothing left to free
  EXPECT_EQ(owner->log,
            (std::vector<std::string>{"LoadSample data/sounds/chime.ogg 1", "FreeSample"}));
}

TEST_F(SoundResourceTest, AMissingFileLeavesNoSampleAndNoFailure) {
  Load(R"(<resource name="s" type="SoundResource" file="data/sounds/none.wav"/>)"
       R"(<resource name="m" type="MusicResource" file="data/music/none.mod"/>)"
       R"(<resource name="o" type="MusicResource" file="data/music/none.ogg" format="ogg"/>)"
       R"(<resource name="x" type="SoundResource" file="data/music/tune.mod"/>)");
  // Missing files leave zero handles without making the load fail; a module file given as a sound
  // also decodes to no sample.
  EXPECT_EQ(Get<ISoundResource>("s")->GetSample(), 0u);
  EXPECT_EQ(Get<IMusicResource>("m")->GetChannel(), 0u);
  EXPECT_EQ(Get<IMusicResource>("o")->GetChannel(), 0u);
  EXPECT_EQ(Get<TMusicResource>("o")->GetSample(), 0u);
  EXPECT_EQ(Get<ISoundResource>("x")->GetSample(), 0u);  // not a sound the mixer can decode
}

TEST_F(SoundResourceTest, MusicFormats) {
  Load(R"(<resource name="tune" type="MusicResource" file="data/music/tune.mod"/>)"
       R"(<resource name="pad" type="MusicResource" file="data/music/pad_loop.ogg" format="ogg"/>)"
       R"(<resource name="odd" type="MusicResource" file="data/music/tune.mod" format="wav"/>)");
  // Without a format a music resource loads as a module. "ogg" goes through LoadSampleChannel. An
  // unknown "wav" falls back to module loading, as the third log line shows.
  EXPECT_EQ(owner->log, (std::vector<std::string>{"LoadMusic data/music/tune.mod",
                                                  "LoadSampleChannel data/music/pad_loop.ogg",
                                                  "LoadMusic data/music/tune.mod"}));
  auto tune = Get<TMusicResource>("tune");
  auto pad = Get<TMusicResource>("pad");
  EXPECT_EQ(tune->GetFormat(), kMusicFormatModule);
  EXPECT_EQ(pad->GetFormat(), kMusicFormatOgg);
  EXPECT_EQ(Get<TMusicResource>("odd")->GetFormat(), kMusicFormatModule);
  EXPECT_NE(tune->GetChannel(), 0u);
  EXPECT_NE(pad->GetChannel(), 0u);
  EXPECT_NE(pad->GetSample(), 0u);
  // The OGG's handle is the channel of a looping sample.
  EXPECT_EQ(mixer().SampleGetChannel(pad->GetChannel(), false), pad->GetChannel());

  // The module format is the default and is not saved; the ogg resource writes format="ogg".
  EXPECT_EQ(Saved(tune.get()),
            R"(<resource name="tune" type="MusicResource" file="data/music/tune.mod"/>)");
  EXPECT_EQ(Saved(pad.get()), R"(<resource name="pad" type="MusicResource" )"
                              R"(file="data/music/pad_loop.ogg" format="ogg"/>)");

  owner->log.clear();
  const AudioHandle module = tune->GetChannel();
  const AudioHandle channel = pad->GetChannel();
  tune->UnloadData();
  pad->UnloadData();
  // Each format frees through its own service: modules with FreeMusic, ogg samples with
  // FreeSample.
  EXPECT_EQ(owner->log, (std::vector<std::string>{"FreeMusic", "FreeSample"}));
  EXPECT_FALSE(mixer().ChannelGetAttributes(module, nullptr, nullptr));
  EXPECT_FALSE(mixer().ChannelGetAttributes(channel, nullptr, nullptr));
}

TEST_F(SoundResourceTest, GroupsPlayARandomMember) {
  Load(
      R"(<resource name="g" type="SoundGroupResource"><resources>)"
      R"(<resource name="a" type="SoundResource" file="data/sounds/click.wav" master_volume="10"/>)"
      R"(<resource name="b" type="SoundResource" file="data/sounds/chime.ogg" master_volume="20"/>)"
      R"(<resource name="c" type="SoundResource" file="data/sounds/whoosh.wav" master_volume="30"/>)"
      R"(</resources></resource>)");
  // The masters 10, 20 and 30 tag each member, so pick = master / 10 - 1 maps them to 0, 1 and 2.
  auto group = Get<TSoundGroupResource>("g");
  ASSERT_TRUE(group);
  // Loading the group loads all three members, but the group itself has no sample and reports
  // master 100 until a selection is made.
  EXPECT_EQ(owner->log.size(), 3u);  // every member loaded
  EXPECT_EQ(group->GetSample(), 0u);
  EXPECT_EQ(group->GetMasterVolume(), 100);

  // The expected picks come from the same seed, so the test requires one RandomInt(3) per
  // SelectRandom. Twenty draws must hit each member at least once.
  SeedRandom(42);
  std::vector<int> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(RandomInt(3));
  SeedRandom(42);
  std::vector<int> seen_counts(3);
  for (int i = 0; i < 20; ++i) {
    group->SelectRandom();
    const int pick = group->GetMasterVolume() / 10 - 1;
    EXPECT_EQ(pick, expected[std::size_t(i)]);
    auto member = test::Found(
        Query<ISoundResource>(group->GetMembers()->GetResource(Variant(int32_t(pick)))));
    EXPECT_EQ(group->GetSample(), member->GetSample());
    ++seen_counts[std::size_t(pick)];
  }
  for (int c : seen_counts) EXPECT_GT(c, 0);

  // Detaching drops the selection, returning to sample 0 and master 100.
  group->Detach();
  EXPECT_EQ(group->GetSample(), 0u);
  EXPECT_EQ(group->GetMasterVolume(), 100);
}

TEST_F(SoundResourceTest, EmptyGroupsAndMembersOfTheWrongKind) {
  Load(R"(<resource name="es" type="SoundGroupResource"/>)"
       R"(<resource name="em" type="MusicGroupResource"><resources/></resource>)"
       R"(<resource name="ws" type="SoundGroupResource"><resources>)"
       R"(<resource name="m" type="MusicResource" file="data/music/tune.mod"/>)"
       R"(</resources></resource>)"
       R"(<resource name="wm" type="MusicGroupResource"><resources>)"
       R"(<resource name="s" type="SoundResource" file="data/sounds/click.wav"/>)"
       R"(</resources></resource>)");
  // An empty group, or one whose only member is music, selects nothing and keeps the sound-group
  // defaults.
  for (const char* name : {"es", "ws"}) {
    SCOPED_TRACE(name);
    auto g = Get<ISoundResource>(name);
    g->SelectRandom();
    EXPECT_EQ(g->GetSample(), 0u);
    EXPECT_EQ(g->GetMasterVolume(), 100);
  }
  for (const char* name : {"em", "wm"}) {
    SCOPED_TRACE(name);
    auto g = Get<IMusicResource>(name);
    g->SelectRandom();
    EXPECT_EQ(g->GetChannel(), 0u);
    // An empty music group reports the ogg format; a lone music resource defaults to module.
    EXPECT_EQ(g->GetFormat(), kMusicFormatOgg);
  }
}

TEST_F(SoundResourceTest, MusicGroupsAnswerTheirMember) {
  Load(R"(<resource name="g" type="MusicGroupResource"><resources>)"
       R"(<resource name="pad" type="MusicResource" file="data/music/pad_loop.ogg" format="ogg"/>)"
       R"(</resources></resource>)");
  auto group = Get<TMusicGroupResource>("g");
  auto pad = test::Found(Query<IMusicResource>(group->GetMembers()->GetResource(Variant("pad"))));
  // With one member, every selection picks it, so the group answers with that member's channel and
  // format.
  group->SelectRandom();
  EXPECT_EQ(group->GetChannel(), pad->GetChannel());
  EXPECT_EQ(group->GetFormat(), kMusicFormatOgg);
  group->Detach();
  EXPECT_EQ(group->GetChannel(), 0u);
}

TEST_F(SoundResourceTest, TheGameResourceFilePlays) {
  Ref<IHierStorage> root = LoadHierStorageFromText([] {
    std::ifstream in(std::string(std::getenv("ZK_SOURCE_DIR")) + "/data/res/sounds.xml");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  LoadResourceElements(root.get(), "sounds", *list, owner.get(), nullptr);
  // No load for the game's resource file may have returned a zero handle.
  for (const std::string& line : owner->log)
    EXPECT_EQ(line.find("-> 0"), std::string::npos) << line;
  for (const char* name : {"snd_click", "snd_whoosh", "snd_chime", "snd_fanfare", "snd_swish"}) {
    auto sound = Get<ISoundResource>(name);
    ASSERT_TRUE(sound) << name;
    // SelectRandom works on plain resources too, so sounds and groups in the file are checked the
    // same way.
    sound->SelectRandom();
    EXPECT_NE(sound->GetSample(), 0u) << name;
  }
  for (const char* name : {"mus_tune", "mus_pad", "mus_any"}) {
    auto music = Get<IMusicResource>(name);
    ASSERT_TRUE(music) << name;
    music->SelectRandom();
    EXPECT_NE(music->GetChannel(), 0u) << name;
  }
}

}  // namespace
}  // namespace zk
