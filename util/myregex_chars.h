// Character sets, checkers and case folding of the regular-expression engine.
#pragma once
#include <array>
#include <cstddef>

// The character checkers, numbered in their fixed order; class items name them by number.
enum TRegexChecker : int {
    RegexCheckWord = 0,
    RegexCheckNotWord = 1,
    RegexCheckSpace = 2,
    RegexCheckNotSpace = 3,
    RegexCheckDigit = 4,
    RegexCheckNotDigit = 5,
    RegexCheckVertSep = 6,
    RegexCheckNotVertSep = 7,
    RegexCheckHorzSep = 8,
    RegexCheckNotHorzSep = 9,
    RegexCheckLowerAZ = 10,
    RegexCheckUpperAZ = 11,
    RegexCheckerCount = 12
};

inline bool RegexIsDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

inline constexpr std::array<bool, 128> RegexWordChars = [] {
    std::array<bool, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[std::size_t(c)] =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return table;
}();

inline bool RegexIsWordChar(char16_t c) {
    return c < 128 && RegexWordChars[c];
}

inline bool RegexIsSpace(char16_t c) {
    return c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

inline bool RegexIsHorzSep(char16_t c) {
    return c == 9 || c == 32 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// The vertical separators, which are also the line separators.
inline bool RegexIsVertSep(char16_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The answer of checker number checker (0 to 11) for c; false for any other number.
bool RegexCheckerMatch(int checker, char16_t c);

// Case folding: "a" to "z" and "A" to "Z" map to each other, other characters below 128 stay,
// from 128 on the Unicode simple case mapping applies.
char16_t RegexUpperCase(char16_t c);
char16_t RegexLowerCase(char16_t c);
// The upper case of c, or its lower case when the upper case is c itself.
inline char16_t RegexOtherCase(char16_t c) {
    const char16_t u = RegexUpperCase(c);
    return u != c ? u : RegexLowerCase(c);
}
