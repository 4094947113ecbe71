/*
 * Gives a test a fresh data folder as the current directory and returns to the old one afterwards.
 * The file lookup and storage cache are reset on entry and on exit, so nothing cached for another
 * folder is used inside it or after it. Also provides helpers that write and read whole files.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/file_lookup.h"
#include "core/hier_storage.h"

namespace zk::test {

namespace fs = std::filesystem;

TTempDataDir::TTempDataDir(const std::string& tag) {
  old_cwd_ = fs::current_path().string();
  std::string templ = (fs::temp_directory_path() / ("zk_" + tag + "_XXXXXX")).string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
  // The folder becomes current before the resets, so whatever is looked up next starts from it.
  fs::current_path(path_);
  ResetFileLookup();
  ClearStorageCache();
}

TTempDataDir::~TTempDataDir() {
  ResetFileLookup();
  ClearStorageCache();
  std::error_code ec;
  // The old folder is entered before removing this one; error codes are ignored, so the destructor
  // does not throw.
  fs::current_path(old_cwd_, ec);
  fs::remove_all(path_, ec);
}

void WriteTestFile(const std::string& path, const std::string& data) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadTestFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace zk::test
