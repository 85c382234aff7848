// The configuration writer killed at random moments while it saves again and again: after every
// kill the file holds one whole configuration that loads completely, and its newest backup is
// one whole configuration too.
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

// Helper role "configwriter": load the file, then save the two lists in turn until killed.
int RunConfigWriter(const std::vector<std::wstring>& args) {
    if (args.size() < 3)
        return 3;
    TWriterState* state = OpenWriterState(args[2]);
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
    MyGlobalStartup();
    TTempDir temp;
    TFakeSystem system;
    system.ConfigName = temp.Path("Driftpad.xml");
    TAppList list;
    list.SetSystem(&system);
    const std::string versions[] = {SavedText(list, 1), SavedText(list, 2)};
    ASSERT_TRUE(WriteFileText(system.ConfigName, versions[0], true));

    TKillRun run;
    run.Role = L"configwriter";
    run.Arguments = [&](const std::wstring& readyName, const std::wstring& stateName) {
        return std::vector<std::wstring>{Utf8ToWide(system.ConfigName), readyName, stateName};
    };
    run.WantedKills = 100;
    run.Budget = std::chrono::seconds(150);
    run.MaxDelayMs = 60;
    run.ReadyWaitMs = 30000; // the writer loads the whole file first
    int damagedBackups = 0;
    const TKillTally tally = KillWritersRepeatedly(run, [&](const TKillTally& now) {
        const std::string content = FileToString(system.ConfigName);
        ASSERT_TRUE(content == versions[0] || content == versions[1])
            << "kill " << now.Kills << " (seed " << now.Seed << "): " << content.size() << " bytes";
        TAppList loaded;
        loaded.SetSystem(&system);
        ASSERT_TRUE(loaded.LoadConfig());
        ASSERT_EQ(loaded.ConfigLoadState(), TConfigLoad::Whole);
        ASSERT_EQ(loaded.Items().size(), static_cast<size_t>(EntryCount));
        const std::string backup = FileToString(system.ConfigName + "_bak");
        damagedBackups += !backup.empty() && backup != versions[0] && backup != versions[1];
    });
    std::printf("[ kills    ] %d kills in %.1f s, %d inside a save, %d saves completed, "
                "%d backups found cut (seed %u)\n",
                tally.Kills, tally.Seconds, tally.KilledInSave, tally.Saves, damagedBackups,
                tally.Seed);
    EXPECT_GE(tally.Kills, 30);
    EXPECT_GT(tally.KilledInSave, 0);
    EXPECT_EQ(damagedBackups, 0); // backups are replaced in one step as well
    MyGlobalShutdown();
}
