// zimbrok-tool build-data: the runtime data folder made from the readable sample data.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/cipher.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"
#include "tools/tool.h"

namespace zk::tool {

namespace fs = std::filesystem;

namespace {

// Marks a folder this command made, so that it may be replaced by the next run.
constexpr const char* kStamp = ".built";

// The files the game reads enciphered with the main data key: the main data file (folder
// "ini") and the resource files (folder "res").
bool ReadEnciphered(const fs::path& relative) {
  auto first = relative.begin();
  return first != relative.end() && (*first == "ini" || *first == "res");
}

bool ReadFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zimbrok-tool: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Copies the folder SRC to DST, enciphering the main data file and the resource files with the
// game's main data key (as upper-case hexadecimal text followed by a line feed); every other
// file is copied as it is. DST is replaced when it is empty or was made by this command before;
// any other existing DST is refused.
int CmdBuildData(const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError(*FindCommand("build-data"));
  InitGameSettings();
  const fs::path src = args[0], dst = args[1];
  std::error_code ec;
  if (!fs::is_directory(src, ec)) return Fail("not a folder: " + src.string());
  if (fs::exists(dst, ec)) {
    if (!fs::is_directory(dst, ec) || (!fs::is_empty(dst, ec) && !fs::exists(dst / kStamp, ec)))
      return Fail("refusing to replace " + dst.string() + ", which this command did not make");
    fs::remove_all(dst, ec);
    if (ec) return Fail("cannot remove " + dst.string() + ": " + ec.message());
  }
  fs::create_directories(dst, ec);
  if (ec) return Fail("cannot create " + dst.string() + ": " + ec.message());

  for (fs::recursive_directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = fs::relative(it->path(), src, ec);
    if (ec) break;
    const fs::path target = dst / relative;
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
      if (ec) return Fail("cannot create " + target.string() + ": " + ec.message());
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    std::string bytes;
    if (!ReadFile(it->path(), bytes)) return Fail("cannot read " + it->path().string());
    if (ReadEnciphered(relative)) bytes = EncipherToHex(bytes, gMainDataCryptKey) + "\n";
    if (!WriteFile(target, bytes)) return Fail("cannot write " + target.string());
  }
  if (ec) return Fail("cannot list " + src.string() + ": " + ec.message());
  if (!WriteFile(dst / kStamp, "")) return Fail("cannot write " + (dst / kStamp).string());
  return 0;
}

}  // namespace zk::tool
