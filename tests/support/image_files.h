#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builders of small PNG and JPEG files in memory, so that image tests control every pixel and
// every header field without files made elsewhere.
namespace zk::test {

// One PNG as libpng writes it. Rows holds Height rows in the file's own sample layout (for
// example R, G, B, A bytes per pixel for colour type 6 at depth 8; big-endian pairs at depth
// 16). Palette entries are 0xAARRGGBB; their alpha bytes become a tRNS chunk unless all 255.
struct PngImage {
  int width = 0;
  int height = 0;
  int color_type = 6;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<uint8_t> rows;
  std::vector<uint32_t> palette;
};

// The encoded file; empty when libpng refuses the description.
std::string EncodePng(const PngImage& image);

// An 8-bit RGBA PNG of 0xAARRGGBB pixels (row by row).
std::string EncodePngArgb(int width, int height, const std::vector<uint32_t>& argb,
                          bool interlaced = false);

// An 8-bit grey-scale PNG without alpha.
std::string EncodePngGray(int width, int height, const std::vector<uint8_t>& grey);

// A JPEG of the colours of 0xAARRGGBB pixels (alpha ignored); grey-scale when Grey is set.
std::string EncodeJpeg(int width, int height, const std::vector<uint32_t>& argb, int quality = 95,
                       bool progressive = false, bool grey = false);

// A PNG made only of a signature and an IHDR chunk announcing Width x Height (with a valid CRC),
// then an IEND: what a file claiming a huge size looks like before any pixel data.
std::string PngHeaderOnly(uint32_t width, uint32_t height);

// Replaces the frame size in the first SOF marker of a JPEG file; the file is unchanged when
// it has none.
std::string PatchJpegSize(std::string jpeg, uint16_t width, uint16_t height);

// Whole file in memory; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Root of the source tree, from the test environment (ZK_SOURCE_DIR), ending without "/".
std::string SourceDir();

// Largest difference of the red, green and blue bytes of two pixels.
int ColourDistance(uint32_t a, uint32_t b);

}  // namespace zk::test
