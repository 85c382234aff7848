// Native sibling for tests: case is folded per UTF-16 unit with the C library, then the units
// are compared in order (no locale collation).
#include "platform/sysutils.h"

#include "platform/text.h"

#include <cwctype>

int AnsiCompareText(const std::string& a, const std::string& b) {
    const std::u16string wa = Utf8ToUtf16(a), wb = Utf8ToUtf16(b);
    const size_t n = std::min(wa.size(), wb.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = std::towlower(static_cast<wint_t>(wa[i]));
        const auto cb = std::towlower(static_cast<wint_t>(wb[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return wa.size() == wb.size() ? 0 : (wa.size() < wb.size() ? -1 : 1);
}

std::string AnsiSortKey(const std::string& text) {
    // The lower-cased units, high byte first, so that bytes compare as the units do.
    const std::u16string units = Utf8ToUtf16(text);
    std::string key;
    key.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        const auto lower = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
        key.push_back(static_cast<char>(lower >> 8));
        key.push_back(static_cast<char>(lower & 0xFF));
    }
    return key;
}

#include <climits>
#include <unistd.h>

std::string ProgramFilePath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}
