/*
 * Starts programs and documents through the Windows shell, waits for a started process, and looks
 * up the programs behind windows. RunAndWait owns the process handle the shell returns and
 * measures its wait with TMyTimeout. FindWindowOfProgram collects the top-level windows first,
 * then lets MatchProgramWindow choose, supplying captions and program paths on demand.
 */
#include "util/mytool_process.h"

#include "platform/forms/forms.h"
#include "platform/text.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_startup.h"
#include "util/mytool_strings.h"

#include <vector>

namespace {

// The folder part of a path with its trailing backslash; empty when the path has none.
std::string FolderOf(const std::string& path) {
    const size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// Null for an empty text, so that the shell sees "none" rather than "empty".
const wchar_t* OrNull(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

std::uint64_t SystemTickMs() {
    return GetTickCount64();
}

void TerminateSelf() {
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0); // not reached; TerminateProcess does not return for the own process
}

void OpenDocument(const std::string& target) {
    ShellExecuteW(nullptr, L"open", Utf8ToWide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool RunWithParams(const std::string& file, const std::string& params, int showCmd) {
    const std::wstring folder = Utf8ToWide(FolderOf(file));
    const std::wstring wparams = Utf8ToWide(params);
    const HINSTANCE result = ShellExecuteW(nullptr, nullptr, Utf8ToWide(file).c_str(),
                                           OrNull(wparams), OrNull(folder), showCmd);
    // ShellExecuteW returns a number dressed as a handle; values up to 32 are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void RunFileIfExists(const std::string& file, const std::string& params) {
    if (MyFileExists(file))
        RunWithParams(file, params, SW_SHOWNORMAL);
    else
        ShowInfo("File not found:\r\n" + file);
}

bool RunAndWait(const std::string& file, const std::string& params, std::int32_t seconds,
                const std::string& folder, int showCmd) {
    const bool gui = IsMainThread();
    static_assert(sizeof(SHELLEXECUTEINFOW) == 112);
    // info keeps bare pointers into these strings, so they must be named variables that outlive
    // the ShellExecuteExW call.
    const std::wstring wfile = Utf8ToWide(file);
    const std::wstring wparams = Utf8ToWide(params);
    const std::wstring wfolder = Utf8ToWide(folder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // Without this flag the shell returns no process handle, and there would be nothing to wait on
    // or close.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = GetDialogOwnerWindow();
    info.lpFile = wfile.c_str();
    info.lpParameters = OrNull(wparams);
    info.lpDirectory = OrNull(wfolder);
    info.nShow = showCmd;
    if (!ShellExecuteExW(&info))
        return false;
    // The shell may hand the file to a program that is already running (or to DDE) and give
    // back no process: the start itself succeeded, and there is nothing to wait for.
    if (!info.hProcess)
        return true;
    TMyTimeout timeout;
    // The fallback is chosen here because Start would turn a value below 1 into 120 seconds.
    timeout.Start(seconds < 1 ? 15 : seconds);
    bool ended = false;
    for (;;) {
        // Only the main thread pumps messages, which keeps its windows responding during the wait;
        // another thread just waits.
        if (gui && Application)
            Application->ProcessMessages();
        // Waiting on the handle, not polling the exit code: a process may end with any code,
        // STILL_ACTIVE (259) included.
        if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        // Reported as ended although the process may still be running, so that a closing
        // application is not held up.
        if (Application && Application->Terminated()) {
            ended = true;
            break;
        }
        if (timeout.IsExpired())
            break;
    }
    // Closing the handle gives up this reference only; a process that is still running carries on.
    CloseHandle(info.hProcess);
    return ended;
}

void TrimWorkingSet() {
    const HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId());
    if (!process)
        return;
    // The pair of -1 values is the documented request to empty the working set, not a size limit.
    SetProcessWorkingSetSize(process, static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    CloseHandle(process);
}

std::string GetProcessExePath(DWORD processId) {
    using TQueryName = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    // Looked up once, on the first call. If kernel32 lacks the function, the pointer is null and
    // the path stays empty.
    static const auto query = reinterpret_cast<TQueryName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "QueryFullProcessImageNameW")));
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    std::string path;
    if (query) {
        wchar_t buffer[520];
        // Counted in characters: the capacity going in, the length without the closing zero coming
        // out.
        DWORD size = static_cast<DWORD>(std::size(buffer));
        if (query(process, 0, buffer, &size))
            path = WideToUtf8(std::wstring_view(buffer, size));
    }
    CloseHandle(process);
    return path;
}

std::string GetWindowExePath(HWND window) {
    // Stays 0 when the window no longer exists, which gives an empty path.
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId ? GetProcessExePath(processId) : std::string();
}

std::string GetWindowCaption(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    // The caption may change between the two calls, so the length actually copied decides; this
    // also removes the place kept for the closing zero.
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return WideToUtf8(text);
}

HWND FindWindowOfProgram(const std::string& title, const std::string& program) {
    // Spares the enumeration, since MatchProgramWindow finds nothing for a blank title.
    if (IsBlank(title))
        return nullptr;
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
            // The callback captures nothing, so the vector travels through the LPARAM; returning
            // TRUE continues the enumeration.
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    // Windows may close after being listed. Their captions then read as empty and they are passed
    // over.
    const size_t found = MatchProgramWindow(
        title, program, windows.size(), [&](size_t i) { return GetWindowCaption(windows[i]); },
        [&](size_t i) { return GetWindowExePath(windows[i]); });
    return found < windows.size() ? windows[found] : nullptr;
}
