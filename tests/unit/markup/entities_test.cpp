#include "markup/myhtmlentities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Eight bytes behind a numeric reference, which DecodeHtmlEntities needs to decode it.
const std::string Tail = " and more";

struct DecodeCase {
    std::string in;
    bool wide;
    bool numeric;
    std::string out;
};

} // namespace

TEST(Entities, Cp1252ToUnicode) {
    const std::pair<int, int> cases[] = {{0x82, 0x201A},
                                         {0x83, 0x0192},
                                         {0x84, 0x201E},
                                         {0x85, 0x2026},
                                         {0x86, 0x2020},
                                         {0x87, 0x2021},
                                         {0x88, 0x02C6},
                                         {0x89, 0x2030},
                                         {0x8A, 0x0160},
                                         {0x8B, 0x2039},
                                         {0x8C, 0x0152},
                                         {0x91, 0x2018},
                                         {0x92, 0x2019},
                                         {0x93, 0x201C},
                                         {0x94, 0x201D},
                                         {0x95, 0x2022},
                                         {0x96, 0x2013},
                                         {0x97, 0x2014},
                                         {0x98, 0x02DC},
                                         {0x99, 0x2122},
                                         {0x9A, 0x0161},
                                         {0x9B, 0x203A},
                                         {0x9C, 0x0153},
                                         {0x9F, 0x0178},
                                         // unmapped codes of the range, and values outside it, stay
                                         {0x80, 0x80},
                                         {0x81, 0x81},
                                         {0x8D, 0x8D},
                                         {0x8E, 0x8E},
                                         {0x8F, 0x8F},
                                         {0x90, 0x90},
                                         {0x9D, 0x9D},
                                         {0x9E, 0x9E},
                                         {0x7F, 0x7F},
                                         {0xA0, 0xA0},
                                         {0x2022, 0x2022},
                                         {-1, -1}};
    for (const auto& [code, cp] : cases)
        EXPECT_EQ(Cp1252ToUnicode(code), cp) << std::hex << code;
}

TEST(Entities, DecodeNamedEntity) {
    struct Case {
        std::string text;
        int pos;
        bool found;
        int posAfter;
        std::string replacement;
    };
    const Case cases[] = {
        {"&apos;", 1, true, 7, "'"},
        {"x&copy;y", 2, true, 8, "\xC2\xA9"},
        {"&starf;", 1, true, 8, "\xE2\x98\x85"},
        {"&sbquo;", 1, true, 8, "\xE2\x80\x9A"},
        {"&thinsp;", 1, true, 9, " "},
        {"&le;&ge;", 5, true, 9, "\xE2\x89\xA5"},
        {"&OElig;", 1, true, 8, "\xC5\x92"},
        {"&oelig;", 1, true, 8, "\xC5\x93"},
        {"&APOS;", 1, false, 1, "-"},  // exact letter case
        {"&apos", 1, false, 1, "-"},   // the end of the text never matches
        {"&apos ;", 1, false, 1, "-"}, //
        {"&amp;", 1, false, 1, "-"},   // the basic four are not in the table
        {"&nbsp;", 1, false, 1, "-"},  // nor are the wide spaces
        {"&", 1, false, 1, "-"},
        {"&copy;", 0, false, 0, "-"}, // position outside the text
        {"&copy;", 7, false, 7, "-"},
    };
    for (const auto& c : cases) {
        int pos = c.pos;
        std::string replacement = "-";
        EXPECT_EQ(DecodeNamedEntity(c.text, pos, replacement), c.found) << c.text;
        EXPECT_EQ(pos, c.posAfter) << c.text;
        EXPECT_EQ(replacement, c.replacement) << c.text;
    }
}

TEST(Entities, EveryNameOfTheTableDecodes) {
    const char* names[] = {
        "apos",   "bull",   "euro",   "bdquo",  "ldquo",  "rdquo",  "ge",     "le",     "ndash",
        "mdash",  "OElig",  "oelig",  "Yuml",   "iexcl",  "cent",   "pound",  "curren", "yen",
        "brvbar", "trade",  "sect",   "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",
        "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",
        "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "thinsp",
        "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
        "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",
        "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave",
        "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",
        "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",
        "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",
        "otilde", "ouml",   "divide", "oslash", "hellip", "ugrave", "uacute", "ucirc",  "uuml",
        "yacute", "larr",   "rarr",   "uarr",   "lsaquo", "rsaquo", "thorn",  "yuml",   "starf",
        "rsquo",  "lsquo",  "sbquo"};
    for (const char* name : names) {
        const std::string ref = std::string("&") + name + ";";
        int pos = 1;
        std::string replacement;
        ASSERT_TRUE(DecodeNamedEntity(ref, pos, replacement)) << name;
        EXPECT_EQ(pos, static_cast<int>(ref.size()) + 1) << name;
        EXPECT_LE(replacement.size(), ref.size()) << name;
        // Cut one byte short of its ";" a name must not match.
        pos = 1;
        EXPECT_FALSE(DecodeNamedEntity(ref.substr(0, ref.size() - 1), pos, replacement)) << name;
    }
    // Latin-1 names map to their own code point.
    const std::pair<const char*, const char*> samples[] = {
        {"&euro;", "\xE2\x82\xAC"}, {"&yen;", "\xC2\xA5"},     {"&szlig;", "\xC3\x9F"},
        {"&yuml;", "\xC3\xBF"},     {"&Yuml;", "\xC5\xB8"},    {"&hellip;", "\xE2\x80\xA6"},
        {"&uarr;", "\xE2\x86\x91"}, {"&larr;", "\xE2\x86\x90"}};
    for (const auto& [ref, utf8] : samples)
        EXPECT_EQ(DecodeHtmlEntities(ref, false, false), utf8) << ref;
}

TEST(Entities, DecodeHtmlEntities) {
    const DecodeCase cases[] = {
        {"", true, true, ""},
        {"no references", true, true, "no references"},
        {"&apos;", false, false, "'"},
        {"&APOS;", true, true, "&APOS;"},
        {"&apos", true, true, "&apos"},
        {"a&copy;b&reg;", false, false,
         "a\xC2\xA9"
         "b\xC2\xAE"},
        {"&thinsp;", false, false, " "},
        // the basic four stay as references
        {"&lt;b&gt; &amp; &quot;", true, true, "&lt;b&gt; &amp; &quot;"},
        // wide spaces only with their option
        {"&nbsp;&ensp;&emsp;", false, true, "&nbsp;&ensp;&emsp;"},
        {"&nbsp;&ensp;&emsp;", true, false, "   "},
        {"&NBSP;", true, false, "&NBSP;"},
        // numeric references with enough text behind them
        {"&#8226;" + Tail, true, true, "\xE2\x80\xA2" + Tail},
        {"&#x2022;" + Tail, true, true, "\xE2\x80\xA2" + Tail},
        {"&#X2022;" + Tail, true, true, "\xE2\x80\xA2" + Tail},
        {"&#8226;" + Tail, true, false, "&#8226;" + Tail},
        {"&#65;" + Tail, true, true, "A" + Tail},
        {"&#60;" + Tail, true, true, "&#60;" + Tail},
        {"&#62;&#38;&#34;" + Tail, true, true, "&#62;&#38;&#34;" + Tail},
        {"&#31;" + Tail, true, true, "&#31;" + Tail},
        {"&#32;" + Tail, true, true, " " + Tail},
        {"&#65279;" + Tail, true, true, Tail},
        {"&#160;" + Tail, true, true, " " + Tail},
        {"&#150;" + Tail, true, true, "\xE2\x80\x93" + Tail},
        {"&#x96;" + Tail, true, true, "\xE2\x80\x93" + Tail},
        {"&#128;" + Tail, true, true, "\xC2\x80" + Tail},
        {"&#x1F600;" + Tail, true, true, "\xF0\x9F\x98\x80" + Tail},
        // a complete reference decodes at the end of the text too; a cut one stays
        {"&#65;", true, true, "A"},
        {"x&#8226;", true, true, "x\xE2\x80\xA2"},
        {"&#8226;12", true, true,
         "\xE2\x80\xA2"
         "12"},
        {"&#8226;1", true, true, "\xE2\x80\xA2" "1"},
        {"&#x263A;", true, true, "\xE2\x98\xBA"},
        {"&#169;</p>", true, true, "\xC2\xA9</p>"},
        {"cut &#12", true, true, "cut &#12"},
        {"cut &#x", true, true, "cut &#x"},
        {"&#", true, true, "&#"},
        // a letter among the digits: the reference stays and the text after it is copied
        {"&#65a66;" + Tail, true, true, "&#65a66;" + Tail},
        {"&#xZ41;" + Tail, true, true, "&#xZ41;" + Tail},
        {"&#;" + Tail, true, true, "&#;" + Tail},
        // without ";" the number ends after seven decimal or six hexadecimal digits
        {"&#0000065BC", true, true, "ABC"},
        {"&#x000041BC", true, true, "ABC"},
        {"&#00000651", true, true, "A1"},
        // values that are no character become U+FFFD
        {"&#xD800;" + Tail, true, true, "\xEF\xBF\xBD" + Tail},
        {"&#1114112" + Tail, true, true, "\xEF\xBF\xBD" + Tail},
        {"&#xFFFFFF" + Tail, true, true, "\xEF\xBF\xBD" + Tail},
        // the named table comes first, then the rest of the text is decoded after it
        {"&amp;copy; &&copy;", true, true, "&amp;copy; &\xC2\xA9"},
        {"&", true, true, "&"},
        {"&&&&", true, true, "&&&&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHtmlEntities(c.in, c.wide, c.numeric), c.out)
            << c.in << " wide=" << c.wide << " numeric=" << c.numeric;
}

TEST(Entities, DecodeBasicEntities) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"&lt;b&gt;", "<b>"},
        {"&amp;&quot;", "&\""},
        {"&amp;lt;", "&lt;"}, // one pass
        {"&LT;", "&LT;"},
        {"&lt", "&lt"}, // the whole reference must lie inside the text
        {"&quot", "&quot"},
        {"&#60;b&#62;", "<b>"},
        {"&#38;&#34;", "&\""},
        {"&#65;", "&#65;"},
        {"&#00060x", "<x"}, // five digits without ";": reading goes on after them
        {"&#00060;", "<;"}, // the ";" is the sixth byte and not examined
        {"&#060", "<"},     // a number that ends with the text
        {"&#6", "&#6"},
        {"&#", "&#"},
        {"&#;", "&#;"},
        {"&#6a0;", "&#6a0;"},
        {"&copy; &nbsp;", "&copy; &nbsp;"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecodeBasicEntities(in), out) << in;
}

TEST(Entities, BothDecodersInTheMarkupPaintersOrder) {
    // Basic first, then the full decoder: an escaped "&" may start a named reference.
    EXPECT_EQ(DecodeHtmlEntities(DecodeBasicEntities("&lt;b&gt; &amp;copy;"), true, true),
              "<b> \xC2\xA9");
    // The view's order: the full decoder first, so "&amp;copy;" stays "&copy;".
    EXPECT_EQ(DecodeBasicEntities(DecodeHtmlEntities("&lt;b&gt; &amp;copy;", true, true)),
              "<b> &copy;");
}
