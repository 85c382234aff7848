/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions, the replacement of malformed
 * input, and the escaping of markup characters.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

TEST(Text, RoundTripsEveryPlane) {
    const std::string s = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a, ä, €, 😀, z
    // The last character but one needs four bytes in UTF-8 and a surrogate pair in UTF-16.
    const std::u16string u = Utf8ToUtf16(s);
    EXPECT_EQ(u, std::u16string(u"a\u00E4\u20AC\U0001F600z"));
    EXPECT_EQ(Utf16ToUtf8(u), s);
}

TEST(Text, InvalidInputBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},                // cut sequence at the end
        {"\xC0\x80", u"\uFFFD\uFFFD"},        // overlong NUL
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
    // A high surrogate without its partner becomes the three UTF-8 bytes of U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, MarkupEscapesOnlyItsSyntax) {
    EXPECT_EQ(EscapeMarkup("C:\\R&D\\<new>\\a \"b\" 'c'.exe"),
              "C:\\R&amp;D\\&lt;new&gt;\\a \"b\" 'c'.exe");
    EXPECT_EQ(EscapeMarkup("&amp;"), "&amp;amp;"); // already escaped text shows as written
    EXPECT_EQ(EscapeMarkup(""), "");
}
