// The regular-expression helpers on UTF-8 text: case ignored, byte positions, all matches,
// replacing, and the error box.
#include <gtest/gtest.h>

#include <thread>

#include "util/myregex.h"
#include "util/mytool_regex.h"
#include "util/mytool_seams.h"

namespace {

// Records what the error box would show while the test runs.
class TErrorBox {
public:
    // The handler keeps a pointer to this object, so the box must live as long as calls can
    // arrive. The hook is shared by the whole program: a second box would take over the calls of
    // the first.
    TErrorBox() {
        UtilitySeams().MessageDialog = [this](const std::string& title, const std::string& text) {
            Title = title;
            Text = text;
            ++Shown;
        };
    }
    // Clears the hook before the captured pointer goes stale. It sets null and does not bring back
    // an earlier handler, so boxes must not be nested.
    ~TErrorBox() { UtilitySeams().MessageDialog = nullptr; }
    std::string Title, Text;
    int Shown = 0;
};

// Position and length start at 0, a position that no result has, so a -1 seen in a test was
// written by RegexFind and is not a leftover.
struct TFind {
    std::int32_t Position = 0, Length = 0;
    bool Result = false;
};

// Result says whether the expression could be run, not whether it was found: a search without a
// match gives true with position -1. The last argument keeps the error box closed.
TFind Find(std::string_view text, std::string_view pattern) {
    TFind f;
    f.Result = RegexFind(text, pattern, f.Position, f.Length, false);
    return f;
}

// Positions count bytes from 1, although the matcher itself counts UTF-16 units. In the text of x,
// a four-byte character and y, the "y" is unit 4 but byte 6. Some literals are split in two
// because a \x escape takes in every hex digit that follows, so the "b" of "ber" would otherwise
// become part of the number.
TEST(RegexHelpers, FindIgnoresCaseAndCountsBytes) {
    const struct {
        const char* Text;
        const char* Pattern;
        std::int32_t Position, Length;
    } cases[] = {
        {"abc", "B", 2, 1},
        {"ABC", "b", 2, 1},
        {"a\xC3\xBC", "\xC3\xBC", 2, 2},
        {"\xC3\x9C"
         "ber",
         "\xC3\xBC"
         "B",
         1, 3},                             // "Üb" found by "üB"
        {"x\xF0\x9F\x98\x80y", "y", 6, 1},  // a character beyond the basic plane
        {"x\xF0\x9F\x98\x80y", ".y", 6, 1}, // "." took half the character: no cut in it
        {"x\xFF"
         "a",
         "a", 3, 1}, // a byte that is not UTF-8 stays one byte
        {"abc", "x", -1, -1},
        {"abc", "x*", -1, -1},     // the first match is empty
        {"123 abc", "\\D+", 4, 4}, // escaped letters keep their case
        {"ab cd", "\\W", 3, 1},
        {"ab cd", "\\Bb", 2, 1},
        {"a1 b2 c", "Regex( [a-z]\\d )", 3, 4}, // the caller's text between the brackets
        {"a1 b2", "  REGEX (\\d)  ", 2, 1},
        {"regex(1)", "regex()", 1, 5}, // nothing between: the pattern as it is
        {"regex", "regex", 1, 5},
    };
    for (const auto& c : cases) {
        const TFind f = Find(c.Text, c.Pattern);
        EXPECT_TRUE(f.Result) << c.Pattern;
        EXPECT_EQ(f.Position, c.Position) << c.Pattern << " in " << c.Text;
        EXPECT_EQ(f.Length, c.Length) << c.Pattern << " in " << c.Text;
    }
    // An empty pattern counts as nothing found and not as an error; the unclosed bracket below is
    // what makes the result false.
    const TFind empty = Find("abc", "");
    EXPECT_TRUE(empty.Result);
    EXPECT_EQ(empty.Position, -1);
    const TFind bad = Find("abc", "(");
    EXPECT_FALSE(bad.Result);
    EXPECT_EQ(bad.Position, -1);
    EXPECT_EQ(bad.Length, -1);
}

// The search ignores case, but the result is cut from the caller's text, so "world" returns
// "World". No match, an empty match and a broken pattern all return an empty string, and a caller
// cannot tell them apart here.
TEST(RegexHelpers, FirstMatchKeepsTheCallersCase) {
    EXPECT_EQ(RegexFirstMatch("Hello World", "world", false), "World");
    EXPECT_EQ(RegexFirstMatch("Gr\xC3\x9C\xC3\x9F", "\xC3\xBC.", false), "\xC3\x9C\xC3\x9F");
    EXPECT_EQ(RegexFirstMatch("abc", "x*", false), "");
    EXPECT_EQ(RegexFirstMatch("abc", "[", false), "");
    EXPECT_EQ(RegexFirstMatch("id=42;", "regex(\\d+)", false), "42");
}

// Every match ends with a line break, the last one included, and an empty match gives an empty
// line: "x*" matches at the three positions of "ab" and yields three.
TEST(RegexHelpers, MatchAllListsEveryMatch) {
    EXPECT_EQ(RegexMatchAll("a1b22", "[0-9]+", false), "1\r\n22\r\n");
    EXPECT_EQ(RegexMatchAll("aAbA", "a", false), "a\r\nA\r\nA\r\n");
    EXPECT_EQ(RegexMatchAll("ab", "x*", false), "\r\n\r\n\r\n");
    EXPECT_EQ(RegexMatchAll("abc", "x", false), "");
    EXPECT_EQ(RegexMatchAll("abc", "", false), "");
    EXPECT_EQ(RegexMatchAll("abc", "a(", false), "");
    // The class takes one UTF-16 unit at a time, so each of these characters is matched twice. The
    // first half yields the whole character and the second an empty line, which makes four lines.
    EXPECT_EQ(RegexMatchAll("\xF0\x9F\x98\x80"
                            "a\xF0\x9F\x98\x81",
                            "[^a]", false),
              "\xF0\x9F\x98\x80\r\n\r\n\xF0\x9F\x98\x81\r\n\r\n");   // each character once
    EXPECT_EQ(RegexMatchAll("x regex(1)", "regex(\\d)", false), ""); // no unwrapping here
}

// "$0" stands for the matched text in its own case, so "b" turns "ABCb" into "A[B]C[b]". "$1" and
// a lone "$" are copied as they are. An empty pattern changes nothing, while one that matches
// empty text inserts the template at each position.
TEST(RegexHelpers, ReplaceAllSubstitutesTheMatch) {
    const struct {
        const char* Text;
        const char* Pattern;
        const char* Template;
        const char* Expected;
    } cases[] = {
        {"ABCb", "b", "[$0]", "A[B]C[b]"},
        {"abc", "x", "[$0]", "abc"},
        {"abc", "", "[$0]", "abc"},
        {"abc", "b", "", "ac"},
        {"abc", "b", "$0$0 $1 $", "abb $1 $c"}, // only "$0" is special
        {"ab", "x*", "-", "-a-b-"},             // empty matches between characters
        {"a\xC3\xA4"
         "b",
         "\xC3\x84", "<$0>", "a<\xC3\xA4>b"},
        {"\xFF"
         "ab\xFF",
         "b", "B",
         "\xFF"
         "aB\xFF"}, // bytes that are not UTF-8 stay
        {"x\xF0\x9F\x98\x80y", "y", "Z", "x\xF0\x9F\x98\x80Z"},
        {"a1 b22", "(\\d)\\d*", "#", "a# b#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegexReplaceAll(c.Text, c.Pattern, c.Template, false), c.Expected)
            << c.Pattern << " in " << c.Text;
}

// A broken expression gives the input back unchanged whether or not the box is wanted. The box
// text differs from the exception's: it starts with the code, writes "REGEX" in capitals and
// leaves out the position.
TEST(RegexHelpers, ErrorsLeaveTheTextAndShowTheBoxOnRequest) {
    TErrorBox box;
    EXPECT_EQ(RegexReplaceAll("abc", "(", "x", false), "abc");
    EXPECT_EQ(box.Shown, 0);
    EXPECT_EQ(RegexReplaceAll("abc", "(", "x", true), "abc");
    EXPECT_EQ(box.Shown, 1);
    EXPECT_EQ(box.Title, "Error executing regular expression");
    EXPECT_EQ(box.Text, "Error #103: REGEX compile: ParseReg: unmatched ()\r\n\r\nREGEX:\r\n"
                        "<b>(</b>");
    // The pattern is escaped for the markup it is shown in.
    EXPECT_EQ(RegexMatchAll("abc", "<b>(&", true), "");
    EXPECT_EQ(box.Text, "Error #103: REGEX compile: ParseReg: unmatched ()\r\n\r\nREGEX:\r\n"
                        "<b>&lt;b&gt;(&amp;</b>");
    std::int32_t position = 0, length = 0;
    // The box shows the pattern as the caller wrote it, with the "regex( )" around it, although
    // the error is in the part between the brackets.
    EXPECT_FALSE(RegexFind("abc", "regex(a{3,2})", position, length, true));
    EXPECT_EQ(box.Text, "Error #124: REGEX compile: braces {} min param greater then max\r\n\r\n"
                        "REGEX:\r\n<b>regex(a{3,2})</b>");
    EXPECT_EQ(box.Shown, 3);
}

// Code 9999 replaces the usual "Error #" line with an explanation. The 2000 passes of the bracket
// are well beyond the guard, and the text must come back whole. RegexFirstMatch fails in the same
// way and opens the second box.
TEST(RegexHelpers, TheRecursionGuardGetsItsOwnMessage) {
    TErrorBox box;
    const std::string text(2000, 'a');
    EXPECT_EQ(RegexReplaceAll(text, "(a)*", "x", true), text);
    EXPECT_EQ(box.Text, "The following regular expression exceeded internal memory limits. "
                        "Please check your regular expression for massive backtracking which may "
                        "be the cause of that problem.\r\n\r\nREGEX:\r\n<b>(a)*</b>");
    EXPECT_EQ(RegexFirstMatch(text, "(a)*", true), "");
    EXPECT_EQ(box.Shown, 2);
}

TEST(RegexHelpers, NoBoxOffTheMainThread) {
    TErrorBox box;
    std::string result;
    std::thread worker([&result] { result = RegexReplaceAll("abc", "(", "x", true); });
    // The worker writes to a local variable by reference, so it must be finished before result and
    // the counter are read.
    worker.join();
    EXPECT_EQ(result, "abc");
    EXPECT_EQ(box.Shown, 0);
    // Without a task dialog nothing is shown, and nothing fails.
    UtilitySeams().MessageDialog = nullptr;
    // Back on the main thread the box is allowed, but the hook is empty and has to be tested
    // before it is called.
    EXPECT_EQ(RegexReplaceAll("abc", "(", "x", true), "abc");
}

TEST(RegexHelpers, BuildingBlocks) {
    // A letter after a backslash keeps its case, as "\W" and "\w" are opposites. In "\\C" the
    // first backslash escapes the second, so the "C" is an ordinary letter and is lowered.
    EXPECT_EQ(LowerCasePattern(u"AB\\W\\D\\\\C\u00C4"), u"ab\\W\\D\\\\c\u00E4");
    EXPECT_EQ(LowerCasePattern(u"A\\"), u"a\\");
    EXPECT_EQ(UnwrapRegexTerm("Regex( [0-9]+ )"), " [0-9]+ ");
    // The cut runs from the first opening bracket to the last closing one, without pairing them.
    EXPECT_EQ(UnwrapRegexTerm("regex(a)(b)"), "a)(b");
    EXPECT_EQ(UnwrapRegexTerm("regexp(a)"), "regexp(a)");
    EXPECT_EQ(UnwrapRegexTerm("regex (a"), "regex (a");
    EXPECT_EQ(UnwrapRegexTerm("x regex(a)"), "x regex(a)");
    TMyRegex regex;
    // Every modifier is first set to the opposite of what is expected below, so one that
    // SetRegexModifiers left alone would show.
    regex.SetIgnoreCase(true);
    regex.SetCyrillicRange(true);
    regex.SetDotMatchesAll(false);
    regex.SetGreedy(false);
    regex.SetMultiLine(true);
    regex.SetExtended(true);
    SetRegexModifiers(regex);
    EXPECT_FALSE(regex.IgnoreCase());
    EXPECT_FALSE(regex.CyrillicRange());
    EXPECT_TRUE(regex.DotMatchesAll());
    EXPECT_TRUE(regex.Greedy());
    EXPECT_FALSE(regex.MultiLine());
    EXPECT_FALSE(regex.Extended());
    EXPECT_FALSE(ReportRegexError(false, regex, "x", true));
}

} // namespace
