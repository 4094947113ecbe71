#pragma once

namespace zk {

// Registers, by type name, every function kind that data files may name. The program and the
// tests call it once, after RegisterCoreClasses.
void RegisterFunctionClasses();

}  // namespace zk
