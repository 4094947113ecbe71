// The options file shared by all users, on arbitrary bytes in the user folder: the store
// always starts (a damaged file is set aside and the defaults used), a value set afterwards is
// saved, and a new store reads that value back. The first byte chooses between the game's key
// and plain text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "core/stream.h"
#include "engine/global_options.h"
#include "engine/platform/platform_utils.h"
#include "engine/settings.h"
#include "game/common/game_settings.h"

namespace {

std::string g_home;  // the scratch user folder, removed when the run ends
std::string g_game_key;

void RemoveScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_home, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zk_fuzz_options_XXXXXX";
  if (!::mkdtemp(templ.data())) std::abort();
  g_home = templ;
  std::atexit(RemoveScratchFolder);
  ::setenv("XDG_DATA_HOME", g_home.c_str(), 1);
  zk::InitGameSettings();
  g_game_key = zk::gOptionsCryptKey;
  // Every damaged input is said in the log; the run would do nothing else.
  zk::SetLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zk::gOptionsCryptKey = (data[0] & 1) ? g_game_key : std::string();
  const std::string folder = zk::GetUserDataPath();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    std::filesystem::remove_all(entry.path(), ec);
  zk::WriteFileReplacing(folder + zk::TGlobalOptions::kFileName,
                         std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

  zk::CreateGlobalOptions();
  std::string value;
  if (!zk::GetGlobalOption("FullScreenMode", value)) std::abort();
  if (!zk::SetGlobalOption("MusicVolume", "45")) std::abort();
  zk::DestroyGlobalOptions();

  zk::CreateGlobalOptions();
  if (!zk::GetGlobalOption("MusicVolume", value) || value != "45") {
    std::fprintf(stderr, "the saved value reads back as \"%s\"\n", value.c_str());
    std::abort();
  }
  zk::DestroyGlobalOptions();
  return 0;
}
