/*
 * Tests DecodeSound, which turns WAV or Ogg bytes into a TPcm of interleaved float samples at
 * kMixRate and returns whether it succeeded. Input comes from helpers that build WAVs in memory or
 * read sound files kept with the sources. Conversions are checked through sample levels and frame
 * counts. Refusals are checked to leave the output untouched, to request no memory near the size a
 * damaged chunk claims, and to stay inside truncated input.
 */
#include "engine/platform/audio_decode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/platform/mixer.h"
#include "support/test_sounds.h"

namespace zk {
namespace {

TEST(AudioDecodeTest, WavAtTheMixingRateIsTakenAsIs) {
  auto wav = test::MakeWav(kMixRate, 1, 16, {0, 16384, -16384, 32767, -32768});
  TPcm pcm;
  ASSERT_TRUE(DecodeSound(wav.data(), wav.size(), pcm));
  EXPECT_EQ(pcm.channels, 1);
  ASSERT_EQ(pcm.Frames(), 5u);
  // 16-bit samples are divided by 32768: 16384 gives exactly 0.5 and -32768 exactly -1.0.
  EXPECT_EQ(pcm.samples[1], 0.5f);
  EXPECT_EQ(pcm.samples[2], -0.5f);
  EXPECT_EQ(pcm.samples[4], -1.0f);
}

TEST(AudioDecodeTest, OtherRatesAndLayoutsAreConverted) {
  struct Case {
    // value is the raw sample written to every channel of every frame, and level is what it should
    // become: 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5, and
    // -8192 / 32768 = -0.25.
    int rate, channels, bits, value;
    int out_channels;
    float level;
  } cases[] = {
      {22050, 2, 8, 192, 2, 0.5f},  // 8-bit unsigned, upsampled
      {11025, 1, 16, -8192, 1, -0.25f},
      {48000, 1, 16, 16384, 1, 0.5f},  // downsampled
      {44100, 4, 16, 16384, 2, 0.5f},  // quad folded into stereo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    // A tenth of a second at the source rate, so the output should hold about kMixRate / 10 frames
    // whatever that rate is.
    const int frames = c.rate / 10;
    auto wav = test::MakeWav(c.rate, c.channels, c.bits,
                             std::vector<int>(std::size_t(frames * c.channels), c.value));
    TPcm pcm;
    ASSERT_TRUE(DecodeSound(wav.data(), wav.size(), pcm));
    EXPECT_EQ(pcm.channels, c.out_channels);
    EXPECT_NEAR(double(pcm.Frames()), kMixRate / 10.0, 4);
    // Away from the edges, where resampling filters settle, a constant stays that constant.
    const std::size_t mid = pcm.Frames() / 2 * std::size_t(pcm.channels);
    // The sample has the same sign as the expected level, then lies within 0.1 of it.
    EXPECT_GT(pcm.samples[mid] * c.level, 0.0f);
    EXPECT_NEAR(pcm.samples[mid], c.level, 0.1);
  }
}

TEST(AudioDecodeTest, TheGameSoundsDecode) {
  struct Case {
    const char* file;
    int channels;
    double seconds;
  } cases[] = {
      {"data/sounds/click.wav", 1, 0.06},  {"data/sounds/whoosh.wav", 1, 0.4},
      {"data/sounds/chime.ogg", 2, 0.6},   {"data/sounds/fanfare.ogg", 1, 0.54},
      {"data/music/pad_loop.ogg", 2, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto bytes = test::ReadSourceFile(c.file);
    ASSERT_FALSE(bytes.empty());
    TPcm pcm;
    ASSERT_TRUE(DecodeSound(bytes.data(), bytes.size(), pcm));
    EXPECT_EQ(pcm.channels, c.channels);
    // The length may differ from the expected seconds by 0.2 percent of one second's frames.
    EXPECT_NEAR(double(pcm.Frames()), c.seconds * kMixRate, 0.002 * kMixRate);
    float peak = 0;
    // Peak absolute sample: above 0.1 shows real sound, and at most 1.0 shows no overshoot.
    for (float v : pcm.samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
  }
}

TEST(AudioDecodeTest, DamagedOrForeignDataIsRefusedAndLeavesTheOutputAlone) {
  auto wav = test::ConstantWav(16384, 100);
  auto ogg = test::ReadSourceFile("data/sounds/chime.ogg");
  ASSERT_FALSE(ogg.empty());
  auto tune = test::ReadSourceFile("data/music/tune.mod");
  auto no_data = test::MakeWav(kMixRate, 1, 16, {});
  auto bad_format = wav;
  bad_format[20] = 0x55;  // format tag: unknown
  // 12 bytes: the RIFF header alone.
  std::vector<std::uint8_t> riff_only(wav.begin(), wav.begin() + 12);
  std::vector<std::uint8_t> ogg_head(ogg.begin(), ogg.begin() + 200);
  // Starts like an Ogg stream but holds nothing else.
  const std::string junk = "OggS but nothing else of the kind";
  struct Case {
    const char* name;
    const void* data;
    std::size_t size;
  } cases[] = {
      {"empty", wav.data(), 0},
      {"null", nullptr, 10},
      {"junk", junk.data(), junk.size()},
      {"module", tune.data(), tune.size()},
      {"wav without samples", no_data.data(), no_data.size()},
      {"wav of unknown format", bad_format.data(), bad_format.size()},
      {"riff header only", riff_only.data(), riff_only.size()},
      {"ogg cut after its first page", ogg_head.data(), ogg_head.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPcm pcm;
    // 7 marks the output: a refusal must leave channels at 7 and samples empty.
    pcm.channels = 7;
    EXPECT_FALSE(DecodeSound(c.data, c.size, pcm));
    EXPECT_EQ(pcm.channels, 7);
    EXPECT_TRUE(pcm.samples.empty());
  }
}

// SDL's allocator with a record of the largest request: the decoder allocates what a WAV
// chunk header claims unless the claim is checked first.
struct TLargestSdlAllocation {
  // Saves SDL's current functions and installs wrappers that forward to them while recording the
  // largest size requested; calloc counts count * n.
  TLargestSdlAllocation() {
    SDL_GetMemoryFunctions(&old_malloc, &old_calloc, &old_realloc, &old_free);
    largest = 0;
    SDL_SetMemoryFunctions(
        [](size_t n) {
          largest = std::max(largest, n);
          return old_malloc(n);
        },
        [](size_t count, size_t n) {
          largest = std::max(largest, count * n);
          return old_calloc(count, n);
        },
        [](void* p, size_t n) {
          largest = std::max(largest, n);
          return old_realloc(p, n);
        },
        [](void* p) { old_free(p); });
  }
  // Puts the saved functions back, so SDL allocations after the record ends are no longer watched.
  ~TLargestSdlAllocation() {
    SDL_SetMemoryFunctions(old_malloc, old_calloc, old_realloc, old_free);
  }

  // Static, because the wrappers are passed to SDL as plain function pointers and cannot capture
  // anything.
  static inline SDL_malloc_func old_malloc;
  static inline SDL_calloc_func old_calloc;
  static inline SDL_realloc_func old_realloc;
  static inline SDL_free_func old_free;
  static inline size_t largest = 0;
};

// A WAV whose chunks claim more bytes than the file holds is damaged: refused before anything
// the size of the claim is allocated.
TEST(AudioDecodeTest, ChunkSizesBeyondTheFileAreRefusedBeforeAllocating) {
  auto wav = test::MakeWav(22050, 1, 16, std::vector<int>(10, 100));
  // 10 mono 16-bit samples are 20 data bytes, so the other 44 bytes are headers; the data size at
  // offset 40 is 20, and a claim of 21 is one byte more than the file holds.
  ASSERT_EQ(wav.size(), 64u);
  struct Case {
    const char* name;
    std::size_t at;  // offset of the 32-bit size to patch
    std::uint32_t claim;
    std::size_t keep;  // bytes of the file kept
  } cases[] = {
      {"data chunk claims 3.7 GB", 40, 0xDC000000u, 63},
      {"data chunk one byte too long", 40, 21, 64},
      {"format chunk claims 2 GB", 16, 0x80000000u, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bad = wav;
    // Writes the claim little-endian: byte i holds bits 8i to 8i+7, so a claim of 21 becomes 21,
    // 0, 0, 0.
    for (int i = 0; i < 4; ++i) bad[c.at + std::size_t(i)] = std::uint8_t(c.claim >> (8 * i));
    // The first case also drops the last byte, so the file holds even less than its header says.
    bad.resize(c.keep);
    TPcm pcm;
    TLargestSdlAllocation record;
    EXPECT_FALSE(DecodeSound(bad.data(), bad.size(), pcm));
    // No request may reach 1 MiB.
    EXPECT_LT(record.largest, std::size_t{1} << 20);
  }
}

TEST(AudioDecodeTest, TruncatedFilesNeverReadPastTheirEnd) {
  // Whatever a cut file yields, it decodes inside its bytes (the sanitizers watch) and never more
  // than the whole file.
  for (const char* file : {"data/sounds/chime.ogg", "data/sounds/whoosh.wav"}) {
    auto whole = test::ReadSourceFile(file);
    TPcm full;
    ASSERT_TRUE(DecodeSound(whole.data(), whole.size(), full));
    // Cuts at a third, at a half, and one byte short of the whole.
    for (std::size_t cut : {whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
      SCOPED_TRACE(testing::Message() << file << " cut at " << cut);
      std::vector<std::uint8_t> part(whole.begin(), whole.begin() + long(cut));
      TPcm pcm;
      // A cut file may be refused or decode in part; a success must not yield more frames than the
      // whole file.
      if (DecodeSound(part.data(), part.size(), pcm)) {
        EXPECT_LE(pcm.Frames(), full.Frames());
      }
    }
  }
}

}  // namespace
}  // namespace zk
