// The test program started again as a helper process. A test file gives its helper a role: a
// static initialiser calls ChildArguments(role) and, in a process started for that role, does
// the helper's work and ends before any test runs.
#pragma once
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
    // The exit code, or -1 when the process did not end in time.
    int Wait(unsigned milliseconds);
    void Kill();

private:
    HANDLE FProcess = nullptr;
};

std::wstring OwnProgramPath();
