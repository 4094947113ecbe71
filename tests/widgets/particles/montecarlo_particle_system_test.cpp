#include "widgets/particles/montecarlo_particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "particle_test_util.h"

namespace zk {
namespace {

using test::DemoEffect;
using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

using System = Ref<TMonteCarloParticleSystem>;

// A widget that paints a fixed picture, row by row, at its anchor.
class TPictureBox : public TSingleWidget {
 public:
  void Draw(ISurface* target, int32_t x, int32_t y) override {
    for (int32_t j = 0; j < height_; ++j)
      for (int32_t i = 0; i < width_; ++i)
        target->SetPixel(x + i, y + j, pixels[static_cast<size_t>(j * width_ + i)]);
  }
  std::vector<uint32_t> pixels;
};

// A W x H picture at (Left, Top), attached to Screen.
Ref<TPictureBox> Picture(const Ref<TRecordingOwner>& screen, int32_t left, int32_t top, int32_t w,
                         int32_t h, std::vector<uint32_t> pixels) {
  Ref<TPictureBox> box = Create<TPictureBox>();
  box->SetWidth(w);
  box->SetHeight(h);
  box->SetAnchorLeft(left);
  box->SetAnchorTop(top);
  box->SetVisible(true);
  box->pixels = std::move(pixels);
  box->SetOwner(screen.get());
  return box;
}

System Dust(const Ref<TRecordingOwner>& screen, const std::string& attributes = {}) {
  System s = LoadWidget<TMonteCarloParticleSystem>(
      R"(<widget type="montecarlo_particle_system" visible="yes" emission_count="100" delta_step="10" )"
      R"(speed_min="5" speed_max="60" direction="45" spread="90" )"
      R"(gravity_min="70" gravity_max="-30" color_start="$FF204060" color_end="$00A0C0E0" )"
      R"(color_variation="50" )" +
      attributes +
      R"(><widgets><widget type="test_box" name="dot" visible="yes" width="2" height="2"/></widgets></widget>)");
  if (s) screen->Attach(Ref<IWidget>(s));
  return s;
}

const TStochasticParticle& ParticleAt(const System& s, int index) {
  return dynamic_cast<const TStochasticParticle&>(s->GetParticle(index));
}

TEST_F(WidgetTest, MonteCarloBirthFollowsTheDrawOrder) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Dust(screen, R"(alfa_variation="50" lifetime_min="500" lifetime_max="900")");
  ASSERT_TRUE(s);
  // One visible pixel, (2, 1) of a 4 x 3 picture placed at (5, 7).
  std::vector<uint32_t> pixels(12, 0x00FFFFFF);
  pixels[1 * 4 + 2] = 0xC8123456;
  Ref<TPictureBox> picture = Picture(screen, 5, 7, 4, 3, pixels);
  s->SetProperty("widget", Variant(Ref<IWidget>(picture)));
  EXPECT_EQ(s->GetMaskRect(), (TRect{5, 7, 9, 10}));

  // A seed whose draws miss the pixel a few times before they find it within eight tries.
  const auto tries_to_find = [](uint64_t seed) {
    SeedRandom(seed);
    for (int tries = 1; tries <= 8; ++tries) {
      const int32_t x = RandomInt(4);
      const int32_t y = RandomInt(3);
      if (x == 2 && y == 1) return tries;
    }
    return 0;
  };
  uint64_t seed = 1;
  while (tries_to_find(seed) < 3) ++seed;
  const int tries = tries_to_find(seed);

  SeedRandom(seed);
  s->Update(10);
  ASSERT_EQ(s->GetParticleCount(), 1);
  const TStochasticParticle& p = ParticleAt(s, 0);

  // The same draws, in their order: the positions, then the rest.
  SeedRandom(seed);
  for (int i = 0; i < 2 * tries; ++i) RandomUInt32();
  const int32_t lifetime = 500 + RandomInt(400);
  const int32_t speed = 5 + RandomInt(55);
  const int32_t direction = 45 + RandomInt(90) - 45;
  const int32_t gravity = -30 + RandomInt(100);
  const double t = RandomInt(50) / 100.0;
  const int32_t alpha = 200 - RandomInt(50);
  EXPECT_EQ(p.StartX, 7);
  EXPECT_EQ(p.StartY, 8);
  EXPECT_EQ(p.X, 7);
  EXPECT_EQ(p.Y, 8);
  EXPECT_EQ(p.Age, 0);
  EXPECT_EQ(p.Lifetime, lifetime);
  EXPECT_EQ(p.Speed, speed);
  EXPECT_EQ(p.Direction, direction);
  EXPECT_EQ(p.Gravity, gravity);
  const auto channel = [t](uint32_t start, uint32_t end) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(start) +
        static_cast<int32_t>(
            std::nearbyint((static_cast<int32_t>(end) - static_cast<int32_t>(start)) * t)));
  };
  const uint32_t birth = static_cast<uint32_t>(alpha) << 24 | channel(0x20, 0xA0) << 16 |
                         channel(0x40, 0xC0) << 8 | channel(0x60, 0xE0);
  EXPECT_EQ(p.BirthColor, birth);
  EXPECT_EQ(p.Color, birth);
  // Nothing else was drawn for this particle.
  const uint32_t next = RandomUInt32();
  SeedRandom(seed);
  for (int i = 0; i < 2 * tries + 6; ++i) RandomUInt32();
  EXPECT_EQ(RandomUInt32(), next);
}

TEST_F(WidgetTest, MonteCarloBirthOnlyOnVisiblePixels) {
  struct Case {
    const char* name;
    uint32_t visible;   // the picture's one non-zero pixel, at (1, 2) of 3 x 3
    int32_t variation;  // "alfa_variation"
    bool born;
    int32_t alpha_low, alpha_high;  // starting alphas seen
  };
  const Case cases[] = {
      {"transparent", 0x00FFFFFF, 0, false, 0, 0},
      {"alpha 19", 0x13FFFFFF, 0, false, 0, 0},
      {"alpha 20", 0x14FFFFFF, 0, true, 20, 20},
      {"alpha 200", 0xC8FFFFFF, 0, true, 200, 200},
      {"alpha 200 varied by 50", 0xC8FFFFFF, 50, true, 151, 200},
      // A negative variation raises the alpha; it stops at 255.
      {"alpha 250 varied by -20", 0xFAFFFFFF, -20, true, 250, 255},
      {"alpha 30 varied by 100", 0x1EFFFFFF, 100, true, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeedRandom(3);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    System s = Dust(screen, "alfa_variation=\"" + std::to_string(c.variation) +
                                "\" lifetime_min=\"100000\" lifetime_max=\"100000\"");
    ASSERT_TRUE(s);
    std::vector<uint32_t> pixels(9, 0);
    pixels[2 * 3 + 1] = c.visible;
    Ref<TPictureBox> picture = Picture(screen, 0, 0, 3, 3, pixels);
    s->SetProperty("widget", Variant(Ref<IWidget>(picture)));
    // 100 particles a second asked for over 4 s.
    for (int i = 0; i < 400; ++i) s->Update(10);
    if (!c.born) {
      EXPECT_EQ(s->GetParticleCount(), 0);
      continue;
    }
    // One in nine tries hits, so about six in ten births succeed within eight tries.
    EXPECT_GT(s->GetParticleCount(), 150);
    EXPECT_LT(s->GetParticleCount(), 300);
    std::set<uint32_t> alphas;
    for (int i = 0; i < s->GetParticleCount(); ++i) {
      const TStochasticParticle& p = ParticleAt(s, i);
      EXPECT_EQ(p.StartX, 1);
      EXPECT_EQ(p.StartY, 2);
      alphas.insert(p.BirthColor >> 24);
    }
    EXPECT_EQ(*alphas.begin(), static_cast<uint32_t>(c.alpha_low));
    EXPECT_EQ(*alphas.rbegin(), static_cast<uint32_t>(c.alpha_high));
  }
}

TEST_F(WidgetTest, MonteCarloMaskIsASnapshotOfTheLastWidget) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Dust(screen);
  ASSERT_TRUE(s);
  // No mask: nothing is emitted, the system otherwise runs.
  for (int i = 0; i < 10; ++i) s->Update(10);
  EXPECT_EQ(s->GetParticleCount(), 0);
  EXPECT_EQ(s->GetProperty("currenttime").ToInt(), 100);

  Ref<TPictureBox> picture = Picture(screen, 10, 20, 2, 1, {0xFF000000, 0xFF000000});
  s->SetProperty("widget", Variant(Ref<IWidget>(picture)));
  Ref<ISurface> mask = s->GetMask();
  ASSERT_TRUE(mask);
  // Values that are no widget keep it; a later change of the widget is not seen.
  s->SetProperty("widget", Variant("picture"));
  s->SetProperty("widget", Variant::Null());
  picture->SetAnchorLeft(50);
  EXPECT_EQ(s->GetMask().get(), mask.get());
  EXPECT_EQ(s->GetMaskRect(), (TRect{10, 20, 12, 21}));
  // Other names reach the stochastic system.
  s->SetProperty("emission_count", Variant(int32_t{300}));
  EXPECT_EQ(s->GetProperty("emission_count").ToInt(), 300);
  SeedRandom(9);
  s->Update(10);
  ASSERT_EQ(s->GetParticleCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ParticleAt(s, i).StartY, 20);
    EXPECT_TRUE(ParticleAt(s, i).StartX == 10 || ParticleAt(s, i).StartX == 11);
  }

  // A one-pixel mask: every particle on that pixel.
  Ref<TPictureBox> line = Picture(screen, 0, 4, 1, 1, {0xFF000000});
  s->SetProperty("widget", Variant(Ref<IWidget>(line)));
  s->SetProperty("emission_count", Variant(int32_t{100}));
  s->Update(10);
  EXPECT_EQ(ParticleAt(s, 3).StartX, 0);
  EXPECT_EQ(ParticleAt(s, 3).StartY, 4);

  // Detaching drops the mask.
  s->ClearOwner();
  EXPECT_FALSE(s->GetMask());
}

TEST_F(WidgetTest, MonteCarloDemoTracesAPicture) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = DemoEffect<TMonteCarloParticleSystem>("dust");
  ASSERT_TRUE(s);
  screen->Attach(Ref<IWidget>(s));
  // A ring: the picture's border is visible, its inside clear.
  std::vector<uint32_t> pixels(16, 0xFF808080);
  pixels[5] = pixels[6] = pixels[9] = pixels[10] = 0;
  s->SetProperty("widget", Variant(Ref<IWidget>(Picture(screen, 30, 40, 4, 4, pixels))));
  SeedRandom(11);
  for (int i = 0; i < 10; ++i) s->Update(100);
  ASSERT_GT(s->GetParticleCount(), 20);
  const auto on_ring = [](int32_t x, int32_t y) {
    return x >= 30 && x < 34 && y >= 40 && y < 44 && !(x >= 31 && x < 33 && y >= 41 && y < 43);
  };
  for (int i = 0; i < s->GetParticleCount(); ++i) {
    const TStochasticParticle& p = ParticleAt(s, i);
    EXPECT_TRUE(on_ring(p.StartX, p.StartY)) << p.StartX << "," << p.StartY;
  }
}

}  // namespace
}  // namespace zk
