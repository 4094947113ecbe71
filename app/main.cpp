// The zimbrok program: registers every class, runs the start-up of the units in their fixed
// order, then runs the application until the game lets it end.
#include <cstdio>
#include <exception>
#include <string>

#include "core/register_core.h"
#include "engine/engine.h"
#include "engine/global_options.h"
#include "engine/platform/platform_utils.h"
#include "engine/register_engine.h"
#include "functions/register_functions.h"
#include "game/common/game_settings.h"
#include "game/register_game.h"
#include "shell/register_shell.h"
#include "widgets/register_widgets.h"

int main() {
  using namespace zk;
  try {
    RegisterCoreClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterShellClasses();
    RegisterGameClasses();
    InitPlatformUtilities();
    InitGameSettings();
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
