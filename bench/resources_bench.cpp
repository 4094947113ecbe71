// Time to load every resource of the sample game: both resource files parsed, every picture
// and font sheet decoded into surfaces (the on-demand ones too), then everything unloaded.
// Files are found by the file lookup from the source tree's data root, whatever folder the
// program starts in. Every resource with a picture file must decode to pixels, or the program
// fails. Goal: at most 150 ms of processor time for the whole load (about 35 ms on a loaded
// 8-core machine; the margin covers slower machines).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "core/file_lookup.h"
#include "core/hier_storage.h"
#include "core/object.h"
#include "engine/image_resource.h"
#include "engine/resource.h"

namespace {

using namespace zk;

// The engine's way to files, without the engine.
class TLookupOwner : public TAbstractObject, public IResourceOwner {
 public:
  IResourceCollection* list = nullptr;
  std::unique_ptr<TStream> OpenResourceStream(const std::string& name) override {
    return zk::OpenResourceStream(name, true);
  }
  TPixelFormat GetPixelFormat() override { return {}; }
  uint32_t ConvertColor(uint32_t) override { return 0; }
  uint32_t LoadMusic(const std::string&) override { return 0; }
  void FreeMusic(uint32_t) override {}
  uint32_t LoadSample(const std::string&, uint16_t, bool) override { return 0; }
  uint32_t LoadSampleChannel(const std::string&, uint32_t& sample) override {
    sample = 0;
    return 0;
  }
  void FreeSample(uint32_t) override {}
  Ref<IResource> FindResource(const std::string& name) override {
    return list->GetResource(Variant(name));
  }
};

void BM_LoadEverySampleResource(benchmark::State& state) {
  if (chdir(bench::SourceDir().c_str()) != 0) {
    state.SkipWithError("cannot enter the source tree");
    return;
  }
  ClearObjectRegistry();
  RegisterResourceClasses();
  const std::string files[] = {"data\\res\\common.xml", "data\\res\\fonts.xml"};
  int64_t pixels = 0;
  int count = 0, images = 0;
  std::string failure;
  for (auto _ : state) {
    Ref<TResourceCollection> list = Create<TResourceCollection>();
    Ref<TLookupOwner> owner = Create<TLookupOwner>();
    owner->list = list.get();
    for (const std::string& file : files) {
      Ref<IHierStorage> root = LoadHierStorageFromText(ReadResourceFile(file));
      LoadResourceElements(root.get(), file, *list, owner.get(), nullptr);
    }
    pixels = 0;
    count = list->GetCount();
    images = 0;
    for (int i = 0; i < count; ++i) {
      Ref<IResource> resource = list->GetResource(Variant(int32_t(i)));
      if (auto image = Query<IImageResource>(resource)) {
        const int64_t p = int64_t(image->GetWidth()) * image->GetHeight();
        // A font made of other fonts has no picture of its own.
        if (p == 0 && !resource->GetFileName().empty() && failure.empty())
          failure = "picture not decoded: " + resource->GetName();
        pixels += p;
        ++images;
      }
    }
    if (count == 0 || images == 0) failure = "no resource loaded from the sample data";
    list->RemoveGroup("");
    if (!failure.empty()) break;
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  state.counters["resources"] = count;
  state.counters["pictures"] = images;
  state.counters["Mpixels/s"] =
      benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  ClearObjectRegistry();
}
BENCHMARK(BM_LoadEverySampleResource)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zk::bench::TCheckingReporter reporter;
  const int status = zk::bench::RunBenchmarks(argc, argv, reporter, 3, "0.5");
  std::printf("\n");
  zk::bench::CheckGoal("loading every sample resource",
                       reporter.Median("BM_LoadEverySampleResource", "cpu_time"), "ms",
                       zk::bench::EGoal::AtMost, 150);
  return status == 0 && zk::bench::FailureCount() == 0 ? 0 : 1;
}
