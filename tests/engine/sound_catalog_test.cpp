/*
 * Checks the sound catalog entries (TSound, TMusic) and their keyed collections. Each entry is
 * loaded from XML text, read back through getters and by property name, cloned and saved again.
 * The last test plays entries through a TAudioPlayback on a headless output, with the game's
 * sounds.xml loaded as the resource list. The fixture rebuilds the object registry for each test.
 * LoadFrom and Saved are the two ends every test goes through: create and load an object, then
 * write it into a fresh element and compare the XML string.
 */
#include "engine/sound_catalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/hier_storage.h"
#include "engine/audio_playback.h"
#include "engine/platform/audio_output.h"
#include "engine/sound_resource.h"
#include "support/found.h"
#include "support/resource_owner_fake.h"

namespace zk {
namespace {

class SoundCatalogTest : public ::testing::Test {
 protected:
  // The registry is cleared before the sound classes are registered, and cleared again in
  // TearDown, so no class registration carries over from one test to the next.
  void SetUp() override {
    ClearObjectRegistry();
    RegisterSoundClasses();
  }
  void TearDown() override { ClearObjectRegistry(); }

  template <class T>
  Ref<T> LoadFrom(const std::string& text) {
    Ref<T> obj = Create<T>();
    // The storage built from the text lives only for this call, so the object must copy what it
    // reads during LoadObject.
    LoadObject(obj.get(), LoadHierStorageFromText(text).get());
    return obj;
  }
  // The element argument becomes the root tag of the output; the expected strings show that a type
  // attribute is always added after name.
  static std::string Saved(IInterface* obj, const std::string& element) {
    Ref<IHierStorage> out = Query<IHierStorage>(CreateHierStorage(element));
    SaveObject(obj, out.get());
    return out->GetXml().ToString();
  }
};

// The defaults are volume -1, pan -101 and mutemusic false. Values equal to a default are not
// written, so case c saves like a bare entry. A missing resourcename still saves as an empty
// attribute. On load, unparsable values ("x", "", and "True" for mutemusic) leave the defaults in
// place.
TEST_F(SoundCatalogTest, SoundEntriesReadTheirDefaultsAndSaveOnlyWhatDiffers) {
  struct Case {
    const char* text;
    int volume, pan;
    bool mute;
    const char* saved;
  } cases[] = {
      {R"(<sound name="a" resourcename="snd"/>)", -1, -101, false,
       R"(<sound name="a" type="Sound" resourcename="snd"/>)"},
      {R"(<sound name="b" resourcename="snd" volume="50" pan="-30" mutemusic="yes"/>)", 50, -30,
       true,
       R"(<sound name="b" type="Sound" resourcename="snd" volume="50" pan="-30" )"
       R"(mutemusic="yes"/>)"},
      {R"(<sound name="c" volume="-1" pan="-101" mutemusic="no"/>)", -1, -101, false,
       R"(<sound name="c" type="Sound" resourcename=""/>)"},
      {R"(<sound name="d" volume="x" pan="" mutemusic="True"/>)", -1, -101, false,
       R"(<sound name="d" type="Sound" resourcename=""/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto sound = LoadFrom<TSound>(c.text);
    EXPECT_EQ(sound->GetVolume(), c.volume);
    EXPECT_EQ(sound->GetPan(), c.pan);
    EXPECT_EQ(sound->GetMuteMusic(), c.mute);
    EXPECT_EQ(Saved(sound.get(), "sound"), c.saved);
  }
  auto music = LoadFrom<TMusic>(R"(<music name="m" resourcename="tune"/>)");
  EXPECT_EQ(music->GetResourceName(), "tune");
  EXPECT_EQ(Saved(music.get(), "music"), R"(<music name="m" type="Music" resourcename="tune"/>)");
  // A fresh TMusic has no name, so the name attribute is left out, while resourcename is still
  // written empty.
  EXPECT_EQ(Saved(Create<TMusic>().get(), "music"), R"(<music type="Music" resourcename=""/>)");
}

TEST_F(SoundCatalogTest, PropertiesByName) {
  auto sound = LoadFrom<TSound>(R"(<sound resourcename="snd" volume="40" pan="10"/>)");
  EXPECT_EQ(sound->GetProperty("resourcename").ToString(), "snd");
  EXPECT_EQ(sound->GetProperty("volume").ToInt(), 40);
  EXPECT_EQ(sound->GetProperty("pan").ToInt(), 10);
  EXPECT_FALSE(sound->GetProperty("mutemusic").ToBool());
  EXPECT_TRUE(sound->GetProperty("Volume").IsNull());  // names compare exactly
  EXPECT_TRUE(sound->GetProperty("other").IsNull());

  // SetProperty converts its argument: an int32 for volume, the string "-20" for pan, and "True"
  // for mutemusic, although that same word was not accepted when loading case d.
  sound->SetProperty("volume", Variant(int32_t(75)));
  sound->SetProperty("pan", Variant("-20"));
  sound->SetProperty("mutemusic", Variant("True"));
  EXPECT_EQ(sound->GetVolume(), 75);
  EXPECT_EQ(sound->GetPan(), -20);
  EXPECT_TRUE(sound->GetMuteMusic());
  // Values that do not convert are ignored; the resource name is not written through a sound.
  sound->SetProperty("volume", Variant("loud"));
  sound->SetProperty("mutemusic", Variant("perhaps"));
  sound->SetProperty("resourcename", Variant("other"));
  // The capitalised name matches no property, so the volume stays 75.
  sound->SetProperty("Volume", Variant(int32_t(1)));
  EXPECT_EQ(sound->GetVolume(), 75);
  EXPECT_TRUE(sound->GetMuteMusic());
  EXPECT_EQ(sound->GetResourceName(), "snd");

  auto music = LoadFrom<TMusic>(R"(<music resourcename="tune"/>)");
  EXPECT_EQ(music->GetProperty("resourcename").ToString(), "tune");
  // Unlike on a sound, resourcename is writable on a music entry.
  music->SetProperty("resourcename", Variant("pad"));
  EXPECT_EQ(music->GetResourceName(), "pad");
  // A music entry has no volume property, so the lookup yields a null variant.
  EXPECT_TRUE(music->GetProperty("volume").IsNull());
}

TEST_F(SoundCatalogTest, ClonesCarryTheEntry) {
  auto sound = LoadFrom<TSound>(R"(<sound name="s" resourcename="snd" volume="5" pan="6" )"
                                R"(mutemusic="yes"/>)");
  // Clone returns a plain interface; querying it for ISound shows the copy is the same kind of
  // entry, and the checks below show every loaded field came across.
  auto copy = Query<ISound>(sound->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "s");
  EXPECT_EQ(copy->GetResourceName(), "snd");
  EXPECT_EQ(copy->GetVolume(), 5);
  EXPECT_EQ(copy->GetPan(), 6);
  EXPECT_TRUE(copy->GetMuteMusic());
  auto music = LoadFrom<TMusic>(R"(<music name="m" resourcename="tune"/>)");
  auto music_copy = Query<IMusic>(music->Clone());
  ASSERT_TRUE(music_copy);
  EXPECT_EQ(music_copy->GetResourceName(), "tune");
}

// Only <sound> children become entries, so <other> is skipped. Names match without regard to case,
// so "CLICK" repeats "Click" and is dropped; the first entry keeps its place. An int32 variant is
// a zero-based index (1 gives "win"), and an unknown name or an index past the end gives null.
TEST_F(SoundCatalogTest, CatalogsAreKeyedListsInLoadOrder) {
  auto sounds =
      LoadFrom<TSoundCollection>(R"(<sounds><sound name="Click" resourcename="snd_click"/>)"
                                 R"(<other name="skipped"/>)"
                                 R"(<sound name="win" resourcename="snd_fanfare" mutemusic="yes"/>)"
                                 R"(<sound name="CLICK" resourcename="duplicate"/></sounds>)");
  ASSERT_EQ(sounds->GetCount(), 2);
  EXPECT_EQ(test::Found(sounds->GetSound(Variant("click")))->GetResourceName(), "snd_click");
  EXPECT_EQ(test::Found(sounds->GetSound(Variant("WIN")))->GetResourceName(), "snd_fanfare");
  EXPECT_EQ(test::Found(sounds->GetSound(Variant(int32_t(1))))->GetName(), "win");
  EXPECT_FALSE(sounds->GetSound(Variant("none")));
  EXPECT_FALSE(sounds->GetSound(Variant(int32_t(5))));
  auto extra = Create<TSound>();
  extra->SetName("WIN");
  // Rejected because "WIN" matches the existing "win"; the null add below is rejected too, so the
  // count stays 2.
  sounds->AddSound(extra);
  sounds->AddSound(nullptr);
  EXPECT_EQ(sounds->GetCount(), 2);
  extra->SetName("extra");
  // The same object, renamed, is now accepted and appended at index 2.
  sounds->AddSound(extra);
  EXPECT_EQ(test::Found(sounds->GetSound(Variant(int32_t(2))))->GetName(), "extra");
  // Entries save in list order with their original spelling, and each keeps only its non-default
  // attributes.
  EXPECT_EQ(Saved(sounds.get(), "sounds"),
            R"(<sounds><sound name="Click" type="Sound" resourcename="snd_click"/>)"
            R"(<sound name="win" type="Sound" resourcename="snd_fanfare" mutemusic="yes"/>)"
            R"(<sound name="extra" type="Sound" resourcename=""/></sounds>)");

  auto musics =
      LoadFrom<TMusicCollection>(R"(<musics><music name="Title" resourcename="mus_tune"/>)"
                                 R"(<music name="game" resourcename="mus_pad"/></musics>)");
  ASSERT_EQ(musics->GetCount(), 2);
  // Music lookups are case-insensitive as well: "title" finds "Title".
  EXPECT_EQ(musics->GetMusic(Variant("title"))->GetResourceName(), "mus_tune");
  EXPECT_EQ(musics->GetMusic(Variant(int32_t(1)))->GetResourceName(), "mus_pad");
  EXPECT_FALSE(musics->GetMusic(Variant("none")));
}

// Catalog entries played through the game's resource file.
TEST_F(SoundCatalogTest, EntriesPlayTheGameResources) {
  // Forwards every audio load and free to the playback assigned at the later step; no resource may
  // load before that assignment, while the pointer is still null.
  class TOwner : public test::TFakeResourceOwner {
   public:
    uint32_t LoadMusic(const std::string& f) override { return playback->LoadMusic(f); }
    void FreeMusic(uint32_t h) override { playback->FreeMusic(h); }
    uint32_t LoadSample(const std::string& f, uint16_t max, bool loop) override {
      return playback->LoadSample(f, max, loop);
    }
    uint32_t LoadSampleChannel(const std::string& f, uint32_t& sample) override {
      return playback->LoadSampleChannel(f, sample);
    }
    void FreeSample(uint32_t h) override { playback->FreeSample(h); }
    TAudioPlayback* playback = nullptr;
  };
  auto output = std::make_unique<THeadlessAudioOutput>();
  THeadlessAudioOutput* headless = output.get();
  TAudioDevice device(std::move(output));
  Ref<TResourceCollection> list = Create<TResourceCollection>();
  Ref<TOwner> owner(new TOwner);
  owner->root = std::getenv("ZK_SOURCE_DIR");
  owner->list = list.get();
  // The lambdas reach the owner by reference, so the owner is declared first and outlives
  // playback.
  TAudioPlayback playback([&](const std::string& name) { return owner->FindResource(name); },
                          [&](const std::string& file) { return owner->OpenResourceStream(file); });
  owner->playback = &playback;
  // The comment before the playback checks treats the second value as the sound volume of 70.
  ASSERT_TRUE(playback.InitAudio(&device, Variant("30"), Variant("70")));

  std::ifstream in(owner->root + "/data/res/sounds.xml");
  // Loading the game's resource file calls the owner's Load methods, which the owner passes on to
  // playback.
  LoadResourceElements(
      LoadHierStorageFromText(std::string(std::istreambuf_iterator<char>(in), {})).get(), "sounds",
      *list, owner.get(), nullptr);
  auto sounds = LoadFrom<TSoundCollection>(
      R"(<sounds><sound name="swoosh" resourcename="snd_whoosh"/>)"
      R"(<sound name="soft" resourcename="snd_whoosh" volume="50" pan="-60"/>)"
      R"(<sound name="win" resourcename="snd_fanfare" mutemusic="yes"/></sounds>)");
  auto musics =
      LoadFrom<TMusicCollection>(R"(<musics><music name="title" resourcename="mus_tune"/>)"
                                 R"(<music name="game" resourcename="mus_pad"/></musics>)");

  // Master volume 80 at sound volume 70: 56 alone, 28 at half.
  float volume = 0, pan = 0;
  // Worked example: 80 * 70 / 100 = 56 for swoosh; soft's entry volume of 50 halves that to 28,
  // and its pan of -60 passes through unchanged.
  AudioHandle swoosh = playback.PlaySound(sounds->GetSound(Variant("swoosh")).get());
  device.Mixer().ChannelGetAttributes(swoosh, &volume, &pan);
  EXPECT_EQ(volume, 56);
  AudioHandle soft = playback.PlaySound(sounds->GetSound(Variant("soft")).get());
  device.Mixer().ChannelGetAttributes(soft, &volume, &pan);
  EXPECT_EQ(volume, 28);
  EXPECT_EQ(pan, -60);

  AudioHandle title = playback.PlayMusic(musics->GetMusic(Variant("title")).get());
  AudioHandle game = playback.PlayMusic(musics->GetMusic(Variant("game")).get());
  // Both music tracks must get real handles, since the ducking check below reads the game channel.
  ASSERT_NE(title, 0u);
  ASSERT_NE(game, 0u);
  headless->Advance(2000);
  // "win" has mutemusic set, so after a further 100 of headless time the game music is ducked to
  // volume 0 and win is the only handle in the ducking list.
  AudioHandle win = playback.PlaySound(sounds->GetSound(Variant("win")).get());
  headless->Advance(100);
  device.Mixer().ChannelGetAttributes(game, &volume, nullptr);
  EXPECT_EQ(volume, 0);
  EXPECT_EQ(playback.DuckingList(), std::vector<AudioHandle>{win});
  // Stopping "game" leaves only "title" in the music list.
  playback.StopMusic(musics->GetMusic(Variant("game")).get());
  EXPECT_EQ(playback.MusicList(), std::vector<AudioHandle>{title});
  // The same call the resource tests make in TearDown, run here before playback and the device go
  // out of scope.
  list->RemoveGroup("");
}

}  // namespace
}  // namespace zk
