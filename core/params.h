#pragma once

#include <string>

#include "core/named_object.h"
#include "core/persist_collections.h"
#include "core/variant.h"

namespace zk {

// A named variant value.
class IParam : public virtual INamedObject {
 public:
  virtual Variant GetValue() const = 0;
  virtual void SetValue(const Variant& value) = 0;
};

// Named variant values, one entry per name (names compare as keys: ASCII letter case aside).
// The engine's options, a screen's parameters and the parameters of commands are such lists.
class IParamCollection : public virtual ICollection {
 public:
  // The entry at a position or with a name; null when absent.
  virtual Ref<IParam> GetParam(const Variant& key) = 0;
  // Appends Param under its own name; nothing happens when that name is present.
  virtual void AddParam(const Ref<IParam>& param) = 0;
  // Sets the value of the entry with that name (which keeps the name it was added with), or
  // appends a new entry.
  virtual void SetValue(const std::string& name, const Variant& value) = 0;
  // The entry's value, or Default exactly as passed when there is no entry with that name.
  virtual Variant GetValue(const std::string& name, const Variant& default_value) = 0;
};

// A property object whose properties are the entries of its own parameter collection.
class IParamsPropertyObject : public virtual IPropertyObject {
 public:
  // The object's own collection (not a copy).
  virtual Ref<IParamCollection> GetParams() = 0;
};

// One entry: element "param" with "name" and "value" (always written, as the value's text).
// The value is unassigned after construction; a loaded value is a text.
class TParam : public TPersistObject, public virtual IParam {
 public:
  void Init() override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Variant GetValue() const override { return value_; }
  void SetValue(const Variant& value) override { value_ = value; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Variant value_;
};

// Element "params" with one "param" (name, value) per entry, in order. Values come back from
// storage as texts: a Boolean true is saved as "True" and reads back as that text. A loaded
// "param" whose name repeats an earlier one overwrites its value; so does a repeated name in
// the object text the collection is constructed with.
class TParamCollection : public TPersistCollection, public virtual IParamCollection {
 public:
  void Init() override;
  // Constructor parameters become entries (texts).
  void SetParam(const std::string& name, const std::string& value) override;

  void LoadItem(IHierStorage* node) override;
  bool SaveItem(const Ref<IInterface>& item, IHierStorage* node) override;

  Ref<IParam> GetParam(const Variant& key) override;
  void AddParam(const Ref<IParam>& param) override;
  void SetValue(const std::string& name, const Variant& value) override;
  Variant GetValue(const std::string& name, const Variant& default_value) override;
};

// Element "properties" by default; stored as the object's element ("name", "type") with one
// child "properties" holding the entries as "param" elements. A name the collection lacks
// reads as an unassigned value (not Null), so GetPropertyDef answers that, not the default.
class TParamsPropertyObject : public TPropertyObject, public virtual IParamsPropertyObject {
 public:
  void Init() override;
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<IParamCollection> GetParams() override { return params_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IParamCollection> params_;
};

// A new collection with one text entry per pair of the parameter text ("name=value" items
// separated by "\"), in order; a repeated name keeps its first value. Null when the text holds
// no pair.
Ref<IParamCollection> ParseParams(const std::string& text);
// A new collection with Source's names and values (copied unchanged), in order; null for null.
Ref<IParamCollection> CloneParamCollection(const Ref<IParamCollection>& source);
// A new, empty collection.
Ref<IParamCollection> CreateParamCollection();

}  // namespace zk
