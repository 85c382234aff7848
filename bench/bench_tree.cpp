// The tree component over the virtual tree's model: filling by path (n entries in about √n
// folders of √n each, captions of 10 to 30 characters), sorting the filled tree by its caption
// column, and a word typed key by key into the incremental search. Each runs at 10 000 and
// 100 000 entries, so that the growth shows: filling and searching should grow linearly,
// sorting as n log n.
#include "bench/tree_entries.h"
#include "controls/VzTree.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Paths(int count) {
    std::vector<std::string> paths;
    for (const TBenchEntry& e : BenchEntries(count))
        paths.push_back(e.Path());
    return paths;
}

struct TBenchTree {
    TComponent Owner{nullptr};
    TLazVirtualStringTree* VT = new TLazVirtualStringTree(&Owner);
    TVzTree* Tree = new TVzTree(&Owner);

    TBenchTree() {
        Tree->SetVT(VT);
        VT->Header.Columns.Add().Text = "Name";
        Tree->SetTreeViewStyle(true);
        Tree->SetAllowSort(true);
        Tree->SetIncrementalSearch(0);
        Tree->Loaded();
    }
    void Fill(const std::vector<std::string>& paths) {
        Tree->BeginUpdate();
        for (const std::string& path : paths)
            Tree->AddPath(path, "Start Menu", 1, nullptr);
        Tree->EndUpdate();
    }
};

void BM_TreeFillByPath(benchmark::State& state) {
    const std::vector<std::string> paths = Paths(int(state.range(0)));
    for (auto _ : state) {
        auto tree = std::make_unique<TBenchTree>();
        tree->Fill(paths);
        benchmark::DoNotOptimize(tree->VT->TotalCount());
        // Freeing the tree is not filling it.
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TreeSort(benchmark::State& state) {
    TBenchTree tree;
    tree.Fill(Paths(int(state.range(0))));
    bool descending = false;
    for (auto _ : state) {
        // The two directions alternate, so that every run reorders the whole tree.
        tree.VT->SortTree(0,
                          descending ? TSortDirection::sdDescending : TSortDirection::sdAscending);
        descending = !descending;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TreeIncrementalSearch(benchmark::State& state) {
    const int count = int(state.range(0));
    TBenchTree tree;
    tree.Fill(Paths(count));
    // The last entry's caption, typed key by key: each key searches from the first row again.
    const std::string word = BenchCaption("Entry", count - 1);
    std::uint64_t now = 0;
    for (auto _ : state) {
        tree.VT->ResetSearch();
        for (const char ch : word)
            tree.VT->TypeSearchText(std::string(1, ch), ++now);
        benchmark::DoNotOptimize(tree.VT->FocusedNode());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_TreeFillByPath)
    ->Name("BM_TreeFillByPath_10k")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFillByPath)
    ->Name("BM_TreeFillByPath_100k")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeSort)->Name("BM_TreeSort_10k")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeSort)->Name("BM_TreeSort_100k")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeIncrementalSearch)
    ->Name("BM_TreeIncrementalSearch_10k")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeIncrementalSearch)
    ->Name("BM_TreeIncrementalSearch_100k")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
