#pragma once

#include <cstdint>
#include <string>

#include "core/named_object.h"
#include "core/persist_collections.h"
#include "widgets/widget.h"

// The cursors live beside the widgets rather than in the engine: each cursor is drawn by a
// widget, and the engine library does not depend on the widget library.

namespace zk {

// A cursor the game draws itself: a widget placed at the pointer less its hot spot.
class ICursor : public virtual INamedObject {
 public:
  virtual Ref<IWidget> GetWidget() = 0;
  // A widget given here is hidden until its cursor is selected.
  virtual void SetWidget(const Ref<IWidget>& widget) = 0;
  // The point of the widget that sits exactly at the pointer.
  virtual TPoint GetHotSpot() = 0;
  virtual void SetHotSpot(int32_t x, int32_t y) = 0;
};

// The game's cursors by name (ASCII letter case aside), in load order, with the one shown.
class ICursorCollection : public virtual ICollection {
 public:
  // By name or position; null when absent.
  virtual Ref<ICursor> GetCursor(const Variant& key) = 0;
  // Appends Cursor under its own name; null, or a name already present, is not added.
  virtual void AddCursor(const Ref<ICursor>& cursor) = 0;
  virtual Ref<ICursor> GetCurrentCursor() = 0;
  // Hides the current cursor's widget (reporting its area) and shows the named cursor's; false,
  // and nothing changes, when no cursor has that name.
  virtual bool SetCursor(const std::string& name) = 0;
  // "default_cursor_name" when such a cursor exists, else the first cursor's name, else "".
  virtual std::string GetDefaultCursorName() = 0;
};

// A "cursor" element: "hotspotx", "hotspoty" (both written unless both are 0) and the child
// element "widget", made by its "type".
class TCursor : public TPersistObject, public virtual ICursor {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;

  Ref<IWidget> GetWidget() override { return widget_; }
  void SetWidget(const Ref<IWidget>& widget) override;
  TPoint GetHotSpot() override { return hot_spot_; }
  void SetHotSpot(int32_t x, int32_t y) override { hot_spot_ = TPoint{x, y}; }
  void CopyTo(TNamedObject& target) const override;

 private:
  TPoint hot_spot_;
  Ref<IWidget> widget_;
};

// The "cursors" element of "cursor" items and its "default_cursor_name" (always written).
class TCursorCollection : public TStaticCreationPersistItemCollection,
                          public virtual ICursorCollection {
 public:
  void Init() override;
  void LoadItems(IHierStorage* node) override;
  void SaveItems(IHierStorage* node) override;
  // Drops the current cursor and every cursor.
  void ReleaseReferences() override;

  Ref<ICursor> GetCursor(const Variant& key) override;
  void AddCursor(const Ref<ICursor>& cursor) override;
  Ref<ICursor> GetCurrentCursor() override { return current_; }
  bool SetCursor(const std::string& name) override;
  std::string GetDefaultCursorName() override;

  const std::string& GetDefaultCursorNameAttr() const { return default_cursor_name_; }
  // Copies of Source's cursors and its default cursor name (CopyCollection); no current
  // cursor.
  void CopyFrom(const TCursorCollection& source);

 protected:
  void AddItem(const Ref<IInterface>& item) override;

 private:
  std::string default_cursor_name_;
  Ref<ICursor> current_;
};

}  // namespace zk
