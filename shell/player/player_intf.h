#pragma once

#include <cstdint>
#include <string>

#include "core/object.h"
#include "core/params.h"
#include "core/persist_collections.h"
#include "core/persist_intf.h"
#include "core/variant.h"

namespace zk {

class IEngine;  // engine/engine_intf.h

// The player's stores: user profiles, level records and high scores. Each keeps its data in
// memory for the whole run, reads its file of the user data folder once at start-up (Load*)
// and writes it when its owner asks (Save*). A load adds to what the store holds. A missing
// file leaves the store as it was; a damaged one keeps what loaded before the damage, and when
// it is the user's own it is copied aside before any save can replace it (see
// shell/player/player_files.h). A save answers whether the new file is in place; a failed save
// keeps the old file. Every load and save does nothing with a null engine.
//
// The game object makes them from their classes (shell/player/high_scores.h, level_records.h,
// user_profiles.h): Create<THighScores>(gRecordTablesDef), Create<TLevelRecords>(
// gLevelRecordTablesDef) and Create<TUserProfileCollection>() (settings in
// shell/shell_settings.h), and loads them at start-up in this order.

// --- User profiles ---

// One player: a name, named text values (progress, one-time flags, per-user settings) and a
// free text.
class IUserProfile : public virtual INamedObject {
 public:
  // The profile's own value list (the same one every time; changes through it change the
  // profile). Values read from the file are texts.
  virtual Ref<IParamCollection> GetParams() = 0;
  virtual std::string GetDataStorage() const = 0;
  virtual void SetDataStorage(const std::string& text) = 0;
};

// The profiles, in order, reached by position or by name (ASCII letter case aside), and the
// current one. ICollection::Delete keeps the current profile unless it is the one removed.
class IUserProfileCollection : public virtual ICollection {
 public:
  // An Int32 key is a position from 0, a text key a name; null when there is none.
  virtual Ref<IUserProfile> GetProfile(const Variant& key) = 0;
  virtual Ref<IUserProfile> GetCurrentProfile() = 0;
  // The profile of that name becomes current; an unknown or empty name leaves none current.
  virtual void SetCurrentProfile(const std::string& name) = 0;
  // The profile of that name, appended as a new empty profile when there is none. The current
  // profile does not change and nothing is saved.
  virtual Ref<IUserProfile> GetOrCreateProfile(const std::string& name) = 0;
  // Reads gUsersFileName of the user data folder (nothing when the user has none).
  virtual void LoadUserProfiles(IEngine* engine) = 0;
  virtual bool SaveUserProfiles(IEngine* engine) = 0;
};

// --- Level records ---

// The record of one level in one table: named values read and written as integers or texts.
class ILevelRecord : public virtual INamedObject {
 public:
  // Stores the value as its decimal text.
  virtual void SetIntParam(const std::string& name, int32_t value) = 0;
  virtual void SetStringParam(const std::string& name, const std::string& value) = 0;
  // The value as a whole number, or Default when its text is not one; without the value,
  // Default, which Create stores (as text) under Name.
  virtual int32_t GetIntParam(const std::string& name, int32_t default_value, bool create) = 0;
  virtual std::string GetStringParam(const std::string& name, const std::string& default_value,
                                     bool create) = 0;
  // The record's name as a whole number; -1 when it is not one.
  virtual int32_t GetLevelNumber() = 0;
  virtual Ref<IParamCollection> GetParams() = 0;
};

// A table's records, keyed by name (the level number's text).
class ILevelRecordCollection : public virtual ICollection {
 public:
  virtual Ref<ILevelRecord> GetLevelRecord(const Variant& key) = 0;
  // Appends the record under its name; throws Exception "Duplicate entry." when a record of
  // that name is present.
  virtual void AddLevelRecord(const Ref<ILevelRecord>& record) = 0;
};

// One named table of level records.
class ILevelRecordTable : public virtual INamedObject {
 public:
  virtual Ref<ILevelRecord> FindLevelRecord(int32_t level) = 0;
  // The level's record, appended when missing; every value of Values (when given) with a
  // non-empty name is then written into it, replacing a value of that name.
  virtual Ref<ILevelRecord> GetOrCreateLevelRecord(int32_t level,
                                                   const Ref<IParamCollection>& values) = 0;
};

class ILevelRecordTableCollection : public virtual ICollection {
 public:
  virtual Ref<ILevelRecordTable> GetLevelRecordTable(const Variant& key) = 0;
  // Appends the table under its name; a name already present is refused (nothing changes).
  virtual void AddLevelRecordTable(const Ref<ILevelRecordTable>& table) = 0;
};

// The level records: the tables its definition names, with their records.
class ILevelRecords : public virtual IInterface {
 public:
  virtual Ref<ILevelRecordTableCollection> GetLevelRecordTables() = 0;
  // The table's GetOrCreateLevelRecord; null when no table has that name.
  virtual Ref<ILevelRecord> GetOrCreateLevelRecord(const Ref<IParamCollection>& values,
                                                   const std::string& table_name,
                                                   int32_t level) = 0;
  // Reads gLevelRecordsFileName of the user data folder, or of the application folder when
  // the user has none.
  virtual void LoadLevelRecords(IEngine* engine) = 0;
  virtual bool SaveLevelRecords(IEngine* engine) = 0;
};

// --- High scores ---

// One row of a high-score table: the values its table's structure names ("Score", "Player",
// and "Const" = "yes" for a preset row that is never a player's own).
class IRecord : public virtual INamedObject {
 public:
  virtual Ref<IParamCollection> GetParams() = 0;
  // "Score" as a whole number; -1 without "Score" or when it is not a whole number.
  virtual int32_t GetScore() = 0;
};

// A table's rows, best first, keyed by the rows' generated names.
class IRecordCollection : public virtual ICollection {
 public:
  // Position from 0 or row name; null when there is none.
  virtual Ref<IRecord> GetRecord(const Variant& key) = 0;
  virtual void AppendRecord(const Ref<IRecord>& record) = 0;
  // Moves the row (found by its name) to a position; false when the list refuses.
  virtual bool MoveRecord(const Ref<IRecord>& record, const Variant& position) = 0;
};

// One named table: at most MaxRecords rows ordered by "Score", highest first, and the
// position of the row inserted or updated last.
class IRecordTable : public virtual INamedObject {
 public:
  virtual Ref<IRecordCollection> GetRecords() = 0;
  // -1 for none.
  virtual int32_t GetLastInsertedIndex() = 0;
  virtual void ResetLastInserted() = 0;
  // Whether a row of that score would enter the table now.
  virtual bool QualifiesScore(int32_t score) = 0;
  // A new row from Params' values when its "Score" qualifies; null otherwise.
  virtual Ref<IRecord> AddRecord(const Ref<IParamCollection>& params) = 0;
  // AddRecord, only for a "Player" that has no (non-constant) row yet.
  virtual Ref<IRecord> AddRecordIfNewPlayer(const Ref<IParamCollection>& params) = 0;
  // Updates the player's own row (even to a lower score) or adds one; false when the score
  // does not qualify, and after an update that left the order unchanged.
  virtual bool AddOrUpdateRecord(const Ref<IParamCollection>& params) = 0;
  virtual void ClearRecords() = 0;
};

class IRecordTableCollection : public virtual ICollection {
 public:
  virtual Ref<IRecordTable> GetRecordTable(const Variant& key) = 0;
  // Appends the table under its name; a name already present is refused (nothing changes).
  virtual void AddRecordTable(const Ref<IRecordTable>& table) = 0;
};

// The high scores: the tables its definition names. Each table operation takes the table's
// name last and answers false or null, changing nothing, when no table has that name.
class IHighScores : public virtual IInterface {
 public:
  virtual Ref<IRecordTableCollection> GetRecordTables() = 0;
  virtual bool QualifiesScore(int32_t score, const std::string& table_name) = 0;
  virtual Ref<IRecord> AddRecord(const Ref<IParamCollection>& params,
                                 const std::string& table_name) = 0;
  virtual Ref<IRecord> AddRecordIfNewPlayer(const Ref<IParamCollection>& params,
                                            const std::string& table_name) = 0;
  virtual bool AddOrUpdateRecord(const Ref<IParamCollection>& params,
                                 const std::string& table_name) = 0;
  virtual void ClearAllTables() = 0;
  virtual void ResetAllLastInserted() = 0;
  // Reads gHighScoresFileName of the user data folder, or of the application folder when the
  // user has none or FromApplicationFolder is set (the game passes false).
  virtual void LoadHighScores(IEngine* engine, bool from_application_folder) = 0;
  virtual bool SaveHighScores(IEngine* engine) = 0;
};

}  // namespace zk
