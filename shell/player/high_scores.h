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

// The high-score file (root element "highscores", which the store writes no attribute to):
//   <recordtables>
//     <recordtable name="table"><records>
//       <record name="Record7"><params><param name="Score">120</param>...</params></record>
//     </records></recordtable>...
//   </recordtables>
// A value is the "param" element's text; "%" is written doubled, because a value read back
// has its "%key%" language references translated (a doubled "%" reads as one). A table's
// maximum and row structure come from the definition and are not written. None of these
// objects is registered by a type name, and none follows "_outstorage" or "template".

// One row. Its parameter text (its table's structure) makes one unassigned value per item
// "param" with a non-empty value ("param=Score\param=Player"). Its name is "Record" followed
// by a number counted for the whole process from 1 and never changes.
class TRecord : public TPersistObject, public virtual IRecord {
 public:
  void Init() override;
  void SetParam(const std::string& name, const std::string& value) override;
  // A row keeps its own name.
  void SetName(const std::string& name) override;
  void Load(IHierStorage* node) override;
  // The "param" elements of the first "params" child whose "name" is one of the row's values;
  // each value is the element's text, translated.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<IParamCollection> GetParams() override;
  int32_t GetScore() override;
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<TParamCollection> params_;
};

// A table's rows, best first.
class TRecordCollection : public TCollection, public virtual IRecordCollection {
 public:
  Ref<IRecord> GetRecord(const Variant& key) override;
  void AppendRecord(const Ref<IRecord>& record) override;
  bool MoveRecord(const Ref<IRecord>& record, const Variant& position) override;
};

// One table. Definition text: "name", "max_records" (a whole number; 10 when it is not one; 0,
// so no row, without it) and "record_structure" (the rows' parameter text).
class TRecordTable : public TPersistObject, public virtual IRecordTable {
 public:
  void Init() override;
  void SetParam(const std::string& name, const std::string& value) override;
  void Load(IHierStorage* node) override;
  // Name, then each "record" of the first "records" child becomes a new row inserted in score
  // order (the rows held stay; the worst drop off beyond the maximum); no row is then marked
  // as inserted last.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<IRecordCollection> GetRecords() override;
  int32_t GetLastInsertedIndex() override { return last_inserted_; }
  void ResetLastInserted() override { last_inserted_ = -1; }
  // False for a score of 0 or less; true while the table has room; otherwise whether the last
  // row's "Score" (0 when it is not a whole number) is lower. A table that can hold no row
  // qualifies nothing.
  bool QualifiesScore(int32_t score) override;
  Ref<IRecord> AddRecord(const Ref<IParamCollection>& params) override;
  Ref<IRecord> AddRecordIfNewPlayer(const Ref<IParamCollection>& params) override;
  bool AddOrUpdateRecord(const Ref<IParamCollection>& params) override;
  void ClearRecords() override;

  int32_t MaxRecords() const { return max_records_; }
  const std::string& RecordStructure() const { return record_structure_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<TRecord> NewRow() const;
  // Appends the row, sorts, marks it as inserted last and drops the rows beyond the maximum.
  void InsertRecord(const Ref<TRecord>& row);
  // Orders the rows by score, best first (see the .cpp); false when they were in order.
  bool SortRecords();
  // No row other than a constant one belongs to the player.
  bool IsNewPlayer(const std::string& player);

  Ref<TRecordCollection> rows_;
  std::string record_structure_;
  int32_t max_records_ = 0;
  int32_t last_inserted_ = -1;
};

class TRecordTableCollection : public TCollection, public virtual IRecordTableCollection {
 public:
  Ref<IRecordTable> GetRecordTable(const Variant& key) override;
  void AddRecordTable(const Ref<IRecordTable>& table) override;
};

// The store. Its definition text holds one "record_table={...}" item per table, in order;
// other items are ignored.
class THighScores : public TPersistObject, public virtual IHighScores {
 public:
  void Init() override;
  void SetParam(const std::string& name, const std::string& value) override;
  void Load(IHierStorage* node) override;
  // Name, then each "recordtable" of the first "recordtables" child loads into the defined
  // table of its "name"; other elements are skipped.
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;

  Ref<IRecordTableCollection> GetRecordTables() override;
  bool QualifiesScore(int32_t score, const std::string& table_name) override;
  Ref<IRecord> AddRecord(const Ref<IParamCollection>& params,
                         const std::string& table_name) override;
  Ref<IRecord> AddRecordIfNewPlayer(const Ref<IParamCollection>& params,
                                    const std::string& table_name) override;
  bool AddOrUpdateRecord(const Ref<IParamCollection>& params,
                         const std::string& table_name) override;
  void ClearAllTables() override;
  void ResetAllLastInserted() override;
  void LoadHighScores(IEngine* engine, bool from_application_folder) override;
  bool SaveHighScores(IEngine* engine) override;

  TPlayerFileStatus LastLoadStatus() const { return load_status_; }
  const TPlayerFileState& FileState() const { return file_state_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IRecordTable> Table(const std::string& name);

  Ref<TRecordTableCollection> tables_;
  TPlayerFileStatus load_status_ = TPlayerFileStatus::Missing;
  TPlayerFileState file_state_;
};

}  // namespace zk
