// The regular-expression syntax: which expressions compile, and every compile error with the
// position (expression characters consumed) where it is raised.
#include <gtest/gtest.h>

#include "regex_test_util.h"

namespace {

// Position counts UTF-16 characters, not the bytes of the UTF-8 text: a Cyrillic letter written
// here as two bytes counts once, which is why the reversed range is reported at 9.
struct TErrorCase {
    const char* Expression;
    int Code;
    int Position;
};

TEST(RegexCompile, ErrorsAndTheirPositions) {
    // An error is raised as soon as it is certain, so the position is often before the end. In
    // "\\x{12345}" the fifth digit is one too many, at 8 characters; in "a{123456789}" the ninth
    // digit is, at 11. "a{3,2}" is wrong only once both numbers are known and the brace is closed,
    // at 6.
    const TErrorCase cases[] = {
        // Escapes.
        {"\\p{L}", 101, 2},
        {"\\0", 101, 2},
        {"\\G", 101, 2},
        {"[\\b]", 101, 3},
        {"[\\1]", 101, 3},
        {"a\\", 116, 2},
        {"[a\\", 110, 3},
        {"\\c", 117, 2},
        {"\\c1", 117, 3},
        {"\\x", 111, 2},
        {"\\x4", 111, 3},
        {"\\x{41", 111, 5},
        {"\\xG1", 108, 3},
        {"\\x{4G}", 108, 5},
        {"\\x{12345}", 112, 8},
        // Brackets.
        {"a(", 103, 2},
        {"(?=ab", 103, 5},
        {"(?<!ab", 103, 6},
        {"a)", 104, 1},
        {"(a))", 104, 3},
        {"a|b)", 104, 3},
        // Quantifiers.
        {"\\b+", 106, 2},
        {"(a*)*", 106, 4},
        {"^*", 106, 1},
        {"(a|)+", 106, 4},
        {"a**", 107, 2},
        {"a*?*", 107, 3},
        {"a{2}{3}", 107, 4},
        {"*a", 115, 1},
        {"a|?", 115, 3},
        {"(+)", 115, 2},
        {"(ab){2}+", 131, 8},
        {"(ab)?+", 131, 6},
        // Braces.
        {"a{,2}", 121, 2},
        {"a{x}", 121, 2},
        {"a{", 121, 2},
        {"x{", 121, 2},
        {"a{2", 121, 3},
        {"a{2,x}", 121, 4},
        {"a{123456789}", 122, 11},
        {"a{3,2}", 124, 6},
        // Classes.
        {"[z-a]", 109, 4},
        {"(?-r)[\xD0\xB0-\xD0\xAF]", 109, 9}, // the reversed Cyrillic range needs r
        {"[abc", 113, 4},
        {"[]", 113, 2},
        {"[a-\\d]", 118, 5},
        {"[a-\\W]", 118, 5},
        // "(?" constructs.
        {"(?)", 120, 3},
        {"(?$)", 120, 3},
        {"(?#abc", 125, 6},
        {"(?i:abc)", 127, 4},
        {"(?q)", 127, 3},
        {"(?i", 127, 3},
        {"(?R", 132, 3},
        {"(?Rx)", 132, 4},
        {"(?1x)", 132, 4},
        {"(?90)", 133, 4},
        {"(?123)", 133, 5},
        // Named groups.
        {"(?P<abc", 140, 7},
        {"(?P<1x>x)", 141, 5},
        {"(?P<a-b>x)", 141, 6},
        {"(?P<>x)", 141, 5},
        {"(?P=zz)", 142, 7},
        {"(?P>zz)(?P<zz>a)", 142, 7}, // a call needs a group defined before it
        {"(?&zz)", 142, 6},
        {"(?P<n>a)(?P<n>b)", 143, 14},
        {"(?'n'a)(?P<n>b)", 143, 13},
        // Lookaround.
        {"(?=)", 150, 3},
        {"(?=a", 150, 3},
        {"(?=y)x", 154, 5},
        {"x(?=y)z", 154, 6},
        {"(?<=)", 152, 4},
        {"(?<!)", 152, 4},
        {"(?<x)", 152, 4},
        {"(?<name>x)", 152, 4},
        {"(?<!a+)c", 153, 7},
        {"(?<!a|b)c", 153, 8},
        {"(?<!(a)\\1)c", 153, 10},
        {"c(?<=a)", 154, 5},
        {"c(?<!a)", 154, 5},
        {"(?<![b-a])c", 109, 8}, // an error inside the lookbehind, at its place
    };
    for (const auto& c : cases) {
        TMyRegex r;
        // Setting the expression stands outside the try block: it is the compile that reports the
        // error.
        r.SetExpression(U(c.Expression));
        try {
            r.Compile();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.Expression << " compiles";
        } catch (const EMyRegex& e) {
            EXPECT_EQ(e.ErrorCode(), c.Code) << c.Expression;
            // The position is available from the exception and from the object that failed, and
            // both must agree. The message joins the text for the code with it, ending for example
            // in " (pos 2)".
            EXPECT_EQ(e.ErrorPosition(), c.Position) << c.Expression;
            EXPECT_EQ(r.ErrorPosition(), c.Position) << c.Expression;
            EXPECT_EQ(std::string(e.what()), Utf16ToUtf8(r.ErrorText(c.Code)) + " (pos " +
                                                 std::to_string(c.Position) + ")")
                << c.Expression;
        }
    }
}

TEST(RegexCompile, EdgeCasesThatCompile) {
    // Many of these are neighbours of a failing case above. Eight digits in a brace pass where
    // nine do not, "\\b?" passes where "\\b+" does not, and "(?89)" passes where "(?90)" does not.
    // A call by number and a back reference by name may stand before their group; a call by name
    // may not. A "]" right after the opening bracket or its "^" is a member of the class.
    const char* cases[] = {
        "{x}",
        "a}",
        "]",
        "\\b?",
        "(?:)??x",
        "(?:)?",
        "(a?)\\1*",
        "[]a]",
        "[^]a]",
        "[a-]",
        "[-a]",
        "\\cM",
        "\\x41",
        "\\x{41}",
        "\\x{}",
        "\\x{FFFF}",
        "a{2,}",
        "a{0}",
        "a{0,0}",
        "a{12345678}",
        "(?i)a",
        "(?-i)a",
        "(?imsxgr)",
        "(?#)",
        "x(?=y)",
        "x(?!y)",
        "(?<=ab)c",
        "(?<!ab)c",
        "(?<!\\b)c",
        "(?<!a{3})c",
        "(?R)",
        "(?0)",
        "(?1)(a)",
        "(?89)",
        "\\_",
        "\\-\\ \\#",
        "a|",
        "|",
        "()",
        "(?P<n>a)(?P=n)",
        "(?P=n)(?P<n>a)",
        "(?P<n>a)(?&n)",
        "(?'n'a)(?P>n)",
        "a++",
        "a?+",
        "a{1,2}+",
        "(ab)*+",
        "(ab)++",
        "\\z\\Z\\A",
        "\xD0\xB0-",
        "[\xD0\xB0-\xD0\xAF]",
    };
    for (const char* c : cases)
        EXPECT_EQ(CompileError(c), 0) << c;
}

TEST(RegexCompile, EightyNineBracketsFitANinetiethDoesNot) {
    // Plain and "(?:" brackets alternate, 45 of the one and 44 of the other, so the limit is shown
    // to count both kinds and not just the numbered groups.
    std::u16string groups;
    for (int i = 0; i < 89; ++i)
        groups += (i % 2) ? u"(?:a)" : u"(a)";
    TMyRegex r;
    r.SetExpression(groups);
    EXPECT_NO_THROW(r.Compile());
    r.SetExpression(groups + u"(b)");
    try {
        r.Compile();
        // Reached only when the ninetieth bracket compiles, which would otherwise pass unnoticed.
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_EQ(e.ErrorCode(), 102);
    }
}

TEST(RegexCompile, ErrorPositionAfterACompileIsTheWholeExpression) {
    TMyRegex r;
    r.SetExpression(u"a(b)c");
    r.Compile();
    // After success the position is the length of the expression, 5 characters here.
    EXPECT_EQ(r.ErrorPosition(), 5);
}

TEST(RegexCompile, NamedGroupsAreNumberedWithTheOthers) {
    TMyRegex r;
    // Numbers follow the opening brackets: (a) is 1, "first" 2, "second" 3 and (e) 4. The "(?:c)"
    // takes none, so d and e are groups 3 and 4 while standing at places 4 and 5.
    r.SetExpression(u"(a)(?P<first>b)(?:c)(?'second'd)(e)");
    r.Compile();
    EXPECT_EQ(r.GroupIndexOfName(u"first"), 2);
    EXPECT_EQ(r.GroupIndexOfName(u"second"), 3);
    // Names are compared with their case, and an unknown or empty name gives -1.
    EXPECT_EQ(r.GroupIndexOfName(u"First"), -1);
    EXPECT_EQ(r.GroupIndexOfName(u""), -1);
    ASSERT_TRUE(r.Exec(u"abcde"));
    EXPECT_EQ(r.MatchStart(3), 4);
    EXPECT_EQ(r.MatchStart(4), 5);
}

TEST(RegexCompile, ExtendedModeDropsBlanksAndComments) {
    TMyRegex r;
    r.SetExtended(true);
    // A comment runs to the line feed, so the ")" and "[" inside it open or close nothing. What is
    // left is "abc[ ]de+": the blank in the class must be in the text, while one between b and c
    // must not.
    r.SetExpression(u" a b # comment ) [\n\r c\t[ ]d  # the blank in the class counts\n e+ ");
    EXPECT_EQ(Matches(r, "xab c dee"), "none");
    EXPECT_EQ(Matches(r, "xabc dee"), "2:abc dee");
    // A quantifier applies to the last character of a run, also past ignored blanks.
    r.SetExpression(u"ab  *");
    EXPECT_EQ(Matches(r, "abbb a"), "1:abbb 6:a");
    // Inside a run "#" ends it; an escaped blank counts.
    r.SetExpression(u"a#b\nc\\ d");
    EXPECT_EQ(Matches(r, "ac d"), "1:ac d");
    r.SetExtended(false);
    // The option can also be set inside the expression, where it holds for what follows. The form
    // with a colon and content is refused with the same code as "(?i:abc)".
    EXPECT_EQ(First("(?x) a b", "ab"), "1:ab");
    EXPECT_EQ(First("(?x: a)", "a"), "error 127");
}

} // namespace
