// Storage parsing and writing speed in bytes per second, on a generated document of about 1 MB
// shaped like the game's data (nested elements, many attributes, some text, some non-ASCII).
// The reference points are pugixml's own parser and printer on the same text in the same run.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <sstream>
#include <string>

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

void BM_StorageLoad(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) benchmark::DoNotOptimize(zk::LoadHierStorageFromText(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_StorageLoad)->Unit(benchmark::kMillisecond);

void BM_StorageSave(benchmark::State& state) {
  zk::Ref<zk::IHierStorage> s = zk::LoadHierStorageFromText(Document());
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

BENCHMARK_MAIN();
