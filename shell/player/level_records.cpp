/*
 * Keeps per-level records as a three-level tree: the store holds named tables, each table holds
 * records keyed by the level number's text, and each record holds named text values. Tables come
 * only from the store's "level_record_table" definition items or AddLevelRecordTable; the file
 * fills tables that already exist and makes a new record for each record element. Each Load reads
 * properties only, and each LoadProperties or SaveProperties runs the base part first, then
 * descends into one fixed child element. LoadLevelRecords and SaveLevelRecords pass the whole tree
 * to the player-file procedure, whose outcome is kept in load_status_ and file_state_.
 */
#include "shell/player/level_records.h"

#include "core/exception.h"
#include "shell/shell_settings.h"

namespace zk {

namespace {

// Records are keyed by plain decimal text, so level 12 becomes "12", which GetLevelNumber parses
// back; a record named otherwise, such as "012", is never found by level.
std::string LevelName(int32_t level) {
  return std::to_string(level);
}

}  // namespace

// --- TLevelRecord ---

void TLevelRecord::Init() {
  TPersistObject::Init();
  element_tag_ = "levelrecord";
  // Every other method uses params_ without a null check, so Init must run first.
  params_ = Create<TParamCollection>();
}

void TLevelRecord::Load(IHierStorage* node) {
  LoadProperties(node);
}

void TLevelRecord::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  if (!node) return;
  // Only the first "params" child (index 0) is read; without one, the values stay as they are.
  if (Ref<IHierStorage> params = node->GetChild("params", 0)) params_->LoadItems(params.get());
}

void TLevelRecord::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (!node) return;
  if (Ref<IHierStorage> params = node->AddChild("params")) params_->SaveItems(params.get());
}

void TLevelRecord::SetIntParam(const std::string& name, int32_t value) {
  // The value is stored as decimal text (-5 becomes "-5"), the same form the file gives, so
  // GetIntParam reads both alike.
  params_->SetValue(name, Variant(std::to_string(value)));
}

void TLevelRecord::SetStringParam(const std::string& name, const std::string& value) {
  params_->SetValue(name, Variant(value));
}

int32_t TLevelRecord::GetIntParam(const std::string& name, int32_t default_value, bool create) {
  // A value that exists but does not parse gives the default and is left unchanged, even with
  // create set: "abc" with default 3 returns 3 and "abc" stays.
  if (Ref<IParam> param = params_->GetParam(Variant(name))) {
    int32_t value = 0;
    try {
      if (ParseIntegerText(param->GetValue().ToString(), value)) return value;
    } catch (const std::exception&) {
    }
    return default_value;
  }
  // Only an absent value is stored, so the next read returns the same default.
  if (create) SetIntParam(name, default_value);
  return default_value;
}

std::string TLevelRecord::GetStringParam(const std::string& name, const std::string& default_value,
                                         bool create) {
  // A value whose text conversion throws gives the default without storing it.
  if (Ref<IParam> param = params_->GetParam(Variant(name))) {
    try {
      return param->GetValue().ToString();
    } catch (const std::exception&) {
      return default_value;
    }
  }
  if (create) SetStringParam(name, default_value);
  return default_value;
}

int32_t TLevelRecord::GetLevelNumber() {
  int32_t level = 0;
  // A name that is not a number, such as "bonus", gives -1, the same answer as a record actually
  // named "-1".
  return ParseIntegerText(name_, level) ? level : -1;
}

Ref<IParamCollection> TLevelRecord::GetParams() {
  // The live collection is returned, so changes made through it change this record.
  return Ref<IParamCollection>(params_.get());
}

// --- TLevelRecordCollection ---

void TLevelRecordCollection::Init() {
  TStaticCreationPersistItemCollection::Init();
  element_tag_ = "levelrecords";
  item_tag_ = "levelrecord";
  item_class_ = ClassOf<TLevelRecord>();
}

void TLevelRecordCollection::AddItem(const Ref<IInterface>& item) {
  // Loaded items go through AddLevelRecord so they get the duplicate check; an item that is not a
  // record queries to null and is dropped.
  AddLevelRecord(Query<ILevelRecord>(item));
}

Ref<ILevelRecord> TLevelRecordCollection::GetLevelRecord(const Variant& key) {
  return Query<ILevelRecord>(items_.GetItem(key));
}

void TLevelRecordCollection::AddLevelRecord(const Ref<ILevelRecord>& record) {
  if (!record) return;
  // The throw aborts the rest of the load, which LoadPlayerFile then reports as a damaged file.
  if (!items_.Add(Ref<IInterface>(record.get()), false, record->GetName()))
    throw Exception("Duplicate entry.");
}

// --- TLevelRecordTable ---

void TLevelRecordTable::Init() {
  TPersistObject::Init();
  element_tag_ = "levelrecordtable";
  records_ = Create<TLevelRecordCollection>();
}

void TLevelRecordTable::SetParam(const std::string& name, const std::string& value) {
  TPersistObject::SetParam(name, value);
  // The definition's "name" item also becomes the object name, which is the key used by the
  // store's lookups and by the file's "name" attribute.
  if (name == "name") SetName(value);
}

void TLevelRecordTable::Load(IHierStorage* node) {
  LoadProperties(node);
}

void TLevelRecordTable::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  if (!node) return;
  // Loaded records are appended to those already held; a level that is already present throws.
  if (Ref<IHierStorage> records = node->GetChild("levelrecords", 0))
    records_->LoadItems(records.get());
}

void TLevelRecordTable::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (!node) return;
  if (Ref<IHierStorage> records = node->AddChild("levelrecords"))
    records_->SaveItems(records.get());
}

Ref<ILevelRecord> TLevelRecordTable::FindLevelRecord(int32_t level) {
  return records_->GetLevelRecord(Variant(LevelName(level)));
}

Ref<ILevelRecord> TLevelRecordTable::GetOrCreateLevelRecord(int32_t level,
                                                            const Ref<IParamCollection>& values) {
  Ref<ILevelRecord> record = FindLevelRecord(level);
  // The new record joins the table before any value is copied, so it stays in the table even if
  // copying fails.
  if (!record) {
    Ref<TLevelRecord> created = Create<TLevelRecord>();
    created->SetName(LevelName(level));
    record = Ref<ILevelRecord>(created.get());
    records_->AddLevelRecord(record);
  }
  if (values) {
    Ref<IParamCollection> params = record->GetParams();
    const int count = values->GetCount();
    for (int i = 0; i < count; ++i) {
      // Values are read by Int32 position from 0 to count-1; null or nameless values are skipped,
      // and a later value of the same name replaces an earlier one.
      Ref<IParam> value = values->GetParam(Variant(int32_t{i}));
      if (value && !value->GetName().empty()) params->SetValue(value->GetName(), value->GetValue());
    }
  }
  return record;
}

// --- TLevelRecordTableCollection ---

void TLevelRecordTableCollection::Init() {
  TPersistItemCollection::Init();
  element_tag_ = "levelrecordtables";
  item_tag_ = "levelrecordtable";
}

Ref<IInterface> TLevelRecordTableCollection::CreateItem(IHierStorage* node) {
  // The element's "name" attribute only looks up a defined table; an unknown or missing name gives
  // null, so that element is skipped.
  return Ref<IInterface>(GetLevelRecordTable(Variant(ReadStringAttr(node, "name"))).get());
}

// Nothing is added because CreateItem returned a table the collection already holds.
void TLevelRecordTableCollection::AddItem(const Ref<IInterface>&) {}

Ref<ILevelRecordTable> TLevelRecordTableCollection::GetLevelRecordTable(const Variant& key) {
  return Query<ILevelRecordTable>(items_.GetItem(key));
}

void TLevelRecordTableCollection::AddLevelRecordTable(const Ref<ILevelRecordTable>& table) {
  // The result of Add is ignored, so a table whose name is already present is dropped silently.
  if (table) items_.Add(Ref<IInterface>(table.get()), false, table->GetName());
}

// --- TLevelRecords ---

void TLevelRecords::Init() {
  TPersistObject::Init();
  tables_ = Create<TLevelRecordTableCollection>();
}

void TLevelRecords::SetParam(const std::string& name, const std::string& value) {
  TPersistObject::SetParam(name, value);
  if (name == "level_record_table") {
    // The item's value is the new table's definition text, whose "name" item names the table
    // through TLevelRecordTable::SetParam.
    Ref<TLevelRecordTable> table = Create<TLevelRecordTable>(value);
    tables_->AddLevelRecordTable(Ref<ILevelRecordTable>(table.get()));
  }
}

void TLevelRecords::Load(IHierStorage* node) {
  LoadProperties(node);
}

void TLevelRecords::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  if (!node) return;
  if (Ref<IHierStorage> tables = node->GetChild("levelrecordtables", 0))
    tables_->LoadItems(tables.get());
}

void TLevelRecords::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (!node) return;
  if (Ref<IHierStorage> tables = node->AddChild("levelrecordtables"))
    tables_->SaveItems(tables.get());
}

Ref<ILevelRecordTableCollection> TLevelRecords::GetLevelRecordTables() {
  return Ref<ILevelRecordTableCollection>(tables_.get());
}

Ref<ILevelRecord> TLevelRecords::GetOrCreateLevelRecord(const Ref<IParamCollection>& values,
                                                        const std::string& table_name,
                                                        int32_t level) {
  Ref<ILevelRecordTable> table = tables_->GetLevelRecordTable(Variant(table_name));
  // With no table of that name, null is returned and nothing is created.
  return table ? table->GetOrCreateLevelRecord(level, values) : nullptr;
}

void TLevelRecords::LoadLevelRecords(IEngine* engine) {
  TPlayerFileSource source;
  source.file_name = gLevelRecordsFileName;
  source.key = gLevelRecordsCryptKey;
  source.root_name = "highscores";
  // The application folder's file is read only when the user folder has none.
  source.application_fallback = true;
  // file_state_ keeps whether a damaged user file could not be set aside; SaveLevelRecords passes
  // it on so the save is refused.
  load_status_ = LoadPlayerFile(engine, source, file_state_,
                                [this](IHierStorage* root) { LoadProperties(root); });
}

bool TLevelRecords::SaveLevelRecords(IEngine* engine) {
  // The whole store is saved as one object under the same file name and key used for loading.
  return SavePlayerFile(engine, gLevelRecordsFileName, gLevelRecordsCryptKey, "highscores",
                        Ref<IInterface>(static_cast<ILevelRecords*>(this)), file_state_);
}

void TLevelRecord::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TLevelRecord*>(&target);
  if (!t) return;
  // A target of another class receives only the base part; params_ is copied only into another
  // TLevelRecord.
  CopyCollection(params_, t->params_);
}

void TLevelRecordTable::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TLevelRecordTable*>(&target);
  if (!t) return;
  CopyCollection(records_, t->records_);
}

void TLevelRecords::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TLevelRecords*>(&target);
  if (!t) return;
  CopyCollection(tables_, t->tables_);
  // The load outcome and file state are copied too, so the copy refuses saves in the same cases.
  t->load_status_ = load_status_;
  t->file_state_ = file_state_;
}

}  // namespace zk
