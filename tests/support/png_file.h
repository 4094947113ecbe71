#pragma once

// Reading and writing 8-bit RGBA PNG files for tests: pictures compared pixel by pixel.

#include <cstdint>
#include <string>
#include <vector>

namespace zk::test {

// Pixels as the engine's native words 0xAARRGGBB, rows top-down without gaps.
struct TPngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// False (and Image left empty) when the file cannot be read as a PNG; any PNG colour type is
// converted to RGBA.
[[nodiscard]] bool ReadPng(const std::string& path, TPngImage& image);
// Writes Width x Height words as RGBA, exactly (alpha included).
[[nodiscard]] bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels);

}  // namespace zk::test
