#include "core/register_core.h"

namespace zk {

void RegisterCoreClasses() {
  // The core's persistent classes (named, persistent and property objects, the persistent
  // collections, parameters and parameter collections) are bases and building blocks that
  // data files never name by type, so none of them is registered.
}

}  // namespace zk
