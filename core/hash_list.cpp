/*
 * Computes the key shared by all keyed lists: zlib's CRC-32 over the name with ASCII a..z
 * upper-cased, copied at most 256 bytes at a time into a stack buffer.
 */
#include "core/hash_list.h"

#include <zlib.h>

namespace zk {

uint32_t HashKey(std::string_view name) noexcept {
  // Fold in chunks so long names need no allocation.
  uLong crc = crc32(0L, Z_NULL, 0);
  unsigned char buf[256];
  size_t pos = 0;
  while (pos < name.size()) {
    size_t n = std::min(name.size() - pos, sizeof buf);
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(name[pos + i]);
      // Bytes 128..255 pass unchanged.
      buf[i] = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    }
    crc = crc32(crc, buf, static_cast<uInt>(n));
    pos += n;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace zk
