#pragma once

namespace zk {

// Gives the engine's settings (engine/settings.h) and the shell's (shell/shell_settings.h) this
// game's values: the main data file, its key (also the key of every resource file), the product
// name, the key of the options file and the keys of the player's files.
// Runs once at start, after the classes are registered and before the application is created.
// These values are kept here and nowhere else.
void InitGameSettings();

}  // namespace zk
