/*
 * Wraps one libopenmpt module: Load builds it from memory with logging and errors silenced, and
 * Render pulls interleaved stereo float at kMixRate until the request is met or the song ends.
 */
#include "engine/platform/audio_module.h"

#include <libopenmpt/libopenmpt.h>

#include "engine/platform/mixer.h"

namespace zk {

std::unique_ptr<TModulePlayer> TModulePlayer::Load(const void* data, std::size_t size, bool loop,
                                                   bool ramp) {
  if (!data || size == 0) return nullptr;
  int error = 0;
  openmpt_module* mod = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent,
                                                           nullptr, openmpt_error_func_ignore,
                                                           nullptr, &error, nullptr, nullptr);
  if (!mod) return nullptr;
  // A repeat count of -1 loops forever; 0 plays the song once.
  openmpt_module_set_repeat_count(mod, loop ? -1 : 0);
  // -1 is the library's own default ramping; 0 switches it off.
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, ramp ? -1 : 0);
  return std::unique_ptr<TModulePlayer>(new TModulePlayer(mod));
}

TModulePlayer::~TModulePlayer() {
  openmpt_module_destroy(mod_);
}

std::size_t TModulePlayer::Render(float* stereo, std::size_t frames) {
  std::size_t done = 0;
  // Reading repeats until all frames are filled; a call that returns 0 means a non-looping song
  // has ended, and the shorter count returned tells the caller so.
  while (done < frames) {
    std::size_t got = openmpt_module_read_interleaved_float_stereo(mod_, kMixRate, frames - done,
                                                                   stereo + 2 * done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

void TModulePlayer::Rewind() {
  openmpt_module_set_position_seconds(mod_, 0.0);
}

}  // namespace zk
