#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/stream.h"
#include "core/variant.h"
#include "engine/platform/audio_device.h"
#include "engine/sound_intf.h"

namespace zk {

// The engine's music and sound playback: the music list with its cross-fades, the sound volumes,
// the ducking of the music under flagged sounds, and the loading of audio data for resources.
// Without audio (no device, or before InitAudio) every operation does nothing and answers 0.
// Main thread only; fades and slides run inside the mixer.
class TAudioPlayback {
 public:
  // The engine's resource of a name (ASCII case ignored), or null.
  using ResourceFinder = std::function<Ref<IResource>(const std::string& name)>;
  // A data file opened for reading through the file lookup, or null.
  using FileOpener = std::function<std::unique_ptr<TStream>(const std::string& file_name)>;

  static constexpr std::uint32_t kMusicFadeMs = 2000;
  static constexpr std::uint32_t kDuckFadeMs = 100;

  explicit TAudioPlayback(ResourceFinder find_resource, FileOpener open_file = nullptr);

  // Starts the device (borrowed; it outlives the playback or is shut down first); audio is
  // available when that works. Then applies the two volume options.
  bool InitAudio(TAudioDevice* device, const Variant& music_volume, const Variant& sound_volume);
  // Frees everything of the device; audio is no longer available.
  void ShutdownAudio();
  bool IsAvailable() const { return available_; }
  // Resumes output on activation and pauses it on deactivation.
  void SetActive(bool active);

  // Fades the newest music out and the entry's music in, over kMusicFadeMs each; answers the
  // channel started, or 0.
  AudioHandle PlayMusic(IMusic* music);
  // When the entry's music is the newest one, fades it out and brings back the one before it,
  // resumed where it was.
  void StopMusic(IMusic* music);
  // Value read as an integer (not clamped); the newest music takes it at once. Text that is no
  // integer leaves the volume as it was.
  void SetMusicVolume(const Variant& value);
  // Value read as an integer and clamped into 0..100; sounds started afterwards use it.
  void SetSoundVolume(const Variant& value);
  int32_t GetMusicVolume() const { return music_volume_; }
  int32_t GetSoundVolume() const { return sound_volume_; }

  // Plays the entry's sound with its volume and pan; answers the channel, or 0 when nothing
  // played. A "mutemusic" sound ducks the music until it ends.
  AudioHandle PlaySound(ISound* sound);
  // Stops every playing channel of the entry's sound.
  void StopSound(ISound* sound);
  // Stops every sound among Resources (in order).
  void StopAllSounds(const std::vector<Ref<IResource>>& resources);

  // Time -1 means kDuckFadeMs; 0 pauses (ducking) or resumes (restoring) the newest music.
  void DuckMusic(int time);
  void RestoreMusic(int time);
  // Drops the ducking sounds that have ended; when the last one has, the music comes back.
  // Called every frame.
  void UpdateDucking();

  // The audio loading that resources ask their owner for: the file is read whole into memory
  // and handed to the mixer. 0 without audio, for a file that cannot be read, or for data the
  // mixer cannot play; the file is not opened without audio.
  AudioHandle LoadMusic(const std::string& file_name);
  AudioHandle LoadSample(const std::string& file_name, std::uint16_t max_playbacks, bool loop);
  // A looping single-playback sample and its channel; Sample is set when audio is available.
  AudioHandle LoadSampleChannel(const std::string& file_name, AudioHandle& sample);
  // The same from bytes already in memory.
  AudioHandle LoadMusic(const void* data, std::size_t size);
  void FreeMusic(AudioHandle music);
  AudioHandle LoadSample(const void* data, std::size_t size, std::uint16_t max_playbacks,
                         bool loop);
  // A looping single-playback sample and its channel; Sample is set when audio is available.
  AudioHandle LoadSampleChannel(const void* data, std::size_t size, AudioHandle& sample);
  void FreeSample(AudioHandle sample);

  // Oldest first; the last entry is the music playing now.
  const std::vector<AudioHandle>& MusicList() const { return music_list_; }
  // Channels of playing "mutemusic" sounds, in start order.
  const std::vector<AudioHandle>& DuckingList() const { return ducking_list_; }
  // The channel of the newest music; 0 when the list is empty.
  AudioHandle NewestMusic();

 private:
  template <class I>
  Ref<I> FindAs(const std::string& name);
  // The whole file, or false.
  bool ReadFile(const std::string& file_name, std::string& bytes);
  TMixer& Mixer() { return device_->Mixer(); }

  ResourceFinder find_resource_;
  FileOpener open_file_;
  TAudioDevice* device_ = nullptr;  // borrowed
  bool available_ = false;
  int32_t music_volume_ = 30;
  int32_t sound_volume_ = 70;
  std::vector<AudioHandle> music_list_;
  std::vector<AudioHandle> ducking_list_;
};

}  // namespace zk
