/*
 * Defines the engine's process-wide settings with their initial values; ResetEngineSettings
 * assigns those same values again, so the two places must change together.
 */
#include "engine/settings.h"

namespace zk {

std::string gMainDataFile;
std::string gMainDataCryptKey;
std::string gProductName = "Product";
std::string gOptionsCryptKey;
std::string gMakerName = "Pellucor";
std::string gListSeparator = ";";
bool gClickCounts = true;

void ResetEngineSettings() {
  gMainDataFile.clear();
  gMainDataCryptKey.clear();
  gProductName = "Product";
  gOptionsCryptKey.clear();
  gMakerName = "Pellucor";
  gListSeparator = ";";
  gClickCounts = true;
}

}  // namespace zk
