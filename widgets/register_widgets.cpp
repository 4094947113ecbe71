#include "widgets/register_widgets.h"

#include "core/object.h"

namespace zk {

void RegisterWidgetClasses() {
  // The abstract, visual and single widgets are bases that data never names by type.
}

}  // namespace zk
