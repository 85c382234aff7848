// Loading and saving a configuration of 10 000 entries with icons through the application list:
// reading, unpacking, unique node paths, image indexes and sorting; building and writing the
// document. The 1 000-entry runs show that loading grows linearly with the entries.
#include "app/applist.h"
#include "app/myglobal.h"
#include "bench/bench_config_text.h"
#include "platform/xml/NativeXml.h"
#include "tests/unit/app/memory_system.h"
#include "util/mytool_packing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A list of count entries in 50 folders, each entry with a cached icon of about 760 bytes.
void FillList(TAppList& list, int count) {
    std::string icon(760, '\0');
    // The bytes wrap at 256: index 7 gives 270, stored as 14.
    for (size_t i = 0; i < icon.size(); ++i)
        icon[i] = static_cast<char>(i * 37 + 11);
    for (int f = 0; f < BenchConfigFolders; ++f) {
        TAppListItem* folder = list.AddItem();
        folder->SetNodePath("\\Folder " + std::to_string(f));
        folder->isfolder = true;
        folder->windowstate = "Normal";
    }
    for (int i = 0; i < count; ++i) {
        TAppListItem* item = list.AddItem();
        // The 50 must agree with BenchConfigFolders, or entries would name folders that the first
        // loop didn't add. Entry 123 lands in "\Folder 23".
        item->SetNodePath("\\Folder " + std::to_string(i % 50) + "\\Program " + std::to_string(i));
        item->exe = "E:\\Apps\\Program " + std::to_string(i) + "\\program.exe";
        item->param = "--data E:\\Data\\" + std::to_string(i);
        // The sum is unsigned because 3000000000 doesn't fit a 32-bit int.
        item->crc32 = std::to_string(3000000000u + static_cast<unsigned>(i));
        item->windowstate = i % 3 ? "Normal" : "Maximized";
        // Changing the first byte makes neighbouring entries' icons differ; the pattern returns
        // after 256 entries, so entries 0 and 256 share the same bytes.
        icon[0] = static_cast<char>(i);
        item->icon = icon;
    }
}

// The text is made before the timed loop. Each turn loads into a new list, so its construction and
// destruction are timed too, while the system and the icon source are shared by all turns.
void ConfigLoad(benchmark::State& state, int count) {
    TMemorySystem system;
    system.Text = BenchConfigText(count);
    TKeptIcons icons;
    for (auto _ : state) {
        TAppList list;
        list.SetSystem(&system);
        list.SetIconSource(&icons);
        list.LoadConfig();
        // The folders are items as well, so 1 000 entries must load as 1 050 items; any other
        // number marks the run as failed.
        if (list.Items().size() != static_cast<size_t>(count + BenchConfigFolders))
            state.SkipWithError("entries lost");
        benchmark::DoNotOptimize(list.Items().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(system.Text.size()));
    state.counters["entries"] = count;
}

// The list is filled once, outside the timing; a turn covers building the document and writing it
// as text.
void ConfigSave(benchmark::State& state, int count) {
    MyGlobalStartup();
    TMemorySystem system;
    TAppList list;
    list.SetSystem(&system);
    FillList(list, count);
    size_t bytes = 0;
    for (auto _ : state) {
        TNativeXml doc;
        BuildConfigDocument(list, doc);
        doc.SetXmlFormat(TXmlFormat::Readable);
        const std::string text = doc.WriteToString();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The size of the last text stands for all turns, since the list doesn't change between them.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["entries"] = count;
}

// Filling the list through SetNodePath, the part that a scan per call made quadratic.
void NodePaths(benchmark::State& state, int count) {
    for (auto _ : state) {
        TAppList list;
        for (int i = 0; i < count; ++i)
            list.AddItem()->SetNodePath("\\Folder\\Program " + std::to_string(i));
        benchmark::DoNotOptimize(list.Items().data());
    }
    state.counters["entries"] = count;
}

// The initializer runs during static initialization, so the benchmarks are registered before main
// starts. The number after the function is handed to it as count.
const bool Registered = [] {
    benchmark::RegisterBenchmark("BM_ConfigLoad_1k", ConfigLoad, 1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConfigLoad_10k", ConfigLoad, 10000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConfigSave_1k", ConfigSave, 1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConfigSave_10k", ConfigSave, 10000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConfigNodePaths_1k", NodePaths, 1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ConfigNodePaths_10k", NodePaths, 10000)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

// The text is built on the first request and kept, so later calls cost nothing and the reference
// stays valid while the program runs.
const std::string& BenchConfigText(int count) {
    static std::string texts[2];
    // The comparison picks the slot: 1 for 10 000 entries, 0 for the other size. A third size
    // would need a slot of its own.
    std::string& text = texts[count == 10000];
    if (text.empty()) {
        MyGlobalStartup();
        TMemorySystem system;
        TAppList list;
        list.SetSystem(&system);
        FillList(list, count);
        TNativeXml doc;
        BuildConfigDocument(list, doc);
        doc.SetXmlFormat(TXmlFormat::Readable);
        text = doc.WriteToString();
    }
    return text;
}
