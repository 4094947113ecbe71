#include "engine/platform/audio_decode.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/platform/mixer.h"

namespace zk {
namespace {

bool StartsWith(const void* data, std::size_t size, std::size_t at, const char* magic) {
  std::size_t n = std::strlen(magic);
  return size >= at + n && std::memcmp(static_cast<const char*>(data) + at, magic, n) == 0;
}

// Converts len bytes of interleaved audio into out at the mixing rate, keeping mono and folding
// anything wider into stereo.
bool ConvertToMixFormat(SDL_AudioFormat format, int channels, int rate, const std::uint8_t* bytes,
                        std::size_t len, TPcm& out) {
  if (channels < 1 || channels > 255 || rate < 1) return false;
  const int out_channels = channels == 1 ? 1 : 2;
  const std::size_t frame_bytes = std::size_t(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  if (frame_bytes == 0) return false;
  const std::size_t frames_in = len / frame_bytes;
  if (frames_in == 0) return false;
  // Checked before anything is allocated: the converted size, rounded up, must stay in bounds.
  const double frames_out = double(frames_in) * kMixRate / rate + 1;
  if (frames_out * out_channels * sizeof(float) > double(kMaxDecodedSoundBytes)) return false;

  TPcm pcm;
  pcm.channels = out_channels;
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_F32SYS,
                                      Uint8(out_channels), kMixRate);
  if (built < 0) return false;
  const std::size_t in_bytes = frames_in * frame_bytes;
  if (built == 0) {
    pcm.samples.resize(in_bytes / sizeof(float));
    std::memcpy(pcm.samples.data(), bytes, in_bytes);
  } else {
    // The conversion runs in place over the whole sound at once, so the resampler sees both ends.
    if (cvt.len_mult < 1 || double(in_bytes) * cvt.len_mult > double(INT_MAX)) return false;
    std::vector<std::uint8_t> work(in_bytes * std::size_t(cvt.len_mult));
    std::memcpy(work.data(), bytes, in_bytes);
    cvt.buf = work.data();
    cvt.len = int(in_bytes);
    if (SDL_ConvertAudio(&cvt) != 0 || cvt.len_cvt < 0) return false;
    const std::size_t out_bytes = std::size_t(cvt.len_cvt);
    if (out_bytes > kMaxDecodedSoundBytes) return false;
    pcm.samples.resize(out_bytes / sizeof(float) / out_channels * out_channels);
    std::memcpy(pcm.samples.data(), work.data(), pcm.samples.size() * sizeof(float));
  }
  if (pcm.Frames() == 0) return false;
  out = std::move(pcm);
  return true;
}

std::uint32_t ReadLe32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Whether every chunk of the RIFF file lies within its bytes: SDL's reader allocates what a
// chunk header claims before it reads the chunk. Only the pad byte of the last chunk may be
// missing.
bool WavChunksFit(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t at = 12;  // after "RIFF", the RIFF size and "WAVE"
  bool has_data = false;
  while (at + 8 <= size) {
    const std::uint64_t length = ReadLe32(bytes + at + 4);
    if (std::memcmp(bytes + at, "data", 4) == 0) has_data = true;
    if (length > size - at - 8) return false;
    at += 8 + std::size_t(length) + (length & 1);
  }
  return has_data;
}

bool DecodeWav(const void* data, std::size_t size, TPcm& out) {
  if (size > std::size_t(INT_MAX)) return false;
  if (!WavChunksFit(data, size)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  if (!rw) return false;
  SDL_AudioSpec wav_format{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &buf, &len)) return false;
  bool ok =
      ConvertToMixFormat(wav_format.format, wav_format.channels, wav_format.freq, buf, len, out);
  SDL_FreeWAV(buf);
  return ok;
}

struct MemoryFile {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
};

std::size_t MemRead(void* ptr, std::size_t size, std::size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  if (size == 0) return 0;
  std::size_t n = std::min(count, (f->size - f->pos) / size);
  std::memcpy(ptr, f->data + f->pos, n * size);
  f->pos += n * size;
  return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? ogg_int64_t(f->pos)
                     : whence == SEEK_END ? ogg_int64_t(f->size)
                                          : -1;
  if (base < 0) return -1;
  ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(f->size)) return -1;
  f->pos = std::size_t(to);
  return 0;
}

long MemTell(void* source) {
  return long(static_cast<MemoryFile*>(source)->pos);
}

bool DecodeOgg(const void* data, std::size_t size, TPcm& out) {
  MemoryFile file{static_cast<const unsigned char*>(data), size, 0};
  ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
  struct Closer {
    OggVorbis_File* vf;
    ~Closer() { ov_clear(vf); }
  } closer{&vf};

  const vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1 || info->rate < 1 || info->rate > INT_MAX) return false;
  const int channels = info->channels;
  const long rate = info->rate;
  // Every link of a chained file must share the first one's layout: it is one sound to us.
  for (long link = 0; link < ov_streams(&vf); ++link) {
    const vorbis_info* li = ov_info(&vf, int(link));
    if (!li || li->channels != channels || li->rate != rate) return false;
  }
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total <= 0) return false;
  // The decoded data must fit before anything is allocated; the conversion checks its own output.
  if (double(total) * channels * sizeof(float) > double(kMaxDecodedSoundBytes)) return false;

  std::vector<float> interleaved;
  const std::size_t limit = std::size_t(total) * channels;
  // The length comes from the last page's header, which may lie: room for what a file of this
  // size plausibly holds is made at once, the rest as it decodes.
  interleaved.reserve(std::min(limit, size * 16));
  int bitstream = 0;
  for (;;) {
    float** planes = nullptr;
    long n = ov_read_float(&vf, &planes, 4096, &bitstream);
    if (n == OV_HOLE) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (interleaved.size() + std::size_t(n) * channels > limit) return false;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) interleaved.push_back(planes[c][i]);
  }
  return ConvertToMixFormat(AUDIO_F32SYS, channels, int(rate),
                            reinterpret_cast<const std::uint8_t*>(interleaved.data()),
                            interleaved.size() * sizeof(float), out);
}

}  // namespace

bool DecodeSound(const void* data, std::size_t size, TPcm& out) {
  if (!data) return false;
  if (StartsWith(data, size, 0, "RIFF") && StartsWith(data, size, 8, "WAVE"))
    return DecodeWav(data, size, out);
  if (StartsWith(data, size, 0, "OggS")) return DecodeOgg(data, size, out);
  return false;
}

}  // namespace zk
