// A stand-in for the HTML Help viewer library: its HtmlHelpW writes each call as one line
// "command|file|data" to the file named by DRIFTPAD_FAKEHH_LOG (a keyword's text in place of its
// pointer), and it writes "unloaded" when it is unloaded.
#include <windows.h>

#include <string>

namespace {

void Append(const std::wstring& line) {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"DRIFTPAD_FAKEHH_LOG", path, MAX_PATH))
        return;
    const HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    const std::wstring text = line + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(f, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(f);
}

} // namespace

extern "C" __declspec(dllexport) HWND WINAPI
    HtmlHelpW(HWND, LPCWSTR file, UINT command, DWORD_PTR data) {
    std::wstring line = std::to_wstring(command) + L"|" + (file ? file : L"(none)") + L"|";
    if (command == 2) // HH_DISPLAY_INDEX: data points to the keyword
        line += data ? reinterpret_cast<const wchar_t*>(data) : L"(null)";
    else
        line += std::to_wstring(data);
    Append(line);
    return nullptr;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH)
        Append(L"unloaded");
    return TRUE;
}
