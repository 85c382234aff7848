// The work of the tray menu's popup on the model: the generated items of the last popup go, and
// new ones are made from the hidden tree, for 1 000 and 10 000 entries, half at the top level,
// half in folders up to three deep. It should grow linearly with the entries.
#include "app/applist.h"
#include "app/main_menu.h"
#include "app/myglobal.h"
#include "tests/unit/app/memory_system.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct TBenchMenu {
    TMemorySystem System;
    TAppList List;
    TComponent Form{nullptr};
    TLazVirtualStringTree* VT = new TLazVirtualStringTree(&Form);
    TVzTree* Tree = new TVzTree(&Form);
    TPopupMenu* Menu = new TPopupMenu(&Form);

    explicit TBenchMenu(int count) {
        if (!AppSettings)
            MyGlobalStartup();
        List.SetSystem(&System);
        VT->Header.Columns.Add().Text = "Name";
        Tree->SetVT(VT);
        Tree->SetTreeViewStyle(true);
        Tree->Loaded();
        for (const char* caption : {"Driftpad", "Drive", "-", "Options", "-", "Add", "-", "Exit"}) {
            auto* item = new TMenuItem(&Form);
            item->Caption = caption;
            Menu->Items()->Add(item);
        }
        for (int i = 0; i < count; ++i) {
            TAppListItem* entry = List.AddItem();
            const int depth = i % 2 ? 1 + i % 3 : 0;
            std::string path;
            for (int d = 1; d <= depth; ++d)
                path += "\\Folder " + std::to_string(i % 37) + "." + std::to_string(d);
            entry->SetNodePath(path + "\\Program " + std::to_string(i));
            entry->exe = "E:\\Apps\\program.exe";
        }
        BuildAppTree(*Tree, List);
    }
};

void BM_TrayMenuBuild(benchmark::State& state) {
    TBenchMenu menu(int(state.range(0)));
    const TNotifyEvent click = [](TObject*) {};
    for (auto _ : state) {
        RemoveGeneratedItems(*menu.Menu);
        AddGeneratedItems(*menu.Menu, *menu.Tree, menu.Form, click);
        benchmark::DoNotOptimize(menu.Menu->Items()->Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_TrayMenuBuild)->Name("BM_TrayMenuBuild_1k")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrayMenuBuild)
    ->Name("BM_TrayMenuBuild_10k")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
