// The settings dialog's tree editor on the model: filling the tree from the list, and dropping
// a folder that holds a tenth of the entries onto another folder (its child paths, the sort and
// every node path again), for 1 000 and 10 000 entries in folders three deep. Both should grow
// as n log n at most.
#include "app/applist.h"
#include "app/settings_tree.h"
#include "controls/VzTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct TBenchSettings {
    TAppList List;
    TComponent Form{nullptr};
    TLazVirtualStringTree* VT = new TLazVirtualStringTree(&Form);
    TVzTree* Tree = new TVzTree(&Form);
    TSettingsTree Model{*Tree, List};

    // count entries in folders three deep: F0..F9, each with count / 1000 folders G (at least
    // one), each with ten folders H, about ten entries in each H.
    explicit TBenchSettings(int count) {
        VT->Header.Columns.Add().Text = "Name";
        auto options = VT->TreeOptions.AutoOptions;
        options.Include(TVTAutoOption::toAutoSort);
        VT->TreeOptions.AutoOptions = options;
        VT->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode a, PVirtualNode b, int,
                                    int& result) { result = Model.CompareNodes(a, b); };
        Tree->SetVT(VT);
        Tree->SetTreeViewStyle(true);
        Tree->Loaded();
        const int middle = std::max(1, count / 1000);
        const auto path = [](int f, int g, int h) {
            std::string p = "\\F" + std::to_string(f);
            if (g >= 0)
                p += "\\G" + std::to_string(g);
            if (h >= 0)
                p += "\\H" + std::to_string(h);
            return p;
        };
        for (int f = 0; f < 10; ++f) {
            Folder(path(f, -1, -1));
            for (int g = 0; g < middle; ++g) {
                Folder(path(f, g, -1));
                for (int h = 0; h < 10; ++h)
                    Folder(path(f, g, h));
            }
        }
        for (int i = 0; i < count; ++i) {
            TAppListItem* e = List.AddItem();
            e->SetNodePath(path(i % 10, i / 10 % middle, i / (10 * middle) % 10) + "\\Entry " +
                           std::to_string(i));
            e->exe = "E:\\Apps\\app" + std::to_string(i) + ".exe";
            e->ImageIndex = 2;
        }
    }
    void Folder(const std::string& path) {
        TAppListItem* e = List.AddItem();
        e->SetNodePath(path);
        e->isfolder = true;
        e->ImageIndex = 0;
    }
    PVirtualNode TopFolder(const std::string& caption) const {
        return Tree->FindChildByCaption(Tree->GetFirstItem()->Node, caption);
    }
};

void BM_SettingsFillTree(benchmark::State& state) {
    TBenchSettings bench(int(state.range(0)));
    for (auto _ : state)
        bench.Model.FillTree();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each round drops F0 onto F1 and back onto the group node: two moves.
void BM_SettingsMoveFolder(benchmark::State& state) {
    TBenchSettings bench(int(state.range(0)));
    bench.Model.FillTree();
    const PVirtualNode group = bench.Tree->GetFirstItem()->Node;
    const PVirtualNode moved = bench.TopFolder("F0");
    const PVirtualNode target = bench.TopFolder("F1");
    for (auto _ : state) {
        bench.Model.MoveNode(moved, target);
        bench.Model.MoveNode(moved, group);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

} // namespace

BENCHMARK(BM_SettingsFillTree)
    ->Name("BM_SettingsFillTree_1k")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsFillTree)
    ->Name("BM_SettingsFillTree_10k")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsMoveFolder)
    ->Name("BM_SettingsMoveFolder_1k")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsMoveFolder)
    ->Name("BM_SettingsMoveFolder_10k")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
