/*
 * Starts the test program again as a helper process and measures what a helper was doing when it
 * is killed at a random moment. Parent and child share no inherited handles: the role and the
 * names of kernel objects travel on the command line, and the child opens the objects by name. A
 * kill run keeps one shared state throughout, while each round gets a new ready event and a new
 * child. A round clears the counters, starts the writer, waits for its signal, sleeps, kills it
 * and only then reads the counters.
 */
#include "tests/unit/util/test_child_win.h"

#include "platform/sysutils.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

std::wstring OwnProgramPath() {
    return Utf8ToWide(ProgramFilePath());
}

// An empty vector means the role matched without further arguments; nullopt means it did not match
// or the command line could not be split.
std::optional<std::vector<std::wstring>> ChildArguments(const std::wstring& role) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return std::nullopt;
    std::optional<std::vector<std::wstring>> result;
    if (argc >= 2 && argv[1] == L"--driftpad-child=" + role)
        result = std::vector<std::wstring>(argv + 2, argv + argc);
    LocalFree(argv);
    return result;
}

// The process id keeps test programs running side by side apart, the counter the names within one:
// in process 4120 the third call, for "writer-ready", ends in "4120-3-writer-ready".
std::wstring UniqueObjectName(const std::wstring& what) {
    static std::atomic<int> counter{0};
    return L"Local\\driftpad-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L"-" + what;
}

// Opening gives a null handle while no event of that name exists, so the creator goes first;
// manualReset counts only when creating.
TNamedEvent::TNamedEvent(const std::wstring& name, bool create, bool manualReset)
    : FHandle(create ? CreateEventW(nullptr, manualReset, FALSE, name.c_str())
                     : OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str())) {}

TNamedEvent::~TNamedEvent() {
    if (FHandle)
        CloseHandle(FHandle);
}

void TNamedEvent::Set() {
    SetEvent(FHandle);
}

bool TNamedEvent::Wait(unsigned milliseconds) {
    return FHandle && WaitForSingleObject(FHandle, milliseconds) == WAIT_OBJECT_0;
}

namespace {
std::wstring Quoted(const std::wstring& s) {
    return L"\"" + s + L"\"";
}
} // namespace

TChildProcess::TChildProcess(const std::wstring& role, const std::vector<std::wstring>& arguments,
                             const std::wstring& program) {
    const std::wstring exe = program.empty() ? OwnProgramPath() : program;
    // The role must stay the first argument, since ChildArguments looks for it in argv[1].
    std::wstring command = Quoted(exe) + L" --driftpad-child=" + role;
    for (const auto& a : arguments)
        command += L" " + Quoted(a);
    // A Wine server busy with other test programs now and then fails a start; a few tries with
    // a pause between them ride that out.
    for (int attempt = 1; attempt <= 5 && !FProcess; ++attempt) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write into the command line, so it gets the string's own buffer.
        if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            FProcess = pi.hProcess;
            FStartError = 0;
        } else {
            FStartError = GetLastError();
            // The pauses are 200, 400, 600, 800 and 1000 ms, so five failures take about 3
            // seconds.
            Sleep(200 * attempt);
        }
    }
}

TChildProcess::~TChildProcess() {
    if (FProcess) {
        Kill();
        CloseHandle(FProcess);
    }
}

int TChildProcess::Wait(unsigned milliseconds) {
    DWORD code = 0;
    if (!FProcess || WaitForSingleObject(FProcess, milliseconds) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(FProcess, &code))
        return -1;
    return static_cast<int>(code);
}

void TChildProcess::Kill() {
    // A child that ended by itself keeps its exit code; one killed here reports 99. Terminating
    // returns before the process is gone, hence the second wait.
    if (FProcess && WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(FProcess, 99);
        WaitForSingleObject(FProcess, 10000);
    }
}

TWriterState* OpenWriterState(const std::wstring& name) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name.c_str());
    return mapping ? static_cast<TWriterState*>(
                         MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TWriterState)))
                   : nullptr;
}

namespace {
// The test's side of the writer's state: created under a name of its own, unmapped at the end.
class TSharedWriterState {
public:
    // Members are initialised in declaration order, and the mapping needs the name as the view
    // needs the mapping.
    TSharedWriterState()
        : FName(UniqueObjectName(L"writer-state")),
          FMapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(TWriterState), FName.c_str())),
          FState(FMapping ? static_cast<TWriterState*>(MapViewOfFile(
                                FMapping, FILE_MAP_WRITE, 0, 0, sizeof(TWriterState)))
                          : nullptr) {}
    ~TSharedWriterState() {
        if (FState)
            UnmapViewOfFile(FState);
        if (FMapping)
            CloseHandle(FMapping);
    }
    TSharedWriterState(const TSharedWriterState&) = delete;
    TSharedWriterState& operator=(const TSharedWriterState&) = delete;
    const std::wstring& Name() const { return FName; }
    TWriterState* State() const { return FState; }

private:
    std::wstring FName;
    HANDLE FMapping;
    TWriterState* FState;
};

void KillOneWriter(const TKillRun& run, const TSharedWriterState& shared, std::mt19937& random,
                   TKillTally& tally) {
    TWriterState* state = shared.State();
    // The state outlives each writer, and one killed inside a save leaves Saving set for the next
    // round.
    state->Saving = 0;
    state->Saves = 0;
    const std::wstring readyName = UniqueObjectName(L"writer-ready");
    TNamedEvent ready(readyName, true);
    TChildProcess writer(run.Role, run.Arguments(readyName, shared.Name()));
    ASSERT_TRUE(writer.Started()) << "the writer did not start (error " << writer.StartError()
                                  << ", kill " << tally.Kills << ")";
    ASSERT_TRUE(ready.Wait(run.ReadyWaitMs))
        << "the writer did not get ready (kill " << tally.Kills << ", seed " << tally.Seed << ")";
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, run.MaxDelayMs)(random)));
    writer.Kill();
    ++tally.Kills;
    // Added as a number, so the writer must report exactly 0 or 1.
    tally.KilledInSave += state->Saving;
    tally.Saves += state->Saves;
}
} // namespace

TKillTally KillWritersRepeatedly(const TKillRun& run,
                                 const std::function<void(const TKillTally&)>& afterKill) {
    TKillTally tally;
    TSharedWriterState shared;
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and the return follows by hand.
    EXPECT_TRUE(shared.State()) << "no shared memory for the writer";
    if (!shared.State())
        return tally;
    tally.Seed = std::random_device{}();
    std::mt19937 random(tally.Seed);
    const auto start = std::chrono::steady_clock::now();
    while (tally.Kills < run.WantedKills &&
           std::chrono::steady_clock::now() - start < run.Budget) {
        KillOneWriter(run, shared, random, tally);
        // A fatal failure in KillOneWriter only returns from that function, so it is looked for
        // here: after a failed start there is nothing for afterKill to check.
        if (!testing::Test::HasFatalFailure())
            afterKill(tally);
        if (testing::Test::HasFatalFailure())
            break;
    }
    tally.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return tally;
}
