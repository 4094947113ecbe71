#include "engine/image_decoder.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <cstdio>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <new>

#include "core/stop_request.h"

namespace zk {

// Both libraries report faults by a long jump back into the decoding function. The functions
// that call setjmp hold no objects with destructors, and everything they change after setjmp
// and read after the jump lives outside their frames (in the image and the state structs), so
// the jump skips nothing and loses nothing.

bool ImageSizeAllowed(int64_t width, int64_t height) noexcept {
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return false;
  return uint64_t(width) * uint64_t(height) * 4 <= kMaxImageBytes;
}

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Sizes the image (zero-filled) when the caps allow it.
bool AllocateImage(TDecodedImage& image, int64_t width, int64_t height) {
  if (!ImageSizeAllowed(width, height)) return false;
  image.Pixels.assign(size_t(width) * size_t(height), 0);
  image.Width = int32_t(width);
  image.Height = int32_t(height);
  return true;
}

// ---- PNG ----

constexpr size_t kPngReadPiece = 1024;

struct PngState {
  const unsigned char* data;
  size_t size;
  size_t pos;
  TDecodedImage* image;
  bool sized;     // the image was allocated
  bool complete;  // every row of every pass was read
};

void PngRead(png_structp png, png_bytep out, size_t count) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  if (count > state->size - state->pos) png_error(png, "file ends early");
  // Called for every small piece of the file: a large picture is left part way when the
  // program is asked to end.
  if (StopRequested()) png_error(png, "stopped");
  std::memcpy(out, state->data + state->pos, count);
  state->pos += count;
}

[[noreturn]] void PngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Runs libpng over the file; answers through the state.
void RunPngDecoder(png_structp png, png_infop info, PngState* state) {
  if (setjmp(png_jmpbuf(png))) return;

  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_read_fn(png, state, PngRead);
  // Compressed data is taken in small pieces, so a file that ends early still gives the rows
  // its data covers.
  png_set_compression_buffer_size(png, kPngReadPiece);
  png_read_info(png, info);

  // Every form becomes 8-bit RGBA: palettes and transparency chunks expanded, grey made RGB,
  // 16-bit channels cut to their high byte, a missing alpha filled with 255. The byte order
  // then makes each pixel one native 0xAARRGGBB word.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  if constexpr (kLittleEndian) {
    png_set_bgr(png);
  } else {
    png_set_swap_alpha(png);
  }
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) return;
  if (!AllocateImage(*state->image, width, height)) return;
  state->sized = true;

  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<png_bytep>(state->image->Pixels.data() + size_t(y) * width);
      png_read_row(png, row, nullptr);
    }
  }
  state->complete = true;
}

// ---- JPEG ----

struct JpegState {
  jpeg_error_mgr errors;
  jmp_buf jump;
  TDecodedImage* image;
  bool sized;
  bool complete;
};

// Libraries of this kind can be made to loop over thousands of tiny progressive scans.
constexpr int kMaxJpegScans = 1000;
// libjpeg's own working memory (a progressive file keeps all its coefficients).
constexpr long kMaxJpegWorkMemory = 512L << 20;

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* state = reinterpret_cast<JpegState*>(cinfo->err);
  std::longjmp(state->jump, 1);
}

// A warning means corrupt data or a file that ends early (libjpeg would go on with invented
// data): stop there, keeping the rows already decoded.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) JpegErrorExit(cinfo);
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxJpegScans || StopRequested()) JpegErrorExit(cinfo);
}

void RunJpegDecoder(j_decompress_ptr cinfo, JpegState* state, const unsigned char* data,
                    size_t size) {
  if (setjmp(state->jump)) return;

  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return;
  if (!ImageSizeAllowed(cinfo->image_width, cinfo->image_height)) return;

  cinfo->out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 4) return;
  if (!AllocateImage(*state->image, cinfo->output_width, cinfo->output_height)) return;
  state->sized = true;

  const size_t width = cinfo->output_width;
  while (cinfo->output_scanline < cinfo->output_height) {
    auto* row = reinterpret_cast<JSAMPROW>(state->image->Pixels.data() +
                                           size_t(cinfo->output_scanline) * width);
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  // Every row is in; what follows the image data no longer matters.
  state->complete = true;
  jpeg_finish_decompress(cinfo);
}

}  // namespace

DecodeResult DecodePng(std::string_view file, TDecodedImage& image) {
  image = TDecodedImage{};
  auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  if (file.size() < 8 || png_sig_cmp(bytes, 0, 8) != 0) return DecodeResult::Failed;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return DecodeResult::Failed;
  png_infop info = png_create_info_struct(png);
  PngState state{bytes, file.size(), 0, &image, false, false};
  bool out_of_memory = false;
  if (info) {
    try {
      RunPngDecoder(png, info, &state);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);

  if (state.sized && !out_of_memory)
    return state.complete ? DecodeResult::Complete : DecodeResult::Partial;
  image = TDecodedImage{};
  return DecodeResult::Failed;
}

DecodeResult DecodeJpeg(std::string_view file, TDecodedImage& image) {
  image = TDecodedImage{};
  if (file.size() < 2) return DecodeResult::Failed;

  jpeg_decompress_struct cinfo;
  JpegState state{};
  state.image = &image;
  cinfo.err = jpeg_std_error(&state.errors);
  state.errors.error_exit = JpegErrorExit;
  state.errors.emit_message = JpegEmitMessage;
  state.errors.output_message = JpegOutputMessage;
  if (setjmp(state.jump)) {
    // Creating the decompressor itself failed (no memory).
    jpeg_destroy_decompress(&cinfo);
    return DecodeResult::Failed;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegWorkMemory;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegProgress;
  cinfo.progress = &progress;

  bool out_of_memory = false;
  try {
    RunJpegDecoder(&cinfo, &state, reinterpret_cast<const unsigned char*>(file.data()),
                   file.size());
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  jpeg_destroy_decompress(&cinfo);

  if (state.sized && !out_of_memory)
    return state.complete ? DecodeResult::Complete : DecodeResult::Partial;
  image = TDecodedImage{};
  return DecodeResult::Failed;
}

void ApplyMaskAlpha(TDecodedImage& colour, const TDecodedImage& mask) noexcept {
  for (int32_t y = 0; y < colour.Height; ++y) {
    uint32_t* row = colour.Pixels.data() + size_t(y) * size_t(colour.Width);
    const int32_t covered = y < mask.Height ? std::min(colour.Width, mask.Width) : 0;
    if (covered > 0) {
      const uint32_t* mask_row = mask.Pixels.data() + size_t(y) * size_t(mask.Width);
      for (int32_t x = 0; x < covered; ++x)
        row[x] = (row[x] & 0x00FFFFFFu) | ((mask_row[x] & 0x00FF0000u) << 8);
    }
    for (int32_t x = covered; x < colour.Width; ++x) row[x] &= 0x00FFFFFFu;
  }
}

}  // namespace zk
