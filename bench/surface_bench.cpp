// Megapixels per second of every Draw path and blend mode and every FillColor path on
// rectangles the size of a glyph (16x16) and of a button (160x48) inside an 800x600 screen, and
// on whole frames (640x480, 1024x768); the resampling draws on whole frames. Each path is set
// beside pixman's operation doing the same work in the same run, onto a destination of the same
// kind (with alpha, or without it as the screen surface is), with the same transform and filter
// for the resampling draws (marked "stand-in" where pixman has no such operation and a near one
// is used). Every benchmark is repeated, the repetitions run interleaved in random order, and the
// table at the end gives each path's median speed as a ratio of its reference's median; each path
// has a goal for its lowest ratio over the sizes, and the program fails when one is missed. A
// benchmark whose first pass leaves the rectangle as it was fails.
//
// --kernels=NAME measures one table of blend paths ("reference", "sse2", "avx2") instead of the
// one drawing uses; "reference" also selects the plain resampling loops. The goals hold for the
// table drawing uses; with another one they are not checked.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blend.h"
#include "engine/surface.h"
#include "engine/transform_draw.h"

namespace zk {
namespace {

// A rectangle of W x H at (X, Y) on surfaces of SW x SH.
struct TFrameSize {
  int w, h;
  int sw, sh;
  int x, y;
  TRect Rect() const { return TRect{x, y, x + w, y + h}; }
};
const TFrameSize kSizes[] = {{16, 16, 800, 600, 37, 21},
                             {160, 48, 800, 600, 37, 21},
                             {640, 480, 640, 480, 0, 0},
                             {1024, 768, 1024, 768, 0, 0}};
// The resampling draws cover whole frames only.
const TFrameSize* const kFrameSizes = kSizes + 2;

std::string SizeName(const TFrameSize& s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h);
}

Ref<TSurface> RandomSurface(int w, int h, bool has_alpha, uint32_t seed) {
  Ref<TSurface> s = Create<TSurface>();
  s->SetSize(w, h);
  s->SetHasAlpha(has_alpha);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *s->GetPixelAddress(x, y) = gen() | (has_alpha ? 0 : 0xFF000000u);
  return s;
}

// The surfaces of one size, made once.
struct TFrame {
  TFrameSize size;
  Ref<TSurface> dst;     // with alpha
  Ref<TSurface> screen;  // without alpha, as the screen surface
  Ref<TSurface> src;     // with alpha, random alpha
  Ref<TSurface> opaque;  // without alpha
  Ref<TSurface> small;   // 2/3 of the frame, for the scaled draws
  // The first content of dst and screen, put back before each benchmark.
  Ref<TSurface> dst0, screen0;
};

TFrame& FrameOf(const TFrameSize& size) {
  static std::map<std::pair<int, int>, std::unique_ptr<TFrame>> frames;
  auto& f = frames[{size.w, size.h}];
  if (!f) {
    f = std::make_unique<TFrame>();
    f->size = size;
    f->dst = RandomSurface(size.sw, size.sh, true, 1);
    f->dst0 = RandomSurface(size.sw, size.sh, true, 1);
    f->screen = RandomSurface(size.sw, size.sh, false, 5);
    f->screen0 = RandomSurface(size.sw, size.sh, false, 5);
    f->src = RandomSurface(size.sw, size.sh, true, 2);
    f->opaque = RandomSurface(size.sw, size.sh, false, 3);
    f->small = RandomSurface(size.sw * 2 / 3, size.sh * 2 / 3, true, 4);
  }
  return *f;
}

uint64_t RectHash(TSurface& s, const TFrameSize& size) {
  uint64_t h = 1469598103934665603ull;
  for (int y = size.y; y < size.y + size.h; ++y)
    for (int x = size.x; x < size.x + size.w; ++x)
      h = (h ^ *s.GetPixelAddress(x, y)) * 1099511628211ull;
  return h;
}

// Times Op. Target (dst or screen of the frame) gets its first content back, then one pass
// must change it, or the benchmark fails: a path that draws nothing measures nothing.
void Measure(benchmark::State& state, const TFrameSize& size, TSurface& target,
             const std::function<void()>& op) {
  TFrame& f = FrameOf(size);
  TSurface& first = &target == f.screen.get() ? *f.screen0 : *f.dst0;
  for (int y = 0; y < size.sh; ++y)
    std::memcpy(target.GetScanLine(y), first.GetScanLine(y), size_t(size.sw) * 4);
  const uint64_t before = RectHash(target, size);
  op();
  if (RectHash(target, size) == before) {
    state.SkipWithError("the first pass changed nothing");
    return;
  }
  for (auto _ : state) {
    op();
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(size.w) * size.h;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
  state.counters["MP/s"] =
      benchmark::Counter(state.iterations() * pixels / 1e6, benchmark::Counter::kIsRate);
}

// ---- pixman ----

pixman_image_t* Wrap(TSurface& s, pixman_format_code_t format) {
  return pixman_image_create_bits(format, s.GetWidth(), s.GetHeight(), s.GetScanLine(0),
                                  s.GetWidth() * 4);
}

void Composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, pixman_image_t* dst,
               const TFrameSize& s) {
  pixman_image_composite32(op, src, mask, dst, s.x, s.y, s.x, s.y, s.x, s.y, s.w, s.h);
}

struct TPixmanImage {
  pixman_image_t* p;
  explicit TPixmanImage(pixman_image_t* image) : p(image) {}
  ~TPixmanImage() {
    if (p) pixman_image_unref(p);
  }
};

pixman_image_t* Solid(uint16_t a, uint16_t r, uint16_t g, uint16_t b) {
  pixman_color_t c{r, g, b, a};
  return pixman_image_create_solid_fill(&c);
}

pixman_transform_t Affine(double a, double b, double c, double d, double tx, double ty) {
  pixman_transform_t t;
  t.matrix[0][0] = pixman_double_to_fixed(a);
  t.matrix[0][1] = pixman_double_to_fixed(b);
  t.matrix[0][2] = pixman_double_to_fixed(tx);
  t.matrix[1][0] = pixman_double_to_fixed(c);
  t.matrix[1][1] = pixman_double_to_fixed(d);
  t.matrix[1][2] = pixman_double_to_fixed(ty);
  t.matrix[2][0] = 0;
  t.matrix[2][1] = 0;
  t.matrix[2][2] = pixman_fixed_1;
  return t;
}

// ---- Registration ----

struct TPair {
  std::string ours, reference;
  const char* note;
};
std::vector<TPair>& Pairs() {
  static std::vector<TPair> pairs;
  return pairs;
}

void Add(const std::string& name, std::function<void(benchmark::State&, const TFrameSize&)> fn,
         bool frames_only = false) {
  for (const TFrameSize& size : kSizes) {
    if (frames_only && &size < kFrameSizes) continue;
    benchmark::RegisterBenchmark((name + "/" + SizeName(size)).c_str(), [fn, size](
                                                                            benchmark::State& st) {
      fn(st, size);
    })->Unit(benchmark::kMicrosecond);
  }
}

// Note says how the reference relates when it does not do the same work.
void Compare(const std::string& ours, const std::string& reference, const char* note = "") {
  Pairs().push_back({ours, reference, note});
}

void RegisterAll() {
  // Draw: name, source, alpha, mode.
  struct DrawPath {
    const char* name;
    bool opaque_source;
    uint8_t alpha, mode;
    const char* reference;
    const char* note;
  } draws[] = {
      {"draw/copy", true, 255, bmNormal, "pixman/src", ""},
      {"draw/const_alpha", true, 128, bmNormal, "pixman/over_x8_const_mask", ""},
      {"draw/pixel_alpha", false, 255, bmNormal, "pixman/over", ""},
      {"draw/pixel_alpha_const", false, 128, bmNormal, "pixman/over_const_mask", ""},
      {"draw/screen", false, 255, bmScreen, "pixman/screen", ""},
      {"draw/overlay", false, 255, bmOverlay, "pixman/overlay", ""},
      {"draw/linearlight", false, 255, bmLinearLight, "pixman/overlay", "stand-in"},
      // Addition weights each source pixel by its own alpha before adding it; the pixman
      // operation doing the same arithmetic is ADD of the colour bytes through the source's
      // alpha as mask.
      {"draw/addition", false, 255, bmAddition, "pixman/add_alpha_mask", ""},
      {"draw/maxopaque", false, 255, bmMaxOpaque, "pixman/over", "stand-in"},
      {"draw/bltfast", false, 128, bmBltFast, "pixman/src", ""},
  };
  for (const DrawPath& d : draws) {
    Add(d.name, [d](benchmark::State& st, const TFrameSize& s) {
      TFrame& f = FrameOf(s);
      ISurface* src = d.opaque_source ? f.opaque.get() : f.src.get();
      const TRect r = s.Rect();
      Measure(st, s, *f.dst, [&] { f.dst->Draw(src, r, r, d.alpha, d.mode); });
    });
    Compare(d.name, d.reference, d.note);
  }
  // The same paths onto a destination without alpha, as the screen surface is.
  for (const DrawPath& d : draws) {
    // Max opaque leaves an opaque destination as it is: nothing to measure there.
    if (d.opaque_source || d.mode == bmBltFast || d.mode == bmMaxOpaque) continue;
    const std::string name = std::string(d.name) + "/onto_screen";
    Add(name, [d](benchmark::State& st, const TFrameSize& s) {
      TFrame& f = FrameOf(s);
      const TRect r = s.Rect();
      Measure(st, s, *f.screen, [&] { f.screen->Draw(f.src.get(), r, r, d.alpha, d.mode); });
    });
    Compare(name, std::string(d.reference) + "/onto_screen", d.note);
  }

  // FillColor: name, mask with alpha, colour, alpha, mode.
  struct FillPath {
    const char* name;
    bool mask_alpha;
    uint32_t color;
    uint8_t alpha, mode;
    const char* reference;
    const char* note;
  } fills[] = {
      {"fill/solid", false, 0xFF336699, 255, bmNormal, "pixman/fill", ""},
      {"fill/const_alpha", false, 0xFF336699, 128, bmNormal, "pixman/over_solid", ""},
      {"fill/mask_alpha", true, 0xFF336699, 255, bmNormal, "pixman/over_opaque_solid_mask", ""},
      {"fill/mask_alpha_const", true, 0xFF336699, 128, bmNormal, "pixman/over_solid_mask", ""},
      {"fill/screen", true, 0xC0336699, 255, bmScreen, "pixman/screen_solid_mask", ""},
      {"fill/overlay", true, 0xC0336699, 255, bmOverlay, "pixman/overlay_solid_mask", ""},
      {"fill/linearlight", true, 0xC0336699, 255, bmLinearLight, "pixman/overlay_solid_mask",
       "stand-in"},
      {"fill/addition", true, 0xC0336699, 255, bmAddition, "pixman/add_solid_mask", ""},
      {"fill/maxopaque", true, 0xC0336699, 255, bmMaxOpaque, "pixman/over_solid_mask", "stand-in"},
  };
  for (const FillPath& p : fills) {
    Add(p.name, [p](benchmark::State& st, const TFrameSize& s) {
      TFrame& f = FrameOf(s);
      ISurface* mask = p.mask_alpha ? f.src.get() : f.opaque.get();
      const TRect r = s.Rect();
      Measure(st, s, *f.dst, [&] { f.dst->FillColor(p.color, mask, r, r, p.alpha, p.mode); });
    });
    Compare(p.name, p.reference, p.note);
  }

  for (const FillPath& p : fills) {
    if (p.mode == bmMaxOpaque) continue;
    const std::string name = std::string(p.name) + "/onto_screen";
    Add(name, [p](benchmark::State& st, const TFrameSize& s) {
      TFrame& f = FrameOf(s);
      ISurface* mask = p.mask_alpha ? f.src.get() : f.opaque.get();
      const TRect r = s.Rect();
      Measure(st, s, *f.screen, [&] { f.screen->FillColor(p.color, mask, r, r, p.alpha, p.mode); });
    });
    Compare(name, std::string(p.reference) + "/onto_screen", p.note);
  }

  // Resampling draws over the whole frame.
  Add(
      "scaled/nearest",
      [](benchmark::State& st, const TFrameSize& s) {
        TFrame& f = FrameOf(s);
        Measure(st, s, *f.dst, [&] { f.dst->DrawScaled(f.small.get(), false, 1.5, 1.5, 0, 0); });
      },
      true);
  Compare("scaled/nearest", "pixman/scaled_nearest");
  Add(
      "scaled/bilinear",
      [](benchmark::State& st, const TFrameSize& s) {
        TFrame& f = FrameOf(s);
        Measure(st, s, *f.dst, [&] { f.dst->DrawScaled(f.small.get(), true, 1.5, 1.5, 0, 0); });
      },
      true);
  Compare("scaled/bilinear", "pixman/scaled_bilinear");
  Add(
      "rotated/nearest",
      [](benchmark::State& st, const TFrameSize& s) {
        TFrame& f = FrameOf(s);
        Measure(st, s, *f.dst,
                [&] { f.dst->DrawRotated(f.src.get(), s.w / 2, s.h / 2, 30, false, 1, 1, 0, 0); });
      },
      true);
  Compare("rotated/nearest", "pixman/rotated_nearest");
  Add(
      "rotated/bilinear",
      [](benchmark::State& st, const TFrameSize& s) {
        TFrame& f = FrameOf(s);
        Measure(st, s, *f.dst,
                [&] { f.dst->DrawRotated(f.src.get(), s.w / 2, s.h / 2, 30, true, 1, 1, 0, 0); });
      },
      true);
  Compare("rotated/bilinear", "pixman/rotated_bilinear");
  Add(
      "rotated/general",
      [](benchmark::State& st, const TFrameSize& s) {
        TFrame& f = FrameOf(s);
        Measure(st, s, *f.dst, [&] {
          f.dst->DrawRotated(f.src.get(), s.w / 2, s.h / 2, 30, true, 1, 1.25, 0, 0);
        });
      },
      true);
  Compare("rotated/general", "pixman/rotated_stretched_bilinear");
  Add(
      "shifted/fraction",
      [](benchmark::State& st, const TFrameSize& s) {
        TFrame& f = FrameOf(s);
        Measure(st, s, *f.dst, [&] { f.dst->DrawShifted(f.src.get(), 0.5, 0.25); });
      },
      true);
  Compare("shifted/fraction", "pixman/shifted_bilinear");
  Add(
      "shifted/beyond_one",
      [](benchmark::State& st, const TFrameSize& s) {
        TFrame& f = FrameOf(s);
        Measure(st, s, *f.dst, [&] { f.dst->DrawShifted(f.src.get(), 1.5, 0.25); });
      },
      true);
  Compare("shifted/beyond_one", "pixman/shifted_bilinear");

  // ---- pixman reference points ----
  struct PixmanOp {
    const char* name;
    pixman_op_t op;
    bool opaque_source;
    // 0 none, 1 constant alpha 128, 2 solid source through the alpha source, 3 the colour bytes
    // of the alpha source through its own alpha, 4 as 2 with an opaque solid
    int mask;
  } ops[] = {
      {"pixman/src", PIXMAN_OP_SRC, true, 0},
      {"pixman/over", PIXMAN_OP_OVER, false, 0},
      {"pixman/over_const_mask", PIXMAN_OP_OVER, false, 1},
      {"pixman/over_x8_const_mask", PIXMAN_OP_OVER, true, 1},
      {"pixman/add_alpha_mask", PIXMAN_OP_ADD, false, 3},
      {"pixman/screen", PIXMAN_OP_SCREEN, false, 0},
      {"pixman/overlay", PIXMAN_OP_OVERLAY, false, 0},
      {"pixman/over_solid_mask", PIXMAN_OP_OVER, false, 2},
      {"pixman/over_opaque_solid_mask", PIXMAN_OP_OVER, false, 4},
      {"pixman/screen_solid_mask", PIXMAN_OP_SCREEN, false, 2},
      {"pixman/overlay_solid_mask", PIXMAN_OP_OVERLAY, false, 2},
      {"pixman/add_solid_mask", PIXMAN_OP_ADD, false, 2},
  };
  // Each onto a destination with alpha, and onto one without as the screen surface is.
  for (const PixmanOp& o : ops)
    for (const bool onto_screen : {false, true}) {
      Add(std::string(o.name) + (onto_screen ? "/onto_screen" : ""),
          [o, onto_screen](benchmark::State& st, const TFrameSize& s) {
            TFrame& f = FrameOf(s);
            TSurface& target = onto_screen ? *f.screen : *f.dst;
            TPixmanImage dst(Wrap(target, onto_screen ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8));
            TPixmanImage src(o.mask == 4   ? Solid(0xFFFF, 0x3333, 0x6666, 0x9999)
                             : o.mask == 2 ? Solid(0xC0C0, 0x3333, 0x6666, 0x9999)
                             : o.mask == 3 ? Wrap(*f.src, PIXMAN_x8r8g8b8)
                             // SRC copies the opaque source's words as they are, as the copy
                             // path does (from x8r8g8b8 pixman would also set every alpha byte).
                             : o.op == PIXMAN_OP_SRC ? Wrap(*f.opaque, PIXMAN_a8r8g8b8)
                             : o.opaque_source       ? Wrap(*f.opaque, PIXMAN_x8r8g8b8)
                                                     : Wrap(*f.src, PIXMAN_a8r8g8b8));
            TPixmanImage mask(o.mask == 1   ? Solid(0x8080, 0, 0, 0)
                              : o.mask >= 2 ? Wrap(*f.src, PIXMAN_a8r8g8b8)
                                            : nullptr);
            Measure(st, s, target, [&] { Composite(o.op, src.p, mask.p, dst.p, s); });
          });
    }
  for (const bool onto_screen : {false, true}) {
    const std::string suffix = onto_screen ? "/onto_screen" : "";
    Add("pixman/fill" + suffix, [onto_screen](benchmark::State& st, const TFrameSize& s) {
      TFrame& f = FrameOf(s);
      TSurface& target = onto_screen ? *f.screen : *f.dst;
      Measure(st, s, target, [&] {
        pixman_fill(target.GetScanLine(0), s.sw, 32, s.x, s.y, s.w, s.h, 0xFF336699);
      });
    });
    Add("pixman/over_solid" + suffix, [onto_screen](benchmark::State& st, const TFrameSize& s) {
      TFrame& f = FrameOf(s);
      TSurface& target = onto_screen ? *f.screen : *f.dst;
      TPixmanImage dst(Wrap(target, onto_screen ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8));
      TPixmanImage src(Solid(0x8080, 0x1A1A, 0x3333, 0x4D4D));
      Measure(st, s, target, [&] { Composite(PIXMAN_OP_OVER, src.p, nullptr, dst.p, s); });
    });
  }
  struct PixmanTransform {
    const char* name;
    pixman_filter_t filter;
    // 0 scale 1.5 of the small source, 1 turn by 30 degrees, 2 shift by (0.5, 0.25), 3 turn by
    // 30 degrees and stretch by 1.25 along y
    int kind;
  } transforms[] = {
      {"pixman/scaled_nearest", PIXMAN_FILTER_NEAREST, 0},
      {"pixman/scaled_bilinear", PIXMAN_FILTER_BILINEAR, 0},
      {"pixman/rotated_nearest", PIXMAN_FILTER_NEAREST, 1},
      {"pixman/rotated_bilinear", PIXMAN_FILTER_BILINEAR, 1},
      {"pixman/shifted_bilinear", PIXMAN_FILTER_BILINEAR, 2},
      {"pixman/rotated_stretched_bilinear", PIXMAN_FILTER_BILINEAR, 3},
  };
  for (const PixmanTransform& t : transforms) {
    Add(
        t.name,
        [t](benchmark::State& st, const TFrameSize& s) {
          TFrame& f = FrameOf(s);
          TPixmanImage dst(Wrap(*f.dst, PIXMAN_a8r8g8b8));
          TPixmanImage src(Wrap(t.kind == 0 ? *f.small : *f.src, PIXMAN_a8r8g8b8));
          pixman_transform_t m;
          if (t.kind == 0) {
            m = Affine(1 / 1.5, 0, 0, 1 / 1.5, 0, 0);
          } else if (t.kind == 1 || t.kind == 3) {
            // Destination to source: turn about the frame's centre; the stretch divides the
            // source's y steps.
            const double c = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
            const double cx = s.w / 2.0, cy = s.h / 2.0;
            const double k = t.kind == 3 ? 1 / 1.25 : 1;
            m = Affine(c, sn, -sn * k, c * k, cx - c * cx - sn * cy, cy - k * (-sn * cx + c * cy));
          } else {
            m = Affine(1, 0, 0, 1, -0.5, -0.25);
          }
          pixman_image_set_transform(src.p, &m);
          pixman_image_set_filter(src.p, t.filter, nullptr, 0);
          Measure(st, s, *f.dst, [&] { Composite(PIXMAN_OP_SRC, src.p, nullptr, dst.p, s); });
        },
        true);
  }
}

// The lowest ratio to its reference each path must reach over the sizes: about two thirds of the
// lowest ratio of two runs on a loaded 8-core machine, which leaves room for the noise of the
// small rectangles and of the copies, bound by the memory's speed (the copy's lowest ratio was
// 0.79 in one run, 1.23 in the other).
const std::map<std::string, double>& Goals() {
  static const std::map<std::string, double> goals = {
      {"draw/copy", 0.5},
      {"draw/const_alpha", 0.9},
      {"draw/pixel_alpha", 1.1},
      {"draw/pixel_alpha_const", 1},
      {"draw/screen", 9},
      {"draw/overlay", 8.5},
      {"draw/linearlight", 10},
      {"draw/addition", 1.1},
      {"draw/maxopaque", 1.6},
      {"draw/bltfast", 0.4},
      {"draw/pixel_alpha/onto_screen", 1.2},
      {"draw/pixel_alpha_const/onto_screen", 1.5},
      {"draw/screen/onto_screen", 8.5},
      {"draw/overlay/onto_screen", 10},
      {"draw/linearlight/onto_screen", 10},
      {"draw/addition/onto_screen", 1.9},
      {"fill/solid", 0.6},
      {"fill/const_alpha", 0.7},
      {"fill/mask_alpha", 2},
      {"fill/mask_alpha_const", 1.9},
      {"fill/screen", 12},
      {"fill/overlay", 7},
      {"fill/linearlight", 11},
      {"fill/addition", 1.3},
      {"fill/maxopaque", 3},
      {"fill/solid/onto_screen", 0.6},
      {"fill/const_alpha/onto_screen", 0.7},
      {"fill/mask_alpha/onto_screen", 2},
      {"fill/mask_alpha_const/onto_screen", 1.6},
      {"fill/screen/onto_screen", 13},
      {"fill/overlay/onto_screen", 9},
      {"fill/linearlight/onto_screen", 10},
      {"fill/addition/onto_screen", 1.5},
      {"scaled/nearest", 0.6},
      {"scaled/bilinear", 0.9},
      {"rotated/nearest", 0.7},
      {"rotated/bilinear", 0.7},
      {"shifted/fraction", 0.9},
      {"shifted/beyond_one", 0.9},
      {"rotated/general", 1},
  };
  return goals;
}

// The table of ratios, from the medians of the repetitions, then each path's lowest ratio
// against its goal (when Check).
void PrintTable(const bench::TCheckingReporter& reporter, bool check) {
  std::printf("\n%-36s %-9s %9s %-38s %9s %6s  %s\n", "path", "size", "MP/s", "reference", "MP/s",
              "ratio", "note");
  std::vector<std::pair<std::string, double>> lowest;
  for (const TPair& p : Pairs()) {
    double low = -1;
    bool measured = true;
    for (const TFrameSize& s : kSizes) {
      const std::string sz = SizeName(s);
      const double a = reporter.Median(p.ours + "/" + sz, "MP/s");
      const double b = reporter.Median(p.reference + "/" + sz, "MP/s");
      if (a < 0) continue;
      if (b <= 0) {
        measured = false;
        std::printf("%-36s %-9s %9.0f %-38s %9s %6s  %s\n", p.ours.c_str(), sz.c_str(), a,
                    p.reference.c_str(), "-", "-", p.note);
        continue;
      }
      std::printf("%-36s %-9s %9.0f %-38s %9.0f %6.2f  %s\n", p.ours.c_str(), sz.c_str(), a,
                  p.reference.c_str(), b, a / b, p.note);
      if (low < 0 || a / b < low) low = a / b;
    }
    lowest.emplace_back(p.ours, measured ? low : -1);
  }
  if (!check) return;
  std::printf("\n");
  for (const auto& [path, low] : lowest) {
    auto goal = Goals().find(path);
    if (goal == Goals().end()) {
      bench::Fail(path + ": no goal");
      continue;
    }
    bench::CheckGoal(path + " (lowest)", low, "x", bench::EGoal::AtLeast, goal->second);
  }
}

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  bool drawing_kernels = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--kernels=", 10) != 0) continue;
    const std::string name = argv[i] + 10;
    drawing_kernels = false;
    for (const zk::blend::TBlendKernels* k : zk::blend::AvailableKernels())
      if (name == k->name) zk::blend::SelectKernels(k);
    if (name == "reference")
      zk::transform::SelectTransformKernels(&zk::transform::ReferenceTransformKernels());
    // Not a flag of the benchmark library.
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
  zk::RegisterAll();
  zk::bench::TCheckingReporter reporter;
  const int status = zk::bench::RunBenchmarks(argc, argv, reporter, 5, "0.03");
  // Goals are checked only when every path ran.
  bool filtered = false;
  for (int i = 1; i < argc; ++i) filtered |= std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
  zk::PrintTable(reporter, drawing_kernels && !filtered);
  return status == 0 && zk::bench::FailureCount() == 0 ? 0 : 1;
}
