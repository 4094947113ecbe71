#pragma once

namespace zk {

// Registers every class of the game's own that data names by type. Runs after the
// registration of the core, engine, function, widget and shell classes.
void RegisterGameClasses();

// Registers every class the program's data can name: those of the core, the engine, the
// functions, the widgets and the game shell, then the game's own, in that order.
void RegisterProgramClasses();

}  // namespace zk
