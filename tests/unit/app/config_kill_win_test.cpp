// The configuration writer killed at random moments while it saves again and again: after every
// kill the file holds one whole configuration that loads completely.
#include "app/applist.h"
#include "app/myglobal.h"
#include "platform/text.h"
#include "platform/xml/NativeXml.h"
#include "tests/unit/app/fake_system.h"
#include "tests/unit/util/test_child_win.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

constexpr int EntryCount = 1500;

// The two lists that the writer saves in turn; they differ in every entry.
void FillList(TAppList& list, int version) {
    list.ClearItems();
    const std::string icon(700, static_cast<char>('a' + version));
    for (int i = 0; i < EntryCount; ++i) {
        TAppListItem* item = list.AddItem();
        item->SetNodePath("\\Group " + std::to_string(i % 20) + "\\Entry " + std::to_string(i));
        item->exe = "E:\\Apps\\" + std::to_string(version) + "\\app" + std::to_string(i) + ".exe";
        item->crc32 = std::to_string(1000 * version + i);
        item->windowstate = "Normal";
        item->icon = icon;
    }
}

struct TWriterState {
    volatile LONG Saving;
    volatile LONG Saves;
};

// Helper role "configwriter": load the file, then save the two lists in turn until killed.
int RunConfigWriter(const std::vector<std::wstring>& args) {
    if (args.size() < 3)
        return 3;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, args[2].c_str());
    auto* state = mapping ? static_cast<TWriterState*>(
                                MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TWriterState)))
                          : nullptr;
    if (!state)
        return 2;
    MyGlobalStartup();
    TFakeSystem system;
    system.ConfigName = WideToUtf8(args[0]);
    TAppList list;
    list.SetSystem(&system);
    list.LoadConfig();
    if (list.ConfigLoadState() != TConfigLoad::Whole)
        return 4;
    TNamedEvent(args[1], false).Set();
    for (int i = 0;; ++i) {
        FillList(list, 1 + i % 2);
        state->Saving = 1;
        list.SaveConfig(TConfigSave::Automatic);
        state->Saving = 0;
        InterlockedIncrement(&state->Saves);
    }
}

[[maybe_unused]] const int ChildExit = [] {
    if (auto args = ChildArguments(L"configwriter"))
        ExitProcess(static_cast<UINT>(RunConfigWriter(*args)));
    return 0;
}();

std::string SavedText(TAppList& list, int version) {
    FillList(list, version);
    TNativeXml doc;
    BuildConfigDocument(list, doc);
    doc.SetXmlFormat(TXmlFormat::Readable);
    return doc.WriteToString();
}

} // namespace

TEST(ConfigUnderKills, TheFileIsAlwaysOneWholeConfiguration) {
    constexpr int wantedKills = 100;
    constexpr auto budget = std::chrono::seconds(150);
    MyGlobalStartup();
    TTempDir temp;
    TFakeSystem system;
    system.ConfigName = temp.Path("Driftpad.xml");
    TAppList list;
    list.SetSystem(&system);
    const std::string versions[] = {SavedText(list, 1), SavedText(list, 2)};
    ASSERT_TRUE(WriteFileText(system.ConfigName, versions[0], true));

    const std::wstring mappingName = UniqueObjectName(L"config-state");
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(TWriterState), mappingName.c_str());
    ASSERT_TRUE(mapping);
    auto* state = static_cast<TWriterState*>(
        MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TWriterState)));
    ASSERT_TRUE(state);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 60);
    const auto start = std::chrono::steady_clock::now();
    int kills = 0, killedInSave = 0, saves = 0, damagedBackups = 0;
    while (kills < wantedKills && std::chrono::steady_clock::now() - start < budget) {
        state->Saving = 0;
        state->Saves = 0;
        const std::wstring readyName = UniqueObjectName(L"config-writer-ready");
        TNamedEvent ready(readyName, true);
        TChildProcess writer(L"configwriter",
                             {Utf8ToWide(system.ConfigName), readyName, mappingName});
        ASSERT_TRUE(writer.Started());
        ASSERT_TRUE(ready.Wait(30000))
            << "the writer did not load the file (kill " << kills << ", seed " << seed << ")";
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        writer.Kill();
        ++kills;
        killedInSave += state->Saving;
        saves += state->Saves;
        const std::string content = FileToString(system.ConfigName);
        ASSERT_TRUE(content == versions[0] || content == versions[1])
            << "kill " << kills << " (seed " << seed << "): " << content.size() << " bytes";
        TAppList loaded;
        loaded.SetSystem(&system);
        ASSERT_TRUE(loaded.LoadConfig());
        ASSERT_EQ(loaded.ConfigLoadState(), TConfigLoad::Whole);
        ASSERT_EQ(loaded.Items().size(), static_cast<size_t>(EntryCount));
        const std::string backup = FileToString(system.ConfigName + "_bak");
        damagedBackups += !backup.empty() && backup != versions[0] && backup != versions[1];
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ kills    ] %d kills in %.1f s, %d inside a save, %d saves completed, "
                "%d backups found cut (seed %u)\n",
                kills, seconds, killedInSave, saves, damagedBackups, seed);
    EXPECT_GE(kills, 30);
    EXPECT_GT(killedInSave, 0);
    UnmapViewOfFile(state);
    CloseHandle(mapping);
    MyGlobalShutdown();
}
