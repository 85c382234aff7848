#include "diagnostics/uMyTraceCrypt.h"

#include "diagnostics/uMyTraceUtils.h"
#include "util/mytool_packing.h"

#include <array>
#include <cstdint>

namespace {

// The CRC table, made once; the diagnostics keep their own, apart from the utility library's.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t UpdateCrc32(std::uint32_t crc, std::string_view bytes) {
    const auto& table = CrcTable();
    for (const char b : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
    return crc;
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Trimmed(std::string text) {
    size_t start = 0, end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// Every exact occurrence of what replaced by with.
std::string ReplaceEvery(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(what, from)) != std::string_view::npos; from = at + what.size())
        out.append(text.substr(from, at - from)).append(with);
    return out.append(text.substr(from));
}

} // namespace

std::string TraceCrc32Text(std::string_view text) {
    if (text.empty())
        return "";
    return std::to_string(~UpdateCrc32(0xFFFFFFFFu, text));
}

std::string TracePackChecked(std::string_view text) {
    return Base64EncodeString(TraceCrc32Text(text) + ":" + std::string(text));
}

std::string TraceUnpackChecked(std::string_view packed) {
    const std::string plain = Base64DecodeString(packed);
    const size_t colon = plain.find(':');
    if (colon == std::string::npos)
        return "";
    std::string text = plain.substr(colon + 1);
    return TraceCrc32Text(text) == plain.substr(0, colon) ? text : "";
}

std::string_view ScrambleKey() {
    return DRIFTPAD_SCRAMBLE_KEY;
}

std::string ScrambleThreadName(std::string_view name) {
    return "[$2:" + TracePackChecked(XorWithKey(name, ScrambleKey())) + "]";
}

std::string ExtractByWildcard(std::string_view text, std::string_view pattern) {
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos || pattern.find('*', star + 1) != std::string_view::npos)
        return "";
    const std::string_view head = pattern.substr(0, star);
    const std::string_view tail = pattern.substr(star + 1);
    if (head.empty()) {
        const size_t at = text.find(tail);
        return at == std::string_view::npos ? "" : std::string(text.substr(0, at + tail.size()));
    }
    if (tail.empty()) {
        const size_t at = text.rfind(head);
        return at == std::string_view::npos ? "" : std::string(text.substr(at));
    }
    const size_t first = text.find(head);
    if (first == std::string_view::npos)
        return "";
    const size_t end = text.find(tail, first + head.size());
    if (end == std::string_view::npos)
        return "";
    // The last head that begins before the tail and ends at or before it.
    const size_t last = text.substr(0, end).rfind(head);
    return std::string(text.substr(last, end + tail.size() - last));
}

std::function<std::string()>& TracePasswordSource() {
    // Only the maker's machine has it: the developer ini, read in developer mode only (its
    // marker files under the owner rule).
    static std::function<std::string()> source = [] {
        return DeveloperMode() ? ReadDevIniValue(DevIniFile, "mytracePW2") : std::string();
    };
    return source;
}

std::string ExpandTraceTokens(std::string_view input) {
    const std::string password = TracePasswordSource() ? Trimmed(TracePasswordSource()()) : "";
    if (password.empty())
        return std::string(input);
    // Tokens that a line break parted from their context join it again.
    std::string text(input);
    for (const auto& [from, to] :
         {std::pair{"\r\n[$", " [$"}, std::pair{"\r\n [$", " [$"}, std::pair{"] \r\n (", "] ("},
          std::pair{"] \r\n(", "] ("}, std::pair{"]\r\n (", "] ("}, std::pair{"]\r\n(", "] ("}})
        text = ReplaceEvery(text, from, to);
    // One round per token of the text as it came: a plain name holds no token, so a name that
    // spells out new ones (a forged log) cannot keep the loop going.
    size_t rounds = 0;
    for (const char* start : {"[$1:", "[$2:"})
        for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
            ++rounds;
    for (; rounds > 0; --rounds) {
        std::string token = ExtractByWildcard(text, "[$1:*]");
        bool map = !token.empty();
        if (!map)
            token = ExtractByWildcard(text, "[$2:*]");
        // No complete token is left (an unterminated one stays as it is).
        if (token.empty())
            break;
        const std::string_view content = std::string_view(token).substr(4, token.size() - 5);
        std::string name = map ? DecryptTokenText(content, password)
                               : XorWithKey(TraceUnpackChecked(content), ScrambleKey());
        // Every exact occurrence: Base64 is case-sensitive, so a case-blind replace could give
        // one token another's name.
        text = ReplaceEvery(text, token, name.empty() ? "[UNKNOWN]" : name);
    }
    return text;
}
