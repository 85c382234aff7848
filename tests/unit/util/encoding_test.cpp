/*
 * Checks how byte strings of unknown encoding are recognized by their mark or their content and
 * turned into UTF-8. The helpers build marked UTF-16 and UTF-32 input byte by byte, so the
 * expected results do not depend on the byte order of the machine. Most tests run a table of
 * inputs and print the failing one. The last test depends on the ANSI code page of the system and
 * is skipped when that is not 1252.
 */
#include "util/mytool_encoding.h"

#include "platform/text.h"
#include "util/mytool_encoding_os.h"

#include <gtest/gtest.h>

namespace {

// Takes numbers instead of a literal, so zero bytes do not end the string and a hex escape cannot
// swallow the character after it.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

std::string Utf16Le(std::u16string_view text) {
    std::string s = "\xFF\xFE";
    // Works on code units, so a character beyond the basic plane arrives here as two surrogates
    // and gives four bytes.
    for (char16_t u : text)
        s += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return s;
}

std::string Utf16Be(std::u16string_view text) {
    std::string s = "\xFE\xFF";
    for (char16_t u : text)
        s += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    return s;
}

std::string Utf32(std::u32string_view text, bool bigEndian) {
    std::string s = bigEndian ? Bytes({0, 0, 0xFE, 0xFF}) : Bytes({0xFF, 0xFE, 0, 0});
    // Big endian shifts by 24, 16, 8, 0 and little endian by 0, 8, 16, 24: U+1F600 becomes 00 01
    // F6 00 or 00 F6 01 00.
    for (char32_t c : text)
        for (int k = 0; k < 4; ++k)
            s += static_cast<char>(c >> (8 * (bigEndian ? 3 - k : k)));
    return s;
}

// The literal is split because "e" is a hex digit and would be read as part of the escape before
// it.
const std::string Umlauts = "Gr\xC3\xBC\xC3\x9F"
                            "e";                                  // Grüße
const std::string Mixed = "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"; // ä€😀
const std::u16string MixedUtf16 = u"\u00E4\u20AC\U0001F600";

} // namespace

TEST(Encoding, BomKind) {
    // The UTF-32 LE mark begins with the UTF-16 LE mark, so the longer one has to be tried first.
    // FF FE 00 is one byte short of it and counts as UTF-16 LE.
    struct {
        std::string bytes;
        int kind;
    } cases[] = {
        {Bytes({0xFF, 0xFE, 0, 0, 0x41}), BomUtf32Le},
        {Bytes({0xFF, 0xFE, 0x41, 0}), BomUtf16Le},
        {"AB", BomNone},
        {"\xEF\xBB\xBF"
         "A",
         BomUtf8},
        {Bytes({0, 0, 0xFE, 0xFF}), BomUtf32Be},
        {"\xFE\xFF", BomUtf16Be},
        {Bytes({0xFF, 0xFE, 0}), BomUtf16Le},
        {"\xEF\xBB", BomNone},
        {"", BomNone},
        {Bytes({0, 0xFE, 0xFF}), BomNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BomKind(c.bytes), c.kind) << testing::PrintToString(c.bytes);
    // Pins the numeric values of the constants, not just their order.
    EXPECT_EQ(std::vector<int>({BomUtf8, BomUtf16Be, BomUtf16Le, BomUtf32Be, BomUtf32Le, BomNone}),
              std::vector<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(IsUtf16Bom("\xFE\xFF"));
    EXPECT_TRUE(IsUtf16Bom("\xFF\xFE"
                           "a"));
    EXPECT_FALSE(IsUtf16Bom(Bytes({0xFF, 0xFE, 0, 0})));
    EXPECT_FALSE(IsUtf16Bom("\xEF\xBB\xBF"));
}

TEST(Encoding, IsStrictUtf8) {
    // Strict means well-formed with at least one multi-byte sequence, so plain ASCII is false. The
    // refused inputs include a cut sequence, overlong forms (C0 80, E0 80 80), a surrogate (ED A0
    // 80), a value above U+10FFFF (F4 90 80 80) and stray bytes after valid text.
    struct {
        std::string bytes;
        bool strict;
    } cases[] = {
        {"plain ASCII", false},
        {"", false},
        {"\xC3\xA4", true},
        {"abc " + Mixed, true},
        {"\xC3", false},
        {"\xC0\x80", false},
        {"\xE0\x80\x80", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xC3\xA4\xFF", false},
        {"a\xC3\xA4"
         "b\x80",
         false},
        {"\xEF\xBB\xBF"
         "a",
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStrictUtf8(c.bytes), c.strict) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(IsUtf8Text("\xEF\xBB\xBF" + Umlauts));
    EXPECT_FALSE(IsUtf8Text("\xEF\xBB\xBF"
                            "abc")); // only ASCII once the mark is gone
    EXPECT_FALSE(IsUtf8Text("\xEF\xBB\xBF"
                            "a\xE4"));
}

TEST(Encoding, RemoveBoms) {
    // UTF-8 marks go wherever they stand, a UTF-16 or UTF-32 mark only at the start and only once.
    // The rest is not converted: FE FF 00 41 keeps its 00 41.
    struct {
        std::string in, out;
    } cases[] = {
        {"a\xEF\xBB\xBF"
         "b\xEF\xBB\xBF",
         "ab"},
        {Bytes({0xFF, 0xFE, 0, 0, 0x41}), "A"},
        {Bytes({0xFE, 0xFF, 0, 0x41}), Bytes({0, 0x41})},
        {"\xEF\xBB\xBF\xFF\xFE"
         "x",
         "x"}, // the UTF-8 marks go first, then one leading mark
        {"\xFF\xFE\xFF\xFE"
         "x",
         "\xFF\xFE"
         "x"},
        {"x\xFF\xFE", "x\xFF\xFE"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string bytes = c.in;
        RemoveBoms(bytes);
        EXPECT_EQ(bytes, c.out) << testing::PrintToString(c.in);
    }
}

TEST(Encoding, ToUtf8TextOfUnicodeForms) {
    // Whatever cannot be decoded becomes U+FFFD (EF BF BD): a lone surrogate, an odd last byte, or
    // the UTF-32 unit 0x110000, one past the last code point. NUL becomes a space, and marks
    // inside the text are dropped.
    struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"ASCII", "plain text\r\n", "plain text\r\n"},
        {"UTF-8 without mark", Umlauts + Mixed, Umlauts + Mixed},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Umlauts, Umlauts},
        {"ASCII with mark",
         "\xEF\xBB\xBF"
         "abc",
         "abc"},
        {"mark in the middle",
         "ab\xEF\xBB\xBF"
         "c\xC3\xA4",
         "abc\xC3\xA4"},
        {"UTF-16 LE", Utf16Le(u"hi"), "hi"},
        {"UTF-16 BE", Utf16Be(u"hi"), "hi"},
        {"UTF-16 LE beyond the basic plane", Utf16Le(MixedUtf16), Mixed},
        {"UTF-16 BE beyond the basic plane", Utf16Be(MixedUtf16), Mixed},
        {"UTF-16 lone surrogate",
         Utf16Le(u"\xD800"
                 "a"),
         "\xEF\xBF\xBD"
         "a"},
        {"UTF-16 odd last byte", Utf16Le(u"ab") + "c", "ab\xEF\xBF\xBD"},
        {"UTF-16 inner mark and NUL", Utf16Le(std::u16string(u"a\uFEFF\0b", 4)), "a b"},
        {"UTF-16 mark only", "\xFF\xFE", ""},
        {"UTF-16 mark and one byte", "\xFE\xFF\xE4", "\xEF\xBF\xBD"},
        {"UTF-32 LE", Utf32(U"a\U0001F600", false), "a\xF0\x9F\x98\x80"},
        {"UTF-32 BE", Utf32(U"\u00E4z", true), "\xC3\xA4z"},
        {"UTF-32 invalid unit", Utf32(U"a", false) + Bytes({0, 0, 0x11, 0}), "a\xEF\xBF\xBD"},
        {"NUL bytes", std::string("a\0b\0", 4), "a b "},
        {"NUL bytes in UTF-8", std::string("\xC3\xA4\0", 3), "\xC3\xA4 "},
        {"mark only", "\xEF\xBB\xBF", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToUtf8Text(c.in), c.out) << c.what;
}

TEST(Encoding, ToUtf8TextOfAnsiCodePage) {
    if (encoding_os::AnsiCodePage() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << encoding_os::AnsiCodePage();
    // In "a\xC3(" the C3 lacks its continuation byte, so the text is read as code page 1252 and C3
    // becomes U+00C3. A UTF-16 mark takes precedence over the code page, which is why E4 in the
    // last case is not read as a letter.
    struct {
        std::string in, out;
    } cases[] = {
        {"\xE4", "\xC3\xA4"}, // ä
        {"Gr\xFC\xDF"
         "e \x80 \x93x\x94",
         Umlauts + " \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
        {"a\xC3(", "a\xC3\x83("}, // not UTF-8
        {std::string("\xE4\0", 2), "\xC3\xA4 "},
        {"\xFE\xFF\xE4", "\xEF\xBF\xBD"}, // odd UTF-16
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToUtf8Text(c.in), c.out) << testing::PrintToString(c.in);
}
