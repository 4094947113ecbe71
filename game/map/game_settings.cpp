#include "game/map/game_settings.h"

#include "engine/settings.h"

namespace zk {

void InitGameSettings() {
  gMainDataFile = "data\\ini\\Zimbrok.ini";
  gProductName = "Zimbrokmac";
  gOptionsCryptKey = "d6dmtta6hipvyvcgb2kep24do";
  gMainDataCryptKey = "9gk85zvl07xi5cxiltkd";
}

}  // namespace zk
