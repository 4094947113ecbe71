#include "widgets/particles/multi_particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "functions/surface_handles.h"
#include "particle_test_util.h"
#include "support/found.h"

namespace zk {
namespace {

using test::Canvas;
using test::DemoEffect;
using test::LoadWidget;
using test::Painted;
using test::Params;
using test::Pixels;
using test::RectPixels;
using test::TRecordingOwner;
using test::WidgetTest;

using System = Ref<TMultiParticleSystem>;

int32_t Count(const System& s) {
  return s->GetProperty("count").ToInt();
}

std::vector<std::unique_ptr<TMultiParticle>>& Rockets(const System& s) {
  return s->GetRootParticle()->SubParticles;
}

// The demonstration fireworks, attached to a screen.
System Fireworks(const Ref<TRecordingOwner>& screen) {
  System s = DemoEffect<TMultiParticleSystem>("fireworks");
  if (s) screen->Attach(Ref<IWidget>(s));
  return s;
}

TEST_F(WidgetTest, FireworksTreeGrowsAndRetiresAsItsTypesSay) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Fireworks(screen);
  ASSERT_TRUE(s);
  // One rocket per 100 ms step; a climbing rocket leaves two sparks per step, which live two
  // steps; at 400 ms it stops emitting and stays until its last spark is gone.
  std::vector<int32_t> counts;
  for (int i = 0; i < 7; ++i) {
    s->Update(100);
    counts.push_back(Count(s));
    if (i == 1) {
      // The first rocket took its place from the clock when it was born (100 ms), its sparks
      // from where the rocket stood when they were born.
      ASSERT_EQ(Rockets(s).size(), 2u);
      const TMultiParticle& rocket = *Rockets(s)[0];
      EXPECT_EQ(rocket.Cells.Get(1, 1), 40.0f);
      EXPECT_EQ(rocket.Cells.Get(0, 2), 90.0f);
      ASSERT_EQ(rocket.SubParticles.size(), 2u);
      EXPECT_EQ(rocket.SubParticles[0]->Cells.Get(0, 1), 38.0f);
      EXPECT_EQ(rocket.SubParticles[1]->Cells.Get(0, 1), 42.0f);
      EXPECT_EQ(rocket.SubParticles[1]->Cells.Get(0, 2), 90.0f);
      EXPECT_EQ(rocket.SubParticles[0]->Type->GetName(), "spark");
    }
    if (i == 4) {
      // The first rocket is dying but keeps its two youngest sparks.
      const TMultiParticle& rocket = *Rockets(s)[0];
      EXPECT_EQ(rocket.Cells.Get(0, 0), 1.0f);
      EXPECT_EQ(rocket.SubParticles.size(), 2u);
      EXPECT_EQ(Rockets(s).size(), 5u);
    }
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 4, 9, 14, 17, 17, 17}));
  EXPECT_EQ(Rockets(s).size(), 5u);
}

TEST_F(WidgetTest, MultiParticleEmissionRoundsEachStepWithoutCarry) {
  // count x step / 1000, rounded half to even, afresh at every step.
  const std::pair<double, size_t> cases[] = {{5, 0}, {10, 1}, {15, 2}, {25, 2}, {-10, 0}};
  for (const auto& [rate, rockets] : cases) {
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    System s = Fireworks(screen);
    ASSERT_TRUE(s);
    s->SetProperty("rocket_rate", Variant(rate));
    for (int i = 0; i < 3; ++i) {
      s->Update(100);
      EXPECT_EQ(Rockets(s).size(), rockets * (i + 1)) << "rate " << rate << " step " << i;
    }
  }
}

TEST_F(WidgetTest, MultiParticleStepClock) {
  struct Case {
    const char* name;
    int32_t delta_step;
    int32_t start_time;
    int32_t dt;
    std::vector<std::pair<int32_t, int32_t>> clock_and_count;
  };
  const Case cases[] = {
      // The fourth update: 120 ms, 30 taken back, 100 added; the step runs at 190, 20 ms stay.
      {"uneven steps",
       100,
       0,
       30,
       {{30, 0}, {60, 0}, {90, 0}, {190, 1}, {220, 1}, {250, 1}, {350, 4}}},
      // A step runs only once the clock has reached a whole step.
      {"negative start", 100, -50, 100, {{50, 0}, {150, 1}, {250, 4}}},
      {"every update", 0, 0, 100, {{100, 1}, {200, 4}}},
      {"negative step", -1, 0, 100, {{100, 1}, {200, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    System s = Fireworks(screen);
    ASSERT_TRUE(s);
    s->SetProperty("delta_step", Variant(c.delta_step));
    s->SetProperty("currenttime", Variant(c.start_time));
    EXPECT_EQ(s->GetProperty("delta_step").ToInt(), c.delta_step);
    for (const auto& [clock, count] : c.clock_and_count) {
      s->Update(c.dt);
      EXPECT_EQ(s->GetProperty("currenttime").ToInt(), clock);
      EXPECT_EQ(Count(s), count) << "at " << clock;
    }
  }
}

TEST_F(WidgetTest, MultiParticleRectangle) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = DemoEffect<TMultiParticleSystem>("fireworks");
  ASSERT_TRUE(s);
  s->SetProperty("anchor_left", Variant(10.4));
  s->SetProperty("anchor_top", Variant(20.6));
  // Before any update: the loaded size at the anchors as they were loaded.
  EXPECT_EQ(s->GetRect(), (TRect{0, 0, 160, 120}));
  System moved = LoadWidget<TMultiParticleSystem>(
      R"(<widget type="multi_particle_system" anchor_left="10.4" anchor_top="20.6" width="160" height="120"/>)");
  EXPECT_EQ(moved->GetRect(), (TRect{10, 21, 170, 141}));

  screen->Attach(Ref<IWidget>(s));
  s->SetProperty("rocket_rate", Variant(0));
  s->Update(100);
  EXPECT_EQ(s->GetRect(), (TRect{10, 21, 10, 21}));
  // One rocket at (60, 110) with the 3 x 3 image.
  s->SetProperty("rocket_rate", Variant(10));
  std::vector<TRect> dirty = screen->Frame(100);
  const TRect area{69, 130, 72, 133};
  EXPECT_EQ(s->GetRect(), area);
  EXPECT_EQ(s->GetLeft(), 69.0);
  EXPECT_EQ(s->GetTop(), 130.0);
  EXPECT_EQ(s->GetWidth(), 3);
  EXPECT_EQ(s->GetHeight(), 3);
  EXPECT_NE(std::find(dirty.begin(), dirty.end(), area), dirty.end());

  // Command 2 reports the area at once and starts over from a new root.
  screen->rects.clear();
  s->OnCommand(2, nullptr);
  EXPECT_EQ(Count(s), 0);
  EXPECT_NE(std::find(screen->rects.begin(), screen->rects.end(), area), screen->rects.end());
  s->Update(100);
  EXPECT_EQ(Count(s), 1);
}

TEST_F(WidgetTest, MultiParticleCommandOneChoosesTheNestedType) {
  System s = DemoEffect<TMultiParticleSystem>("fireworks");
  ASSERT_TRUE(s);
  // Not attached: no root particle, nothing happens.
  s->OnCommand(1, Params({{"particle_type", Variant("rocket")}}).get());
  s->OnCommand(2, nullptr);
  EXPECT_EQ(Count(s), 0);

  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(s));
  // The parameters feed the chosen type's Create: its clock input says 300 ms.
  s->OnCommand(1, Params({{"particle_type", Variant("rocket")}, {"time", Variant(300)}}).get());
  // A name that names no nested type gives the first one.
  s->OnCommand(1, Params({{"particle_type", Variant("comet")}, {"time", Variant(100)}}).get());
  s->OnCommand(1, nullptr);
  ASSERT_EQ(Count(s), 3);
  EXPECT_EQ(Rockets(s)[0]->Cells.Get(1, 1), 80.0f);
  EXPECT_EQ(Rockets(s)[1]->Cells.Get(1, 1), 40.0f);
  EXPECT_EQ(Rockets(s)[2]->Type->GetName(), "rocket");
  EXPECT_EQ(Rockets(s)[0]->Cells.Get(0, 2), 110.0f);  // updated at once with a step of 0
}

// Parents whose life state comes from the command that adds them ("state"), with children
// born ten a second while the parent emits.
const char* const kFamily = R"(
<widget type="multi_particle_system" visible="yes" delta_step="100">
  <function type="function_complex" name="root"/>
  <particle_types>
    <particle_type name="parent">
      <paramspace><paramdefs>
        <paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>
        <paramdef name="age" col="1" static="yes"/><paramdef name="state" col="1" static="yes"/>
      </paramdefs></paramspace>
      <function type="function_complex" name="parent_script">
        <functions>
          <function type="function_eval" name="Create">
            <paramspace><paramdefs>
              <paramdef name="age0" col="0" static="yes"/><paramdef name="state0" col="0" static="yes"/>
              <paramdef name="state" col="2" static="yes"/>
            </paramdefs></paramspace>
            <expression>state0 := state</expression>
          </function>
          <function type="function_eval" name="Update">
            <paramspace><paramdefs>
              <paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>
              <paramdef name="age" col="1" static="yes"/><paramdef name="state" col="1" static="yes"/>
            </paramdefs></paramspace>
            <expression>life := state</expression>
          </function>
        </functions>
      </function>
      <particle_types>
        <particle_type name="child">
          <paramspace><paramdefs>
            <paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>
            <paramdef name="age" col="1" static="yes"/>
          </paramdefs></paramspace>
          <function type="function_complex" name="child_script">
            <functions>
              <function type="function_eval" name="Create">
                <paramspace><paramdefs><paramdef name="count" col="2" static="yes" value="10"/></paramdefs></paramspace>
              </function>
            </functions>
          </function>
        </particle_type>
      </particle_types>
    </particle_type>
    <particle_type name="loner">
      <paramspace><paramdefs><paramdef name="life" col="0" static="yes" value="3"/></paramdefs></paramspace>
    </particle_type>
  </particle_types>
</widget>)";

TEST_F(WidgetTest, MultiParticleLifeStates) {
  struct Case {
    const char* name;
    const char* type;
    double state;
    std::vector<int32_t> counts;  // after the command, then after each of three steps
  };
  const Case cases[] = {
      // 0: alive and emitting one child per step.
      {"emitting", "parent", 0, {1, 2, 3, 4}},
      // Below 0: alive, silent.
      {"silent", "parent", -1, {1, 1, 1, 1}},
      // Above 0 without children: gone at the next step.
      {"dying", "parent", 1, {1, 0, 0, 0}},
      // Fewer than two outputs: dead at once.
      {"single output", "loner", 0, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System s = LoadWidget<TMultiParticleSystem>(kFamily);
    ASSERT_TRUE(s);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(Ref<IWidget>(s));
    s->OnCommand(1,
                 Params({{"particle_type", Variant(c.type)}, {"state", Variant(c.state)}}).get());
    std::vector<int32_t> counts{Count(s)};
    for (int i = 0; i < 3; ++i) {
      s->Update(100);
      counts.push_back(Count(s));
    }
    EXPECT_EQ(counts, c.counts);
  }

  // A parent that starts dying keeps its children until each has died; these never die, so
  // it stays, silent.
  System s = LoadWidget<TMultiParticleSystem>(kFamily);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(s));
  s->OnCommand(1, Params({{"state", Variant(0)}}).get());
  s->Update(100);
  s->Update(100);
  ASSERT_EQ(Count(s), 3);
  Rockets(s)[0]->Cells.Set(1, 1, 1.0f);
  s->Update(100);
  s->Update(100);
  EXPECT_EQ(Count(s), 3);
  EXPECT_EQ(Rockets(s)[0]->Cells.Get(0, 0), 1.0f);
}

// Particles placed by the command's parameters (gx, gy, gi, ga) for drawing tests. The root's
// image is a 3 x 3 square; the type "own" has a 2 x 2 image of its own.
std::string PainterXml(const std::string& dot_attributes, const std::string& own_attributes) {
  const std::string cells =
      R"(<paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>)"
      R"(<paramdef name="y" col="0" static="yes"/><paramdef name="image" col="0" static="yes"/>)"
      R"(<paramdef name="red" col="0" static="yes"/><paramdef name="green" col="0" static="yes"/>)"
      R"(<paramdef name="blue" col="0" static="yes"/><paramdef name="alpha" col="0" static="yes"/>)"
      R"(<paramdef name="age" col="1" static="yes"/><paramdef name="px" col="1" static="yes"/>)"
      R"(<paramdef name="py" col="1" static="yes"/><paramdef name="pi" col="1" static="yes"/>)"
      R"(<paramdef name="pa" col="1" static="yes"/>)";
  const std::string script = R"(<paramspace><paramdefs>)" + cells + R"(</paramdefs></paramspace>
      <function type="function_complex" name="script"><functions>
        <function type="function_eval" name="Create">
          <paramspace><paramdefs>
            <paramdef name="age0" col="0" static="yes"/><paramdef name="px" col="0" static="yes"/>
            <paramdef name="py" col="0" static="yes"/><paramdef name="pi" col="0" static="yes"/>
            <paramdef name="pa" col="0" static="yes"/>
            <paramdef name="gx" col="2" static="yes"/><paramdef name="gy" col="2" static="yes"/>
            <paramdef name="gi" col="2" static="yes"/><paramdef name="ga" col="2" static="yes"/>
          </paramdefs></paramspace>
          <expression>
px := gx
py := gy
pi := gi
pa := ga
          </expression>
        </function>
        <function type="function_eval" name="Update">
          <paramspace><paramdefs>)" +
                             cells + R"(</paramdefs></paramspace>
          <expression>
x := px
y := py
image := pi
alpha := pa
red := 255
green := 128
blue := 1
          </expression>
        </function>
      </functions></function>)";
  return R"(<widget type="multi_particle_system" visible="yes" delta_step="100">
    <widgets><widget type="test_box" name="square" visible="yes" width="3" height="3" color="$FF102030"/></widgets>
    <particle_types>
      <particle_type name="dot" )" +
         dot_attributes + ">" + script + R"(</particle_type>
      <particle_type name="own" use_local_images="yes" )" +
         own_attributes + ">" + script + R"(
        <widgets><widget type="test_box" name="corner" visible="yes" width="2" height="2" color="$FF00FF00"/></widgets>
      </particle_type>
    </particle_types>
  </widget>)";
}

Ref<TSurface> Filled(int32_t w, int32_t h, uint32_t color) {
  Ref<TSurface> s = Canvas(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s->SetPixel(x, y, color);
  return s;
}

TEST_F(WidgetTest, MultiParticlesDrawTheirImageCentredOnTheirPoint) {
  struct Case {
    const char* name;
    const char* dot_attributes;
    const char* own_attributes;
    const char* type;
    double x, y, image, alpha;
    TRect dest;  // where the image lands when drawn at (2, 1); empty: nothing drawn
    bool fill;
    uint8_t op_alpha;
    uint32_t image_color;
    int32_t image_size;
  };
  const Case cases[] = {
      {"copyrect",
       R"(drawmode="copyrect")",
       "",
       "dot",
       4,
       5,
       0,
       255,
       {5, 5, 8, 8},
       false,
       254,
       0xFF102030,
       3},
      {"level 128",
       R"(drawmode="copyrect" transparentlevel="128")",
       "",
       "dot",
       4,
       5,
       0,
       300,
       {5, 5, 8, 8},
       false,
       127,
       0xFF102030,
       3},
      {"fillcolor", "", "", "dot", 4, 5, 0, 200, {5, 5, 8, 8}, true, 255, 0xFF102030, 3},
      {"negative alpha", R"(drawmode="copyrect")", "", "dot", 4, 5, 0, -4, {}, false, 0, 0, 3},
      {"no such image", R"(drawmode="copyrect")", "", "dot", 4, 5, 1, 255, {}, false, 0, 0, 3},
      // Local images, keyed by the widgets' order.
      {"own image",
       "",
       R"(drawmode="copyrect")",
       "own",
       4,
       5,
       0,
       255,
       {5, 5, 7, 7},
       false,
       254,
       0xFF00FF00,
       2},
      // Local images built only around drawing are never built for a nested type.
      {"own image not static",
       "",
       R"(drawmode="copyrect" static_images="no")",
       "own",
       4,
       5,
       0,
       255,
       {},
       false,
       0,
       0,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System s = LoadWidget<TMultiParticleSystem>(PainterXml(c.dot_attributes, c.own_attributes));
    ASSERT_TRUE(s);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    screen->Attach(Ref<IWidget>(s));
    s->OnCommand(1, Params({{"particle_type", Variant(c.type)},
                            {"gx", Variant(c.x)},
                            {"gy", Variant(c.y)},
                            {"gi", Variant(c.image)},
                            {"ga", Variant(c.alpha)}})
                        .get());
    ASSERT_EQ(Count(s), 1);
    Ref<TSurface> target = Canvas(12, 12);
    s->Draw(target.get(), 2, 1);
    EXPECT_EQ(Painted(*target), RectPixels(c.dest));
    if (c.dest.Width() == 0) continue;
    Ref<TSurface> image = Filled(c.image_size, c.image_size, c.image_color);
    const TRect source{0, 0, c.image_size, c.image_size};
    Ref<TSurface> expected = Canvas(12, 12);
    if (c.fill) {
      expected->FillColor(0xC8FF8001, image.get(), source, c.dest, c.op_alpha, bmNormal);
    } else {
      expected->Draw(image.get(), source, c.dest, c.op_alpha, bmNormal);
    }
    EXPECT_EQ(Pixels(*target), Pixels(*expected));
  }
}

TEST_F(WidgetTest, MultiParticlesDrawOlderBelowNewer) {
  System s =
      LoadWidget<TMultiParticleSystem>(PainterXml(R"(drawmode="copyrect" blendingmode="bltfast")",
                                                  R"(drawmode="copyrect" blendingmode="bltfast")"));
  ASSERT_TRUE(s);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(s));
  s->OnCommand(1, Params({{"particle_type", Variant("dot")},
                          {"gx", Variant(1)},
                          {"gy", Variant(1)},
                          {"ga", Variant(255)}})
                      .get());
  s->OnCommand(1, Params({{"particle_type", Variant("own")},
                          {"gx", Variant(2)},
                          {"gy", Variant(2)},
                          {"ga", Variant(255)}})
                      .get());
  Ref<TSurface> target = Canvas(4, 4);
  s->Draw(target.get(), 0, 0);
  const uint32_t q = 0xFF102030, g = 0xFF00FF00;
  EXPECT_EQ(Pixels(*target),
            (std::vector<uint32_t>{q, q, q, 0, q, g, g, 0, q, g, g, 0, 0, 0, 0, 0}));
  // Both images, measured: the square around (1, 1), the corner from (1, 1).
  s->Update(0);
  EXPECT_EQ(s->GetRect(), (TRect{0, 0, 3, 3}));

  // The image widgets run their own animations at every step of the tree.
  auto* square = dynamic_cast<test::TTestBox*>(s->GetWidgets()->GetWidgetByName("square").get());
  ASSERT_NE(square, nullptr);
  const int updates = square->updates;
  for (int i = 0; i < 3; ++i) s->Update(100);
  EXPECT_EQ(square->updates, updates + 3);
}

TEST_F(WidgetTest, MultiParticleSurfaceCellAndImages) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Fireworks(screen);
  ASSERT_TRUE(s);
  // The root keeps the images every type draws from.
  ASSERT_TRUE(s->GetSurfaces());
  EXPECT_EQ(s->GetSurfaces()->GetCount(), 1);
  EXPECT_EQ(s->GetWidgets()->GetCount(), 1);
  EXPECT_FALSE(test::Found(s->GetWidgets()->GetWidgetByName("spot"))->GetVisible());
  s->SetProperty("static_images", Variant(false));
  EXPECT_EQ(s->GetSurfaces()->GetCount(), 0);
  s->Update(100);  // built after the update for the drawing, dropped after it
  EXPECT_EQ(s->GetSurfaces()->GetCount(), 1);
  Ref<TSurface> target = Canvas(200, 200);
  s->Draw(target.get(), 0, 0);
  EXPECT_EQ(s->GetSurfaces()->GetCount(), 0);
  EXPECT_EQ(Painted(*target), RectPixels(TRect{39, 109, 42, 112}));
  s->SetProperty("static_images", Variant(true));
  EXPECT_EQ(s->GetSurfaces()->GetCount(), 1);

  IFunction* function = s->GetRootType()->GetFunction().get();
  auto* table = dynamic_cast<ISurfaceHandleOwner*>(function);
  ASSERT_NE(table, nullptr);
  Ref<TSurface> picture = Canvas(5, 5);
  s->SetProperty("surface", Variant(picture));
  const float handle = function->GetValue("surface");
  EXPECT_NE(handle, 0.0f);
  EXPECT_EQ(table->SurfaceOfHandle(handle).get(), static_cast<ISurface*>(picture.get()));
  // Detaching releases it.
  s->ClearOwner();
  EXPECT_FALSE(table->SurfaceOfHandle(handle));
  EXPECT_EQ(Count(s), 0);
}

TEST_F(WidgetTest, MultiParticleSystemSavesWhatItLoaded) {
  System s = DemoEffect<TMultiParticleSystem>("fireworks");
  ASSERT_TRUE(s);
  const std::string xml = test::SavedXml(Ref<IInterface>(s));
  for (const char* part :
       {R"(width="160")", R"(height="120")", R"(delta_step="100")", R"(use_local_images="yes")",
        R"(static_images="yes")", "<particle_types>", R"(<particle_type name="spark")",
        R"(name="spot")"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
  }
  System copy = LoadWidget<TMultiParticleSystem>(xml);
  ASSERT_TRUE(copy);
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  screen->Attach(Ref<IWidget>(copy));
  for (int i = 0; i < 3; ++i) copy->Update(100);
  EXPECT_EQ(Count(copy), 9);
}

TEST_F(WidgetTest, MultiParticleSystemReleasedWhileAttached) {
  // A nested type whose script reads the root script's "surface" through a linked cell; the
  // system goes away with its screen, never detached.
  const char* const xml = R"(
<widget type="multi_particle_system" visible="yes">
  <function type="function_complex" name="root">
    <paramspace><paramdefs><paramdef name="surface" col="2" static="yes"/></paramdefs></paramspace>
  </function>
  <particle_types>
    <particle_type name="child">
      <function type="function_complex" name="child_script">
        <paramspace><paramdefs><paramdef name="surface" col="2"/></paramdefs></paramspace>
      </function>
    </particle_type>
  </particle_types>
</widget>)";
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  {
    System s = LoadWidget<TMultiParticleSystem>(xml);
    ASSERT_TRUE(s);
    screen->Attach(Ref<IWidget>(s));
    s->SetProperty("surface", Variant(Canvas(2, 2)));
    const Ref<IParticleType> child =
        s->GetRootType()->GetParticleTypes()->GetParticleType(Variant("child"));
    EXPECT_NE(child->GetFunction()->GetValue("surface"), 0.0f);
  }
  screen->root.reset();
}

}  // namespace
}  // namespace zk
