/*
 * Keeps a process-wide registry from type names to class references and builds objects from it.
 * CreateObjectFromText splits "type{params}" and looks the class up; CreateWithParams constructs
 * the object, runs Init, then applies each parameter pair. Construction holds one reference, which
 * the returned Ref adopts. GetObjectClassName goes the other way, scanning registrations for a
 * matching type_info.
 */
#include "core/object.h"

#include "core/hash_list.h"
#include "core/param_text.h"

namespace zk {

namespace {

struct TClassRecord {
  std::string type_name;
  TAbstractClass cls;
};

THashList<TClassRecord>& Registry() {
  static THashList<TClassRecord> registry;
  return registry;
}

}  // namespace

Ref<TAbstractObject> CreateWithParams(const TAbstractClass& cls, const std::string& param_text) {
  assert(cls.make);
  TAbstractObject* obj = cls.make();
  // The construction reference keeps the object alive while Init and SetParam hand it out.
  obj->AddRef();
  try {
    obj->Init();
    if (!param_text.empty()) {
      TTwoArrayOfString pairs;
      SplitParamPairs(param_text, pairs, '\\', '=');
      for (auto& [name, value] : pairs) obj->SetParam(name, value);
    }
  } catch (...) {
    // Dropping the construction reference deletes the object unless something Init or SetParam
    // called still holds it.
    obj->Release();
    throw;
  }
  // Adopt takes over the construction reference without a second AddRef.
  return Ref<TAbstractObject>::Adopt(obj);
}

void RegisterObjectClass(const TAbstractClass& cls, const std::string& type_name) {
  Registry().Insert(type_name, TClassRecord{type_name, cls});
}

void ClearObjectRegistry() {
  Registry().Clear();
}

std::string GetObjectClassName(const std::type_info& type) {
  // This is a linear scan comparing type_info, so its cost grows with the number of registrations.
  for (auto& e : Registry())
    if (*e.data.cls.type == type) return e.data.type_name;
  return {};
}

std::string GetObjectClassName(const TAbstractClass& cls) {
  return cls.type ? GetObjectClassName(*cls.type) : std::string();
}

std::string GetObjectClassName(const IInterface* obj) {
  return obj ? GetObjectClassName(typeid(*obj)) : std::string();
}

std::vector<std::string> GetRegisteredTypeNames() {
  std::vector<std::string> names;
  for (auto& e : Registry()) names.push_back(e.data.type_name);
  return names;
}

TAbstractClass FindObjectClass(const std::string& type_name) {
  const TClassRecord* rec = Registry().Find(type_name);
  return rec ? rec->cls : TAbstractClass{};
}

Ref<TAbstractObject> CreateObjectFromText(const std::string& text) {
  std::string type_name = text;
  std::string params;
  size_t brace = text.find('{');
  if (brace != std::string::npos) {
    type_name = text.substr(0, brace);
    // Everything up to, not including, the last character of the text.
    if (text.size() > brace + 1) params = text.substr(brace + 1, text.size() - brace - 2);
  }
  if (type_name.empty()) return nullptr;
  TAbstractClass cls = FindObjectClass(type_name);
  if (!cls) return nullptr;
  return CreateWithParams(cls, params);
}

}  // namespace zk
