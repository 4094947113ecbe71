#include "game/objects/puzzle/puzzle_objects.h"

#include <exception>

namespace zk {

void TZimbrokPuzzleElement::SetProperty(const std::string& name, const Variant& value) {
  TVisualGroupWidget::SetProperty(name, value);
  if (name != "state") return;
  std::string look;
  try {
    look = value.ToString();
  } catch (const std::exception&) {
    return;  // a value that is no text names no look
  }
  if (look == "moving") return;
  for (const char* child : {"normal", "placed", "draging"}) {
    if (Ref<IWidget> widget = FindWidget(child)) widget->SetVisible(look == child);
  }
}

}  // namespace zk
