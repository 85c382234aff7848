// The Start menu scan with a fake listing of 200 and 2 000 links in folders of 20: warm (every
// link's target and icon in the icon cache) and cold (every link read and its icon extracted
// through fakes). Ten times the links should take about ten times the time.
#include "app/applist.h"
#include "app/myglobal.h"
#include "app/startmenu.h"
#include "tests/unit/app/fake_startmenu.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

class TNoFileSystem final : public TQuietAppListSystem {
public:
    std::string Name =
        (std::filesystem::temp_directory_path() / "driftpad-bench-scan.xml").string();
    std::string WinCacheFileName() const override { return Name; }
    bool FileExists(const std::string&) const override { return false; }
};

// count links below the user's Start menu, 20 to a folder.
void FillMenu(TFakeStartMenu& menu, int count) {
    const std::string root = menu.Special[11];
    for (int f = 0; f * 20 < count; ++f) {
        const std::string folder = root + "\\Folder " + std::to_string(f);
        menu.Folders[root].push_back({"Folder " + std::to_string(f), true, 0});
        for (int i = f * 20; i < count && i < (f + 1) * 20; ++i) {
            const std::string name = "Tool " + std::to_string(i) + ".lnk";
            menu.Folders[folder].push_back({name, false, 1000 + i});
            menu.Links[folder + "\\" + name] = "C:\\Tools\\tool" + std::to_string(i) + ".exe";
        }
    }
}

void Scan(benchmark::State& state, int count, bool warm) {
    MyGlobalStartup();
    TNoFileSystem system;
    TFakeStartMenu menu;
    FillMenu(menu, count);
    TFakeImages images;
    for (auto _ : state) {
        state.PauseTiming();
        TAppList cache;
        cache.SetSystem(&system);
        if (warm) {
            TStartMenuList first(cache, menu, images);
            first.ScanStartMenu();
        }
        images.Images.clear();
        TStartMenuList list(cache, menu, images);
        state.ResumeTiming();
        list.ScanStartMenu();
        if (list.WinList().size() != static_cast<size_t>(count))
            state.SkipWithError("links lost");
    }
    state.counters["links"] = count;
    std::filesystem::remove(system.Name);
    MyGlobalShutdown();
}

void BM_StartMenuScan_Warm_200(benchmark::State& state) {
    Scan(state, 200, true);
}
void BM_StartMenuScan_Warm_2k(benchmark::State& state) {
    Scan(state, 2000, true);
}
void BM_StartMenuScan_Cold_200(benchmark::State& state) {
    Scan(state, 200, false);
}
void BM_StartMenuScan_Cold_2k(benchmark::State& state) {
    Scan(state, 2000, false);
}

} // namespace

BENCHMARK(BM_StartMenuScan_Warm_200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartMenuScan_Warm_2k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartMenuScan_Cold_200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartMenuScan_Cold_2k)->Unit(benchmark::kMicrosecond);
