#pragma once

#include <string>

namespace zk::test {

// A fresh empty folder that is the current folder (the data root) while the object lives; the
// file lookup's last container and the storage cache are forgotten on entry and on exit. The
// folder and everything in it are removed at the end.
class TTempDataDir {
 public:
  explicit TTempDataDir(const std::string& tag = "data");
  ~TTempDataDir();
  TTempDataDir(const TTempDataDir&) = delete;
  TTempDataDir& operator=(const TTempDataDir&) = delete;

  const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
  std::string old_cwd_;
};

// Writes Data to Path (relative to the current folder), creating missing folders.
void WriteTestFile(const std::string& path, const std::string& data);
// The whole file, or "" when it cannot be read.
std::string ReadTestFile(const std::string& path);

}  // namespace zk::test
