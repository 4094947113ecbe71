#pragma once

#include <cstdint>
#include <string>

#include "core/persist_collections.h"
#include "core/persist_intf.h"
#include "core/variant.h"
#include "engine/resource_intf.h"

namespace zk {

// A sound effect resource: a loaded sample, or a group that plays one of its members.
class ISoundResource : public virtual IResource {
 public:
  // The audio sample handle; 0 when nothing is loaded.
  virtual uint32_t GetSample() = 0;
  // The sound's own volume in percent.
  virtual uint8_t GetMasterVolume() = 0;
  // Chooses the member that plays next; nothing for a single sound.
  virtual void SelectRandom() = 0;
};

// Formats of a music resource ("format" "mo3" / "ogg").
inline constexpr uint8_t kMusicFormatModule = 0;
inline constexpr uint8_t kMusicFormatOgg = 1;

// A music resource: a module music or an OGG loaded as a looping sample, or a group.
class IMusicResource : public virtual IResource {
 public:
  // The handle to play: the module music, or the channel of the OGG sample; 0 when none.
  virtual uint32_t GetChannel() = 0;
  // kMusicFormatModule or kMusicFormatOgg.
  virtual uint8_t GetFormat() = 0;
  // Chooses the member that plays next; nothing for a single music.
  virtual void SelectRandom() = 0;
};

// An entry of a "musics" catalog: names the music resource to play.
class IMusic : public virtual IPropertyObject {
 public:
  virtual std::string GetResourceName() = 0;
};

// An entry of a "sounds" catalog: the sound resource and how to play it. The setters only store.
class ISound : public virtual IPropertyObject {
 public:
  virtual std::string GetResourceName() = 0;
  // Percent of the resource's master volume; below 1 means the master volume alone.
  virtual int32_t GetVolume() = 0;
  virtual void SetVolume(int32_t volume) = 0;
  // -100 (left) to 100 (right); -101 leaves the channel's pan as it is.
  virtual int32_t GetPan() = 0;
  virtual void SetPan(int32_t pan) = 0;
  // Whether the music is silenced while this sound plays.
  virtual bool GetMuteMusic() = 0;
  virtual void SetMuteMusic(bool mute) = 0;
};

// A "musics" catalog: music entries keyed by their names (ASCII case ignored), in load order.
class IMusicCollection : public virtual ICollection {
 public:
  // By name or position; null when absent.
  virtual Ref<IMusic> GetMusic(const Variant& key) = 0;
  // Appends the entry under its own name; a name already present is not added again.
  virtual void AddMusic(const Ref<IMusic>& music) = 0;
};

// A "sounds" catalog: sound entries keyed by their names (ASCII case ignored), in load order.
class ISoundCollection : public virtual ICollection {
 public:
  // By name or position; null when absent.
  virtual Ref<ISound> GetSound(const Variant& key) = 0;
  // Appends the entry under its own name; a name already present is not added again.
  virtual void AddSound(const Ref<ISound>& sound) = 0;
};

}  // namespace zk
