#include "platform/sysutils.h"

#include "platform/text.h"

int AnsiCompareText(const std::string& a, const std::string& b) {
    const std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
    const int r =
        CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(),
                       static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()));
    return r == 0 ? 0 : r - CSTR_EQUAL;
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
