/*
 * Records each play and stop request as one line of text in sounds, so tests can compare the order
 * of sound calls.
 */
#include "widget_test_util.h"

namespace zk::test {

uint32_t TFakeEngine::PlaySound(ISound* sound) {
  sounds.push_back("play " + sound->GetName() + " " + std::to_string(sound->GetPan()) + " " +
                   std::to_string(sound->GetVolume()));
  return 42;
}

void TFakeEngine::StopSound(ISound* sound) {
  sounds.push_back("stop " + sound->GetName());
}

}  // namespace zk::test
