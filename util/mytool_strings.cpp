/*
 * Edits, searches and converts UTF-8 text, mostly byte by byte; changing letter case beyond ASCII
 * is what needs whole characters. That goes through two tables of 65536 entries, built on first
 * use and then only read. They leave out mappings that would change a character's UTF-8 length, so
 * lower-cased text keeps its byte positions, and ReplaceAllCore relies on this to search a lowered
 * copy while cutting the original. FillChars, PosFrom and LastPos count positions from 1. The
 * counter behind UniqueId is shared between threads and changes only under FileLock.
 */
#include "util/mytool_strings.h"

#include "util/myWinApi.h"
#include "util/myexception.h"
#include "util/mytool_casemap.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

// The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
// negative there and pass for blanks.
bool IsBelow33(char c) {
    return static_cast<unsigned char>(c) < 33;
}

std::size_t Utf8LengthOfUnit(std::uint32_t unit) {
    // A lone surrogate is written as U+FFFD, three bytes like every other unit from U+0800.
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

using TCaseTable = std::array<char16_t, 0x10000>;

// Entry u is u's simple case mapping when both have UTF-8 encodings of the same length, else u.
TCaseTable BuildCaseTable(const TCaseRange* ranges, std::size_t count) {
    TCaseTable table{};
    // Starts as the identity, so a unit that no range covers maps to itself.
    for (std::uint32_t u = 0; u < table.size(); ++u)
        table[u] = static_cast<char16_t>(u);
    for (std::size_t i = 0; i < count; ++i) {
        const TCaseRange& r = ranges[i];
        // Stride lets one range cover every second unit, as where upper and lower case alternate.
        // It must be at least 1, or the loop would not end.
        for (std::uint32_t u = r.First; u <= r.Last; u += r.Stride) {
            // Added as signed numbers because Delta may be negative. A sum below zero turns into a
            // huge unsigned value and fails the range test below.
            const auto mapped = static_cast<std::uint32_t>(static_cast<std::int32_t>(u) + r.Delta);
            // The equal-length rule is what lets MapUtf8 write in place. The Kelvin sign U+212A,
            // for example, takes three bytes and its lower case "k" one, so such a mapping is
            // skipped.
            if (mapped < 0x10000 && Utf8LengthOfUnit(mapped) == Utf8LengthOfUnit(u))
                table[u] = static_cast<char16_t>(mapped);
        }
    }
    return table;
}

const TCaseTable& LowerTable() {
    static const TCaseTable table = BuildCaseTable(CaseMapLowerRanges, CaseMapLowerRangeCount);
    return table;
}

const TCaseTable& UpperTable() {
    static const TCaseTable table = BuildCaseTable(CaseMapUpperRanges, CaseMapUpperRangeCount);
    return table;
}

// Maps every character of the Basic Multilingual Plane through table, in place. Characters
// beyond it (surrogate pairs in UTF-16, which the tables leave alone) and bytes that are not
// well-formed UTF-8 are kept, so the byte length never changes.
void MapUtf8(std::string& text, const TCaseTable& table) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            // The entry for an ASCII unit is itself ASCII by the equal-length rule, so one byte is
            // enough.
            text[i] = static_cast<char>(table[lead]);
            ++i;
            continue;
        }
        const std::size_t len = WellFormedUtf8Length(text, i);
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (len == 2) {
            // Decodes the character, maps it and encodes it again in the same two bytes. Lowering
            // "É", bytes C3 89, gives unit 0xC9, which maps to 0xE9 and is written back as C3 A9.
            const char16_t mapped = table[((lead & 0x1Fu) << 6) | (b(1) & 0x3Fu)];
            text[i] = static_cast<char>(0xC0 | (mapped >> 6));
            text[i + 1] = static_cast<char>(0x80 | (mapped & 0x3F));
        } else if (len == 3) {
            const char16_t mapped =
                table[((lead & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu)];
            text[i] = static_cast<char>(0xE0 | (mapped >> 12));
            text[i + 1] = static_cast<char>(0x80 | ((mapped >> 6) & 0x3F));
            text[i + 2] = static_cast<char>(0x80 | (mapped & 0x3F));
        }
        // Four-byte characters are stepped over whole. A length of 0 marks a bad byte, and
        // stepping by 1 keeps the loop moving.
        i += len == 0 ? 1 : len;
    }
}

// An ASCII byte never occurs inside a multi-byte UTF-8 character, so removing one leaves the other
// characters whole.
std::string RemoveBytes(std::string_view text, std::string_view bytes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (bytes.find(c) == std::string_view::npos)
            out += c;
    return out;
}

std::uint32_t UniqueIdCounter = 1;

} // namespace

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string AsciiLowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

std::string AsciiUpperCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
    return out;
}

std::string TrimText(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBelow33(text[first]))
        ++first;
    while (last > first && IsBelow33(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

// An empty text counts as blank; TakeFirstLine depends on that to see that nothing is left.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsBelow33);
}

std::string RemoveChar(std::string_view text, char ch) {
    return RemoveBytes(text, std::string_view(&ch, 1));
}

std::string ReplaceChar(std::string_view text, char from, char to) {
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

void FillChars(std::string& text, char ch, int start, int count) {
    if (count < 1)
        return;
    // Clipped to the text, so that a range beyond its end cannot write past it.
    const std::int64_t first = std::max<std::int64_t>(start, 1);
    // Computed in 64 bits so that start + count cannot overflow. With 5 characters, start 4 and
    // count 10, the last position is 5; with start -1 and count 3 just position 1 is filled.
    const std::int64_t last =
        std::min<std::int64_t>(std::int64_t(start) + count - 1, std::int64_t(text.size()));
    for (std::int64_t p = first; p <= last; ++p)
        text[static_cast<std::size_t>(p - 1)] = ch;
}

int CountChar(std::string_view text, char ch) {
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

std::string KeepDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

std::string RemoveLineBreaks(std::string_view text) {
    return RemoveBytes(text, "\t\n\r");
}

std::string RemoveWhitespace(std::string_view text) {
    return RemoveBytes(text, "\t\n\r ");
}

std::string CrLfToCr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Skips the LF of a CR LF pair. An LF or CR standing alone is kept, so "a\r\nb\nc" becomes
        // "a\rb\nc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

std::string CollapseDoubleSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == ' ' && i > 0 && text[i - 1] == ' '))
            out += text[i];
    return out;
}

// Tabs and line breaks become spaces first, so that a mixed run such as a space, a tab and a line
// break collapses to one space.
std::string CollapseWhitespace(std::string_view text) {
    std::string spaced(text);
    std::replace_if(
        spaced.begin(), spaced.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
        ' ');
    return TrimText(CollapseDoubleSpaces(spaced));
}

std::string RightChars(std::string_view text, int n) {
    // Also guards the cast below, where a negative n would become a huge length. n counts bytes,
    // not characters.
    if (n < 1)
        return {};
    const std::size_t len = std::min(static_cast<std::size_t>(n), text.size());
    return std::string(text.substr(text.size() - len));
}

std::string LeftChars(std::string_view text, int n) {
    if (n < 1)
        return {};
    return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string RepeatStr(std::string_view text, int n) {
    std::string out;
    if (n < 1)
        return out;
    out.reserve(text.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// An empty prefix gives false here but true in StartsWithText.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    return true;
}

int LastPos(std::string_view sub, std::string_view text) {
    if (sub.empty())
        return 0;
    const std::size_t p = text.rfind(sub);
    return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

int PosFrom(std::string_view sub, std::string_view text, int start) {
    if (sub.empty() || text.empty())
        return 0;
    // A start below 1 counts as 1. Looking for "a" in "banana" from 3 searches from index 2, finds
    // index 3 and returns 4.
    const std::size_t from = static_cast<std::size_t>(std::max(start, 1) - 1);
    if (from >= text.size())
        return 0;
    const std::size_t p = text.find(sub, from);
    return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

int CountSubstr(std::string_view text, std::string_view sub) {
    if (sub.empty())
        return 0;
    int n = 0;
    // Continues after each hit, so overlapping ones are not counted: "aa" occurs twice in "aaaa".
    for (std::size_t p = text.find(sub); p != std::string_view::npos; p = text.find(sub, p))
        ++n, p += sub.size();
    return n;
}

std::string CutFirstLine(std::string& text) {
    const std::size_t p = text.find_first_of("\t\n\r");
    std::string line;
    // With no separator left the whole text is the line, and the swap leaves text empty.
    if (p == std::string::npos) {
        line.swap(text);
    } else {
        line = text.substr(0, p);
        // Removes one separator character, so after "a\r\nb" the text is "\nb" and the next call
        // returns an empty line. A tab ends a line too.
        text.erase(0, p + 1);
    }
    return line;
}

// A blank line still gives true while something other than blanks follows it, so a loop on this
// function passes over gaps and stops at the end.
bool TakeFirstLine(std::string& text, std::string& line) {
    line = CutFirstLine(text);
    return !(IsBlank(line) && IsBlank(text));
}

std::string IfThenStr(bool condition, std::string_view a, std::string_view b) {
    return std::string(condition ? a : b);
}

std::int32_t IfThenInt(bool condition, std::int32_t a, std::int32_t b) {
    return condition ? a : b;
}

std::int32_t ClampInt(std::int32_t value, std::int32_t low, std::int32_t high) {
    // If low is above high, the result is high.
    return std::min(std::max(value, low), high);
}

std::int32_t IntMax(std::int32_t a, std::int32_t b) {
    return std::max(a, b);
}
std::int64_t Int64Max(std::int64_t a, std::int64_t b) {
    return std::max(a, b);
}
std::int64_t Int64Min(std::int64_t a, std::int64_t b) {
    return std::min(a, b);
}

std::int64_t SecondsFromNow(std::chrono::system_clock::time_point time) {
    const auto diff = std::chrono::system_clock::now() - time;
    const std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(diff).count();
    return s < 0 ? -s : s;
}

std::int32_t DigitsToIntDef(std::string_view text, std::int32_t def) {
    const std::string digits = KeepDigits(text);
    if (digits.empty())
        return def;
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Tested at every digit, so value cannot overflow even with a very long digit string.
        // 2147483648 gives def, and so does -2147483648, because the sign is applied later.
        if (value > std::numeric_limits<std::int32_t>::max())
            return def;
    }
    // A minus counts only as the first character after trimming: "-1,234 kg" gives -1234, while
    // "5-3" gives 53.
    const std::string trimmed = TrimText(text);
    return static_cast<std::int32_t>(!trimmed.empty() && trimmed[0] == '-' ? -value : value);
}

std::int32_t DigitsToInt(std::string_view text) {
    return DigitsToIntDef(text, 0);
}

std::int32_t HexToInt(std::string_view text) {
    std::string s = AsciiUpperCase(text);
    if (!s.empty() && s[0] == '$')
        s.erase(0, 1);
    if (s.size() >= 2 && s[1] == 'X')
        s.erase(0, 2);
    // Reads from the last digit with unsigned arithmetic, which wraps: "0x1F" gives 15 + 16 = 31
    // and "FFFFFFFF" gives -1. An empty string gives 0.
    std::uint32_t sum = 0, weight = 1;
    for (auto it = s.rbegin(); it != s.rend(); ++it, weight *= 16) {
        std::uint32_t digit;
        if (*it >= 'A' && *it <= 'F')
            digit = static_cast<std::uint32_t>(*it - 'A' + 10);
        else if (*it >= '0' && *it <= '9')
            digit = static_cast<std::uint32_t>(*it - '0');
        else
            throw EConvertError("\"" + std::string(1, *it) + "\" is an invalid integer");
        sum += digit * weight;
    }
    return static_cast<std::int32_t>(sum);
}

TColor HtmlColorToColor(std::string_view text) {
    // Returns an empty piece past the end, where substr alone would throw, so short colours lose
    // digits instead of failing.
    const auto slice = [&](std::size_t from) {
        return from < text.size() ? text.substr(from, 2) : std::string_view();
    };
    std::string hex = "$00";
    // Turns RRGGBB around so that red lands in the lowest byte: "FF8000" becomes "$000080FF",
    // which is 33023. Text starting with "#" is not accepted and ends in the handler below with 0.
    hex.append(slice(4)).append(slice(2)).append(slice(0));
    try {
        return HexToInt(hex);
    } catch (const EConvertError&) {
        return 0;
    }
}

bool IsAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string FastLowerCase(std::string_view text) {
    if (IsAsciiText(text))
        return AsciiLowerCase(text);
    std::string out(text);
    MapUtf8(out, LowerTable());
    return out;
}

std::string FastUpperCase(std::string_view text) {
    if (IsAsciiText(text))
        return AsciiUpperCase(text);
    std::string out(text);
    MapUtf8(out, UpperTable());
    return out;
}

// Maps unit for unit, so the length stays the same and surrogates remain unchanged. The
// regular-expression helpers need this to turn match positions into byte positions.
std::u16string FastLowerCaseUtf16(std::u16string_view text) {
    const TCaseTable& table = LowerTable();
    std::u16string out(text);
    for (char16_t& u : out)
        u = table[u];
    return out;
}

char16_t LowerCaseUnit(char16_t unit) {
    return LowerTable()[unit];
}

// One call to each accessor is enough, as a function-local static is built on the first call.
void BuildLowerCaseTable() {
    LowerTable();
    UpperTable();
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText,
                       bool ignoreCase) {
    return ReplaceAllCore(text, oldText, newText, ignoreCase);
}

std::string ReplaceAllCore(std::string_view text, std::string_view oldText,
                           std::string_view newText, bool ignoreCase) {
    if (oldText.empty())
        return std::string(text);
    // The comparison forms have the byte length of the originals, so a match position in them
    // is the same position in text.
    std::string textForm, oldForm;
    // The views start on the originals and move to the lowered copies when those are needed. The
    // copies are declared outside the blocks below because the views point into them.
    std::string_view textCmp = text, oldCmp = oldText;
    if (ignoreCase) {
        if (IsAsciiText(oldText)) {
            oldForm = AsciiLowerCase(oldText);
            // Equal lower and upper forms mean that the search text has no letters to fold, as
            // with "$0", so the original text can be searched without a copy.
            if (oldForm != AsciiUpperCase(oldText)) {
                textForm = AsciiLowerCase(text);
                textCmp = textForm;
                oldCmp = oldForm;
            }
        } else {
            oldForm = FastLowerCase(oldText);
            if (oldForm != FastUpperCase(oldText)) {
                textForm = FastLowerCase(text);
                textCmp = textForm;
                oldCmp = oldForm;
            }
        }
    }

    // A first pass counts the matches, so that the result can be reserved at its exact size.
    std::size_t matches = 0;
    for (std::size_t p = textCmp.find(oldCmp); p != std::string_view::npos;
         p = textCmp.find(oldCmp, p + oldCmp.size()))
        ++matches;
    if (matches == 0)
        return std::string(text);

    std::string out;
    // Subtracting first cannot go below zero, since the matches do not overlap and lie within
    // text. Replacing "x" by "--" in "aXbx", ignoring case, reserves 4 - 2 + 4 = 6 bytes for
    // "a--b--".
    out.reserve(text.size() - matches * oldText.size() + matches * newText.size());
    std::size_t done = 0;
    for (std::size_t p = textCmp.find(oldCmp); p != std::string_view::npos;
         p = textCmp.find(oldCmp, p + oldCmp.size())) {
        out.append(text.substr(done, p - done)).append(newText);
        done = p + oldCmp.size();
    }
    out.append(text.substr(done));
    return out;
}

std::string UniqueId(std::string_view prefix) {
    // Held until the return, so the counter read at the end is the one this call set.
    TMyLockScope lock(FileLock());
    // Counts before use, so the first id after a reset ends in 2. After 999999 the counter starts
    // again at 1, and the time stamp tells such ids apart from earlier ones.
    if (++UniqueIdCounter > 999999)
        UniqueIdCounter = 1;

    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
#ifdef _WIN32
    // The two variants take their arguments in opposite order.
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char stamp[80];
    // The stamp is local time in 17 digits, from the year down to milliseconds, for present-day
    // years. The counter is appended without padding.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return std::string(prefix) + stamp + std::to_string(UniqueIdCounter);
}

void ResetUniqueIdCounter() {
    TMyLockScope lock(FileLock());
    UniqueIdCounter = 1;
}

// Returns the byte length of the character at pos, or 0 when it is malformed, cut short or pos is
// at the end, so callers must advance by themselves on 0.
std::size_t WellFormedUtf8Length(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    const auto at = [&](std::size_t k) {
        // A byte past the end reads as 0, which is no continuation byte, so a truncated character
        // fails the tests below without a length check of its own.
        return pos + k < text.size() ? static_cast<unsigned char>(text[pos + k]) : 0u;
    };
    const auto cont = [](unsigned b, unsigned low = 0x80, unsigned high = 0xBF) {
        return b >= low && b <= high;
    };
    const unsigned lead = at(0);
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start an overlong form of an ASCII character.
    if (lead >= 0xC2 && lead <= 0xDF)
        return cont(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte has a narrower range after two leads: E0 needs A0 or more, which rules
        // out overlong forms, and ED allows up to 9F, which rules out surrogates. ED A0 80 would
        // be U+D800 and gives 0.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return cont(at(1), low, high) && cont(at(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 the second byte starts at 90, against overlong forms; after F4 it ends at 8F,
        // so that nothing above U+10FFFF passes.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return cont(at(1), low, high) && cont(at(2)) && cont(at(3)) ? 4 : 0;
    }
    return 0;
}
