/*
 * Persistence for collections: TPersistCollection writes one child element per item and reads them
 * back in order, leaving what an item becomes to the LoadItem and SaveItem hooks.
 * TPersistItemCollection fills those hooks: it creates an object per element through CreateItem,
 * lets the object load or save itself, and hands it to AddItem. CopyCollection rebuilds a target
 * from a source, cloning items where it can.
 */
#include "core/persist_collections.h"

#include "core/params.h"

namespace zk {

// --- TPersistCollection ---

void TPersistCollection::Load(IHierStorage* node) {
  out_storage_ = ReadStringAttr(node, "_outstorage");
  template_ = ReadBoolAttr(node, "template", false);
  LoadItems(node);
}

void TPersistCollection::Save(IHierStorage* node) {
  SaveWithOutStorage(node, out_storage_, template_,
                     [this](IHierStorage* target) { SaveItems(target); });
}

bool TPersistCollection::SaveContent(IHierStorage* node) {
  // Unlike Save, this ignores out-storage and the template flag and always answers true.
  SaveItems(node);
  return true;
}

void TPersistCollection::LoadItem(IHierStorage*) {}

bool TPersistCollection::SaveItem(const Ref<IInterface>&, IHierStorage*) {
  return false;
}

void TPersistCollection::LoadItems(IHierStorage* node) {
  if (!node) return;
  const int count = node->GetChildCount(item_tag_);
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> child = node->GetChild(item_tag_, i);
    if (child) LoadItem(child.get());
  }
}

void TPersistCollection::SaveItems(IHierStorage* node) {
  if (!node) return;
  // Items are taken by position on each step: saving an item never changes this list.
  for (int i = 0; i < items_.GetCount(); ++i) {
    Ref<IInterface> item = items_.ItemByIndex(i);
    Ref<IHierStorage> child = node->AddChild(item_tag_);
    // The child exists before SaveItem so the item can write into it. With the base SaveItem, the
    // child of every non-null item is removed again.
    if (child && item && !SaveItem(item, child.get())) node->RemoveChild(child);
  }
}

// --- TPersistItemCollection ---

void TPersistItemCollection::LoadItem(IHierStorage* node) {
  Ref<IInterface> item = CreateItem(node);
  if (!item) return;
  LoadObject(item.get(), node);
  AddItem(item);
}

bool TPersistItemCollection::SaveItem(const Ref<IInterface>& item, IHierStorage* node) {
  auto persist = Query<IPersistObject>(item);
  if (!persist) return false;
  auto persist2 = Query<IPersistObject2>(item);
  // An item without IPersistObject2 is always saved; one with it is saved only while its stored
  // flag is set.
  if (persist2 && !persist2->GetStored()) return false;
  persist->Save(node);
  return true;
}

Ref<IInterface> TPersistItemCollection::CreateItem(IHierStorage*) {
  return nullptr;
}

// Since the base drops the item, loaded or copied items are kept only where a class overrides
// this.
void TPersistItemCollection::AddItem(const Ref<IInterface>&) {}

bool TPersistItemCollection::AddNamedItem(const Ref<IInterface>& item) {
  auto named = Query<INamedObject>(item);
  return items_.Add(item, false, named ? named->GetName() : std::string()) != nullptr;
}

// --- Creating items ---

Ref<IInterface> TStaticCreationPersistItemCollection::CreateItem(IHierStorage*) {
  if (!item_class_) return nullptr;
  // The element is not read; every item comes from the same class with empty parameters.
  return CreateWithParams(item_class_, {});
}

Ref<IInterface> TTypedCreationPersistItemCollection::CreateItem(IHierStorage* node) {
  return CreateNamedObject(ReadStringAttr(node, "type"), ReadStringAttr(node, "name"));
}

void CopyCollection(const TPersistCollection& source, TPersistCollection& target) {
  // Without this check, Clear would release the source's items before they are copied.
  if (&source == &target) return;
  target.Clear();
  target.SetOutStorage(source.OutStorage());
  target.SetTemplate(source.IsTemplate());
  target.SetStored(source.GetStored());
  auto* item_target = dynamic_cast<TPersistItemCollection*>(&target);
  auto* static_target = dynamic_cast<TStaticCreationPersistItemCollection*>(&target);
  const TInterfaceCollection& items = source.Items();
  for (int i = 0; i < items.GetCount(); ++i) {
    Ref<IInterface> item = items.ItemByIndex(i);
    Ref<IInterface> copy = item;
    if (auto* named = dynamic_cast<TNamedObject*>(item.get())) {
      if (Ref<INamedObject> clone = named->Clone()) {
        copy = clone;
      } else if (auto* param = dynamic_cast<TParam*>(named)) {
        Ref<TParam> made = Create<TParam>();
        param->CopyTo(*made);
        copy = Ref<IInterface>(made.get());
      } else if (static_target && static_target->ItemClass() &&
                 *static_target->ItemClass().type == typeid(*named)) {
        // Only an item whose dynamic type is exactly ItemClass gets here. If the new object is not
        // a TNamedObject, the source item stays shared.
        Ref<TAbstractObject> made = CreateWithParams(static_target->ItemClass(), {});
        if (auto* made_named = dynamic_cast<TNamedObject*>(made.get())) {
          named->CopyTo(*made_named);
          copy = Ref<IInterface>(made.get());
        }
      }
    }
    if (item_target) {
      item_target->AddItem(copy);
    } else {
      auto* named_copy = dynamic_cast<INamedObject*>(copy.get());
      target.Items().Add(copy, false, named_copy ? named_copy->GetName() : std::string());
    }
  }
}

}  // namespace zk
