/*
 * Init opens the output onto the mixer and unpauses it; Free undoes this, closing the output
 * first.
 */
#include "engine/platform/audio_device.h"

namespace zk {

TAudioDevice::TAudioDevice(std::unique_ptr<IAudioOutput> output) : output_(std::move(output)) {}

TAudioDevice::~TAudioDevice() {
  Free();
}

bool TAudioDevice::Init() {
  if (initialized_) return true;
  if (!output_ || !output_->Open(mixer_)) return false;
  mixer_.Start();
  initialized_ = true;
  return true;
}

void TAudioDevice::Free() {
  if (!initialized_) return;
  // Close comes first so that no render runs while the sounds are freed.
  output_->Close();
  mixer_.FreeAll();
  initialized_ = false;
}

}  // namespace zk
