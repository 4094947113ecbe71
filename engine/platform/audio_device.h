#pragma once

#include <memory>

#include "engine/platform/audio_output.h"
#include "engine/platform/mixer.h"

namespace zk {

// The audio system as the engine starts and stops it: one mixer playing through one output.
class TAudioDevice {
 public:
  explicit TAudioDevice(std::unique_ptr<IAudioOutput> output);
  ~TAudioDevice();
  TAudioDevice(const TAudioDevice&) = delete;
  TAudioDevice& operator=(const TAudioDevice&) = delete;

  // Opens the output at the mixing rate with output running; false when there is no device, and
  // then nothing is heard. Calling it again while open answers true.
  bool Init();
  // Closes the output and frees every sample, channel and music.
  void Free();
  bool IsInitialized() const { return initialized_; }

  // Resume and pause all output; paused channels keep their places and slides stand still.
  void Start() { mixer_.Start(); }
  void Pause() { mixer_.Pause(); }

  TMixer& Mixer() { return mixer_; }
  IAudioOutput& Output() { return *output_; }

 private:
  TMixer mixer_;
  std::unique_ptr<IAudioOutput> output_;
  bool initialized_ = false;
};

}  // namespace zk
