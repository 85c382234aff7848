// The regular-expression matcher, construct by construct. Each case lists every match that
// Exec and ExecNext find, as "position:text[groups]" (see regex_test_util.h).
#include <gtest/gtest.h>

#include "regex_test_util.h"

namespace {

// Groups says how many bracket groups are listed after each match, separated by "|"; with 0 that
// part is left out. A group that took no part is written "-", and one that matched empty text is
// written as nothing: "1:c[|-]" is a match of "c" with group 1 empty and group 2 unused.
struct TCase {
    const char* Expression;
    const char* Subject;
    const char* Expected;
    int Groups = 0;
};

// All cases fail at the same source line, so the expression and subject are printed to show which
// one it was. EXPECT lets the rest of the table run.
void Check(const TCase* begin, const TCase* end) {
    for (const TCase* c = begin; c != end; ++c)
        EXPECT_EQ(Matches(c->Expression, c->Subject, c->Groups), c->Expected)
            << "/" << c->Expression << "/ on \"" << c->Subject << "\"";
}

// Takes the array by reference so that its length is deduced, and a case can be added without
// keeping a count.
template <std::size_t N> void Check(const TCase (&cases)[N]) {
    Check(cases, cases + N);
}

// The backslashes are doubled for C++. After "\c" the letter's place in the alphabet is the
// character, in either case: M is the 13th and gives CR, j the 10th and gives LF. Braces that do
// not form a quantifier, and a closing bracket on its own, stand for themselves.
TEST(RegexMatch, LiteralsAndEscapes) {
    const TCase cases[] = {
        {"abc", "xabcabc", "2:abc 5:abc"},
        {"abc*", "abcccab", "1:abccc 6:ab"},
        {"abc", "ab", "none"},
        {"\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\^\\$\\\\", "x.*+?()[]{}|^$\\", "2:.*+?()[]{}|^$\\"},
        {"\\t\\n\\r\\f\\e\\a", "\t\n\r\f\x1B\x07", "1:\t\n\r\f\x1B\x07"},
        {"\\x41\\x{42}\\x{0043}", "ABC", "1:ABC"},
        {"\\cM\\cj", "\r\n", "1:\r\n"},
        {"\\_\\-\\#", "_-#", "1:_-#"},
        {"{x}", "a{x}", "2:{x}"},
        {"a}", "a}", "1:a}"},
        {"]", "a]", "2:]"},
        {"\xC3\xBC", "a\xC3\xBC", "2:\xC3\xBC"},
    };
    Check(cases);
    // "\x{}" is the character 0, which a subject may hold.
    EXPECT_EQ(Matches("a\\x{}b", std::string_view("a\0b", 3)), std::string("1:a\0b", 5));
}

// A "]" directly after the opening of the class, and a "-" at either end, are ordinary characters.
// "\w" does not take the umlaut in its case, and "\s" does not take \x0B, which belongs to "\v".
// "\h" and "\v" reach beyond ASCII, to U+00A0 and U+2028 for example.
TEST(RegexMatch, ClassesAndRanges) {
    const TCase cases[] = {
        {"[abc]+", "xxbcaxa", "3:bca 7:a"},
        {"[^abc]+", "abxyc", "3:xy"},
        {"[a-c]", "dbe", "2:b"},
        {"[]a]+", "x]a]", "2:]a]"},
        {"[^]a]", "]ab", "3:b"},
        {"[a-]+", "x-a-", "2:-a-"},
        {"[-a]+", "-a", "1:-a"},
        {"[a\\-z]+", "b-az", "2:-az"},
        {"[\\d_]+", "ab1_2c", "3:1_2"},
        {"[\\w.]+", "a.b c", "1:a.b 5:c"},
        {"[^\\s]+", "a b", "1:a 3:b"},
        {"[\\x41-\\x43]+", "ABCD", "1:ABC"},
        {"[\\n]", "a\nb", "2:\n"},
        {"[$.^*]+", "a$.^*", "2:$.^*"},
        {"[a-zA-Z0-9]+", "Az09-", "1:Az09"},
        {"[\xC3\xA0-\xC3\xBF]+", "a\xC3\xA4\xC3\xB6", "2:\xC3\xA4\xC3\xB6"},
        // With r, the reversed range from small a to capital YA holds both Cyrillic alphabets.
        {"[\xD0\xB0-\xD0\xAF]+", "x\xD0\x90\xD1\x8F", "2:\xD0\x90\xD1\x8F"},
        {"\\d+", "a12b345", "2:12 5:345"},
        {"\\D+", "12ab3", "3:ab"},
        {"\\w+", "ab_1 \xC3\xA4", "1:ab_1"},
        {"\\W+", "ab .-c", "3: .-"},
        {"\\s+", "a \t\n\r\fb\x0B", "2: \t\n\r\f"},
        {"\\S+", "a b", "1:a 3:b"},
        {"\\h+", "a \t\xC2\xA0\xE2\x80\x80z", "2: \t\xC2\xA0\xE2\x80\x80"},
        {"\\H", " a", "2:a"},
        {"\\v+", "a\n\x0B\x0C\r\xC2\x85\xE2\x80\xA8z", "2:\n\x0B\x0C\r\xC2\x85\xE2\x80\xA8"},
        {"\\V+", "ab\ncd", "1:ab 4:cd"},
    };
    Check(cases);
}

// "[0-z]" runs from 0x30 to 0x7A; with upper-cased bounds it would stop at 0x5A, before "_" at
// 0x5F. So the range stays as written and the character is tried in both cases. "[Z-a]" holds 0x5A
// to 0x61: "z" gets in through "Z", "A" through "a", and "[" is inside by itself.
TEST(RegexMatch, CaseInsensitiveClassesKeepTheirRanges) {
    const TCase cases[] = {
        // "_" lies between "Z" and "a": upper-casing the range bounds would lose it.
        {"(?i)[0-z]", "_", "1:_"},
        {"(?i)[0-z]+", "aZ_9", "1:aZ_9"},
        {"(?i)[a-z]+", "aBz", "1:aBz"},
        {"(?i)[^a-c]+", "AbCdE", "4:dE"},
        {"(?i)[x]", "X", "1:X"},
        {"(?i)[\xC3\xA4]", "\xC3\x84", "1:\xC3\x84"},
        {"(?i)[\xC3\xA0-\xC3\xBE]+", "\xC3\x80\xC3\xA9", "1:\xC3\x80\xC3\xA9"},
        {"(?i)[\xCE\xB1-\xCF\x89]+", "\xCE\x91\xCE\xB2", "1:\xCE\x91\xCE\xB2"}, // Greek
        {"(?i)[Z-a]+", "z[A", "1:z[A"},
    };
    Check(cases);
}

// "\Z" matches at the end and also before one final line break, where CR LF counts as one: "a\r\n"
// passes and "a\n\n" does not. "\z" and, without m, "$" accept the very end only. Anchors have no
// width, so "\Z" alone finds two empty matches in "a\n", at 2 and at 3.
TEST(RegexMatch, Anchors) {
    const TCase cases[] = {
        {"^a", "aa", "1:a"},
        {"^a", "ba", "none"},
        {"a$", "aa", "2:a"},
        {"a$", "a\n", "none"}, // "$" is the end of the subject only
        {"a\\Z", "a\n", "1:a"},
        {"a\\Z", "a\r\n", "1:a"},
        {"a\\Z", "a\n\n", "none"},
        {"\\Z", "a\n", "2: 3:"},
        {"a\\z", "a\n", "none"},
        {"\\Aa", "aa", "1:a"},
        {"\\bab\\b", "ab cab ab", "1:ab 8:ab"},
        {"\\Bb\\B", "abc b", "2:b"},
        {"\\b", "ab", "1: 3:"},
        {"^", "abc", "1:"},
        {"$", "abc", "4:"},
    };
    Check(cases);
}

// In "a\r\nb" the LF is character 3, and "^" matches there as well as at 4, since CR alone already
// ends a line. In "a\n\rb" there is no match between the two characters. This differs from "\Z",
// which steps over CR LF as a whole.
TEST(RegexMatch, MultiLineAndDotAll) {
    const TCase cases[] = {
        {"(?m)^b", "a\nb", "3:b"},
        {"(?m-s)^.", "a\nb\r\nc", "1:a 3:b 6:c"},
        {"(?m-s).$", "a\nb\r\nc", "1:a 3:b 6:c"},
        // CR LF is two breaks, LF CR one.
        {"(?m)^", "a\r\nb", "1: 3: 4:"},
        {"(?m)^", "a\n\rb", "1: 4:"},
        {"(?m)$", "a\r\nb", "2: 3: 5:"},
        {"(?m)$", "a\n\rb", "2: 5:"},
        {"(?m)^$", "a\n\nb", "3:"},
        {"(?m)$", "a\nb", "2: 4:"},
        {"(?m)^b$",
         "a\xE2\x80\xA8"
         "b\xC2\x85",
         "3:b"},
        {".+", "a\nb", "1:a\nb"},
        {"(?-s).+",
         "a\nb\rc\xE2\x80\xA8"
         "d",
         "1:a 3:b 5:c 7:d"},
        {"(?-s)a.c", "a\nc", "none"},
    };
    Check(cases);
    TMyRegex r;
    r.SetMultiLine(true);
    r.SetExpression(u"^\\w");
    EXPECT_EQ(Matches(r, "a\nb"), "1:a 3:b");
    // The expression is not set again: changing the modifier alone must affect the next search.
    // Further down the dot modifier is changed before a new text is set, which must work as well.
    r.SetMultiLine(false);
    EXPECT_EQ(Matches(r, "a\nb"), "1:a");
    r.SetDotMatchesAll(false);
    r.SetExpression(u".");
    EXPECT_EQ(Matches(r, "\n"), "none");
}

// A greedy item gives characters back when the rest fails, a possessive one does not. "a{1,3}+a"
// on "aaaa" takes three and finds the fourth; on "aaa" it takes all three from the first position,
// and the later starts leave no "a" over either. After "(ab)*" has matched "abab", the empty
// matches at 5 and 6 show the group as unused, so nothing is carried over from the match before.
TEST(RegexMatch, GreedyLazyAndPossessiveQuantifiers) {
    const TCase cases[] = {
        {"a*", "aaa", "1:aaa 4:"},
        {"a+", "baab", "2:aa"},
        {"a?b", "ab b", "1:ab 4:b"},
        {"a*?b", "aab", "1:aab"},
        {"<.+>", "<a><b>", "1:<a><b>"},
        {"<.+?>", "<a><b>", "1:<a> 4:<b>"},
        {"<.*?>", "<><b>", "1:<> 3:<b>"},
        {"a??b", "ab", "1:ab"},
        {"a??", "a", "1: 2:"},
        {"a++a", "aaa", "none"},
        {"a+a", "aaa", "1:aaa"},
        {"a*+b", "aab", "1:aab"},
        {"a?+a", "a", "none"},
        {"a{1,3}+a", "aaaa", "1:aaaa"},
        {"a{1,3}+a", "aaa", "none"},
        {"(ab)*", "ababx", "1:abab[ab] 5:[-] 6:[-]", 1},
        {"(ab)+", "xabab", "2:abab[ab]", 1},
        {"(ab)?c", "abc c", "1:abc[ab] 5:c[-]", 1},
        {"(ab)*?c", "ababc", "1:ababc[ab]", 1},
        {"(ab)+?", "abab", "1:ab[ab] 3:ab[ab]", 1},
        {"(ab)??", "ab", "1:[-] 2:[-] 3:[-]", 1},
        {"(a|ab)*c", "abac", "1:abac[a]", 1},
        {"(?:a|b)*?b", "aab", "1:aab"},
        {"\\w+ing\\b", "sing singing ring", "1:sing 6:singing 14:ring"},
        {"\\d+?\\d", "123", "1:12"},
    };
    Check(cases);
    // Without g every quantifier is lazy, unless it is possessive.
    TMyRegex r;
    r.SetGreedy(false);
    r.SetExpression(u"a+");
    EXPECT_EQ(Matches(r, "aaa"), "1:a 2:a 3:a");
    r.SetExpression(u"a++");
    EXPECT_EQ(Matches(r, "aaa"), "1:aaa");
    // First stops after one match. Matches would also list "<b>" at 4.
    EXPECT_EQ(First("(?-g)<.+>", "<a><b>"), "1:<a>");
}

// The search goes on after each match: "\d{2,4}" takes "1234" out of "12345", and the remaining
// "5" is too short. A repeated group reports its last pass, so "(a|b){3}" on "abab" gives "a", the
// third character. The lazy "(ab){1,2}?c" tries one pass first and adds the second only because
// "c" does not follow.
TEST(RegexMatch, Braces) {
    const TCase cases[] = {
        {"a{2}", "aaaaa", "1:aa 3:aa"},
        {"a{2,}", "a aaaa", "3:aaaa"},
        {"a{2,3}", "aaaaaaa", "1:aaa 4:aaa"},
        {"a{0}b", "ab", "2:b"},
        {"a{2,3}?", "aaa", "1:aa"},
        {"(ab){2}", "abababab", "1:abab[ab] 5:abab[ab]", 1},
        {"(ab){2,}", "ababab", "1:ababab[ab]", 1},
        {"(ab){1,2}?c", "ababc", "1:ababc[ab]", 1},
        {"(a|b){3}", "abab", "1:aba[a]", 1},
        {"x{1,2}y{2}", "xxyy", "1:xxyy"},
        {"[ab]{3}", "abba", "1:abb"},
        {"\\d{2,4}", "1 12 12345", "3:12 6:1234"},
    };
    Check(cases);
}

// The first alternative that leads to a match wins, not the longest: "cat|category" gives "cat".
// An empty alternative matches where the others fail, so "a|" on "ba" is empty at 1, "a" at 2 and
// empty again at the end. In "(a|b)c|d" the bracket belongs to the first alternative and is unused
// when "d" matches.
TEST(RegexMatch, Alternation) {
    const TCase cases[] = {
        {"a|b|c", "xxc", "3:c"},
        {"cat|category", "category", "1:cat"},
        {"ab|a", "ab", "1:ab"},
        {"a|", "ba", "1: 2:a 3:"},
        {"|a", "a", "1: 2:"},
        {"(a|b)c|d", "bcd", "1:bc[b] 3:d[-]", 1},
        {"x(?:a|b|)y", "xy xay", "1:xy 4:xay"},
        {"(?:apple|banana|cherry)s?", "bananas cherry", "1:bananas 9:cherry"},
    };
    Check(cases);
}

// Groups are numbered by their opening brackets. In a repeat, a pass that does not enter a group
// leaves its earlier text: "(?:(a)|b)*c" on "abc" still reports "a" after the pass that took "b".
// Giving up an alternative, however, must undo its groups: in "(?:(?>(a))x|ay)" the "a" is set
// before "x" fails, and must be gone when "ay" matches.
TEST(RegexMatch, Groups) {
    const TCase cases[] = {
        {"(a)(b)(c)", "abc", "1:abc[a|b|c]", 3},
        {"(a(b(c)))", "abc", "1:abc[abc|bc|c]", 3},
        {"(a)|(b)", "ab", "1:a[a|-] 2:b[-|b]", 2},
        {"(?:a)(b)", "ab", "1:ab[b]", 1},
        {"(\\w+)\\s(\\w+)", "hello world", "1:hello world[hello|world]", 2},
        {"(?:(a)|b)*c", "abc", "1:abc[a]", 1},
        {"(a*)b", "b", "1:b[]", 1},
        {"()", "a", "1:[] 2:[]", 1},
        // Atomic groups: once through, the group is not tried another way.
        {"(?>a|ab)c", "abc", "none"},
        {"(?>ab|a)c", "abac", "3:ac"},
        {"(?>a+)b", "aab", "1:aab"},
        {"(?>a*)a", "aaa", "none"},
        {"(?>(a)b|ac)", "ac", "1:ac[-]", 1},
        {"(?:(?>(a))x|ay)", "ay", "1:ay[-]", 1},
        {"(?>x(a)*)", "xaa", "1:xaa[a]", 1},
    };
    Check(cases);
}

// A reference to a group that is not set fails, while "\1*" may still repeat zero times. In
// "(a|b\1)+" on "aba" the first pass sets the group to "a"; the second takes "b" and then that
// "a", so the group ends as "ba". Overwriting the group as soon as the second pass begins would
// break this. The next case needs group 2 to survive from one pass of group 1 to the next.
TEST(RegexMatch, BackReferences) {
    const TCase cases[] = {
        {"(a)\\1", "aa", "1:aa[a]", 1},
        {"(a)\\1", "aA", "none", 1},
        {"(?i)(a)\\1", "aA", "1:aA[a]", 1},
        {"(\\w+) \\1", "the the cat", "1:the the[the]", 1},
        {"(a|b)\\1+", "abbbba", "2:bbbb[b]", 1},
        {"(a)|\\1b", "b", "none", 1}, // a group that did not take part matches nothing
        {"(a)?\\1*b", "b", "1:b[-]", 1},
        {"\\1(a)", "aa", "none", 1},
        {"(a\\1)", "aa", "none", 1},
        {"(a)\\12", "aa2", "1:aa2[a]", 1}, // one digit only
        {"(?P<x>ab)(?P=x)", "abab", "1:abab[ab]", 1},
        {"(?i)(?P<x>ab)(?P=x)", "abAB", "1:abAB[ab]", 1},
        {"(?P=x)(?P<x>a)", "aa", "none", 1}, // defined later: not set yet
        // The text before the group's current pass, while the pass is under way.
        {"(a|b\\1)+", "aba", "1:aba[ba]", 1},
        {"(\\2two|(one))+", "oneonetwo", "1:oneonetwo[onetwo|one]", 2},
    };
    Check(cases);
}

// A pass that takes no characters could be repeated without end, so the loops have to stop on it
// and still count the minimum as met. That is why "(\1){99999999}" with an empty group matches at
// once. Greedy and lazy differ in the groups: "(\1)*" makes one empty pass and group 2 is empty,
// "(\1)*?" makes none and group 2 is unused.
TEST(RegexMatch, EmptyWidthGroupsUnderARepeatEnd) {
    const TCase cases[] = {
        {"(?:)??x", "yx", "2:x"},
        {"(?:)?x", "x", "1:x"},
        {"(a?)\\1*", "b", "1:[] 2:[]", 1},
        {"(a?)\\1+c", "c", "1:c[]", 1},
        {"(a?)\\1{3,5}c", "c", "1:c[]", 1},
        {"(a?)\\1*?c", "c", "1:c[]", 1},
        {"(a?)(\\1)*c", "c", "1:c[|]", 2},
        {"(a?)(\\1)+c", "c", "1:c[|]", 2},
        {"(a?)(\\1){2,}c", "c", "1:c[|]", 2},
        {"(a?)(\\1)*?c", "c", "1:c[|-]", 2},
        {"(a?)(?:\\1|b)*c", "bbc", "1:bbc[]", 1},
        {"(a?)(?:b|\\1)*c", "bbc", "1:bbc[]", 1},
        {"(a?)(\\1){3}c", "c", "1:c[|]", 2},
        {"(a?)(\\1){99999999}c", "c", "1:c[|]", 2},
        {"(?:\\b)?x", "x", "1:x"},
        {"(?:\\b|a)??x", "ax", "1:ax"},
    };
    Check(cases);
}

// At the start of the subject there is nothing to look back at, so "(?<!a)b" matches a "b" in
// first place. The lookaround belongs to the alternative it is written in: "(?<=a)b|c" finds the
// "c" at 1 with nothing before it, and "a|b(?=c)" the final "a" with nothing after it. A group
// inside a lookbehind keeps its text.
TEST(RegexMatch, Lookaround) {
    const TCase cases[] = {
        {"b(?=c)", "bcbd", "1:b"},
        {"b(?!c)", "bcbd", "3:b"},
        {"b(?!c)", "bc", "none"},
        {"b(?!c)", "b", "1:b"},
        {"\\w+(?=!)", "hi! you!", "1:hi 5:you"},
        {"(?!a)", "ab", "2: 3:"},
        {"a|b(?=c)", "bc a", "1:b 4:a"},
        {"(?<=a)b", "ab", "2:b"},
        {"(?<=a)b", "b cb ab", "7:b"},
        {"(?<=\\d{2})x", "1x 12x", "6:x"},
        {"(?<=a)b|c", "c ab", "1:c 4:b"},
        {"(?<!a)b", "ab", "none"},
        {"(?<!a)b", "cb", "2:b"},
        {"(?<!a)b", "b", "1:b"},
        {"(?<!ab)c", "abc xbc", "7:c"},
        {"(?<!\\d)\\d+", "a12 345", "2:12 5:345"},
        // The negative lookbehind belongs to its alternative only.
        {"(?<!x)a|b", "xb", "2:b"},
        {"(?<!x)a|b", "xa", "none"},
        {"(?<=(a))b", "ab", "2:b[a]", 1},
    };
    Check(cases);
    TMyRegex r;
    r.SetExpression(u"(?<=a)b");
    ASSERT_TRUE(r.Exec(u"ab"));
    // The "a" is checked but is not part of the match, which begins at 2 with length 1. The
    // lookahead below likewise leaves the "c" out of the length.
    EXPECT_EQ(r.MatchStart(0), 2);
    EXPECT_EQ(r.MatchLength(0), 1);
    r.SetExpression(u"b(?=c)");
    ASSERT_TRUE(r.Exec(u"bc"));
    EXPECT_EQ(r.MatchLength(0), 1);
}

// A modifier holds from where it stands to the end of its bracket, so in "(a(?i)b)c" the "c" is
// compared exactly and "aBC" fails. Outside brackets it lasts to the end of the expression, even
// past a "|". When a letter is both set and cleared, as in "(?s-s)", the later one counts. After
// "(?-x)" the space in the expression has to be matched again.
TEST(RegexMatch, ModifiersInsideTheExpression) {
    const TCase cases[] = {
        {"(?i)abc", "xABC", "2:ABC"},
        {"a(?i)bc", "aBC ABC", "1:aBC"},
        {"(a(?i)b)c", "aBc aBC", "1:aBc[aB]", 1},
        {"(?i)a(?-i)b", "Ab AB", "1:Ab"},
        {"(?i)a|b", "B", "1:B"}, // on to the end of the expression, across alternatives
        {"(?:(?i)a)a", "Aa AA", "1:Aa"},
        {"(?i)\xC3\xA4", "\xC3\x84", "1:\xC3\x84"},
        {"(?i)\xD0\xB4", "\xD0\x94", "1:\xD0\x94"},
        {"(?I)x", "X", "1:X"},
        {"(?s-s).", "\n", "none"},
        {"(?m-m)^b", "a\nb", "none"},
        {"(?x)a b(?-x) c", "ab c", "1:ab c"},
        {"(?-g)a+", "aa", "1:a 2:a"},
    };
    Check(cases);
    TMyRegex r;
    // The object's modifier is the starting value, and "(?-i)" overrides it for the rest of the
    // expression: "AB" may differ in case, "c" may not.
    r.SetIgnoreCase(true);
    r.SetExpression(u"ab(?-i)c");
    EXPECT_EQ(Matches(r, "ABc ABC"), "1:ABc");
}

// A call runs the group's expression again but does not change what the group reports: "(a|b)(?1)"
// on "ba" keeps "b" although the call took "a". "(?0)" calls the whole expression, as "(?R)" does.
// A call to a missing group, and one that can never finish, end here without a match and without
// an exception.
TEST(RegexMatch, RecursionAndSubroutineCalls) {
    const TCase cases[] = {
        {"\\((?R)?\\)", "(()) ()", "1:(()) 6:()"},
        {"a(?0)?b", "aabb", "1:aabb"},
        {"(a|b)(?1)", "ba", "1:ba[b]", 1},
        {"(?P<n>a|b)(?P>n)(?&n)", "bab", "1:bab[b]", 1},
        {"(?1)x(b)", "bxb", "1:bxb[b]", 1}, // a call may come before its group
        {"(a(?1)?b)", "aabb", "1:aabb[aabb]", 1},
        {"(?1)", "a", "none"},         // no such group
        {"(x(?1))", "xxx", "none", 1}, // runs out of levels
    };
    Check(cases);
}

// The dot and classes take one unit, so "a.b" cannot span the character while "a..b" can. Inside a
// repeat both halves are taken together and the text comes out whole.
TEST(RegexMatch, BeyondTheBasicPlane) {
    // U+1F600 is two units; positions count units.
    const std::string smile = "\xF0\x9F\x98\x80";
    EXPECT_EQ(Matches(smile, "a" + smile + "b"), "2:" + smile);
    EXPECT_EQ(Matches("a.b", "a" + smile + "b"), "none");
    EXPECT_EQ(Matches("a..b", "a" + smile + "b"), "1:a" + smile + "b");
    EXPECT_EQ(Matches("[^a]+", "a" + smile + "a"), "2:" + smile);
    EXPECT_EQ(Matches("\\W+", smile), "1:" + smile);
    EXPECT_EQ(Matches("(?i)" + smile + "x", smile + "X"), "1:" + smile + "X");
    EXPECT_EQ(Matches("x$", smile + "x"), "3:x");
    TMyRegex r;
    r.SetExpression(u".");
    ASSERT_TRUE(r.Exec(U(smile + "b")));
    // The first match is half of the character. The next search goes on with the other half at 2,
    // so "b" is reached at 3.
    EXPECT_EQ(r.MatchLength(0), 1);
    ASSERT_TRUE(r.ExecNext());
    EXPECT_EQ(r.MatchStart(0), 2);
    ASSERT_TRUE(r.ExecNext());
    EXPECT_EQ(r.MatchStart(0), 3);
}

// After an empty match the search must move on by one, or it would find the same place again for
// ever. The end of the subject counts as a position too, which gives "ab" three matches. "a*" on
// "baac" also matches empty at 4, right behind "aa", because that position has not been reported
// yet.
TEST(RegexMatch, ExecNextWalksAllMatchesIncludingEmptyOnes) {
    TMyRegex r;
    r.SetExpression(u"x*");
    ASSERT_TRUE(r.Exec(u"ab"));
    EXPECT_EQ(r.MatchStart(0), 1);
    EXPECT_EQ(r.MatchLength(0), 0);
    ASSERT_TRUE(r.ExecNext());
    EXPECT_EQ(r.MatchStart(0), 2);
    ASSERT_TRUE(r.ExecNext());
    EXPECT_EQ(r.MatchStart(0), 3);
    EXPECT_FALSE(r.ExecNext());
    // The failed search cleared the bounds.
    try {
        r.ExecNext();
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_EQ(e.ErrorCode(), 1007);
    }
    EXPECT_EQ(Matches("a*", "baac"), "1: 2:aa 4: 5:");
    EXPECT_EQ(Matches("\\b", "ab cd"), "1: 3: 4: 6:");
    EXPECT_EQ(Matches("", "ab"), "error 1003");
}

// The matches start at 1, 4 and 7. Going backward looks for a match that begins before the current
// one, so from 7 it comes to 4, then to 1, and then fails.
TEST(RegexMatch, BackwardSearchFindsTheMatchBefore) {
    TMyRegex r;
    r.SetExpression(u"a\\d");
    ASSERT_TRUE(r.Exec(u"a1 a2 a3"));
    ASSERT_TRUE(r.ExecNext());
    ASSERT_TRUE(r.ExecNext());
    EXPECT_EQ(r.MatchStart(0), 7);
    ASSERT_TRUE(r.ExecNext(true));
    EXPECT_EQ(r.MatchStart(0), 4);
    ASSERT_TRUE(r.ExecNext(true));
    EXPECT_EQ(r.MatchStart(0), 1);
    EXPECT_FALSE(r.ExecNext(true));
    // A lookbehind reports a start after the position where the match was found; the walk
    // still moves back.
    r.SetExpression(u"(?<=ab)c|d");
    // After the failed search there are no bounds to continue from, so the new expression starts
    // with a fresh Exec.
    ASSERT_TRUE(r.Exec(u"abcd"));
    ASSERT_TRUE(r.ExecNext());
    EXPECT_EQ(r.MatchStart(0), 4);
    ASSERT_TRUE(r.ExecNext(true));
    EXPECT_EQ(r.MatchStart(0), 3);
    EXPECT_FALSE(r.ExecNext(true));
}

// Shortcuts that skip impossible starting points must give the same matches as trying each
// position. The leftmost start wins over the order of alternatives: "eedle|needle" on "neneedle"
// finds "needle" at 3. Skipping a failed run is right for "[a-z]+@x" but would be wrong for
// "a{2,3}b": on "aaaab" the start at 1 takes three letters at most and fails, while the start at 2
// matches. In "(?1)x(b)" the first character comes from the called group.
TEST(RegexMatch, SearchAidsDoNotMissMatches) {
    const TCase cases[] = {
        // First characters through calls, line ends and negative lookahead.
        {"(?1)x(b)", "bxb", "1:bxb[b]", 1},
        {"(?m)$", "ab\n", "3: 4:"},
        {"\\Z", "ab\n", "3: 4:"},
        {"(?!a)", "b", "1: 2:"},
        // Anchored and prefixed expressions.
        {"^ab", "abab", "1:ab"},
        {"(?i)^ab", "ABab", "1:AB"},
        {"(?#x)^ab", "ab", "1:ab"},
        {"abc|abd", "xabd", "2:abd"},
        {"needle", "haystack with a needle and another needle", "17:needle 36:needle"},
        {"eedle|needle", "neneedle", "3:needle"},
        {"apple|banana|cherry", "an apricot, a banana", "15:banana"},
        {"(?i)ab|cd", "xAB xcD", "2:AB 6:cD"},
        {"ab|cd", "xa", "none"},
        {"ab|c", "xc", "2:c"},
        {"[a-z]+@[a-z]+", "ab cd@ef", "4:cd@ef"},
        {"[a-z]*@", "ab @ cd@", "4:@ 6:cd@"},
        {"(?i)[a-z]+x", "ab1 cd9x", "none"},
        {"(?i)[0-9]+x", "ab1 cd9X", "7:9X"},
        {"[a-z]+@", "ab", "none"},
        {"a{2,3}b", "aaaab", "2:aaab"},
        {"a*?b", "aab", "1:aab"},
        {"a+?a", "aaa", "1:aa"},
        // A failed leading run is not tried again from inside it, and nothing after it is lost.
        {"[a-z]+@x", "abc@y bc@x", "7:bc@x"},
        {"c+",
         "c\xCE\xBB"
         "cb",
         "1:c 3:c"},
        {"[a-c]*d", "abcabd", "1:abcabd"},
        {"\\w*?!", "ab cd!", "4:cd!"},
        {"\\bab", "cab ab", "5:ab"},
        {"a*b", "", "none"},
        {"a*", "", "1:"},
        {"a*bc", "", "none"},
        // Alternatives that all begin with literals of three or more characters.
        {"apple|banana|cherry", "a banana, cherry apple", "3:banana 11:cherry 18:apple"},
        {"bcde|abcd", "abcde bcde", "1:abcd 7:bcde"}, // the leftmost start, whatever the order
        {"abc|abcdef", "abcdef", "1:abc"},            // at one start, the first alternative
        {"abcdef|abc", "abcdeabcdef", "1:abc 6:abcdef"},
        {"abc|bcd|cde", "abcde", "1:abc"},
        {"bcd|cde", "abcde", "2:bcd"},
        {"xyz|uvw", "xy", "none"},
        {"xyz|uvw", "uvw", "1:uvw"},
        {"xyz|uvw", "aauvw", "3:uvw"},
        {"xyz|uvw", "uvwxy", "1:uvw"},
        {"abcdefghijkl|abcdefghijkm", "abcdefghijkabcdefghijkm", "12:abcdefghijkm"},
        {"abc\\d+|xyz", "abc abc12 xyz", "5:abc12 11:xyz"},
        // U+0161 has the low byte of "a", which is all that the pair filter reads.
        {"abc|xyz",
         "\xC5\xA1"
         "bc abc",
         "5:abc"},
        {"ab|xyz",
         "\xC5\xA1"
         "b ab",
         "4:ab"},
        {"\xCE\xBB\xCE\xBB\xCE\xBB|\xC3\xBC\xC3\xBCx",
         "a\xCE\xBB\xCE\xBB\xC3\xBC\xC3\xBCx\xCE\xBB\xCE\xBB\xCE\xBB",
         "4:\xC3\xBC\xC3\xBCx 7:\xCE\xBB\xCE\xBB\xCE\xBB"},
    };
    Check(cases);
    // Such alternatives with letter case ignored: every case of the literals counts.
    TMyRegex r;
    // Set once, the modifier also applies to the second expression below, since SetExpression
    // replaces the text only.
    r.SetIgnoreCase(true);
    r.SetExpression(u"apple|banana");
    EXPECT_EQ(Matches(r, "BaNaNa APPLE apPle"), "1:BaNaNa 8:APPLE 14:apPle");
    r.SetExpression(u"xyz|\u00E4\u00F6\u00FC");
    // The positions are in units: the three umlauts take 2 to 4 and the space 5, so "XyZ" is at 6.
    // Counted in bytes it would be 9.
    EXPECT_EQ(Matches(r, "a\xC3\x84\xC3\xB6\xC3\x9C XyZ"), "2:\xC3\x84\xC3\xB6\xC3\x9C 6:XyZ");
}

} // namespace
