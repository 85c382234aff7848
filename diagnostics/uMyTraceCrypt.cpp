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

// ---- The "[$1:" cipher chain ----

// A number of the text folded into 1000..9999 (FNV-1a), as four digits.
std::string CheckValue(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return std::to_string(1000 + h % 9000);
}

// The RC4 key stream XOR-ed into the bytes; with dropped > 0 the first bytes of the stream are
// thrown away (the variant pass).
void Rc4(std::string& bytes, std::string_view key, int dropped) {
    if (key.empty())
        return;
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    int i = 0, j = 0;
    const auto next = [&] {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        return s[(s[i] + s[j]) & 0xFF];
    };
    for (int n = 0; n < dropped; ++n)
        next();
    for (char& b : bytes)
        b = static_cast<char>(static_cast<unsigned char>(b) ^ next());
}

// The password lengthened to at least 32 characters by putting its check value in front.
std::string LongPassword(std::string_view password) {
    std::string pw(password);
    while (pw.size() < 32)
        pw = CheckValue(pw) + pw;
    return pw;
}

// The four passes: RC4 under the password's first half and the salt, the variant under its
// second half, RC4 under the whole of it, and the repeating XOR under salt and password. Each
// pass XORs a key stream that does not depend on the data, so the same chain undoes itself.
std::string CipherChain(std::string bytes, std::string_view password, std::string_view salt) {
    const std::string pw = LongPassword(password);
    const std::string half1 = pw.substr(0, pw.size() / 2);
    const std::string half2 = pw.substr(pw.size() / 2);
    Rc4(bytes, half1 + std::string(salt), 0);
    Rc4(bytes, std::string(salt) + half2, 768);
    Rc4(bytes, pw + std::string(salt), 0);
    return XorWithKey(bytes, std::string(salt) + pw);
}

constexpr size_t SaltLength = 6;

} // namespace

std::string TraceCrc32Text(std::string_view text) {
    if (text.empty())
        return "";
    return std::to_string(~UpdateCrc32(0xFFFFFFFFu, text));
}

std::string XorWithKey(std::string_view text, std::string_view key) {
    std::string out(text);
    if (key.empty())
        return out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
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

std::string EncryptTokenText(std::string_view name, std::string_view password,
                             std::string_view salt) {
    const std::string rest =
        std::string(salt) + Base64EncodeString(CipherChain(std::string(name), password, salt));
    return CheckValue(rest) + "x" + rest;
}

std::string DecryptTokenText(std::string_view content, std::string_view password) {
    const size_t x = content.find('x');
    if (x == std::string_view::npos)
        return std::string(content);
    const std::string_view rest = content.substr(x + 1);
    if (content.substr(0, x) != CheckValue(rest) || rest.size() < SaltLength)
        return std::string(content);
    const std::string_view salt = rest.substr(0, SaltLength);
    return CipherChain(Base64DecodeString(rest.substr(SaltLength)), password, salt);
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
