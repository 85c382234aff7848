// Small text helpers that the diagnostics and the map tool share; header-only, so that the map
// tool, which runs on the build machine, takes them as they are.
#pragma once
#include <string_view>

// Each line of the text without its line end (LF or CR LF); a last line without line end too,
// no empty one after a final line end.
template <typename F> void ForEachTraceLine(std::string_view text, F&& f) {
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(line);
        from = end + 1;
    }
}

// The value of a hexadecimal digit, or -1.
inline int HexDigitValue(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}
