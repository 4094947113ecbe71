#pragma once

#include <cstdint>
#include <string>

#include "widgets/group_widget.h"

namespace zk {

// A widget that animates other widgets over time. It sits in the widget tree as a group, is
// updated with its owner's children and ends by marking itself dead; its owner's child list
// then removes it.
class TScenario : public TVisualGroupWidget {};

// "scenario": once its clock has passed zero it pauses itself, sets its clock back to 0 and
// builds 100 widgets from its owner's factory "Butterfly" ("name" butterfly<N>, "left" and
// "top" random within 640 x 480) into the child list of its screen's window. Playing it again
// builds the next 100, numbered on.
class TTestScenario : public TScenario {
 public:
  void DoUpdate(int32_t dt) override;

  int32_t GetCounter() const { return counter_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t counter_ = 0;
};

// "transparent_scenario": fades the linked widget's transparency level from
// "start_trans_level" to "end_trans_level" over the scenario's "timetolive", then gives the
// widget back the level it had when linked, hides it when "makeinvisible" is set and drops the
// link. A scenario that is removed early (its owner drops it) still leaves the widget in that
// final state.
//
// Stored form, after the group's: "start_trans_level", "end_trans_level" (integers kept in one
// byte), "makeinvisible". The widget is linked by code through the property "widget".
class TTransparentScenario : public TScenario {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // "widget": the linked widget (an interface value, empty when none).
  Variant GetProperty(const std::string& name) override;
  // "widget" links a widget: a widget linked before is detached from its owner and released;
  // the new one's level is remembered and set at once to the level for the current clock.
  // Failures are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  // The final state first, then the group's detach.
  void ClearOwner() override;
  // Fades while 0 < t < T; past T the final state is applied and the scenario ends.
  void DoUpdate(int32_t dt) override;

  // The linked widget gets its own level back (and is hidden with "makeinvisible"); the link is
  // dropped, so this happens at most once per link.
  virtual void ApplyFinalState();

  Ref<IWidget> GetTarget() const { return target_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // Start + t * (End - Start) div T for the clock t, in whole numbers; T must not be 0.
  int64_t LevelAt(int32_t t) const;

  uint8_t start_trans_level_ = 255;
  uint8_t end_trans_level_ = 255;
  uint8_t saved_trans_level_ = 255;
  Ref<IWidget> target_;
  bool make_invisible_ = false;
};

// "move_scenario": a transparent scenario that also moves the linked widget in a straight line
// from ("startposx", "startposy") to ("endposx", "endposy"), in the frame of its anchors, and
// leaves it at the end point.
class TMoveScenario : public TTransparentScenario {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void DoUpdate(int32_t dt) override;
  // The end point, then the transparent scenario's final state.
  void ApplyFinalState() override;

  // Places the linked widget for the current clock.
  virtual void UpdatePosition();
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t start_pos_x_ = 0;
  int32_t start_pos_y_ = 0;
  int32_t end_pos_x_ = 0;
  int32_t end_pos_y_ = 0;
};

}  // namespace zk
