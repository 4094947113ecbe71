#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "core/hier_storage.h"
#include "core/object.h"
#include "core/persist_intf.h"
#include "core/variant.h"

namespace zk {

// An object with a name.
class TNamedObject : public TAbstractObject, public virtual INamedObject {
 public:
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  // A new object of the same registered class (made from its type name without parameters)
  // holding a copy of this one's state; null when the class is not registered.
  Ref<INamedObject> Clone() override;
  // Copies this object's state into Target, another instance of the same class. Each class
  // that adds state overrides it, copies its own fields and calls the inherited one.
  // What the object owns is copied in depth (child widgets, sub-functions, parameter spaces,
  // catalogs and parameter lists), so the copy and the original never share a part either
  // may change; what it only refers to is shared (resources, surfaces, level definitions).
  // Links that are found again when the copy is attached (its owner, widgets looked up in the
  // tree) are not copied, nor are caches drawn from the state and running particles.
  virtual void CopyTo(TNamedObject& target) const;

 protected:
  std::string name_;
};

// How failures are reported: the object's registered type name and its name in quotes
// ("zoom \"z1\""); "object" stands for a type that is not registered.
std::string DescribeObject(const TNamedObject& object);
// Logs that setting Property of Object failed and was ignored, the property keeping its value.
void LogIgnoredProperty(const TNamedObject& object, const std::string& property,
                        const std::exception& failure);

// Helpers for CopyTo overrides.
//
// A copy of an object that the copied object owns: its Clone; null for null and for an object
// whose class is not registered.
template <class I>
Ref<I> CloneOwned(const Ref<I>& source) {
  auto* named = dynamic_cast<INamedObject*>(source.get());
  return named ? Query<I>(named->Clone()) : Ref<I>();
}
// Copies Source into Target when both are named objects of the same class (a part the target's
// Init made already, such as a window or a parameter space).
void CopyInto(IInterface* source, IInterface* target);

// A named object that loads itself from, and saves itself to, one storage element.
//
// Stored form: "name" (when not empty), "type" (the registered type name, when there is one),
// then the class's own attributes and children. "_outstorage" names a storage file holding the
// content instead; with "template" = "yes" that file is a template and only the attributes
// that differ from it are stored in place.
//
// Subclasses customise persistence only in LoadProperties and SaveProperties (calling the
// inherited one first) and set element_tag_ in Init.
class TPersistObject : public TNamedObject, public virtual IPersistObject2 {
 public:
  void Init() override;

  // Reads "_outstorage" and "template", then LoadProperties.
  void Load(IHierStorage* node) override;
  // SaveProperties into Node, or into the out-storage file, or as template differences.
  void Save(IHierStorage* node) override;
  std::string GetElementTag() const override { return element_tag_; }
  // SaveProperties straight into Node, without out-storage or template handling.
  bool SaveContent(IHierStorage* node) override;
  bool GetStored() const override { return stored_; }
  void SetStored(bool value) override { stored_ = value; }
  void ReleaseReferences() override {}

  // Base: the name ("name", empty when missing).
  virtual void LoadProperties(IHierStorage* node);
  // Base: "name" and "type", each when not empty.
  virtual void SaveProperties(IHierStorage* node);

  void CopyTo(TNamedObject& target) const override;

  const std::string& OutStorage() const { return out_storage_; }
  void SetOutStorage(const std::string& storage_text) { out_storage_ = storage_text; }
  bool IsTemplate() const { return template_; }
  void SetTemplate(bool value) { template_ = value; }
  const std::string& TypeName() const { return type_name_; }

 protected:
  std::string out_storage_;  // storage text of the file holding the content, or ""
  bool template_ = false;    // out_storage_ names a template; only differences stay in place
  bool stored_ = true;       // written when the owner saves its children
  std::string element_tag_;  // element name as a child; set by each class's Init
  std::string type_name_;    // registered type name of the object's class, or ""
};

// A persistent object whose properties are read and written by name. Overrides handle the
// names their class knows and pass every other name to the inherited operation; a name no
// class knows reads as Null and is not written.
class TPropertyObject : public TPersistObject, public virtual IPropertyObject {
 public:
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  // GetProperty, or Default when that is Null (an unassigned value is returned as it is).
  Variant GetPropertyDef(const std::string& name, const Variant& default_value) final;
};

// --- Saving with "_outstorage" and "template" (shared with the persistent collections) ---

// The Save of every persistent object and collection: when OutStorage is empty, SaveContent
// writes into Node. Otherwise SaveContent writes into a new document whose root element has
// Node's name, which then goes to the file that OutStorage names (Template false) or is
// compared with that file (Template true, SaveTemplateDiff); Node itself receives only the
// differences, "template" = "yes" when Template is set and "_outstorage".
// The out-storage is followed only when Node belongs to a data document and OutStorage names
// a file inside the data; otherwise the content is written into Node as if there were no
// out-storage, and Node still carries "template" and "_outstorage". A failure to write the
// file passes on.
void SaveWithOutStorage(IHierStorage* node, const std::string& out_storage, bool is_template,
                        const std::function<void(IHierStorage*)>& save_content);

// Writes into Node every attribute of Saved whose text differs (exactly) from the attribute of
// the same name in the root element of the template file that OutStorage names (a missing
// attribute reads as ""). Nothing when the template cannot be opened. Children are not
// compared.
void SaveTemplateDiff(IHierStorage* saved, IHierStorage* node, const std::string& out_storage);

// --- Attribute readers and writers ---
// A reader given a null node answers its default; a writer given a null node, or a false
// Condition, writes nothing.

std::string ReadStringAttr(IHierStorage* node, const std::string& name,
                           const std::string& default_value = {});
void WriteStringAttr(IHierStorage* node, const std::string& name, const std::string& value,
                     bool condition = true);

// The text with every "%key%" translated, decoded from UTF-8.
std::u16string ReadTranslatedAttr(IHierStorage* node, const std::string& name,
                                  const std::string& default_value = {});

// Exactly "yes" or "no"; any other text gives Default.
bool ReadBoolAttr(IHierStorage* node, const std::string& name, bool default_value);
void WriteBoolAttr(IHierStorage* node, const std::string& name, bool value, bool condition = true);

// An integer text (ParseIntegerText); Default when the text is not one.
int32_t ReadIntegerAttr(IHierStorage* node, const std::string& name, int32_t default_value);
// Decimal digits, "-" before a negative value.
void WriteIntegerAttr(IHierStorage* node, const std::string& name, int32_t value,
                      bool condition = true);

// StrToFloatDot.
double ReadFloatAttr(IHierStorage* node, const std::string& name, double default_value);
// General form with up to 15 significant digits and "." as decimal point ("0.1").
void WriteFloatAttr(IHierStorage* node, const std::string& name, double value,
                    bool condition = true);

// StrToColor: 0xAARRGGBB.
uint32_t ReadColorAttr(IHierStorage* node, const std::string& name, uint32_t default_value);
// "$" and eight upper-case hexadecimal digits, most significant first ("$FF00FF00"), which
// ReadColorAttr reads back.
void WriteColorAttr(IHierStorage* node, const std::string& name, uint32_t value,
                    bool condition = true);

// Names is a "/" item list such as "/normal/screen/overlay". The index (from 0) of the first
// item equal to the text (exact comparison); Default when the text is empty, missing or not
// in the list.
int ReadEnumAttr(IHierStorage* node, const std::string& name, const std::string& names,
                 int default_value);
// The Index-th item of Names; nothing when Index is outside the list.
void WriteEnumAttr(IHierStorage* node, const std::string& name, const std::string& names, int index,
                   bool condition = true);

// --- Conversions ---

// Integer text: optional blanks and tabs, optional "+" or "-", optional base prefix ("$", "x",
// "0x" for 16, "%" for 2, "&" for 8; x in either case), then one or more digits of that base
// and nothing after them. Decimal values must fit 32-bit signed; other bases may use all 32
// bits, taken unchanged ("$FFFFFFFF" is -1).
bool ParseIntegerText(const std::string& text, int32_t& value);
// Text as an integer text, its 32 bits the colour; Default when it is not one.
uint32_t StrToColor(const std::string& text, uint32_t default_value);
// Decimal number with "." as the only decimal point (blanks around it, sign, exponent
// allowed); Default for the empty text or any text that is not such a number.
double StrToFloatDot(const std::string& text, double default_value);

// --- Creating, loading and saving objects by interface ---

// Obj->Load(Node) through IPersistObject; false when either is missing or Obj has no
// IPersistObject.
bool LoadObject(IInterface* obj, IHierStorage* node);
// Obj->Save(Node), likewise.
bool SaveObject(IInterface* obj, IHierStorage* node);
// Loads Obj from the Index-th child of Node named Tag (Obj's element tag when Tag is empty);
// false when there is no such child or Obj has no IPersistObject.
bool LoadChildObject(IInterface* obj, IHierStorage* node, const std::string& tag, int index);
// Adds a child named Tag (Obj's element tag when empty) and saves Obj into it. An object whose
// stored flag is false is skipped and the result is still true; false for an empty tag, an
// object without IPersistObject or when no child could be added.
bool SaveChildObject(IInterface* obj, IHierStorage* node, const std::string& tag);
// An object made from an object text ("type" or "type{params}") that supports INamedObject,
// with a non-empty Name set; null otherwise.
Ref<INamedObject> CreateNamedObject(const std::string& type_text, const std::string& name);
// CreateNamedObject from Node's "type" and "name", then loaded from Node; null when either
// step fails.
Ref<INamedObject> CreateAndLoadObject(IHierStorage* node);
// CreateAndLoadObject on the Index-th child of Node named Tag.
Ref<INamedObject> CreateAndLoadChildObject(IHierStorage* node, const std::string& tag, int index);
// An object of Class (no parameters) loaded with LoadChildObject; null when Class or Node is
// missing, when Tag is not empty and there is no such child, or when the load fails.
Ref<IInterface> CreateAndLoadChildOfClass(const TAbstractClass& cls, IHierStorage* node,
                                          const std::string& tag, int index);

}  // namespace zk
