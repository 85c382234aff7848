// The entity decoders on arbitrary bytes: they never read or write out of bounds, never make a
// text longer, leave a text without "&" unchanged and keep well-formed UTF-8 well-formed (every
// reference is ASCII and becomes a whole character).
#include "fuzz/fuzz_check.h"
#include "markup/myhtmlentities.h"
#include "util/mytool_strings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsWellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Length 0 marks a malformed sequence. Returning at once also keeps the loop from standing
        // still.
        const std::size_t n = WellFormedUtf8Length(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Compares with the original input. Malformed input carries no promise about the output's form,
// only about its length and a text without "&".
void CheckDecoded(std::string_view in, const std::string& out, bool wellFormed) {
    Check(out.size() <= in.size());
    if (in.find('&') == std::string_view::npos)
        Check(out == in);
    if (wellFormed)
        Check(IsWellFormed(out));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool wellFormed = IsWellFormed(text);
    for (const bool wide : {false, true})
        for (const bool numeric : {false, true})
            CheckDecoded(text, DecodeHtmlEntities(text, wide, numeric), wellFormed);
    CheckDecoded(text, DecodeBasicEntities(text), wellFormed);
    // Decoding can bring forth new references, as "&amp;lt;" becomes "&lt;"; the promises must
    // hold after the second pass too.
    CheckDecoded(text, DecodeBasicEntities(DecodeHtmlEntities(text, true, true)), wellFormed);

    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] != '&')
            continue;
        // Positions count from 1, so this is the "&" itself. For "&lt;" at the start, pos goes
        // from 1 to 5, and text[3] is the ";".
        std::int32_t pos = static_cast<std::int32_t>(i + 1);
        std::string replacement;
        if (DecodeNamedEntity(text, pos, replacement)) {
            Check(pos > static_cast<std::int32_t>(i + 1));
            Check(static_cast<std::size_t>(pos - 1) <= size && text[pos - 2] == ';');
            Check(!replacement.empty() && replacement.size() <= static_cast<std::size_t>(pos) - i);
        } else {
            // A failed decoding must leave the position untouched.
            Check(pos == static_cast<std::int32_t>(i + 1));
        }
    }
    if (size >= 4) {
        std::int32_t code = 0;
        // Joins four bytes, the highest first, shifting unsigned to avoid signed overflow.
        // Negative codes arise as well.
        for (int k = 0; k < 4; ++k)
            code = static_cast<std::int32_t>(static_cast<std::uint32_t>(code) << 8 | data[k]);
        const std::int32_t cp = Cp1252ToUnicode(code);
        // Only 0x80 to 0x9F may change, and must not land in ASCII; bytes 00 00 00 41 must give
        // 0x41 again.
        Check(code < 0x80 || code > 0x9F ? cp == code : cp >= 0x80);
    }
    return 0;
}
