#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zk {

// Largest image the decoders accept: at most this many pixels a side...
inline constexpr int32_t kMaxImageSide = 16384;
// ...and at most this many bytes of 32-bit pixels.
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;

// Whether an image of Width x Height may be allocated (both at least 1, within the caps).
bool ImageSizeAllowed(int64_t width, int64_t height) noexcept;

// A decoded picture: Width x Height pixels as 0xAARRGGBB words (not premultiplied), rows
// top-down without gaps, so pixel (x, y) is Pixels[y * Width + x]. The buffer starts zeroed.
struct TDecodedImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;

  bool Empty() const noexcept { return Pixels.empty(); }
  uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

enum class DecodeResult {
  // No image: not a file of the format, a damaged header, a size outside the caps, or no
  // memory. The image is left empty.
  Failed,
  // The header was read and the image sized, but decoding stopped early (truncated or damaged
  // data): the rows decoded so far are kept and the others stay zero.
  Partial,
  Complete,
};

// Decodes a whole PNG file held in memory: any colour type and bit depth, palettes and their
// transparency expanded, interlaced or not. Each channel keeps the high byte of its value;
// a file without alpha gives alpha 255. The sizes are checked before anything is allocated.
DecodeResult DecodePng(std::string_view file, TDecodedImage& image);

// Decodes a whole baseline or progressive JPEG file held in memory (grey-scale or colour);
// every alpha byte is 255. A file that ends early, or whose data is damaged, stops at the last
// whole rows decoded before the fault.
DecodeResult DecodeJpeg(std::string_view file, TDecodedImage& image);

// Takes the alpha of every pixel of Colour from the red byte of the pixel at the same place in
// Mask (a grey-scale mask); pixels that Mask does not cover get alpha 0.
void ApplyMaskAlpha(TDecodedImage& colour, const TDecodedImage& mask) noexcept;

}  // namespace zk
