#include "util/mytool_encoding.h"

#include "platform/text.h"
#include "util/mytool_encoding_os.h"
#include "util/mytool_strings.h"

#include <algorithm>

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool BeginsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

// UTF-16 without its leading mark. Pairs of surrogates become one character beyond the basic
// plane; a lone surrogate and an odd last byte become U+FFFD.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]),
                   second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() > 2 && bytes.size() % 2 != 0)
        units += u'\xFFFD';
    return Utf16ToUtf8(units);
}

// UTF-32 without its leading mark. Values that are no character (surrogates, beyond U+10FFFF)
// and 1 to 3 bytes after the last whole unit become U+FFFD.
std::string Utf32BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 4;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t cp = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            cp = (cp << 8) | b;
        }
        AppendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? U'\xFFFD' : cp);
    }
    if (i < bytes.size())
        AppendUtf8(out, U'\xFFFD');
    return out;
}

// Stands in for the platform's encoding guesser: a UTF-8 mark or well-formed UTF-8 means UTF-8,
// a UTF-32 mark UTF-32, and anything else the system's ANSI code page. The result is the text
// converted to UTF-8.
std::string ConvertGuessedEncoding(std::string_view bytes) {
    switch (BomKind(bytes)) {
    case BomUtf8:
        return std::string(bytes);
    case BomUtf32Be:
        return Utf32BytesToUtf8(bytes, true);
    case BomUtf32Le:
        return Utf32BytesToUtf8(bytes, false);
    default:
        break;
    }
    if (IsStrictUtf8(bytes))
        return std::string(bytes);
    return encoding_os::AnsiToUtf8(bytes);
}

} // namespace

int BomKind(std::string_view bytes) {
    if (BeginsWith(bytes, Utf8Mark))
        return BomUtf8;
    if (BeginsWith(bytes, std::string_view("\0\0\xFE\xFF", 4)))
        return BomUtf32Be;
    if (BeginsWith(bytes, std::string_view("\xFF\xFE\0\0", 4)))
        return BomUtf32Le;
    if (BeginsWith(bytes, "\xFE\xFF"))
        return BomUtf16Be;
    if (BeginsWith(bytes, "\xFF\xFE"))
        return BomUtf16Le;
    return BomNone;
}

bool IsUtf16Bom(std::string_view bytes) {
    const int kind = BomKind(bytes);
    return kind == BomUtf16Be || kind == BomUtf16Le;
}

bool IsStrictUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    if (i == bytes.size())
        return false;
    while (i < bytes.size()) {
        const std::size_t len = WellFormedUtf8Length(bytes, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

bool IsUtf8Text(std::string_view bytes) {
    std::string copy(bytes);
    RemoveBoms(copy);
    return IsStrictUtf8(copy);
}

void RemoveBoms(std::string& bytes) {
    if (bytes.find(Utf8Mark) != std::string::npos)
        bytes = ReplaceAll(bytes, Utf8Mark, "", false);
    const int kind = BomKind(bytes);
    if (kind == BomUtf32Be || kind == BomUtf32Le)
        bytes.erase(0, 4);
    else if (kind == BomUtf16Be || kind == BomUtf16Le)
        bytes.erase(0, 2);
}

std::string ToUtf8Text(std::string_view bytes) {
    std::string working(bytes);
    std::string result;
    if (IsAsciiText(working)) {
        result = working;
    } else if (IsUtf8Text(working)) {
        RemoveBoms(working);
        result = working;
    } else if (IsUtf16Bom(working)) {
        result = Utf16BytesToUtf8(working, BomKind(working) == BomUtf16Be);
    } else {
        if (std::string converted = ConvertGuessedEncoding(working); !converted.empty())
            working = std::move(converted);
        RemoveBoms(working);
        result = working;
    }
    if (IsBlank(result)) {
        RemoveBoms(working);
        result = working;
    }
    std::replace(result.begin(), result.end(), '\0', ' ');
    RemoveBoms(result);
    return result;
}
