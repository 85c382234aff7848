// The regular-expression object: error codes and messages, the exception, the recursion guard
// and the object's life cycle.
#include <gtest/gtest.h>

#include <climits>

#include "regex_test_util.h"

namespace {

// Codes 103 and 104 share one text, so a failure prints the code to tell the rows apart. The codes
// -5, 151 and 1005 belong to no error and fall through to "Unknown error". Code 101 is left to the
// next test because its text depends on the character at fault. The comparison is exact, down to
// the two spaces in the text of 1013.
TEST(RegexErrors, EveryCodeHasItsExactText) {
    const struct {
        int Code;
        const char* Text;
    } cases[] = {
        {0, "No errors"},
        {100, "Regex compile: null argument"},
        {102, "Regex compile: ParseReg: too many ()"},
        {103, "Regex compile: ParseReg: unmatched ()"},
        {104, "Regex compile: ParseReg: unmatched ()"},
        {105, "Regex compile: ParseReg: junk at end"},
        {106, "Regex compile: *+ operand could be empty"},
        {107, "Regex compile: nested quantifier *?+"},
        {108, "Regex compile: bad hex digit"},
        {109, "Regex compile: invalid [] range"},
        {110, "Regex compile: parse atom trailing \\"},
        {111, "Regex compile: no hex code after \\x"},
        {112, "Regex compile: hex code after \\x is too big"},
        {113, "Regex compile: unmatched []"},
        {114, "Regex compile: internal fail on char \"|\", \")\""},
        {115, "Regex compile: quantifier ?+*{ follows nothing"},
        {116, "Regex compile: trailing \\"},
        {117, "Regex compile: no letter \"A\"..\"Z\" after \\c"},
        {118, "Regex compile: metachar after \"-\" in [] range"},
        {119, "Regex compile: ParseAtom internal disaster"},
        {120, "Regex compile: incorrect expression in (?...) brackets"},
        {121, "Regex compile: incorrect {} braces"},
        {122, "Regex compile: braces {} argument too big"},
        {124, "Regex compile: braces {} min param greater then max"},
        {125, "Regex compile: unclosed (?#comment)"},
        {126, "Regex compile: if you use braces {} and non-greedy ops *?, +?, ?? for complex "
              "cases, enable complex braces"},
        {127, "Regex compile: incorrect modifier in (?...)"},
        {128, "Regex compile: LinePairedSeparator must countain two different chars or be empty"},
        {129, "Regex compile: invalid category after \\p or \\P"},
        {130, "Regex compile: too small CharCheckers array"},
        {131, "Regex compile: possessive + after complex braces: (foo){n,m}+"},
        {132, "Regex compile: bad recursion (?R)"},
        {133, "Regex compile: bad subroutine call"},
        {140, "Regex compile: bad named group"},
        {141, "Regex compile: bad identifier in named group"},
        {142, "Regex compile: bad back-reference to named group"},
        {143, "Regex compile: named group defined more than once"},
        {150, "Regex compile: bad lookahead"},
        {152, "Regex compile: bad lookbehind"},
        {153, "Regex compile: lookbehind (?<!foo) must have fixed length"},
        {154, "Regex compile: lookaround brackets must be at the very beginning/ending"},
        {1000, "Regex exec: RegRepeat called inappropriately"},
        {1001, "Regex exec: MatchPrim memory corruption"},
        {1002, "Regex exec: MatchPrim corrupted pointers"},
        {1003, "Regex exec: empty expression"},
        {1004, "Regex exec: corrupted opcode (no magic byte)"},
        {1006, "Regex exec: offset must be >0"},
        {1007, "Regex exec: ExecNext without Exec(Pos)"},
        {1008, "Regex exec: invalid opcode in char class"},
        {1011, "Regex dump: corrupted opcode"},
        {1013, "Regex compile: incorrect  modifier"},
        {1014, "Regex exec: loop stack exceeded"},
        {1015, "Regex exec: loop without loop entry"},
        {9999, "TMyRegex: Recursion depth exceeded"},
        {-5, "Unknown error"},
        {151, "Unknown error"},
        {1005, "Unknown error"},
    };
    // No expression is set on this object: the texts can be asked for by code alone, before
    // anything has been compiled or has failed.
    TMyRegex r;
    for (const auto& c : cases)
        EXPECT_EQ(Utf16ToUtf8(r.ErrorText(c.Code)), c.Text) << c.Code;
}

// In both expressions the letter after the backslash is the third character, counted from 1, hence
// "(pos 3)". A bare "\p" at the end of the expression is reported here as an unknown escape, 101,
// and not as the invalid category of code 129.
TEST(RegexErrors, MessageOfAnUnknownEscapeNamesTheCharacter) {
    std::string message;
    EXPECT_EQ(CompileError("a\\p", &message), 101);
    EXPECT_EQ(message, "Regex compile: unknown meta-character: \\p (pos 3)");
    EXPECT_EQ(CompileError("[\\q]", &message), 101);
    EXPECT_EQ(message, "Regex compile: unknown meta-character: \\q (pos 3)");
}

// Brackets and calls have one opcode per number, counted up from a base value: OP_OPEN + 3 is
// printed as "OPEN[3]". The name is worked out from the distance to the base, so moving a base
// changes which values are valid and with them the list of gaps below.
TEST(RegexErrors, OpcodeNames) {
    TMyRegex r;
    EXPECT_EQ(Utf16ToUtf8(r.OpcodeName(TMyRegex::OP_EXACTLYCI)), "EXACTLY/CI");
    EXPECT_EQ(Utf16ToUtf8(r.OpcodeName(TMyRegex::OP_BRACES_POSS)), "BRACES_POSS");
    EXPECT_EQ(Utf16ToUtf8(r.OpcodeName(TMyRegex::OP_OPEN + 3)), "OPEN[3]");
    EXPECT_EQ(Utf16ToUtf8(r.OpcodeName(TMyRegex::OP_CLOSE + 89)), "CLOSE[89]");
    EXPECT_EQ(Utf16ToUtf8(r.OpcodeName(TMyRegex::OP_SUBCALL + 1)), "SUBCALL[1]");
    // Values without a name: the gaps in the table, bracket number 0, and past the last call.
    for (int op : {26, 27, 49, 50, 140, 230, 320, 1000}) {
        try {
            // The cast loses nothing, as the largest value, 1000, fits 16 bits. The line after it
            // uses ADD_FAILURE and not FAIL, which would return from the test and leave the
            // remaining values unchecked.
            r.OpcodeName(std::uint16_t(op));
            ADD_FAILURE() << op << " has a name";
        } catch (const EMyRegex& e) {
            EXPECT_EQ(e.ErrorCode(), 1011) << op;
            EXPECT_STREQ(e.what(), "Regex dump: corrupted opcode") << op;
        }
    }
    // Throwing also records the code in the object, where it stays until it is taken. The caught
    // exceptions did not clear it.
    EXPECT_EQ(r.TakeLastError(), 1011);
}

// The same error can be read from the exception and from the object, and both must agree. The
// position is part of the message for compile errors only; run-time errors such as 1007 and 1003
// have the plain text.
TEST(RegexErrors, CompileErrorsCarryTheirPositionRunTimeErrorsNone) {
    TMyRegex r;
    r.SetExpression(u"ab(c");
    try {
        // SetExpression accepted the broken text without complaint. Compiling waits until the
        // first search, so the error comes out of Exec. Position 4 is the end of "ab(c", where the
        // closing bracket was still awaited.
        r.Exec(u"abc");
        FAIL();
    } catch (const EMyRegex& e) {
        // Binding to the base by reference compiles only while EMyRegex derives from Exception,
        // and what() read through it must still give the full message with its position.
        const Exception& base = e; // the project's base exception
        EXPECT_STREQ(base.what(), "Regex compile: ParseReg: unmatched () (pos 4)");
        EXPECT_EQ(e.ErrorCode(), 103);
        EXPECT_EQ(e.ErrorPosition(), 4);
    }
    EXPECT_EQ(r.ErrorPosition(), 4);
    // Taking the error resets it: the first call gives 103, the second 0.
    EXPECT_EQ(r.TakeLastError(), 103);
    EXPECT_EQ(r.TakeLastError(), 0);

    // A new object meets both conditions, no earlier match and no expression. ExecNext reports the
    // missing match, 1007, while Exec reports the empty expression, 1003.
    TMyRegex fresh;
    EXPECT_EQ(fresh.ErrorPosition(), 0);
    try {
        fresh.ExecNext();
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_STREQ(e.what(), "Regex exec: ExecNext without Exec(Pos)");
        EXPECT_EQ(e.ErrorCode(), 1007);
    }
    try {
        fresh.Exec(u"abc");
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_STREQ(e.what(), "Regex exec: empty expression");
    }
    // The 1007 from ExecNext was not taken, and the later error replaced it: one code is kept, not
    // a queue.
    EXPECT_EQ(fresh.TakeLastError(), 1003);
}

TEST(RegexErrors, TheObjectStaysUsableAfterAnError) {
    TMyRegex r;
    r.SetExpression(u"a(");
    EXPECT_THROW(r.Exec(u"a"), EMyRegex);
    // A failed compile leaves the expression text alone, so a caller can still show it.
    EXPECT_EQ(r.Expression(), u"a(");
    // The failed program was discarded: the same error comes again.
    EXPECT_THROW(r.Exec(u"a"), EMyRegex);
    // A new text is enough to recover. In "xab" the whole match starts at 2 and the bracket at 3,
    // counted from 1.
    r.SetExpression(u"a(b)");
    EXPECT_TRUE(r.Exec(u"xab"));
    EXPECT_EQ(r.MatchStart(0), 2);
    EXPECT_EQ(r.MatchStart(1), 3);
    // A failed search clears the bounds, so ExecNext has nothing to go on from.
    EXPECT_FALSE(r.Exec(u"xyz"));
    EXPECT_EQ(r.MatchStart(0), -1);
    EXPECT_THROW(r.ExecNext(), EMyRegex);
}

// The compiled program holds the modifiers it was built with. If the one from the first search
// were kept after SetIgnoreCase, "ABC" would still be missed, so a changed modifier has to lead to
// a new compile without another SetExpression.
TEST(RegexErrors, ChangingAModifierRecompiles) {
    TMyRegex r;
    r.SetExpression(u"abc");
    EXPECT_FALSE(r.Exec(u"ABC"));
    r.SetIgnoreCase(true);
    EXPECT_TRUE(r.Exec(u"ABC"));
    r.SetExpression(u"abc"); // same text: the program is kept, still ignoring case
    EXPECT_TRUE(r.Exec(u"xAbC"));
    EXPECT_EQ(r.MatchStart(0), 2);
    r.SetIgnoreCase(false);
    EXPECT_FALSE(r.Exec(u"xAbC"));
}

// Three modifiers start on and three off. SetRegexModifiers, checked in the helper tests, arrives
// at the same set except for the Cyrillic range, which it turns off.
TEST(RegexErrors, DefaultModifiers) {
    TMyRegex defaults;
    EXPECT_FALSE(defaults.IgnoreCase());
    EXPECT_TRUE(defaults.CyrillicRange());
    EXPECT_TRUE(defaults.DotMatchesAll());
    EXPECT_TRUE(defaults.Greedy());
    EXPECT_FALSE(defaults.MultiLine());
    EXPECT_FALSE(defaults.Extended());
}

// The second alternative matched, so group 1 took no part and has -1 for both start and length. A
// group that matched empty text would have length 0 instead.
TEST(RegexErrors, MatchBoundsOfMissingAndUnusedGroups) {
    TMyRegex r;
    r.SetExpression(u"(a)|(b)");
    ASSERT_TRUE(r.Exec(u"b"));
    EXPECT_EQ(r.MatchStart(0), 1);
    EXPECT_EQ(r.MatchLength(0), 1);
    EXPECT_EQ(r.MatchStart(1), -1);
    EXPECT_EQ(r.MatchLength(1), -1);
    EXPECT_EQ(r.MatchStart(2), 1);
    // Group 3 is not in the expression, and the others test large and negative numbers. Such
    // numbers are answered with -1 and do not throw.
    for (int g : {3, 89, 90, -1}) {
        EXPECT_EQ(r.MatchStart(g), -1) << g;
        EXPECT_EQ(r.MatchLength(g), -1) << g;
    }
}

// A repeated bracket needs a nested matcher step for each pass, so the depth grows with the
// subject: 100 passes fit, 600 do not. A search that ends normally counts back down to 0; one
// ended by the exception leaves its count behind, which is why the object is of no further use.
TEST(RegexErrors, RecursionGuardStopsDeepMatchesForGood) {
    TMyRegex r;
    r.SetExpression(u"(a)*");
    EXPECT_TRUE(r.Exec(std::u16string(100, u'a')));
    EXPECT_EQ(r.RecursionDepth(), 0);
    try {
        r.Exec(std::u16string(600, u'a'));
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_EQ(e.ErrorCode(), 9999);
        EXPECT_STREQ(e.what(), "TMyRegex: Recursion depth exceeded");
    }
    EXPECT_GT(r.RecursionDepth(), 500);
    EXPECT_EQ(r.TakeLastError(), 9999);
    // The count is never reset: even a short subject raises again.
    try {
        r.Exec(u"a");
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_EQ(e.ErrorCode(), 9999);
    }
    EXPECT_GT(r.RecursionDepth(), INT_MAX - 1000);

    // A single-character repeat counts its run in one sweep.
    TMyRegex sweep;
    // A new object is needed here, since the first one raises on any subject by now. The 100000
    // characters are far more than the 600 that failed above, yet they need no nesting.
    sweep.SetExpression(u"a*");
    EXPECT_TRUE(sweep.Exec(std::u16string(100000, u'a')));
    EXPECT_EQ(sweep.MatchLength(0), 100000);
}

// Without a "y" at the end, the 40 characters can be divided between the two "x+" and the passes
// of the bracket in exponentially many ways. The search must give up with 9999 and a depth above
// 500, so a caller has one code to handle for both kinds of runaway expression.
TEST(RegexErrors, CatastrophicBacktrackingEndsLikeTheRecursionGuard) {
    TMyRegex r;
    r.SetExpression(u"(x+x+)+y");
    std::u16string subject(40, u'x');
    try {
        r.Exec(subject);
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_EQ(e.ErrorCode(), 9999);
    }
    EXPECT_GT(r.RecursionDepth(), 500);
    // The same expression where it matches at once.
    TMyRegex quick;
    // With the "y" there, the first "x+" gives back one character, the second takes it, and the
    // match succeeds with hardly any backtracking.
    quick.SetExpression(u"(x+x+)+y");
    EXPECT_TRUE(quick.Exec(subject + u"y"));
    // Left recursion through every level.
    TMyRegex left;
    // Each call of the whole expression starts with another call before a character is taken, so
    // the recursion makes no progress and can end only by the exception.
    left.SetExpression(u"(?R)?(?R)ff");
    EXPECT_THROW(left.Exec(u"fff"), EMyRegex);
}

TEST(RegexErrors, ElevenNestedLoopsOverflowTheLoopStack) {
    std::u16string ten = u"a", eleven;
    // Each turn wraps the text in one more counted bracket, so the ten loops together ask for 2 to
    // the power of 10, or 1024, letters.
    for (int i = 0; i < 10; ++i)
        ten = u"(" + ten + u"){2}";
    eleven = u"(" + ten + u"){2}";
    TMyRegex r;
    r.SetExpression(ten);
    EXPECT_FALSE(r.Exec(u"aaaaa")); // too short to match, but ten loops fit the stack
    r.SetExpression(eleven);
    // The loop stack is filled while searching, so eleven levels still compile. All eleven loops
    // are entered before the first "a" is compared, and therefore even a short subject brings up
    // 1014.
    EXPECT_NO_THROW(r.Compile());
    try {
        r.Exec(u"aaaa");
        FAIL();
    } catch (const EMyRegex& e) {
        EXPECT_EQ(e.ErrorCode(), 1014);
    }
}

} // namespace
