#include "game/common/game_settings.h"

#include <string>

#include "core/languages.h"
#include "engine/settings.h"
#include "shell/shell_settings.h"

namespace zk {

namespace {

// One high-score table of the definition text: a name, its number of rows and the row
// structure every table shares.
std::string RecordTableItem(const std::string& name, const char* max_records) {
  return "\\record_table={name=" + name + "\\max_records=" + max_records +
         "\\record_structure={param=Score\\param=Player}}";
}

std::string RecordTablesDef() {
  std::string text;
  for (const char* location :
       {"north_america", "australia", "south_america", "europe", "asia", "africa", "arctica"})
    text += RecordTableItem(location, "3");
  for (const char* location :
       {"north_america", "asia", "south_america", "europe", "africa", "australia", "arctica"})
    text += RecordTableItem(std::string("online_") + location, "10");
  return text;
}

}  // namespace

void InitGameSettings() {
  gMainDataFile = "data\\ini\\Zimbrok.ini";
  gProductName = "Zimbrokmac";
  gOptionsCryptKey = "d6dmtta6hipvyvcgb2kep24do";
  gMainDataCryptKey = "9gk85zvl07xi5cxiltkd";
  gUsersCryptKey = "5fdeuffllub7poklq9o";
  gLevelRecordsCryptKey = "MGEDHhlo5NMMrnaKBlz9L7uh";
  gHighScoresCryptKey = "8b47nevkjg8b50z6imzyeh2c";
  gUsersFileName = "users.dat";
  gRecordTablesDef = RecordTablesDef();
  gGlobalOptionNames = ";FullScreenMode;MusicVolume;SoundVolume;ShowHints;WideScreenMode;";
  // Expanded with the languages known now. At program start none is loaded yet and the
  // expansion is empty: the reference is kept then, so that the profile list expands it
  // when it shows the entry.
  AssignTranslated(gCreateNewUserText, "%CreateNewUser%");
  if (gCreateNewUserText.empty()) gCreateNewUserText = "%CreateNewUser%";
}

}  // namespace zk
