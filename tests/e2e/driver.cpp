/*
 * Starts and ends processes, finds and reads their windows, posts or sends them input, and handles
 * the files, drive folders and screenshots around them. A started process yields an id, the id
 * leads to its top-level windows, and these lead to their controls; each step returns a copied
 * snapshot that can be stale by the time it is used. Waiting for a window is therefore polling:
 * fresh snapshots are taken until one matches or the deadline passes. Failures come back as false,
 * an empty value or nothing. What must outlast one call lies outside this code's memory, in
 * renamed folders and in the registry.
 */
#include "tests/e2e/driver.h"

#include "platform/text.h"
#include "tests/e2e/png.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <functional>

namespace {

std::wstring W(std::string_view s) {
    return Utf8ToWide(s);
}
std::string U(std::wstring_view s) {
    return WideToUtf8(s);
}

// The size check has to come first: std::equal gets no end for b here and would read past a
// shorter one.
bool SameTextNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// An unset variable and an empty one both give an empty string. 32767 characters is the system's
// limit for a variable with its terminator; a result of 0 or one not below the buffer size holds
// no usable text.
std::wstring EnvVar(const wchar_t* name) {
    std::wstring value(32767, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(n < value.size() ? n : 0);
    return value;
}

// The inherited environment block with the overrides applied, in CreateProcessW's form.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        // The block is a run of null-terminated strings that ends with an empty one.
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
            entries.emplace_back(p);
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : overrides) {
        const std::wstring wname = W(name);
        // The inherited entry goes before the new one is added, so a name stands in the block once
        // and a later override of the same name wins. The search for "=" starts at index 1 because
        // Windows keeps per-drive folders in entries that begin with "=": in "=C:=C:\work" the
        // name is "=C:". Names ignore case, so an override of PATH replaces "Path=...".
        std::erase_if(entries, [&](const std::wstring& e) {
            const size_t eq = e.find(L'=', 1);
            return eq != std::wstring::npos &&
                   SameTextNoCase(std::wstring_view(e).substr(0, eq), wname);
        });
        entries.push_back(wname + L"=" + W(value));
    }
    std::wstring out;
    for (const auto& e : entries)
        out += e + L'\0';
    // A second null after the last entry's own ends the whole block.
    out += L'\0';
    return out;
}

// EnumWindows takes a plain function pointer, so the address of the std::function travels in the
// LPARAM. That is sound because the enumeration ends before this call returns.
void ForEachTopWindow(const std::function<void(HWND)>& visit) {
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            (*reinterpret_cast<const std::function<void(HWND)>*>(lp))(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&visit));
}

std::wstring WithoutTrailingBackslash(std::string_view folder) {
    std::wstring f = W(folder);
    // Callers append "\" and a name or pattern themselves, so "E:\" must become "E:" first.
    while (!f.empty() && f.back() == L'\\')
        f.pop_back();
    return f;
}

// Search handles need FindClose; CloseHandle does not fit them.
struct FindHandleTraits {
    static void Free(HANDLE h) { FindClose(h); }
};
struct RegKeyTraits {
    static void Free(HKEY key) { RegCloseKey(key); }
};
struct MemoryDCTraits {
    static void Free(HDC dc) { DeleteDC(dc); }
};

// Calls visit for every entry of the folder but "." and "..".
void ForEachEntry(const std::wstring& folder,
                  const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
    WIN32_FIND_DATAW fd;
    HANDLE first = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    // The failure value is not null, so it is sorted out before the owner takes the handle. A
    // folder that cannot be searched is visited like an empty one.
    if (first == INVALID_HANDLE_VALUE)
        return;
    const TOwnedHandle<HANDLE, FindHandleTraits> find(first);
    do {
        const std::wstring_view name = fd.cFileName;
        if (name != L"." && name != L"..")
            visit(fd);
    } while (FindNextFileW(find.Get(), &fd));
}

// Works depth first, since RemoveDirectoryW takes only an empty folder. Attributes are reset
// beforehand because a read-only file refuses deletion.
bool EmptyFolderW(const std::wstring& folder) {
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& fd) {
        const std::wstring path = folder + L"\\" + fd.cFileName;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            EmptyFolderW(path);
            RemoveDirectoryW(path.c_str());
        } else {
            DeleteFileW(path.c_str());
        }
    });
    // Single deletions are not checked; a second look at the folder decides the result. One file
    // held open by a program is enough for false, while a folder that does not exist counts as
    // empty.
    bool empty = true;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW&) { empty = false; });
    return empty;
}

// CreateFileW's result as an owned handle, empty on failure.
UniqueHandle OpenFile(std::string_view path, DWORD access, DWORD share, DWORD disposition) {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which would pass for a valid handle in
    // a test against null.
    HANDLE h = CreateFileW(W(path).c_str(), access, share, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

} // namespace

std::string UnixToDos(std::string_view unixPath) {
    std::string path = "Z:";
    path += unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string DriftpadExe() {
    return UnixToDos(DRIFTPAD_EXE_PATH);
}
std::string ProbeExe() {
    return UnixToDos(PROBE_EXE_PATH);
}
std::string BuildDir() {
    return UnixToDos(E2E_BUILD_DIR);
}

// ---- processes ----

Process::Process(const StartOptions& options) {
    // The quotes keep a program path with spaces in one piece. The string must stay writable,
    // because CreateProcessW may change the command line buffer in place.
    std::wstring commandLine = L"\"" + W(options.exe) + L"\"";
    if (!options.args.empty())
        commandLine += L" " + W(options.args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (options.show) {
        si.dwFlags |= STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(*options.show);
    }
    std::wstring env;
    // Without overrides env stays empty and a null pointer is passed, which lets the child inherit
    // the driver's environment.
    if (!options.env.empty())
        env = EnvironmentBlock(options.env);
    const std::wstring workDir = W(options.workDir);
    PROCESS_INFORMATION pi{};
    // On failure the object stays as default-built: Started() is false and Id() is 0. Callers have
    // to check, as nothing is thrown.
    if (!CreateProcessW(W(options.exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, env.empty() ? nullptr : env.data(),
                        workDir.empty() ? nullptr : workDir.c_str(), &si, &pi))
        return;
    // Closing the thread handle does not end the thread; only the process handle is needed later.
    CloseHandle(pi.hThread);
    handle_.Reset(pi.hProcess);
    id_ = pi.dwProcessId;
}

// With /wait, start.exe lives as long as the program it runs, so waiting for it covers both. After
// a timeout the destructor of p ends start.exe.
bool RunUnixProgram(std::string_view unixPathAndArgs, uint32_t timeoutMs) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::string start = WideToUtf8(system) + "\\start.exe";
    StartOptions options;
    options.exe = start;
    options.args = "/wait /unix " + std::string(unixPathAndArgs);
    Process p(options);
    return p.Started() && p.WaitExit(timeoutMs) && p.ExitCode().value_or(1) == 0;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The old process must be ended before its handle is replaced, since closing a handle
        // alone would leave it running.
        Kill();
        handle_ = std::move(other.handle_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Process::~Process() {
    Kill();
}

bool Process::WaitExit(uint32_t timeoutMs) const {
    // False has two meanings: still running after the timeout, or never started.
    return handle_ && WaitForSingleObject(handle_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

bool Process::WaitInputIdle(uint32_t timeoutMs) const {
    // A process without a message queue makes the wait fail, which gives false just as a timeout
    // does.
    return handle_ && WaitForInputIdle(handle_.Get(), timeoutMs) == 0;
}

std::optional<uint32_t> Process::ExitCode() const {
    DWORD code = 0;
    // GetExitCodeProcess succeeds for a running process too and gives 259 (STILL_ACTIVE). Checking
    // for the end first keeps that value from passing as an exit code.
    if (!WaitExit(0) || !GetExitCodeProcess(handle_.Get(), &code))
        return std::nullopt;
    return code;
}

void Process::Kill() {
    if (!Running())
        return;
    TerminateProcess(handle_.Get(), 1);
    // TerminateProcess only starts the ending. The wait, at most five seconds, lets the process
    // really go, so that files it held can be deleted afterwards.
    WaitForSingleObject(handle_.Get(), 5000);
}

void KillProgramsIn(std::string_view folder) {
    std::wstring prefix = W(folder);
    // The closing backslash makes the prefix end at a folder boundary: "E:\app\" does not match
    // "E:\app2\x.exe".
    if (!prefix.empty() && prefix.back() != L'\\')
        prefix += L'\\';
    HANDLE first = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (first == INVALID_HANDLE_VALUE)
        return;
    const UniqueHandle snap(first);
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL more = Process32FirstW(snap.Get(), &pe); more;
         more = Process32NextW(snap.Get(), &pe)) {
        // The driver's own program file may lie in the folder as well.
        if (pe.th32ProcessID == GetCurrentProcessId())
            continue;
        const UniqueHandle h(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                        pe.th32ProcessID));
        // Processes that may not be opened with these rights are passed over.
        if (!h)
            continue;
        wchar_t image[MAX_PATH * 2];
        DWORD len = static_cast<DWORD>(std::size(image));
        // The call sets len to the path's length without the terminator. Requiring more than the
        // prefix keeps the view within the text written: for the prefix "E:\" (3) and
        // "e:\Driftpad.exe" (15) the first three characters are compared and match. Programs in
        // subfolders match too.
        if (QueryFullProcessImageNameW(h.Get(), 0, image, &len) && len > prefix.size() &&
            SameTextNoCase(std::wstring_view(image, prefix.size()), prefix)) {
            TerminateProcess(h.Get(), 1);
            WaitForSingleObject(h.Get(), 5000);
        }
    }
}

// ---- windows ----

std::string ClassName(HWND hwnd) {
    wchar_t name[256];
    const int n = GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    return U(std::wstring_view(name, n > 0 ? n : 0));
}

std::string WindowText(HWND hwnd) {
    // WM_GETTEXT reaches controls that keep their own text; GetWindowTextW alone would not
    // ask a window of another process.
    DWORD_PTR len = 0;
    if (SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &len)) {
        // WM_GETTEXT counts the terminator in the buffer size but not in its result, hence one
        // extra character here.
        std::wstring text(len + 1, L'\0');
        DWORD_PTR got = 0;
        if (SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(),
                                reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                                &got)) {
            // The text can change between the two messages, so the result is held to the length
            // asked for first.
            text.resize(std::min<size_t>(got, len));
            return U(text);
        }
    }
    // Reached when a message timed out or the window hung. For another process's window
    // GetWindowTextW reads the caption the system holds and sends nothing, so it cannot block; the
    // text is cut at 1023 characters.
    wchar_t text[1024];
    const int n = GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return U(std::wstring_view(text, n > 0 ? n : 0));
}

std::vector<WindowInfo> TopWindows(uint32_t pid) {
    std::vector<WindowInfo> out;
    ForEachTopWindow([&](HWND hwnd) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner != pid)
            return;
        WindowInfo info;
        info.hwnd = hwnd;
        info.cls = ClassName(hwnd);
        wchar_t title[1024];
        // Titles are read without sending a message to the other process, so a hung program cannot
        // stall the listing.
        const int n = GetWindowTextW(hwnd, title, static_cast<int>(std::size(title)));
        info.title = U(std::wstring_view(title, n > 0 ? n : 0));
        info.visible = IsWindowVisible(hwnd) != FALSE;
        GetWindowRect(hwnd, &info.rect);
        out.push_back(std::move(info));
    });
    return out;
}

std::optional<WindowInfo> WaitForWindow(uint32_t pid, std::string_view cls, std::string_view title,
                                        uint32_t timeoutMs, bool visibleOnly) {
    const uint64_t end = NowMs() + timeoutMs;
    for (;;) {
        for (const auto& w : TopWindows(pid)) {
            if ((cls.empty() || w.cls == cls) && (title.empty() || w.title == title) &&
                (w.visible || !visibleOnly))
                return w;
        }
        // The deadline is tested after the look, so a timeout of 0 still looks once.
        if (NowMs() >= end)
            return std::nullopt;
        SleepMs(20);
    }
}

std::vector<ControlInfo> Children(HWND hwnd) {
    std::vector<ControlInfo> out;
    auto visit = [&](HWND child) {
        ControlInfo info;
        info.hwnd = child;
        info.cls = ClassName(child);
        info.text = WindowText(child);
        info.id = GetDlgCtrlID(child);
        info.visible = IsWindowVisible(child) != FALSE;
        out.push_back(std::move(info));
    };
    // The callback casts the LPARAM back to exactly this type, so the lambda is wrapped in a named
    // std::function that lives through the enumeration.
    const std::function<void(HWND)> fn = visit;
    EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM lp) -> BOOL {
            (*reinterpret_cast<const std::function<void(HWND)>*>(lp))(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&fn));
    return out;
}

std::string StaticText(HWND hwnd) {
    std::string text;
    for (const auto& c : Children(hwnd)) {
        if (!SameTextNoCase(W(c.cls), L"Static") || c.text.empty())
            continue;
        // Several texts are joined by line breaks, with none at the start or the end.
        if (!text.empty())
            text += "\n";
        text += c.text;
    }
    return text;
}

bool PostMsg(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    return PostMessageW(hwnd, msg, wParam, lParam) != FALSE;
}

std::optional<intptr_t> SendMsg(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam,
                                uint32_t timeoutMs) {
    DWORD_PTR result = 0;
    // The send gives 0 on a timeout or a hung window, whereas an answer of 0 arrives in result.
    // The optional keeps the two apart.
    if (!SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &result))
        return std::nullopt;
    return static_cast<intptr_t>(result);
}

// Posting returns before the dialog acts, so true only means the message was queued; callers wait
// for the effect. The id is not checked: without such a control the command goes out with a null
// button handle.
bool PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    return PostMsg(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<intptr_t>(button));
}

// The send lasts until the button's handler returns. A handler that runs beyond the default five
// seconds, such as one showing a modal box, gives false although the click arrived.
bool ClickButton(HWND button) {
    return SendMsg(button, BM_CLICK).has_value();
}

bool CloseWithOk(HWND dialog) {
    for (const auto& c : Children(dialog)) {
        if (!SameTextNoCase(W(c.cls), L"Button"))
            continue;
        // The caption counts as well, because an OK button need not have the id IDOK. The command
        // carries the button's actual id and goes to its direct parent, which can be a panel
        // inside the dialog.
        if (c.id == IDOK || c.text == "OK" || c.text == "&OK")
            return PostMsg(GetParent(c.hwnd), WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED),
                           reinterpret_cast<intptr_t>(c.hwnd));
    }
    return PostMsg(dialog, WM_CLOSE);
}

namespace {

// Check boxes, radio buttons and group boxes share the class "Button"; the type bits of the style
// tell them apart.
bool IsVisiblePushButton(const ControlInfo& c) {
    const LONG type = GetWindowLongW(c.hwnd, GWL_STYLE) & BS_TYPEMASK;
    return SameTextNoCase(W(c.cls), L"Button") && c.visible && IsWindowEnabled(c.hwnd) &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

int LeftOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r.left;
}

} // namespace

TaskDialogInfo ReadTaskDialog(HWND dialog) {
    TaskDialogInfo info;
    info.hwnd = dialog;
    info.caption = WindowText(dialog);
    info.topmost = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    std::vector<ControlInfo> buttons;
    for (const auto& c : Children(dialog)) {
        // The header is the one panel with a caption; the body is the markup label, whose
        // window text is what it shows.
        if (c.cls == "TPanel" && c.visible && !c.text.empty())
            info.header = c.text;
        else if (c.cls == "TVzHtmLabel")
            info.body = c.text;
        else if (IsVisiblePushButton(c))
            buttons.push_back(c);
    }
    // Children come in z-order, which says nothing about their place, so screen position decides.
    std::sort(buttons.begin(), buttons.end(), [](const ControlInfo& a, const ControlInfo& b) {
        return LeftOf(a.hwnd) < LeftOf(b.hwnd);
    });
    for (const auto& b : buttons)
        info.buttons.push_back(b.text);
    return info;
}

std::optional<TaskDialogInfo> WaitForTaskDialog(uint32_t pid, std::string_view header,
                                                uint32_t timeoutMs) {
    const uint64_t end = GetTickCount64() + timeoutMs;
    for (;;) {
        for (const auto& w : TopWindows(pid)) {
            if (w.cls != "TMyTaskDialog" || !w.visible)
                continue;
            // The dialog is read anew in each round, so a header that gets its text after the
            // window appears is still found.
            TaskDialogInfo info = ReadTaskDialog(w.hwnd);
            if (header.empty() || info.header == header)
                return info;
        }
        if (GetTickCount64() >= end)
            return std::nullopt;
        SleepMs(20);
    }
}

std::optional<TaskDialogInfo> FindTaskDialog(uint32_t pid, std::string_view header) {
    return WaitForTaskDialog(pid, header, 0);
}

// Hidden and disabled buttons give nullptr too, so a caption on the screen is not always enough.
HWND TaskDialogButton(HWND dialog, std::string_view caption) {
    for (const auto& c : Children(dialog))
        if (IsVisiblePushButton(c) && c.text == caption)
            return c.hwnd;
    return nullptr;
}

bool PressTaskDialogButton(HWND dialog, std::string_view caption) {
    const HWND button = TaskDialogButton(dialog, caption);
    return button && ClickButton(button);
}

void UseUnmanagedWindows() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const TOwnedHandle<HKEY, RegKeyTraits> owned(key);
    static constexpr wchar_t no[] = L"N";
    // The size is in bytes and includes the terminator, as REG_SZ expects: two wide characters, 4
    // bytes.
    RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(no), sizeof no);
}

// ---- screenshots ----

std::string SaveScreenshot(std::string_view name) {
    // The origin of the virtual screen is negative when a monitor lies left of or above the
    // primary one, so it is passed to BitBlt as the source position.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0)
        return {};
    const TScreenDC screen;
    const TOwnedHandle<HDC, MemoryDCTraits> mem(CreateCompatibleDC(screen.Get()));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const TOwnedHandle<HBITMAP, TGdiObjectTraits> dib(
        CreateDIBSection(screen.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!screen.Get() || !mem || !dib || !bits)
        return {};
    {
        const TSelectObjectScope selected(mem.Get(), dib.Get());
        if (!BitBlt(mem.Get(), 0, 0, width, height, screen.Get(), x, y, SRCCOPY | CAPTUREBLT))
            return {};
        // GDI may batch drawing calls. Flushing makes sure the copy is done before the bitmap's
        // memory is read directly.
        GdiFlush();
    }
    const auto* px = static_cast<const uint8_t*>(bits);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        // A 32-bit pixel lies in memory as blue, green, red and an unused byte, while the output
        // wants red, green, blue. For i = 1, source bytes 6, 5, 4 go to 3, 4, 5. Rows of 4-byte
        // pixels have no padding, so one index runs through the whole image.
        rgb[i * 3 + 0] = px[i * 4 + 2];
        rgb[i * 3 + 1] = px[i * 4 + 1];
        rgb[i * 3 + 2] = px[i * 4 + 0];
    }

    const std::string folder = BuildDir() + "\\screenshots";
    // This fails when the folder is already there, which is fine; the write below shows whether it
    // is usable.
    CreateDirectoryW(W(folder).c_str(), nullptr);
    const std::string path = folder + "\\" + std::string(name) + ".png";
    return WriteFileBytes(path, EncodePng(width, height, rgb)) ? path : std::string();
}

// ---- files and drives ----

bool FileExists(std::string_view path) {
    const DWORD attr = GetFileAttributesW(W(path).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool CopyTo(std::string_view from, std::string_view to) {
    return CopyFileW(W(from).c_str(), W(to).c_str(), FALSE) != FALSE;
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
    // Full sharing lets a file be read while the program still has it open, so the bytes may be
    // only part of what it will write.
    const UniqueHandle h = OpenFile(
        path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (!h)
        return std::nullopt;
    std::string bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h.Get(), buf, sizeof buf, &got, nullptr)) {
        // A successful read of 0 bytes is the end of the file, so an empty file gives an empty
        // string. A failed read leaves the loop and drops what was read so far.
        if (got == 0)
            return bytes;
        bytes.append(buf, got);
    }
    return std::nullopt;
}

bool WriteFileBytes(std::string_view path, std::string_view bytes) {
    UniqueHandle h = OpenFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (!h)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(h.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    // The handle is closed by hand so that a failed close counts too. Release() comes first,
    // otherwise the destructor would close it again. The close stands left of ok, so it also
    // happens after a failed write.
    return CloseHandle(h.Release()) && ok;
}

// The result tells whether the path is gone, not whether this call deleted it: a file that never
// existed gives true.
bool RemoveFile(std::string_view path) {
    const std::wstring p = W(path);
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(p.c_str());
    return GetFileAttributesW(p.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool EmptyFolder(std::string_view folder) {
    return EmptyFolderW(WithoutTrailingBackslash(folder));
}

std::vector<FileEntry> ListFolder(std::string_view folder) {
    std::vector<FileEntry> out;
    ForEachEntry(WithoutTrailingBackslash(folder), [&](const WIN32_FIND_DATAW& fd) {
        FileEntry e;
        e.name = U(fd.cFileName);
        // The size comes in two 32-bit halves; high 1 and low 5 give 4294967301. The cast must
        // precede the shift, which would otherwise be done in 32 bits.
        e.size = (uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        e.writeTime =
            (uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
        out.push_back(std::move(e));
    });
    // The search order depends on the file system. Sorting by name makes two listings of an
    // unchanged folder compare equal.
    std::sort(out.begin(), out.end(),
              [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return out;
}

// With DRIFTPAD_DRIVES set to "/work/drives", 'E' gives "Z:\work\drives\e". Without the variable
// the result is empty, which the drive functions test before they touch anything.
std::string DriveFolder(char letter) {
    std::string folder = U(EnvVar(L"DRIFTPAD_DRIVES"));
    if (folder.empty())
        return {};
    return UnixToDos(folder) + "\\" +
           static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

namespace {
// The name stays in the same parent folder, so taking a drive away is a plain rename with no
// copying.
std::wstring RemovedDriveFolder(char letter) {
    return W(DriveFolder(letter) + ".removed");
}
bool FolderExists(const std::wstring& path) {
    const DWORD attr = GetFileAttributesW(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

bool RemoveDrive(char letter) {
    const std::string folder = DriveFolder(letter);
    // MoveFileW does not replace an existing target, so this fails while an earlier removed folder
    // is still there.
    return !folder.empty() && MoveFileW(W(folder).c_str(), RemovedDriveFolder(letter).c_str());
}

bool RestoreDrive(char letter) {
    const std::string folder = DriveFolder(letter);
    return !folder.empty() && MoveFileW(RemovedDriveFolder(letter).c_str(), W(folder).c_str());
}

void EnsureDrivePresent(char letter) {
    const std::wstring folder = W(DriveFolder(letter));
    const std::wstring removed = RemovedDriveFolder(letter);
    if (folder.empty())
        return;
    if (FolderExists(removed)) {
        // When both folders exist the present one wins and the one set aside is deleted with its
        // files. Otherwise the rename back keeps them.
        if (FolderExists(folder)) {
            EmptyFolderW(removed);
            RemoveDirectoryW(removed.c_str());
        } else {
            MoveFileW(removed.c_str(), folder.c_str());
        }
    }
    // Creates an empty drive when neither folder was there; for an existing one the call fails
    // without effect.
    CreateDirectoryW(folder.c_str(), nullptr);
}

// ---- probe ----

std::vector<ProbeRecord> ReadProbeLog(std::string_view path) {
    std::vector<ProbeRecord> out;
    const auto bytes = ReadFileBytes(path);
    // No log yet reads as no starts, so callers can poll before the probe has run.
    if (!bytes)
        return out;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // A last line without a line break is still taken whole, and the empty rest ends the loop.
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // show=<n> TAB cwd=<folder> TAB cmdline=<command line>
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        // Lines of another shape are skipped. Only the first two tabs separate fields, so a
        // command line may contain tabs itself.
        if (t2 == std::string_view::npos || !line.starts_with("show=") ||
            line.substr(t1 + 1, 4) != "cwd=" || line.substr(t2 + 1, 8) != "cmdline=")
            continue;
        ProbeRecord r;
        r.show = std::atoi(std::string(line.substr(5, t1 - 5)).c_str());
        r.workDir = std::string(line.substr(t1 + 5, t2 - t1 - 5));
        r.commandLine = std::string(line.substr(t2 + 9));
        out.push_back(std::move(r));
    }
    return out;
}

// The 64-bit counter does not wrap after 49.7 days as the 32-bit one does, so deadlines can be
// compared directly.
uint64_t NowMs() {
    return GetTickCount64();
}
void SleepMs(uint32_t ms) {
    Sleep(ms);
}
