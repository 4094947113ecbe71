#include "engine/register_engine.h"

#include "engine/resource.h"
#include "engine/sound_resource.h"

namespace zk {

void RegisterEngineClasses() {
  // "ImageResource", "FontResource", "FontSubstituteResource".
  RegisterResourceClasses();
  // "SoundResource", "MusicResource", "SoundGroupResource", "MusicGroupResource", "Music",
  // "Sound".
  RegisterSoundClasses();
}

}  // namespace zk
