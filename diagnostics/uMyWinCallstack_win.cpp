/*
 * Walks the stacks of another process and hands them over through a file. In the crashed program
 * GetExternalCallstack starts a copy of the program and waits; in that copy
 * MyWinCallstack_Initialize finds the parameters, collects the stacks through
 * GetProcessCallstacks, writes the file and ends the process. The threads are walked one after the
 * other into the shared StackText, each suspended only for its own walk. MyWinCallstack_Initialize
 * must have run in the crashed program too, or no copy is started.
 */
#include "diagnostics/uMyWinCallstack.h"

#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceUtils.h"
#include "platform/sysutils.h"
#include "platform/text.h"

#include <windows.h>

#include <imagehlp.h>
#include <tlhelp32.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<bool> Ready{false};
// One buffer without a lock for the whole walk, so two walks must not run at the same time.
TStackText StackText;
// The thread of the walked process that is suspended now: a fault of the walker resumes it.
std::atomic<HANDLE> SuspendedThread{nullptr};

LONG WINAPI WalkerFault(EXCEPTION_POINTERS*) {
    // The exchange takes the handle out, so a second fault cannot resume the same thread again.
    if (const HANDLE thread = SuspendedThread.exchange(nullptr))
        ResumeThread(thread);
    TerminateProcess(GetCurrentProcess(), 0);
    return EXCEPTION_EXECUTE_HANDLER;
}

struct TImageRange {
    std::uint64_t Base = 0, Size = 0;
};

// The walked process's program image, where its own code lies.
TImageRange MainImageOf(DWORD processId) {
    TImageRange image;
    // When the snapshot or its first module fails, base and size stay 0. The first module listed
    // is the program file itself.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE)
        return image;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    if (Module32FirstW(snapshot, &module))
        image = {reinterpret_cast<std::uint64_t>(module.modBaseAddr), module.modBaseSize};
    CloseHandle(snapshot);
    return image;
}

void WalkThreadStack(DWORD threadId, HANDLE process, const TImageRange& image) {
    // FormatProcessStacks needs this empty line to see where the thread's block begins.
    StackText.AddStackLine("");
    const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION | THREAD_SET_CONTEXT |
                                         THREAD_GET_CONTEXT | THREAD_SUSPEND_RESUME,
                                     FALSE, threadId);
    // The thread may have ended since the snapshot was taken; it then leaves just the empty line.
    if (!thread)
        return;
    if (SuspendThread(thread) == DWORD(-1)) {
        WriteDevDebugLog("Error: Could not suspend Thread.");
        CloseHandle(thread);
        return;
    }
    // Set only after the suspension succeeded, so WalkerFault resumes no thread that was not
    // stopped here.
    SuspendedThread = thread;
    StackText.AddThreadHeader(threadId, GetThreadName(thread));
    CONTEXT context{};
    // The control part gives Rip and Rsp, the integer part Rbp and the other registers the
    // unwinding needs.
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_FLOATING_POINT;
    if (GetThreadContext(thread, &context)) {
        STACKFRAME64 frame{};
        frame.AddrPC = {context.Rip, 0, AddrModeFlat};
        frame.AddrStack = {context.Rsp, 0, AddrModeFlat};
        frame.AddrFrame = {context.Rbp, 0, AddrModeFlat};
        // The symbol record of 88 bytes with room for a name of 2000 characters.
        std::vector<char> buffer(sizeof(SYMBOL_INFO) + 2000);
        // The limit of 64 frames ends the walk of a damaged or very deep stack, during which the
        // thread stands still.
        for (int n = 0; n < 64; ++n) {
            if (!StackWalk64(IMAGE_FILE_MACHINE_AMD64, process, thread, &frame, &context, nullptr,
                             SymFunctionTableAccess64, SymGetModuleBase64, nullptr) ||
                frame.AddrPC.Offset == 0)
                break;
            try {
                auto* symbol = reinterpret_cast<SYMBOL_INFO*>(buffer.data());
                *symbol = {};
                // Clearing the record also cleared these fields, so they are set anew for each
                // frame. The name length must not exceed the room added to the buffer above.
                symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
                symbol->MaxNameLen = 2000;
                DWORD64 displacement = 0;
                const std::uint64_t address = frame.AddrPC.Offset;
                // Without a symbol the name is empty, and AddFrame writes the address alone.
                const std::string name =
                    SymFromAddr(process, address, &displacement, symbol) ? symbol->Name : "";
                // The program's own frames as they lie at the linked base, which the map names.
                StackText.AddFrame(AddressAtMapBase(address, image.Base, image.Size), name);
            } catch (...) {
                StackText.AddStackLine("Error getting stack trace -> aborted");
                break;
            }
        }
    }
    // Cleared before the handle is closed, so that a later fault does not use a closed handle.
    SuspendedThread = nullptr;
    ResumeThread(thread);
    CloseHandle(thread);
}

void WalkProcessStacks(DWORD processId) {
    // A thread snapshot covers the whole system whatever process id is given, so the loop below
    // picks the threads by their owner.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    // Puts the error under a header with thread id 0. It has no frames, so the formatting keeps it
    // at the top and the reader of the file sees it. Only the snapshot is closed here; an open
    // process handle is the caller's to close first.
    const auto fail = [&](const char* text) {
        TraceMessageBox(text);
        StackText.AddStackLine("");
        StackText.AddThreadHeader(0, "");
        StackText.AddStackLine(text);
        CloseHandle(snapshot);
    };
    const HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
    if (!process)
        return fail("Error: could not open process handle.");
    // Names are shown undecorated, and a module's symbols are loaded only when an address needs
    // them.
    SymSetOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
    if (!SymInitialize(process, nullptr, TRUE)) {
        CloseHandle(process);
        return fail("Error: SymInitialize failed.");
    }
    const TImageRange image = MainImageOf(processId);
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == processId)
            WalkThreadStack(entry.th32ThreadID, process, image);
    SymCleanup(process);
    CloseHandle(process);
    CloseHandle(snapshot);
}

// A decimal number of digits only, else 0.
DWORD ProcessIdFrom(const std::string& text) {
    // Ten digits at most keep std::stoull from overflowing. "4294967295" is the largest id
    // accepted; "4294967296" and "12a" give 0, for which GetProcessCallstacks returns an empty
    // text.
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const unsigned long long value = std::stoull(text);
    return value > 0xFFFFFFFFull ? 0 : DWORD(value);
}

} // namespace

bool StackWalkerReady() {
    return Ready;
}

std::string GetProcessCallstacks(std::uint32_t processId, bool includeAll) {
    // A thread that suspended itself could not go on walking, so the own process is refused.
    if (processId == GetCurrentProcessId()) {
        TraceMessageBox("Cannot generate callstack (self-processing EXE not possible)");
        return "";
    }
    if (processId == 0)
        return "";
    StackText.Clear();
    WalkProcessStacks(processId);
    StackText.FormatProcessStacks(includeAll);
    return TraceTrimControls(StackText.Text());
}

void MyWinCallstack_Initialize() {
    // Set before the parameters are looked at, so a normal start, which returns below, is ready as
    // well.
    Ready = true;
    const std::string commandLine = WideToUtf8(GetCommandLineW());
    const std::string pid = GetParamValue(commandLine, "/pid");
    const std::string out = GetParamValue(commandLine, "/out");
    if (pid.empty() || out.empty())
        return;
    // Walker mode: a fault resumes the walked thread and ends, without dialog or new walker.
    SetUnhandledExceptionFilter(WalkerFault);
    try {
        const DWORD processId = ProcessIdFrom(pid);
        std::string text = GetProcessCallstacks(processId, false);
        // The waiting program thus gets a reason instead of an empty file, for example "Error
        // getting callstack (PID=0)" for an unusable id.
        if (text.empty())
            text = "Error getting callstack (PID=" + std::to_string(processId) + ")";
        // Written aside and renamed, so that the waiting program never reads half of it.
        const std::string part = out + ".part";
        if (TraceWriteFileText(part, text) &&
            !MoveFileExW(Utf8ToWide(part).c_str(), Utf8ToWide(out).c_str(),
                         MOVEFILE_REPLACE_EXISTING))
            DeleteFileW(Utf8ToWide(part).c_str());
    } catch (...) {
        // The handler ignores its argument, so it also serves C++ exceptions: it resumes a thread
        // still suspended and ends the process.
        WalkerFault(nullptr);
    }
    TraceTerminateSelf();
}

std::string GetExternalCallstack() {
    if (!Ready)
        return "";
    const std::string out = TraceGetTempDir() + TraceUniqueId();
    TraceRunAndWait(ProgramFilePath(), WalkerParameters(GetCurrentProcessId(), out), 5, out,
                    SW_SHOWNORMAL);
    std::string text;
    // The walker gives the file this name only when it is complete, so a missing file means that
    // the walk failed or took too long.
    if (!TraceFiles().Exists(out) || !TraceReadFileText(out, text))
        return "";
    return text;
}
