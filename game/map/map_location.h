#pragma once

#include <string>

#include "core/params.h"
#include "core/persist_intf.h"
#include "core/variant.h"
#include "shell/game_screen.h"
#include "widgets/group_widget.h"
#include "widgets/widget.h"

namespace zk {

// "ZimbrokMapLocation": one location of the world map. Its state ("locked", "available",
// "completed") picks which of its children "locked", "available", "completed" and "expert"
// is shown; a completed location whose profile value "expert_location_<name>" is "yes" shows
// "expert" in place of "completed". Each of those children holds "highlight" and "image", the
// highlighted and the normal picture. Every set of the state is written to the current
// profile as "location_state_<name>" and restarts the shown child, also when the state does
// not change.
//
// Properties: "location_state" (a stored "expert" reads as "completed"), "required" (the data
// attribute of that name, the locations needed before this one), "highlight" ("yes"/"no",
// write only). The data gives "ps_count" and "delaytime" for the locked look's particles.
class TZimbrokMapLocation : public TVisualGroupWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  // Attached locations start "locked" without the expert look.
  void SetOwner(IWidgetOwner* owner) override;

  const std::string& GetState() const { return state_; }
  bool GetExpertLook() const { return expert_look_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void SetLocationState(const std::string& state);
  void RefreshLook();
  void SetHighlight(const std::string& value);

  std::string state_;
  std::string required_;
  bool expert_look_ = false;
};

// "ZimbrokGameScreenLocationLocked": the message shown as "GS_LocationLocked" after a click
// on a locked location, with the show parameters "location_name" and "required"; what it
// shows of them is the data's affair.
class TZimbrokGameScreenLocationLocked : public TGameScreen {
 public:
  void ShowScreen(IParamCollection* params) override;
};

// "ZimbrokMapLevelSmall": a level marker of a region screen, named by the level's position in
// its region ("1", "2", ...) inside the group "map_levels" of the region's widget. Its
// "state" ("locked", "current", "completed") shows the child of that name; a marker set to
// "completed" marks its "completed" child "expert" from the profile value
// "expert_level<number>", the number being the level's global one.
//
// Properties: "state"; "expert_level" (read only: completed and marked expert); "highlight"
// ("yes"/"no", write only: passed as a Boolean "highlight" to the shown child).
class TZimbrokMapLevelSmall : public TVisualGroupWidget {
 public:
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;

  const std::string& GetState() const { return state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void RefreshLook();
  void RefreshExpertMark();

  std::string state_;
};

}  // namespace zk
