/*
 * Tests the image, animation, sequence, blink and sound widgets by loading each from an XML
 * string, attaching it to a recording screen, and checking its pixels, cells, clock phase and
 * saved XML. The fixture registers a 200 x 100 picture as "pic" and a non-image resource as
 * "other" before each test, and the screen records sound calls. Tests drive time only through
 * Update deltas, Restart and property changes. TearDown releases the screen root's references
 * before the screen and engine are dropped.
 */
#include "widgets/image_widget.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/resource.h"
#include "widget_test_util.h"

namespace zk {
namespace {

using test::LoadWidget;
using test::TRecordingOwner;
using test::TTestImage;

// A resource that is no image.
class TOtherResource : public TResource {};

// Pixel (x, y): opaque, red x, green y; the pixel (1, 1) is fully transparent.
Ref<ISurface> Picture(int32_t w, int32_t h) {
  // Each colour encodes its own coordinates, so a drawn pixel shows which image pixel it came
  // from: (10, 20) gives 0xFF0A1400.
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(true);
  s->SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) s->SetPixel(x, y, 0xFF000000u | (x << 16) | (y << 8));
  }
  // A single transparent pixel lets the hit test tell the image's alpha apart from the widget's
  // rectangle.
  s->SetPixel(1, 1, 0);
  return s;
}

// An empty target, so any pixel a widget does not draw reads back as 0.
Ref<TSurface> Target(int32_t w, int32_t h) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(true);
  s->SetSize(w, h);
  return s;
}

uint32_t Pixel(const Ref<TSurface>& s, int32_t x, int32_t y) {
  uint32_t c = 0;
  s->GetPixel(c, x, y);
  return c;
}

class ImageTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Registered anew for each test, so a test that changes resources does not affect the others.
    Ref<TTestImage> image = Create<TTestImage>();
    image->picture = Picture(200, 100);
    engine->resources["pic"] = Ref<IResource>(image);
    engine->resources["other"] = Ref<IResource>(Create<TOtherResource>());
    // Widgets reach resources through their owner's engine, so the screen needs it before anything
    // is attached.
    screen->engine = engine;
  }
  void TearDown() override {
    // Released first, so references the widgets hold are dropped while the screen and engine still
    // exist.
    if (screen->root) Query<IPersistObject2>(screen->root)->ReleaseReferences();
    screen.reset();
    engine.reset();
    WidgetTest::TearDown();
  }
  template <class T>
  Ref<T> Attached(const std::string& xml) {
    Ref<T> w = LoadWidget<T>(xml);
    // The XML is printed on failure, because several tests build it from case tables.
    EXPECT_TRUE(w) << xml;
    // Attaching gives the widget an owner, and through it the engine that resolves resource names.
    if (w) screen->Attach(Ref<IWidget>(w));
    return w;
  }

  Ref<test::TRecordingEngine> engine = Create<test::TRecordingEngine>();
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
};

TEST_F(ImageTest, ImageDrawsItsSourceRectangleAsItIsOrAsAMask) {
  Ref<TImageWidget> w = Attached<TImageWidget>(
      R"(<widget type="image_widget" resourcename="pic" resourceleft="10" resourcetop="20" width="3" height="2"/>)");
  // The source rectangle runs from resourceleft/resourcetop and takes the widget's width and
  // height, so it covers 10..13 x 20..22.
  EXPECT_EQ(w->GetSourceRect(), (TRect{10, 20, 13, 22}));
  Ref<TSurface> t = Target(8, 8);
  w->Draw(t.get(), 4, 5);
  EXPECT_EQ(Pixel(t, 4, 5), 0xFF0A1400u);
  // Target (6, 6) is offset (2, 1) from the draw origin, which is image pixel (12, 21) =
  // 0xFF0C1500.
  EXPECT_EQ(Pixel(t, 6, 6), 0xFF0C1500u);
  // Column 7 is one past the 3-pixel width, so the draw is clipped to the source rectangle.
  EXPECT_EQ(Pixel(t, 7, 5), 0u);
  EXPECT_EQ(Pixel(t, 4, 7), 0u);

  // Width and resourceleft both feed the source rectangle, which now becomes 0..4 x 20..22.
  w->SetWidth(4);
  w->SetProperty("resourceleft", Variant(int32_t{0}));
  EXPECT_EQ(w->GetSourceRect(), (TRect{0, 20, 4, 22}));
  w->SetProperty("drawmode", Variant(int32_t{dmFillColor}));
  w->SetProperty("fillcolor", Variant(std::string("$FF0000FF")));
  t = Target(8, 8);
  w->Draw(t.get(), 0, 0);
  // In fill-colour mode every pixel of the rectangle takes the fill colour, not the image colour.
  EXPECT_EQ(Pixel(t, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Pixel(t, 3, 1), 0xFF0000FFu);
  EXPECT_EQ(Pixel(t, 4, 0), 0u);

  const std::string saved = test::SavedXml(Ref<IInterface>(w));
  // Each changed property, and the default blending mode, must appear in the saved attributes.
  for (const char* attr :
       {R"(resourcename="pic")", R"(resourceleft="0")", R"(resourcetop="20")",
        R"(fillcolor="$FF0000FF")", R"(drawmode="fillcolor")", R"(blendingmode="normal")"}) {
    EXPECT_NE(saved.find(attr), std::string::npos) << attr << " in " << saved;
  }
}

TEST_F(ImageTest, HitTestLooksAtTheImagePixelsAlpha) {
  Ref<TImageWidget> w = Attached<TImageWidget>(
      R"(<widget type="image_widget" resourcename="pic" visible="yes" anchor_left="10.4" anchor_top="20" width="4" height="4"/>)");
  // The anchor of 10.4 still puts image pixel (0, 0) at screen (10, 20).
  EXPECT_TRUE(w->ContainsPoint(10, 20, false));
  EXPECT_FALSE(w->ContainsPoint(11, 21, false));  // image pixel (1, 1) is transparent
  EXPECT_TRUE(w->ContainsPoint(12, 21, false));
  // x 15 is past 10 + 4, so the point is rejected before any alpha is read.
  EXPECT_FALSE(w->ContainsPoint(15, 21, false));  // outside the rectangle
  // Resource missing or not an image: the rectangle alone decides, and nothing is drawn.
  for (const char* name : {"missing", "other"}) {
    w->SetProperty("resourcename", Variant(std::string(name)));
    EXPECT_TRUE(w->ContainsPoint(11, 21, false)) << name;
    Ref<TSurface> t = Target(4, 4);
    w->Draw(t.get(), 0, 0);
    EXPECT_EQ(Pixel(t, 0, 0), 0u) << name;
  }
  // Detached: no engine.
  w->SetProperty("resourcename", Variant(std::string("pic")));
  // Without an owner there is no engine to fetch the image from, so the rectangle decides again.
  w->ClearOwner();
  EXPECT_TRUE(w->ContainsPoint(11, 21, false));
}

// The cell the widget shows after each step to the given clock values.
std::vector<int32_t> CellsAt(const Ref<TBaseAnimationWidget>& w, const std::vector<int32_t>& ts) {
  // Update takes a delta, so each absolute clock value is turned into the step from the previous
  // one.
  std::vector<int32_t> cells;
  int32_t now = w->GetCurrentTime();
  for (int32_t t : ts) {
    w->Update(t - now);
    now = t;
    cells.push_back(w->GetCurrentCell());
  }
  return cells;
}

TEST_F(ImageTest, AnimationShowsItsFramesOverTheAnimationTime) {
  struct Case {
    const char* extra;
    std::vector<int32_t> times;
    std::vector<int32_t> cells;
    bool finished;
  };
  // With 4 frames over 1000 ms, each cell lasts 250 ms, so 249 and 250 fall on either side of a
  // change.
  const std::vector<int32_t> run = {0, 249, 250, 499, 500, 749, 750, 999, 1000, 1500};
  const Case cases[] = {
      {"", run, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3}, true},
      {R"(stoponfirst="yes")", run, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0}, true},
      {R"(reverse="yes")", run, {3, 3, 2, 2, 1, 1, 0, 0, 0, 0}, true},
      {R"(reverse="yes" stoponfirst="yes")", run, {3, 3, 2, 2, 1, 1, 0, 0, 3, 3}, true},
      // Looping with a cycle delay: cell 0 for 500 ms between runs.
      {R"(loop="yes" cycledelaytime="500")",
       {0, 750, 1000, 1250, 1499, 1500, 1750},
       {0, 3, 0, 0, 0, 0, 1},
       false},
      // A first step of 1100 ms through a start delay of 1000: 100 ms into the run.
      {R"(startdelaytime="1000")", {0, 1100}, {0, 0}, false},
      {R"(startdelaytime="1000")", {0, 1300}, {0, 1}, false},
  };
  for (const Case& c : cases) {
    Ref<TBaseAnimationWidget> w = Attached<TBaseAnimationWidget>(
        std::string(R"(<widget type="animation_widget" framescount="4" animationtime="1000" )") +
        c.extra + "/>");
    EXPECT_EQ(CellsAt(w, c.times), c.cells) << c.extra;
    EXPECT_EQ(w->GetClock().phase == TPhaseClock::kFinished, c.finished) << c.extra;
  }
  Ref<TBaseAnimationWidget> w = Attached<TBaseAnimationWidget>(
      R"(<widget type="animation_widget" framescount="4" animationtime="1000" startdelaytime="1000"/>)");
  w->Update(1300);
  // The current time counts from the end of the start delay: 1300 - 1000 = 300.
  EXPECT_EQ(w->GetCurrentTime(), 300);
  // A finished animation starts over when looping is switched on.
  w->Update(2000);
  EXPECT_EQ(w->GetClock().phase, TPhaseClock::kFinished);
  w->SetProperty("loop", Variant(true));
  // Setting loop restarts the clock in the start-delay phase instead of leaving it finished.
  EXPECT_EQ(w->GetClock().phase, TPhaseClock::kStartDelay);
  EXPECT_TRUE(w->GetClock().active);
  w->Restart();
  EXPECT_EQ(w->GetCurrentTime(), 0);
  EXPECT_EQ(w->GetCurrentCell(), 0);
}

TEST_F(ImageTest, AnimationCellsComeFromTheGridColumnsThenRows) {
  // Cells 50 x 10 in rows of 200 pixels: 4 columns; cell 5 is column 1, row 1.
  Ref<TAnimationWidget> w = Attached<TAnimationWidget>(
      R"(<widget type="animation_widget" resourcename="pic" resourcewidth="200" resourceleft="0" resourcetop="30" width="50" height="10" framescount="8"/>)");
  w->SetProperty("currentframe", Variant(int32_t{5}));
  EXPECT_EQ(w->GetProperty("currentframe").ToInt(), 5);
  Ref<TSurface> t = Target(60, 12);
  w->Draw(t.get(), 0, 0);
  // 50 = 0x32 and 40 = 0x28 in the picture's encoding.
  EXPECT_EQ(Pixel(t, 0, 0), 0xFF322800u);   // image (50, 40)
  EXPECT_EQ(Pixel(t, 49, 9), 0xFF633100u);  // image (99, 49)
  // Only one cell wide is drawn, even though the target is wider.
  EXPECT_EQ(Pixel(t, 50, 0), 0u);

  // A grid narrower than one cell, or a widget of width 0: nothing is drawn.
  for (
      const char* xml :
      {R"(<widget type="animation_widget" resourcename="pic" resourcewidth="40" width="50" height="10"/>)",
       R"(<widget type="animation_widget" resourcename="pic" resourcewidth="200" width="0" height="10"/>)"}) {
    Ref<TAnimationWidget> n = Attached<TAnimationWidget>(xml);
    t = Target(60, 12);
    n->Draw(t.get(), 0, 0);
    EXPECT_EQ(Pixel(t, 0, 0), 0u) << xml;
  }
}

TEST_F(ImageTest, LoopingAnimationWithoutAnimationTimeKeepsItsFrame) {
  Ref<TAnimationWidget> w =
      Attached<TAnimationWidget>(R"(<widget type="animation_widget" framescount="4" loop="yes"/>)");
  w->SetProperty("currentframe", Variant(int32_t{2}));
  // With no animation time set, steps neither move the frame nor end a looping animation.
  for (int i = 0; i < 3; ++i) w->Update(10);
  EXPECT_FALSE(w->GetDead());
  EXPECT_NE(w->GetClock().phase, TPhaseClock::kFinished);
}

TEST_F(ImageTest, SequenceSelectsTheFrameWhoseSpanHoldsTheClock) {
  const std::string frames =
      R"(<frame subimage_index="7" duration="100"/><frame subimage_index="8" duration="200"/><frame subimage_index="9"/></widget>)";
  Ref<TSequenceAnimationWidget> w = Attached<TSequenceAnimationWidget>(
      R"(<widget type="sequence_animation_widget" default_duration="300" framescount="10">)" +
      frames);
  // Frames without a duration take default_duration: 100 + 200 + 300 = 600.
  EXPECT_EQ(w->GetProperty("animationtime").ToInt(), 600);
  // framescount keeps its loaded value, apart from the three frame entries.
  EXPECT_EQ(w->GetFramesCount(), 10);
  // Spans are closed at their end: 100 still belongs to frame 0 and 300 to frame 1.
  const std::vector<std::pair<int32_t, int32_t>> forward = {{0, 0},   {100, 0}, {101, 1},
                                                            {300, 1}, {301, 2}, {599, 2}};
  for (auto [t, frame] : forward) {
    w->ShowFrameAtTime(t);
    EXPECT_EQ(w->GetCurrentFrameIndex(), frame) << t;
    // The cell shown is the frame's subimage_index, not the frame's position.
    EXPECT_EQ(w->GetCurrentCell(), 7 + frame) << t;
  }
  Ref<TSequenceAnimationWidget> r = Attached<TSequenceAnimationWidget>(
      R"(<widget type="sequence_animation_widget" default_duration="300" reverse="yes">)" + frames);
  // Reversed, time 0 lands on the last frame and 599 on the first.
  for (auto [t, frame] : std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {300, 2}, {599, 0}}) {
    r->ShowFrameAtTime(t);
    EXPECT_EQ(r->GetCurrentFrameIndex(), frame) << t;
  }
  // Indices outside 0..2 are not kept, and currentframe reads back as 0.
  for (int32_t bad : {-1, 3}) {
    r->SetProperty("currentframe", Variant(bad));
    EXPECT_EQ(r->GetProperty("currentframe").ToInt(), 0) << bad;
  }
  // Over time: frame 1 at 150 ms, the last frame at the end.
  Ref<TSequenceAnimationWidget> s = Attached<TSequenceAnimationWidget>(
      R"(<widget type="sequence_animation_widget" default_duration="300">)" + frames);
  s->Update(150);
  EXPECT_EQ(s->GetCurrentFrameIndex(), 1);
  // Stepping past 600 ms ends the run on the last frame and finishes the clock.
  s->Update(1000);
  EXPECT_EQ(s->GetCurrentFrameIndex(), 2);
  EXPECT_EQ(s->GetClock().phase, TPhaseClock::kFinished);

  const std::string saved = test::SavedXml(Ref<IInterface>(s));
  EXPECT_NE(saved.find(R"(<frame subimage_index="7" duration="100"/>)"), std::string::npos)
      << saved;
  // A frame with no duration of its own is saved without a duration attribute.
  EXPECT_NE(saved.find(R"(<frame subimage_index="9"/>)"), std::string::npos) << saved;
  Ref<ISurface> image;
  s->GetFrameImage(image, 1);
  // Asking for frame 1's image leaves the current cell on frame 2's subimage 9.
  EXPECT_EQ(s->GetCurrentCell(), 9);
}

TEST_F(ImageTest, BlinkFadesThroughItsPeakAndEndsAfterItsLoops) {
  Ref<TBlinkWidget> w = Attached<TBlinkWidget>(
      R"(<widget type="blink_widget" firstperiod="500" secondperiod="500" start_transparentlevel="255" peak_transparentlevel="0" end_transparentlevel="255"/>)");
  for (auto [dt, level] :
       std::vector<std::pair<int32_t, int>>{{0, 255}, {250, 128}, {250, 0}, {250, 127}}) {
    w->Update(dt);
    EXPECT_EQ(w->GetTransparentLevel(), level) << w->GetCurrentTime();
  }
  w->Update(250);
  EXPECT_EQ(w->GetClock().phase, TPhaseClock::kFinished);
  // A finished blink that does not loop stays alive.
  EXPECT_FALSE(w->GetDead());
  // Restart keeps a finished blink finished.
  w->Restart();
  EXPECT_EQ(w->GetClock().phase, TPhaseClock::kFinished);

  Ref<TBlinkWidget> l = Attached<TBlinkWidget>(
      R"(<widget type="blink_widget" loop="yes" loops_count="2" firstperiod="100" start_transparentlevel="10" peak_transparentlevel="200" end_transparentlevel="50"/>)");
  l->Update(0);
  // Each step of 200 ms here ends one full run.
  l->Update(200);  // first run ends
  EXPECT_FALSE(l->GetDead());
  l->Update(200);  // second run ends
  // After loops_count runs the widget is marked dead and holds the end level of 50.
  EXPECT_TRUE(l->GetDead());
  EXPECT_EQ(l->GetTransparentLevel(), 50);
  EXPECT_EQ(l->GetClock().phase, TPhaseClock::kFinished);
  // loops_count is read on load but not written back.
  EXPECT_EQ(test::SavedXml(Ref<IInterface>(l)).find("loops_count"), std::string::npos);
}

TEST_F(ImageTest, BlinkWithPeriodsOfZeroKeepsItsLevel) {
  for (
      const char* xml :
      {R"(<widget type="blink_widget" loop="yes" firstperiod="0" secondperiod="0" startdelaytime="-10" start_transparentlevel="40" peak_transparentlevel="90"/>)",
       R"(<widget type="blink_widget" loop="yes" firstperiod="0" secondperiod="0" currenttime="-5" startdelaytime="-10" start_transparentlevel="40"/>)"}) {
    Ref<TBlinkWidget> w = Attached<TBlinkWidget>(xml);
    // Four small steps give any zero-length period the chance to divide by zero or loop without
    // end.
    for (int i = 0; i < 4; ++i) w->Update(3);
    EXPECT_EQ(w->GetTransparentLevel(), 40) << xml;
  }
}

TEST_F(ImageTest, SoundWidgetPlaysAfterItsDelayAndRetriesAFailedPlay) {
  const std::string sounds = R"(<sounds><sound name="ding" resourcename="snd"/></sounds></widget>)";
  Ref<TSoundWidget> w = Attached<TSoundWidget>(
      R"(<widget type="sound_widget" resourcename="ding" startdelaytime="300">)" + sounds);
  w->Update(200);
  // 200 ms of a 300 ms start delay have passed, so nothing plays yet.
  EXPECT_TRUE(engine->sound_calls.empty());
  w->Update(150);
  // The name is looked up in the widget's sounds list and played once the delay is over.
  EXPECT_EQ(engine->sound_calls, (std::vector<std::string>{"play ding -101 -1"}));
  EXPECT_EQ(w->GetPhase(), TSoundWidget::kPlaying);
  // The entry's own pan and volume (not overridden). Without audio the play never ends.
  w->Update(5000);
  // The play is not repeated while the widget stays in the playing phase.
  EXPECT_EQ(engine->sound_calls.size(), 1u);
  w->Stop();
  EXPECT_EQ(w->GetPhase(), TSoundWidget::kStopped);
  // Stop also pauses the widget, so later updates stay silent.
  EXPECT_TRUE(w->GetPaused());

  // A name missing from the list fails: tried again every 200 ms.
  engine->sound_calls.clear();
  Ref<TSoundWidget> f =
      Attached<TSoundWidget>(R"(<widget type="sound_widget" resourcename="missing">)" + sounds);
  std::vector<int32_t> clock;
  for (int i = 0; i < 5; ++i) {
    f->Update(100);
    clock.push_back(f->GetCurrentTime());
  }
  // Each failed play resets the clock to -200, and it climbs back to 0 for the next try.
  EXPECT_EQ(clock, (std::vector<int32_t>{-200, -100, -200, -100, -200}));
  EXPECT_EQ(f->GetPhase(), TSoundWidget::kStartDelay);

  // Loaded paused: silent until Restart.
  Ref<TSoundWidget> p = Attached<TSoundWidget>(
      R"(<widget type="sound_widget" resourcename="ding" paused="yes">)" + sounds);
  // Play does not clear the paused flag that was loaded from XML.
  p->Play();
  p->Update(100);
  EXPECT_TRUE(engine->sound_calls.empty());
  // Restart clears the pause, so the next update plays at once.
  p->Restart();
  p->Update(1);
  EXPECT_EQ(engine->sound_calls, (std::vector<std::string>{"play ding -101 -1"}));
}

}  // namespace
}  // namespace zk
