// The Quick Start refill, as each key stroke runs it: the all-programs page over own entries and
// Start menu entries, for queries typed key by key ("" once, "n", "note pad", and one that
// matches nothing). Reported per key stroke, for 1 000 own and 5 000 Start menu entries and for
// half and double that; the reference finds duplicates with the plain scans of the rows already
// added, the row model with hash sets over the index that the window builds once per showing
// (BM_QuickStartIndexBuild).
#include "app/applist.h"
#include "app/quickstart.h"
#include "app/startmenu.h"
#include "bench/quickstart_reference.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const Queries[] = {"", "n", "note pad", "qqzz"};

struct TBenchLists {
    TAppList List;
    std::vector<std::unique_ptr<TWinListItem>> Win;
    std::vector<const TAppListItem*> Own;
    std::vector<const TWinListItem*> Links;
    TQuickStartIndex Index;

    TBenchLists(int own, int links) {
        static const char* const words[] = {"Note", "Pad",  "Paint", "Shell", "Term",
                                            "Calc", "Mail", "Photo", "Music", "Zip"};
        for (int i = 0; i < own; ++i) {
            TAppListItem* e = List.AddItem();
            const std::string name =
                std::string(words[i % 10]) + words[(i / 10) % 10] + " " + std::to_string(i);
            e->node = "\\Folder " + std::to_string(i % 40) + "\\" + name;
            e->exe = "E:\\Portable\\" + name + "\\app" + std::to_string(i) + ".exe";
            e->param = i % 5 ? "" : "/portable";
            e->ImageIndex = i % 30;
            Own.push_back(e);
        }
        for (int i = 0; i < links; ++i) {
            const std::string name =
                std::string(words[(i / 7) % 10]) + " " + words[i % 10] + " " + std::to_string(i);
            Win.push_back(std::make_unique<TWinListItem>(
                TWinListItem{name,
                             "C:\\ProgramData\\Start Menu\\Programs\\Vendor " +
                                 std::to_string(i % 90) + "\\" + name + ".lnk",
                             "\\Programs\\Vendor " + std::to_string(i % 90) + "\\" + name + ".lnk",
                             "c:\\program files\\vendor " + std::to_string(i % 90) + "\\tool" +
                                 std::to_string(i) + ".exe"}));
            Links.push_back(Win.back().get());
        }
    }
};

// The search texts a user produces typing the query: each prefix once ("" for the empty one).
std::vector<std::string> KeyStrokes(const std::string& query) {
    std::vector<std::string> out;
    if (query.empty())
        out.push_back("");
    for (size_t n = 1; n <= query.size(); ++n)
        out.push_back(query.substr(0, n));
    return out;
}

template <typename Fill> void Refill(benchmark::State& state, Fill fill) {
    TBenchLists lists(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    lists.Index.Build(lists.Own, lists.Links);
    const std::vector<std::string> keys = KeyStrokes(Queries[state.range(2)]);
    const int windowsImages = static_cast<int>(lists.Links.size());
    const int allImages = windowsImages + 30;
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(fill(lists, key, windowsImages, allImages));
    state.SetLabel(std::string("\"") + Queries[state.range(2)] + "\"");
    state.counters["per_key"] = benchmark::Counter(static_cast<double>(keys.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_QuickStartRefill(benchmark::State& state) {
    Refill(state, [](const TBenchLists& l, const std::string& key, int windows, int all) {
        return l.Index.AllRows(key, windows, all).size();
    });
}

void BM_QuickStartRefill_LinearScans(benchmark::State& state) {
    Refill(state, [](const TBenchLists& l, const std::string& key, int windows, int all) {
        return ReferenceAllRows(l.Own, l.Links, key, windows, all).size();
    });
}

void BM_QuickStartIndexBuild(benchmark::State& state) {
    TBenchLists lists(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        lists.Index.Build(lists.Own, lists.Links);
}

// The smoke run of the test suite (DRIFTPAD_BENCH_SMOKE) takes a tenth of the entries: the
// plain scans grow with the square of the rows.
int Scaled(int entries) {
    return std::getenv("DRIFTPAD_BENCH_SMOKE") ? entries / 10 : entries;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const auto& [own, links] : {std::pair{500, 2500}, {1000, 5000}, {2000, 10000}})
        for (int query = 0; query < 4; ++query)
            b->Args({Scaled(own), Scaled(links), query});
    b->ArgNames({"own", "links", "query"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_QuickStartRefill)->Apply(Sizes);
BENCHMARK(BM_QuickStartRefill_LinearScans)->Apply(Sizes);
BENCHMARK(BM_QuickStartIndexBuild)
    ->Args({Scaled(500), Scaled(2500)})
    ->Args({Scaled(1000), Scaled(5000)})
    ->Args({Scaled(2000), Scaled(10000)})
    ->ArgNames({"own", "links"})
    ->Unit(benchmark::kMillisecond);
