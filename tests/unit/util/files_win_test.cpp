// The file routines against the real file system under Windows: files held open by another
// process, attributes, and writers killed in the middle of a save.
#include "util/mytool_files.h"

#include "platform/text.h"
#include "tests/unit/util/test_child_win.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The two contents that the writers alternate: large, and different in every block.
std::string WriterContent(int version, size_t size) {
    std::string content = "version " + std::to_string(version) + "\n";
    for (size_t block = 0; content.size() < size; ++block)
        content.append(4096,
                       static_cast<char>('A' + (block + static_cast<size_t>(version) * 7) % 26));
    content.resize(size);
    return content;
}

// Helper role "hold": open the file (mode "exclusive": no sharing; "read": others may read),
// report ready, keep it open until released or for the given milliseconds, then close it.
int RunHolder(const std::vector<std::wstring>& args) {
    if (args.size() < 5)
        return 3;
    const bool exclusive = args[0] == L"exclusive";
    HANDLE h = CreateFileW(args[1].c_str(), GENERIC_READ, exclusive ? 0 : FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 2;
    TNamedEvent ready(args[2], false);
    TNamedEvent release(args[3], false);
    ready.Set();
    const unsigned holdMs = static_cast<unsigned>(std::stoul(args[4]));
    release.Wait(holdMs ? holdMs : 60000);
    CloseHandle(h);
    return 0;
}

// Helper role "writer": save the two contents in turn for ever, until killed.
int RunWriter(const std::vector<std::wstring>& args) {
    if (args.size() < 4)
        return 3;
    const std::string target = WideToUtf8(args[0]);
    const size_t size = std::stoul(args[1]);
    TWriterState* state = OpenWriterState(args[3]);
    if (!state)
        return 2;
    const std::string contents[] = {WriterContent(1, size), WriterContent(2, size)};
    TNamedEvent(args[2], false).Set();
    for (int i = 0;; ++i) {
        state->Saving = 1;
        WriteFileText(target, contents[i % 2], true);
        state->Saving = 0;
        InterlockedIncrement(&state->Saves);
    }
}

[[maybe_unused]] const int ChildExit = [] {
    if (auto args = ChildArguments(L"hold"))
        ExitProcess(static_cast<UINT>(RunHolder(*args)));
    if (auto args = ChildArguments(L"writer"))
        ExitProcess(static_cast<UINT>(RunWriter(*args)));
    return 0;
}();

// Another process keeps the file open until Release.
class THolder {
public:
    THolder(const std::string& path, const wchar_t* mode, unsigned holdMs = 0)
        : FReadyName(UniqueObjectName(L"ready")), FReleaseName(UniqueObjectName(L"release")),
          FReady(FReadyName, true), FRelease(FReleaseName, true),
          FChild(L"hold",
                 {mode, Utf8ToWide(path), FReadyName, FReleaseName, std::to_wstring(holdMs)}) {}
    bool Ready() { return FChild.Started() && FReady.Wait(20000); }
    void Release() {
        FRelease.Set();
        FChild.Wait(20000);
    }

private:
    std::wstring FReadyName, FReleaseName;
    TNamedEvent FReady, FRelease;
    TChildProcess FChild;
};

class HeldFiles : public ::testing::Test {
protected:
    void SetUp() override {
        FileRoutineHooks().Sleep = [this](int ms) {
            Pauses.push_back(ms);
            if (OnPause)
                OnPause(Pauses.size());
        };
    }
    void TearDown() override {
        FileRoutineHooks() = {};
        MessageBoxShower() = nullptr;
    }
    std::string Put(std::string_view name, std::string_view bytes) const {
        const std::string path = Temp.Path(name);
        EXPECT_TRUE(WriteFileText(path, std::string(bytes), true));
        return path;
    }

    TTempDir Temp;
    std::vector<int> Pauses;
    std::function<void(size_t pauses)> OnPause;
};

TEST_F(HeldFiles, ReadingAFileHeldWithoutSharingFailsAfterThreeAttempts) {
    const std::string name = Put("held.txt", "content");
    THolder holder(name, L"exclusive");
    ASSERT_TRUE(holder.Ready());
    std::string bytes = "stale";
    EXPECT_FALSE(ReadFileText(name, bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(Pauses, (std::vector<int>{250, 500}));

    // Let go during the first pause: the second attempt reads it.
    Pauses.clear();
    OnPause = [&](size_t n) {
        if (n == 1)
            holder.Release();
    };
    EXPECT_TRUE(ReadFileText(name, bytes));
    EXPECT_EQ(bytes, "content");
    EXPECT_EQ(Pauses, std::vector<int>{250});
}

TEST_F(HeldFiles, WritingAFileHeldByAReaderKeepsTheOldContent) {
    const std::string name = Put("held.txt", "old");
    THolder holder(name, L"read");
    ASSERT_TRUE(holder.Ready());
    EXPECT_FALSE(WriteFileText(name, "new", true));
    EXPECT_EQ(Pauses, (std::vector<int>{250, 500, 250}));
    EXPECT_EQ(FileToString(name), "old");
    EXPECT_EQ(Temp.Names(), std::vector<std::string>{"held.txt"});

    Pauses.clear();
    OnPause = [&](size_t n) {
        if (n == 2)
            holder.Release();
    };
    EXPECT_TRUE(WriteFileText(name, "new", true));
    EXPECT_EQ(Pauses, (std::vector<int>{250, 500}));
    EXPECT_EQ(FileToString(name), "new");
    EXPECT_EQ(Temp.Names(), std::vector<std::string>{"held.txt"});
}

TEST_F(HeldFiles, RealPausesOutlastAShortHold) {
    FileRoutineHooks().Sleep = nullptr;
    const std::string name = Put("held.txt", "old");
    THolder holder(name, L"read", 300);
    ASSERT_TRUE(holder.Ready());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WriteFileText(name, "new", true));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(FileToString(name), "new");
}

TEST_F(HeldFiles, ReadOnlyHiddenSystemFileIsWrittenAfterClearingTheAttributes) {
    const std::string name = Put("attrs.txt", "old");
    const std::wstring w = Utf8ToWide(name);
    ASSERT_TRUE(SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                  FILE_ATTRIBUTE_SYSTEM));
    EXPECT_TRUE(MyFileExists(Temp.Path("*.txt"))); // hidden and system files are found too
    EXPECT_TRUE(WriteFileText(name, "new", true));
    EXPECT_EQ(Pauses, std::vector<int>{250});
    EXPECT_EQ(FileToString(name), "new");
    EXPECT_EQ(GetFileAttributesW(w.c_str()) &
                  (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              0u);
}

TEST_F(HeldFiles, DeletingAHeldFileRetriesAndAsks) {
    const std::string name = Put("held.txt", "x");
    THolder holder(name, L"exclusive");
    ASSERT_TRUE(holder.Ready());
    EXPECT_FALSE(DeleteFileWithRetry(name, false));
    EXPECT_EQ(Pauses, std::vector<int>(20, 250));
    EXPECT_TRUE(MyFileExists(name));

    std::vector<TMessageBoxRequest> asked;
    MessageBoxShower() = [&](const TMessageBoxRequest& request) {
        asked.push_back(request);
        return BoxIdNo;
    };
    EXPECT_FALSE(DeleteFileWithRetry(name, true));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text,
              "Error: Cannot delete file " + name +
                  "\r\n\r\nThis file is probably blocked by a Virus Scanner. Restarting Windows "
                  "or white listing this application might help to solve this problem.\r\n\r\n"
                  "Try again? (recommended)");
    EXPECT_EQ(asked[0].Style, BoxStyleYesNo);

    // Copying over it asks the same on the GUI thread and copies nothing after No.
    const std::string source = Put("source.txt", "source");
    asked.clear();
    EXPECT_FALSE(CopyFileLocked(source, name));
    EXPECT_EQ(asked.size(), 1u);
    bool copied = true;
    std::thread([&] { copied = CopyFileLocked(source, name); }).join();
    EXPECT_FALSE(copied);
    EXPECT_EQ(asked.size(), 1u); // no question off the GUI thread
    EXPECT_TRUE(MyFileExists(name));

    // The user lets go of the file and tries again.
    Pauses.clear();
    MessageBoxShower() = [&](const TMessageBoxRequest&) {
        holder.Release();
        return BoxIdYes;
    };
    EXPECT_TRUE(DeleteFileWithRetry(name, true));
    EXPECT_FALSE(MyFileExists(name));
    EXPECT_EQ(Pauses, std::vector<int>(20, 250));
}

TEST_F(HeldFiles, ReadOnlyFileIsDeletedOnTheFirstRetry) {
    const std::string name = Put("ro.txt", "x");
    ASSERT_TRUE(SetReadOnlyFlag(name, true));
    EXPECT_TRUE(DeleteFileWithRetry(name, false));
    EXPECT_EQ(Pauses, std::vector<int>{250});
}

// A writer is killed at a random moment while it saves a large file again and again, many times
// over; after every kill the file holds one whole version, never a mixture or a cut.
TEST(SavingUnderKills, TheTargetIsAlwaysWhole) {
    constexpr size_t size = 3 << 20;
    TTempDir temp;
    const std::string target = temp.Path("big.dat");
    const std::string versions[] = {WriterContent(1, size), WriterContent(2, size)};
    ASSERT_TRUE(WriteFileText(target, versions[0], true));

    TKillRun run;
    run.Role = L"writer";
    run.Arguments = [&](const std::wstring& readyName, const std::wstring& stateName) {
        return std::vector<std::wstring>{Utf8ToWide(target), std::to_wstring(size), readyName,
                                         stateName};
    };
    run.WantedKills = 200;
    // Process starts dominate: about 35 s on a quiet Wine server, much longer when other programs
    // keep the same server busy.
    run.Budget = std::chrono::seconds(180);
    int found[2] = {0, 0};
    const TKillTally tally = KillWritersRepeatedly(run, [&](const TKillTally& now) {
        const std::string content = FileToString(target);
        const bool isWhole = content == versions[0] || content == versions[1];
        ASSERT_TRUE(isWhole) << "kill " << now.Kills << " (seed " << now.Seed
                             << "): " << content.size() << " bytes, beginning "
                             << content.substr(0, 10);
        ++found[content == versions[1]];
        // Besides the target, at most the temporary file of the last writer.
        const auto names = temp.Names();
        ASSERT_TRUE(names.size() == 1 ||
                    (names.size() == 2 && names[1] == std::string("big.dat") + WriteTempSuffix))
            << names.size() << " files";
    });
    std::printf("[ kills    ] %d kills in %.1f s, %d inside a save, %d saves completed, "
                "version 1/2 found %d/%d times (seed %u)\n",
                tally.Kills, tally.Seconds, tally.KilledInSave, tally.Saves, found[0], found[1],
                tally.Seed);
    EXPECT_GE(tally.Kills, 200);
    EXPECT_GT(tally.KilledInSave, tally.Kills / 2);
    EXPECT_GT(found[1], 0);
}

} // namespace
