#pragma once

namespace zk {

// Gives the engine's settings (engine/settings.h) this game's values: the main data file, its
// key (also the key of every resource file), the product name and the key of the options file.
// Runs once at start, after the classes are registered and before the application is created.
// These values are kept here and nowhere else.
void InitGameSettings();

}  // namespace zk
