#pragma once

namespace zk {

// Registers, by type name, every class of the engine that data files may name: the resource
// kinds, the sound and music kinds and the sound and music catalog entries. Called once, after
// RegisterCoreClasses.
void RegisterEngineClasses();

}  // namespace zk
