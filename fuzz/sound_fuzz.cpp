// Every sound decoder on arbitrary bytes: the WAV and Ogg decoders either give PCM within the
// cap or refuse, allocating nothing beyond what the file can hold; a module that loads renders
// a few blocks and rewinds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/audio_decode.h"
#include "engine/platform/audio_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zk::TPcm pcm;
  if (zk::DecodeSound(data, size, pcm)) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.Frames() == 0) std::abort();
    if (pcm.samples.size() * sizeof(float) > zk::kMaxDecodedSoundBytes) std::abort();
  }
  if (auto module = zk::TModulePlayer::Load(data, size, false, true)) {
    std::vector<float> block(2 * 512);
    for (int i = 0; i < 4; ++i) {
      if (module->Render(block.data(), 512) > 512) std::abort();
    }
    module->Rewind();
    (void)module->Render(block.data(), 512);
  }
  return 0;
}
