/*
 * Computes CRC-32 checksums, converts bytes to and from Base64, and joins the two into a checked
 * text form. Crc32 carries one 32-bit register through up to three stages: folding for long input,
 * sixteen-byte table steps, then single bytes. PackChecked encodes the decimal checksum, a colon
 * and the data as one string; UnpackChecked decodes it, splits it and recomputes the checksum. The
 * lookup tables are built at compile time.
 */
#include "util/mytool_packing.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t CrcPolynomial = 0xEDB88320u; // reflected 0x04C11DB7

// Slicing by 16: Tables[0] is the classic byte-at-a-time table; Tables[k][b] is the register
// contribution of byte b followed by k zero bytes, so sixteen bytes take one step of sixteen
// independent lookups.
using TCrcTables = std::array<std::array<std::uint32_t, 256>, 16>;

// Entry b of table 0 is what eight shifts make of b: 0x80 reaches 1 after seven, and the eighth
// shifts that bit out and leaves 0xEDB88320.
constexpr TCrcTables MakeCrcTables() {
    TCrcTables t{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t r = b;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? (r >> 1) ^ CrcPolynomial : r >> 1;
        t[0][b] = r;
    }
    // Each further table runs one more zero byte through the previous one, so table k - 1 must be
    // complete first.
    for (std::size_t k = 1; k < t.size(); ++k)
        for (std::uint32_t b = 0; b < 256; ++b)
            t[k][b] = t[0][t[k - 1][b] & 0xFF] ^ (t[k - 1][b] >> 8);
    return t;
}

constexpr TCrcTables CrcTables = MakeCrcTables();

std::uint32_t LoadLe32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    // Crc32Step16 picks bytes by shifting and needs p[0] in the lowest eight bits, so a big-endian
    // load is reversed.
    if constexpr (std::endian::native == std::endian::big)
        v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return v;
}

// One slicing step: the register after sixteen bytes.
std::uint32_t Crc32Step16(std::uint32_t r, const unsigned char* p) {
    const auto& t = CrcTables;
    // The register overlaps only the first four bytes, so it is mixed into a alone. Byte 0 has
    // fifteen bytes after it and uses t[15]; byte 15 has none and uses t[0].
    const std::uint32_t a = LoadLe32(p) ^ r, b = LoadLe32(p + 4), c = LoadLe32(p + 8),
                        d = LoadLe32(p + 12);
    return t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
           t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
           t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
           t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
}

#if defined(__x86_64__)
// Long buffers are folded with carry-less multiplication (PCLMULQDQ) where the processor has
// it: four 128-bit lanes move 64 bytes ahead per step, then merge into one lane. The constants
// are x^(512+32), x^(512-32), x^(128+32) and x^(128-32) modulo the polynomial, bit-reflected.
bool HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul");
    return has;
}

// Moves the lane ahead by the distance built into k and adds data there. The two 64-bit halves lie
// at different distances from the target, so each is multiplied by its own half of k.
[[gnu::target("pclmul")]] inline __m128i FoldLane(__m128i lane, __m128i k, __m128i data) {
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00),
                  high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), data);
}

// Folds count bytes (a multiple of 16, at least 64) read from register r into 16 bytes whose
// CRC from a zero register is the register after the whole data.
[[gnu::target("pclmul")]] void FoldWithClmul(std::uint32_t r, const unsigned char* p,
                                             std::size_t count, unsigned char* out) {
    const __m128i by64 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i by16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const auto* block = reinterpret_cast<const __m128i*>(p);
    // The register enters through the first four bytes, which is why Crc32 reduces the result from
    // zero.
    __m128i x0 = _mm_xor_si128(_mm_loadu_si128(block), _mm_cvtsi32_si128(static_cast<int>(r)));
    __m128i x1 = _mm_loadu_si128(block + 1), x2 = _mm_loadu_si128(block + 2),
            x3 = _mm_loadu_si128(block + 3);
    // n counts the blocks taken. With count = 144, one pass of the four-lane loop takes it from 4
    // to 8 and the single-lane loop adds the ninth; with count = 64 neither loop runs.
    std::size_t n = 4;
    for (; (n + 4) * 16 <= count; n += 4) {
        x0 = FoldLane(x0, by64, _mm_loadu_si128(block + n));
        x1 = FoldLane(x1, by64, _mm_loadu_si128(block + n + 1));
        x2 = FoldLane(x2, by64, _mm_loadu_si128(block + n + 2));
        x3 = FoldLane(x3, by64, _mm_loadu_si128(block + n + 3));
    }
    // x0 holds the earliest bytes, so the lanes must merge in this order, 16 bytes ahead each
    // time.
    __m128i x = FoldLane(FoldLane(FoldLane(x0, by16, x1), by16, x2), by16, x3);
    for (; (n + 1) * 16 <= count; ++n)
        x = FoldLane(x, by16, _mm_loadu_si128(block + n));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}
#endif

constexpr char Base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits, so that three bytes take two lookups.
constexpr std::array<std::array<char, 2>, 4096> MakeBase64Pairs() {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (std::size_t v = 0; v < pairs.size(); ++v)
        pairs[v] = {Base64Alphabet[v >> 6], Base64Alphabet[v & 63]};
    return pairs;
}

constexpr std::array<std::array<char, 2>, 4096> Base64Pairs = MakeBase64Pairs();

constexpr std::array<std::uint8_t, 256> MakeBase64Values() {
    std::array<std::uint8_t, 256> v{};
    // Other bytes keep 0, which is also the value of "A", so Base64Decode has to look for "=" in
    // the text itself.
    for (std::uint8_t i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(Base64Alphabet[i])] = i;
    return v;
}

constexpr std::array<std::uint8_t, 256> Base64Values = MakeBase64Values();

} // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t count) {
    const auto* p = static_cast<const unsigned char*>(data);
    // This undoes the inversion that ended the previous call, so pieces chain like one run; with
    // count = 0, crc comes back unchanged.
    std::uint32_t r = ~crc;
#if defined(__x86_64__)
    // FoldWithClmul loads four blocks without a length test, hence the minimum of 64. For count =
    // 100, whole is 96 and four bytes go to the last loop.
    if (count >= 64 && HasClmul()) {
        const std::size_t whole = count & ~std::size_t(15);
        unsigned char folded[16];
        FoldWithClmul(r, p, whole, folded);
        r = Crc32Step16(0, folded);
        p += whole;
        count -= whole;
    }
#endif
    for (; count >= 16; count -= 16, p += 16)
        r = Crc32Step16(r, p);
    for (; count > 0; --count, ++p)
        r = CrcTables[0][(r ^ *p) & 0xFF] ^ (r >> 8);
    return ~r;
}

std::string Crc32Text(std::string_view bytes) {
    return bytes.empty() ? std::string() : std::to_string(Crc32(bytes));
}

std::size_t Base64Encode(const void* buffer, char* output, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(buffer);
    char* out = output;
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const std::uint32_t v =
            (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        // For "Man", v is 0x4D616E; its halves 0x4D6 and 0x16E give "TW" and "Fu".
        std::memcpy(out, Base64Pairs[v >> 12].data(), 2);
        std::memcpy(out + 2, Base64Pairs[v & 0xFFF].data(), 2);
        out += 4;
    }
    // One or two bytes remain, and the missing bits count as zero: a single "M" becomes "TQ==".
    if (const std::size_t rest = count - i; rest > 0) {
        const std::uint32_t v =
            (std::uint32_t(in[i]) << 16) | (rest == 2 ? std::uint32_t(in[i + 1]) << 8 : 0);
        *out++ = Base64Alphabet[v >> 18];
        *out++ = Base64Alphabet[(v >> 12) & 63];
        *out++ = rest == 2 ? Base64Alphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
    return static_cast<std::size_t>(out - output);
}

std::string Base64EncodeString(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4, '\0');
    out.resize(Base64Encode(bytes.data(), out.data(), bytes.size()));
    return out;
}

std::size_t Base64Decode(const char* text, void* output, std::size_t count) {
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    auto* out = static_cast<unsigned char*>(output);
    std::size_t written = 0;
    for (std::size_t g = 0; g < count / 4; ++g, in += 4) {
        const std::uint32_t first = Base64Values[in[0]], second = Base64Values[in[1]],
                            third = Base64Values[in[2]], fourth = Base64Values[in[3]];
        // The cast drops the bits above eight. "TQ==" starts with the values 19 and 16, so 76 | 1
        // = 77, which is "M".
        out[written++] = static_cast<unsigned char>((first << 2) | (second >> 4));
        if (in[2] == '=')
            continue;
        out[written++] = static_cast<unsigned char>((second << 4) | (third >> 2));
        if (in[3] == '=')
            continue;
        out[written++] = static_cast<unsigned char>((third << 6) | fourth);
    }
    return written;
}

std::string Base64DecodeString(std::string_view text) {
    std::string out(text.size() / 4 * 3, '\0');
    out.resize(Base64Decode(text.data(), out.data(), text.size()));
    return out;
}

std::string PackChecked(std::string_view bytes) {
    std::string plain = Crc32Text(bytes);
    plain += ':';
    plain += bytes;
    return Base64EncodeString(plain);
}

std::string UnpackChecked(std::string_view text) {
    const std::string decoded = Base64DecodeString(text);
    // The check value is digits only, so the first colon is the separator and colons in the data
    // survive.
    const std::size_t colon = decoded.find(':');
    const std::string_view all(decoded);
    const std::string_view check =
        colon == std::string::npos ? std::string_view() : all.substr(0, colon);
    const std::string_view payload = colon == std::string::npos ? all : all.substr(colon + 1);
    // Without a colon the check is empty, which no nonempty payload matches. Packed empty data
    // also returns an empty string, so the caller cannot tell it from a mismatch.
    return Crc32Text(payload) == check ? std::string(payload) : std::string();
}
