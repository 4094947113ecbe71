#pragma once

#include <string>

namespace zk {

// Process-wide settings of the game shell. They hold the values below until the game's start-up
// (InitGameSettings) assigns the game's own, before the application is created.

// The player's files in the user data folder: bare file names (the folder is added when a file
// is read or written) and their cipher keys. An empty key keeps that file as plain XML text.
extern std::string gUsersFileName;         // user profiles, "users.dat"
extern std::string gUsersCryptKey;         // empty until set
extern std::string gLevelRecordsFileName;  // level records, "records.dat"
extern std::string gLevelRecordsCryptKey;  // empty until set
extern std::string gHighScoresFileName;    // high scores, "highscores.dat"
extern std::string gHighScoresCryptKey;    // empty until set

// Definition texts of the record stores: "level_record_table={name=...}" items for the level
// records, "record_table={name=...\max_records=...\record_structure={param=...}}" items for
// the high scores. Empty until set.
extern std::string gLevelRecordTablesDef;
extern std::string gRecordTablesDef;

// The game parameters kept in the options file shared by all users: each name with a ";"
// before and after it (";FullScreenMode;MusicVolume;"). Empty until set.
extern std::string gGlobalOptionNames;

// The list entry that stands for creating a new user profile (language references in it are
// expanded where it is shown), "%CreateNewUser%".
extern std::string gCreateNewUserText;

// Gives every setting above its initial value again (tests).
void ResetShellSettings();

}  // namespace zk
