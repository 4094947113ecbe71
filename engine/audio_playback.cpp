/*
 * Plays music and sounds through a TAudioDevice's mixer, finding resources by name and reading
 * files through the two injected callbacks. InitAudio must succeed first; until then, and after
 * ShutdownAudio, the calls that check available_ do nothing or return 0. Music forms a stack in
 * music_list_: each new piece fades out the one below it, and stopping the newest resumes the
 * previous one. Sounds that mute music join ducking_list_, and the music stays turned down until
 * UpdateDucking finds them all stopped.
 */
#include "engine/audio_playback.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

#include "core/file_lookup.h"
#include "core/named_object.h"

namespace zk {
namespace {

constexpr std::uint32_t kMusicLoadFlags = kAudioMusicRamp | kAudioLoop;

// The value as text read as a 32-bit integer; nothing when it is not one.
std::optional<int32_t> ReadInteger(const Variant& value) {
  // An exception from ToString counts as no integer, so a bad volume is ignored instead of thrown.
  try {
    int32_t v = 0;
    if (!ParseIntegerText(value.ToString(), v)) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TAudioPlayback::TAudioPlayback(ResourceFinder find_resource, FileOpener open_file)
    : find_resource_(std::move(find_resource)), open_file_(std::move(open_file)) {}

template <class I>
Ref<I> TAudioPlayback::FindAs(const std::string& name) {
  // With no finder the result is an empty Ref, so every lookup then fails.
  return find_resource_ ? Query<I>(find_resource_(name)) : Ref<I>();
}

bool TAudioPlayback::InitAudio(TAudioDevice* device, const Variant& music_volume,
                               const Variant& sound_volume) {
  device_ = device;
  // device_ is kept even when Init fails. available_ must be set before the volume setters run,
  // because they return at once while it is false.
  available_ = device_ && device_->Init();
  if (available_) {
    SetMusicVolume(music_volume);
    SetSoundVolume(sound_volume);
  }
  return available_;
}

void TAudioPlayback::ShutdownAudio() {
  if (!available_) return;
  device_->Free();
  available_ = false;
}

void TAudioPlayback::SetActive(bool active) {
  if (!available_) return;
  if (active)
    device_->Start();
  else
    device_->Pause();
}

AudioHandle TAudioPlayback::NewestMusic() {
  if (!available_ || music_list_.empty()) return 0;
  // A module music is itself playable; a sample channel answers itself.
  const AudioHandle newest = music_list_.back();
  // When the mixer gives no sample channel for the newest entry, the entry itself is used.
  const AudioHandle channel = Mixer().SampleGetChannel(newest, false);
  return channel != 0 ? channel : newest;
}

AudioHandle TAudioPlayback::PlayMusic(IMusic* music) {
  if (!available_ || !music) return 0;
  Ref<IMusicResource> resource = FindAs<IMusicResource>(music->GetResourceName());
  if (!resource) return 0;
  resource->SelectRandom();
  const AudioHandle handle = resource->GetChannel();
  if (handle == 0) return 0;
  TMixer& mixer = Mixer();
  // The previous piece is faded out before the new entry is pushed, because NewestMusic reads the
  // last entry.
  if (!music_list_.empty())
    mixer.ChannelSlideAttributes(NewestMusic(), kFadeOutAndStop, kKeepPan, kMusicFadeMs);
  // A handle still playing from an earlier call is stopped so that it starts again.
  if (mixer.ChannelIsActive(handle) != ChannelActivity::Stopped) mixer.ChannelStop(handle);

  AudioHandle channel = 0;
  switch (resource->GetFormat()) {
    case kMusicFormatModule:
      channel = handle;
      break;
    case kMusicFormatOgg:
      channel = mixer.SampleGetChannel(handle, false);
      break;
  }
  // The channel is pushed even when it is 0, so the list keeps one entry per successful lookup.
  music_list_.push_back(channel);
  if (channel != 0) {
    // Starting at volume 0 and sliding to music_volume_ over kMusicFadeMs fades the new piece in.
    mixer.ChannelSetAttributes(channel, 0, kKeepPan);
    mixer.ChannelSlideAttributes(channel, music_volume_, kKeepPan, kMusicFadeMs);
    mixer.ChannelPlay(channel, true);
  }
  return channel;
}

void TAudioPlayback::StopMusic(IMusic* music) {
  if (!available_ || !music || music_list_.empty()) return;
  Ref<IMusicResource> resource = FindAs<IMusicResource>(music->GetResourceName());
  if (!resource) return;
  const AudioHandle handle = resource->GetChannel();
  // Only the newest music can be stopped; a piece further down the stack is left alone.
  if (handle == 0 || music_list_.back() != handle) return;
  TMixer& mixer = Mixer();
  mixer.ChannelSlideAttributes(NewestMusic(), kFadeOutAndStop, kKeepPan, kMusicFadeMs);
  music_list_.pop_back();
  if (music_list_.empty()) return;
  const AudioHandle previous = NewestMusic();
  // The piece below resumes from volume 0 and fades back in, unless the music volume is 0 or less.
  mixer.ChannelSetAttributes(previous, 0, kKeepPan);
  if (music_volume_ > 0)
    mixer.ChannelSlideAttributes(previous, music_volume_, kKeepPan, kMusicFadeMs);
  mixer.ChannelPlay(previous, false);
}

void TAudioPlayback::SetMusicVolume(const Variant& value) {
  if (!available_) return;
  const std::optional<int32_t> volume = ReadInteger(value);
  if (!volume) return;
  music_volume_ = *volume;
  // Unlike the sound volume, the music volume is not clamped, and it applies at once to the newest
  // music.
  if (!music_list_.empty()) Mixer().ChannelSetAttributes(NewestMusic(), music_volume_, kKeepPan);
}

void TAudioPlayback::SetSoundVolume(const Variant& value) {
  if (!available_) return;
  const std::optional<int32_t> volume = ReadInteger(value);
  if (!volume) return;
  // 150 is stored as 100 and -5 as 0.
  sound_volume_ = std::clamp(*volume, 0, 100);
}

AudioHandle TAudioPlayback::PlaySound(ISound* sound) {
  if (!sound) return 0;
  Ref<ISoundResource> resource = FindAs<ISoundResource>(sound->GetResourceName());
  if (!resource) return 0;
  // SelectRandom runs before the availability check, so it is called even without audio.
  resource->SelectRandom();
  if (!available_) return 0;
  const AudioHandle sample = resource->GetSample();
  if (sample == 0) return 0;
  TMixer& mixer = Mixer();
  const AudioHandle channel = mixer.SampleGetChannel(sample, false);
  if (channel == 0) return 0;

  const int64_t master = resource->GetMasterVolume();
  const int32_t entry = sound->GetVolume();
  // An entry volume below 1 means the master volume alone. Master 80, entry 50 and sound volume 50
  // give 80*50/100 = 40, then 40*50/100 = 20; int64_t keeps these products from overflowing before
  // the clamp.
  int64_t volume = entry < 1 ? master : master * entry / 100;
  volume = volume * sound_volume_ / 100;
  mixer.ChannelSetAttributes(channel,
                             int(std::clamp<int64_t>(volume, 0, std::numeric_limits<int>::max())),
                             sound->GetPan());
  mixer.ChannelPlay(channel, true);
  if (sound->GetMuteMusic()) {
    // The channel is remembered so that UpdateDucking can restore the music once every muting
    // sound has stopped.
    ducking_list_.push_back(channel);
    DuckMusic(int(kDuckFadeMs));
  }
  return channel;
}

void TAudioPlayback::StopSound(ISound* sound) {
  if (!sound) return;
  Ref<ISoundResource> resource = FindAs<ISoundResource>(sound->GetResourceName());
  if (!resource || !available_) return;
  const AudioHandle sample = resource->GetSample();
  if (sample == 0) return;
  Mixer().SampleStop(sample);
  UpdateDucking();
}

void TAudioPlayback::StopAllSounds(const std::vector<Ref<IResource>>& resources) {
  if (!available_) return;
  for (const Ref<IResource>& r : resources) {
    Ref<ISoundResource> sound = Query<ISoundResource>(r);
    if (!sound) continue;
    const AudioHandle sample = sound->GetSample();
    if (sample != 0) Mixer().SampleStop(sample);
  }
  UpdateDucking();
}

void TAudioPlayback::DuckMusic(int time) {
  if (!available_ || music_list_.empty()) return;
  // -1 selects kDuckFadeMs. 0 pauses the music at once, and any other time slides its volume to 0
  // over that many milliseconds.
  if (time == -1) time = int(kDuckFadeMs);
  if (time == 0)
    Mixer().ChannelPause(NewestMusic());
  else
    Mixer().ChannelSlideAttributes(NewestMusic(), 0, kKeepPan, std::uint32_t(time));
}

void TAudioPlayback::RestoreMusic(int time) {
  if (!available_ || music_list_.empty()) return;
  // 0 resumes paused music; any other time slides the volume back to music_volume_.
  if (time == -1) time = int(kDuckFadeMs);
  if (time == 0)
    Mixer().ChannelPlay(NewestMusic(), false);
  else
    Mixer().ChannelSlideAttributes(NewestMusic(), music_volume_, kKeepPan, std::uint32_t(time));
}

void TAudioPlayback::UpdateDucking() {
  if (!available_ || ducking_list_.empty()) return;
  TMixer& mixer = Mixer();
  // Walking backwards lets erase remove entries without shifting the ones still to be visited.
  for (std::size_t i = ducking_list_.size(); i-- > 0;) {
    if (mixer.ChannelIsActive(ducking_list_[i]) == ChannelActivity::Stopped)
      ducking_list_.erase(ducking_list_.begin() + std::ptrdiff_t(i));
  }
  // Music is restored only when this call found ducking channels and all of them have stopped.
  if (ducking_list_.empty()) RestoreMusic(-1);
}

bool TAudioPlayback::ReadFile(const std::string& file_name, std::string& bytes) {
  std::unique_ptr<TStream> stream = open_file_ ? open_file_(file_name) : nullptr;
  if (!stream) return false;
  bytes = StreamToString(*stream);
  return !bytes.empty();
}

AudioHandle TAudioPlayback::LoadMusic(const std::string& file_name) {
  std::string bytes;
  if (!available_ || !ReadFile(file_name, bytes)) return 0;
  return LoadMusic(bytes.data(), bytes.size());
}

AudioHandle TAudioPlayback::LoadSample(const std::string& file_name, std::uint16_t max_playbacks,
                                       bool loop) {
  std::string bytes;
  if (!available_ || !ReadFile(file_name, bytes)) return 0;
  return LoadSample(bytes.data(), bytes.size(), max_playbacks, loop);
}

AudioHandle TAudioPlayback::LoadSampleChannel(const std::string& file_name, AudioHandle& sample) {
  if (!available_) return 0;
  std::string bytes;
  if (!ReadFile(file_name, bytes)) {
    // sample is cleared on a failed read, but left untouched when audio is unavailable.
    sample = 0;
    return 0;
  }
  return LoadSampleChannel(bytes.data(), bytes.size(), sample);
}

AudioHandle TAudioPlayback::LoadMusic(const void* data, std::size_t size) {
  return available_ ? Mixer().MusicLoad(data, size, kMusicLoadFlags) : 0;
}

void TAudioPlayback::FreeMusic(AudioHandle music) {
  if (available_) Mixer().MusicFree(music);
}

AudioHandle TAudioPlayback::LoadSample(const void* data, std::size_t size,
                                       std::uint16_t max_playbacks, bool loop) {
  return available_ ? Mixer().SampleLoad(data, size, max_playbacks, loop ? kAudioLoop : 0) : 0;
}

AudioHandle TAudioPlayback::LoadSampleChannel(const void* data, std::size_t size,
                                              AudioHandle& sample) {
  if (!available_) return 0;
  // The sample allows one playback at a time and loops; the caller keeps sample in order to free
  // it with FreeSample.
  sample = LoadSample(data, size, 1, true);
  return sample != 0 ? Mixer().SampleGetChannel(sample, false) : 0;
}

void TAudioPlayback::FreeSample(AudioHandle sample) {
  if (available_) Mixer().SampleFree(sample);
}

}  // namespace zk
