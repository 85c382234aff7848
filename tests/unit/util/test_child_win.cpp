#include "tests/unit/util/test_child_win.h"

#include "platform/sysutils.h"
#include "platform/text.h"

#include <atomic>

std::wstring OwnProgramPath() {
    return Utf8ToWide(ProgramFilePath());
}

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

std::wstring UniqueObjectName(const std::wstring& what) {
    static std::atomic<int> counter{0};
    return L"Local\\driftpad-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L"-" + what;
}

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
    std::wstring command = Quoted(exe) + L" --driftpad-child=" + role;
    for (const auto& a : arguments)
        command += L" " + Quoted(a);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &si, &pi)) {
        CloseHandle(pi.hThread);
        FProcess = pi.hProcess;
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
    if (FProcess && WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(FProcess, 99);
        WaitForSingleObject(FProcess, 10000);
    }
}
