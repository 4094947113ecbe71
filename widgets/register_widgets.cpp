#include "widgets/register_widgets.h"

#include "core/object.h"
#include "widgets/group_widget.h"
#include "widgets/widget_factory.h"

namespace zk {

void RegisterWidgetClasses() {
  // The abstract, visual, single and plain group widgets and the child and factory lists are
  // bases and parts that data never names by type.
  RegisterObjectClass<TVisualGroupWidget>("group_widget");
  RegisterObjectClass<TWidgetFactory>("WidgetFactory");
}

}  // namespace zk
