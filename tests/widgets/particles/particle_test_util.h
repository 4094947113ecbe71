#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../widget_test_util.h"
#include "core/params.h"
#include "engine/surface.h"
#include "widgets/group_widget.h"

namespace zk::test {

// The demonstration group of the sample data, with its effect factories.
inline Ref<TGroupWidget> LoadParticlesDemo() {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/data/widgets/particles_demo.xml",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return LoadWidget<TGroupWidget>(s.str());
}

// A new widget from the demonstration factory of that name.
template <class T>
Ref<T> DemoEffect(const std::string& factory) {
  Ref<TGroupWidget> demo = LoadParticlesDemo();
  if (!demo) return nullptr;
  return Query<T>(demo->CreateWidgetFromFactory(factory, nullptr));
}

// Parameters of a command, in the order given.
inline Ref<IParamCollection> Params(const std::vector<std::pair<std::string, Variant>>& values) {
  Ref<IParamCollection> params = Create<TParamCollection>();
  for (const auto& [name, value] : values) params->SetValue(name, value);
  return params;
}

// A transparent W x H surface with alpha.
inline Ref<TSurface> Canvas(int32_t w, int32_t h) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetHasAlpha(true);
  s->SetSize(w, h);
  return s;
}

// Every pixel of a surface, row by row.
inline std::vector<uint32_t> Pixels(ISurface& s) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < s.GetHeight(); ++y) {
    for (int32_t x = 0; x < s.GetWidth(); ++x) {
      uint32_t c = 0;
      s.GetPixel(c, x, y);
      out.push_back(c);
    }
  }
  return out;
}

// The pixels of a surface that are not 0, as "x,y" texts in row order.
inline std::vector<std::string> Painted(ISurface& s) {
  std::vector<std::string> out;
  for (int32_t y = 0; y < s.GetHeight(); ++y) {
    for (int32_t x = 0; x < s.GetWidth(); ++x) {
      uint32_t c = 0;
      s.GetPixel(c, x, y);
      if (c != 0) out.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  }
  return out;
}

// The "x,y" texts of every pixel of a rectangle, in row order.
inline std::vector<std::string> RectPixels(const TRect& r) {
  std::vector<std::string> out;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    for (int32_t x = r.Left; x < r.Right; ++x) {
      out.push_back(std::to_string(x) + "," + std::to_string(y));
    }
  }
  return out;
}

}  // namespace zk::test
