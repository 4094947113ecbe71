#include "shell/register_shell.h"

#include "core/object.h"

namespace zk {

void RegisterShellClasses() {
  // The player stores (shell/player/) are made by the game object from their classes; data
  // never names them by type, and a registered type would add a "type" to the player files.
}

}  // namespace zk
