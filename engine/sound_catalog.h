#pragma once

#include <cstdint>
#include <string>

#include "core/named_object.h"
#include "core/persist_collections.h"
#include "engine/sound_intf.h"

namespace zk {

// A music entry: the name of the music resource to play ("resourcename").
class TMusic : public TPropertyObject, public virtual IMusic {
 public:
  void Init() override;

  std::string GetResourceName() override { return resource_name_; }

  // Reads and writes "resourcename"; other names go to the inherited handling. A value that
  // cannot be converted fails.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  std::string resource_name_;
};

// A sound entry: the sound resource ("resourcename"), its volume in percent of the resource's
// ("volume", -1: the resource's alone), its pan ("pan", -101: leave it) and whether it silences
// the music while it plays ("mutemusic").
class TSound : public TPropertyObject, public virtual ISound {
 public:
  void Init() override;

  std::string GetResourceName() override { return resource_name_; }
  int32_t GetVolume() override { return volume_; }
  void SetVolume(int32_t volume) override { volume_ = volume; }
  int32_t GetPan() override { return pan_; }
  void SetPan(int32_t pan) override { pan_ = pan; }
  bool GetMuteMusic() override { return mute_music_; }
  void SetMuteMusic(bool mute) override { mute_music_ = mute; }

  // Reads "resourcename", "volume", "pan" and "mutemusic"; writes the last three (a value that
  // cannot be converted is ignored). Other names go to the inherited handling.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  void LoadProperties(IHierStorage* node) override;
  // "resourcename" always; the others only when they differ from their defaults.
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  std::string resource_name_;
  int32_t volume_ = -1;
  int32_t pan_ = -101;
  bool mute_music_ = false;
};

// The "musics" catalog: one "music" element per entry.
class TMusicCollection : public TStaticCreationPersistItemCollection,
                         public virtual IMusicCollection {
 public:
  void Init() override;
  Ref<IMusic> GetMusic(const Variant& key) override;
  void AddMusic(const Ref<IMusic>& music) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

// The "sounds" catalog: one "sound" element per entry.
class TSoundCollection : public TStaticCreationPersistItemCollection,
                         public virtual ISoundCollection {
 public:
  void Init() override;
  Ref<ISound> GetSound(const Variant& key) override;
  void AddSound(const Ref<ISound>& sound) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

}  // namespace zk
