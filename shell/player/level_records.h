#pragma once

#include <cstdint>
#include <string>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "shell/player/player_files.h"
#include "shell/player/player_intf.h"

namespace zk {

// The records file (its root element is named "highscores"; the name is not checked on
// reading):
//   <levelrecordtables>
//     <levelrecordtable name="table"><levelrecords>
//       <levelrecord name="12"><params><param name=".." value=".."/>...</params></levelrecord>
//     </levelrecords></levelrecordtable>...
//   </levelrecordtables>
// None of these objects is registered by a type name, and none follows "_outstorage" or
// "template" (their Load reads the properties only).

// One level's record, named by the level number's text.
class TLevelRecord : public TPersistObject, public virtual ILevelRecord {
 public:
  void Init() override;
  void Load(IHierStorage* node) override;
  // Name, then the values of the first "params" child, as texts.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  void SetIntParam(const std::string& name, int32_t value) override;
  void SetStringParam(const std::string& name, const std::string& value) override;
  int32_t GetIntParam(const std::string& name, int32_t default_value, bool create) override;
  std::string GetStringParam(const std::string& name, const std::string& default_value,
                             bool create) override;
  int32_t GetLevelNumber() override;
  Ref<IParamCollection> GetParams() override;
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<TParamCollection> params_;
};

// A table's records; each "levelrecord" element becomes a new record.
class TLevelRecordCollection : public TStaticCreationPersistItemCollection,
                               public virtual ILevelRecordCollection {
 public:
  void Init() override;
  // AddLevelRecord: a record whose name is present ends the load with "Duplicate entry.".
  void AddItem(const Ref<IInterface>& item) override;

  Ref<ILevelRecord> GetLevelRecord(const Variant& key) override;
  void AddLevelRecord(const Ref<ILevelRecord>& record) override;
};

// One table, named by the "name" of its definition text.
class TLevelRecordTable : public TPersistObject, public virtual ILevelRecordTable {
 public:
  void Init() override;
  void SetParam(const std::string& name, const std::string& value) override;
  void Load(IHierStorage* node) override;
  // Name, then the records of the first "levelrecords" child, appended.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<ILevelRecord> FindLevelRecord(int32_t level) override;
  Ref<ILevelRecord> GetOrCreateLevelRecord(int32_t level,
                                           const Ref<IParamCollection>& values) override;

  TLevelRecordCollection& Records() { return *records_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<TLevelRecordCollection> records_;
};

// The tables. An element loads into the defined table of its "name"; an element naming no
// table is skipped and no table is ever made from the file.
class TLevelRecordTableCollection : public TPersistItemCollection,
                                    public virtual ILevelRecordTableCollection {
 public:
  void Init() override;
  Ref<IInterface> CreateItem(IHierStorage* node) override;
  void AddItem(const Ref<IInterface>& item) override;

  Ref<ILevelRecordTable> GetLevelRecordTable(const Variant& key) override;
  void AddLevelRecordTable(const Ref<ILevelRecordTable>& table) override;
};

// The store. Its definition text holds one "level_record_table={name=...}" item per table;
// other items are ignored.
class TLevelRecords : public TPersistObject, public virtual ILevelRecords {
 public:
  void Init() override;
  void SetParam(const std::string& name, const std::string& value) override;
  void Load(IHierStorage* node) override;
  // Name, then the tables of the first "levelrecordtables" child.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<ILevelRecordTableCollection> GetLevelRecordTables() override;
  Ref<ILevelRecord> GetOrCreateLevelRecord(const Ref<IParamCollection>& values,
                                           const std::string& table_name, int32_t level) override;
  void LoadLevelRecords(IEngine* engine) override;
  bool SaveLevelRecords(IEngine* engine) override;

  TPlayerFileStatus LastLoadStatus() const { return load_status_; }
  const TPlayerFileState& FileState() const { return file_state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<TLevelRecordTableCollection> tables_;
  TPlayerFileStatus load_status_ = TPlayerFileStatus::Missing;
  TPlayerFileState file_state_;
};

}  // namespace zk
