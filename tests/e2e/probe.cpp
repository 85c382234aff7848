// probe.exe: stands in for a program that Driftpad starts. Each start appends one line
//   show=<n> TAB cwd=<working folder> TAB cmdline=<command line>
// (UTF-8) to the file named by DRIFTPAD_PROBE_LOG, or to probe.log beside the program, and
// ends. <n> is the show command the program was given (SW_SHOWDEFAULT when none). With
// DRIFTPAD_PROBE_STAY set it then keeps a window of class "ProbeWindow" until that window is
// closed, as a program the user left running.
#include "platform/text.h"

#include <string>

namespace {

std::wstring LogPath() {
    wchar_t buf[32768];
    DWORD n =
        GetEnvironmentVariableW(L"DRIFTPAD_PROBE_LOG", buf, static_cast<DWORD>(std::size(buf)));
    if (n > 0 && n < std::size(buf))
        return std::wstring(buf, n);
    n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    std::wstring path(buf, n < std::size(buf) ? n : 0);
    path.erase(path.find_last_of(L'\\') + 1);
    return path + L"probe.log";
}

int ShowCommand() {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    return (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT;
}

std::wstring WorkDir() {
    wchar_t buf[32768];
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(std::size(buf)), buf);
    return std::wstring(buf, n < std::size(buf) ? n : 0);
}

// A window until it is closed.
int Stay() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ProbeWindow";
    RegisterClassW(&wc);
    CreateWindowExW(0, L"ProbeWindow", L"Probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                    nullptr, wc.hInstance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::string line = "show=" + std::to_string(ShowCommand()) +
                             "\tcwd=" + WideToUtf8(WorkDir()) +
                             "\tcmdline=" + WideToUtf8(GetCommandLineW()) + "\n";
    const std::wstring path = LogPath();
    // Probes started together may find the log open: retry for a few seconds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            const bool ok =
                WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                written == line.size();
            CloseHandle(h);
            if (ok && GetEnvironmentVariableW(L"DRIFTPAD_PROBE_STAY", nullptr, 0) > 0)
                return Stay();
            return ok ? 0 : 2;
        }
        Sleep(30);
    }
    return 1;
}
