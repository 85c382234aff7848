// The stack walker's texts: the thread headers and frame lines, the rewrite that puts the
// threads through the program's own code first, and the command line of walker mode.
#include "diagnostics/uMyWinCallstack.h"

#include "diagnostics/uMyMapFile.h"

#include <gtest/gtest.h>

namespace {

const std::string Stars(46, '*');

class StackText : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = OwnImageSize();
        OwnImageSize() = 0x200000;
    }
    void TearDown() override { OwnImageSize() = Saved; }
    // A thread as the walk appends it: an empty line, the header, the frames.
    void Thread(std::uint32_t id, std::string_view name, std::vector<std::uint64_t> frames) {
        Text.AddStackLine("");
        Text.AddThreadHeader(id, name);
        for (const std::uint64_t frame : frames)
            Text.AddFrame(frame, frame == 0x7ffb00001000 ? "ntdll!NtWaitForSingleObject" : "");
    }
    static std::string Header(std::uint32_t id, std::string_view name, bool external = false) {
        return Stars + "\r\n* " + (external ? "ExtThread" : "Thread") + " (#" + std::to_string(id) +
               ")" + (name.empty() ? "" : " - " + std::string(name)) + "\r\n" + Stars;
    }

    TStackText Text;
    std::uint64_t Saved = 0;
};

TEST_F(StackText, ThreadsThroughOwnCodeComeAfterTheFramelessOnes) {
    Thread(10, "[$2:main]", {0x7ffb00001000, 0x100001234});
    Thread(11, "", {});               // could not be read: its header stays first
    Thread(12, "", {0x7ffb00001000}); // system code only
    Thread(13, "", {0x170001000});    // another module at 0x1xxxxxxxx
    Text.AddStackLine("Error getting stack trace -> aborted");
    Thread(14, "worker", {0x100300000, 0x1001fffff}); // the image's last byte
    TStackText all = Text;
    Text.FormatProcessStacks(false);
    // The error line below thread 13's frames stays with the frameless headers.
    EXPECT_EQ(Text.Text(), Header(11, "") + "\r\nError getting stack trace -> aborted\r\n\r\n" +
                               Header(10, "[$2:main]") +
                               "\r\n [x00007FFB00001000] ntdll!NtWaitForSingleObject"
                               "\r\n [x0000000100001234]\r\n\r\n" +
                               Header(14, "worker") +
                               "\r\n [x0000000100300000]\r\n [x00000001001FFFFF]\r\n\r\n");
    all.FormatProcessStacks(true);
    const std::string others = std::string(56, '=') + "\r\n\r\n" + Header(12, "", true) +
                               "\r\n [x00007FFB00001000] ntdll!NtWaitForSingleObject\r\n\r\n" +
                               Header(13, "", true) + "\r\n [x0000000170001000]\r\n\r\n";
    EXPECT_NE(all.Text().find(others), std::string::npos) << all.Text();
}

TEST(WalkerCommandLine, ValuesMustBeQuoted) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(Driftpad.exe /pid="1234" /out="C:\Temp\x 1")", "1234"},
        {R"(Driftpad.exe /PID="77")", "77"},
        {R"(Driftpad.exe /pid=1234 /out="C:\x")", "C:\\x"}, // the next quoted value
        {R"(Driftpad.exe /pid=1234)", ""},
        {R"(Driftpad.exe /pid="1234)", ""},
        {R"(Driftpad.exe /out="C:\x")", ""},
    };
    for (const auto& [line, pid] : cases)
        EXPECT_EQ(GetParamValue(line, "/pid="), pid) << line;
    EXPECT_EQ(GetParamValue(R"(x /pid="1" /out="C:\Temp\a b")", "/out"), "C:\\Temp\\a b");
    EXPECT_EQ(WalkerParameters(42, "C:\\T\\id"), "/pid=\"42\" /out=\"C:\\T\\id\"");
    std::uint64_t address = 0;
    EXPECT_TRUE(ParseFrameLine("[x00000001000ABCDE] name", address));
    EXPECT_EQ(address, 0x1000ABCDEu);
    EXPECT_FALSE(ParseFrameLine("[x0000000100ABCDE]", address));
    EXPECT_FALSE(ParseFrameLine("[x000000010G0ABCDE]", address));
}

} // namespace
