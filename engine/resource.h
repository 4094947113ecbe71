#pragma once

#include <functional>
#include <string>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/persist_collections.h"
#include "core/variant.h"
#include "engine/resource_intf.h"

namespace zk {

// Resources keyed by name (ASCII case ignored), in the order they were added.
class IResourceCollection : public virtual ICollection {
 public:
  // Detaches and removes, from the last entry to the first, every resource of Group (compared
  // exactly), or every resource when Group is empty.
  virtual void RemoveGroup(const std::string& group) = 0;
  // By name or position; null when absent.
  virtual Ref<IResource> GetResource(const Variant& key) = 0;
  // Appends Resource under its own name; null is ignored, and so is a name already present.
  virtual void AddResource(const Ref<IResource>& resource) = 0;
};

// Base of every resource kind. Stored as a "resource" element with "name", "type", "file" and
// "loadbydemand" ("yes"/"no", default "no").
//
// LoadByDemand is true exactly while the resource holds no data: after reading the attributes
// it is the attribute's value; LoadData clears it, UnloadData sets it.
class TResource : public TPersistObject, public virtual IResourceSlave {
 public:
  void Init() override;

  std::string GetFileName() override { return file_name_; }
  std::string GetGroup() override { return group_; }
  void SetGroup(const std::string& group) override { group_ = group; }
  // Base: clears LoadByDemand; a kind loads its data after calling it.
  void LoadData() override;
  // Base: sets LoadByDemand; a kind frees its data before calling it.
  void UnloadData() override;
  // Base: true.
  bool Exists() override { return true; }
  // Keeps the owner, then loads unless LoadByDemand is set.
  void SetOwner(IResourceOwner* owner) override;
  // UnloadData, then forgets the owner.
  void Detach() override;

  // The name, then "file" and "loadbydemand".
  void LoadProperties(IHierStorage* node) override;
  // The name and type, "file" always, "loadbydemand" = "yes" only while it is set.
  void SaveProperties(IHierStorage* node) override;

  bool GetLoadByDemand() const noexcept { return load_by_demand_; }
  IResourceOwner* GetOwner() const noexcept { return owner_; }
  void CopyTo(TNamedObject& target) const override;

 protected:
  std::string group_;
  std::string file_name_;
  // Borrowed: the owner outlives the resources it holds and detaches them before it goes.
  IResourceOwner* owner_ = nullptr;
  bool load_by_demand_ = false;
};

// The engine's resource list, and the member list of every group. Loading from storage creates
// each item from its "type" and "name" through the class registry.
class TResourceCollection : public TTypedCreationPersistItemCollection,
                            public virtual IResourceCollection {
 public:
  void Init() override;

  void RemoveGroup(const std::string& group) override;
  Ref<IResource> GetResource(const Variant& key) override;
  void AddResource(const Ref<IResource>& resource) override;

 protected:
  void AddItem(const Ref<IInterface>& item) override;
};

// A resource made of member resources (sound and music groups). Stored with a child
// "resources" whose child elements, whatever their names, are the members. Members are not in
// the engine's list; the group passes owner, loading and unloading on to them.
class TGroupResource : public TResource {
 public:
  void Init() override;

  void LoadData() override;
  void UnloadData() override;
  // Attaches every member in order (each loads unless it loads on demand); the group's own
  // LoadByDemand is not consulted.
  void SetOwner(IResourceOwner* owner) override;
  // Detaches every member, forgets the owner and drops the members: a detached group is not
  // used again.
  void Detach() override;
  void ReleaseReferences() override;

  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  // Null after Detach.
  TResourceCollection* GetMembers() const noexcept { return members_.get(); }
  void CopyTo(TNamedObject& target) const override;

 protected:
  Ref<TResourceCollection> members_;
};

// An object made from an object text ("type" or "type{params}") that is a resource, with a
// non-empty Name set; null when the type is unknown or not a resource.
Ref<IResource> CreateResource(const std::string& type_text, const std::string& name);

// Reads the resources that Storage's first "content" child declares, in document order, into
// List: for each "resource" element (Pump, when given, runs first) whose "name" is not yet in
// List (ASCII case ignored), the resource is created from "type", loaded from the element, put
// in Group, attached to Owner (which loads its data unless it loads on demand) and added.
// Elements of an unknown type or a name already present are skipped. Failures pass on.
void LoadResourceElements(IHierStorage* storage, const std::string& group,
                          IResourceCollection& list, IResourceOwner* owner,
                          const std::function<void()>& pump);

// Registers "ImageResource", "FontResource" and "FontSubstituteResource".
void RegisterResourceClasses();

}  // namespace zk
