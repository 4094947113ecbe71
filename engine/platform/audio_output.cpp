/*
 * Renders the mixer only when told, in chunks through a reused buffer, and appends each chunk to
 * the capture while capture is on.
 */
#include "engine/platform/audio_output.h"

#include <algorithm>

#include "engine/platform/mixer.h"

namespace zk {

bool THeadlessAudioOutput::Open(TMixer& mixer) {
  mixer_ = &mixer;
  elapsed_ms_ = 0;
  return true;
}

void THeadlessAudioOutput::Close() {
  mixer_ = nullptr;
}

void THeadlessAudioOutput::Advance(std::uint32_t ms) {
  if (!mixer_) return;
  // Frames come from the total elapsed time, so rounding never builds up: three 1 ms steps render
  // floor(3·kMixRate/1000) frames in all, as one 3 ms step does.
  const std::uint64_t before = elapsed_ms_ * kMixRate / 1000;
  elapsed_ms_ += ms;
  RenderFrames(std::size_t(elapsed_ms_ * kMixRate / 1000 - before));
}

void THeadlessAudioOutput::RenderFrames(std::size_t frames) {
  if (!mixer_) return;
  constexpr std::size_t kChunk = 4096;
  buffer_.resize(2 * kChunk);
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(kChunk, frames - done);
    mixer_->Render(buffer_.data(), n);
    if (capture_) captured_.insert(captured_.end(), buffer_.begin(), buffer_.begin() + 2 * n);
    done += n;
  }
}

}  // namespace zk
