// The zimbrok program: registers every class, runs the start-up of the units in their fixed
// order, makes sure it is the one copy running on the user's folder, then runs the application
// until the game lets it end.
#include <cstdio>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_utils.h"
#include "game/common/game_settings.h"
#include "game/register_game.h"

namespace {

// A start refused before any window opens: said on standard error and, where a window can
// open, in a box the player sees.
int RefuseStart(const std::string& message, const std::string& shown) {
  std::fprintf(stderr, "zimbrok: cannot start: %s\n", message.c_str());
  zk::ShowErrorBox("Zimbrok", shown);
  return 1;
}

}  // namespace

int main() {
  using namespace zk;
  try {
    RegisterProgramClasses();
    InitPlatformUtilities();
    InitGameSettings();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zimbrok: cannot start: %s\n", e.what());
    return 1;
  }
  // The players' files live in the user's folder and nowhere else: without it the game would
  // lose every bit of progress, so it does not start.
  std::string problem;
  const std::string folder = MakeUserDataFolder(problem);
  if (folder.empty()) {
    return RefuseStart(problem + "; the players' files are kept there and nowhere else",
                       "The game cannot start: " + problem + ".");
  }
  // Two copies on one folder would each save their own players over the other's.
  TUserFolderLock lock;
  switch (lock.Acquire(folder, problem)) {
    case TUserFolderLock::TResult::Locked:
      break;
    case TUserFolderLock::TResult::InUse:
      return RefuseStart(
          "the game is already running for this user (its folder \"" + folder + "\" is in use)",
          "The game is already running.");
    case TUserFolderLock::TResult::Failed:
      return RefuseStart("the user folder \"" + folder + "\" cannot be written: " + problem,
                         "The game cannot start: " + problem + ".");
  }
  try {
    CreateGlobalOptions();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zimbrok: cannot start: %s\n", e.what());
    return 1;
  }
  std::string failure;
  bool ran = RunApplication(&failure);
  DestroyGlobalOptions();
  if (!ran) {
    std::fprintf(stderr, "zimbrok: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
