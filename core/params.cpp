/*
 * Named variant parameters and a persistent list of them with one entry per name. SetValue, used
 * by loading and by constructor parameters, overwrites a repeated name, while AddParam, used by
 * ParseParams, keeps the first. TParamsPropertyObject serves its properties from a collection it
 * creates in Init and stores as a child element. CopyTo and CloneParamCollection give each copy a
 * collection of its own.
 */
#include "core/params.h"

#include "core/param_text.h"

namespace zk {

namespace {

Ref<IParam> NewParam(const std::string& name, const Variant& value) {
  Ref<TParam> param = Create<TParam>();
  param->SetName(name);
  param->SetValue(value);
  return param;
}

}  // namespace

// --- TParam ---

void TParam::Init() {
  TPersistObject::Init();
  element_tag_ = "param";
}

void TParam::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  // Whatever type was saved, the value comes back as a text variant.
  value_ = Variant(ReadStringAttr(node, "value"));
}

void TParam::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteStringAttr(node, "value", value_.ToString());
}

// --- TParamCollection ---

void TParamCollection::Init() {
  TPersistCollection::Init();
  element_tag_ = "params";
  item_tag_ = "param";
}

void TParamCollection::SetParam(const std::string& name, const std::string& value) {
  TPersistCollection::SetParam(name, value);
  SetValue(name, Variant(value));
}

void TParamCollection::LoadItem(IHierStorage* node) {
  SetValue(ReadStringAttr(node, "name"), Variant(ReadStringAttr(node, "value")));
}

bool TParamCollection::SaveItem(const Ref<IInterface>& item, IHierStorage* node) {
  auto param = Query<IParam>(item);
  // False makes SaveItems remove the child it added, so an item that is not a parameter leaves
  // nothing in storage.
  if (!param || !node) return false;
  node->WriteValue("name", Variant(param->GetName()));
  node->WriteValue("value", param->GetValue());
  return true;
}

Ref<IParam> TParamCollection::GetParam(const Variant& key) {
  return Query<IParam>(items_.GetItem(key));
}

void TParamCollection::AddParam(const Ref<IParam>& param) {
  if (param) items_.Add(param, false, param->GetName());
}

void TParamCollection::SetValue(const std::string& name, const Variant& value) {
  // An existing entry keeps the spelling of the name it was added with; only its value changes.
  if (Ref<IParam> param = GetParam(Variant(name)))
    param->SetValue(value);
  else
    AddParam(NewParam(name, value));
}

Variant TParamCollection::GetValue(const std::string& name, const Variant& default_value) {
  Ref<IParam> param = GetParam(Variant(name));
  return param ? param->GetValue() : default_value;
}

// --- TParamsPropertyObject ---

void TParamsPropertyObject::Init() {
  TPropertyObject::Init();
  element_tag_ = "properties";
  params_ = CreateParamCollection();
}

Variant TParamsPropertyObject::GetProperty(const std::string& name) {
  if (!params_) return Variant::Null();
  return params_->GetValue(name, Variant());
}

void TParamsPropertyObject::SetProperty(const std::string& name, const Variant& value) {
  if (params_) params_->SetValue(name, value);
}

void TParamsPropertyObject::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  LoadChildObject(params_.get(), node, "properties", 0);
}

void TParamsPropertyObject::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  SaveChildObject(params_.get(), node, "properties");
}

// --- Functions ---

Ref<IParamCollection> CreateParamCollection() {
  return Query<IParamCollection>(Create<TParamCollection>());
}

Ref<IParamCollection> ParseParams(const std::string& text) {
  if (text.empty()) return nullptr;
  TTwoArrayOfString pairs;
  // A text of only blanks and separators, or one whose items all lack '=', yields no pair and so
  // no collection.
  if (SplitParamPairs(text, pairs, '\\', '=') == 0) return nullptr;
  Ref<IParamCollection> params = CreateParamCollection();
  // AddParam ignores a name already present, so for "a=1\a=2" entry a keeps "1".
  for (const auto& [name, value] : pairs) params->AddParam(NewParam(name, Variant(value)));
  return params;
}

Ref<IParamCollection> CloneParamCollection(const Ref<IParamCollection>& source) {
  if (!source) return nullptr;
  Ref<IParamCollection> copy = CreateParamCollection();
  const int count = source->GetCount();
  for (int i = 0; i < count; ++i) {
    // Reading by position keeps the source order. Values are assigned as Variants, not turned into
    // text.
    Ref<IParam> param = source->GetParam(Variant(int32_t{i}));
    if (param) copy->SetValue(param->GetName(), param->GetValue());
  }
  return copy;
}

void TParam::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TParam*>(&target);
  // A target of another class receives only the base state.
  if (!t) return;
  t->value_ = value_;
}

void TParamsPropertyObject::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  auto* t = dynamic_cast<TParamsPropertyObject*>(&target);
  if (!t) return;
  // A fresh clone, so the two objects hold separate entries; a null collection copies as null.
  t->params_ = CloneParamCollection(params_);
}

}  // namespace zk
