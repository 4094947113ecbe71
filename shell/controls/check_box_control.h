#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"
#include "widgets/screen_intf.h"

namespace zk {

// "CheckBoxControl": a two-state button. A left click completed inside the enabled box flips
// "CheckBoxState" and sends event 2; setting the property sends nothing. Shows one of six
// images for checked x hovered x enabled:
//   0 "image_uncheck_disabled" (else "image_uncheck_normal"), 1 "image_check_disabled" (else
//   "image_check_normal"), 2 "image_uncheck_normal", 3 "image_uncheck_selected" (else
//   "image_uncheck_normal"), 4 "image_check_normal", 5 "image_check_selected" (else
//   "image_check_normal").
class TCheckBoxControl : public TControlWidget {
 public:
  void Init() override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;
  void DoUpdate(int32_t dt) override;
  void SetEnabled(bool value) override;
  bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  void UpdateCheckBoxState();
  // Hides the six images and shows the state's one (or its stand-in).
  void SetCheckBoxImage(uint8_t state);

  bool GetChecked() const { return checked_; }
  bool GetHovered() const { return hovered_; }
  uint8_t GetCheckBoxImageState() const { return image_state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  bool checked_ = false;
  bool hovered_ = false;
  uint8_t image_state_ = 0;
};

// "RadioGroupControl": its children are items that know "CheckBoxState" (check boxes); at most
// one stays checked. It is its children's event handler: an item's event 2 checks that item
// (by its name's index among the children; none when it is no direct child) and becomes event 9
// of the radio group; every other event passes on unchanged to the radio group's own handler.
// "RadioGroupItemIndex" (-1 for none) reads and sets the checked item without an event.
class TRadioGroupControl : public TControlWidget, public virtual IEventHandler {
 public:
  void Init() override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  // Attaches, then keeps only the first item that is checked (or none).
  void SetOwner(IWidgetOwner* owner) override;
  // The radio group itself.
  IEventHandler* GetEventHandler() override { return this; }

  // IEventHandler
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  IEngine* GetEngine() override { return TControlWidget::GetEngine(); }
  IGameScreenOwner* GetGameScreenOwner() override;

  // Unchecks every item, then checks the one at Index when there is one. No event.
  void SetItemIndex(int32_t index);
  int32_t GetItemIndex() const { return item_index_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  int32_t item_index_ = -1;
};

}  // namespace zk
