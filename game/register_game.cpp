#include "game/register_game.h"

#include "core/object.h"
#include "game/nonogram/zimbrok_cell.h"

namespace zk {

void RegisterGameClasses() {
  // Definitions (level, map-part and grid definitions and their board items) are made by their
  // collections from a fixed class and are never named by type.
  RegisterObjectClass<TZimbrokCell>(TZimbrokCell::kTypeName);
}

}  // namespace zk
