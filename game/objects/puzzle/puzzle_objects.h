#pragma once

#include <string>

#include "widgets/group_widget.h"

namespace zk {

// "ZimbrokPuzzleElement": a piece of the jigsaw. Setting its "state" shows the child look of
// that name among "normal", "draging" and "placed" and hides the other two; "moving" keeps the
// look it had. The template declares "state" in its "extraparams", where the control keeps it.
class TZimbrokPuzzleElement : public TVisualGroupWidget {
 public:
  // The inherited store, then the looks for "state".
  void SetProperty(const std::string& name, const Variant& value) override;
};

}  // namespace zk
