#include "util/mytool_files.h"

#include "platform/text.h"
#include "util/myWinApi.h"

bool MyFileExists(const std::string& name) {
    if (name.empty())
        return false;
    const DWORD attr = GetFileAttributesW(Utf8ToWide(name).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadFileText(const std::string& name, std::string& bytes) {
    bytes.clear();
    TMyLockScope lock(FileLock());
    HANDLE h = CreateFileW(Utf8ToWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() || ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        bytes.resize(ok ? got : 0);
    }
    CloseHandle(h);
    return ok;
}

bool WriteFileText(const std::string& name, const std::string& bytes, bool useLock) {
    if (name.empty())
        return false;
    if (useLock)
        FileLock().Enter();
    HANDLE h = CreateFileW(Utf8ToWide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = h != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        ok = bytes.empty() ||
             (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size());
        CloseHandle(h);
    }
    if (useLock)
        FileLock().Leave();
    return ok;
}

bool WriteUtf8File(const std::string& name, const std::string& text, bool withMark) {
    return WriteFileText(name, withMark ? "\xEF\xBB\xBF" + text : text, true);
}
