/*
 * Replaces file extensions and formats floating-point numbers by a pattern, working on decimal
 * text rather than binary arithmetic. FormatFloat splits the pattern into prefix, integer part,
 * fraction part and suffix. RoundedDigits then cuts the number's digits to the wanted decimals,
 * after which zeros are trimmed or padded, thousands grouped and the sign added last.
 */
#include "platform/sysutils.h"

#include <charconv>
#include <cmath>

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const size_t sep = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "a.b/c" with ".txt" gives "a.b/c.txt".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return path + ext;
    return path.substr(0, dot) + ext;
}

namespace {

// The digits of a non-negative number as written shortest in fixed notation, rounded half
// away from zero to the decimals: integer digits and exactly that many decimal digits.
void RoundedDigits(double value, int decimals, std::string& integer, std::string& fraction) {
    // Fixed notation needs up to 309 integer digits, and fewer than 330 characters for the tiniest
    // values, so any finite double fits.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string text(buffer, written.ptr);
    const std::size_t point = text.find('.');
    integer = text.substr(0, point);
    std::string digits = point == std::string::npos ? "" : text.substr(point + 1);
    // Only the first dropped digit decides, so it is read before the resize cuts it off. For 0.95
    // with one decimal it is the 5: "09" becomes "10", split again into "1" and "0".
    const bool roundUp = int(digits.size()) > decimals && digits[std::size_t(decimals)] >= '5';
    digits.resize(std::size_t(decimals), '0');
    if (roundUp) {
        // Carries through the decimals into the integer digits.
        std::string all = integer + digits;
        int i = int(all.size()) - 1;
        while (i >= 0 && all[std::size_t(i)] == '9')
            all[std::size_t(i--)] = '0';
        // Nothing but nines, as in 9.96 with one decimal: "99" has turned into "00" and needs a
        // leading 1.
        if (i < 0)
            all.insert(0, "1");
        else
            ++all[std::size_t(i)];
        integer = all.substr(0, all.size() - digits.size());
        digits = all.substr(all.size() - digits.size());
    }
    fraction = digits;
}

std::string GroupThousands(const std::string& digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts from the right: in "1234567" the commas go before indexes 1 and 4, where 6 and 3
        // digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

std::string FormatFloat(double value, const std::string& pattern) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    if (pattern.empty()) {
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, written.ptr);
    }
    const std::size_t first = pattern.find_first_of("0#.,");
    const std::size_t last = pattern.find_last_of("0#.,");
    const std::string prefix = pattern.substr(0, first);
    const std::string suffix = last == std::string::npos ? "" : pattern.substr(last + 1);
    // A pattern without any digit place comes back as it is, without the number.
    if (first == std::string::npos)
        return pattern;
    const std::string body = pattern.substr(first, last - first + 1);
    const std::size_t point = body.find('.');
    const std::string integerPart = body.substr(0, point);
    const std::string fractionPart = point == std::string::npos ? "" : body.substr(point + 1);
    // A "0" makes the "#" places before it obligatory too: ".#0" requires two decimals, ".0#" one
    // of its two.
    int decimals = 0, requiredDecimals = 0;
    for (std::size_t i = 0; i < fractionPart.size(); ++i) {
        if (fractionPart[i] == '0' || fractionPart[i] == '#')
            ++decimals;
        if (fractionPart[i] == '0')
            requiredDecimals = decimals;
    }
    // Digit places from the first "0" of the integer part on are always written.
    int requiredInteger = 0;
    bool counting = false;
    for (const char c : integerPart) {
        counting = counting || c == '0';
        if (counting && (c == '0' || c == '#'))
            ++requiredInteger;
    }
    std::string integer, fraction;
    RoundedDigits(std::fabs(value), decimals, integer, fraction);
    while (int(fraction.size()) > requiredDecimals && fraction.back() == '0')
        fraction.pop_back();
    while (integer.size() > 1 && integer.front() == '0')
        integer.erase(0, 1);
    // With "#.##" the value 0.5 is written ".5".
    if (integer == "0" && requiredInteger == 0)
        integer.clear();
    while (int(integer.size()) < requiredInteger)
        integer.insert(0, "0");
    // Padding comes first so that its zeros are grouped as well: "0,000" writes 7 as "0,007".
    if (integerPart.find(',') != std::string::npos)
        integer = GroupThousands(integer);
    // Judged on the digits to be written, so -0.001 with "0.00" gives "0.00" without a minus sign.
    const bool zero = integer.find_first_not_of("0,") == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    std::string number = (value < 0 && !zero ? "-" : "") + integer;
    if (!fraction.empty())
        number += "." + fraction;
    return prefix + number + suffix;
}
