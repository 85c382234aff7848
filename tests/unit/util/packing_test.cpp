/*
 * Checks a CRC-32, a Base64 codec and a packed text form that joins the two: the check value in
 * decimal, a colon and the payload, all encoded as Base64. The checksum is compared with fixed
 * values and with zlib, the codec with published vectors and by round trips. The packing tests
 * build on both, composing good and bad values with the encoder and expecting an empty string
 * wherever the check fails. Random data comes from generators with fixed seeds, so a failing run
 * can be repeated.
 */
#include "util/mytool_packing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// The distribution works on int because the standard does not allow character types there. The
// generator is passed by reference, so successive calls continue one sequence instead of repeating
// the same bytes.
std::string RandomBytes(std::mt19937& rng, std::size_t n) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(byte(rng));
    return s;
}

// The inner call with a null pointer returns zlib's starting value. The cast to uInt loses nothing
// here, as the longest buffer is about a million bytes.
uLong ZlibCrc(std::string_view s) {
    return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(s.data()),
                 static_cast<uInt>(s.size()));
}

} // namespace

TEST(Crc32, KnownValues) {
    EXPECT_EQ(Crc32Text("abc"), "891568578");
    // The text form turns empty input into empty text, not "0", although the number itself is 0. A
    // single null byte is real input, hence the string built with an explicit length.
    EXPECT_EQ(Crc32Text(""), "");
    EXPECT_EQ(Crc32Text(std::string(1, '\0')), "3523407757");
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); // the standard check value
    EXPECT_EQ(Crc32(""), 0u);
}

TEST(Crc32, MatchesZlibOnRandomBuffers) {
    std::mt19937 rng(12345);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (std::size_t n : {1000u, 4095u, 4096u, 4097u, 65537u, 1000003u})
        lengths.push_back(n);
    for (std::size_t n : lengths) {
        // The 7 spare bytes let a piece of the full length n start at any offset from 0 to 7.
        // Lengths below 1000 try all eight offsets, longer ones just 0 and 7 to save time.
        const std::string buffer = RandomBytes(rng, n + 7);
        // Every start alignment of the eight-byte steps.
        for (std::size_t offset = 0; offset < 8; offset += n < 1000 ? 1 : 7) {
            const std::string_view piece = std::string_view(buffer).substr(offset, n);
            ASSERT_EQ(Crc32(piece), ZlibCrc(piece)) << "length " << n << " offset " << offset;
        }
        ASSERT_EQ(Crc32Text(buffer), std::to_string(ZlibCrc(buffer)));
    }
}

TEST(Crc32, ContinuesAnEarlierResult) {
    std::mt19937 rng(7);
    const std::string data = RandomBytes(rng, 10007);
    // The cuts 0 and 10007 leave one side empty, 1 and 5 make the second part start off an
    // eight-byte boundary, and 8 falls right on one.
    for (std::size_t cut : {0u, 1u, 5u, 8u, 4099u, 10007u}) {
        const std::uint32_t first = Crc32(0, data.data(), cut);
        // The result of the first part is the starting value for the second; together they must
        // equal the checksum made in one go.
        EXPECT_EQ(Crc32(first, data.data() + cut, data.size() - cut), Crc32(data)) << cut;
    }
}

TEST(Base64, Rfc4648Vectors) {
    // The plain texts run through all three remainders of a length divided by 3. The last pair
    // gives the sextets 0, 15, 63 and 62, so it covers "/" and "+" as well as a null byte in the
    // input.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64EncodeString(plain), encoded);
        EXPECT_EQ(Base64DecodeString(encoded), plain) << encoded;
        EXPECT_EQ(EncodeBase64Text(plain), encoded);
        EXPECT_EQ(DecodeBase64Text(encoded), plain);
    }
}

TEST(Base64, BufferFormsReportTheirCounts) {
    // Five bytes make two groups of four characters, and decoding reports 5, not 6, because the
    // padding shortens the last group. The calls return counts, so the strings are built with
    // explicit lengths.
    char out[16] = {};
    EXPECT_EQ(Base64Encode("fooba", out, 5), 8u);
    EXPECT_EQ(std::string(out, 8), "Zm9vYmE=");
    unsigned char bytes[6] = {};
    EXPECT_EQ(Base64Decode("Zm9vYmE=", bytes, 8), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), "fooba");
    EXPECT_EQ(Base64Encode("", out, 0), 0u);
}

TEST(Base64, RoundTripsRandomBytes) {
    std::mt19937 rng(99);
    for (std::size_t n = 0; n < 200; ++n) {
        const std::string bytes = RandomBytes(rng, n);
        const std::string text = Base64EncodeString(bytes);
        // Groups are rounded up: 0 bytes give 0 characters, 1 to 3 give 4, and 4 give 8. The next
        // check also rules out line breaks in long output.
        ASSERT_EQ(text.size(), (n + 2) / 3 * 4);
        ASSERT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789+/="),
                  std::string::npos);
        ASSERT_EQ(Base64DecodeString(text), bytes) << n;
    }
}

TEST(Base64, DecodesWholeGroupsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9vY", "foo"}, // characters after the last whole group are ignored
        {"Zm9vYmE", "foo"},
        {"Zg==Zm8=", "ffo"}, // a padded group in the middle shortens only that group
        {"Zg==", "f"},
        {"Zm=v", "f"}, // the third character "=" ends the group after one byte
        {"Zm8=Zg==", "fof"},
        {"Zm", ""},
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(Base64DecodeString(text), plain) << text;
    // Characters outside the alphabet decode to some bytes without failing.
    EXPECT_EQ(Base64DecodeString("Zm\n9v-_ ").size(), 6u);
}

TEST(PackedBytes, PackAndUnpack) {
    // "Og==" is a lone colon: the check text of an empty payload is empty as well.
    EXPECT_EQ(PackChecked(""), "Og==");
    EXPECT_EQ(UnpackChecked("Og=="), "");
    EXPECT_EQ(PackChecked("abc"), Base64EncodeString("891568578:abc"));

    std::mt19937 rng(5);
    // Payloads with colons of their own show that the value is split at the first colon, the one
    // after the check text; the others cover null bytes and longer binary data.
    const std::string payloads[] = {"abc",
                                    "a:b:c",
                                    ":",
                                    std::string("\0\0:\0", 4),
                                    RandomBytes(rng, 1),
                                    RandomBytes(rng, 5000)};
    for (const auto& payload : payloads)
        EXPECT_EQ(UnpackChecked(PackChecked(payload)), payload) << payload.size();
}

TEST(PackedBytes, ForeignAndDamagedValuesReadAsEmpty) {
    // In the last entry the 13 bytes are cut to 16 characters, which decode to "891568578:ab". The
    // prefix is intact, but it no longer fits the shortened payload.
    const std::string foreign[] = {
        "",
        "not Base64 at all!",
        Base64EncodeString("hello"),          // no check prefix
        Base64EncodeString("891568578:abd"),  // wrong check value
        Base64EncodeString("0891568578:abc"), // the check text is compared exactly
        Base64EncodeString(" 891568578:abc"),
        Base64EncodeString("891568578:abc").substr(0, 16),
    };
    for (const auto& text : foreign)
        EXPECT_EQ(UnpackChecked(text), "") << text;

    // One changed character: empty, unless the change decodes to the very same bytes (low bits
    // that a padded group drops).
    const std::string payload = "icon\x01\x02\x03 bytes:";
    const std::string packed = PackChecked(payload);
    const std::string original = Base64DecodeString(packed);
    const char replacements[] = {'A', 'z', '0', '+', '/', '=', '-'};
    int sameBytes = 0;
    for (std::size_t i = 0; i < packed.size(); ++i)
        for (char r : replacements) {
            // Putting the same character back would be no damage.
            if (packed[i] == r)
                continue;
            std::string damaged = packed;
            damaged[i] = r;
            const bool same = Base64DecodeString(damaged) == original;
            sameBytes += same;
            EXPECT_EQ(UnpackChecked(damaged), same ? payload : "") << damaged;
        }
    // Keeps the exception small: if many changes decoded to the same bytes, the loop above would
    // prove little.
    EXPECT_LT(sameBytes, 10);
}
