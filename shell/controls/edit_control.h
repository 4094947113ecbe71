#pragma once

#include <cstdint>
#include <string>

#include "shell/controls/control_widget.h"
#include "widgets/text_widget.h"

namespace zk {

// "EditControl": one line of text entry. The text ("value", wide; "text_utf8" the same as
// UTF-8) shows in the text widget child "text"; the child "cursor" is placed behind the
// insertion point and shown while the control has the focus. While focused, Home, End and the
// left and right arrows move the insertion point (key down); each typed character (kind 3) is
// inserted at it (Backspace removes the one before it) and sends event 4, also when nothing
// changed. A character is inserted only while the text is shorter than "max" and the text
// child's font gives it a width. With "capitalize" letters are inserted as capitals.
//
// Stored form adds "value" (read with its language references expanded; written when not
// empty), "max" (255 when absent; always written) and "capitalize" (written when true).
class TEditControl : public TControlWidget {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  Variant GetProperty(const std::string& name) override;
  // Setting the text sends no event; values that do not convert are ignored.
  void SetProperty(const std::string& name, const Variant& value) override;
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // A tab stop only while visible and enabled too.
  bool GetTabStop() override;
  void CaptureLost() override;
  void FocusLost() override;
  void FocusGained() override;
  bool KeyEvent(int32_t kind, int32_t key, int32_t shift) override;
  // The field changes only on keys and calls: time moves nothing of it but its children.
  bool IsStill() override { return IsOwnClass(this) && ClockIsStill() && ChildrenStill(); }

  // The new text; an insertion point past its end goes to the start.
  void SetEditValue(const std::u16string& text);
  // Shows the text in the text child and places and shows (or hides) the cursor child.
  void UpdateCursor();

  const std::u16string& GetValue() const { return value_; }
  int32_t GetCursorPos() const { return cursor_pos_; }
  int32_t GetMaxLength() const { return max_length_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  bool TypeCharacter(int32_t key);

  std::u16string value_;
  int32_t max_length_ = 0;
  int32_t cursor_pos_ = 0;
  bool capitalize_ = false;
  Ref<ITextWidget> text_;
  Ref<IWidget> cursor_;
  TPoint cursor_offset_{0, 0};
};

}  // namespace zk
