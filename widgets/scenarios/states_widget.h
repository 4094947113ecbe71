#pragma once

#include <cstdint>
#include <string>

#include "widgets/group_widget.h"

namespace zk {

// "states_widget": shows only the child whose index is its property "state" (-1: none), so
// that a picture can be switched among several by number. Switching hides the old child and
// shows and restarts the new one; "states_count" reads the number of children.
//
// Stored form adds "state" (when not -1).
class TStatesWdiget : public TVisualGroupWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // "state" is offered to the group's own properties first, then switches the child; failures
  // are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;

  int32_t GetState() const { return state_; }
  void SetState(int32_t state);
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t state_ = -1;
};

}  // namespace zk
