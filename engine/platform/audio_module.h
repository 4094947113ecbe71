#pragma once

#include <cstddef>
#include <memory>

struct openmpt_module;

namespace zk {

// One module music (MOD, XM, S3M, IT, MO3 and the other tracker formats libopenmpt reads),
// rendered on demand as interleaved stereo float at the mixing rate.
class TModulePlayer {
 public:
  // Null when the data is no module. With loop the song repeats forever; with ramp, volume changes
  // inside the song are ramped to avoid clicks.
  static std::unique_ptr<TModulePlayer> Load(const void* data, std::size_t size, bool loop,
                                             bool ramp);
  ~TModulePlayer();
  TModulePlayer(const TModulePlayer&) = delete;
  TModulePlayer& operator=(const TModulePlayer&) = delete;

  // Renders up to frames frames into stereo; fewer only when a song that does not loop ends.
  std::size_t Render(float* stereo, std::size_t frames);
  // Back to the start of the song.
  void Rewind();

 private:
  explicit TModulePlayer(openmpt_module* mod) : mod_(mod) {}
  openmpt_module* mod_;
};

}  // namespace zk
