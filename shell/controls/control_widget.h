#pragma once

#include <cstdint>
#include <string>

#include "widgets/group_widget.h"
#include "widgets/widget.h"

namespace zk {

// Mouse buttons as the control's mouse operations number them.
enum : uint8_t { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2 };

// Event codes the controls send to their event handler (sender: the control, no parameters).
enum : int32_t {
  kEventButtonClick = 1,
  kEventCheckBoxChanged = 2,
  kEventTrackBarChanged = 3,
  kEventEditChanged = 4,
  kEventListBoxSelect = 5,
  kEventListBoxDblClick = 6,
  kEventTextRevealFinished = 7,
  kEventTextRevealClicked = 8,
  kEventRadioGroupChanged = 9,
  kEventSequenceFinished = 10,
};

// One-byte key codes the controls react to.
enum : int32_t {
  kKeyHome = 1,
  kKeyEnd = 4,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyLeft = 28,
  kKeyRight = 29,
  kKeyUp = 30,
  kKeyDown = 31,
};

// Key event kinds.
enum : int32_t { kKeyDownKind = 1, kKeyUpKind = 2, kKeyCharKind = 3 };

// "Control": the base of every user-interface control. A visual group with a declared box
// ("width", "height"), an "enabled" flag that the reacting controls consult, a "tabstop" flag,
// keyboard focus for itself and for one of its children, an optional hit mask ("maskwidget", a
// widget path from the control whose own hit test refines the box), and the window's mouse
// events split into MouseMove / MouseDown / MouseUp / DblClick in the owner's client frame.
//
// Stored form, after the visual group's: "width" and "height" (always), "enabled" and
// "tabstop" (only when true), "maskwidget" (only when not empty).
class TControlWidget : public TVisualGroupWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // Forgets the focused child (without telling it), then detaches the group.
  void ClearOwner() override;

  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  // The declared box at the rounded anchors, not the children's union.
  TRect GetRect() override;
  bool GetEnabled() override { return enabled_; }
  void SetEnabled(bool value) override { enabled_ = value; }
  bool GetTabStop() override { return tab_stop_; }
  void SetTabStop(bool value) override { tab_stop_ = value; }

  // The children topmost first, then the control itself when it is visible, stops the mouse
  // and contains the point.
  Ref<IWidget> WidgetAtPos(int32_t x, int32_t y) override;
  // The box, all edges included; then the mask's own test (its visibility ignored) when the
  // mask path finds a widget.
  bool ContainsPoint(int32_t x, int32_t y, bool force) override;
  void CaptureLost() override { pressed_ = false; }
  void FocusLost() override;
  void FocusGained() override { focused_ = true; }
  // Kinds 10 to 19 to the four mouse operations, the point in the owner's client frame.
  bool MouseEvent(int32_t kind, int32_t x, int32_t y, int32_t shift) override;
  // Keys go to the focused child (the first tab stop child on the first key); a Tab key-up
  // the child leaves unhandled moves the child focus on, without wrapping round.
  bool KeyEvent(int32_t kind, int32_t key, int32_t shift) override;

  // The mouse operations; X and Y in the owner's client frame.
  virtual bool MouseMove(int32_t x, int32_t y, int32_t shift);
  // A left press on an unfocused tab stop asks the window for the focus. Always false.
  virtual bool MouseDown(int32_t x, int32_t y, int32_t shift, uint8_t button);
  virtual bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button);
  virtual bool DblClick(int32_t x, int32_t y, int32_t shift, uint8_t button);

  // The first child from max(From + 1, 0) on that is a visible tab stop; no wrap-around.
  Ref<IWidget> NextTabStopChild(int from);

  bool GetPressed() const { return pressed_; }
  bool GetFocused() const { return focused_; }
  Ref<IWidget> GetFocusedChild() const { return focused_child_; }
  const std::string& GetMaskPath() const { return mask_path_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  // The handler of the owner chain, or null.
  IEventHandler* OwnerEventHandler();
  // Sends Code with this control as sender to the owner's event handler, when there is one.
  void SendEvent(int32_t code);
  // The window of the owner chain, or null.
  IWindow* OwnerWindow();
  // Over := whether the engine's pointer lies on the control (visible only); false, Over
  // untouched, when the owner chain reaches no engine.
  bool PointerOver(bool& over);
  // The direct child Name shown (visible and playing) or hidden (invisible and stopped);
  // whether it exists.
  bool ShowImageChild(const std::string& name, bool show);

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool enabled_ = false;
  bool tab_stop_ = false;
  bool pressed_ = false;
  bool focused_ = false;
  Ref<IWidget> focused_child_;
  std::string mask_path_;
};

}  // namespace zk
