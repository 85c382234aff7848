// Character checkers and the case tables of the regular-expression engine.
#include "util/myregex_chars.h"

#include <array>
#include <cstddef>

#include "util/mytool_casemap.h"

namespace {

using TUnitTable = std::array<char16_t, 0x10000>;

// Starts from the identity map, so a character in no range maps to itself, then adds Delta to each
// Stride-th character from First to Last. A Stride of 2 changes every other character, as where
// upper and lower case alternate. Stride must not be 0, or the loop over the range would not end.
TUnitTable BuildTable(const TCaseRange* ranges, std::size_t count) {
    TUnitTable table;
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = char16_t(c);
    for (std::size_t i = 0; i < count; ++i) {
        const TCaseRange& r = ranges[i];
        for (unsigned c = r.First; c <= r.Last; c += r.Stride)
            table[c] = char16_t(int(c) + r.Delta);
    }
    return table;
}

const TUnitTable& UpperTable() {
    // Built on the first call and kept until the program ends; the language makes other threads
    // wait while one builds it. It takes 128 KiB, one 16-bit entry per UTF-16 unit.
    static const TUnitTable table = BuildTable(CaseMapUpperRanges, CaseMapUpperRangeCount);
    return table;
}

const TUnitTable& LowerTable() {
    static const TUnitTable table = BuildTable(CaseMapLowerRanges, CaseMapLowerRangeCount);
    return table;
}

} // namespace

bool RegexCheckerMatch(int checker, char16_t c) {
    switch (checker) {
    case RegexCheckWord:
        return RegexIsWordChar(c);
    case RegexCheckNotWord:
        return !RegexIsWordChar(c);
    case RegexCheckSpace:
        return RegexIsSpace(c);
    case RegexCheckNotSpace:
        return !RegexIsSpace(c);
    case RegexCheckDigit:
        return RegexIsDigit(c);
    case RegexCheckNotDigit:
        return !RegexIsDigit(c);
    case RegexCheckVertSep:
        return RegexIsVertSep(c);
    case RegexCheckNotVertSep:
        return !RegexIsVertSep(c);
    case RegexCheckHorzSep:
        return RegexIsHorzSep(c);
    case RegexCheckNotHorzSep:
        return !RegexIsHorzSep(c);
    case RegexCheckLowerAZ:
        return c >= 'a' && c <= 'z';
    case RegexCheckUpperAZ:
        return c >= 'A' && c <= 'Z';
    default:
        return false;
    }
}

char16_t RegexUpperCase(char16_t c) {
    // ASCII is answered by arithmetic, so text below 128 neither builds nor reads the table: 'a'
    // is 97 and gives 65.
    if (c < 128)
        return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
    return UpperTable()[c];
}

char16_t RegexLowerCase(char16_t c) {
    if (c < 128)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    return LowerTable()[c];
}
