#pragma once

#include <cstdint>

#include "widgets/widget.h"

namespace zk {

// A group's children, reached without failing on a missing group or child list: clearing
// does nothing, the count is 0 and a child is null.
inline void ClearChildren(IWidget* group) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  if (children) children->Clear();
}

inline int32_t ChildCount(IWidget* group) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  return children ? children->GetCount() : 0;
}

// The child at Index in the group's list.
inline Ref<IWidget> ChildByIndex(IWidget* group, int32_t index) {
  Ref<IWidgetCollection> children = group ? group->GetWidgets() : nullptr;
  return children ? children->GetWidgetByIndex(index) : nullptr;
}

}  // namespace zk
