#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zk::test {

// A RIFF WAVE file of integer PCM: samples are interleaved and given at the file's bit depth
// (8-bit ones as unsigned bytes, 16-bit ones as signed values).
inline std::vector<std::uint8_t> MakeWav(int rate, int channels, int bits,
                                         const std::vector<int>& samples) {
  std::vector<std::uint8_t> data;
  for (int s : samples) {
    if (bits == 8) {
      data.push_back(std::uint8_t(s));
    } else {
      data.push_back(std::uint8_t(s & 0xFF));
      data.push_back(std::uint8_t((s >> 8) & 0xFF));
    }
  }
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const int block = channels * bits / 8;
  tag("RIFF");
  u32(std::uint32_t(36 + data.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(std::uint16_t(channels));
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate * block));
  u16(std::uint16_t(block));
  u16(std::uint16_t(bits));
  tag("data");
  u32(std::uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A 16-bit mono WAV at the mixing rate holding frames copies of one value.
inline std::vector<std::uint8_t> ConstantWav(int value, int frames) {
  return MakeWav(44100, 1, 16, std::vector<int>(std::size_t(frames), value));
}

// The bytes of a file of the source tree (path relative to its root); empty when unreadable.
inline std::vector<std::uint8_t> ReadSourceFile(const std::string& relative) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + relative, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zk::test
