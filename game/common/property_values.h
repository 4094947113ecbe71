#pragma once

#include <cstdint>
#include <string>

#include "core/persist_intf.h"

namespace zk {

// The property Name of Obj as a 32-bit integer. Definitions hold their numbers as texts; a
// text that holds no integer, an absent property or a null object gives Default rather than a
// failure, so that a typing slip in the data cannot end the program.
int32_t GetIntegerProperty(IPropertyObject* obj, const std::string& name, int32_t default_value);

}  // namespace zk
