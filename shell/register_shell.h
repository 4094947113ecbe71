#pragma once

namespace zk {

// Registers every class of the game shell that data names by type.
void RegisterShellClasses();

}  // namespace zk
