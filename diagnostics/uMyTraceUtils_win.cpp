/*
 * Supplies the Windows side of the toolbox: the real file system, starting programs, message
 * boxes, the clipboard and the countdown clock. Strings arrive as UTF-8 and are widened with
 * Utf8ToWide before each call of a wide Windows function; texts coming back take the opposite way.
 * The file class reports failures without retrying, as the shared routines repeat the tries.
 * TraceRunAndWait combines several parts: it starts a program, then polls its handle, the result
 * file through TraceFiles and a countdown fed by TraceTickSource.
 */
#include "diagnostics/uMyTraceClasses.h"
#include "diagnostics/uMyTraceUtils.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

#include <shellapi.h>

#include <cstring>

namespace {

class TWinTraceFiles : public TTraceFileSystem {
public:
    bool Exists(const std::string& path) override {
        const DWORD a = GetFileAttributesW(Utf8ToWide(path).c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool Read(const std::string& path, std::string& bytes) override {
        // Sharing for reading alone makes the open fail while another program holds the file open
        // for writing, so no half-written file is taken; the caller's retries bridge that time.
        HANDLE f = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER size{};
        // ReadFile takes a 32-bit count and the file is read in one call, so files of 2 GB and
        // more are refused.
        bool ok = GetFileSizeEx(f, &size) && size.QuadPart < (LONGLONG(1) << 31);
        if (ok) {
            bytes.assign(std::size_t(size.QuadPart), '\0');
            DWORD read = 0;
            // An empty file succeeds without a read; fewer bytes than the size asked for count as
            // a failure.
            ok = bytes.empty() || (ReadFile(f, bytes.data(), DWORD(bytes.size()), &read, nullptr) &&
                                   read == bytes.size());
        }
        CloseHandle(f);
        return ok;
    }
    bool Write(const std::string& path, std::string_view bytes) override {
        // Nobody else can open the file while it is written. CREATE_ALWAYS empties an existing
        // file at once, and it is refused for a hidden or system file, which is why
        // ClearAttributes comes before the repeated tries.
        HANDLE f = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool ok =
            bytes.empty() || (WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                              written == bytes.size());
        // CloseHandle stands first so that the handle is released after a failed write too.
        return CloseHandle(f) && ok;
    }
    void ClearAttributes(const std::string& path) override {
        const std::wstring name = Utf8ToWide(path);
        const DWORD a = GetFileAttributesW(name.c_str());
        // The error value has all bits set; without this check it would be masked and used as
        // attributes.
        if (a != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(name.c_str(),
                               a & ~DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                          FILE_ATTRIBUTE_SYSTEM));
    }
    void Sleep(int milliseconds) override { ::Sleep(DWORD(milliseconds)); }
    bool ModifiedTime(const std::string& path, TTraceTime& time) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(Utf8ToWide(path).c_str(), GetFileExInfoStandard, &data))
            return false;
        // 100-nanosecond steps since 1601, which lies 11 644 473 600 seconds before 1970.
        const std::uint64_t ticks = std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                    data.ftLastWriteTime.dwLowDateTime;
        // Ten steps make a microsecond, and the distance between the two epochs is taken off in
        // microseconds: 116444736000000000 steps give exactly 0, the start of 1970.
        time = TTraceTime(std::chrono::duration_cast<TTraceTime::duration>(
            std::chrono::microseconds(std::int64_t(ticks / 10) - 11644473600LL * 1000000)));
        return true;
    }
    bool Delete(const std::string& path) override { return DeleteFileW(Utf8ToWide(path).c_str()); }
    bool FolderExists(const std::string& path) override {
        const DWORD a = GetFileAttributesW(Utf8ToWide(path).c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
};

// "c:\tools\a.exe" gives "c:\tools". A bare name gives an empty string, which the callers turn
// into null, so the started program gets the current folder.
std::wstring FolderOf(const std::wstring& file) {
    const std::size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

} // namespace

TTraceFileSystem& RealTraceFiles() {
    static TWinTraceFiles files;
    return files;
}

void StartDevLogViewer() {
    TraceShellExecute(DevLogViewer, "", SW_SHOWNORMAL);
}

std::function<std::uint64_t()>& TraceTickSource() {
    // Unlike the watchdog's clock, this one also counts the time the machine sleeps, so a
    // countdown can run out during sleep.
    static std::function<std::uint64_t()> source = [] { return std::uint64_t(GetTickCount64()); };
    return source;
}

std::string TraceGetTempDir() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    return TraceAddTrailingBackslash(WideToUtf8(std::wstring(buffer, n)));
}

int TraceIconSizeForDpi(int size) {
    // Without a screen, 96 lies below both thresholds and the design size comes back unchanged.
    return TraceIconSizeForDpiAt(size, Screen ? Screen->PixelsPerInch() : 96);
}

bool TraceRunAndWait(const std::string& program, const std::string& parameters, int limitSeconds,
                     const std::string& resultFile, int showMode) {
    const std::wstring file = Utf8ToWide(program), params = Utf8ToWide(parameters);
    const std::wstring folder = FolderOf(file);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // Asks for the process handle, which the wait below needs and this routine then has to close.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = GetActiveWindow();
    info.lpFile = file.c_str();
    info.lpParameters = params.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = showMode;
    if (!ShellExecuteExW(&info))
        return false;
    TMyTraceUtils_Timeout countdown;
    // The default is put in here because Start itself would turn a value below 1 into 120 seconds.
    countdown.Start(limitSeconds < 1 ? 15 : limitSeconds);
    bool ended = true;
    for (;;) {
        // The process's own handle tells when it ends: an exit code of 259 is no "still
        // running".
        bool running = false;
        // Waiting 10 ms on the handle also paces the loop. The shell may succeed without giving a
        // handle; running then stays false and the loop ends after one round.
        if (info.hProcess)
            running = WaitForSingleObject(info.hProcess, 10) == WAIT_TIMEOUT;
        else
            Sleep(10);
        // Tested before the program's end: if it writes the result file and exits within the same
        // round, the answer is still false. A file left from an earlier run ends the wait in the
        // first round, so it has to be deleted before the call.
        if ((!resultFile.empty() && TraceFiles().Exists(resultFile)) || countdown.Expired()) {
            ended = false;
            break;
        }
        if (!running || (Application && Application->Terminated()))
            break;
    }
    // This gives up the handle, not the program: after the limit it keeps running.
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return ended;
}

bool TraceShellExecute(const std::string& file, const std::string& parameters, int showMode) {
    const std::wstring name = Utf8ToWide(file), params = Utf8ToWide(parameters);
    const std::wstring folder = FolderOf(name);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, name.c_str(), params.c_str(),
                      folder.empty() ? nullptr : folder.c_str(), showMode));
    // ShellExecuteW returns no real handle; values up to 32 are error codes.
    return result > 32;
}

void TraceOpenDocument(const std::string& target) {
    ShellExecuteW(nullptr, L"open", Utf8ToWide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Blocks the calling thread until the user closes the box.
void TraceMessageBox(const std::string& text) {
    const std::string title = Application ? Application->Title() : std::string();
    MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(title).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
}

void TraceTerminateSelf() {
    TerminateProcess(GetCurrentProcess(), 0);
    // The function is declared noreturn, so control must not come back to the caller even if the
    // call above returns.
    for (;;)
        Sleep(INFINITE);
}

bool TraceSetClipboardText(const std::string& text) {
    const std::wstring wide = Utf8ToWide(text);
    if (!OpenClipboard(nullptr))
        return false;
    bool ok = false;
    if (EmptyClipboard()) {
        // The clipboard wants movable global memory; the extra character holds the terminating
        // zero.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
        if (memory) {
            std::memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
            GlobalUnlock(memory);
            ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            // After a successful SetClipboardData the system owns the memory, and freeing it would
            // damage the clipboard. After a failure it is still ours to free.
            if (!ok)
                GlobalFree(memory);
        }
    }
    CloseClipboard();
    return ok;
}

std::string TraceGetClipboardText() {
    if (!OpenClipboard(nullptr))
        return "";
    std::string text;
    // The handle stays the clipboard's property, so it is not freed, and the text is copied before
    // the clipboard is closed. No text and a clipboard that cannot be opened both give an empty
    // string.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = WideToUtf8(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
