#pragma once

// Small helpers for tests that build surfaces word by word.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/surface.h"

namespace zk::test {

// A W x H surface whose every word is Fill (written raw, alpha byte included).
inline Ref<TSurface> MakeSurface(int32_t w, int32_t h, bool has_alpha, uint32_t fill = 0) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(w, h);
  s->SetHasAlpha(has_alpha);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *s->GetPixelAddress(x, y) = fill;
  return s;
}

// A W x H surface holding Words row by row.
inline Ref<TSurface> MakeSurface(int32_t w, int32_t h, bool has_alpha,
                                 const std::vector<uint32_t>& words) {
  Ref<TSurface> s = MakeSurface(w, h, has_alpha);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *s->GetPixelAddress(x, y) = words[y * w + x];
  return s;
}

// Every word of a surface, row by row.
inline std::vector<uint32_t> Words(ISurface& s) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < s.GetHeight(); ++y)
    for (int32_t x = 0; x < s.GetWidth(); ++x) out.push_back(*s.GetPixelAddress(x, y));
  return out;
}

// Random pixels that favour the values where formulas change: channels 0, 1, 127, 128, 254
// and 255 half of the time.
class TPixelRandom {
 public:
  explicit TPixelRandom(uint32_t seed) : gen_(seed) {}
  int Channel() {
    static constexpr int kEdges[] = {0, 1, 127, 128, 254, 255};
    if (gen_() & 1) return kEdges[gen_() % 6];
    return static_cast<int>(gen_() & 0xFF);
  }
  uint32_t Pixel() {
    return static_cast<uint32_t>(Channel()) << 24 | static_cast<uint32_t>(Channel()) << 16 |
           static_cast<uint32_t>(Channel()) << 8 | static_cast<uint32_t>(Channel());
  }
  std::vector<uint32_t> Pixels(size_t n) {
    std::vector<uint32_t> v(n);
    for (auto& p : v) p = Pixel();
    return v;
  }
  uint32_t Below(uint32_t n) { return gen_() % n; }

 private:
  std::mt19937 gen_;
};

}  // namespace zk::test
