#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"

namespace zk {

// "ButtonControl": a push button. Shows "image_normal", "image_selected" (pointer over it) or
// "image_disabled" ("image_normal" stands in for a missing one), plays "sound_buttonclick" on a
// left press, and on the left release inside it after that press either performs its built-in
// "actiontype" or sends event 1 to its event handler.
//
// Action types (lower-cased when read): "closegamescreen" closes the screen that handles the
// button's events; "showgamescreen" shows "gamescreenname" with "GSParams" (name=value pairs,
// names upper-cased); "url" hands "url" to the engine, which opens only http and https
// addresses; "run_file" hands "file_to_run" to the engine, which does nothing with it;
// "change_props" sets the name=value pairs of "props_to_change" as properties of the button
// (names may be widget paths). Each attribute is written back only when not empty.
class TButtonControl : public TControlWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // Attaches, then shows the image of the current state (every other image hidden).
  void SetOwner(IWidgetOwner* owner) override;
  // The group's step, then the hover state follows the engine's pointer.
  void DoUpdate(int32_t dt) override;
  // The hover state changes only when the pointer moves, which is input.
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill() && ChildrenStill(); }
  int32_t StillFor() override {
    if (!IsOwnClass(this)) return TControlWidget::StillFor();
    return std::min(InOwnerTime(ClockStillFor()), InOwnerTime(ChildrenStillFor()));
  }
  void SetEnabled(bool value) override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // 0 normal, 1 selected, 2 disabled: hides the three images and shows the state's one.
  virtual void SetButtonState(uint8_t state);
  // Disabled, else selected while hovered, else normal.
  virtual void UpdateButtonState();

  uint8_t GetButtonState() const { return button_state_; }
  bool GetHovered() const { return hovered_; }
  const std::string& GetActionType() const { return action_type_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void RunAction();

  bool hovered_ = false;
  uint8_t button_state_ = 0;
  std::string action_type_;
  std::string gs_params_;
  std::string game_screen_name_;
  std::string url_;
  std::string file_to_run_;
  std::string props_to_change_;
};

}  // namespace zk
