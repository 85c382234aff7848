// Very deep and very long expressions: each one compiles, or fails with an error, on a thread
// with the 1 MiB stack that Windows gives a thread by default; none may overflow it.
#include "tests/unit/util/regex_test_util.h"
#include "tests/unit/util/small_stack.h"

#include <gtest/gtest.h>

namespace {

std::string Repeat(std::string_view text, int times) {
    std::string out;
    out.reserve(text.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// levels negative lookbehinds, each around the next, around "a"; then "b".
std::string NestedLookbehinds(int levels) {
    return Repeat("(?<!", levels) + "a" + Repeat(")", levels) + "b";
}

// Compiles the expression and searches the subject on a 1 MiB stack: "compiles", "error N" of
// the compiler, or the search's outcome as Matches describes it.
std::string CompileAndSearch(const std::string& expression, const std::string& subject) {
    std::string outcome;
    RunOnSmallStack([&] {
        TMyRegex r;
        r.SetExpression(U(expression));
        try {
            r.Compile();
        } catch (const EMyRegex& e) {
            outcome = "error " + std::to_string(e.ErrorCode());
            return;
        }
        outcome = Matches(r, subject, 0, 1);
    });
    return outcome;
}

TEST(RegexDepth, NestingPastTheLimitIsRefusedWithTooManyBrackets) {
    EXPECT_EQ(CompileAndSearch(NestedLookbehinds(10000), "ab"), "error 102");
    EXPECT_EQ(CompileAndSearch(NestedLookbehinds(TMyRegex::MaxNestingDepth + 1), "ab"),
              "error 102");
    std::string message;
    EXPECT_EQ(CompileError(NestedLookbehinds(TMyRegex::MaxNestingDepth + 1), &message), 102);
    EXPECT_EQ(message.rfind("Regex compile: ParseReg: too many ()", 0), 0u) << message;
    // Brackets inside a lookbehind count with the lookbehinds around them.
    const int outer = TMyRegex::MaxNestingDepth - 10;
    const std::string mixed =
        Repeat("(?<!", outer) + Repeat("(", 20) + "a" + Repeat(")", 20) + Repeat(")", outer) + "b";
    EXPECT_EQ(CompileAndSearch(mixed, "b"), "error 102");
}

TEST(RegexDepth, NestingUpToTheLimitCompilesAndMatches) {
    // A lookbehind's text is matched within the characters before the position, so an inner
    // lookbehind of no width sees nothing before it: past one level the answer only alternates
    // with the parity of the depth, and the deepest allowed nesting answers as a shallow one.
    const int limit = TMyRegex::MaxNestingDepth;
    EXPECT_EQ(CompileAndSearch(NestedLookbehinds(1), "ab cb"), "5:b");
    for (const int levels : {limit, limit - 1}) {
        const int shallow = 2 + levels % 2;
        EXPECT_EQ(CompileAndSearch(NestedLookbehinds(levels), "ab cb"),
                  CompileAndSearch(NestedLookbehinds(shallow), "ab cb"))
            << levels;
    }
    // The most brackets one expression may hold, all nested.
    const int groups = TMyRegex::GroupCount - 1;
    const std::string nested = Repeat("(", groups) + "a" + Repeat(")", groups) + "b";
    std::string outcome;
    RunOnSmallStack([&] { outcome = Matches(nested, "xab", groups); });
    EXPECT_EQ(outcome, "2:ab[" + Repeat("a|", groups - 1) + "a]");
}

TEST(RegexDepth, ALongChainOfOptionalItemsCompiles) {
    const std::string expression = Repeat("a?", 100000) + "b";
    // The search needs a nested matcher step per optional item: the recursion guard ends it.
    EXPECT_EQ(CompileAndSearch(expression, "aab"), "error 9999");
    EXPECT_EQ(CompileAndSearch(Repeat("[ac]?", 100000) + "b", "b"), "error 9999");
    EXPECT_EQ(CompileAndSearch(Repeat("a?", 100) + "b", "aab"), "1:aab");
}

} // namespace
