#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk::test {

struct TZipEntry {
  std::string name;
  std::string data;
  bool deflate = true;
};

// Writes a ZIP archive holding Entries, in order; throws std::runtime_error on a failure.
void MakeZip(const std::string& path, const std::vector<TZipEntry>& entries);

// Offsets of an entry's records in an archive's bytes (the first entry named Name).
struct TZipOffsets {
  size_t local_header = std::string::npos;
  size_t central_header = std::string::npos;
};
TZipOffsets FindZipEntry(const std::string& archive, const std::string& name);
// Overwrites a little-endian 32-bit field.
void PatchLe32(std::string& bytes, size_t offset, uint32_t value);

}  // namespace zk::test
