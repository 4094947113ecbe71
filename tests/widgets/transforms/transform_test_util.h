#pragma once

// What the transform widget tests share: an engine with image resources made in the test, a
// screen owning the widget under test, and pixel helpers.

#include <map>
#include <string>
#include <vector>

#include "engine/image_resource.h"
#include "engine/resource.h"
#include "support/surface_util.h"
#include "widgets/widget_test_util.h"

namespace zk::test {

// A resource that is no image.
class TOtherResource : public TResource {};

inline Ref<TSurface> Target(int32_t w, int32_t h, bool has_alpha = true) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(has_alpha);
  s->SetSize(w, h);
  return s;
}

inline uint32_t Pixel(ISurface& s, int32_t x, int32_t y) {
  uint32_t c = 0;
  s.GetPixel(c, x, y);
  return c;
}

// The pixel (x, y) of the pattern test boxes paint: opaque, red x, green y, blue 0x40.
inline uint32_t PatternColor(int32_t x, int32_t y) {
  return 0xFF000040u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8;
}

// A test box that paints PatternColor of its own pixels, so that every pixel shows where it
// came from ("test_pattern"); "hole" leaves a transparent pixel at (hole_x, hole_y).
class TPatternBox : public TTestBox {
 public:
  static constexpr const char* kTypeName = "test_pattern";
  void LoadProperties(IHierStorage* node) override {
    TTestBox::LoadProperties(node);
    hole_x = ReadIntegerAttr(node, "hole_x", -1);
    hole_y = ReadIntegerAttr(node, "hole_y", -1);
  }
  void Draw(ISurface* target, int32_t x, int32_t y) override {
    for (int32_t j = 0; j < height_; ++j)
      for (int32_t i = 0; i < width_; ++i)
        if (i != hole_x || j != hole_y) target->SetPixel(x + i, y + j, PatternColor(i, j));
    ++draws;
  }
  int32_t hole_x = -1;
  int32_t hole_y = -1;
};

// A box of the given size that paints only the pixels listed in Dots (set by the test), each
// in its colour ("test_dots").
class TDotsBox : public TTestBox {
 public:
  static constexpr const char* kTypeName = "test_dots";
  struct TDot {
    int32_t x, y;
    uint32_t color;
  };
  void Draw(ISurface* target, int32_t x, int32_t y) override {
    for (const TDot& d : dots) target->SetPixel(x + d.x, y + d.y, d.color);
    ++draws;
  }
  std::vector<TDot> dots;
};

// Widget tests with the pattern box registered and a screen with a resource engine.
class TransformTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterObjectClass<TPatternBox>(TPatternBox::kTypeName);
    RegisterObjectClass<TDotsBox>(TDotsBox::kTypeName);
    screen->engine = engine;
  }
  void TearDown() override {
    if (screen->root) Query<IPersistObject2>(screen->root)->ReleaseReferences();
    screen.reset();
    engine.reset();
    WidgetTest::TearDown();
  }
  // The widget XML describes, attached to the screen.
  template <class T>
  Ref<T> Attached(const std::string& xml) {
    Ref<T> w = LoadWidget<T>(xml);
    EXPECT_TRUE(w) << xml;
    if (w) screen->Attach(Ref<IWidget>(w));
    return w;
  }
  void AddImage(const std::string& name, const Ref<ISurface>& picture) {
    Ref<TTestImage> image = Create<TTestImage>();
    image->picture = picture;
    engine->resources[name] = Ref<IResource>(image);
  }

  Ref<TRecordingEngine> engine = Create<TRecordingEngine>();
  Ref<TRecordingOwner> screen = Create<TRecordingOwner>();
};

}  // namespace zk::test
