/*
 * Reads, writes, copies and answers by name the level definitions and the board items they hold. A
 * TLevelDef loads its rows, display name, extra parameters and the six other item lists from one
 * "level_def" element. It saves them back with the parameters joined into a parameter text, unless
 * a text was written to "extraparams". Each board item keeps one Variant per entry of its class's
 * Fields() list, in the same order, so loading, saving and GetProperty all index values_ by field
 * position. The collections differ only in their element and item names and their item class,
 * which Init sets.
 */
#include "game/common/level_defs.h"

#include <charconv>
#include <system_error>

#include "core/file_lookup.h"
#include "core/languages.h"
#include "core/param_text.h"

namespace zk {

namespace {

using K = TItemFieldKind;

// What an item holds before anything is loaded: 0 in every number, empty texts.
Variant UnloadedValueOf(TItemFieldKind kind) {
  // Only Init calls this. Loaded values take the per-kind defaults in LoadProperties instead (Byte
  // 255, Float 1.0), so an item made in code and one loaded without attributes hold different
  // numbers.
  switch (kind) {
    case K::Text:
      return Variant(std::string());
    case K::Integer:
    case K::Byte:
      return Variant(int32_t{0});
    case K::Float:
      return Variant(0.0);
  }
  // Reached only by a kind value outside the four enumerators; the result is an unassigned
  // Variant.
  return {};
}

// A value that the parameter-text reader gives back unchanged: one holding a separator, or
// that would lose its leading blanks or its outer braces, goes in braces.
std::string ParamTextValue(const std::string& value) {
  // Bytes below 33 are space and control characters. So "a\\b" becomes "{a\\b}", " x" becomes "{
  // x}" and "{x}" becomes "{{x}}", while "abc" and the empty text stay as they are.
  const bool wrap =
      value.find('\\') != std::string::npos ||
      (!value.empty() && (value.front() == '{' || static_cast<unsigned char>(value.front()) < 33 ||
                          static_cast<unsigned char>(value.back()) < 33));
  return wrap ? "{" + value + "}" : value;
}

std::string DecimalText(int32_t value) {
  // 16 bytes hold the longest int32 text, "-2147483648" (11 characters), so to_chars cannot run
  // out of room and its error code is not checked.
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, end);
}

}  // namespace

// --- TLevelDefRow ---

void TLevelDefRow::Init() {
  TPersistObject::Init();
  cells_.clear();
}

void TLevelDefRow::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  // Language keys in the cells text are expanded when it is loaded, so a row saved afterwards
  // writes the expanded text, not the keys.
  AssignTranslated(cells_, ReadStringAttr(node, "cells"));
}

void TLevelDefRow::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  WriteStringAttr(node, "cells", cells_, !cells_.empty());
}

// --- TLevelDefItem ---

void TLevelDefItem::Init() {
  TPropertyObject::Init();
  values_.clear();
  // One value per field, so GetProperty answers every field even before any load.
  for (const TItemField& field : Fields()) values_.push_back(UnloadedValueOf(field.kind));
}

void TLevelDefItem::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  const std::vector<TItemField>& fields = Fields();
  // Resizing first makes values_ match the field list whatever it held before; every slot is then
  // overwritten below.
  values_.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const TItemField& f = fields[i];
    switch (f.kind) {
      case K::Text:
        values_[i] = Variant(ReadStringAttr(node, f.name));
        break;
      case K::Integer:
        values_[i] = Variant(ReadIntegerAttr(node, f.name, 0));
        break;
      case K::Byte:
        // Keeps the low 8 bits: 300 reads as 44 and -1 as 255, and a missing attribute gives 255.
        values_[i] = Variant(int32_t{ReadIntegerAttr(node, f.name, 255) & 0xFF});
        break;
      case K::Float:
        values_[i] = Variant(ReadFloatAttr(node, f.name, 1.0));
        break;
    }
  }
}

void TLevelDefItem::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  const std::vector<TItemField>& fields = Fields();
  // Bounded by both sizes, so a values_ shorter than the field list is never read past its end.
  for (size_t i = 0; i < fields.size() && i < values_.size(); ++i) {
    const TItemField& f = fields[i];
    // A field marked not saved (the leaf's "init_leaf") is read on load but left out of the saved
    // element.
    if (!f.saved) continue;
    switch (f.kind) {
      case K::Text:
        WriteStringAttr(node, f.name, values_[i].ToString());
        break;
      case K::Integer:
      case K::Byte:
        WriteIntegerAttr(node, f.name, values_[i].ToInt());
        break;
      case K::Float:
        WriteFloatAttr(node, f.name, values_[i].ToDouble());
        break;
    }
  }
}

int TLevelDefItem::FieldIndex(const std::string& name) const {
  const std::vector<TItemField>& fields = Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (SameTextAscii(name, fields[i].name)) return static_cast<int>(i);
  return -1;
}

Variant TLevelDefItem::GetProperty(const std::string& name) {
  const int i = FieldIndex(name);
  // An unknown name gives -1; both that and an index past values_ answer the unassigned Variant.
  if (i < 0 || static_cast<size_t>(i) >= values_.size()) return Variant();
  return values_[static_cast<size_t>(i)];
}

const std::vector<TItemField>& TLevelDefDiff::Fields() const {
  // Built on the first call and shared by every item of this class; the order here is the order in
  // which attributes are read and written.
  static const std::vector<TItemField> fields = {{"resourcename", K::Text, true},
                                                 {"groupname", K::Text, true},
                                                 {"x", K::Integer, true},
                                                 {"y", K::Integer, true},
                                                 {"transparentlevel", K::Byte, true},
                                                 {"zoom", K::Float, true},
                                                 {"angle", K::Integer, true},
                                                 {"width", K::Integer, true},
                                                 {"height", K::Integer, true}};
  return fields;
}

const std::vector<TItemField>& TLevelDefRestore::Fields() const {
  static const std::vector<TItemField> fields = {
      {"resourcename", K::Text, true}, {"x", K::Integer, true},
      {"y", K::Integer, true},         {"panel_x", K::Integer, true},
      {"panel_y", K::Integer, true},   {"transparentlevel", K::Byte, true},
      {"zoom", K::Float, true},        {"angle", K::Integer, true},
      {"width", K::Integer, true},     {"height", K::Integer, true}};
  return fields;
}

const std::vector<TItemField>& TLevelDefLeaf::Fields() const {
  static const std::vector<TItemField> fields = {
      {"resourcename", K::Text, true}, {"x", K::Integer, true},       {"y", K::Integer, true},
      {"leaf_id", K::Text, true},      {"leaf_title", K::Text, true}, {"leaf_def", K::Text, true},
      {"goal", K::Text, true},         {"init_leaf", K::Text, false}};
  return fields;
}

const std::vector<TItemField>& TLevelDefPath::Fields() const {
  static const std::vector<TItemField> fields = {
      {"path_type", K::Text, true}, {"path_row", K::Integer, true}, {"path_col", K::Integer, true}};
  return fields;
}

const std::vector<TItemField>& TLevelDefSatchel::Fields() const {
  static const std::vector<TItemField> fields = {
      {"resourcename", K::Text, true},   {"structure", K::Text, true},
      {"x", K::Integer, true},           {"y", K::Integer, true},
      {"width", K::Integer, true},       {"height", K::Integer, true},
      {"drag_width", K::Integer, true},  {"drag_height", K::Integer, true},
      {"place_width", K::Integer, true}, {"place_height", K::Integer, true}};
  return fields;
}

const std::vector<TItemField>& TLevelDefElement::Fields() const {
  static const std::vector<TItemField> fields = {
      {"resourcename", K::Text, true},   {"x", K::Integer, true},
      {"y", K::Integer, true},           {"width", K::Integer, true},
      {"height", K::Integer, true},      {"drag_width", K::Integer, true},
      {"drag_height", K::Integer, true}, {"puzzle_x", K::Integer, true},
      {"puzzle_y", K::Integer, true}};
  return fields;
}

// --- Board-item collections ---

void TLevelDefRowCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  InitItems("rows", "row");
}

void TLevelDefDiffCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  InitItems("diffs", "diff");
}

void TLevelDefRestoreCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  InitItems("restores", "restore");
}

void TLevelDefLeafCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  InitItems("leafs", "leaf");
}

Ref<ILevelDefLeaf> TLevelDefLeafCollection::FindLeafById(const std::string& id) {
  Ref<ILevelDefLeaf> result;
  // Every leaf is visited: the last one that matches wins.
  for (int i = 0; i < GetCount(); ++i) {
    Ref<ILevelDefLeaf> leaf = GetLeaf(Variant(int32_t{i}));
    if (!leaf) continue;
    const Variant id_value = leaf->GetProperty("leaf_id");
    // Only a text-valued "leaf_id" can match, and the comparison keeps letter case.
    if (id_value.IsText() && id_value.ToString() == id) result = leaf;
  }
  return result;
}

void TLevelDefPathCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  InitItems("paths", "path");
}

Ref<ILevelDefPath> TLevelDefPathCollection::GetPathAt(int32_t row, int32_t col) {
  // Row 3, column 12 looks up the item named "3_12"; a negative number keeps its sign, as in
  // "-1_0".
  return GetPath(Variant(DecimalText(row) + "_" + DecimalText(col)));
}

void TLevelDefSatchelCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  InitItems("satchels", "satchel");
}

void TLevelDefElementCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  InitItems("elements", "element");
}

// --- TLevelDef ---

void TLevelDef::Init() {
  TPropertyObject::Init();
  extra_params_ = CreateParamCollection();
  rows_ = Create<TLevelDefRowCollection>();
  diffs_ = Create<TLevelDefDiffCollection>();
  restores_ = Create<TLevelDefRestoreCollection>();
  leafs_ = Create<TLevelDefLeafCollection>();
  paths_ = Create<TLevelDefPathCollection>();
  satchels_ = Create<TLevelDefSatchelCollection>();
  elements_ = Create<TLevelDefElementCollection>();
}

void TLevelDef::LoadProperties(IHierStorage* node) {
  TPropertyObject::LoadProperties(node);
  LoadChildObject(rows_.get(), node, "rows", 0);
  level_name_ = ReadStringAttr(node, "LevelName");
  const std::string text = ReadStringAttr(node, "extraparams");
  // With no "extraparams" text, extra_params_ keeps the collection it already holds.
  if (!text.empty()) {
    extra_params_ = CreateParamCollection();
    TTwoArrayOfString pairs;
    // For example "speed=3\\mode=hard" gives the pairs speed/3 and mode/hard.
    SplitParamPairs(text, pairs, '\\', '=');
    // A later pair of the same name replaces an earlier one.
    for (const auto& [name, value] : pairs) extra_params_->SetValue(name, Variant(value));
  }
  LoadChildObject(diffs_.get(), node, "diffs", 0);
  LoadChildObject(restores_.get(), node, "restores", 0);
  LoadChildObject(leafs_.get(), node, "leafs", 0);
  LoadChildObject(paths_.get(), node, "paths", 0);
  LoadChildObject(satchels_.get(), node, "satchels", 0);
  LoadChildObject(elements_.get(), node, "elements", 0);
}

void TLevelDef::SaveProperties(IHierStorage* node) {
  TPropertyObject::SaveProperties(node);
  WriteStringAttr(node, "LevelName", level_name_);
  // A text set through SetProperty("extraparams") wins over the parameters. Only when it is empty
  // are the parameters joined: a=1 and b="x\\y" give "a=1\\b={x\\y}".
  std::string text = extra_params_text_;
  if (text.empty() && extra_params_) {
    for (int i = 0; i < extra_params_->GetCount(); ++i) {
      Ref<IParam> param = extra_params_->GetParam(Variant(int32_t{i}));
      if (!param) continue;
      if (!text.empty()) text += '\\';
      text += param->GetName() + "=" + ParamTextValue(param->GetValue().ToString());
    }
  }
  WriteStringAttr(node, "extraparams", text);
  // Saved in this fixed order. Empty lists are left out, so loading that save leaves those lists
  // empty as well.
  const Ref<ICollection> lists[] = {rows_, diffs_, restores_, leafs_, paths_, satchels_, elements_};
  for (const Ref<ICollection>& list : lists)
    if (list && list->GetCount() > 0) SaveChildObject(list.get(), node, {});
}

Variant TLevelDef::GetProperty(const std::string& name) {
  // The name compares ASCII letter case aside, so "levelname" also reads the display name.
  if (SameTextAscii(name, "LevelName")) return Variant(level_name_);
  Variant value = extra_params_ ? extra_params_->GetValue(name, Variant()) : Variant();
  // A parameter the level lacks reads as the empty text, never as Null.
  return Variant(value.IsEmptyOrNull() ? std::string() : value.ToString());
}

void TLevelDef::SetProperty(const std::string& name, const Variant& value) {
  // Any other name is ignored. Writing "extraparams" leaves extra_params_ untouched, so
  // GetProperty keeps answering the loaded parameters.
  if (SameTextAscii(name, "LevelName"))
    level_name_ = value.ToString();
  else if (SameTextAscii(name, "extraparams"))
    extra_params_text_ = value.ToString();
}

int32_t TLevelDef::GetLevelNumber() {
  const std::string& text = name_;
  int32_t number = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // One leading '+' is skipped because from_chars does not accept it: "+12" reads as 12.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, number);
  // Trailing text ("12a"), overflow ("99999999999") and an empty or "+"-only name all answer 0.
  if (ec != std::errc() || end != last || first == last) return 0;
  return number;
}

// --- TLevelDefCollection ---

void TLevelDefCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "level_defs";
  item_tag_ = "level_def";
  item_class_ = ClassOf<TLevelDef>();
}

void TLevelDefCollection::AddItem(const Ref<IInterface>& item) {
  // Items from a load pass through here. One the Query gives no ILevelDef view of comes through
  // null, and AddLevelDef adds nothing for it.
  AddLevelDef(Query<ILevelDef>(item));
}

Ref<ILevelDef> TLevelDefCollection::GetLevelDef(const Variant& key) {
  return Query<ILevelDef>(items_.GetItem(key));
}

void TLevelDefCollection::AddLevelDef(const Ref<ILevelDef>& def) {
  if (def) AddNamedItem(def);
}

Ref<ILevelDef> TLevelDefCollection::GetLevelDefByNumber(int32_t number) {
  return GetLevelDef(Variant(DecimalText(number)));
}

std::string TLevelDefCollection::GetSourceFile() {
  const std::string& text = OutStorage();
  // rfind at position 0 tests that the text starts with "file=". "file=levels.xml" gives the name
  // rules applied to "levels.xml", and any other text gives the empty text.
  return text.rfind("file=", 0) == 0 ? ApplyNameRules(text.substr(5)) : std::string();
}

void TLevelDefRow::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  // A target of another class gets only the base part copied; cells are copied only into another
  // row.
  auto* t = dynamic_cast<TLevelDefRow*>(&target);
  if (!t) return;
  t->cells_ = cells_;
}

void TLevelDefItem::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  auto* t = dynamic_cast<TLevelDefItem*>(&target);
  if (!t) return;
  t->values_ = values_;
}

void TLevelDef::CopyTo(TNamedObject& target) const {
  TPropertyObject::CopyTo(target);
  auto* t = dynamic_cast<TLevelDef*>(&target);
  if (!t) return;
  t->level_name_ = level_name_;
  t->extra_params_text_ = extra_params_text_;
  // The parameters go through CloneParamCollection, and each board-item list is copied by
  // CopyCollection into the target's own collection.
  t->extra_params_ = CloneParamCollection(extra_params_);
  CopyCollection(rows_, t->rows_);
  CopyCollection(diffs_, t->diffs_);
  CopyCollection(restores_, t->restores_);
  CopyCollection(leafs_, t->leafs_);
  CopyCollection(paths_, t->paths_);
  CopyCollection(satchels_, t->satchels_);
  CopyCollection(elements_, t->elements_);
}

}  // namespace zk
