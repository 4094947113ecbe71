#pragma once

#include <cstdint>

#include "engine/resource.h"
#include "engine/sound_intf.h"

namespace zk {

// A sound effect: one sample loaded through the owner. Stored with "maxplaybacks" (how many
// playbacks may sound at once; 0, the default, becomes 1 when an owner is set) and
// "master_volume" (percent, default 100, kept in 8 bits: 300 reads as 44).
class TSoundResource : public TResource, public virtual ISoundResource {
 public:
  void Init() override;

  uint32_t GetSample() override { return sample_; }
  uint8_t GetMasterVolume() override { return master_volume_; }
  void SelectRandom() override {}
  uint16_t GetMaxPlaybacks() const { return max_playbacks_; }

  // Makes a MaxPlaybacks of 0 into 1, then attaches.
  void SetOwner(IResourceOwner* owner) override;
  // With an owner, loads the sample (without looping) unless it holds one already.
  void LoadData() override;
  // With an owner, frees the sample. The handle keeps its old value, which nothing uses.
  void UnloadData() override;

  void LoadProperties(IHierStorage* node) override;
  // "maxplaybacks" when not 0, "master_volume" when not 100.
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  uint32_t sample_ = 0;
  uint8_t master_volume_ = 100;
  uint16_t max_playbacks_ = 0;
  bool holds_data_ = false;
};

// Music: a module music ("format" "mo3", the default: MO3 and the other tracker formats) or an
// OGG file ("ogg") loaded as a looping single-playback sample, whose channel is the handle to
// play.
class TMusicResource : public TResource, public virtual IMusicResource {
 public:
  void Init() override;

  uint32_t GetChannel() override { return channel_; }
  uint8_t GetFormat() override { return format_; }
  void SelectRandom() override {}
  uint32_t GetSample() const { return sample_; }

  // With an owner, loads the music unless it holds it already.
  void LoadData() override;
  // With an owner, frees the music (or the OGG's sample).
  void UnloadData() override;

  void LoadProperties(IHierStorage* node) override;
  // "format" when not "mo3".
  void SaveProperties(IHierStorage* node) override;
  void CopyTo(TNamedObject& target) const override;

 protected:
  uint32_t channel_ = 0;
  uint32_t sample_ = 0;
  uint8_t format_ = kMusicFormatModule;
  bool holds_data_ = false;
};

// Sound effects of which each play picks one at random. Without a chosen member the sample is
// 0 and the master volume 100.
class TSoundGroupResource : public TGroupResource, public virtual ISoundResource {
 public:
  uint32_t GetSample() override;
  uint8_t GetMasterVolume() override;
  // Picks a member with the process-wide generator; none when the group is empty or the
  // member picked is no sound.
  void SelectRandom() override;
  // Forgets the chosen member, then detaches the group.
  void Detach() override;

 protected:
  Ref<ISoundResource> current_member_;
};

// Musics of which each play picks one at random. Without a chosen member the channel is 0 and
// the format "ogg".
class TMusicGroupResource : public TGroupResource, public virtual IMusicResource {
 public:
  uint32_t GetChannel() override;
  uint8_t GetFormat() override;
  void SelectRandom() override;
  void Detach() override;

 protected:
  Ref<IMusicResource> current_member_;
};

// Registers "SoundResource", "MusicResource", "SoundGroupResource", "MusicGroupResource",
// "Music" and "Sound".
void RegisterSoundClasses();

}  // namespace zk
