/*
 * Reads and writes PNG files with libpng's simplified API. Pixels are held as 32-bit words whose
 * little-endian bytes are B, G, R, A, so the BGRA format maps them to 0xAARRGGBB without any
 * per-pixel conversion.
 */
#include "support/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace zk::test {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadPng(const std::string& path, TPngImage& image) {
  // Reset first so that every failure leaves the image empty.
  image = TPngImage{};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // BGRA bytes in memory are the native little-endian word 0xAARRGGBB.
  png.format = PNG_FORMAT_BGRA;
  // One 32-bit word per pixel, because BGRA is four bytes.
  std::vector<uint32_t> pixels(static_cast<size_t>(png.width) * png.height);
  // Row stride 0 tells libpng the rows are packed without padding.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    // Releases what begin_read set up when the decode fails.
    png_image_free(&png);
    return false;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels = std::move(pixels);
  return true;
}

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels) {
  // On a big-endian machine the BGRA bytes would not form 0xAARRGGBB, so the build stops there.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are the native word");
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_BGRA;
  // The simplified writer leaves non-premultiplied 8-bit RGBA exactly as given.
  return png_image_write_to_file(&png, path.c_str(), 0, pixels, 0, nullptr) != 0;
}

}  // namespace zk::test
