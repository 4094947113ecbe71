#include "widgets/particles/function_particle_system.h"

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

using System = Ref<TFunctionParticleSystem>;

int32_t Count(const System& s) {
  return s->GetProperty("count").ToInt();
}

float Out(const System& s, int particle, int row) {
  return s->GetParticle(particle).Cells.Get(0, row);
}

float In(const System& s, int particle, int row) {
  return s->GetParticle(particle).Cells.Get(1, row);
}

// The demonstration sparks, attached to a screen.
System Sparks(const Ref<TRecordingOwner>& screen) {
  System s = DemoEffect<TFunctionParticleSystem>("sparks");
  if (s) screen->Attach(Ref<IWidget>(s));
  return s;
}

Ref<IFunction> CreateFunction(const System& s) {
  return s->GetFunction()->GetFunctions()->GetFunctionByName("Create");
}

TEST_F(WidgetTest, SparksAreBornUpdatedAndRemovedAsTheirScriptSays) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Sparks(screen);
  ASSERT_TRUE(s);
  // Ten a second in steps of 100 ms: one per step; each dies in the update that brings its
  // age to 1000 ms.
  std::vector<int32_t> counts;
  for (int i = 0; i < 12; ++i) {
    s->Update(100);
    counts.push_back(Count(s));
    if (i == 2) {
      // The oldest is 200 ms old; the newest, born in this update, 0.
      EXPECT_EQ(In(s, 0, 0), 200.0f);
      EXPECT_EQ(In(s, 2, 0), 0.0f);
      EXPECT_EQ(Out(s, 0, 0), 0.0f);
      EXPECT_FLOAT_EQ(Out(s, 0, 1), 8.0f);   // 40 px/s
      EXPECT_FLOAT_EQ(Out(s, 0, 2), 50.0f);  // 60 - 12 + 2
      EXPECT_FLOAT_EQ(Out(s, 0, 5), 180.0f);
      EXPECT_FLOAT_EQ(Out(s, 0, 7), 205.0f);
      EXPECT_FLOAT_EQ(Out(s, 2, 2), 60.0f);
      // The script's clock is the widget's.
      EXPECT_EQ(s->GetFunction()->GetValue("time"), 300.0f);
    }
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
  EXPECT_EQ(In(s, 0, 0), 900.0f);

  // Any property written is offered to the script: a rate of 2.5 a second gives one particle
  // every fourth step, the fraction being carried over.
  Ref<TRecordingOwner> slow_screen = Create<TRecordingOwner>();
  System slow = Sparks(slow_screen);
  slow->SetProperty("count", Variant(2.5));
  EXPECT_EQ(slow->GetFunction()->GetValue("count"), 2.5f);
  counts.clear();
  for (int i = 0; i < 8; ++i) {
    slow->Update(100);
    counts.push_back(Count(slow));
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 2}));
}

TEST_F(WidgetTest, FunctionParticleEmissionClock) {
  struct Case {
    const char* name;
    int32_t delta_step;
    int32_t start_time;
    float rate;
    int32_t dt;
    std::vector<std::pair<int32_t, int32_t>> clock_and_count;
  };
  const Case cases[] = {
      // The fourth update reaches 120 ms: its 30 ms are taken back and one step of 100 is
      // added; 20 ms stay, so the next step comes with the seventh update.
      {"uneven steps",
       100,
       0,
       10.0f,
       30,
       {{30, 0}, {60, 0}, {90, 0}, {190, 1}, {220, 1}, {250, 1}, {350, 2}}},
      // From -50 the first step after time 0 covers 50 ms: one particle at 20 a second.
      {"negative start", 100, -50, 20.0f, 100, {{50, 1}, {150, 3}, {250, 5}}},
      // No fixed step: one emission step per update, fractions carried over.
      {"every update", 0, 0, 10.0f, 50, {{50, 0}, {100, 1}, {150, 1}, {200, 2}}},
      {"negative step", -5, 0, 10.0f, 50, {{50, 0}, {100, 1}, {150, 1}, {200, 2}}},
      {"no rate emission", -1, 0, 10.0f, 100, {{100, 0}, {200, 0}, {300, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
    System s = Sparks(screen);
    ASSERT_TRUE(s);
    s->SetProperty("delta_step", Variant(c.delta_step));
    s->SetProperty("currenttime", Variant(c.start_time));
    s->SetProperty("count", Variant(static_cast<double>(c.rate)));
    for (const auto& [clock, count] : c.clock_and_count) {
      s->Update(c.dt);
      EXPECT_EQ(s->GetProperty("currenttime").ToInt(), clock);
      EXPECT_EQ(Count(s), count) << "at " << clock;
    }
  }
}

TEST_F(WidgetTest, FunctionParticleBurstWaitsForTimeZeroAndComesOnce) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Sparks(screen);
  ASSERT_TRUE(s);
  s->SetProperty("delta_step", Variant(int32_t{-1}));
  s->SetProperty("currenttime", Variant(int32_t{-50}));
  s->SetProperty("init_creation_count", Variant(int32_t{4}));
  s->Update(30);
  EXPECT_EQ(Count(s), 0);
  EXPECT_EQ(s->GetInitCreationCount(), 4);
  s->Update(30);
  ASSERT_EQ(Count(s), 4);
  EXPECT_EQ(s->GetInitCreationCount(), 0);
  EXPECT_EQ(CreateFunction(s)->GetValue("total_index"), 4.0f);
  // Each knows its place in the batch, and was updated in the frame it was born.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(In(s, i, 0), 30.0f);
    EXPECT_EQ(In(s, i, 1), 10.0f * static_cast<float>(i));
    EXPECT_EQ(In(s, i, 2), 40.0f + 20.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(Out(s, i, 1), 10.0f * i + (40.0f + 20.0f * i) * 0.03f);
  }
  s->Restart();
  s->Update(30);
  EXPECT_EQ(Count(s), 4);
}

TEST_F(WidgetTest, FunctionParticleCommandsAddAndClear) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Sparks(screen);
  ASSERT_TRUE(s);
  s->SetProperty("delta_step", Variant(int32_t{-1}));
  s->SetProperty("anchor_left", Variant(10.0));
  s->SetProperty("anchor_top", Variant(20.0));
  screen->Frame(0);

  // The named cells take the parameters' values after Create; names without a cell and
  // values that are no number are skipped.
  s->OnCommand(1, Params({{"x0", Variant(int32_t{7})},
                          {"bogus", Variant(int32_t{5})},
                          {"vx", Variant(int32_t{0})},
                          {"vy", Variant("fast")}})
                      .get());
  ASSERT_EQ(Count(s), 1);
  EXPECT_EQ(In(s, 0, 1), 7.0f);
  EXPECT_EQ(In(s, 0, 2), 0.0f);
  EXPECT_EQ(In(s, 0, 3), -60.0f);
  EXPECT_EQ(Out(s, 0, 1), 7.0f);  // updated at once, with a step of 0
  EXPECT_EQ(CreateFunction(s)->GetValue("total_index"), 1.0f);

  // Bounds: the 3 x 3 image centred on (7, 60), moved by the anchors.
  std::vector<TRect> dirty = screen->Frame(0);
  const TRect area{16, 79, 19, 82};
  EXPECT_EQ(s->GetRect(), area);
  EXPECT_NE(std::find(dirty.begin(), dirty.end(), area), dirty.end());

  screen->rects.clear();
  s->OnCommand(2, nullptr);
  EXPECT_EQ(Count(s), 0);
  EXPECT_NE(std::find(screen->rects.begin(), screen->rects.end(), area), screen->rects.end());
  s->Update(0);
  EXPECT_EQ(s->GetRect(), (TRect{9, 19, 9, 19}));

  // Other codes do nothing.
  s->OnCommand(3, nullptr);
  EXPECT_EQ(Count(s), 0);
}

TEST_F(WidgetTest, FunctionParticleLifeState) {
  // Output 0 above 0 removes a particle only when column 0 has at least two rows.
  struct Case {
    const char* outputs;
    float life;
    bool alive;
  };
  const Case cases[] = {
      {R"(<paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>)",
       1.0f, false},
      {R"(<paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>)",
       0.0f, true},
      {R"(<paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>)",
       -3.0f, true},
      {R"(<paramdef name="life" col="0" static="yes"/>)", 5.0f, true},
  };
  for (const Case& c : cases) {
    System s = LoadWidget<TFunctionParticleSystem>(
        std::string(
            R"(<widget type="function_particle_system" delta_step="-1"><paramspace><paramdefs>)") +
        c.outputs +
        R"(<paramdef name="age" col="1" static="yes"/></paramdefs></paramspace></widget>)");
    ASSERT_TRUE(s);
    Ref<TRecordingOwner> s_screen = Create<TRecordingOwner>();
    s_screen->Attach(Ref<IWidget>(s));
    s->OnCommand(1, Params({{"life", Variant(static_cast<double>(c.life))}}).get());
    s->Update(10);
    EXPECT_EQ(Count(s), c.alive ? 1 : 0) << c.outputs << " life " << c.life;
    if (c.alive) {
      EXPECT_EQ(In(s, 0, 0), 10.0f);  // the age still advances
    }
  }
}

// A system without a function: particles come from command 1 alone and keep what it sets.
System Painter(const std::string& attributes, const std::string& outputs) {
  return LoadWidget<TFunctionParticleSystem>(
      R"(<widget type="function_particle_system" visible="yes" delta_step="-1" )" + attributes +
      R"(><widgets>)"
      R"(<widget type="test_box" name="square" visible="yes" width="3" height="3" color="$FF102030"/>)"
      R"(<widget type="test_box" name="corner" visible="yes" width="2" height="2" color="$80FFFFFF"/>)"
      R"(</widgets><paramspace><paramdefs>)" +
      outputs + R"(<paramdef name="age" col="1" static="yes"/></paramdefs></paramspace></widget>)");
}

const char* const kAllOutputs =
    R"(<paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>)"
    R"(<paramdef name="y" col="0" static="yes"/><paramdef name="image" col="0" static="yes"/>)"
    R"(<paramdef name="red" col="0" static="yes"/><paramdef name="green" col="0" static="yes"/>)"
    R"(<paramdef name="blue" col="0" static="yes"/><paramdef name="alpha" col="0" static="yes"/>)";

// An image like the square child: 3 x 3 pixels of one colour.
Ref<TSurface> Square(uint32_t color) {
  Ref<TSurface> s = Canvas(3, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) s->SetPixel(x, y, color);
  return s;
}

TEST_F(WidgetTest, FunctionParticlesDrawTheirImageCentredOnTheirPoint) {
  struct Case {
    const char* name;
    const char* attributes;
    double x, y, image, alpha;
    // The rectangle the image must cover when drawn at (2, 1), and the alpha and colour of
    // the drawing operation expected there; an empty rectangle when nothing is drawn.
    TRect dest;
    bool fill;
    uint8_t op_alpha;
    uint32_t fill_color;
  };
  const Case cases[] = {
      // copyrect: alpha (255 * 255) shr 8 = 254
      {"copyrect", R"(drawmode="copyrect")", 4, 5, 0, 255, {5, 5, 8, 8}, false, 254, 0},
      {"alpha above 255", R"(drawmode="copyrect")", 4, 5, 0, 300, {5, 5, 8, 8}, false, 254, 0},
      {"level 128",
       R"(drawmode="copyrect" transparentlevel="128")",
       4,
       5,
       0,
       255,
       {5, 5, 8, 8},
       false,
       127,
       0},
      // Halves round to even: 4.5 -> 4, 5.5 -> 6.
      {"halves", R"(drawmode="copyrect")", 4.5, 5.5, 0, 255, {5, 6, 8, 9}, false, 254, 0},
      {"negative alpha", R"(drawmode="copyrect")", 4, 5, 0, -4, {}, false, 0, 0},
      {"index beyond the images", R"(drawmode="copyrect")", 4, 5, 2, 255, {}, false, 0, 0},
      {"negative index", R"(drawmode="copyrect")", 4, 5, -1, 255, {}, false, 0, 0},
      // fillcolor: the colour of rows 4 to 6 with the particle's alpha, through the image.
      {"fillcolor", R"(drawmode="fillcolor")", 4, 5, 0, 200, {5, 5, 8, 8}, true, 255, 0xC8FF8001},
      {"fillcolor transparent", R"(drawmode="fillcolor")", 4, 5, 0, 0, {}, true, 255, 0x00FF8001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System s = Painter(c.attributes, kAllOutputs);
    ASSERT_TRUE(s);
    Ref<TRecordingOwner> s_screen = Create<TRecordingOwner>();
    s_screen->Attach(Ref<IWidget>(s));
    s->OnCommand(1, Params({{"x", Variant(c.x)},
                            {"y", Variant(c.y)},
                            {"image", Variant(c.image)},
                            {"red", Variant(int32_t{300})},
                            {"green", Variant(128.4)},
                            {"blue", Variant(0.5 + 0.6)},
                            {"alpha", Variant(c.alpha)}})
                        .get());
    Ref<TSurface> target = Canvas(12, 12);
    s->Draw(target.get(), 2, 1);
    EXPECT_EQ(Painted(*target), RectPixels(c.dest));
    if (c.dest.Width() == 0) continue;
    Ref<TSurface> expected = Canvas(12, 12);
    if (c.fill) {
      expected->FillColor(c.fill_color, Square(0xFF102030).get(), TRect{0, 0, 3, 3}, c.dest,
                          c.op_alpha, bmNormal);
    } else {
      expected->Draw(Square(0xFF102030).get(), TRect{0, 0, 3, 3}, c.dest, c.op_alpha, bmNormal);
    }
    EXPECT_EQ(Pixels(*target), Pixels(*expected));
  }
}

TEST_F(WidgetTest, FunctionParticlesDrawOldestFirstAndSkipMissingRows) {
  System s = Painter(R"(drawmode="copyrect" blendingmode="bltfast")", kAllOutputs);
  ASSERT_TRUE(s);
  Ref<TRecordingOwner> s_screen = Create<TRecordingOwner>();
  s_screen->Attach(Ref<IWidget>(s));
  s->OnCommand(1, Params({{"x", Variant(1)}, {"y", Variant(1)}, {"alpha", Variant(255)}}).get());
  s->OnCommand(
      1,
      Params({{"x", Variant(2)}, {"y", Variant(2)}, {"image", Variant(1)}, {"alpha", Variant(255)}})
          .get());
  Ref<TSurface> target = Canvas(4, 4);
  s->Draw(target.get(), 0, 0);
  // A plain copy: the square's colour, then the corner (2 x 2, centred one pixel down right)
  // over it.
  const uint32_t q = 0xFF102030, c = 0x80FFFFFF;
  EXPECT_EQ(Pixels(*target),
            (std::vector<uint32_t>{q, q, q, 0, q, c, c, 0, q, c, c, 0, 0, 0, 0, 0}));

  // A layout without colour and alpha rows: those rows read 0, so nothing shows.
  System bare = Painter(
      R"(drawmode="fillcolor")",
      R"(<paramdef name="life" col="0" static="yes"/><paramdef name="x" col="0" static="yes"/>)"
      R"(<paramdef name="y" col="0" static="yes"/><paramdef name="image" col="0" static="yes"/>)");
  Ref<TRecordingOwner> bare_screen = Create<TRecordingOwner>();
  bare_screen->Attach(Ref<IWidget>(bare));
  bare->OnCommand(1, Params({{"x", Variant(1)}, {"y", Variant(1)}, {"alpha", Variant(255)}}).get());
  ASSERT_EQ(Count(bare), 1);
  Ref<TSurface> empty = Canvas(4, 4);
  bare->Draw(empty.get(), 0, 0);
  EXPECT_TRUE(Painted(*empty).empty());
}

TEST_F(WidgetTest, FunctionParticleImages) {
  System s = Painter(R"(drawmode="copyrect")", kAllOutputs);
  ASSERT_TRUE(s);
  Ref<TRecordingOwner> s_screen = Create<TRecordingOwner>();
  s_screen->Attach(Ref<IWidget>(s));
  // Static images: one per child, rendered at attaching; the children hide.
  EXPECT_EQ(s->GetImageCount(), 2);
  EXPECT_FALSE(test::Found(s->FindWidget("square"))->GetVisible());
  auto* square = test::Found(dynamic_cast<test::TTestBox*>(s->FindWidget("square").get()));
  const int draws = square->draws;
  s->Invalidate();
  EXPECT_EQ(square->draws, draws + 1);
  EXPECT_EQ(s->GetImageCount(), 2);

  // Without them, each drawing renders the children and drops the images afterwards.
  s->SetProperty("static_images", Variant(false));
  EXPECT_EQ(s->GetImageCount(), 0);
  s->OnCommand(1, Params({{"alpha", Variant(255)}}).get());
  Ref<TSurface> target = Canvas(4, 4);
  s->Draw(target.get(), 1, 1);
  EXPECT_EQ(square->draws, draws + 2);
  EXPECT_EQ(s->GetImageCount(), 0);
  EXPECT_EQ(Painted(*target), RectPixels(TRect{0, 0, 3, 3}));
  s->SetProperty("static_images", Variant(true));
  EXPECT_EQ(s->GetImageCount(), 2);
}

TEST_F(WidgetTest, FunctionParticleSurfaceCell) {
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
  System s = Sparks(screen);
  ASSERT_TRUE(s);
  auto* table = dynamic_cast<ISurfaceHandleOwner*>(s->GetFunction().get());
  ASSERT_NE(table, nullptr);
  Ref<IWidget> dot = s->FindWidget("dot");
  s->SetProperty("widget", Variant(dot));
  const float first = s->GetFunction()->GetValue("surface");
  ASSERT_NE(first, 0.0f);
  Ref<ISurface> image = table->SurfaceOfHandle(first);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), 3);
  EXPECT_EQ(image->GetHeight(), 3);

  // A value that is no widget changes nothing.
  s->SetProperty("widget", Variant("dot"));
  EXPECT_EQ(s->GetFunction()->GetValue("surface"), first);

  // A new surface replaces and releases the old one; a value without a surface stores 0.
  Ref<TSurface> other = Canvas(5, 5);
  s->SetProperty("surface", Variant(other));
  const float second = s->GetFunction()->GetValue("surface");
  EXPECT_NE(second, 0.0f);
  EXPECT_FALSE(table->SurfaceOfHandle(first));
  EXPECT_EQ(table->SurfaceOfHandle(second).get(), static_cast<ISurface*>(other.get()));
  s->SetProperty("surface", Variant::Null());
  EXPECT_EQ(s->GetFunction()->GetValue("surface"), 0.0f);
  EXPECT_FALSE(table->SurfaceOfHandle(second));
}

TEST_F(WidgetTest, FunctionParticleSystemSavesWhatItLoaded) {
  System s = DemoEffect<TFunctionParticleSystem>("sparks");
  ASSERT_TRUE(s);
  const std::string xml = test::SavedXml(Ref<IInterface>(s));
  for (const char* part :
       {R"(width="200")", R"(height="120")", R"(init_creation_count="0")", R"(delta_step="100")",
        R"(static_images="yes")", R"(drawmode="fillcolor")", R"(blendingmode="normal")",
        "<paramspace", R"(<function name="sparks_script" type="function_complex")"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
  }
  // The saved form runs as the original does.
  System copy = LoadWidget<TFunctionParticleSystem>(xml);
  ASSERT_TRUE(copy);
  Ref<TRecordingOwner> copy_screen = Create<TRecordingOwner>();
  copy_screen->Attach(Ref<IWidget>(copy));
  for (int i = 0; i < 3; ++i) copy->Update(100);
  EXPECT_EQ(Count(copy), 3);
  EXPECT_FLOAT_EQ(copy->GetParticle(0).Cells.Get(0, 1), 8.0f);

  // A widget that was never loaded copies its images.
  System fresh = Create<TFunctionParticleSystem>();
  EXPECT_NE(test::SavedXml(Ref<IInterface>(fresh)).find(R"(drawmode="copyrect")"),
            std::string::npos);
}

}  // namespace
}  // namespace zk
