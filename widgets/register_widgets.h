#pragma once

namespace zk {

// Registers every widget class that data names by type.
void RegisterWidgetClasses();

}  // namespace zk
