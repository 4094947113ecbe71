/*
 * Mixes decoded samples and tracker music into stereo float for an output. Loads decode before
 * taking mutex_ and then register a handle. Each sample keeps the handles of its channels, which
 * share its PCM, while a music is a lone channel with its own module player. Every public method
 * holds mutex_, so Render on the output's thread sees whole changes. Render zeroes the buffer,
 * lets every channel add one block at a time through scratch_, and then clamps.
 */
#include "engine/platform/mixer.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/audio_decode.h"
#include "engine/platform/audio_module.h"

namespace zk {
namespace {

// One block of stereo fits scratch_, which MixChannel fills for each channel before adding it in.
constexpr std::size_t kBlockFrames = 1024;
constexpr std::uint32_t kMaxPlaybacks = 65535;

std::uint64_t MsToFrames(std::uint32_t ms) {
  // The value is widened before multiplying, so large ms values cannot overflow; the result rounds
  // down.
  return std::uint64_t(ms) * kMixRate / 1000;
}

float ClampVolume(int v) {
  return float(std::clamp(v, 0, 100));
}
float ClampPan(int p) {
  return float(std::clamp(p, -100, 100));
}

struct Gains {
  float left, right;
};

// Volume scales both sides; pan is a balance that attenuates the far side linearly.
Gains GainsOf(float volume, float pan) {
  // For example, volume 80 with pan 50 gives left 0.8·50/100 = 0.4 and right 0.8; pan -100
  // silences the right side.
  const float gain = volume / 100.0f;
  return {pan > 0 ? gain * (100.0f - pan) / 100.0f : gain,
          pan < 0 ? gain * (100.0f + pan) / 100.0f : gain};
}

}  // namespace

float TMixer::Slide::At(std::uint64_t frame) const {
  // Linear from from to to, holding the target once frame reaches total; for example, 0 to 100
  // over 400 frames is 25 at frame 100.
  if (frame >= total) return to;
  return from + (to - from) * (float(frame) / float(total));
}

TMixer::TMixer() : scratch_(2 * kBlockFrames) {}
TMixer::~TMixer() = default;

AudioHandle TMixer::NewHandle() {
  // Handles count up and are never handed out twice while the counter lasts; on wrapping, the
  // ones still in use are skipped.
  for (;;) {
    // 0 is skipped because the loaders and SampleGetChannel answer 0 for none. Samples and
    // channels share one handle space, so a lookup in either map tells the kinds apart.
    AudioHandle h = next_handle_++;
    if (h != 0 && !samples_.count(h) && !channels_.count(h)) return h;
  }
}

TMixer::Channel* TMixer::FindChannel(AudioHandle handle) {
  auto it = channels_.find(handle);
  return it == channels_.end() ? nullptr : &it->second;
}

const TMixer::Channel* TMixer::FindChannel(AudioHandle handle) const {
  auto it = channels_.find(handle);
  return it == channels_.end() ? nullptr : &it->second;
}

AudioHandle TMixer::MusicLoad(const void* data, std::size_t size, std::uint32_t flags) {
  auto module =
      TModulePlayer::Load(data, size, (flags & kAudioLoop) != 0, (flags & kAudioMusicRamp) != 0);
  if (!module) return 0;
  std::lock_guard lock(mutex_);
  AudioHandle h = NewHandle();
  // A music is a channel with no owning sample; its handle is used with the Channel calls
  // directly.
  Channel& ch = channels_[h];
  ch.module = std::move(module);
  ch.loop = (flags & kAudioLoop) != 0;
  return h;
}

void TMixer::MusicFree(AudioHandle music) {
  std::lock_guard lock(mutex_);
  auto it = channels_.find(music);
  // Only a channel with a module is erased, so a sample's channel handle passed here leaves the
  // sample's list intact.
  if (it != channels_.end() && it->second.module) channels_.erase(it);
}

AudioHandle TMixer::SampleLoad(const void* data, std::size_t size, std::uint32_t max_playbacks,
                               std::uint32_t flags) {
  if (max_playbacks == 0) return 0;
  auto pcm = std::make_shared<TPcm>();
  if (!DecodeSound(data, size, *pcm)) return 0;
  std::lock_guard lock(mutex_);
  AudioHandle h = NewHandle();
  Sample& s = samples_[h];
  s.pcm = std::move(pcm);
  s.max_playbacks = std::min(max_playbacks, kMaxPlaybacks);
  s.loop = (flags & kAudioLoop) != 0;
  return h;
}

void TMixer::SampleFree(AudioHandle sample) {
  std::lock_guard lock(mutex_);
  auto it = samples_.find(sample);
  if (it == samples_.end()) return;
  // Its channels go too, dropping the last references to the shared PCM.
  for (AudioHandle c : it->second.channels) channels_.erase(c);
  samples_.erase(it);
}

AudioHandle TMixer::SampleGetChannel(AudioHandle handle, bool only_new) {
  std::lock_guard lock(mutex_);
  auto sit = samples_.find(handle);
  // Given a sample's channel, the channel itself is answered; a music channel or an unknown handle
  // gives 0.
  if (sit == samples_.end()) {
    const Channel* ch = FindChannel(handle);
    return ch && ch->sample != 0 ? handle : 0;
  }
  Sample& s = sit->second;

  // Pick the slot to hand out: a stopped channel, a new one, or the longest-playing busy one.
  auto slot = s.channels.end();
  for (auto it = s.channels.begin(); it != s.channels.end(); ++it) {
    const Channel& c = channels_.at(*it);
    if (c.state == ChannelActivity::Stopped && !c.reserved) {
      slot = it;
      break;
    }
  }
  // A busy channel is taken only at the limit when no stopped one is free: the one with the lowest
  // play_order, started longest ago. With only_new, the call refuses instead.
  if (slot == s.channels.end() && s.channels.size() >= s.max_playbacks) {
    if (only_new) return 0;
    slot =
        std::min_element(s.channels.begin(), s.channels.end(), [&](AudioHandle a, AudioHandle b) {
          return channels_.at(a).play_order < channels_.at(b).play_order;
        });
  }
  if (slot != s.channels.end()) {
    // The old channel is erased and a fresh handle made, so the old handle no longer reaches the
    // new playback.
    channels_.erase(*slot);
    s.channels.erase(slot);
  }

  AudioHandle h = NewHandle();
  Channel& ch = channels_[h];
  ch.sample = handle;
  ch.pcm = s.pcm;
  ch.loop = s.loop;
  ch.play_order = ++play_counter_;
  s.channels.push_back(h);
  return h;
}

void TMixer::SampleStop(AudioHandle sample) {
  std::lock_guard lock(mutex_);
  auto it = samples_.find(sample);
  if (it == samples_.end()) return;
  for (AudioHandle c : it->second.channels) {
    // Stopping also lifts reservations, so SampleGetChannel may reuse these channels.
    channels_.at(c).state = ChannelActivity::Stopped;
    channels_.at(c).reserved = false;
  }
}

void TMixer::FreeAll() {
  std::lock_guard lock(mutex_);
  channels_.clear();
  samples_.clear();
}

ChannelActivity TMixer::ChannelIsActive(AudioHandle channel) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = FindChannel(channel);
  return ch ? ch->state : ChannelActivity::Stopped;
}

void TMixer::ChannelPlay(AudioHandle channel, bool restart) {
  std::lock_guard lock(mutex_);
  Channel* ch = FindChannel(channel);
  if (!ch) return;
  if (ch->state == ChannelActivity::Playing && !restart) return;
  // Position rewinds on restart or after the sound played out; a channel stopped by a call resumes
  // where it stood.
  if (restart || ch->at_end) {
    ch->position = 0;
    ch->at_end = false;
    if (ch->module) ch->module->Rewind();
  }
  // Resuming from pause keeps play_order, so a resumed channel keeps its age when a full sample
  // looks for one to take over.
  if (restart || ch->state == ChannelActivity::Stopped) ch->play_order = ++play_counter_;
  ch->state = ChannelActivity::Playing;
  ch->reserved = false;
}

void TMixer::ChannelStop(AudioHandle channel) {
  std::lock_guard lock(mutex_);
  if (Channel* ch = FindChannel(channel)) {
    ch->state = ChannelActivity::Stopped;
    ch->reserved = false;
  }
}

void TMixer::ChannelPause(AudioHandle channel) {
  std::lock_guard lock(mutex_);
  Channel* ch = FindChannel(channel);
  if (ch && ch->state == ChannelActivity::Playing) ch->state = ChannelActivity::Paused;
}

void TMixer::ChannelSetAttributes(AudioHandle channel, int volume, int pan) {
  std::lock_guard lock(mutex_);
  Channel* ch = FindChannel(channel);
  if (!ch) return;
  // Setting the volume outright cancels a running slide and a pending fade-out stop.
  if (volume != kKeepVolume) {
    ch->volume = ClampVolume(volume);
    ch->volume_slide.active = false;
    ch->stop_after_fade = false;
  }
  if (pan != kKeepPan) {
    ch->pan = ClampPan(pan);
    ch->pan_slide.active = false;
  }
}

void TMixer::ChannelSlideAttributes(AudioHandle channel, int volume, int pan, std::uint32_t ms) {
  std::lock_guard lock(mutex_);
  Channel* ch = FindChannel(channel);
  if (!ch) return;
  // When ms is too short for one frame, total is 0 and the values are set at once, and a fade-out
  // stops the channel immediately.
  const std::uint64_t total = MsToFrames(ms);
  if (volume != kKeepVolume) {
    const bool stop = volume == kFadeOutAndStop;
    const float target = stop ? 0.0f : ClampVolume(volume);
    if (total == 0) {
      ch->volume = target;
      ch->volume_slide.active = false;
      ch->stop_after_fade = false;
      if (stop) ch->state = ChannelActivity::Stopped;
    } else {
      ch->volume_slide = Slide{true, ch->volume, target, 0, total};
      ch->stop_after_fade = stop;
    }
  }
  if (pan != kKeepPan) {
    const float target = ClampPan(pan);
    if (total == 0) {
      ch->pan = target;
      ch->pan_slide.active = false;
    } else {
      ch->pan_slide = Slide{true, ch->pan, target, 0, total};
    }
  }
}

bool TMixer::ChannelGetAttributes(AudioHandle channel, float* volume, float* pan) const {
  std::lock_guard lock(mutex_);
  const Channel* ch = FindChannel(channel);
  if (!ch) return false;
  if (volume) *volume = ch->volume;
  if (pan) *pan = ch->pan;
  return true;
}

void TMixer::Start() {
  std::lock_guard lock(mutex_);
  paused_ = false;
}

void TMixer::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

bool TMixer::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

std::uint64_t TMixer::FramesRendered() const {
  std::lock_guard lock(mutex_);
  return frames_rendered_;
}

void TMixer::Render(float* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  // Paused time still counts, so FramesRendered follows the output's clock.
  frames_rendered_ += frames;
  // The buffer is zeroed first because channels add into it; while paused, the output is silence.
  std::fill(out, out + 2 * frames, 0.0f);
  if (paused_) return;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(kBlockFrames, frames - done);
    float* block = out + 2 * done;
    // Stopped channels are visited too, so their slides keep moving.
    for (auto& [handle, ch] : channels_) MixChannel(ch, block, n);
    done += n;
  }
  for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::size_t TMixer::RenderSource(Channel& ch, float* dst, std::size_t frames, bool& ended) {
  if (ch.module) {
    const std::size_t got = ch.module->Render(dst, frames);
    ended = got < frames;
    return got;
  }
  const TPcm& pcm = *ch.pcm;
  const std::size_t length = pcm.Frames();
  std::size_t done = 0;
  while (done < frames) {
    // A looping sound wraps to frame 0 within the same block; a one-shot stops filling, and only
    // the frames written are mixed.
    if (ch.position >= length) {
      if (!ch.loop) break;
      ch.position = 0;
    }
    const std::size_t n = std::min(frames - done, length - ch.position);
    const float* src = pcm.samples.data() + ch.position * pcm.channels;
    float* d = dst + 2 * done;
    if (pcm.channels == 1) {
      for (std::size_t i = 0; i < n; ++i) d[2 * i] = d[2 * i + 1] = src[i];
    } else {
      std::memcpy(d, src, n * 2 * sizeof(float));
    }
    ch.position += n;
    done += n;
  }
  // A sound that has played its last frame is over at once, not at the next block.
  ended = !ch.loop && ch.position >= length;
  return done;
}

void TMixer::MixChannel(Channel& ch, float* out, std::size_t frames) {
  // Frames of source audio this block: all of them while playing, up to the moment a fade-out
  // stops the channel, fewer when the sound ends.
  std::size_t sounding = 0;
  if (ch.state == ChannelActivity::Playing) {
    sounding = frames;
    // For example, with 300 frames left of the slide and a 1024-frame block, only 300 frames
    // sound.
    if (ch.volume_slide.active && ch.stop_after_fade)
      sounding = std::size_t(
          std::min<std::uint64_t>(frames, ch.volume_slide.total - ch.volume_slide.elapsed));
    bool ended = false;
    const std::size_t got = RenderSource(ch, scratch_.data(), sounding, ended);
    if (ended) {
      ch.state = ChannelActivity::Stopped;
      ch.at_end = true;
    }
    sounding = got;
  }

  const Slide& vs = ch.volume_slide;
  const Slide& ps = ch.pan_slide;
  const float* src = scratch_.data();
  // Without slides the gains are computed once; with one, they follow its position frame by frame.
  if (!vs.active && !ps.active) {
    const Gains g = GainsOf(ch.volume, ch.pan);
    for (std::size_t i = 0; i < sounding; ++i) {
      out[2 * i] += src[2 * i] * g.left;
      out[2 * i + 1] += src[2 * i + 1] * g.right;
    }
  } else {
    for (std::size_t i = 0; i < sounding; ++i) {
      const Gains g = GainsOf(vs.active ? vs.At(vs.elapsed + i) : ch.volume,
                              ps.active ? ps.At(ps.elapsed + i) : ch.pan);
      out[2 * i] += src[2 * i] * g.left;
      out[2 * i + 1] += src[2 * i + 1] * g.right;
    }
  }

  // Slides run on the mixer's time whether or not the channel sounds.
  if (ch.volume_slide.active) {
    Slide& s = ch.volume_slide;
    s.elapsed += frames;
    // ch.volume tracks the slide, so ChannelGetAttributes and a new slide start from the current
    // level.
    ch.volume = s.At(s.elapsed);
    if (s.elapsed >= s.total) {
      s.active = false;
      if (ch.stop_after_fade) {
        ch.stop_after_fade = false;
        // This is where a fade-out's stop lands, matching the frames cut short above.
        ch.state = ChannelActivity::Stopped;
      }
    }
  }
  if (ch.pan_slide.active) {
    Slide& s = ch.pan_slide;
    s.elapsed += frames;
    ch.pan = s.At(s.elapsed);
    if (s.elapsed >= s.total) s.active = false;
  }
}

}  // namespace zk
