#pragma once

namespace zk {

// Registers every class of the game's own that data names by type. Runs after the
// registration of the core, engine, function, widget and shell classes.
void RegisterGameClasses();

}  // namespace zk
