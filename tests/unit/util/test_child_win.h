// The test program started again as a helper process. A test file gives its helper a role: a
// static initialiser calls ChildArguments(role) and, in a process started for that role, does
// the helper's work and ends before any test runs.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The arguments after the role when this process was started for it.
std::optional<std::vector<std::wstring>> ChildArguments(const std::wstring& role);

// A name for a kernel object that no other test run uses.
std::wstring UniqueObjectName(const std::wstring& what);

// An event with a name, created by the test, opened by the helper. An auto-reset event wakes one
// waiter; a manual-reset one stays set and wakes all.
class TNamedEvent {
public:
    TNamedEvent(const std::wstring& name, bool create, bool manualReset = false);
    ~TNamedEvent();
    TNamedEvent(const TNamedEvent&) = delete;
    TNamedEvent& operator=(const TNamedEvent&) = delete;
    void Set();
    bool Wait(unsigned milliseconds);

private:
    HANDLE FHandle;
};

// A helper process of the test program; killed when still running at destruction.
class TChildProcess {
public:
    TChildProcess(const std::wstring& role, const std::vector<std::wstring>& arguments,
                  const std::wstring& program = L"");
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    bool Started() const { return FProcess != nullptr; }
    // GetLastError of the last failed start, 0 once started.
    unsigned long StartError() const { return FStartError; }
    // The exit code, or -1 when the process did not end in time.
    int Wait(unsigned milliseconds);
    void Kill();

private:
    HANDLE FProcess = nullptr;
    unsigned long FStartError = 0;
};

std::wstring OwnProgramPath();

// What a writer process reports through memory shared with its test: whether it is inside a
// save, and how many saves it completed.
struct TWriterState {
    volatile LONG Saving;
    volatile LONG Saves;
};

// The writer's side of that memory, under the name its test passed; null when it is missing.
// The view stays mapped until the writer is killed.
TWriterState* OpenWriterState(const std::wstring& name);

// What killing writers again and again came to.
struct TKillTally {
    int Kills = 0;
    int KilledInSave = 0; // kills that hit the writer inside a save
    int Saves = 0;        // saves completed in all
    double Seconds = 0;
    unsigned Seed = 0; // of the random delays, for repeating a failure
};

// Starts the helper of a role again and again and kills it a random 0 to maxDelayMs after it
// says it is ready, then calls afterKill, which checks what the kill left behind. arguments
// gives the helper's arguments from the names of its ready event and of the shared state.
// Stops after wantedKills kills, when budget has passed, or at the first fatal test failure.
struct TKillRun {
    std::wstring Role;
    std::function<std::vector<std::wstring>(const std::wstring& readyName,
                                            const std::wstring& stateName)>
        Arguments;
    int WantedKills = 100;
    std::chrono::seconds Budget{150};
    int MaxDelayMs = 30;
    unsigned ReadyWaitMs = 20000;
};
TKillTally KillWritersRepeatedly(const TKillRun& run,
                                 const std::function<void(const TKillTally&)>& afterKill);
