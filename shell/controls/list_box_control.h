#pragma once

#include <cstdint>
#include <string>

#include "core/collections_base.h"
#include "shell/controls/control_widget.h"
#include "widgets/screen_intf.h"

namespace zk {

// What screens fill and query a list box through. Keys are 0-based positions or item names.
class IListBoxControl : public virtual IWidget {
 public:
  // "" when no item has the key.
  virtual std::string GetItemText(const Variant& key) = 0;
  // Appends under Name (a generated name when empty); a name in use adds nothing. Answers Text.
  virtual std::string AddItem(const std::string& text, const std::string& name) = 0;
  virtual void DeleteItem(const Variant& key) = 0;
  // Empties the list; the selection becomes -1.
  virtual void ClearItems() = 0;
  // Only an index of an item is taken.
  virtual void SetSelectedIndex(int32_t index) = 0;
  virtual int32_t GetSelectedIndex() = 0;
};

// "ListBoxControl": a vertical list of UTF-8 text items, one row each, one of them selected.
// The child "text" (a text widget) is stamped once per visible row in "color", the selected row
// in "selectedcolor" over the child "image_selectedbackground"; the child "image_contentbox"
// places the rows area. The children "button_up" and "button_down" scroll by one row; their
// events come to the list box, which is its children's event handler.
//
// Events to the owner's handler: 5 when a mouse button is released over the rows area (also
// without a change) or a key moved the selection; 6 when a double click lands on the rows area.
// Keys while focused (key down): Home, End, up and down arrows.
//
// Stored form adds "rowheight" (the height div 10 when absent), "color" and "selectedcolor",
// all always written.
class TListBoxControl : public TControlWidget,
                        public virtual IListBoxControl,
                        public virtual IEventHandler {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  // Finds the background and content-box children and counts the visible rows.
  void SetOwner(IWidgetOwner* owner) override;
  void ClearOwner() override;
  // The children, then one stamp of "text" per visible row.
  void Draw(ISurface* target, int32_t x, int32_t y) override;
  // A tab stop only while visible and enabled too.
  bool GetTabStop() override;
  bool KeyEvent(int32_t kind, int32_t key, int32_t shift) override;
  // The list box itself.
  IEventHandler* GetEventHandler() override { return this; }
  bool MouseUp(int32_t x, int32_t y, int32_t shift, uint8_t button) override;
  bool DblClick(int32_t x, int32_t y, int32_t shift, uint8_t button) override;

  // IListBoxControl
  std::string GetItemText(const Variant& key) override;
  std::string AddItem(const std::string& text, const std::string& name) override;
  void DeleteItem(const Variant& key) override;
  void ClearItems() override;
  void SetSelectedIndex(int32_t index) override;
  int32_t GetSelectedIndex() override { return selected_index_; }

  // IEventHandler: the scroll buttons' events scroll; other children's events are dropped.
  void HandleEvent(IWidget* sender, int32_t code, IParamCollection* params) override;
  IEngine* GetEngine() override { return TControlWidget::GetEngine(); }
  // The answer of the list box's own event handler.
  IGameScreenOwner* GetGameScreenOwner() override;

  // The item row at a point of the owner's client frame (possibly past the last item); -1 off
  // the rows area.
  int32_t ItemAtPoint(int32_t x, int32_t y);
  int32_t GetTopIndex() const { return top_index_; }
  int32_t GetVisibleRows() const { return visible_rows_; }
  int32_t GetItemCount() const { return items_.GetCount(); }
  int32_t GetRowHeight() const { return row_height_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  void SetTopIndex(int32_t index);
  // Pulls the top back so the last row is filled, then enables the scroll buttons that can act.
  void UpdateScrollButtons();

  TStringCollection items_;
  int32_t top_index_ = 0;
  int32_t selected_index_ = 0;
  int32_t visible_rows_ = 0;
  int32_t content_left_ = 0;
  int32_t content_top_ = 0;
  int32_t row_height_ = 0;
  uint32_t color_ = 0;
  uint32_t selected_color_ = 0;
  Ref<IWidget> selected_background_;
  Ref<IWidget> content_box_;
};

}  // namespace zk
