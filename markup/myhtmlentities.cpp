/*
 * Replaces HTML character references in UTF-8 text with the characters they stand for. The work is
 * split in two: DecodeHtmlEntities handles the named table, wide blanks and numbers but leaves the
 * four markup characters as written, and DecodeBasicEntities handles just those four. Callers run
 * both and choose the order. Both copy the text once and rewrite the copy in place with a read and
 * a write index, sharing the digit reader. The lookup tables are built at compile time, so there
 * is no state to set up.
 */
#include "markup/myhtmlentities.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace {

struct TNamedEntity {
    // Without "&" and ";". Letter case counts: "Auml" and "auml" are different entries.
    std::string_view Name;
    char32_t Code;
};

// thinsp is a plain blank on purpose: texts use it where a narrow gap would be lost anyway.
constexpr TNamedEntity NamedEntities[] = {
    {"apos", 0x27},    {"bull", 0x2022},  {"euro", 0x20AC},   {"bdquo", 0x201E},  {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"ge", 0x2265},    {"le", 0x2264},     {"ndash", 0x2013},  {"mdash", 0x2014},
    {"OElig", 0x152},  {"oelig", 0x153},  {"Yuml", 0x178},    {"iexcl", 0xA1},    {"cent", 0xA2},
    {"pound", 0xA3},   {"curren", 0xA4},  {"yen", 0xA5},      {"brvbar", 0xA6},   {"trade", 0x2122},
    {"sect", 0xA7},    {"uml", 0xA8},     {"copy", 0xA9},     {"ordf", 0xAA},     {"laquo", 0xAB},
    {"not", 0xAC},     {"shy", 0xAD},     {"reg", 0xAE},      {"macr", 0xAF},     {"deg", 0xB0},
    {"plusmn", 0xB1},  {"sup2", 0xB2},    {"sup3", 0xB3},     {"acute", 0xB4},    {"micro", 0xB5},
    {"para", 0xB6},    {"middot", 0xB7},  {"cedil", 0xB8},    {"sup1", 0xB9},     {"ordm", 0xBA},
    {"raquo", 0xBB},   {"frac14", 0xBC},  {"frac12", 0xBD},   {"frac34", 0xBE},   {"thinsp", 0x20},
    {"iquest", 0xBF},  {"Agrave", 0xC0},  {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Atilde", 0xC3},
    {"Auml", 0xC4},    {"Aring", 0xC5},   {"AElig", 0xC6},    {"Ccedil", 0xC7},   {"Egrave", 0xC8},
    {"Eacute", 0xC9},  {"Ecirc", 0xCA},   {"Euml", 0xCB},     {"Igrave", 0xCC},   {"Iacute", 0xCD},
    {"Icirc", 0xCE},   {"Iuml", 0xCF},    {"ETH", 0xD0},      {"Ntilde", 0xD1},   {"Ograve", 0xD2},
    {"Oacute", 0xD3},  {"Ocirc", 0xD4},   {"Otilde", 0xD5},   {"Ouml", 0xD6},     {"times", 0xD7},
    {"Oslash", 0xD8},  {"Ugrave", 0xD9},  {"Uacute", 0xDA},   {"Ucirc", 0xDB},    {"Uuml", 0xDC},
    {"Yacute", 0xDD},  {"THORN", 0xDE},   {"szlig", 0xDF},    {"agrave", 0xE0},   {"aacute", 0xE1},
    {"acirc", 0xE2},   {"atilde", 0xE3},  {"auml", 0xE4},     {"aring", 0xE5},    {"aelig", 0xE6},
    {"ccedil", 0xE7},  {"egrave", 0xE8},  {"eacute", 0xE9},   {"ecirc", 0xEA},    {"euml", 0xEB},
    {"igrave", 0xEC},  {"iacute", 0xED},  {"icirc", 0xEE},    {"iuml", 0xEF},     {"eth", 0xF0},
    {"ntilde", 0xF1},  {"ograve", 0xF2},  {"oacute", 0xF3},   {"ocirc", 0xF4},    {"otilde", 0xF5},
    {"ouml", 0xF6},    {"divide", 0xF7},  {"oslash", 0xF8},   {"hellip", 0x2026}, {"ugrave", 0xF9},
    {"uacute", 0xFA},  {"ucirc", 0xFB},   {"uuml", 0xFC},     {"yacute", 0xFD},   {"larr", 0x2190},
    {"rarr", 0x2192},  {"uarr", 0x2191},  {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"thorn", 0xFE},
    {"yuml", 0xFF},    {"starf", 0x2605}, {"rsquo", 0x2019},  {"lsquo", 0x2018},  {"sbquo", 0x201A},
};
// A new entry needs this number raised. It must also keep what the code below relies on: a name
// that starts with an ASCII letter, a total of at most 255 so that FirstByteStart's bytes can hold
// the indexes, and a UTF-8 form no longer than the name plus two.
static_assert(std::size(NamedEntities) == 120);

constexpr std::size_t EntityCount = std::size(NamedEntities);

// The table sorted by name, and for every first byte the range of names that begin with it, so
// that a lookup compares only the few names with the right first letter.
constexpr auto SortedEntities = [] {
    std::array<TNamedEntity, EntityCount> a{};
    std::copy(std::begin(NamedEntities), std::end(NamedEntities), a.begin());
    std::sort(a.begin(), a.end(),
              [](const TNamedEntity& x, const TNamedEntity& y) { return x.Name < y.Name; });
    return a;
}();

constexpr auto FirstByteStart = [] {
    // One more element than there are ASCII bytes, so that start[c + 1] is a valid end of the
    // range for c = 127 too. A byte that begins no name gets an empty range; for "b" the range
    // holds bdquo, brvbar and bull.
    std::array<std::uint8_t, 129> start{};
    std::size_t i = 0;
    for (std::size_t c = 0; c < 128; ++c) {
        start[c] = static_cast<std::uint8_t>(i);
        while (i < EntityCount && static_cast<unsigned char>(SortedEntities[i].Name[0]) == c)
            ++i;
    }
    start[128] = static_cast<std::uint8_t>(i);
    return start;
}();

// Writes code point cp as UTF-8 at out and returns the byte count; values that are no
// character (surrogates, beyond U+10FFFF) become U+FFFD.
std::size_t PutUtf8(char* out, char32_t cp) {
    // Numeric references can carry such values, as six hexadecimal digits reach 0xFFFFFF. out must
    // have room for four bytes.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // U+2022, for example, gives E2 80 A2: 0x2022 >> 12 is 2, the middle six bits are 0 and the
    // low six are 0x22.
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// The named reference whose "&" is at index amp, or nullptr.
const TNamedEntity* FindNamedEntity(std::string_view text, std::size_t amp) {
    // The byte at amp is not tested; the caller must have made sure that it is "&". At least one
    // byte has to follow it.
    if (amp + 1 >= text.size())
        return nullptr;
    const auto first = static_cast<unsigned char>(text[amp + 1]);
    if (first >= 128)
        return nullptr;
    const std::string_view rest = text.substr(amp + 1);
    for (std::size_t i = FirstByteStart[first]; i < FirstByteStart[first + 1]; ++i) {
        const std::string_view name = SortedEntities[i].Name;
        // The ";" is required directly after the name, so at most one entry fits and a name that
        // merely begins a longer word is no match. The size test comes first because it keeps
        // rest[name.size()] inside the text.
        if (rest.size() > name.size() && rest[name.size()] == ';' && rest.starts_with(name))
            return &SortedEntities[i];
    }
    return nullptr;
}

// The codes of <, >, & and ". DecodeHtmlEntities refuses them and DecodeBasicEntities accepts
// nothing else, which keeps the two passes apart.
bool IsMarkupCharCode(std::int32_t value) {
    return value == 60 || value == 62 || value == 38 || value == 34;
}

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the digits of a numeric reference from index first, at most through index last (both
// inside text); a ";" ends them. Returns false for any other byte. end is the index after the
// ";" when one came, else after the last byte examined.
bool ReadReferenceDigits(std::string_view text, std::size_t first, std::size_t last, bool hex,
                         std::int32_t& value, std::size_t& end) {
    // A ";" straight away gives true with value 0, which both callers then reject by their range
    // tests. After false, end is not set and value is partial, so neither may be used.
    value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] == ';') {
            end = i + 1;
            return true;
        }
        const int d = DigitValue(text[i], hex);
        if (d < 0)
            return false;
        // Cannot overflow with the windows the callers pass: at most seven decimal digits
        // (9999999) or six hexadecimal ones (0xFFFFFF).
        value = value * (hex ? 16 : 10) + d;
    }
    end = last + 1;
    return true;
}

// pos must not exceed the text's size, or the unsigned subtraction wraps. Letter case counts.
bool MatchAt(std::string_view text, std::size_t pos, std::string_view word) {
    return text.size() - pos >= word.size() && text.compare(pos, word.size(), word) == 0;
}

} // namespace

// Numeric references in old texts often give the Windows-1252 byte instead of the code point:
// "&#147;" means U+201C. A code without a case comes back unchanged, so ordinary code points pass
// through.
std::int32_t Cp1252ToUnicode(std::int32_t code) {
    switch (code) {
    case 0x82:
        return 0x201A;
    case 0x83:
        return 0x0192;
    case 0x84:
        return 0x201E;
    case 0x85:
        return 0x2026;
    case 0x86:
        return 0x2020;
    case 0x87:
        return 0x2021;
    case 0x88:
        return 0x02C6;
    case 0x89:
        return 0x2030;
    case 0x8A:
        return 0x0160;
    case 0x8B:
        return 0x2039;
    case 0x8C:
        return 0x0152;
    case 0x91:
        return 0x2018;
    case 0x92:
        return 0x2019;
    case 0x93:
        return 0x201C;
    case 0x94:
        return 0x201D;
    case 0x95:
        return 0x2022;
    case 0x96:
        return 0x2013;
    case 0x97:
        return 0x2014;
    case 0x98:
        return 0x02DC;
    case 0x99:
        return 0x2122;
    case 0x9A:
        return 0x0161;
    case 0x9B:
        return 0x203A;
    case 0x9C:
        return 0x0153;
    case 0x9F:
        return 0x0178;
    default:
        return code;
    }
}

// position counts from 1 and must be that of the "&"; on success it moves past the ";". In
// "a&bull;b" it goes from 2 to 8, the "b". On failure position and replacement stay as they were.
bool DecodeNamedEntity(std::string_view text, std::int32_t& position, std::string& replacement) {
    if (position < 1 || static_cast<std::size_t>(position) > text.size())
        return false;
    const TNamedEntity* e = FindNamedEntity(text, static_cast<std::size_t>(position - 1));
    if (!e)
        return false;
    char buf[4];
    replacement.assign(buf, PutUtf8(buf, e->Code));
    position += static_cast<std::int32_t>(e->Name.size() + 2);
    return true;
}

std::string DecodeHtmlEntities(std::string_view text, bool wideSpacesAsBlanks, bool numericRefs) {
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    // No replacement is longer than its reference, so the write index never passes the read
    // index and the text is rewritten in place.
    std::string s(text);
    // A view of the same buffer that is being rewritten. It stays valid because s keeps its size
    // until the loop is over, and bytes from r on are still the original ones.
    const std::string_view in(s);
    const std::size_t n = s.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        if (s[r] != '&') {
            s[w++] = s[r++];
            continue;
        }
        char buf[4];
        // The default for a reference that no branch accepts: the "&" alone is copied and reading
        // goes on behind it, so the rest passes as ordinary text.
        std::size_t len = 1;
        buf[0] = '&';
        std::size_t next = r + 1;
        if (const TNamedEntity* e = FindNamedEntity(in, r)) {
            len = PutUtf8(buf, e->Code);
            next = r + e->Name.size() + 2;
        } else if (wideSpacesAsBlanks && (MatchAt(in, r, "&nbsp;") || MatchAt(in, r, "&ensp;") ||
                                          MatchAt(in, r, "&emsp;"))) {
            // All three references are six bytes long.
            buf[0] = ' ';
            next = r + 6;
        } else if (numericRefs && n - r > 2 && s[r + 1] == '#') {
            // A reference ends with its ";" or after seven decimal (six hexadecimal) digits;
            // one that the text cuts before either stays as written.
            const bool hex = s[r + 2] == 'x' || s[r + 2] == 'X';
            const std::size_t first = hex ? r + 3 : r + 2;
            std::size_t semicolon = first;
            // Looks for the ";" up to index r + 8, which is the seventh decimal or sixth
            // hexadecimal digit. In "&#8364;" at r = 0, first is 2 and semicolon stops at 6;
            // "&#65" at the end of the text stops at n and is not complete.
            while (semicolon < n && semicolon <= r + 8 && s[semicolon] != ';')
                ++semicolon;
            const bool complete = semicolon > r + 8 || (semicolon < n && s[semicolon] == ';');
            std::int32_t value;
            std::size_t end;
            // value and end are read only after ReadReferenceDigits has set them, so the order of
            // these tests matters. Control codes stay as written: "&#10;" does not become a line
            // break.
            if (complete && first <= std::min(r + 8, n - 1) &&
                ReadReferenceDigits(in, first, std::min(r + 8, n - 1), hex, value, end) &&
                value >= 32 && !IsMarkupCharCode(value)) {
                // A numeric no-break space becomes a plain blank whatever wideSpacesAsBlanks says.
                if (value == 160)
                    value = 32;
                value = Cp1252ToUnicode(value);
                // U+FEFF, the byte order mark, is dropped: nothing is written, but the reference
                // is still skipped.
                len = value == 0xFEFF ? 0 : PutUtf8(buf, static_cast<char32_t>(value));
                next = end;
            }
        }
        for (std::size_t i = 0; i < len; ++i)
            s[w++] = buf[i];
        r = next;
    }
    s.resize(w);
    return s;
}

// One pass that never reads its own output again: "&amp;lt;" becomes "&lt;", not "<".
std::string DecodeBasicEntities(std::string_view text) {
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    std::string s(text);
    const std::string_view in(s);
    const std::size_t n = s.size();
    std::size_t r = 0, w = 0;
    while (r < n) {
        char c = s[r];
        std::size_t next = r + 1;
        if (c == '&') {
            if (MatchAt(in, r, "&lt;")) {
                c = '<';
                next = r + 4;
            } else if (MatchAt(in, r, "&gt;")) {
                c = '>';
                next = r + 4;
            } else if (MatchAt(in, r, "&amp;")) {
                c = '&';
                next = r + 5;
            } else if (MatchAt(in, r, "&quot;")) {
                c = '"';
                next = r + 6;
            } else if (n - r > 2 && s[r + 1] == '#') {
                std::int32_t value;
                std::size_t end;
                // Decimal only, with at most five bytes examined from r + 2. "&#60;" gives 60 and
                // end = r + 5. Any other number fails the second test and is left for
                // DecodeHtmlEntities.
                if (ReadReferenceDigits(in, r + 2, std::min(r + 6, n - 1), false, value, end) &&
                    IsMarkupCharCode(value)) {
                    c = static_cast<char>(value);
                    next = end;
                }
            }
        }
        s[w++] = c;
        r = next;
    }
    s.resize(w);
    return s;
}
