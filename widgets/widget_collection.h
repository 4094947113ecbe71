#pragma once

#include <cstdint>
#include <string>

#include "core/persist_collections.h"
#include "widgets/widget.h"

namespace zk {

// The plain child list: element "widgets", one "widget" element per child, each created from
// its "type" and "name". Children are held under the name they had when added.
class TSimpleWidgetCollection : public TTypedCreationPersistItemCollection,
                                public virtual ISimpleWidgetCollection {
 public:
  void Init() override;

  Ref<IWidget> GetWidget(const Variant& key) override;
  Ref<IWidget> GetWidgetByIndex(int index) override;
  Ref<IWidget> GetWidgetByName(const std::string& name) override;
  // Appends under the widget's own name.
  void AddWidget(const Ref<IWidget>& widget) override;
  void AddWidgetWithName(const Ref<IWidget>& widget, const std::string& name) override;

  // A loaded child that is not a widget is left out.
  void AddItem(const Ref<IInterface>& item) override;
};

// A group's child list: attaches each child to the list's owner, keeps the children in z order
// (stable: among equal z the later added is drawn later) and runs the frame passes.
class TWidgetCollection : public TSimpleWidgetCollection, public virtual IWidgetCollection {
 public:
  void Init() override;

  // Detaches the widget from another owner and attaches it to this list's owner, reports its
  // rectangle and inserts it in z order. A widget whose name the list already holds is refused
  // before anything happens to it.
  void AddWidget(const Ref<IWidget>& widget) override;
  // Reports the last rectangle of an attached child and detaches it before removing it.
  void Delete(const Variant& key) override;
  // Delete from the last child to the first.
  void Clear() override;

  bool GetSorted() override { return sorted_; }
  void SetSorted(bool value) override { sorted_ = value; }
  void SortByZ() override;
  // Updates every child that is not paused, dead or already updated, in passes until a pass
  // adds or deletes no child.
  void UpdateAll(int32_t dt) override;
  void RemoveDead() override;
  void SetPropertyAll(const std::string& name, const Variant& value) override;
  void PrepareDrawAll(bool force, bool content_changed) override;
  void SetOwnerAll(IWidgetOwner* owner) override;
  void ClearOwnerAll() override;
  bool GetChanged() override { return changed_; }

  IWidgetOwner* GetOwner() const { return owner_; }

 private:
  bool sorted_ = true;
  IWidgetOwner* owner_ = nullptr;  // not owned: the group that holds this list
  bool changed_ = false;
  bool list_changed_ = false;
};

}  // namespace zk
