/*
 * Checks the string helpers, mostly with tables of inputs and expected results that one loop runs
 * through. The texts are UTF-8 bytes, so many cases pin down what happens to multi-byte letters
 * and to invalid sequences: case conversion must keep the byte length, and replacing must leave
 * unmatched bytes alone. Positions count from 1, with 0 for not found. The tests of unique ids
 * share one counter within the process, so they reset it before they rely on its value.
 */
#include "util/mytool_strings.h"

#include "platform/text.h"
#include "util/myexception.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

// The std::function holds plain functions and lambdas alike; the lambdas fix the extra arguments,
// so that routines with different parameters fit one table.
struct TextCase {
    const char* name;
    std::function<std::string(std::string_view)> fn;
    std::string in;
    std::string out;
};

} // namespace

TEST(Strings, ByteWiseRoutines) {
    // CrLfToCr drops an LF only right after a CR: in "a\r\nb\nc\r\r\n" the LF between b and c
    // stays, and both CRs at the end remain. RemoveLineBreaks takes tabs out too but leaves
    // blanks, which RemoveWhitespace also removes.
    const TextCase cases[] = {
        {"TrimText", TrimText, "\t x \n", "x"},
        {"TrimText", TrimText, "\x01\x1F \r\n", ""},
        {"TrimText", TrimText, "\xC3\xA4 ", "\xC3\xA4"}, // bytes from 128 up are kept
        {"TrimText", TrimText, "a b", "a b"},
        {"RemoveChar", [](std::string_view t) { return RemoveChar(t, ','); }, ",a,,b,", "ab"},
        {"ReplaceChar", [](std::string_view t) { return ReplaceChar(t, '\\', '/'); }, "a\\b\\",
         "a/b/"},
        {"KeepDigits", KeepDigits, "a1-2.3 x4", "1234"},
        {"RemoveLineBreaks", RemoveLineBreaks, "a\tb\r\nc d", "abc d"},
        {"RemoveWhitespace", RemoveWhitespace, " a\tb\r\nc d ", "abcd"},
        {"CrLfToCr", CrLfToCr, "a\r\nb\nc\r\r\n", "a\rb\nc\r\r"},
        {"CollapseDoubleSpaces", CollapseDoubleSpaces, "  a   b c ", " a b c "},
        {"CollapseWhitespace", CollapseWhitespace, "\t a \r\n\n b\t", "a b"},
        {"RightChars", [](std::string_view t) { return RightChars(t, 2); }, "abc", "bc"},
        {"RightChars", [](std::string_view t) { return RightChars(t, 5); }, "abc", "abc"},
        {"RightChars", [](std::string_view t) { return RightChars(t, -1); }, "abc", ""},
        {"LeftChars", [](std::string_view t) { return LeftChars(t, 2); }, "abc", "ab"},
        {"LeftChars", [](std::string_view t) { return LeftChars(t, 9); }, "abc", "abc"},
        {"LeftChars", [](std::string_view t) { return LeftChars(t, 0); }, "abc", ""},
        {"RepeatStr", [](std::string_view t) { return RepeatStr(t, 3); }, "ab", "ababab"},
        {"RepeatStr", [](std::string_view t) { return RepeatStr(t, 0); }, "ab", ""},
        {"IfThenStr", [](std::string_view t) { return IfThenStr(true, t, "no"); }, "yes", "yes"},
        {"IfThenStr", [](std::string_view t) { return IfThenStr(false, t, "no"); }, "yes", "no"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.name << " of «" << c.in << "»";

    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t\r\n"));
    EXPECT_FALSE(IsBlank(" . "));
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
    EXPECT_EQ(CountChar("", ','), 0);
}

TEST(Strings, StartsWithAndPositionsAreOneBased) {
    EXPECT_TRUE(StartsWith("abc", "ab"));
    EXPECT_FALSE(StartsWith("abc", ""));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_FALSE(StartsWith("abc", "AB"));

    struct {
        std::string sub, text;
        // A start below 1 counts as 1, and a start past the end finds nothing. The result is a
        // position in the whole text, not relative to the start: "cb" from 2 in "abcb" gives 3.
        int start, pos;
    } posFrom[] = {
        {"b", "abcb", 1, 2}, {"b", "abcb", 0, 2},  {"b", "abcb", -5, 2},    {"b", "abcb", 3, 4},
        {"b", "abcb", 4, 4}, {"b", "abcb", 5, 0},  {"x", "abcb", 1, 0},     {"", "abc", 1, 0},
        {"b", "", 1, 0},     {"cb", "abcb", 2, 3}, {"abcbx", "abcb", 1, 0},
    };
    for (const auto& c : posFrom)
        EXPECT_EQ(PosFrom(c.sub, c.text, c.start), c.pos)
            << c.sub << " in " << c.text << " from " << c.start;

    EXPECT_EQ(LastPos("ab", "abxab"), 4);
    EXPECT_EQ(LastPos("a", "a"), 1);
    EXPECT_EQ(LastPos("q", "abxab"), 0);
    EXPECT_EQ(LastPos("", "abc"), 0);

    // Matches do not overlap: "aaaa" holds "aa" twice, at 1 and 3, and "aaa" only once. An empty
    // search text counts as 0.
    EXPECT_EQ(CountSubstr("aaaa", "aa"), 2);
    EXPECT_EQ(CountSubstr("aaa", "aa"), 1);
    EXPECT_EQ(CountSubstr("a-b-c", "-"), 2);
    EXPECT_EQ(CountSubstr("abc", ""), 0);
}

// CR, LF and tab each end a line, and just one of them is removed, so "a\r\nb" leaves "\nb" and
// the next cut yields an empty line. The text itself is shortened; without a separator it ends up
// empty.
TEST(Strings, CutFirstLineRemovesOneSeparator) {
    struct {
        std::string text, line, rest;
    } cases[] = {
        {"a\r\nb", "a", "\nb"}, {"a\tb\tc", "a", "b\tc"}, {"\nb", "", "b"}, {"abc", "abc", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CutFirstLine(text), c.line) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }

    // Walking the words of a search text.
    std::string search = "one\t\ntwo\n \n", word;
    std::vector<std::string> words;
    while (TakeFirstLine(search, word))
        words.push_back(word);
    EXPECT_EQ(words, (std::vector<std::string>{"one", "", "two"}));
    std::string blank = " ";
    EXPECT_FALSE(TakeFirstLine(blank, word));
}

// The range is clipped to the text, not shifted: start -3 with count 5 covers -3 to 1, so only the
// first character is filled. Start 4 with count 9 fills 4 and 5, and the text does not grow.
TEST(Strings, FillCharsStaysInsideTheText) {
    struct {
        int start, count;
        std::string out;
    } cases[] = {
        {2, 3, "a***e"}, {1, 5, "*****"}, {2, 0, "abcde"}, {2, -3, "abcde"},
        {4, 9, "abc**"}, {7, 2, "abcde"}, {0, 2, "*bcde"}, {-3, 5, "*bcde"},
    };
    for (const auto& c : cases) {
        std::string text = "abcde";
        FillChars(text, '*', c.start, c.count);
        EXPECT_EQ(text, c.out) << c.start << "," << c.count;
    }
}

TEST(Strings, SmallIntegerHelpers) {
    EXPECT_EQ(ClampInt(5, 1, 10), 5);
    EXPECT_EQ(ClampInt(-5, 1, 10), 1);
    EXPECT_EQ(ClampInt(50, 1, 10), 10);
    EXPECT_EQ(ClampInt(5, 10, 1), 1); // low > high: high wins
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_EQ(IntMax(-3, 2), 2);
    // Values beyond 32 bits show that nothing is cut to an int on the way.
    EXPECT_EQ(Int64Max(int64_t(1) << 40, 3), int64_t(1) << 40);
    EXPECT_EQ(Int64Min(-(int64_t(1) << 40), 3), -(int64_t(1) << 40));
}

TEST(Strings, SecondsFromNowIsAbsolute) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // The helper is called after now was taken, hence the tolerance of one second. Past and future
    // both give a positive count.
    EXPECT_NEAR(double(SecondsFromNow(now - seconds(90))), 90, 1);
    EXPECT_NEAR(double(SecondsFromNow(now + seconds(90))), 90, 1);
    // Fractions of a second are dropped, so 300 ms counts as 0.
    EXPECT_EQ(SecondsFromNow(now - milliseconds(300)), 0);
}

// Characters other than digits are skipped. A minus counts only if nothing but blanks stands
// before it: "- 1 2" is -12, but "a-5" is 5. Without digits, or beyond the 32-bit range, the
// default is returned. Leading zeros do not count towards an overflow.
TEST(Strings, DigitsToIntDef) {
    struct {
        std::string text;
        int32_t out;
    } cases[] = {
        {"12a34", 1234},
        {"-5", -5},
        {"  -5", -5},
        {"a-5", 5},
        {"- 1 2", -12},
        {"", 77},
        {"abc", 77},
        {"99999999999", 77},
        {"2147483647", INT32_MAX},
        {"-2147483647", -INT32_MAX},
        {"2147483648", 77},
        {"000000000000042", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitsToIntDef(c.text, 77), c.out) << c.text;
    EXPECT_EQ(DigitsToInt("x"), 0);
    EXPECT_EQ(DigitsToInt("x7"), 7);
}

// Only the low 32 bits are kept and read as signed, so "1FFFFFFFF" becomes FFFFFFFF, which is -1.
// The prefixes $ and 0x may follow each other, and a prefix without digits gives 0.
TEST(Strings, HexToInt) {
    struct {
        std::string text;
        int32_t out;
    } cases[] = {
        {"$1F", 31},      {"0x1f", 31},      {"1F", 31},       {"0X1F", 31},
        {"", 0},          {"$", 0},          {"ff", 255},      {"7FFFFFFF", INT32_MAX},
        {"FFFFFFFF", -1}, {"1FFFFFFFF", -1}, {"100000000", 0}, // more than 8 digits wrap around
        {"$0x10", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToInt(c.text), c.out) << c.text;

    // Unlike DigitsToInt, this conversion skips nothing: a blank, a sign or a trailing letter
    // raises the error.
    for (const char* bad : {"1G", "0x 1", "-1", "12h"})
        EXPECT_THROW(HexToInt(bad), EConvertError) << bad;
    try {
        HexToInt("1g2");
        FAIL();
    } catch (const Exception& e) {
        // The message names the first offending character, in upper case, and not the whole text.
        EXPECT_EQ(e.Message(), "\"G\" is an invalid integer");
    }
}

// The red and blue bytes change places: "112233" becomes 0x332211. With only four digits the blue
// part is 0, digits after the sixth are ignored, and invalid digits give 0 rather than an
// exception.
TEST(Strings, HtmlColorToColor) {
    EXPECT_EQ(HtmlColorToColor("112233"), 0x332211);
    EXPECT_EQ(HtmlColorToColor("ff0000"), 0x0000FF);
    EXPECT_EQ(HtmlColorToColor("0000FF"), 0xFF0000);
    EXPECT_EQ(HtmlColorToColor("zz0000"), 0);
    EXPECT_EQ(HtmlColorToColor(""), 0);
    EXPECT_EQ(HtmlColorToColor("1122"), 0x2211);
    EXPECT_EQ(HtmlColorToColor("11223344"), 0x332211);
}

TEST(Strings, CaseConversionOfLetters) {
    struct {
        std::string upper, lower;
    } pairs[] = {
        {"ABC XYZ", "abc xyz"},
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"}, // ÄÖÜ / äöü
        {"\xCE\x91\xCE\xA3\xCE\xA9", "\xCE\xB1\xCF\x83\xCF\x89"}, // ΑΣΩ / ασω
        {"\xD0\x90\xD0\xAF\xD0\x81", "\xD0\xB0\xD1\x8F\xD1\x91"}, // АЯЁ / аяё
        {"M\xC3\x9C"
         "NCHEN 1",
         "m\xC3\xBC"
         "nchen 1"}, // MÜNCHEN
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(FastLowerCase(p.upper), p.lower) << p.upper;
        EXPECT_EQ(FastUpperCase(p.lower), p.upper) << p.lower;
    }
    // This stands outside the pairs because it does not reverse: the lower case of the capital is
    // the ordinary sigma.
    EXPECT_EQ(FastUpperCase("\xCF\x82"), "\xCE\xA3"); // final sigma ς to Σ
    EXPECT_EQ(FastLowerCase("\xC3\xA4"), "\xC3\xA4");
}

// A letter whose counterpart has another UTF-8 length stays as it is: the Kelvin sign has 3 bytes
// and k has 1. Invalid bytes are copied, while valid letters next to them are still converted, as
// the A before \xFF shows.
TEST(Strings, CaseConversionKeepsByteLengths) {
    struct {
        const char* what;
        std::string in, lower, upper;
    } cases[] = {
        {"sharp s", "\xC3\x9F", "\xC3\x9F", "\xC3\x9F"},
        {"capital sharp s (3 bytes, ß has 2)", "\xE1\xBA\x9E", "\xE1\xBA\x9E", "\xE1\xBA\x9E"},
        {"Kelvin sign (k has 1 byte)", "\xE2\x84\xAA", "\xE2\x84\xAA", "\xE2\x84\xAA"},
        {"dotless i (I has 1 byte)", "\xC4\xB1", "\xC4\xB1", "\xC4\xB1"},
        {"I with dot (i has 1 byte)", "\xC4\xB0", "\xC4\xB0", "\xC4\xB0"},
        {"Georgian Mtavruli, same length", "\xE1\xB2\x90", "\xE1\x83\x90", "\xE1\xB2\x90"},
        {"beyond the basic plane", "\xF0\x90\x90\x80", "\xF0\x90\x90\x80", "\xF0\x90\x90\x80"},
        {"invalid bytes are kept", "A\xFF\xC3(\xC3", "a\xFF\xC3(\xC3", "A\xFF\xC3(\xC3"},
        {"encoded surrogate is kept", "A\xED\xA0\x80", "a\xED\xA0\x80", "A\xED\xA0\x80"},
        {"overlong is kept", "\xC1\x81\xC3\x84", "\xC1\x81\xC3\xA4", "\xC1\x81\xC3\x84"},
        {"cut sequence at the end", "\xC3\x84\xE2\x82", "\xC3\xA4\xE2\x82", "\xC3\x84\xE2\x82"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FastLowerCase(c.in), c.lower) << c.what;
        EXPECT_EQ(FastUpperCase(c.in), c.upper) << c.what;
    }

    // Every unit of the basic plane, alone and in a text.
    std::string all;
    // Surrogates are left out, since they have no valid UTF-8 form.
    for (uint32_t u = 0x80; u < 0x10000; ++u)
        if (u < 0xD800 || u > 0xDFFF)
            AppendUtf8(all, u);
    EXPECT_EQ(FastLowerCase(all).size(), all.size());
    EXPECT_EQ(FastUpperCase(all).size(), all.size());
    // The UTF-8 and UTF-16 routines must agree on every unit, so a change to the mapping of one
    // has to reach the other.
    EXPECT_EQ(Utf8ToUtf16(FastLowerCase(all)), FastLowerCaseUtf16(Utf8ToUtf16(all)));
}

TEST(Strings, LowerCaseOfUtf16Units) {
    EXPECT_EQ(LowerCaseUnit(u'A'), u'a');
    EXPECT_EQ(LowerCaseUnit(u'\u00C4'), u'\u00E4');
    EXPECT_EQ(LowerCaseUnit(u'\u0391'), u'\u03B1');
    // The Kelvin sign stays here as well, although k would fit in one unit; otherwise the UTF-8
    // routine would give a different result.
    EXPECT_EQ(LowerCaseUnit(u'\u212A'), u'\u212A');
    EXPECT_EQ(LowerCaseUnit(u'\xD801'), u'\xD801');
    EXPECT_EQ(FastLowerCaseUtf16(u"X\u00DC\u042F\U00010400"), u"x\u00FC\u044F\U00010400");
}

// The search runs from left to right and goes on behind each match, so "aaa" with "aa" to "b"
// gives "ba". An empty search text changes nothing. Ignoring case covers Latin, Greek and Cyrillic
// letters, but pairs single letters only.
TEST(Strings, ReplaceAll) {
    struct {
        std::string text, oldText, newText;
        bool ignoreCase;
        std::string out;
    } cases[] = {
        {"aaa", "aa", "b", false, "ba"},
        {"Hello HELLO", "hello", "x", true, "x x"},
        {"Hello HELLO", "hello", "x", false, "Hello HELLO"},
        {"abc", "", "x", true, "abc"},
        {"abc", "abcd", "x", false, "abc"},
        {"a.b.c", ".", "", false, "abc"},
        {"a.b", ".", "::", false, "a::b"},
        {"x12X12", "12", "#", true, "x#X#"}, // digits only compare exactly
        {"Gr\xC3\x9C\xC3\x9F"
         "e GR\xC3\xBC\xC3\x9F"
         "E",
         "gr\xC3\xBC\xC3\x9F"
         "e",
         "_", true, "_ _"}, // Grüße
        {"STRASSE Stra\xC3\x9F"
         "e",
         "\xC3\x9F", "ss", true, "STRASSE Strasse"},
        {"STRASSE",
         "stra\xC3\x9F"
         "e",
         "x", true, "STRASSE"}, // ß never matches SS
        {"Stra\xC3\x9F"
         "e",
         "SS", "x", true,
         "Stra\xC3\x9F"
         "e"},
        {"\xCE\x91\xCE\xB1 \xD0\x96\xD0\xB6", "\xCE\xB1", "a", true, "aa \xD0\x96\xD0\xB6"},
        // Unmatched parts keep their case and their bytes, also invalid ones.
        {"\xFF\xC3 \xC3\x84X\xFF", "\xC3\xA4x", "!", true, "\xFF\xC3 !\xFF"},
        {"\xFF\xFF\xFF\xC3\xA4", "\xC3\x84", "<\xC3\xA4>", true, "\xFF\xFF\xFF<\xC3\xA4>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.oldText, c.newText, c.ignoreCase), c.out)
            << "«" << c.text << "» «" << c.oldText << "» -> «" << c.newText << "»";
        // The core routine has to give the same result as the public one for each case.
        EXPECT_EQ(ReplaceAllCore(c.text, c.oldText, c.newText, c.ignoreCase), c.out);
    }
}

// An id is the prefix, a stamp of 17 digits and a counter without leading zeros; the reset makes
// the counter known.
TEST(Strings, UniqueIdHasStampAndCounter) {
    ResetUniqueIdCounter();
    const std::string a = UniqueId("pre"), b = UniqueId("pre");
    const auto allDigits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A wrong length ends the test here, before substr and stoi rely on the layout.
    ASSERT_EQ(a.size(), 3u + 17 + 1) << a;
    EXPECT_TRUE(a.starts_with("pre")) << a;
    EXPECT_TRUE(allDigits(a.substr(3))) << a;
    EXPECT_EQ(a.back(), '2'); // the first id after the start-up ends in 2
    EXPECT_EQ(b.back(), '3');
    EXPECT_NE(a, b);
    // Behind the prefix, the month stands at offset 4 of the stamp and the hour at offset 8.
    const int month = std::stoi(a.substr(3 + 4, 2)), hour = std::stoi(a.substr(3 + 8, 2));
    EXPECT_TRUE(month >= 1 && month <= 12) << a;
    EXPECT_TRUE(hour >= 0 && hour <= 23) << a;
}

TEST(Strings, UniqueIdCounterWrapsAndIsThreadSafe) {
    ResetUniqueIdCounter();
    // Counting starts at 2 after the reset, so these 999997 calls use up 2 to 999998. The next id
    // carries 999999, and the one after it wraps to 1.
    for (int i = 0; i < 999997; ++i)
        UniqueId("");
    EXPECT_EQ(UniqueId("").substr(17), "999999");
    EXPECT_EQ(UniqueId("").substr(17), "1");

    ResetUniqueIdCounter();
    constexpr int threads = 4, each = 500;
    // The outer vector has its full size before the threads start, and each thread appends to its
    // own list, so the counter behind UniqueId is what the threads share.
    std::vector<std::vector<std::string>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&ids, t] {
            for (int i = 0; i < each; ++i)
                ids[t].push_back(UniqueId("x"));
        });
    for (auto& w : workers)
        w.join();
    // Only the counters are compared, behind one prefix character and 17 stamp digits; differing
    // stamps could otherwise hide a counter handed out twice. All 2000 must differ.
    std::set<std::string> counters;
    for (const auto& list : ids)
        for (const auto& id : list)
            counters.insert(id.substr(18));
    EXPECT_EQ(counters.size(), size_t(threads * each));
}

// The result is the length of the sequence at the given position, or 0 if it is not well formed.
// Overlong forms such as E0 9F BF, surrogates such as ED A0 80 and values above U+10FFFF such as
// F4 90 80 80 are refused, while ED 9F BF, just below the surrogates, passes.
TEST(Strings, WellFormedUtf8Length) {
    struct {
        std::string bytes;
        size_t len;
    } cases[] = {
        {"a", 1},
        {"\xC3\xA4", 2},
        {"\xE2\x82\xAC", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},
        {"\xC3", 0},
        {"\xC0\x80", 0},
        {"\xC1\xBF", 0},
        {"\xE0\x80\x80", 0},
        {"\xE0\x9F\xBF", 0},
        {"\xED\xA0\x80", 0},
        {"\xED\x9F\xBF", 3},
        {"\xF0\x8F\xBF\xBF", 0},
        {"\xF4\x90\x80\x80", 0},
        {"\xF5\x80\x80\x80", 0},
        {"\x80", 0},
        {"\xE2\x82", 0},
        {"\xE2(\xAC", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WellFormedUtf8Length(c.bytes, 0), c.len) << testing::PrintToString(c.bytes);
    // A position at the end of the text gives 0 as well.
    EXPECT_EQ(WellFormedUtf8Length("ab", 2), 0u);
}
