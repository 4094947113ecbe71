/*
 * Writes this game's data file path, product name and five file keys into the engine and shell
 * globals, overwriting whatever they held before.
 */
#include "game/map/game_settings.h"

#include "engine/settings.h"
#include "shell/shell_settings.h"

namespace zk {

void InitGameSettings() {
  gMainDataFile = "data\\ini\\Zimbrok.ini";
  gProductName = "Zimbrokmac";
  gOptionsCryptKey = "d6dmtta6hipvyvcgb2kep24do";
  gMainDataCryptKey = "9gk85zvl07xi5cxiltkd";
  gUsersCryptKey = "5fdeuffllub7poklq9o";
  gLevelRecordsCryptKey = "MGEDHhlo5NMMrnaKBlz9L7uh";
  gHighScoresCryptKey = "8b47nevkjg8b50z6imzyeh2c";
}

}  // namespace zk
