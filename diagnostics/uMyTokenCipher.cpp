#include "diagnostics/uMyTokenCipher.h"

#include "util/mytool_packing.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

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

std::string XorWithKey(std::string_view text, std::string_view key) {
    std::string out(text);
    if (key.empty())
        return out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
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
