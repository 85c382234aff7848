// Reading a large configuration file: the own XML document against pugixml on the same text.
#include "bench/bench_config_text.h"
#include "platform/xml/NativeXml.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <iterator>
#include <pugixml.hpp>
#include <string>

namespace {

// The same file as the loading benchmark's.
constexpr int kEntries = 10'000;
// The "applications" element holds folders as well as entries, so both are in the number of
// children expected after a parse.
constexpr int kItems = kEntries + BenchConfigFolders;

const std::string& ConfigText() {
    return BenchConfigText(kEntries);
}

void BM_XmlParse_Own(benchmark::State& state) {
    const std::string& text = ConfigText();
    // The document is created and destroyed within each pass, so the time covers building the tree
    // and freeing it.
    for (auto _ : state) {
        TNativeXml doc;
        const bool complete = doc.ReadFromString(text);
        benchmark::DoNotOptimize(complete);
        benchmark::DoNotOptimize(doc.Root());
    }
    // Parsed once more, outside the timing, to count the children of "applications". A parser that
    // dropped elements would look fast, so a wrong count marks the run as failed.
    TNativeXml doc;
    doc.ReadFromString(text);
    int items = 0;
    for (const TXmlNode* n = doc.Root()->FindChild("applications")->FirstChild(); n;
         n = n->NextSibling())
        ++items;
    if (items != kItems)
        state.SkipWithError("the document lost entries");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlParse_Own)->Unit(benchmark::kMillisecond);

void BM_XmlParse_Pugixml(benchmark::State& state) {
    const std::string& text = ConfigText();
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer works on its own copy and leaves the text unchanged, so each pass parses the
        // same input.
        const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result.status);
        benchmark::DoNotOptimize(doc.first_child());
    }
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    // child() gives an empty node for a missing element, so a missing "applications" counts as 0
    // children and is reported as an error.
    const auto apps = doc.child("root").child("applications");
    if (std::distance(apps.begin(), apps.end()) != kItems)
        state.SkipWithError("pugixml lost entries");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlParse_Pugixml)->Unit(benchmark::kMillisecond);

} // namespace
