// Hexadecimal decoding with the cipher, as enciphered storage files are read: the first byte
// gives the key's length, the key follows, the rest is the file's text. Deciphered bytes
// encipher back to text that deciphers to them again, and they go through the storage reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/cipher.h"
#include "core/exception.h"
#include "core/hier_storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t key_len = std::min<size_t>(data[0] % 24, size - 1);
  const std::string key(reinterpret_cast<const char*>(data) + 1, key_len);
  const std::string text(reinterpret_cast<const char*>(data) + 1 + key_len, size - 1 - key_len);
  const std::string plain = zk::DecipherFromHex(text, key);
  const std::string hex = zk::EncipherToHex(plain, key);
  if (hex.size() != plain.size() * 2 || zk::DecipherFromHex(hex, key) != plain) {
    std::fprintf(stderr, "cipher round trip failed\n");
    std::abort();
  }
  try {
    zk::LoadHierStorageFromText(plain, zk::TDocumentOrigin::User);
  } catch (const zk::Exception&) {
  }
  return 0;
}
