#pragma once

#include <string>

#include "core/object.h"
#include "core/variant.h"

namespace zk {

// A node of hierarchical storage (core/hier_storage.h).
class IHierStorage;

// Interfaces of objects that have a name, that load and save themselves to hierarchical storage,
// or whose properties are read and written by name. Interfaces derive their parents virtually, so
// a class may implement a parent again through another base and still be one object to Query.
// Nodes are borrowed for the length of a call; a null node is allowed where the implementing class
// says so.

class INamedObject : public virtual IInterface {
 public:
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  // A new object of the same registered class holding a copy of this one's state.
  virtual Ref<INamedObject> Clone() = 0;
};

class IPersistObject : public virtual IInterface {
 public:
  virtual void Load(IHierStorage* node) = 0;
  virtual void Save(IHierStorage* node) = 0;
  // The element name under which the object is stored as a child.
  virtual std::string GetElementTag() const = 0;
  // Writes the object's content straight into Node; true when written.
  virtual bool SaveContent(IHierStorage* node) = 0;
};

class IPersistObject2 : public virtual IPersistObject {
 public:
  // Whether the object is written when its owner saves its children.
  virtual bool GetStored() const = 0;
  virtual void SetStored(bool value) = 0;
  // Drops the object's references to other objects, so that cycles do not keep a tree alive.
  virtual void ReleaseReferences() = 0;
};

class IPropertyObject : public virtual INamedObject {
 public:
  virtual void SetProperty(const std::string& name, const Variant& value) = 0;
  // Null for a name the object does not know.
  virtual Variant GetProperty(const std::string& name) = 0;
  // GetProperty, or Default when that gives Null.
  virtual Variant GetPropertyDef(const std::string& name, const Variant& default_value) = 0;
};

}  // namespace zk
