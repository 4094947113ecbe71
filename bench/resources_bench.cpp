// Time to load every resource of the sample game: both resource files parsed, every picture
// and font sheet decoded into surfaces (the on-demand ones too), then everything unloaded.
// Files are found by the file lookup from the source tree's data root (ZK_SOURCE_DIR, else the
// current folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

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
  if (const char* root = std::getenv("ZK_SOURCE_DIR")) {
    if (chdir(root) != 0) state.SkipWithError("cannot enter ZK_SOURCE_DIR");
  }
  ClearObjectRegistry();
  RegisterResourceClasses();
  const std::string files[] = {"data\\res\\common.xml", "data\\res\\fonts.xml"};
  int64_t pixels = 0;
  for (auto _ : state) {
    Ref<TResourceCollection> list = Create<TResourceCollection>();
    Ref<TLookupOwner> owner = Create<TLookupOwner>();
    owner->list = list.get();
    for (const std::string& file : files) {
      Ref<IHierStorage> root = LoadHierStorageFromText(ReadResourceFile(file));
      LoadResourceElements(root.get(), file, *list, owner.get(), nullptr);
    }
    pixels = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
      if (auto image = Query<IImageResource>(list->GetResource(Variant(int32_t(i)))))
        pixels += int64_t(image->GetWidth()) * image->GetHeight();
    }
    if (list->GetCount() != 8 || pixels == 0) state.SkipWithError("sample data not found");
    list->RemoveGroup("");
  }
  state.counters["resources"] = 8;
  state.counters["Mpixels/s"] =
      benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  ClearObjectRegistry();
}
BENCHMARK(BM_LoadEverySampleResource)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
