// Character checkers and the case tables of the regular-expression engine.
#include "util/myregex_chars.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "util/myregex.h"
#include "util/mytool_casemap.h"

namespace {

using TUnitTable = std::array<char16_t, 0x10000>;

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
    static const TUnitTable table = BuildTable(CaseMapUpperRanges, CaseMapUpperRangeCount);
    return table;
}

const TUnitTable& LowerTable() {
    static const TUnitTable table = BuildTable(CaseMapLowerRanges, CaseMapLowerRangeCount);
    return table;
}

constexpr std::ptrdiff_t HeadSize = 5;

// Item kinds of a class.
constexpr char16_t ItemEnd = 1;
constexpr char16_t ItemChecker = 2;
constexpr char16_t ItemRange = 3;
constexpr char16_t ItemList = 4;

bool InMap(const std::array<std::uint64_t, 4>& map, char16_t c) {
    return (map[c >> 6] >> (c & 63)) & 1;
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
    if (c < 128)
        return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
    return UpperTable()[c];
}

char16_t RegexLowerCase(char16_t c) {
    if (c < 128)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    return LowerTable()[c];
}

// ---- Single characters of a program ----

bool TMyRegex::MatchClassItems(std::ptrdiff_t items, char16_t c) {
    const char16_t* p = &FProgram[std::size_t(items)];
    for (;;) {
        switch (*p++) {
        case ItemEnd:
            return false;
        case ItemChecker:
            if (RegexCheckerMatch(*p++, c))
                return true;
            break;
        case ItemRange:
            if (c >= p[0] && c <= p[1])
                return true;
            p += 2;
            break;
        case ItemList: {
            const auto count = std::ptrdiff_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 16));
            p += 2;
            if (std::find(p, p + count, c) != p + count)
                return true;
            p += count;
            break;
        }
        default:
            Fail(1008);
        }
    }
}

bool TMyRegex::MatchClass(std::ptrdiff_t node, char16_t c) {
    if (c < 256)
        return InMap(FClassMaps[FClassMapIndex[std::size_t(node)]], c);
    const char16_t op = FProgram[std::size_t(node)];
    const std::ptrdiff_t items = node + HeadSize;
    bool in = MatchClassItems(items, c);
    if (!in && (op == OP_ANYOFCI || op == OP_ANYBUTCI)) {
        // Case is ignored: any case of the character counts.
        const char16_t u = RegexUpperCase(c), l = RegexLowerCase(c);
        in = (u != c && MatchClassItems(items, u)) || (l != c && MatchClassItems(items, l));
    }
    return (op == OP_ANYBUT || op == OP_ANYBUTCI) ? !in : in;
}

// Whether the single-character node at node matches c.
bool TMyRegex::MatchOneChar(std::ptrdiff_t node, char16_t c) {
    switch (FProgram[std::size_t(node)]) {
    case OP_ANY:
        return true;
    case OP_ANYDIGIT:
        return RegexIsDigit(c);
    case OP_NOTDIGIT:
        return !RegexIsDigit(c);
    case OP_ANYLETTER:
        return RegexIsWordChar(c);
    case OP_NOTLETTER:
        return !RegexIsWordChar(c);
    case OP_ANYSPACE:
        return RegexIsSpace(c);
    case OP_NOTSPACE:
        return !RegexIsSpace(c);
    case OP_ANYHORZSEP:
        return RegexIsHorzSep(c);
    case OP_NOTHORZSEP:
        return !RegexIsHorzSep(c);
    case OP_ANYVERTSEP:
        return RegexIsVertSep(c);
    case OP_NOTVERTSEP:
        return !RegexIsVertSep(c);
    case OP_ANYOF:
    case OP_ANYBUT:
    case OP_ANYOFCI:
    case OP_ANYBUTCI:
        return MatchClass(node, c);
    case OP_EXACTLY:
        return c == FProgram[std::size_t(node + HeadSize + 2)];
    case OP_EXACTLYCI: {
        const char16_t l = FProgram[std::size_t(node + HeadSize + 2)];
        return c == l || c == RegexOtherCase(l);
    }
    default:
        return false;
    }
}
