/*
 * Defines the shell's process-wide settings with their initial values. ResetShellSettings assigns
 * exactly those values again, so the initializers here and the reset must be changed together, or
 * tests that reset would start from values the program never had.
 */
#include "shell/shell_settings.h"

namespace zk {

std::string gUsersFileName = "users.dat";
std::string gUsersCryptKey;
std::string gLevelRecordsFileName = "records.dat";
std::string gLevelRecordsCryptKey;
std::string gHighScoresFileName = "highscores.dat";
std::string gHighScoresCryptKey;
std::string gLevelRecordTablesDef;
std::string gRecordTablesDef;
std::string gGlobalOptionNames;
std::string gCreateNewUserText = "%CreateNewUser%";

void ResetShellSettings() {
  gUsersFileName = "users.dat";
  gUsersCryptKey.clear();
  gLevelRecordsFileName = "records.dat";
  gLevelRecordsCryptKey.clear();
  gHighScoresFileName = "highscores.dat";
  gHighScoresCryptKey.clear();
  gLevelRecordTablesDef.clear();
  gRecordTablesDef.clear();
  gGlobalOptionNames.clear();
  gCreateNewUserText = "%CreateNewUser%";
}

}  // namespace zk
