#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zk {

class TMixer;

// Where the mixer's audio goes. An output pulls from one mixer between Open and Close.
class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // Starts pulling audio from mixer, which must stay alive until Close. False when there is no
  // device to play on; the output then stays closed.
  virtual bool Open(TMixer& mixer) = 0;
  // Stops pulling; once it returns, the mixer is not called again. Closing a closed output is fine.
  virtual void Close() = 0;
};

// SDL's default audio device at the mixing rate, stereo float; SDL converts for the hardware and
// its callback thread renders from the mixer. Open answers false without an audio device.
std::unique_ptr<IAudioOutput> CreateSdlAudioOutput();

// No device: audio is rendered only when the owner says that time has passed (the virtual clock of
// tests and headless runs), and can be kept for reading.
class THeadlessAudioOutput final : public IAudioOutput {
 public:
  bool Open(TMixer& mixer) override;
  void Close() override;

  // Renders the frames that ms more milliseconds of time produce; the fractions of frames carry
  // over, so many short steps render exactly what one long step does. Nothing while closed.
  void Advance(std::uint32_t ms);
  // Renders exactly frames frames. Nothing while closed.
  void RenderFrames(std::size_t frames);
  // While capture is on, rendered frames are kept (interleaved stereo) until taken.
  void SetCapture(bool on) { capture_ = on; }
  std::vector<float> TakeCaptured() { return std::exchange(captured_, {}); }

 private:
  TMixer* mixer_ = nullptr;
  std::uint64_t elapsed_ms_ = 0;
  bool capture_ = false;
  std::vector<float> captured_, buffer_;
};

}  // namespace zk
