// Storage parsing and writing speed in bytes per second, on a generated document of about 1 MB
// shaped like the game's data (nested elements, many attributes, some text, some non-ASCII).
// The reference points are pugixml's own parser and printer doing the same work in the same run:
// parsing the same text with the options the storage reads with (no normalisation of line ends
// or attribute white space), and writing the same document, without indentation or declaration,
// into a string that keeps its room from one pass to the next, as the storage's text does. Every
// benchmark is repeated, the repetitions interleaved in random order (so both sides run warm,
// memory included), and the medians compared in the table at the end, each ratio beside its goal.
//
// The binary form has no reference of its own: reading it is compared with reading the same
// document's markup, per document.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <pugixml.hpp>

#include <cstdio>
#include <iterator>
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
  zk::Query<zk::IHierStorageRoot>(s)->GetXmlText(out);
  if (out.size() < Document().size() / 2) state.SkipWithError("the storage wrote too little");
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

// The options the storage parses with: line ends and white space in attribute values kept as
// written, comments, instructions and the declaration kept, text outside the root allowed.
constexpr unsigned kStorageParseOptions = pugi::parse_cdata | pugi::parse_escapes |
                                          pugi::parse_comments | pugi::parse_pi |
                                          pugi::parse_declaration | pugi::parse_fragment;

// Reference: pugixml alone, reading the same text with the same options, from a buffer it
// does not own (it copies it first, as the storage does).
void BM_PugixmlLoad(benchmark::State& state) {
  const std::string& doc = Document();
  {
    pugi::xml_document d;
    if (!d.load_buffer(doc.data(), doc.size(), kStorageParseOptions, pugi::encoding_utf8) ||
        std::distance(d.first_child().begin(), d.first_child().end()) != 200)
      state.SkipWithError("pugixml refused the text");
  }
  for (auto _ : state) {
    pugi::xml_document d;
    benchmark::DoNotOptimize(
        d.load_buffer(doc.data(), doc.size(), kStorageParseOptions, pugi::encoding_utf8));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_PugixmlLoad)->Unit(benchmark::kMillisecond);

// Appends pugixml's output to a string.
class TStringWriter : public pugi::xml_writer {
 public:
  explicit TStringWriter(std::string& out) : out_(out) {}
  void write(const void* data, size_t size) override {
    out_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& out_;
};

// Reference: pugixml writing the same document into a string that keeps its room.
void BM_PugixmlSave(benchmark::State& state) {
  pugi::xml_document d;
  d.load_buffer(Document().data(), Document().size(), kStorageParseOptions, pugi::encoding_utf8);
  std::string out;
  TStringWriter writer(out);
  d.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  if (out.size() < Document().size() / 2) state.SkipWithError("pugixml wrote too little");
  for (auto _ : state) {
    out.clear();
    d.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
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
  // Ratios of speed per document (the reference's time over ours): the two writers' texts
  // differ by a few bytes.
  struct TPair {
    const char* ours;
    const char* reference;
    double goal;
  } pairs[] = {
      {"BM_StorageLoad", "BM_PugixmlLoad", 1.0},
      {"BM_StorageSave", "BM_PugixmlSave", 1.0},
      // Reading the binary form of the document, against reading its markup.
      {"BM_BinaryRoundTrip", "BM_StorageLoad", 0.08},
  };
  std::printf("\n%-22s %10s  %-20s %10s\n", "ours", "MB/s", "reference", "MB/s");
  for (const TPair& p : pairs) {
    std::printf("%-22s %10.1f  %-20s %10.1f\n", p.ours,
                reporter.Median(p.ours, "bytes_per_second") / 1e6, p.reference,
                reporter.Median(p.reference, "bytes_per_second") / 1e6);
  }
  std::printf("\n");
  for (const TPair& p : pairs) {
    const double ours = reporter.Median(p.ours, "cpu_time");
    const double reference = reporter.Median(p.reference, "cpu_time");
    zk::bench::CheckGoal(std::string(p.ours) + " / " + p.reference,
                         ours > 0 && reference > 0 ? reference / ours : -1, "x",
                         zk::bench::EGoal::AtLeast, p.goal);
  }
  return status == 0 && zk::bench::FailureCount() == 0 ? 0 : 1;
}
