/*
 * Implements a single-line text entry that keeps its text as UTF-16 with a cursor index and
 * mirrors both into two children: the text widget "text" and the caret widget "cursor". Key-down
 * events move the cursor. Character events go through TypeCharacter, which builds a new string and
 * hands it to SetEditValue, after which the control sends its edit-changed event. Every change
 * ends in UpdateCursor, which rewrites the text child and places the caret using alignment, text
 * widths and the text widget's character rectangle. Until SetOwner has found the children, text
 * changes stay in value_ only.
 */
#include "shell/controls/edit_control.h"

#include "core/log.h"
#include "core/xml_text.h"

namespace zk {

namespace {

// The capital of a character's 8-bit (Latin-1) form; characters without one stay.
char16_t CapitalOf(char16_t c) {
  // Lowercase ASCII and the range 0xE0 to 0xFE except 0xF7 shift down by 32: 'q' becomes 'Q' and
  // 0xE9 becomes 0xC9.
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

}  // namespace

void TEditControl::Init() {
  TControlWidget::Init();
  value_.clear();
  max_length_ = 0;
  cursor_pos_ = 0;
  capitalize_ = false;
}

void TEditControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  value_ = ReadTranslatedAttr(node, "value", "");
  // A loaded text starts with the cursor after its last character, and "max" defaults to 255.
  cursor_pos_ = static_cast<int32_t>(value_.size());
  max_length_ = ReadIntegerAttr(node, "max", 255);
  capitalize_ = ReadBoolAttr(node, "capitalize", false);
}

void TEditControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteStringAttr(node, "value", Utf8EncodeText(value_), !value_.empty());
  WriteIntegerAttr(node, "max", max_length_);
  WriteBoolAttr(node, "capitalize", capitalize_, capitalize_);
}

Variant TEditControl::GetProperty(const std::string& name) {
  if (name == "value") return Variant(value_);
  if (name == "text_utf8") return Variant(Utf8EncodeText(value_));
  if (name == "max") return Variant(max_length_);
  return TControlWidget::GetProperty(name);
}

void TEditControl::SetProperty(const std::string& name, const Variant& value) {
  if (name != "value" && name != "text_utf8" && name != "max") {
    return TControlWidget::SetProperty(name, value);
  }
  try {
    if (name == "value") {
      SetEditValue(value.ToWString());
    } else if (name == "text_utf8") {
      SetEditValue(Utf8DecodeText(value.ToString()));
    } else {
      max_length_ = value.ToInt();
    }
  } catch (const std::exception& e) {
    LogIgnoredProperty(*this, name, e);
    // A value of the wrong kind leaves the control as it was.
  }
}

void TEditControl::SetEditValue(const std::u16string& text) {
  value_ = text;
  // A cursor beyond the new text goes to the start, not the end: text "abcdef" with the cursor at
  // 6, then "ab", leaves it at 0.
  if (static_cast<int64_t>(value_.size()) < cursor_pos_) cursor_pos_ = 0;
  UpdateCursor();
}

bool TEditControl::GetTabStop() {
  // Hidden or disabled edits drop out of the tab order, so the parent's Tab walk skips them.
  return tab_stop_ && GetVisible() && GetEnabled();
}

void TEditControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  text_ = Query<ITextWidget>(children_->GetWidget(Variant(std::string("text"))));
  cursor_ = children_->GetWidget(Variant(std::string("cursor")));
  if (text_ && cursor_) {
    // The caret's offset from the text at attach time is kept, so placement by character rectangle
    // later keeps the same distance.
    cursor_offset_ = TPoint{RoundCoord(cursor_->GetAnchorLeft() - text_->GetAnchorLeft()),
                            RoundCoord(cursor_->GetAnchorTop() - text_->GetAnchorTop())};
  } else {
    cursor_offset_ = TPoint{0, 0};
  }
  UpdateCursor();
}

void TEditControl::ClearOwner() {
  cursor_.reset();
  text_.reset();
  TControlWidget::ClearOwner();
}

void TEditControl::CaptureLost() {
  TControlWidget::CaptureLost();
  UpdateCursor();
}

void TEditControl::FocusLost() {
  TControlWidget::FocusLost();
  UpdateCursor();
}

void TEditControl::FocusGained() {
  TControlWidget::FocusGained();
  UpdateCursor();
}

bool TEditControl::KeyEvent(int32_t kind, int32_t key, int32_t shift) {
  bool handled = false;
  // Only key-down events move the cursor. Other keys fall through to the base, which may pass them
  // to a child or to the group.
  if (focused_ && kind == kKeyDownKind) {
    const int32_t length = static_cast<int32_t>(value_.size());
    handled = true;
    switch (key) {
      case kKeyHome:
        cursor_pos_ = 0;
        break;
      case kKeyEnd:
        cursor_pos_ = length;
        break;
      case kKeyLeft:
        if (cursor_pos_ > 0) --cursor_pos_;
        break;
      case kKeyRight:
        if (cursor_pos_ < length) ++cursor_pos_;
        break;
      default:
        handled = false;
        break;
    }
    if (handled) UpdateCursor();
  } else if (focused_ && kind == kKeyCharKind) {
    Ref<IWidget> keep(this);  // the receiver of the event may take the control away
    // Every character event counts as handled and sends the change event, even when TypeCharacter
    // refused the character.
    TypeCharacter(key);
    handled = true;
    SendEvent(kEventEditChanged);
  }
  if (!handled) handled = TControlWidget::KeyEvent(kind, key, shift);
  return handled;
}

bool TEditControl::TypeCharacter(int32_t key) {
  if (key == kKeyBackspace) {
    // Backspace removes the character before the cursor. At position 0, or on empty text, nothing
    // changes.
    if (value_.empty() || cursor_pos_ <= 0) return false;
    std::u16string text = value_;
    text.erase(static_cast<size_t>(cursor_pos_ - 1), 1);
    --cursor_pos_;
    SetEditValue(text);
    return true;
  }
  // Typing needs the text child and room below "max"; a max of 0 or less refuses every character.
  if (!text_ || static_cast<int64_t>(value_.size()) >= max_length_) return false;
  char16_t c = static_cast<char16_t>(key & 0xFFFF);
  if (capitalize_) c = CapitalOf(c);
  // A character the text widget draws with no width is refused.
  if (text_->GetTextWidth(std::u16string(1, c)) <= 0) return false;
  std::u16string text = value_;
  // Inserted at the cursor, which then moves past it.
  text.insert(static_cast<size_t>(cursor_pos_), 1, c);
  ++cursor_pos_;
  SetEditValue(text);
  return true;
}

void TEditControl::UpdateCursor() {
  if (!text_) return;
  text_->SetProperty("text", Variant(value_));
  if (!cursor_) return;
  // The caret is shown only while the control has focus.
  cursor_->SetVisible(focused_);
  double x = text_->GetAnchorLeft();
  std::string align;
  try {
    align = text_->GetProperty("textalign").ToString();
  } catch (const std::exception& e) {
    LogIgnoredFailure("reading the text alignment of " + DescribeObject(*this), e);
    align.clear();
  }
  // Free width is the text child's width minus the drawn text's width. Right alignment adds all of
  // it and center adds half: widths 100 and 40 leave 60, and center moves x by 30.
  const int64_t free_width = int64_t{text_->GetWidth()} - text_->GetTextWidth(value_);
  if (align == "right") {
    x += static_cast<double>(free_width);
  } else if (align == "center") {
    x += static_cast<double>(free_width / 2);
  }
  const std::u16string before = value_.substr(0, static_cast<size_t>(cursor_pos_));
  // This width-based position is a fallback. When the text widget reports the rectangle of the
  // character at the cursor, its right edge minus the stored offset wins.
  cursor_->SetAnchorLeft(x + text_->GetTextWidth(before));
  TRect rect;
  if (text_->GetCharRect(cursor_pos_, rect)) {
    cursor_->SetAnchorLeft(static_cast<double>(int64_t{rect.Right} - cursor_offset_.X));
    cursor_->SetAnchorTop(static_cast<double>(int64_t{rect.Top} - cursor_offset_.Y));
  }
}

void TEditControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TEditControl*>(&target);
  if (!t) return;
  t->value_ = value_;
  t->max_length_ = max_length_;
  t->cursor_pos_ = cursor_pos_;
  t->capitalize_ = capitalize_;
  // The child references are not copied; SetOwner looks them up again.
  t->cursor_offset_ = cursor_offset_;
}

}  // namespace zk
