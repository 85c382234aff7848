#include "platform/sysutils.h"

#include <algorithm>

#include "platform/text.h"

int AnsiCompareText(const std::string& a, const std::string& b) {
    const std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
    const int r =
        CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(),
                       static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()));
    return r == 0 ? 0 : r - CSTR_EQUAL;
}

std::string AnsiSortKey(const std::string& text) {
    // The locale's sort key, which orders as CompareStringW does with the same flags.
    const std::wstring w = Utf8ToWide(text);
    const int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, w.c_str(),
                                  static_cast<int>(w.size()), nullptr, 0);
    std::string key(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, w.c_str(),
                     static_cast<int>(w.size()), reinterpret_cast<LPWSTR>(key.data()), size);
    // The key ends with a zero byte; without it a shorter text's key is a prefix of a longer one's.
    while (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

std::string ProgramFilePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return WideToUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}
