#pragma once

#include "core/object.h"
#include "core/register_core.h"
#include "engine/register_engine.h"
#include "functions/register_functions.h"
#include "game/register_game.h"
#include "shell/register_shell.h"
#include "widgets/register_widgets.h"

namespace zk::test {

// Empties the class registry, then registers the classes of every subsystem up to the game
// shell, in the program's order.
inline void RegisterClassesUpToShell() {
  ClearObjectRegistry();
  RegisterCoreClasses();
  RegisterEngineClasses();
  RegisterFunctionClasses();
  RegisterWidgetClasses();
  RegisterShellClasses();
}

// The same, then the game's own classes.
inline void RegisterAllClasses() {
  ClearObjectRegistry();
  RegisterProgramClasses();
}

}  // namespace zk::test
