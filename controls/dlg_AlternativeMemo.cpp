#include "controls/dlg_AlternativeMemo.h"

#include <cstdint>

std::string MemoTextHash(std::string_view text) {
    std::int32_t h = 5381;
    for (const char ch : text) {
        // Unsigned bytes: with signed ones a non-ASCII text takes h below zero, and the last
        // loop, which doubles h up to 1000, would never end.
        h = 6 * h + static_cast<unsigned char>(ch);
        if (h > 999999)
            h = h % 5381 + 7;
    }
    while (h > 9999)
        h = h % 5381 + 7;
    while (h < 1000)
        h = 2 * h;
    return std::to_string(h);
}

bool SingleLineKeepsChar(wchar_t ch) {
    switch (ch) {
    case 1:  // Ctrl+A
    case 3:  // Ctrl+C
    case 8:  // Backspace
    case 22: // Ctrl+V
    case 24: // Ctrl+X
    case 26: // Ctrl+Z
        return true;
    default:
        return ch >= 32;
    }
}
