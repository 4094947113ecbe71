/*
 * Builds small PNG and JPEG files in memory for image tests, and gives a few helpers for reading
 * files and comparing pixels. EncodePng checks the raw row bytes against the size the header
 * implies. It splits palette words into colour and alpha tables, then hands everything to
 * WritePng. WritePng lets libpng append the output to a string through PngWriteToString.
 * EncodeJpeg follows the same pattern with libjpeg, turning its fatal errors into a long jump back
 * to WriteJpeg. PngHeaderOnly and PatchJpegSize write or overwrite header bytes directly, building
 * chunks and CRCs by hand.
 */
#include "support/image_files.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <zlib.h>
#include <cstdio>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zk::test {
namespace {

// Write callback; the io pointer is the std::string that png_set_write_fn registers, so every
// block libpng emits is appended in order.
void PngWriteToString(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}
// Output goes to memory, so there is nothing to flush.
void PngFlush(png_structp) {}

// Bytes per row, rounded up to whole bytes; grey and palette types fall to the default of one
// channel. For example, width 3 RGB at depth 8 gives (3*3*8+7)/8 = 9, and width 5 grey at depth 1
// gives (5+7)/8 = 1.
int RowBytes(const PngImage& image) {
  int channels = 1;
  switch (image.color_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      channels = 2;
      break;
    case PNG_COLOR_TYPE_RGB:
      channels = 3;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      channels = 4;
      break;
    default:
      break;
  }
  return (image.width * channels * image.bit_depth + 7) / 8;
}

// Writes with libpng; false when libpng reports an error. No objects with destructors live in
// this frame, so the long jump skips nothing.
bool WritePng(png_structp png, png_infop info, const PngImage& image, png_bytepp rows,
              png_colorp palette, png_bytep alphas, int alpha_count, std::string* out) {
  // A libpng error jumps back here and yields false, leaving out with whatever had been appended.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, PngWriteToString, PngFlush);
  png_set_IHDR(png, info, image.width, image.height, image.bit_depth, image.color_type,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty()) {
    png_set_PLTE(png, info, palette, int(image.palette.size()));
    // tRNS goes out only with a palette, and only up to the last entry that is not opaque.
    if (alpha_count > 0) png_set_tRNS(png, info, alphas, alpha_count, nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string EncodePng(const PngImage& image) {
  const size_t row_bytes = size_t(RowBytes(image));
  // The rows must match the header exactly. For example, width 2 RGBA at depth 8 and height 3
  // needs 8 * 3 = 24 bytes, else logic_error is thrown.
  if (image.rows.size() != row_bytes * size_t(image.height)) throw std::logic_error("rows size");
  std::vector<png_bytep> rows(size_t(image.height));
  for (int y = 0; y < image.height; ++y)
    rows[size_t(y)] = const_cast<png_bytep>(image.rows.data() + size_t(y) * row_bytes);
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  for (uint32_t c : image.palette) {
    // 0xAARRGGBB is split into red, green and blue for PLTE, and alpha for tRNS.
    palette.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    alphas.push_back(png_byte(c >> 24));
  }
  int alpha_count = 0;
  for (size_t i = 0; i < alphas.size(); ++i)
    if (alphas[i] != 255) alpha_count = int(i) + 1;

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok =
      WritePng(png, info, image, rows.data(), palette.data(), alphas.data(), alpha_count, &out);
  png_destroy_write_struct(&png, &info);
  // A libpng failure discards the partial output and returns an empty string.
  return ok ? out : std::string();
}

std::string EncodePngArgb(int width, int height, const std::vector<uint32_t>& argb,
                          bool interlaced) {
  // Colour type RGBA at depth 8, so each pixel becomes four bytes in R, G, B, A order.
  PngImage image{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced, {}, {}};
  for (uint32_t c : argb) {
    image.rows.push_back(uint8_t(c >> 16));
    image.rows.push_back(uint8_t(c >> 8));
    image.rows.push_back(uint8_t(c));
    image.rows.push_back(uint8_t(c >> 24));
  }
  return EncodePng(image);
}

std::string EncodePngGray(int width, int height, const std::vector<uint8_t>& grey) {
  return EncodePng(PngImage{width, height, PNG_COLOR_TYPE_GRAY, 8, false, grey, {}});
}

namespace {

// pub comes first, so the jpeg_error_mgr pointer libjpeg holds in cinfo->err can be cast back to
// the whole struct to reach jump.
struct JpegWriteErrors {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// Replaces libjpeg's default error exit and jumps back into WriteJpeg instead of returning.
[[noreturn]] void JpegWriteError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegWriteErrors*>(cinfo->err)->jump, 1);
}

bool WriteJpeg(jpeg_compress_struct* cinfo, JpegWriteErrors* errors, int width, int height,
               const std::vector<uint8_t>* samples, int quality, bool progressive, bool grey,
               unsigned char** buffer, unsigned long* size) {
  // Any libjpeg error lands here and yields false; cinfo is still destroyed by the caller.
  if (setjmp(errors->jump)) return false;
  jpeg_mem_dest(cinfo, buffer, size);
  cinfo->image_width = JDIMENSION(width);
  cinfo->image_height = JDIMENSION(height);
  cinfo->input_components = grey ? 1 : 3;
  cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults needs in_color_space set first, which is why the colour fields come before
  // it.
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(cinfo);
  jpeg_start_compress(cinfo, TRUE);
  const size_t stride = size_t(width) * size_t(cinfo->input_components);
  while (cinfo->next_scanline < cinfo->image_height) {
    // Rows are packed without gaps; stride is width times 1 for grey or 3 for RGB.
    auto row = const_cast<JSAMPROW>(samples->data() + cinfo->next_scanline * stride);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

std::string EncodeJpeg(int width, int height, const std::vector<uint32_t>& argb, int quality,
                       bool progressive, bool grey) {
  std::vector<uint8_t> samples;
  for (uint32_t c : argb) {
    if (grey) {
      // Grey output takes only the red byte of each pixel.
      samples.push_back(uint8_t(c >> 16));
    } else {
      samples.push_back(uint8_t(c >> 16));
      samples.push_back(uint8_t(c >> 8));
      samples.push_back(uint8_t(c));
    }
  }
  jpeg_compress_struct cinfo;
  JpegWriteErrors errors;
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JpegWriteError;
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  bool ok = WriteJpeg(&cinfo, &errors, width, height, &samples, quality, progressive, grey, &buffer,
                      &size);
  jpeg_destroy_compress(&cinfo);
  std::string out;
  // Output is copied only on success; the libjpeg-allocated buffer is then released with free in
  // either case.
  if (ok && buffer) out.assign(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

namespace {

void AppendBigEndian(std::string& s, uint32_t v) {
  // Most significant byte first; 0x0102 becomes 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char(v >> shift));
}

// PNG chunk layout: length of the data, then type and data, then a CRC over type and data only.
void AppendChunk(std::string& file, const char* type, const std::string& data) {
  AppendBigEndian(file, uint32_t(data.size()));
  std::string body = std::string(type, 4) + data;
  file += body;
  AppendBigEndian(
      file, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string file("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  AppendBigEndian(ihdr, width);
  AppendBigEndian(ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  AppendChunk(file, "IHDR", ihdr);
  AppendChunk(file, "IEND", "");
  return file;
}

std::string PatchJpegSize(std::string jpeg, uint16_t width, uint16_t height) {
  // Walk the marker segments up to the first start-of-frame (SOF0..SOF3, SOF5..SOF7, ...).
  size_t i = 2;
  // Each pass needs bytes up to i + 8 for the size fields, so it stops before running off the end.
  while (i + 9 < jpeg.size()) {
    // A segment not starting with 0xFF ends the walk and leaves the file as it was.
    if (uint8_t(jpeg[i]) != 0xFF) break;
    const uint8_t marker = uint8_t(jpeg[i + 1]);
    const size_t length = (size_t(uint8_t(jpeg[i + 2])) << 8) | uint8_t(jpeg[i + 3]);
    // Markers C0 to CF are frame headers except C4, C8 and CC, which share that range.
    const bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      // After FF, the marker, the two length bytes and the precision byte come height and then
      // width, both big-endian.
      jpeg[i + 5] = char(height >> 8);
      jpeg[i + 6] = char(height);
      jpeg[i + 7] = char(width >> 8);
      jpeg[i + 8] = char(width);
      break;
    }
    // The length counts its own two bytes but not the two marker bytes.
    i += 2 + length;
  }
  return jpeg;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // istreambuf_iterator reads raw bytes, whitespace included.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SourceDir() {
  const char* dir = std::getenv("ZK_SOURCE_DIR");
  // Falls back to the working directory when the variable is unset.
  return dir ? dir : ".";
}

int ColourDistance(uint32_t a, uint32_t b) {
  int worst = 0;
  // Shifts 0, 8 and 16 are blue, green and red; alpha is ignored. For a = 0xFF102030 and b =
  // 0x00152010, the differences are 32, 0 and 5, so the result is 32.
  for (int shift = 0; shift <= 16; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    worst = std::max(worst, d < 0 ? -d : d);
  }
  return worst;
}

}  // namespace zk::test
