// The names in the logs: the check-summed packing, the thread-name scramble and its way back,
// the map tool's name tokens, the wildcard cut and the expansion of a log text.
#include "diagnostics/uMyTraceCrypt.h"

#include "util/mytool_packing.h"

#include <gtest/gtest.h>

namespace {

class TracePassword : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = TracePasswordSource();
        TracePasswordSource() = [] { return std::string("  maker password \r\n"); };
    }
    void TearDown() override { TracePasswordSource() = Saved; }
    static constexpr const char* Password = "maker password";
    std::function<std::string()> Saved;
};

TEST(TraceCrypt, CrcPackAndXor) {
    EXPECT_EQ(TraceCrc32Text("abc"), "891568578");
    EXPECT_EQ(TraceCrc32Text(""), "");
    EXPECT_EQ(TraceCrc32Text(std::string("\0\xff", 2)),
              std::to_string(Crc32(std::string("\0\xff", 2))));
    EXPECT_EQ(XorWithKey(XorWithKey("Main thread", "abc"), "abc"), "Main thread");
    EXPECT_EQ(XorWithKey("abc", ""), "abc");
    EXPECT_EQ(TraceUnpackChecked(TracePackChecked("a:b")), "a:b");
    EXPECT_EQ(TraceUnpackChecked(Base64EncodeString("123:abc")), ""); // wrong check
    EXPECT_EQ(TraceUnpackChecked("not base64 at all"), "");
    EXPECT_EQ(ScrambleThreadName(""), "[$2:" + Base64EncodeString(":") + "]");
    EXPECT_EQ(ScrambleKey().size(), 10u);
}

TEST(TraceCrypt, ScrambledNamesComeBack) {
    const std::string key(ScrambleKey());
    // Names whose bytes XOR to 0 or to ":" with the key survive the packing.
    const std::string zero = key.substr(0, 3);
    const std::string colon = XorWithKey(std::string(3, ':'), key);
    for (const std::string& name :
         {std::string("Main thread"), std::string("Ünïcode"), zero, colon, std::string()}) {
        SCOPED_TRACE(name);
        const std::string token = ScrambleThreadName(name);
        ASSERT_EQ(token.rfind("[$2:", 0), 0u);
        const std::string content = token.substr(4, token.size() - 5);
        EXPECT_EQ(XorWithKey(TraceUnpackChecked(content), key), name);
    }
}

TEST(TraceCrypt, MapTokensPairWithTheirPassword) {
    const std::string content = EncryptTokenText("uMyTraceUtils.TraceAssert", "pw", "a1b2c3");
    EXPECT_EQ(content.find('x'), 4u);
    EXPECT_EQ(DecryptTokenText(content, "pw"), "uMyTraceUtils.TraceAssert");
    EXPECT_NE(DecryptTokenText(content, "other"), "uMyTraceUtils.TraceAssert");
    // A wrong check value leaves the content as it is.
    std::string bad = content;
    bad[0] = bad[0] == '9' ? '1' : char(bad[0] + 1);
    EXPECT_EQ(DecryptTokenText(bad, "pw"), bad);
    EXPECT_EQ(DecryptTokenText("no check", "pw"), "no check");
    // Salts vary the cipher text.
    EXPECT_NE(EncryptTokenText("same", "pw", "aaaaaa"), EncryptTokenText("same", "pw", "bbbbbb"));
}

TEST(TraceCrypt, WildcardCuts) {
    const struct {
        const char *text, *pattern, *cut;
    } cases[] = {
        {"x [$1:abc] y [$1:def]", "[$1:*]", "[$1:abc]"},
        {"[$1:[$1:abc] y", "[$1:*]", "[$1:abc]"}, // the last head before the tail
        {"x [$1:abc", "[$1:*]", ""},              // unterminated
        {"abc]def]", "*]", "abc]"},
        {"ab[cd[ef", "[*", "[ef"},
        {"abc", "a*b*c", ""}, // two stars
        {"abc", "abc", ""},   // none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        EXPECT_EQ(ExtractByWildcard(c.text, c.pattern), c.cut);
    }
}

TEST_F(TracePassword, ExpansionNamesEveryTokenOnce) {
    const std::string thread = ScrambleThreadName("Worker");
    const std::string unit = "[$1:" + EncryptTokenText("uMain", Password, "s4lt00") + "]";
    const std::string broken = "[$2:" + Base64EncodeString("1:x") + "]";
    const std::string text = "at " + unit + " (12)\r\n" + thread + " and " + thread + ", bad " +
                             broken + ", left [$3:x] and [$2:open";
    EXPECT_EQ(ExpandTraceTokens(text),
              "at uMain (12) Worker and Worker, bad [UNKNOWN], left [$3:x] and [$2:open");
    // Line breaks before tokens and after them before "(" are joined.
    EXPECT_EQ(ExpandTraceTokens("x\r\n " + thread + "]\r\n(1)"), "x Worker] (1)");
    EXPECT_EQ(ExpandTraceTokens(thread + "\r\n(1)"), "Worker (1)");
    // Exact occurrences only: Base64 differs by letter case.
    const std::string other = ScrambleThreadName("Other");
    std::string lower = other;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != other) {
        EXPECT_EQ(ExpandTraceTokens(other + " " + lower).substr(0, 6), "Other ");
    }
}

TEST_F(TracePassword, ANameThatSpellsTokensEnds) {
    // A forged token whose name is itself a token of the same kind.
    std::string name = "[$2:" + TracePackChecked(XorWithKey("x", ScrambleKey())) + "]";
    for (int i = 0; i < 5; ++i)
        name = "[$2:" + TracePackChecked(XorWithKey(name + name, ScrambleKey())) + "]";
    const std::string out = ExpandTraceTokens(name);
    EXPECT_FALSE(out.empty());
}

TEST(TraceCrypt, WithoutPasswordNothingChanges) {
    const std::string text = "a " + ScrambleThreadName("Worker") + "\r\n(1)";
    EXPECT_EQ(ExpandTraceTokens(text), text);
}

} // namespace
