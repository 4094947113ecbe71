/*
 * Implements the resource base, the name-keyed resource list, group resources and the reading of a
 * resource file's declarations. A resource is created from its "type" through the class registry,
 * filled from its element, put in a group and attached to an owner, which loads its data unless it
 * loads on demand. Detach unloads the data and drops the owner. Groups keep their members in a
 * list of their own and pass owner, load and unload calls on to each member in turn.
 * LoadResourceElements and RemoveGroup are the paths by which the engine's list gains and loses
 * resources.
 */
#include "engine/resource.h"

#include <algorithm>
#include <vector>

#include "core/stop_request.h"
#include "engine/font_resource.h"
#include "engine/image_resource.h"

namespace zk {

// ---- TResource ----

void TResource::Init() {
  TPersistObject::Init();
  // The element name under which a resource is written.
  element_tag_ = "resource";
}

void TResource::LoadData() {
  load_by_demand_ = false;
}

void TResource::UnloadData() {
  load_by_demand_ = true;
}

void TResource::SetOwner(IResourceOwner* owner) {
  owner_ = owner;
  // A resource with LoadByDemand cleared loads at once on attaching; one that loads on demand
  // stays empty until LoadData is called.
  if (!load_by_demand_) LoadData();
}

void TResource::Detach() {
  // Unloading while owner_ is still set lets a kind free its data through the owner before the
  // link is dropped.
  UnloadData();
  owner_ = nullptr;
}

void TResource::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  file_name_ = ReadStringAttr(node, "file", "");
  // A missing attribute means the data is loaded when the resource is attached.
  load_by_demand_ = ReadBoolAttr(node, "loadbydemand", false);
}

void TResource::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteStringAttr(node, "file", file_name_, true);
  WriteBoolAttr(node, "loadbydemand", true, load_by_demand_);
}

// ---- TResourceCollection ----

void TResourceCollection::Init() {
  TTypedCreationPersistItemCollection::Init();
  element_tag_ = "resources";
  // Each item is read from and written as a "resource" element inside a "resources" element.
  item_tag_ = "resource";
}

void TResourceCollection::RemoveGroup(const std::string& group) {
  // Walks from the last entry back so that a deletion never shifts an entry not yet visited.
  for (int i = GetCount() - 1; i >= 0; --i) {
    Ref<IResource> resource = GetResource(Variant(int32_t(i)));
    if (!resource) continue;
    // An empty group matches every resource; otherwise the group text must match exactly, case
    // included.
    if (!group.empty() && resource->GetGroup() != group) continue;
    // Resources without the slave side are deleted without being detached.
    if (auto slave = Query<IResourceSlave>(resource)) slave->Detach();
    // Detaching runs the resource's own code, which may have changed the list: the entry is
    // deleted where it is now, if it is still there.
    for (int at = GetCount() - 1; at >= 0; --at) {
      if (SameObject(GetResource(Variant(int32_t(at))).get(), resource.get())) {
        Delete(Variant(int32_t(at)));
        break;
      }
    }
    // Keeps i in range when detaching removed other entries as well: with 5 entries and i = 4, if
    // two others went too the count is 2, i becomes 2 and the next pass looks at 1.
    i = std::min(i, GetCount());
  }
}

Ref<IResource> TResourceCollection::GetResource(const Variant& key) {
  // The key is a name or a position; an item that is not a resource comes back null.
  return Query<IResource>(Items().GetItem(key));
}

void TResourceCollection::AddResource(const Ref<IResource>& resource) {
  if (!resource) return;
  Items().Add(Ref<IInterface>(resource), false, resource->GetName());
}

void TResourceCollection::AddItem(const Ref<IInterface>& item) {
  // Items the collection creates while loading arrive here; one that is not a resource becomes
  // null and AddResource drops it.
  AddResource(Query<IResource>(item));
}

// ---- TGroupResource ----

void TGroupResource::Init() {
  TResource::Init();
  // A group starts with an empty member list; only Detach makes it null, which the checks below
  // guard against.
  members_ = Create<TResourceCollection>();
}

void TGroupResource::LoadData() {
  TResource::LoadData();
  if (!members_) return;
  for (int i = 0; i < members_->GetCount(); ++i)
    if (auto member = members_->GetResource(Variant(int32_t(i)))) member->LoadData();
}

void TGroupResource::UnloadData() {
  TResource::UnloadData();
  if (!members_) return;
  for (int i = 0; i < members_->GetCount(); ++i)
    if (auto member = members_->GetResource(Variant(int32_t(i)))) member->UnloadData();
}

void TGroupResource::SetOwner(IResourceOwner* owner) {
  owner_ = owner;
  if (!members_) return;
  for (int i = 0; i < members_->GetCount(); ++i)
    if (auto member = Query<IResourceSlave>(members_->GetResource(Variant(int32_t(i)))))
      member->SetOwner(owner);
}

void TGroupResource::Detach() {
  if (members_) {
    for (int i = 0; i < members_->GetCount(); ++i)
      if (auto member = Query<IResourceSlave>(members_->GetResource(Variant(int32_t(i)))))
        member->Detach();
  }
  owner_ = nullptr;
  // From here on the member loops are skipped, so LoadData, UnloadData and SetOwner touch only the
  // group itself.
  members_.reset();
}

void TGroupResource::ReleaseReferences() {
  // Empties the member list without detaching the members; the list object stays.
  if (members_) members_->Clear();
}

void TGroupResource::LoadProperties(IHierStorage* node) {
  TResource::LoadProperties(node);
  // Only the first "resources" child is read; a node without one leaves the members as they are.
  if (!node || !members_ || node->GetChildCount("resources") == 0) return;
  Ref<IHierStorage> list = node->GetChild("resources", 0);
  if (!list) return;
  // Every child element is a member, whatever its element name. The children are taken first,
  // since loading a member asks its own element for children.
  std::vector<Ref<IHierStorage>> elements;
  const int count = list->GetChildCount("");
  for (int i = 0; i < count; ++i)
    if (auto child = list->GetChild("", i)) elements.push_back(child);
  for (const auto& element : elements) {
    // Texts and comments have no "type" and create nothing.
    Ref<IResource> member = CreateResource(ReadStringAttr(element.get(), "type", ""),
                                           ReadStringAttr(element.get(), "name", ""));
    if (!member) continue;
    LoadObject(member.get(), element.get());
    members_->AddResource(member);
  }
}

void TGroupResource::SaveProperties(IHierStorage* node) {
  // The members' child element is added to the node before the base writes this node's own
  // attributes.
  if (node && members_) members_->SaveContent(node->AddChild("resources").get());
  TResource::SaveProperties(node);
}

// ---- Creating and loading ----

Ref<IResource> CreateResource(const std::string& type_text, const std::string& name) {
  Ref<IResource> resource = Query<IResource>(CreateObjectFromText(type_text));
  // An empty name leaves the new object with whatever name it already has.
  if (resource && !name.empty()) resource->SetName(name);
  return resource;
}

void LoadResourceElements(IHierStorage* storage, const std::string& group,
                          IResourceCollection& list, IResourceOwner* owner,
                          const std::function<void()>& pump) {
  // A storage without a "content" child adds nothing.
  if (!storage || storage->GetChildCount("content") == 0) return;
  Ref<IHierStorage> content = storage->GetChild("content", 0);
  if (!content) return;
  std::vector<Ref<IHierStorage>> elements;
  const int count = content->GetChildCount("resource");
  for (int i = 0; i < count; ++i)
    if (auto child = content->GetChild("resource", i)) elements.push_back(child);

  for (const auto& element : elements) {
    // The pump runs before each element, so it runs once even before the first is read.
    if (pump) pump();
    // The program is ending: the rest is not needed.
    if (StopRequested()) return;
    const std::string name = ReadStringAttr(element.get(), "name", "");
    // The list's own rule (ASCII case ignored): a case variant of a loaded name would be
    // created and loaded only to be refused by the list.
    if (list.IndexOf(name) >= 0) continue;
    Ref<IResource> resource = CreateResource(ReadStringAttr(element.get(), "type", ""), name);
    if (!resource) continue;
    LoadObject(resource.get(), element.get());
    // The group comes from the caller, not from the element.
    resource->SetGroup(group);
    auto slave = Query<IResourceSlave>(resource);
    if (slave) slave->SetOwner(owner);
    list.AddResource(resource);
    // A name the list still refuses (its key taken by another name) must not keep its data.
    if (slave && !SameObject(list.GetResource(Variant(resource->GetName())).get(), resource.get()))
      slave->Detach();
  }
}

void RegisterResourceClasses() {
  RegisterObjectClass<TImageResource>("ImageResource");
  RegisterObjectClass<TFontResource>("FontResource");
  RegisterObjectClass<TFontSubstituteResource>("FontSubstituteResource");
}

void TResource::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  // A target that is not a resource receives only the base part.
  auto* t = dynamic_cast<TResource*>(&target);
  if (!t) return;
  t->group_ = group_;
  t->file_name_ = file_name_;
  t->load_by_demand_ = load_by_demand_;
}

void TGroupResource::CopyTo(TNamedObject& target) const {
  TResource::CopyTo(target);
  auto* t = dynamic_cast<TGroupResource*>(&target);
  if (!t) return;
  CopyCollection(members_, t->members_);
}

}  // namespace zk
