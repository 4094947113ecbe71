#pragma once

#include <string>

#include "core/collections_base.h"
#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/object.h"
#include "core/persist_intf.h"
#include "core/variant.h"

namespace zk {

// An ordered list of items reached by position and by name (names compare as keys: ASCII
// letter case aside).
class ICollection : public virtual IInterface {
 public:
  virtual int GetCount() const = 0;
  // Removes the item at a position or with a name and releases it. A name that is not present
  // throws "Hash not found."; a position outside the list removes nothing.
  virtual void Delete(const Variant& key) = 0;
  // Position of the item with that name, or -1.
  virtual int IndexOf(const std::string& name) const = 0;
  virtual bool Exists(const std::string& name) const = 0;
  // Releases every item, from the last to the first.
  virtual void Clear() = 0;
};

// The engine's list of interface references, each under a name. The collection holds one
// reference to each item for as long as the item is in the list.
class TCollection : public TAbstractObject, public virtual ICollection {
 public:
  int GetCount() const override { return items_.GetCount(); }
  void Delete(const Variant& key) override { items_.Delete(key); }
  int IndexOf(const std::string& name) const override { return items_.IndexOf(name); }
  bool Exists(const std::string& name) const override { return items_.Exists(name); }
  void Clear() override { items_.Clear(); }

  TInterfaceCollection& Items() { return items_; }
  const TInterfaceCollection& Items() const { return items_; }

 protected:
  TInterfaceCollection items_;
};

// A collection stored as one element with one child element, named ItemTag, per item:
//   <ElementTag [_outstorage=".." template="yes"]><ItemTag .../>...</ElementTag>
// It has no name of its own. Loading appends to the items already present.
class TPersistCollection : public TCollection, public virtual IPersistObject2 {
 public:
  // Reads "_outstorage" and "template", then LoadItems.
  void Load(IHierStorage* node) override;
  // SaveItems into Node, or into the out-storage file, or (template) only the collection
  // element's differing attributes, no item at all.
  void Save(IHierStorage* node) override;
  std::string GetElementTag() const override { return element_tag_; }
  bool SaveContent(IHierStorage* node) override;
  bool GetStored() const override { return stored_; }
  void SetStored(bool value) override { stored_ = value; }
  // Clear.
  void ReleaseReferences() override { Clear(); }

  // One item element. The base does nothing.
  virtual void LoadItem(IHierStorage* node);
  // Saves Item into Node; false when it was not saved. The base saves nothing.
  virtual bool SaveItem(const Ref<IInterface>& item, IHierStorage* node);
  // LoadItem for each child of Node named ItemTag, in order; other children are ignored.
  virtual void LoadItems(IHierStorage* node);
  // For each item in order: a child named ItemTag, removed again when SaveItem answers false.
  virtual void SaveItems(IHierStorage* node);

  const std::string& ItemTag() const { return item_tag_; }
  const std::string& OutStorage() const { return out_storage_; }
  void SetOutStorage(const std::string& storage_text) { out_storage_ = storage_text; }
  bool IsTemplate() const { return template_; }
  void SetTemplate(bool value) { template_ = value; }

 protected:
  std::string out_storage_;
  bool template_ = false;
  bool stored_ = true;
  std::string element_tag_;  // set by each concrete class's Init
  std::string item_tag_;     // set by each concrete class's Init
};

// A collection that makes one item object per item element: CreateItem, then the item loads
// itself from the element when it is persistent, then AddItem (also for an item that is not
// persistent). Items save themselves, unless they are not persistent or not stored.
class TPersistItemCollection : public TPersistCollection {
 public:
  void LoadItem(IHierStorage* node) override;
  bool SaveItem(const Ref<IInterface>& item, IHierStorage* node) override;

  // The item an element describes; null skips the element. The base makes nothing.
  virtual Ref<IInterface> CreateItem(IHierStorage* node);
  // Takes a loaded item. The base does nothing; concrete collections normally add the item to
  // Items under its name (AddNamedItem).
  virtual void AddItem(const Ref<IInterface>& item);

 protected:
  // Adds Item under its own name (INamedObject; "" without one). An item whose name is
  // already present is not added; false then.
  bool AddNamedItem(const Ref<IInterface>& item);
};

// Every item is an object of ItemClass, constructed without parameters; nothing is made while
// ItemClass is not set (each concrete class sets it in Init).
class TStaticCreationPersistItemCollection : public TPersistItemCollection {
 public:
  Ref<IInterface> CreateItem(IHierStorage* node) override;
  const TAbstractClass& ItemClass() const { return item_class_; }

 protected:
  TAbstractClass item_class_;
};

// Each item is made from the registered class its element's "type" names, with its "name"
// already set; an element with a missing or unknown type makes nothing and is skipped.
class TTypedCreationPersistItemCollection : public TPersistItemCollection {
 public:
  Ref<IInterface> CreateItem(IHierStorage* node) override;
};

// Makes Target hold copies of Source's items, in order, after releasing its own: a named item
// goes in as its Clone (a parameter, or an item of an unregistered class that Target creates
// its items from, as a new object of that class copied with CopyTo); any other item, or
// one that cannot be recreated, is shared. Items enter through AddItem in an item collection,
// as loading adds them. Out-storage, template and stored flags are copied too; Target keeps
// its own element tags and owner.
void CopyCollection(const TPersistCollection& source, TPersistCollection& target);

// A new collection of class Concrete holding copies of Source's items; null for null.
template <class Concrete, class S>
Ref<Concrete> CloneCollection(const Ref<S>& source);

// The Ref form: copies into Target when there is one; with no Target, nothing happens.
template <class S, class T>
void CopyCollection(const Ref<S>& source, const Ref<T>& target) {
  auto* from = dynamic_cast<const TPersistCollection*>(source.get());
  auto* to = dynamic_cast<TPersistCollection*>(target.get());
  if (to && from) {
    CopyCollection(*from, *to);
  } else if (to) {
    to->Clear();
  }
}

template <class Concrete, class S>
Ref<Concrete> CloneCollection(const Ref<S>& source) {
  if (!source) return nullptr;
  Ref<Concrete> copy = Create<Concrete>();
  CopyCollection(source, copy);
  return copy;
}

}  // namespace zk
