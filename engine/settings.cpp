#include "engine/settings.h"

namespace zk {

std::string gMainDataFile;
std::string gMainDataCryptKey;
std::string gProductName = "Product";
std::string gOptionsCryptKey;
std::string gMakerName = "Pellucor";
std::string gListSeparator = ";";
bool gClickCounts = true;
int32_t gMusicCrossFadeTime = 2000;
int32_t gMusicDuckingFadeTime = 100;

void ResetEngineSettings() {
  gMainDataFile.clear();
  gMainDataCryptKey.clear();
  gProductName = "Product";
  gOptionsCryptKey.clear();
  gMakerName = "Pellucor";
  gListSeparator = ";";
  gClickCounts = true;
  gMusicCrossFadeTime = 2000;
  gMusicDuckingFadeTime = 100;
}

}  // namespace zk
