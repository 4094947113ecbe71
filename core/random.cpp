#include "core/random.h"

namespace zk {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;  // odd: the stream

uint64_t g_state = 0x853c49e6748fea9bULL;

}  // namespace

void SeedRandom(uint64_t seed) noexcept {
  // PCG's own seeding: step once from zero, add the seed, step again.
  g_state = 0;
  RandomUInt32();
  g_state += seed;
  RandomUInt32();
}

uint32_t RandomUInt32() noexcept {
  uint64_t old = g_state;
  g_state = old * kMultiplier + kIncrement;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  uint32_t rot = static_cast<uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

double Random() noexcept {
  return RandomUInt32() * (1.0 / 4294967296.0);
}

int32_t RandomInt(int32_t n) noexcept {
  if (n <= 0) return 0;
  // The draw scaled to [0, n): one multiplication, no rejection loop, so every call takes
  // exactly one draw.
  return static_cast<int32_t>((static_cast<uint64_t>(RandomUInt32()) * static_cast<uint32_t>(n)) >>
                              32);
}

}  // namespace zk
