#include <SDL.h>

#include "engine/platform/audio_output.h"
#include "engine/platform/mixer.h"

namespace zk {
namespace {

class TSdlAudioOutput final : public IAudioOutput {
 public:
  ~TSdlAudioOutput() override { Close(); }

  bool Open(TMixer& mixer) override {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, the callback always sees
    // stereo float at the mixing rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      QuitAudio();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    QuitAudio();
  }

 private:
  // Leaves SDL's audio subsystem; when nothing else of SDL is in use any more, leaves SDL as a
  // whole, which also releases what SDL holds beyond its subsystems (its D-Bus connection).
  static void QuitAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  static void Callback(void* user, Uint8* stream, int len) {
    static_cast<TMixer*>(user)->Render(reinterpret_cast<float*>(stream),
                                       std::size_t(len) / (2 * sizeof(float)));
  }

  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<IAudioOutput> CreateSdlAudioOutput() {
  return std::make_unique<TSdlAudioOutput>();
}

}  // namespace zk
