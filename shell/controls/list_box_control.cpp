/*
 * Implements the list box: its stored attributes, child lookup when the owner is set, drawing by
 * stamping the "text" child once per visible row, mapping points to rows, keyboard selection, item
 * management, and scrolling driven by its own button children. top_index_ and selected_index_ are
 * the shared state: the selection changes through SetSelectedIndex, and scrolling through
 * SetTopIndex and UpdateScrollButtons, which pulls the top back so the last page is full.
 * visible_rows_ is computed in SetOwner and read by Draw, ItemAtPoint, KeyEvent and
 * UpdateScrollButtons, so it stays 0 until an owner is set.
 */
#include "shell/controls/list_box_control.h"

#include <algorithm>

#include "core/xml_text.h"

namespace zk {

void TListBoxControl::Init() {
  TControlWidget::Init();
  items_.Clear();
  top_index_ = 0;
  // Init starts the selection at 0 while ClearItems leaves it at -1; with no items, no row is
  // drawn either way.
  selected_index_ = 0;
}

void TListBoxControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  row_height_ = ReadIntegerAttr(node, "rowheight", height_ / 10);
  color_ = ReadColorAttr(node, "color", 0);
  selected_color_ = ReadColorAttr(node, "selectedcolor", 0);
}

void TListBoxControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteIntegerAttr(node, "rowheight", row_height_);
  WriteColorAttr(node, "color", color_);
  WriteColorAttr(node, "selectedcolor", selected_color_);
}

void TListBoxControl::SetOwner(IWidgetOwner* owner) {
  TControlWidget::SetOwner(owner);
  selected_background_ = children_->GetWidget(Variant(std::string("image_selectedbackground")));
  content_box_ = children_->GetWidget(Variant(std::string("image_contentbox")));
  // Without a content box the rows fill the control's own height: a height of 200 with rows of 30
  // gives 6 visible rows.
  int32_t rows_height = GetHeight();
  if (content_box_) {
    // The content box's offset is relative to the list box, and Draw and ItemAtPoint add it to
    // their origin.
    content_left_ = RoundCoord(content_box_->GetLeft());
    content_top_ = RoundCoord(content_box_->GetTop());
    rows_height = content_box_->GetHeight();
  } else {
    content_left_ = 0;
    content_top_ = 0;
  }
  // A row height of 0 or less fits no row: nothing is drawn or hit.
  visible_rows_ = row_height_ > 0 ? rows_height / row_height_ : 0;
}

void TListBoxControl::ClearOwner() {
  selected_background_.reset();
  content_box_.reset();
  TControlWidget::ClearOwner();
}

void TListBoxControl::Draw(ISurface* target, int32_t x, int32_t y) {
  TControlWidget::Draw(target, x, y);
  if (!target) return;
  Ref<IWidget> text = children_->GetWidget(Variant(std::string("text")));
  if (!text) return;
  const int64_t ox = int64_t{x} + content_left_;
  const int64_t oy = int64_t{y} + content_top_;
  // The text child and the selected background are shown only while being stamped and are hidden
  // again afterwards.
  text->SetVisible(true);
  // A negative top is drawn as if it were 0.
  const int32_t first = std::max(top_index_, 0);
  // With 10 items, top 8 and 5 visible rows, last is min(9, 12) = 9, so only 2 rows are drawn.
  const int32_t last = static_cast<int32_t>(
      std::min<int64_t>(int64_t{items_.GetCount()} - 1, int64_t{first} + visible_rows_ - 1));
  for (int32_t i = first; i <= last; ++i) {
    const std::u16string line = Utf8DecodeText(items_.ItemByIndex(i));
    const int64_t row_y = oy + int64_t{row_height_} * (i - first);
    // A selected item outside the drawn range gets no highlight.
    if (i == selected_index_) {
      text->SetProperty("fillcolor", Variant(static_cast<int32_t>(selected_color_)));
      if (selected_background_) {
        selected_background_->SetVisible(true);
        selected_background_->Draw(
            target, ClampCoord(ox + RoundCoord(selected_background_->GetAnchorLeft())),
            ClampCoord(row_y + RoundCoord(selected_background_->GetAnchorTop())));
        selected_background_->SetVisible(false);
      }
    } else {
      text->SetProperty("fillcolor", Variant(static_cast<int32_t>(color_)));
    }
    text->SetProperty("text", Variant(line));
    // Positions are computed in 64 bits and clamped only when they are passed on.
    text->Draw(target, ClampCoord(ox), ClampCoord(row_y));
  }
  text->SetVisible(false);
}

bool TListBoxControl::GetTabStop() {
  return tab_stop_ && GetVisible() && GetEnabled();
}

int32_t TListBoxControl::ItemAtPoint(int32_t x, int32_t y) {
  if (row_height_ <= 0) return -1;
  // The point is in the owner's frame, so the anchors are subtracted first.
  const int64_t lx = int64_t{x} - RoundCoord(anchor_left_);
  const int64_t ly = int64_t{y} - RoundCoord(anchor_top_);
  // Horizontally only the left edge is checked; vertically the area is exactly the visible rows.
  if (lx < content_left_ || ly < content_top_ ||
      ly >= content_top_ + int64_t{row_height_} * visible_rows_) {
    return -1;
  }
  // With content top 10, row height 20, a local y of 55 and top 3, the result is 3 + 45 / 20 = 5,
  // even when fewer items exist.
  return ClampCoord(std::max(top_index_, 0) + (ly - content_top_) / row_height_);
}

bool TListBoxControl::MouseUp(int32_t x, int32_t y, int32_t, uint8_t) {
  const int32_t index = ItemAtPoint(x, y);
  if (index < 0) return false;
  Ref<IWidget> keep(this);  // the receiver of the event may take the list box away
  // A row past the last item leaves the selection unchanged, but event 5 is still sent.
  SetSelectedIndex(index);
  SendEvent(kEventListBoxSelect);
  return true;
}

bool TListBoxControl::DblClick(int32_t x, int32_t y, int32_t, uint8_t) {
  if (ItemAtPoint(x, y) < 0) return false;
  Ref<IWidget> keep(this);
  SendEvent(kEventListBoxDblClick);
  return true;
}

bool TListBoxControl::KeyEvent(int32_t kind, int32_t key, int32_t shift) {
  // Only key-down events while focused are handled here; everything else, including a key that
  // moves nothing, goes to the base class.
  if (focused_ && kind == kKeyDownKind) {
    const int32_t count = items_.GetCount();
    const int32_t s = selected_index_;
    int32_t next = s;
    if (key == kKeyHome && s > 0) {
      next = 0;
    } else if (key == kKeyEnd && s < count - 1) {
      next = count - 1;
    } else if (key == kKeyUp && s > 0) {
      next = s - 1;
    } else if (key == kKeyDown && s < count - 1) {
      next = s + 1;
    }
    if (next != s) {
      Ref<IWidget> keep(this);
      SetSelectedIndex(next);
      SendEvent(kEventListBoxSelect);
      if (top_index_ > next) SetTopIndex(next);
      // Scrolling keeps the new selection on the page. With top 0 and 5 visible rows, moving to 5
      // sets the top to 1, while moving to 4 leaves it at 0.
      if (int64_t{top_index_} + visible_rows_ - 1 <= next) SetTopIndex(next - visible_rows_ + 1);
      UpdateScrollButtons();
      return true;
    }
  }
  return TControlWidget::KeyEvent(kind, key, shift);
}

std::string TListBoxControl::GetItemText(const Variant& key) {
  return items_.GetItem(key);
}

std::string TListBoxControl::AddItem(const std::string& text, const std::string& name) {
  // An empty name asks the collection to generate one.
  const std::string added = items_.Add(text, name.empty(), name);
  UpdateScrollButtons();
  return added;
}

void TListBoxControl::DeleteItem(const Variant& key) {
  // A key of another kind names no item and counts as position 0.
  int32_t index = 0;
  // Only a position or a text key can name an item.
  const bool names_item = key.IsPositionKey() || key.IsText();
  if (key.IsPositionKey()) {
    index = key.ToInt();
  } else if (key.IsText()) {
    index = items_.IndexOf(key.ToString());
  }
  // Only an item that is there is deleted (the keyed list fails on a name it lacks).
  if (names_item && index >= 0 && index < items_.GetCount()) items_.Delete(Variant(index));
  // The selection is checked again even when nothing was deleted. Deleting item 3 of 4 while 3 is
  // selected leaves 3 items, so the selection becomes 2.
  if (index == selected_index_) SetSelectedIndex(std::min(index, items_.GetCount() - 1));
  UpdateScrollButtons();
}

void TListBoxControl::ClearItems() {
  items_.Clear();
  UpdateScrollButtons();
  // Set directly, because SetSelectedIndex refuses -1.
  selected_index_ = -1;
}

void TListBoxControl::SetSelectedIndex(int32_t index) {
  // Out-of-range indexes are ignored, and the control is marked changed only when the index
  // differs.
  if (index < 0 || index >= items_.GetCount()) return;
  if (index != selected_index_) SetChanged(true);
  selected_index_ = index;
}

void TListBoxControl::HandleEvent(IWidget* sender, int32_t, IParamCollection*) {
  if (!sender) return;
  const std::string name = sender->GetName();
  if (name == "button_up") {
    // A top past the last page is pulled back by UpdateScrollButtons.
    SetTopIndex(top_index_ - 1);
    UpdateScrollButtons();
  } else if (name == "button_down") {
    SetTopIndex(top_index_ + 1);
    UpdateScrollButtons();
  }
}

IGameScreenOwner* TListBoxControl::GetGameScreenOwner() {
  IEventHandler* handler = OwnerEventHandler();
  return handler ? handler->GetGameScreenOwner() : nullptr;
}

void TListBoxControl::SetTopIndex(int32_t index) {
  if (index != top_index_) SetChanged(true);
  top_index_ = index;
}

void TListBoxControl::UpdateScrollButtons() {
  SetChanged(true);
  const int32_t count = items_.GetCount();
  // With 12 items and 5 visible rows the top is at most 7; with 3 items it becomes 0.
  if (top_index_ > count - visible_rows_) top_index_ = std::max(0, count - visible_rows_);
  if (Ref<IWidget> up = children_->GetWidget(Variant(std::string("button_up")))) {
    up->SetEnabled(top_index_ > 0);
  }
  if (Ref<IWidget> down = children_->GetWidget(Variant(std::string("button_down")))) {
    // The down button stays enabled while items remain below the page.
    down->SetEnabled(int64_t{top_index_} + visible_rows_ < count);
  }
}

void TListBoxControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<TListBoxControl*>(&target);
  if (!t) return;
  // The items are rebuilt rather than assigned, carrying each item's hash along with its text.
  t->items_.Clear();
  for (int i = 0; i < items_.GetCount(); ++i)
    t->items_.AddByHash(items_.ItemByIndex(i), items_.HashAt(i));
  t->top_index_ = top_index_;
  t->selected_index_ = selected_index_;
  t->visible_rows_ = visible_rows_;
  t->content_left_ = content_left_;
  t->content_top_ = content_top_;
  t->row_height_ = row_height_;
  t->color_ = color_;
  t->selected_color_ = selected_color_;
}

}  // namespace zk
