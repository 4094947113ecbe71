#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zk {

class TModulePlayer;
struct TPcm;

// A sample, a sample channel or a module music. 0 is never a valid handle; handles are not reused,
// so a stale one is harmless: every operation on it does nothing and answers 0 (or false).
using AudioHandle = std::uint32_t;

// Frames per second of everything the mixer produces (interleaved stereo, 32-bit float).
inline constexpr int kMixRate = 44100;

// Load flags. kAudioLoop applies to samples and music alike.
inline constexpr std::uint32_t kAudioLoop = 4;
inline constexpr std::uint32_t kAudioMusicRamp = 0x200;

// Attribute values that mean "leave this attribute as it is", and the volume target of a slide that
// fades the channel out and then stops it.
inline constexpr int kKeepVolume = -1;
inline constexpr int kFadeOutAndStop = -2;
inline constexpr int kKeepPan = -101;

enum class ChannelActivity : std::uint32_t { Stopped = 0, Playing = 1, Paused = 3 };

// Our software mixer: samples decoded whole into memory and played on sample channels, module music
// rendered as it plays, volume and pan per channel (volume 0..100, pan -100 left .. 100 right, a
// balance: the far side is attenuated linearly), attribute slides over time, and a global pause.
//
// Every operation is safe from any thread; an audio device callback calls Render while the program
// changes channels. Time, for slides, is the audio the mixer renders: a slide of N ms completes
// after N ms worth of frames have been rendered, and stands still while output is paused.
class TMixer {
 public:
  TMixer();
  ~TMixer();
  TMixer(const TMixer&) = delete;
  TMixer& operator=(const TMixer&) = delete;

  // A module music (MOD, XM, S3M, IT, MO3 ...) from the file's bytes, playable as a channel; 0 when
  // the data is no module. kAudioLoop plays it forever, kAudioMusicRamp ramps volume changes.
  AudioHandle MusicLoad(const void* data, std::size_t size, std::uint32_t flags);
  void MusicFree(AudioHandle music);

  // A sample from a WAV or Ogg Vorbis file's bytes; 0 when the data cannot be decoded or
  // max_playbacks is 0. At most max_playbacks channels of it sound at once.
  AudioHandle SampleLoad(const void* data, std::size_t size, std::uint32_t max_playbacks,
                         std::uint32_t flags);
  // Frees the sample and all its channels.
  void SampleFree(AudioHandle sample);
  // For a sample: a channel of it, set to the defaults (volume 100, pan 0, stopped, at the start).
  // A channel that was played and has stopped is recycled first (its old handle becomes stale),
  // then a new one is made while fewer than max_playbacks exist; when all are busy (playing,
  // paused, or handed out and not played yet) the one that started longest ago is taken over,
  // unless only_new, which answers 0 then. For a channel of a sample: that channel itself,
  // untouched, so a handle kept as "the channel to play" answers itself. For anything else (a
  // music, 0, a stale handle): 0.
  AudioHandle SampleGetChannel(AudioHandle handle, bool only_new);
  // Stops every channel of the sample.
  void SampleStop(AudioHandle sample);

  // Frees every sample, channel and music.
  void FreeAll();

  ChannelActivity ChannelIsActive(AudioHandle channel) const;
  // Starts or resumes the channel. With restart it plays from the start; otherwise it continues
  // where it was stopped or paused (from the start when it had played to its end).
  void ChannelPlay(AudioHandle channel, bool restart);
  // Stops the channel, keeping its position.
  void ChannelStop(AudioHandle channel);
  void ChannelPause(AudioHandle channel);
  // Sets volume (0..100, kKeepVolume) and pan (-100..100, kKeepPan); values outside are clamped.
  // Setting an attribute ends a slide of that attribute.
  void ChannelSetAttributes(AudioHandle channel, int volume, int pan);
  // Slides volume and pan from their current values to the targets over ms milliseconds, replacing
  // any slide of the same attribute; kKeepVolume / kKeepPan leave that attribute alone. A volume of
  // kFadeOutAndStop slides to 0 and then stops the channel. ms 0 applies the targets at once.
  void ChannelSlideAttributes(AudioHandle channel, int volume, int pan, std::uint32_t ms);
  // The current volume and pan (mid-slide values included); false for a handle that is no channel.
  bool ChannelGetAttributes(AudioHandle channel, float* volume, float* pan) const;

  // Resumes and pauses all output. The mixer starts running.
  void Start();
  void Pause();
  bool IsPaused() const;

  // Writes frames of interleaved stereo into out (left, right), each value within -1..1: the sum of
  // the playing channels, or silence while paused.
  void Render(float* out, std::size_t frames);
  // Frames rendered so far, paused ones included.
  std::uint64_t FramesRendered() const;

 private:
  struct Slide {
    bool active = false;
    float from = 0, to = 0;
    std::uint64_t elapsed = 0, total = 0;
    float At(std::uint64_t frame) const;
  };
  struct Sample {
    std::shared_ptr<const TPcm> pcm;
    std::uint32_t max_playbacks = 1;
    bool loop = false;
    std::vector<AudioHandle> channels;
  };
  struct Channel {
    AudioHandle sample = 0;                 // owning sample; 0 for a music
    std::shared_ptr<const TPcm> pcm;        // sample data
    std::unique_ptr<TModulePlayer> module;  // music data
    bool loop = false;
    ChannelActivity state = ChannelActivity::Stopped;
    bool at_end = false;
    bool reserved = true;      // handed out and not played since: not free for recycling yet
    std::size_t position = 0;  // frames into the sample
    float volume = 100, pan = 0;
    Slide volume_slide, pan_slide;
    bool stop_after_fade = false;
    std::uint64_t play_order = 0;  // when it was handed out or last started, for taking over
  };

  AudioHandle NewHandle();
  Channel* FindChannel(AudioHandle handle);
  const Channel* FindChannel(AudioHandle handle) const;
  void MixChannel(Channel& ch, float* out, std::size_t frames);
  // Renders up to frames frames of the channel's source; ended tells that it has no more.
  std::size_t RenderSource(Channel& ch, float* dst, std::size_t frames, bool& ended);

  mutable std::mutex mutex_;
  std::map<AudioHandle, Sample> samples_;
  std::map<AudioHandle, Channel> channels_;  // sample channels and musics, mixed in handle order
  AudioHandle next_handle_ = 1;
  std::uint64_t play_counter_ = 0;
  std::uint64_t frames_rendered_ = 0;
  bool paused_ = false;
  std::vector<float> scratch_;
};

}  // namespace zk
