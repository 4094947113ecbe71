#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/persist_collections.h"
#include "core/query_by_class.h"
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
  // The child at Index without a new reference (null past the end or when it is no widget):
  // for walks that only look at the children, or that hold a reference of their own while a
  // call may change the list.
  IWidget* WidgetAt(int index) const {
    const TChild* child = ChildAt(index);
    return child ? child->widget : nullptr;
  }
  // The same child as the base of every widget class (null when it is no such widget), whose
  // flags are read without a virtual call.
  TAbstractWidget* AbstractWidgetAt(int index) const {
    const TChild* child = ChildAt(index);
    return child ? child->base : nullptr;
  }
  // Appends under the widget's own name.
  void AddWidget(const Ref<IWidget>& widget) override;
  void AddWidgetWithName(const Ref<IWidget>& widget, const std::string& name) override;

  // A loaded child that is not a widget is left out.
  void AddItem(const Ref<IInterface>& item) override;

 private:
  // The children as widgets, position by position, made again after any change of the list:
  // the walks of every frame read them without asking each child for its interface.
  struct TChild {
    IWidget* widget;
    TAbstractWidget* base;
  };
  const TChild* ChildAt(int index) const {
    if (children_version_ != items_.Version() || !children_valid_) RebuildChildren();
    return index >= 0 && static_cast<size_t>(index) < children_.size() ? &children_[index]
                                                                       : nullptr;
  }
  void RebuildChildren() const;

  mutable std::vector<TChild> children_;
  mutable uint64_t children_version_ = 0;
  mutable bool children_valid_ = false;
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
  void SetSorted(bool value) override {
    sorted_ = value;
    order_stale_ = true;
  }
  // Looks at the order only when it may have changed: a child was added or attached, changed
  // its z, or the list holds another number of children than at the last look. A list without
  // an owner hears of no child's change and always looks.
  void SortByZ() override;
  // Updates every child that is not paused, dead or already updated, in passes until a pass
  // adds or deletes no child.
  void UpdateAll(int32_t dt) override;
  // Looks for dead children only when one may be there: a child died, was added or attached, or
  // the number of children changed since the last look; always in a list without an owner.
  void RemoveDead() override;
  // A child's z changed or it died.
  void ChildZOrLifeChanged() {
    order_stale_ = true;
    dead_stale_ = true;
  }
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
  bool order_stale_ = true;
  bool dead_stale_ = true;
  int order_count_ = -1;  // the number of children at the last look at the order
  int dead_count_ = -1;   // and at the last look for dead ones
};

}  // namespace zk
