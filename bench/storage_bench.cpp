// Storage parsing and writing speed in bytes per second, on a generated document of about 1 MB
// shaped like the game's data (nested elements, many attributes, some text, some non-ASCII).
// The reference points are pugixml's own parser and printer on the same text in the same run,
// under the same conditions: every benchmark repeated, the repetitions interleaved in random
// order (so both sides run warm, memory included), and the medians compared in the table at the
// end.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <pugixml.hpp>

#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "core/binary_xml.h"
#include "core/hier_storage.h"
#include "core/storage_text.h"

namespace {

const std::string& Document() {
  static const std::string doc = [] {
    std::string s = "<game name=\"Bench\" type=\"game\">";
    for (int screen = 0; screen < 200; ++screen) {
      s += "<screen name=\"s" + std::to_string(screen) + "\" type=\"group\"><widgets>";
      for (int w = 0; w < 25; ++w) {
        s += "<widget name=\"w" + std::to_string(w) +
             "\" type=\"image\" x=\"12.5\" y=\"340\" resourcename=\"pictures\\caf\xC3\xA9_" +
             std::to_string(w) + "\" visible=\"yes\" blendmode=\"normal\">";
        s += w % 5 == 0 ? "<text>Caption &amp; more \xE2\x82\xAC</text>" : "";
        s += "</widget>";
      }
      s += "</widgets></screen>";
    }
    return s + "</game>";
  }();
  return doc;
}

// The loaded document must hold every screen, or the figure measures a failure.
bool LoadsWhole(const zk::Ref<zk::IHierStorage>& root) {
  return root && root->GetChildCount("screen") == 200;
}

void BM_StorageLoad(benchmark::State& state) {
  const std::string& doc = Document();
  if (!LoadsWhole(zk::LoadHierStorageFromText(doc))) state.SkipWithError("document not loaded");
  for (auto _ : state) benchmark::DoNotOptimize(zk::LoadHierStorageFromText(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_StorageLoad)->Unit(benchmark::kMillisecond);

void BM_StorageSave(benchmark::State& state) {
  zk::Ref<zk::IHierStorage> s = zk::LoadHierStorageFromText(Document());
  if (!LoadsWhole(s)) state.SkipWithError("document not loaded");
  std::string out;
  for (auto _ : state) {
    zk::Query<zk::IHierStorageRoot>(s)->GetXmlText(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_StorageSave)->Unit(benchmark::kMillisecond);

void BM_BinaryRoundTrip(benchmark::State& state) {
  pugi::xml_document doc;
  zk::ParseXmlMarkup(doc, Document());
  const std::string bin = zk::SaveXmlDocumentToBinaryText(doc);
  {
    pugi::xml_document back;
    zk::TStrXmlReader r(bin);
    zk::ReadBinaryXmlDocument(r, back);
    if (std::distance(back.first_child().begin(), back.first_child().end()) != 200)
      state.SkipWithError("binary document not read back");
  }
  for (auto _ : state) {
    pugi::xml_document back;
    zk::TStrXmlReader r(bin);
    zk::ReadBinaryXmlDocument(r, back);
    benchmark::DoNotOptimize(back.first_child());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bin.size()));
}
BENCHMARK(BM_BinaryRoundTrip)->Unit(benchmark::kMillisecond);

// Reference: pugixml alone, default options.
void BM_PugixmlLoad(benchmark::State& state) {
  const std::string& doc = Document();
  {
    pugi::xml_document d;
    if (!d.load_buffer(doc.data(), doc.size())) state.SkipWithError("pugixml refused the text");
  }
  for (auto _ : state) {
    pugi::xml_document d;
    benchmark::DoNotOptimize(d.load_buffer(doc.data(), doc.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_PugixmlLoad)->Unit(benchmark::kMillisecond);

void BM_PugixmlSave(benchmark::State& state) {
  pugi::xml_document d;
  d.load_buffer(Document().data(), Document().size());
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    d.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Warm conditions for both sides: freed blocks stay with the process, so that no pass pays
  // for fresh pages from the system (on a loaded machine those faults cost more than parsing).
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  zk::bench::TCheckingReporter reporter;
  const int status = zk::bench::RunBenchmarks(argc, argv, reporter, 7, "0.2");
  std::printf("\n%-22s %10s  %-20s %10s %7s\n", "ours", "MB/s", "reference", "MB/s", "ratio");
  const char* pairs[][2] = {{"BM_StorageLoad", "BM_PugixmlLoad"},
                            {"BM_StorageSave", "BM_PugixmlSave"}};
  for (const auto& p : pairs) {
    const double a = reporter.Median(p[0], "bytes_per_second") / 1e6;
    const double b = reporter.Median(p[1], "bytes_per_second") / 1e6;
    if (a > 0 && b > 0)
      std::printf("%-22s %10.1f  %-20s %10.1f %7.2f\n", p[0], a, p[1], b, a / b);
  }
  return status;
}
