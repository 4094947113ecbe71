#pragma once

#include <cstdint>

namespace zk {

// The one process-wide pseudo-random generator (PCG32: 64-bit state, 32-bit output). Every
// random choice of the program draws from it, in the order the calls are made. It starts from
// a fixed seed; the application seeds it from the clock, tests with a number of their own.
// Not thread-safe: everything runs on the main thread.

// Restarts the sequence; the same seed gives the same draws.
void SeedRandom(uint64_t seed) noexcept;

// One 32-bit draw.
uint32_t RandomUInt32() noexcept;

// One 32-bit draw scaled by 2^-32: a number in [0, 1).
double Random() noexcept;

// An integer from 0 to n - 1 from one 32-bit draw; 0 (without a draw) when n <= 0.
int32_t RandomInt(int32_t n) noexcept;

}  // namespace zk
