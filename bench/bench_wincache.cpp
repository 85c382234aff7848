// Saving and loading the icon cache through the application list: 500 and 5 000 entries with
// 16x16 icons, written to and read from a file in the temporary folder. Ten times the entries
// should take about ten times the time.
#include "app/applist.h"
#include "app/myglobal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// A quiet system whose cache file lies in the temporary folder.
class TCacheSystem final : public TQuietAppListSystem {
public:
    std::string Name =
        (std::filesystem::temp_directory_path() / "driftpad-bench-wincache.xml").string();
    std::string WinCacheFileName() const override { return Name; }
    bool FileExists(const std::string& path) const override {
        return std::filesystem::exists(path);
    }
};

// count used entries, each with an icon of a 16x16 picture's size.
void FillCache(TAppList& list, int count) {
    std::string icon(1150, '\0');
    for (size_t i = 0; i < icon.size(); ++i)
        icon[i] = static_cast<char>(i * 31 + 7);
    for (int i = 0; i < count; ++i) {
        TWinIconItem* e = list.AddWinIcon();
        e->filename = "c:\\users\\me\\start menu\\programs\\tool " + std::to_string(i) + ".lnk";
        e->time = 1400000000 + i;
        e->exefromlnk = "c:\\program files\\tool " + std::to_string(i) + "\\tool.exe";
        icon[0] = static_cast<char>(i);
        e->icon = icon;
        e->used = true;
    }
}

void WinCacheSave(benchmark::State& state, int count) {
    MyGlobalStartup();
    TCacheSystem system;
    TAppList list;
    list.SetSystem(&system);
    FillCache(list, count);
    for (auto _ : state)
        if (!list.SaveWinCache())
            state.SkipWithError("not saved");
    state.counters["entries"] = count;
    std::filesystem::remove(system.Name);
    MyGlobalShutdown();
}

void WinCacheLoad(benchmark::State& state, int count) {
    MyGlobalStartup();
    TCacheSystem system;
    {
        TAppList list;
        list.SetSystem(&system);
        FillCache(list, count);
        list.SaveWinCache();
    }
    for (auto _ : state) {
        TAppList list;
        list.SetSystem(&system);
        list.LoadWinCache();
        if (list.WinIcons().size() != static_cast<size_t>(count))
            state.SkipWithError("entries lost");
        benchmark::DoNotOptimize(list.WinIcons().data());
    }
    state.counters["entries"] = count;
    std::filesystem::remove(system.Name);
    MyGlobalShutdown();
}

void BM_WinCacheSave_500(benchmark::State& state) {
    WinCacheSave(state, 500);
}
void BM_WinCacheSave_5k(benchmark::State& state) {
    WinCacheSave(state, 5000);
}
void BM_WinCacheLoad_500(benchmark::State& state) {
    WinCacheLoad(state, 500);
}
void BM_WinCacheLoad_5k(benchmark::State& state) {
    WinCacheLoad(state, 5000);
}

} // namespace

BENCHMARK(BM_WinCacheSave_500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WinCacheSave_5k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WinCacheLoad_500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WinCacheLoad_5k)->Unit(benchmark::kMillisecond);
