/*
 * Keeps high-score tables. Each table holds rows of named values, ordered best first by their
 * "Score" and capped at a maximum, and the store loads and saves all tables in one player file.
 * THighScores makes its tables from its definition items. LoadHighScores then matches each stored
 * table by name to a defined one and rebuilds its rows from that table's row structure. Every new
 * row, whether from the file, AddRecord, AddRecordIfNewPlayer or AddOrUpdateRecord, goes through
 * InsertRecord, which sorts, drops the worst rows beyond the maximum and marks where the new row
 * landed.
 */
#include "shell/player/high_scores.h"

#include <atomic>
#include <exception>

#include "core/languages.h"
#include "shell/shell_settings.h"

namespace zk {

namespace {

// Numbers the rows of the whole process, from 1.
std::atomic<int32_t> NextRecordNumber{0};

// The value's text; "" for an unassigned value or one that cannot be turned into text.
std::string TextOf(const Variant& value) {
  // ToString may throw; a value that cannot become text is treated like a missing one, so one bad
  // value stops neither a load nor a save.
  try {
    return value.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

// The text of Params' value Name; "" without Params or without that value.
std::string ParamText(IParamCollection* params, const std::string& name) {
  if (!params) return {};
  Ref<IParam> param = params->GetParam(Variant(name));
  // A missing value and an unconvertible one both give "", which then fails whole-number parsing
  // or matches an empty player name.
  return param ? TextOf(param->GetValue()) : std::string();
}

// "%" doubled, so that the text comes back unchanged through the language translation.
std::string EscapePercent(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // For example "50%" becomes "50%%", which the translation on load reads back as "50%".
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// A row is constant only when its "Const" value reads exactly "yes"; such rows are never taken as
// a player's own row, so they are never updated and never block AddRecordIfNewPlayer.
bool IsConstant(IRecord* row) {
  return ParamText(row->GetParams().get(), "Const") == "yes";
}

}  // namespace

// --- TRecord ---

void TRecord::Init() {
  TPersistObject::Init();
  element_tag_ = "record";
  // The counter is shared by every row of every table, so names differ within the process;
  // collections key rows by this name, which MoveRecord and IndexOf rely on.
  name_ = "Record" + std::to_string(++NextRecordNumber);
  params_ = Create<TParamCollection>();
}

void TRecord::SetParam(const std::string& name, const std::string& value) {
  TPersistObject::SetParam(name, value);
  // Each non-empty "param" item adds one unassigned value of that name; these names decide which
  // values LoadProperties accepts and AddRecord fills.
  if (name == "param" && !value.empty()) params_->SetValue(value, Variant());
}

// Keeping the name fixed keeps the collection's key for the row valid.
void TRecord::SetName(const std::string&) {}

void TRecord::Load(IHierStorage* node) {
  LoadProperties(node);
}

void TRecord::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  if (!node) return;
  Ref<IHierStorage> params = node->GetChild("params", 0);
  if (!params) return;
  const int count = params->GetChildCount("param");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> param = params->GetChild("param", i);
    const std::string name = ReadStringAttr(param.get(), "name");
    // Elements without a name or with a name outside the row's structure are skipped, so a file
    // cannot add values the structure lacks.
    if (name.empty() || !params_->GetParam(Variant(name))) continue;
    std::string value;
    // The translation here is the counterpart of EscapePercent in SaveProperties.
    AssignTranslated(value, TextOf(param->ReadText()));
    params_->SetValue(name, Variant(value));
  }
}

void TRecord::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (!node) return;
  Ref<IHierStorage> params = node->AddChild("params");
  if (!params) return;
  // Every value of the structure is written, an unassigned one as empty text.
  const int count = params_->GetCount();
  for (int i = 0; i < count; ++i) {
    Ref<IParam> param = params_->GetParam(Variant(int32_t{i}));
    Ref<IHierStorage> child = params->AddChild("param");
    if (!param || !child) continue;
    child->WriteValue("name", Variant(param->GetName()));
    child->WriteText(Variant(EscapePercent(TextOf(param->GetValue()))));
  }
}

Ref<IParamCollection> TRecord::GetParams() {
  // The returned collection is the row's own, so values set through it change the row.
  return Ref<IParamCollection>(params_.get());
}

int32_t TRecord::GetScore() {
  Ref<IParam> score = params_->GetParam(Variant("Score"));
  int32_t value = 0;
  // For example "120" gives 120; a missing value or text that is not a whole number gives -1,
  // which sorts below any real score.
  return score && ParseIntegerText(TextOf(score->GetValue()), value) ? value : -1;
}

// --- TRecordCollection ---

Ref<IRecord> TRecordCollection::GetRecord(const Variant& key) {
  return Query<IRecord>(items_.GetItem(key));
}

void TRecordCollection::AppendRecord(const Ref<IRecord>& record) {
  if (record) items_.Add(Ref<IInterface>(record.get()), false, record->GetName());
}

bool TRecordCollection::MoveRecord(const Ref<IRecord>& record, const Variant& position) {
  return record && items_.MoveItem(record->GetName(), position, false);
}

// --- TRecordTable ---

void TRecordTable::Init() {
  TPersistObject::Init();
  element_tag_ = "recordtable";
  rows_ = Create<TRecordCollection>();
}

void TRecordTable::SetParam(const std::string& name, const std::string& value) {
  TPersistObject::SetParam(name, value);
  if (name == "name") {
    SetName(value);
  } else if (name == "record_structure") {
    record_structure_ = value;
  } else if (name == "max_records") {
    int32_t max = 0;
    // For example "25" gives 25 and "many" gives 10; without this item the maximum stays 0.
    max_records_ = ParseIntegerText(value, max) ? max : 10;
  }
}

void TRecordTable::Load(IHierStorage* node) {
  LoadProperties(node);
}

void TRecordTable::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  if (!node) return;
  if (Ref<IHierStorage> records = node->GetChild("records", 0)) {
    const int count = records->GetChildCount("record");
    for (int i = 0; i < count; ++i) {
      // NewRow builds each row from record_structure_, so that item must be set before loading.
      Ref<TRecord> row = NewRow();
      row->Load(records->GetChild("record", i).get());
      // Loaded rows go through InsertRecord, so they end up sorted and the maximum holds even when
      // the file has more rows.
      InsertRecord(row);
    }
  }
  // Without this, the last loaded row would stay marked as inserted last.
  last_inserted_ = -1;
}

void TRecordTable::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (!node) return;
  Ref<IHierStorage> records = node->AddChild("records");
  if (!records) return;
  const int count = rows_->GetCount();
  for (int i = 0; i < count; ++i) {
    Ref<IRecord> row = rows_->GetRecord(Variant(int32_t{i}));
    if (Ref<IHierStorage> child = records->AddChild("record")) SaveObject(row.get(), child.get());
  }
}

Ref<IRecordCollection> TRecordTable::GetRecords() {
  return Ref<IRecordCollection>(rows_.get());
}

bool TRecordTable::QualifiesScore(int32_t score) {
  if (score <= 0) return false;
  const int count = rows_->GetCount();
  if (count < max_records_) return true;
  if (count == 0) return false;  // a table without room holds no row to compare with
  // Rows stand best first, so the last row is the score to beat; with a maximum of 3 and rows 500,
  // 300, 200, a score of 200 fails and 201 qualifies.
  Ref<IRecord> last = rows_->GetRecord(Variant(int32_t{count - 1}));
  Ref<IParam> last_score = last->GetParams()->GetParam(Variant("Score"));
  if (!last_score) return false;
  int32_t value = 0;
  if (!ParseIntegerText(TextOf(last_score->GetValue()), value)) value = 0;
  return value < score;
}

Ref<IRecord> TRecordTable::AddRecord(const Ref<IParamCollection>& params) {
  // Without a "Score" value no row is made; text that is not a whole number counts as -1 and
  // fails.
  if (!params || !params->GetParam(Variant("Score"))) return nullptr;
  int32_t score = 0;
  if (!ParseIntegerText(ParamText(params.get(), "Score"), score)) score = -1;
  if (score <= 0 || !QualifiesScore(score)) return nullptr;
  Ref<TRecord> row = NewRow();
  Ref<IParamCollection> values = row->GetParams();
  const int count = values->GetCount();
  // Only the structure's values are filled; given values of other names are dropped, and structure
  // values not given stay unassigned.
  for (int i = 0; i < count; ++i) {
    Ref<IParam> value = values->GetParam(Variant(int32_t{i}));
    if (Ref<IParam> given = params->GetParam(Variant(value->GetName())))
      value->SetValue(given->GetValue());
  }
  InsertRecord(row);
  return Ref<IRecord>(row.get());
}

Ref<IRecord> TRecordTable::AddRecordIfNewPlayer(const Ref<IParamCollection>& params) {
  // A missing "Player" reads as "", which matches rows whose "Player" is empty or missing.
  if (!IsNewPlayer(ParamText(params.get(), "Player"))) return nullptr;
  return AddRecord(params);
}

bool TRecordTable::AddOrUpdateRecord(const Ref<IParamCollection>& params) {
  const std::string player = ParamText(params.get(), "Player");
  int32_t score = 0;
  if (!ParseIntegerText(ParamText(params.get(), "Score"), score)) score = 0;
  // The score is checked against the table as it stands, including the player's own row; a score
  // that is not a whole number reads as 0 and fails.
  if (!QualifiesScore(score)) return false;
  const int count = rows_->GetCount();
  for (int i = 0; i < count; ++i) {
    Ref<IRecord> row = rows_->GetRecord(Variant(int32_t{i}));
    // The first non-constant row with the same "Player" text is updated in place; its values are
    // overwritten by the given ones.
    if (ParamText(row->GetParams().get(), "Player") != player || IsConstant(row.get())) continue;
    Ref<IParamCollection> values = row->GetParams();
    const int value_count = values->GetCount();
    for (int j = 0; j < value_count; ++j) {
      Ref<IParam> value = values->GetParam(Variant(int32_t{j}));
      if (Ref<IParam> given = params->GetParam(Variant(value->GetName())))
        value->SetValue(given->GetValue());
    }
    // No rows are added here, so no trimming is needed; the index is read again because the sort
    // may have moved the row.
    const bool changed = SortRecords();
    last_inserted_ = rows_->IndexOf(row->GetName());
    return changed;
  }
  // Reached only when the score qualified and the player has no row; AddRecord repeats the same
  // checks on the same text.
  AddRecord(params);
  return true;
}

void TRecordTable::ClearRecords() {
  last_inserted_ = -1;
  rows_->Clear();
}

Ref<TRecord> TRecordTable::NewRow() const {
  // The structure text is the row's definition, so every row gets that structure's values.
  return Create<TRecord>(record_structure_);
}

void TRecordTable::InsertRecord(const Ref<TRecord>& row) {
  rows_->AppendRecord(Ref<IRecord>(row.get()));
  // The new row starts last, so the sort must run before its index is read.
  SortRecords();
  last_inserted_ = rows_->IndexOf(row->GetName());
  // Trimming from the end removes the worst rows; the count check stops the loop when the maximum
  // is negative.
  while (rows_->GetCount() > 0 && rows_->GetCount() > max_records_)
    rows_->Delete(Variant(int32_t{rows_->GetCount() - 1}));
  // For example, with a maximum of 3 and rows 500, 300, 200, inserting 100 leaves it at index 3;
  // it is dropped and the mark becomes -1.
  if (last_inserted_ >= rows_->GetCount()) last_inserted_ = -1;
}

// A selection sort that moves rows to the end of the list: pass N picks the best of the first
// N + 1 rows, starting from the first and then looking at rows N, N - 1, ..., 1, each taken
// only when its score is strictly higher; the pick goes to the end. After the last pass the
// rows stand best first; of rows with equal scores, the first row of a pass goes first when
// it is among the best, otherwise the last of them.
bool TRecordTable::SortRecords() {
  const int count = rows_->GetCount();
  // GetScore gives -1 for rows without a whole-number score, so they sort after every positive
  // score.
  auto score_at = [this](int i) { return rows_->GetRecord(Variant(int32_t{i}))->GetScore(); };
  bool ordered = true;
  // Rows already in non-increasing order, and tables of 0 or 1 rows, return false with nothing
  // moved, which keeps equal scores in their order.
  for (int i = 0; i + 1 < count && ordered; ++i) ordered = score_at(i) >= score_at(i + 1);
  if (ordered) return false;
  // For example, scores 1, 3, 2: pass 2 moves 3 to the end (1, 2, 3), pass 1 moves 2 (1, 3, 2),
  // and pass 0 moves 1 (3, 2, 1).
  for (int n = count - 1; n >= 0; --n) {
    int best = 0;
    int best_score = score_at(0);
    for (int j = n; j >= 1; --j) {
      const int score = score_at(j);
      if (score > best_score) {
        best = j;
        best_score = score;
      }
    }
    rows_->MoveRecord(rows_->GetRecord(Variant(int32_t{best})), Variant(int32_t{-1}));
  }
  return true;
}

bool TRecordTable::IsNewPlayer(const std::string& player) {
  const int count = rows_->GetCount();
  for (int i = 0; i < count; ++i) {
    Ref<IRecord> row = rows_->GetRecord(Variant(int32_t{i}));
    // Rows marked constant never count as the player's.
    if (ParamText(row->GetParams().get(), "Player") == player && !IsConstant(row.get()))
      return false;
  }
  return true;
}

// --- TRecordTableCollection ---

Ref<IRecordTable> TRecordTableCollection::GetRecordTable(const Variant& key) {
  return Query<IRecordTable>(items_.GetItem(key));
}

void TRecordTableCollection::AddRecordTable(const Ref<IRecordTable>& table) {
  // Tables are keyed by their name; a null table is ignored.
  if (table) items_.Add(Ref<IInterface>(table.get()), false, table->GetName());
}

// --- THighScores ---

void THighScores::Init() {
  TPersistObject::Init();
  element_tag_ = "highscores";
  tables_ = Create<TRecordTableCollection>();
}

void THighScores::SetParam(const std::string& name, const std::string& value) {
  TPersistObject::SetParam(name, value);
  if (name == "record_table") {
    // The item's value is the table's definition text, so every table and its maximum exist before
    // any file is read.
    Ref<TRecordTable> table = Create<TRecordTable>(value);
    tables_->AddRecordTable(Ref<IRecordTable>(table.get()));
  }
}

void THighScores::Load(IHierStorage* node) {
  LoadProperties(node);
}

void THighScores::LoadProperties(IHierStorage* node) {
  TPersistObject::LoadProperties(node);
  if (!node) return;
  Ref<IHierStorage> tables = node->GetChild("recordtables", 0);
  if (!tables) return;
  const int count = tables->GetChildCount("recordtable");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> element = tables->GetChild("recordtable", i);
    // Stored tables are matched only to defined ones; a name the definition lacks is skipped and
    // no table is made from the file.
    if (Ref<IRecordTable> table = Table(ReadStringAttr(element.get(), "name")))
      LoadObject(table.get(), element.get());
  }
}

void THighScores::SaveProperties(IHierStorage* node) {
  TPersistObject::SaveProperties(node);
  if (!node) return;
  Ref<IHierStorage> tables = node->AddChild("recordtables");
  if (!tables) return;
  const int count = tables_->GetCount();
  for (int i = 0; i < count; ++i) {
    Ref<IRecordTable> table = tables_->GetRecordTable(Variant(int32_t{i}));
    // Every table is written, including empty ones, in definition order.
    if (Ref<IHierStorage> child = tables->AddChild("recordtable"))
      SaveObject(table.get(), child.get());
  }
}

Ref<IRecordTableCollection> THighScores::GetRecordTables() {
  return Ref<IRecordTableCollection>(tables_.get());
}

Ref<IRecordTable> THighScores::Table(const std::string& name) {
  return tables_->GetRecordTable(Variant(name));
}

bool THighScores::QualifiesScore(int32_t score, const std::string& table_name) {
  Ref<IRecordTable> table = Table(table_name);
  // An unknown table name gives false, as the other table methods here give null or false.
  return table && table->QualifiesScore(score);
}

Ref<IRecord> THighScores::AddRecord(const Ref<IParamCollection>& params,
                                    const std::string& table_name) {
  Ref<IRecordTable> table = Table(table_name);
  return table ? table->AddRecord(params) : nullptr;
}

Ref<IRecord> THighScores::AddRecordIfNewPlayer(const Ref<IParamCollection>& params,
                                               const std::string& table_name) {
  Ref<IRecordTable> table = Table(table_name);
  return table ? table->AddRecordIfNewPlayer(params) : nullptr;
}

bool THighScores::AddOrUpdateRecord(const Ref<IParamCollection>& params,
                                    const std::string& table_name) {
  Ref<IRecordTable> table = Table(table_name);
  return table && table->AddOrUpdateRecord(params);
}

void THighScores::ClearAllTables() {
  const int count = tables_->GetCount();
  // Only rows are cleared; the tables, their maximums and structures remain.
  for (int i = 0; i < count; ++i) tables_->GetRecordTable(Variant(int32_t{i}))->ClearRecords();
}

void THighScores::ResetAllLastInserted() {
  const int count = tables_->GetCount();
  for (int i = 0; i < count; ++i) tables_->GetRecordTable(Variant(int32_t{i}))->ResetLastInserted();
}

void THighScores::LoadHighScores(IEngine* engine, bool from_application_folder) {
  TPlayerFileSource source;
  source.file_name = gHighScoresFileName;
  source.key = gHighScoresCryptKey;
  source.root_name = "highscores";
  source.application_fallback = true;
  source.from_application_folder = from_application_folder;
  source.require_existing = false;
  // The outcome is kept for LastLoadStatus, and file_state_ is passed to both loading and saving;
  // the read data goes through LoadProperties, so it fills only defined tables.
  load_status_ = LoadPlayerFile(engine, source, file_state_,
                                [this](IHierStorage* root) { LoadProperties(root); });
}

bool THighScores::SaveHighScores(IEngine* engine) {
  // The cast picks the IHighScores base as the object that is written.
  return SavePlayerFile(engine, gHighScoresFileName, gHighScoresCryptKey, "highscores",
                        Ref<IInterface>(static_cast<IHighScores*>(this)), file_state_);
}

void TRecord::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TRecord*>(&target);
  // A target of another type gets only the base part.
  if (!t) return;
  CopyCollection(params_, t->params_);
}

void TRecordTable::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<TRecordTable*>(&target);
  if (!t) return;
  CopyCollection(rows_, t->rows_);
  t->record_structure_ = record_structure_;
  t->max_records_ = max_records_;
  // The mark is copied too, so the copy marks the same index.
  t->last_inserted_ = last_inserted_;
}

void THighScores::CopyTo(TNamedObject& target) const {
  TPersistObject::CopyTo(target);
  auto* t = dynamic_cast<THighScores*>(&target);
  if (!t) return;
  CopyCollection(tables_, t->tables_);
  t->load_status_ = load_status_;
  t->file_state_ = file_state_;
}

}  // namespace zk
