/*
 * Asks Windows for the system folders, the type of the program's drive and string values from the
 * registry, converting between UTF-8 and wide text at each call. Failures come back as an empty
 * string, false or the caller's default.
 */
#include "util/mytool_paths.h"

#include "platform/sysutils.h"
#include "platform/text.h"

#include <vector>

bool IsOnWindowsDrive() {
    return SameDrive(ProgramFilePath(), GetWindowsDir());
}

bool IsPortableDrive() {
    const std::string path = ProgramFilePath();
    if (path.size() < 2 || path[1] != ':')
        return false;
    // GetDriveTypeW expects a root with its trailing backslash, such as "E:\".
    const std::wstring root = Utf8ToWide(path.substr(0, 2)) + L"\\";
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE && !IsOnWindowsDrive();
}

std::string GetWindowsDir() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, so a large n means failure,
    // not text.
    return n > 0 && n < MAX_PATH ? WideToUtf8(std::wstring_view(buffer, n)) : std::string();
}

std::string GetSpecialFolder(int csidl) {
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE))
        return {};
    return WideToUtf8(buffer);
}

std::string GetAppDataDir() {
    return GetSpecialFolder(CSIDL_APPDATA);
}

std::string GetProgramFilesDir() {
    std::string dir;
    ReadRegistryString(dir, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                       "ProgramFilesDir", "");
    return dir;
}

bool ReadRegistryString(std::string& value, HKEY root, std::string_view keyPath,
                        std::string_view valueName, std::string_view def) {
    // Set first, so that each failing return below leaves the default in place.
    value = def;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, Utf8ToWide(keyPath).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const std::wstring name = Utf8ToWide(valueName);
    std::vector<wchar_t> data(MAX_PATH);
    DWORD type = 0;
    LSTATUS status = ERROR_MORE_DATA;
    DWORD bytes = 0;
    while (status == ERROR_MORE_DATA) {
        // bytes is both input and output, so it is set again on every pass. After ERROR_MORE_DATA
        // it holds the size needed: 700 bytes make 351 units, the extra one covering an odd byte
        // count. The loop repeats because the value may grow between calls.
        bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &bytes);
        if (status == ERROR_MORE_DATA)
            data.resize(bytes / sizeof(wchar_t) + 1);
    }
    RegCloseKey(key);
    // A value of another type counts as absent rather than as an error.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    size_t units = bytes / sizeof(wchar_t);
    // Registry strings may be stored with or without closing zeros, so all trailing ones are
    // dropped.
    while (units > 0 && data[units - 1] == L'\0')
        --units;
    value = WideToUtf8(std::wstring_view(data.data(), units));
    return true;
}
