/*
 * Tests for the stochastic particle system widget, each loading a system from an XML attribute
 * string through LoadSystem and driving it with Update or a recording screen's Frame. They check
 * that births happen only on whole steps of delta_step, that each birth draws its random values in
 * a fixed order and range, and how position and colour follow age. They also check when a particle
 * dies and how the system's bounds and dirty areas follow its particles. Drawing tests compare the
 * widget's output with the same fill made directly on a surface, using a child widget's image as
 * the mask. The last tests push extreme integers through every attribute and check which
 * attributes are properties and which are saved.
 */
#include "widgets/particles/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "support/found.h"
#include "tests/widgets/widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::WidgetTest;

// A stochastic system with the given attributes and, when Child is not empty, that child
// element.
Ref<TStochasticParticleSystem> LoadSystem(const std::string& attributes,
                                          const std::string& child = {}) {
  // The child string is placed inside the widgets element unchanged, so an empty one gives a
  // system with no child widgets, which has no image to draw with (see
  // ParticleSystemWithoutChildrenDrawsNothing).
  return LoadWidget<TStochasticParticleSystem>(
      R"(<widget type="stochastic_particle_system" visible="yes" )" + attributes + "><widgets>" +
      child + "</widgets></widget>");
}

const TStochasticParticle& ParticleAt(const Ref<TStochasticParticleSystem>& s, int index) {
  // A dynamic_cast to a reference throws std::bad_cast if the particle is not a
  // TStochasticParticle, so a wrong type fails the test instead of being read as one.
  return dynamic_cast<const TStochasticParticle&>(s->GetParticle(index));
}

int32_t Count(const Ref<TStochasticParticleSystem>& s) {
  return s->GetProperty("count").ToInt();
}

TEST_F(WidgetTest, ParticleEmissionFollowsItsStepClock) {
  // Seeding the generator makes every random draw in this test repeatable.
  SeedRandom(1);
  // 10 ms frames: round(10 * 30 / 1000) is 0, so nothing is ever born without a fixed step.
  Ref<TStochasticParticleSystem> free_running = LoadSystem(R"(emission_count="30")");
  ASSERT_TRUE(free_running);
  for (int i = 0; i < 100; ++i) free_running->Update(10);
  EXPECT_EQ(Count(free_running), 0);
  // With a step of 100 ms, three are born in each step.
  Ref<TStochasticParticleSystem> stepped = LoadSystem(R"(emission_count="30" delta_step="100")");
  std::vector<int32_t> counts;
  // Ten 10 ms updates make one 100 ms step: after the ninth the clock is at 90 and nothing is
  // born; the tenth reaches 100 and emits round(100 * 30 / 1000) = 3. The twentieth update emits
  // three more.
  for (int i = 0; i < 20; ++i) {
    stepped->Update(10);
    counts.push_back(Count(stepped));
  }
  EXPECT_EQ(counts,
            (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 6}));
  // Steps of 30 ms: the fourth brings the accumulator to 120; the clock is replayed to 190 and
  // 20 ms stay for the next emission, three steps later (clock 280, back to 250, then 350).
  Ref<TStochasticParticleSystem> uneven = LoadSystem(R"(emission_count="30" delta_step="100")");
  const std::vector<std::pair<int32_t, int32_t>> expected = {{30, 0},  {60, 0},  {90, 0}, {190, 3},
                                                             {220, 3}, {250, 3}, {350, 6}};
  // Each pair is the clock and the count expected after one more 30 ms update.
  for (const auto& [clock, count] : expected) {
    uneven->Update(30);
    EXPECT_EQ(uneven->GetProperty("currenttime").ToInt(), clock);
    EXPECT_EQ(Count(uneven), count) << "at " << clock;
  }
}

TEST_F(WidgetTest, ParticleBirthDrawsInItsOrder) {
  // gravity_min is above gravity_max on purpose: the replay below expects the gravity draw to
  // start at -30 and span the 100 values between the two bounds.
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(emission_count="100" delta_step="10" emission_x="40" emission_y="-20" emission_radius="30" )"
      R"(lifetime_min="500" lifetime_max="900" speed_min="5" speed_max="60" direction="45" spread="90" )"
      R"(gravity_min="70" gravity_max="-30" color_start="$FF204060" alfa_start="100" color_end="$00A0C0E0" alfa_end="200" )"
      R"(color_variation="50" alfa_variation="80")");
  SeedRandom(77);
  // emission_count 100 over a 10 ms step gives round(10 * 100 / 1000) = 1 birth, so exactly one
  // particle is checked.
  s->Update(10);
  ASSERT_EQ(Count(s), 1);
  const TStochasticParticle& p = ParticleAt(s, 0);

  // The same draws, in the documented order. The expected values replay the generator with the
  // same seed, so what this guards is the order and the ranges of the draws (swapping two draws
  // or changing a range changes the particle); the formulas themselves are checked with
  // hand-worked values where the draws cannot matter (ParticleBirthRanges and the tests of
  // motion and colour below).
  SeedRandom(77);
  // The eight draws in order: angle, distance within the emission radius, lifetime, speed,
  // direction, gravity, colour fraction, alpha fraction.
  const double a = RandomInt(360) * 3.14159265358979323846 / 180;
  const int32_t r = RandomInt(30);
  const int32_t lifetime = 500 + RandomInt(400);
  const int32_t speed = 5 + RandomInt(55);
  // direction 45 with spread 90 gives 45 - 45 + 0..89, so 0..89 degrees.
  const int32_t direction = 45 + RandomInt(90) - 45;
  const int32_t gravity = -30 + RandomInt(100);
  const double cv = RandomInt(50) / 100.0;
  const double av = RandomInt(80) / 100.0;
  // The start point lies at distance r from the emission point in direction a, each coordinate
  // rounded half to even by nearbyint in the default rounding mode.
  EXPECT_EQ(p.StartX, 40 + static_cast<int32_t>(std::nearbyint(r * std::cos(a))));
  EXPECT_EQ(p.StartY, -20 + static_cast<int32_t>(std::nearbyint(r * std::sin(a))));
  EXPECT_EQ(p.X, p.StartX);
  EXPECT_EQ(p.Y, p.StartY);
  EXPECT_EQ(p.Age, 0);
  EXPECT_EQ(p.Lifetime, lifetime);
  EXPECT_EQ(p.Speed, speed);
  EXPECT_EQ(p.Direction, direction);
  EXPECT_EQ(p.Gravity, gravity);
  // Each channel moves from its start value towards its end by the drawn fraction, so a fraction
  // of 0 keeps the start value.
  const auto channel = [](int32_t start, int32_t end, double f) {
    return static_cast<uint32_t>(start + static_cast<int32_t>(std::nearbyint((end - start) * f)));
  };
  // Alpha uses its own fraction av and runs from alfa_start 100 to alfa_end 200; red, green and
  // blue share cv. The alpha bytes of color_start and color_end play no part.
  const uint32_t birth = channel(100, 200, av) << 24 | channel(0x20, 0xA0, cv) << 16 |
                         channel(0x40, 0xC0, cv) << 8 | channel(0x60, 0xE0, cv);
  EXPECT_EQ(p.BirthColor, birth);
  // A newborn has not aged, so its current colour still equals its birth colour.
  EXPECT_EQ(p.Color, birth);
}

TEST_F(WidgetTest, ParticleBirthRanges) {
  SeedRandom(5);
  // Full spread around 0, no radius, fixed lifetime, no colour variation; a lifetime range
  // running backwards draws from (max - min) + 1 .. 0.
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(emission_count="5000" delta_step="1000" emission_x="7" emission_y="9" lifetime_min="1000" lifetime_max="990" )"
      R"(speed_min="20" speed_max="20" gravity_min="10" gravity_max="-10" color_start="$FF102030" alfa_start="64")");
  // One 1000 ms step at 5000 a second gives 5000 births, enough for every direction and lifetime
  // to appear.
  s->Update(1000);
  ASSERT_EQ(Count(s), 5000);
  std::set<int32_t> lifetimes;
  int32_t min_direction = 1000, max_direction = -1000;
  for (int i = 0; i < Count(s); ++i) {
    const TStochasticParticle& p = ParticleAt(s, i);
    EXPECT_EQ(p.StartX, 7);
    EXPECT_EQ(p.StartY, 9);
    EXPECT_EQ(p.Speed, 20);
    EXPECT_GE(p.Gravity, -10);
    // gravity_min 10 and gravity_max -10 draw -10 plus 0..19, so 9 is the largest value, never 10.
    EXPECT_LE(p.Gravity, 9);
    // alfa_start 64 is the alpha byte 0x40; color_start's own alpha byte FF is replaced by it.
    EXPECT_EQ(p.BirthColor, 0x40102030u);
    lifetimes.insert(p.Lifetime);
    min_direction = std::min(min_direction, p.Direction);
    max_direction = std::max(max_direction, p.Direction);
  }
  // With no spread attribute the default of 360 applies: 0 + 0..359 - 180 gives -180..179.
  EXPECT_EQ(min_direction, -180);
  EXPECT_EQ(max_direction, 179);
  // lifetime_min 1000 and lifetime_max 990 give 1000 plus -9..0, so 991..1000: ten values.
  EXPECT_EQ(*lifetimes.begin(), 991);
  EXPECT_EQ(*lifetimes.rbegin(), 1000);
  EXPECT_EQ(lifetimes.size(), 10u);

  // One shared draw for the three colour channels.
  Ref<TStochasticParticleSystem> grey = LoadSystem(
      R"(emission_count="1000" delta_step="100" color_start="$FF000000" color_end="$FFFFFFFF" color_variation="100")");
  // 1000 a second over a 100 ms step gives 100 particles.
  grey->Update(100);
  ASSERT_EQ(Count(grey), 100);
  std::set<uint32_t> shades;
  for (int i = 0; i < Count(grey); ++i) {
    const uint32_t c = ParticleAt(grey, i).BirthColor;
    // Black to white with one shared fraction makes the three channels equal within each particle.
    EXPECT_EQ((c >> 16) & 0xFF, c & 0xFF);
    EXPECT_EQ((c >> 8) & 0xFF, c & 0xFF);
    EXPECT_EQ(c >> 24, 0xFFu);
    shades.insert(c);
  }
  // More than 20 distinct shades shows the fraction is drawn afresh for each particle, not once
  // per step.
  EXPECT_GT(shades.size(), 20u);
}

TEST_F(WidgetTest, ParticlesFlyAndFall) {
  struct Case {
    int32_t speed, direction, gravity, age, dx, dy;
  };
  // dx is speed * age / 1000 along the direction, and dy adds gravity * (age / 1000)² / 2, both
  // rounded half to even. Speed 10 for 250 ms gives 2.5, rounded to 2, and for 350 ms 3.5, rounded
  // to 4. Gravity 100 for 5 s gives 1250; speed 60 with gravity -40 for 0.5 s gives (30, -5).
  // Direction 90 moves down the y axis.
  const Case cases[] = {
      {100, 0, 0, 500, 50, 0},  {0, 0, 100, 1000, 0, 50},   {0, 0, 100, 5000, 0, 1250},
      {100, 90, 0, 500, 0, 50}, {100, 180, 0, 500, -50, 0}, {10, 0, 0, 250, 2, 0},
      {10, 0, 0, 350, 4, 0},    {100, -90, 0, 300, 0, -30}, {60, 0, -40, 500, 30, -5},
  };
  for (const Case& c : cases) {
    const std::string what = "speed " + std::to_string(c.speed) + " direction " +
                             std::to_string(c.direction) + " gravity " + std::to_string(c.gravity) +
                             " age " + std::to_string(c.age);
    Ref<TStochasticParticleSystem> s = LoadSystem(
        R"(emission_count="100" delta_step="10" emission_x="5" emission_y="7" spread="0" lifetime_min="10000" lifetime_max="10000" )"
        R"(speed_min=")" +
        std::to_string(c.speed) + R"(" speed_max=")" + std::to_string(c.speed) +
        R"(" direction=")" + std::to_string(c.direction) + R"(" gravity_min=")" +
        std::to_string(c.gravity) + R"(" gravity_max=")" + std::to_string(c.gravity) + R"(")");
    s->Update(10);
    ASSERT_EQ(Count(s), 1) << what;
    // Born this step: not moved yet.
    EXPECT_EQ(ParticleAt(s, 0).X, 5) << what;
    EXPECT_EQ(ParticleAt(s, 0).Y, 7) << what;
    // Stopping emission leaves the single particle at index 0 so its position can be read.
    s->SetProperty("emission_count", Variant(int32_t{0}));
    // One update of c.age ms ages it by exactly that much; the 10000 ms lifetime keeps it alive in
    // every case, the longest being 5000.
    s->Update(c.age);
    ASSERT_EQ(Count(s), 1) << what;
    EXPECT_EQ(ParticleAt(s, 0).Age, c.age) << what;
    EXPECT_EQ(ParticleAt(s, 0).X, 5 + c.dx) << what;
    EXPECT_EQ(ParticleAt(s, 0).Y, 7 + c.dy) << what;
  }
}

TEST_F(WidgetTest, ParticleColourMovesToTheEndColourAndDiesAfterItsLifetime) {
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(emission_count="100" delta_step="10" speed_min="0" speed_max="0" lifetime_min="1000" lifetime_max="1000" )"
      R"(color_start="$FF102030" alfa_start="200" color_end="$FFFFFFFF" alfa_end="0")");
  s->Update(10);
  s->SetProperty("emission_count", Variant(int32_t{0}));
  ASSERT_EQ(Count(s), 1);
  // alfa_start 200 is 0xC8, in front of color_start's red, green and blue.
  EXPECT_EQ(ParticleAt(s, 0).Color, 0xC8102030u);
  const std::vector<std::pair<int32_t, uint32_t>> steps = {
      // alpha 200 - 50, red 16 + round(239 / 4) = 76, green 32 + 56, blue 48 + round(51.75)
      {250, 0x964C5864u},
      {250, 0x64889098u},  // half-way: 200 - 100, 16 + round(119.5) = 136 (even), ...
      {500, 0x00FFFFFFu},  // at its lifetime: the end colour, still alive
  };
  for (const auto& [step, colour] : steps) {
    s->Update(step);
    ASSERT_EQ(Count(s), 1);
    EXPECT_EQ(ParticleAt(s, 0).Color, colour) << ParticleAt(s, 0).Age;
  }
  // Age 1000 equals the lifetime and the particle survived it; one more millisecond removes it.
  s->Update(1);
  EXPECT_EQ(Count(s), 0);
}

TEST_F(WidgetTest, ParticleWithoutLifetimeTakesTheEndColour) {
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(emission_count="100" delta_step="10" lifetime_min="0" lifetime_max="0" color_end="$FF405060" alfa_end="9")");
  s->Update(10);
  s->SetProperty("emission_count", Variant(int32_t{0}));
  ASSERT_EQ(Count(s), 1);
  // Zero steps keep it alive at age 0; its colour step has no lifetime to divide by.
  s->Update(0);
  ASSERT_EQ(Count(s), 1);
  EXPECT_EQ(ParticleAt(s, 0).Color, 0x09405060u);
  // Ageing the particle directly by 10 ms still leaves the end colour.
  s->UpdateParticle(s->GetParticle(0), 10);
  EXPECT_EQ(ParticleAt(s, 0).Color, 0x09405060u);
  // A particle with a lifetime of 0 lasts only while its age is 0; the next 10 ms remove it.
  s->Update(10);
  EXPECT_EQ(Count(s), 0);
}

// Wraps the out-parameter form of GetPixel so a pixel can be compared inside EXPECT_EQ.
uint32_t PixelAt(const Ref<TSurface>& surface, int32_t x, int32_t y) {
  uint32_t c = 0;
  surface->GetPixel(c, x, y);
  return c;
}

TEST_F(WidgetTest, ParticlesAreDrawnWithTheFirstChildAsMask) {
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(anchor_left="10" anchor_top="20" emission_count="10" delta_step="100" emission_x="3" emission_y="4" )"
      R"(speed_min="100" speed_max="100" spread="0" lifetime_min="5000" lifetime_max="5000" color_start="$FF336699" color_end="$FF336699")",
      R"(<widget type="test_box" name="dot" visible="yes" width="2" height="3"/>)"
      R"(<widget type="test_box" name="other" visible="yes" width="50" height="50"/>)");
  ASSERT_TRUE(s);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(s));
  // The children only lend their image.
  EXPECT_FALSE(test::Found(s->FindWidget("dot"))->GetVisible());
  EXPECT_FALSE(test::Found(s->FindWidget("other"))->GetVisible());
  // With no particles yet the bounds are the empty rectangle at -1.
  EXPECT_EQ(s->GetRect(), (TRect{-1, -1, -1, -1}));

  // Two particles: the first has flown 10 pixels right, the second is just born.
  screen->Frame(100);
  // The first frame births one particle at the emission point (3, 4) plus the anchors (10, 20),
  // which is (13, 24). The second frame moves it 100 px/s * 0.1 s = 10 px right and births
  // another. With the 2 x 3 image drawn from each point, the bounds run from 13 to 25 across and
  // 24 to 27 down.
  const std::vector<TRect> dirty = screen->Frame(100);
  ASSERT_EQ(Count(s), 2);
  const TRect bounds{13, 24, 25, 27};
  EXPECT_EQ(s->GetRect(), bounds);
  EXPECT_NE(std::find(dirty.begin(), dirty.end(), bounds), dirty.end());

  Ref<TSurface> target = Create<TSurface>();
  target->SetHasAlpha(true);
  target->SetSize(40, 40);
  s->Draw(target.get(), 10, 20);
  // Drawing at offset (10, 20) puts the images at the same coordinates as the bounds; only the two
  // 2 x 3 areas take the colour, and the surrounding pixels stay 0.
  for (int32_t y = 22; y < 29; ++y) {
    for (int32_t x = 11; x < 27; ++x) {
      const bool inside = y >= 24 && y < 27 && ((x >= 13 && x < 15) || (x >= 23 && x < 25));
      EXPECT_EQ(PixelAt(target, x, y), inside ? 0xFF336699u : 0u) << x << "," << y;
    }
  }
  const auto* dot = test::Found(dynamic_cast<test::TTestBox*>(s->FindWidget("dot").get()));
  const auto* other = test::Found(dynamic_cast<test::TTestBox*>(s->FindWidget("other").get()));
  EXPECT_EQ(dot->draws, 1);  // one fresh image for the whole draw
  EXPECT_EQ(other->draws, 0);
  EXPECT_GT(dot->updates, 0);  // children are still updated
  s->Draw(target.get(), 10, 20);
  EXPECT_EQ(dot->draws, 2);

  // A particle at its lifetime is still there; once every particle is gone, the old area is
  // reported one last time and there are no bounds.
  s->SetProperty("emission_count", Variant(int32_t{0}));
  // 4900 ms more bring the first particle to exactly its 5000 ms lifetime, still alive.
  screen->Frame(4900);
  ASSERT_EQ(Count(s), 2);
  EXPECT_EQ(ParticleAt(s, 0).Age, 5000);
  // The first particle dies at 5100 ms; the one left, born a step later, now reaches 5000 ms, 500
  // px right of 13, hence x 513.
  screen->Frame(100);
  ASSERT_EQ(Count(s), 1);
  EXPECT_EQ(ParticleAt(s, 0).Age, 5000);
  const TRect last{513, 24, 515, 27};
  EXPECT_EQ(s->GetRect(), last);
  const std::vector<TRect> final_dirty = screen->Frame(1);
  EXPECT_EQ(Count(s), 0);
  EXPECT_EQ(s->GetRect(), (TRect{-1, -1, -1, -1}));
  EXPECT_NE(std::find(final_dirty.begin(), final_dirty.end(), last), final_dirty.end());
  // With nothing left, a frame reports nothing to redraw.
  EXPECT_TRUE(screen->Frame(10).empty());
  Query<IPersistObject2>(Ref<IWidget>(s))->ReleaseReferences();
}

TEST_F(WidgetTest, ParticlesAreDrawnWithTheSystemsLevelAndBlendMode) {
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(transparentlevel="128" blendingmode="screen" emission_count="10" delta_step="100" emission_x="1" emission_y="1" )"
      R"(speed_min="0" speed_max="0" color_start="$FF80C020" alfa_start="200")",
      R"(<widget type="test_box" visible="yes" width="2" height="2" color="$80FFFFFF"/>)");
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(s));
  screen->Frame(100);
  ASSERT_EQ(Count(s), 1);
  // Builds a fresh backdrop with a different value in each pixel, so the screen blend is checked
  // on varied input and each comparison starts from unpainted pixels.
  const auto backdrop = [] {
    Ref<TSurface> surface = Create<TSurface>();
    surface->SetHasAlpha(true);
    surface->SetSize(6, 6);
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 6; ++x) surface->SetPixel(x, y, 0xFF204060u + uint32_t(x * 16 + y));
    }
    return surface;
  };
  Ref<TSurface> drawn = backdrop();
  s->Draw(drawn.get(), 2, 1);
  // The same paint, straight through the surface.
  Ref<TSurface> mask = Create<TSurface>();
  mask->SetHasAlpha(true);
  mask->SetSize(2, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 2; ++x) mask->SetPixel(x, y, 0x80FFFFFFu);
  }
  Ref<TSurface> expected = backdrop();
  // The same fill made by hand: the particle colour with alpha 0xC8 from alfa_start 200, the
  // child's 2 x 2 image as mask, level 128 and bmScreen. It lands at the particle point (1, 1)
  // plus the draw offset (2, 1), which is (3, 2).
  expected->FillColor(0xC880C020u, mask.get(), TRect{0, 0, 2, 2}, TRect{3, 2, 5, 4}, 128, bmScreen);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      EXPECT_EQ(PixelAt(drawn, x, y), PixelAt(expected, x, y)) << x << "," << y;
    }
  }
  // Shows that the draw changed the backdrop, since the loop above would also pass if both the
  // draw and the expected fill left it as it was.
  EXPECT_NE(PixelAt(drawn, 3, 2), PixelAt(backdrop(), 3, 2));
  Query<IPersistObject2>(Ref<IWidget>(s))->ReleaseReferences();
}

TEST_F(WidgetTest, ParticleSystemWithoutChildrenDrawsNothing) {
  Ref<TStochasticParticleSystem> s =
      LoadSystem(R"(emission_count="100" delta_step="10" emission_x="2" emission_y="2")");
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(s));
  // 30 ms at 100 a second with a 10 ms step gives one birth per step, three in all, yet with no
  // child there is no image, so no bounds and no pixels.
  screen->Frame(30);
  EXPECT_EQ(Count(s), 3);
  EXPECT_EQ(s->GetRect(), (TRect{-1, -1, -1, -1}));
  Ref<TSurface> target = Create<TSurface>();
  target->SetHasAlpha(true);
  target->SetSize(8, 8);
  s->Draw(target.get(), 0, 0);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(target, x, y), 0u);
  }
}

TEST_F(WidgetTest, ParticleArithmeticStaysInRangeForExtremeData) {
  SeedRandom(9);
  // The extreme int32 value in every attribute, and a child image 2147483647 wide, must still give
  // whole-number positions, non-negative ages and bounds that are not inverted.
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(emission_count="1000" emission_x="2147483647" emission_y="-2147483648" emission_radius="-2147483648" )"
      R"(lifetime_min="-2147483648" lifetime_max="2147483647" speed_min="-2147483648" speed_max="2147483647" )"
      R"(direction="2147483647" spread="-2147483648" gravity_min="2147483647" gravity_max="-2147483648" )"
      R"(color_variation="2147483647" alfa_variation="-2147483648")",
      R"(<widget type="test_box" visible="yes" width="2147483647" height="5"/>)");
  for (int i = 0; i < 20; ++i) s->Update(1);
  EXPECT_GT(Count(s), 0);
  s->SetProperty("emission_count", Variant(int32_t{0}));
  // Steps of the largest int32 push age and motion as far as they go; the checks after each step
  // are the same.
  for (int32_t step : {1000, 2147483647, 2147483647}) {
    s->Update(step);
    for (int i = 0; i < Count(s); ++i) {
      const TStochasticParticle& p = ParticleAt(s, i);
      EXPECT_EQ(p.X, std::nearbyint(p.X));
      EXPECT_EQ(p.Y, std::nearbyint(p.Y));
      EXPECT_GE(p.Age, 0);
    }
    const TRect r = s->GetRect();
    EXPECT_LE(r.Left, r.Right);
    EXPECT_LE(r.Top, r.Bottom);
  }
}

TEST_F(WidgetTest, ParticleSystemPropertiesAreIntegersAndNotSaved) {
  // height "x" is not a number and loads as 0; the thirteen integer attributes get 1 through 13 in
  // the same order as the names below.
  Ref<TStochasticParticleSystem> s = LoadSystem(
      R"(name="sparks" width="64" height="x" emission_x="1" emission_y="2" emission_radius="3" emission_count="4" delta_step="5" )"
      R"(direction="6" spread="7" speed_min="8" speed_max="9" lifetime_min="10" lifetime_max="11" gravity_min="12" gravity_max="13")");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetWidth(), 64);
  EXPECT_EQ(s->GetHeight(), 0);
  const char* names[] = {"emission_x", "emission_y",   "emission_radius", "emission_count",
                         "delta_step", "direction",    "spread",          "speed_min",
                         "speed_max",  "lifetime_min", "lifetime_max",    "gravity_min",
                         "gravity_max"};
  int32_t expected = 1;
  for (const char* name : names) {
    EXPECT_EQ(s->GetProperty(name).ToInt(), expected) << name;
    // A string that is not a number leaves the property as it was, while a numeric string such as
    // "-3" is taken.
    s->SetProperty(name, Variant(std::string("not a number")));
    EXPECT_EQ(s->GetProperty(name).ToInt(), expected) << name;
    s->SetProperty(name, Variant(std::string("-") + std::to_string(expected)));
    EXPECT_EQ(s->GetProperty(name).ToInt(), -expected) << name;
    ++expected;
  }
  EXPECT_EQ(s->GetProperty("count").ToInt(), 0);
  // Load-only attributes are not properties.
  EXPECT_TRUE(s->GetProperty("color_start").IsNull());

  // The group's form is saved; the system's own attributes are not.
  const std::string saved = test::SavedXml(Ref<IInterface>(Ref<IWidget>(s)));
  EXPECT_NE(saved.find("stochastic_particle_system"), std::string::npos);
  // Nothing containing emission or spread is saved, so the reloaded copy falls back to its
  // defaults: spread 360, speed_max 100 and lifetime_max 5000.
  EXPECT_EQ(saved.find("emission"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("spread"), std::string::npos) << saved;
  Ref<TStochasticParticleSystem> again = LoadWidget<TStochasticParticleSystem>(saved);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetProperty("spread").ToInt(), 360);
  EXPECT_EQ(again->GetProperty("speed_max").ToInt(), 100);
  EXPECT_EQ(again->GetProperty("lifetime_max").ToInt(), 5000);
}

}  // namespace
}  // namespace zk
