// File lookup over a damaged ZIP archive: the input is written as the archive "pack.zip" in a
// scratch folder, then entries are looked up by name. Every lookup either serves bytes or
// nothing; an entry that is served loads through the storage or fails with its Exception.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "core/file_lookup.h"
#include "core/hier_storage.h"

namespace {

std::string g_folder;  // the scratch folder, removed when the run ends

void RemoveScratchFolder() {
  std::remove((g_folder + "/pack.zip").c_str());
  ::rmdir(g_folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zk_fuzz_zip_XXXXXX";
  if (!::mkdtemp(templ.data())) std::abort();
  g_folder = templ;
  std::atexit(RemoveScratchFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archive = g_folder + "/pack.zip";
  std::FILE* f = std::fopen(archive.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  zk::ResetFileLookup();
  for (const char* entry : {"a.txt", "A.TXT", "dir/b.xml", "dir\\b.xml", "missing"}) {
    std::string text;
    if (!zk::TryReadResourceFile(g_folder + "/pack/" + entry, text)) continue;
    if (text.size() > zk::kMaxArchiveEntrySize) std::abort();
    try {
      zk::LoadHierStorageFromText(text, zk::TDocumentOrigin::User);
    } catch (const zk::Exception&) {
    }
  }
  zk::ResetFileLookup();
  return 0;
}
