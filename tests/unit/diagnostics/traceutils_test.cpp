// The diagnostics' toolbox: the string table, the countdown on a 64-bit clock, the id counter's
// wrap, the developer ini's rules, the file retries and the time texts.
#include "diagnostics/uMyTraceClasses.h"
#include "diagnostics/uMyTraceUtils.h"
#include "tests/unit/diagnostics/fake_trace_files.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

TEST(TraceStrings, TheTable) {
    EXPECT_EQ(TraceTrimControls("\t  a b \r\n"), "a b");
    // Runs of spaces shrink to one, but the end is not trimmed.
    EXPECT_EQ(TraceCollapseDoubleSpaces("a   b  c "), "a b c ");
    EXPECT_EQ(TraceKeepDigits("a1-2b3"), "123");
    // Characters other than digits are skipped, and a minus counts just at the start of the
    // trimmed text. Without a digit the default, here -7, comes back; values beyond 32 bits stop
    // at the nearest limit.
    const struct {
        const char* text;
        std::int32_t value;
    } numbers[] = {
        {"42", 42},
        {" -42 ", -42},
        {"x-4y2", 42}, // "-" counts only in front
        {"", -7},
        {"abc", -7},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483648},
        {"-2147483648", -2147483648},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(TraceDigitsToInt(n.text, -7), n.value);
    }
    EXPECT_EQ(TraceAddTrailingBackslash(""), "\\");
    EXPECT_EQ(TraceAddTrailingBackslash("C:\\x"), "C:\\x\\");
    EXPECT_EQ(TraceAddTrailingBackslash("C:\\"), "C:\\");
    // Matches do not overlap, so "aaaa" holds two, not three. An empty search text counts as 0.
    EXPECT_EQ(TraceCountSubstr("aaaa", "aa"), 2);
    EXPECT_EQ(TraceCountSubstr("aaaa", ""), 0);
    EXPECT_EQ(TraceRepeatStr("ab", 3), "ababab");
    EXPECT_EQ(TraceReplaceAllNoCase("Abc aBC", "abc", "x"), "x x");
    EXPECT_EQ(TraceRemoveChar("a-b-c", '-'), "abc");
    // Each call removes the field and one separator from the string. Carriage return and line feed
    // separate on their own, which is why an empty field comes between "two" and "three".
    std::string fields = "one\ttwo\r\nthree";
    EXPECT_EQ(TraceCutFirstField(fields), "one");
    EXPECT_EQ(TraceCutFirstField(fields), "two");
    EXPECT_EQ(TraceCutFirstField(fields), "");
    EXPECT_EQ(TraceCutFirstField(fields), "three");
    EXPECT_EQ(fields, "");
    // The size is scaled by ppi / 96 and then lowered to an available icon size: 12 at 144 would
    // be 18 and becomes 16, 24 would be 36 and becomes 32. A size of 20 is returned unscaled.
    const struct {
        int size, ppi, result;
    } icons[] = {{12, 96, 12},  {12, 144, 16}, {12, 192, 24}, {16, 144, 24},
                 {16, 192, 32}, {24, 144, 32}, {32, 192, 64}, {20, 192, 20}};
    for (const auto& i : icons)
        EXPECT_EQ(TraceIconSizeForDpiAt(i.size, i.ppi), i.result) << i.size << "@" << i.ppi;
    EXPECT_EQ(TraceDecodeBase64Text(TraceEncodeBase64Text("x:y")), "x:y");
}

TEST(TraceCountdown, SixtyFourBitTicks) {
    // Ten seconds from here the deadline is 2^32 + 5000, which a 32-bit tick would have wrapped to
    // 5000.
    std::uint64_t now = (std::uint64_t(1) << 32) - 5000; // 49.7 days up, about to wrap 32 bits
    const auto saved = TraceTickSource();
    // The source refers to a local variable, so the saved one has to be put back before the test
    // returns.
    TraceTickSource() = [&] { return now; };
    TMyTraceUtils_Timeout countdown;
    EXPECT_FALSE(countdown.Expired()) << "no deadline yet";
    countdown.Start(10);
    EXPECT_EQ(countdown.SecondsLeft(), 10);
    // One millisecond before the deadline; the step of 2 below lands one past it, where the
    // seconds left already read -1 instead of 0.
    now += 9999;
    EXPECT_FALSE(countdown.Expired());
    now += 2;
    EXPECT_TRUE(countdown.Expired());
    EXPECT_EQ(countdown.SecondsLeft(), -1);
    countdown.Start(0); // below 1: two minutes
    EXPECT_EQ(countdown.SecondsLeft(), 120);
    TraceTickSource() = saved;
}

TEST(TraceIds, TheCounterWrapsFrom999999To1) {
    // The counter is shared by the whole program, so it is reset to make the first value 1.
    ResetTraceIdCounter();
    // An assertion that stops at the first wrong value, instead of reporting up to 999999 of them.
    for (std::uint32_t i = 1; i <= 999999; ++i)
        ASSERT_EQ(NextTraceIdCounter(), i);
    EXPECT_EQ(NextTraceIdCounter(), 1u);
    // The wrap has just handed out 1, so this id ends in 2, after 17 characters in front of the
    // counter.
    const std::string id = TraceUniqueId();
    EXPECT_EQ(id.size(), 17u + 1u);
    EXPECT_EQ(id.back(), '2');
    EXPECT_EQ(TimestampText(TTraceTime()), "");
    EXPECT_EQ(TimestampText(std::chrono::system_clock::now()).size(), 14u);
    // Dividing by 10 accepts 90 to 99 seconds, so a slow run does not fail.
    EXPECT_EQ(SecondsSince(std::chrono::system_clock::now() - std::chrono::seconds(90)) / 10, 9);
    // A time in the future counts by its distance: just under 150 seconds are 2 whole minutes.
    EXPECT_EQ(MinutesSince(std::chrono::system_clock::now() + std::chrono::seconds(150)), 2);
    EXPECT_EQ(DaysSince(std::chrono::system_clock::now() - std::chrono::hours(49)), 2);
}

TEST(TraceDevIni, TheFirstMatchingKeyInAnyCase) {
    // Covers a section line, a line with an empty key, blanks around key and value, a repeated key
    // of which the first wins, and a last line that ends in a bare line feed.
    const char* ini = "[section]\r\n"
                      "=no key\r\n"
                      "other=1\r\n"
                      "  mymapexe  =  C:\\tools\\map.exe  \r\n"
                      "MyMapExe=second\r\n"
                      "mytracePW2=secret\n";
    EXPECT_EQ(DevIniValueFromText(ini, "MyMapExe"), "C:\\tools\\map.exe");
    EXPECT_EQ(DevIniValueFromText(ini, "mytracepw2"), "secret");
    EXPECT_EQ(DevIniValueFromText(ini, "missing"), "");
    // An empty key finds nothing, although one line has nothing before its "=".
    EXPECT_EQ(DevIniValueFromText(ini, ""), "");
}

class TraceFilesTest : public ::testing::Test {
protected:
    void SetUp() override { SetTraceFiles(&Fake); }
    // Detaches the fake before the fixture, which owns it, is destroyed.
    void TearDown() override { SetTraceFiles(nullptr); }
    TFakeFiles Fake;
};

TEST_F(TraceFilesTest, AReadOnlyFileIsWrittenOnTheSecondTry) {
    Fake.Files["C:\\log.txt"] = "old";
    Fake.ReadOnly["C:\\log.txt"] = true;
    EXPECT_TRUE(TraceWriteFileText("C:\\log.txt", "new"));
    EXPECT_EQ(Fake.Files["C:\\log.txt"], "new");
    // The fake logs its operations and the waits in milliseconds: the first write fails, and the
    // read-only attribute is cleared after the pause, just before the second try.
    EXPECT_EQ(Fake.Calls, (std::vector<std::string>{"write", "250", "clear", "write"}));
}

TEST_F(TraceFilesTest, RetriesAndLimits) {
    // A write that keeps failing: four tries, 250, 500 and 250 ms apart.
    Fake.ReadOnly["C:\\x"] = true;
    Fake.Calls.clear();
    // Records the call but leaves the file read-only, so that the later tries fail as well.
    struct TStayReadOnly : TFakeFiles {
        void ClearAttributes(const std::string&) override { Calls.push_back("clear"); }
    } stubborn;
    SetTraceFiles(&stubborn);
    stubborn.ReadOnly["C:\\x"] = true;
    EXPECT_FALSE(TraceWriteFileText("C:\\x", "y"));
    // The attributes are cleared once, after the first failure, and not before the third and
    // fourth tries.
    EXPECT_EQ(stubborn.Calls, (std::vector<std::string>{"write", "250", "clear", "write", "500",
                                                        "write", "250", "write"}));
    SetTraceFiles(&Fake);
    // A path past 230 characters fails at once instead of naming another file.
    EXPECT_FALSE(TraceWriteFileText("C:\\" + std::string(240, 'a'), "y"));
    // The drive prefix of 3 characters and 227 more make exactly 230, the longest path accepted;
    // the one above has 243.
    EXPECT_TRUE(TraceWriteFileText("C:\\" + std::string(227, 'a'), "y"));
    // Reads: missing is false at once; two failures are retried after 250 and 500 ms.
    std::string bytes;
    Fake.Calls.clear();
    EXPECT_FALSE(TraceReadFileBytes("C:\\missing", bytes));
    // A missing file is noticed without a read or a wait.
    EXPECT_TRUE(Fake.Calls.empty());
    Fake.Files["C:\\r"] = std::string("\xef\xbb\xbf\xc3\xa4", 5);
    // The next two reads fail and the third, the last one allowed, succeeds. With three failures
    // below, the call gives up.
    Fake.ReadFailures = 2;
    EXPECT_TRUE(TraceReadFileText("C:\\r", bytes));
    EXPECT_EQ(bytes, std::string("\xef\xbb\xbf\xc3\xa4", 5)) << "the bytes as they are";
    EXPECT_EQ(Fake.Calls, (std::vector<std::string>{"read", "250", "read", "500", "read"}));
    Fake.ReadFailures = 3;
    EXPECT_FALSE(TraceReadFileBytes("C:\\r", bytes));
    // A failed read empties the result, so the bytes of the earlier read do not remain.
    EXPECT_TRUE(bytes.empty());
}

TEST_F(TraceFilesTest, TheDevIniThroughTheFiles) {
    Fake.Files[DevIniFile] = "mytracePW2 = pw\r\n";
    // The key is matched in any case here too, and an ini file that does not exist gives an empty
    // value.
    EXPECT_EQ(ReadDevIniValue(DevIniFile, "MYTRACEPW2"), "pw");
    EXPECT_EQ(ReadDevIniValue("C:\\none.ini", "mytracePW2"), "");
}

} // namespace
