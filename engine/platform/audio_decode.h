#pragma once

#include <cstddef>
#include <vector>

namespace zk {

// Decoded sound at the mixing rate: interleaved 32-bit float frames of one or two channels.
struct TPcm {
  int channels = 0;
  std::vector<float> samples;

  std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// The most decoded data one sound may take, in bytes.
inline constexpr std::size_t kMaxDecodedSoundBytes = std::size_t{256} << 20;

// Decodes a RIFF WAVE or Ogg Vorbis file held in memory into PCM at the mixing rate: mono stays
// mono, anything with more channels becomes stereo. False (out untouched) for any other data, a
// damaged file, an empty sound or one that would decode to more than kMaxDecodedSoundBytes.
[[nodiscard]] bool DecodeSound(const void* data, std::size_t size, TPcm& out);

}  // namespace zk
