/*
 * Builds zip archives with minizip from entries held in memory. It also lets a test find an
 * entry's local and central headers in the archive's bytes and overwrite little-endian 32-bit
 * fields there.
 */
#include "support/zip_maker.h"

#include <minizip/zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace zk::test {

void MakeZip(const std::string& path, const std::vector<TZipEntry>& entries) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) throw std::runtime_error("cannot create " + path);
  for (const TZipEntry& e : entries) {
    zip_fileinfo info{};
    // Method 0 stores the entry without compression, and its level is then 0 as well.
    int method = e.deflate ? Z_DEFLATED : 0;
    if (zipOpenNewFileInZip64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                              e.deflate ? Z_DEFAULT_COMPRESSION : 0, 0) != ZIP_OK ||
        zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())) != ZIP_OK ||
        zipCloseFileInZip(zf) != ZIP_OK) {
      // The archive is closed before throwing, so the partly written file is released.
      zipClose(zf, nullptr);
      throw std::runtime_error("cannot write " + e.name + " into " + path);
    }
  }
  if (zipClose(zf, nullptr) != ZIP_OK) throw std::runtime_error("cannot close " + path);
}

namespace {

uint16_t Le16At(const std::string& b, size_t o) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[o]) |
                               (static_cast<unsigned char>(b[o + 1]) << 8));
}

}  // namespace

TZipOffsets FindZipEntry(const std::string& archive, const std::string& name) {
  TZipOffsets r;
  // Every byte offset is tried as the start of a signature, and the first match of each kind is
  // kept. Local names start 30 bytes in, with their length at offset 26; central names start 46
  // bytes in, with their length at offset 28.
  for (size_t i = 0; i + 46 <= archive.size(); ++i) {
    if (archive.compare(i, 4, "PK\3\4") == 0 && r.local_header == std::string::npos &&
        i + 30 <= archive.size()) {
      size_t len = Le16At(archive, i + 26);
      if (archive.compare(i + 30, len, name) == 0 && len == name.size()) r.local_header = i;
    }
    if (archive.compare(i, 4, "PK\1\2") == 0 && r.central_header == std::string::npos) {
      size_t len = Le16At(archive, i + 28);
      if (archive.compare(i + 46, len, name) == 0 && len == name.size()) r.central_header = i;
    }
  }
  return r;
}

void PatchLe32(std::string& bytes, size_t offset, uint32_t value) {
  // The least significant byte comes first, so 0x01020304 is written as the bytes 04 03 02 01.
  for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<char>(value >> (8 * k));
}

}  // namespace zk::test
