#pragma once

namespace zk {

// Registers, by type name, every class of the core that data files may name. The program and
// the tests call it once, before any other subsystem's registration function.
void RegisterCoreClasses();

}  // namespace zk
