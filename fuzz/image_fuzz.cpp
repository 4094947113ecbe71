// Feeds arbitrary bytes to both image decoders: neither may crash, read out of bounds or
// allocate beyond the image caps, whatever the file claims.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  zk::TDecodedImage image;
  (void)zk::DecodePng(file, image);
  (void)zk::DecodeJpeg(file, image);
  return 0;
}
