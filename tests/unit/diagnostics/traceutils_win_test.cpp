// The toolbox on Windows: a read-only file written on the second try, run-and-wait until the
// program ends (also when it ends with 259, and with limit 0) or its result file appears, the
// temporary folder and the clipboard.
#include "diagnostics/uMyTraceUtils.h"

#include "platform/sysutils.h"
#include "platform/text.h"
#include "tests/unit/util/test_child_win.h"
#include "tests/unit/util/test_tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

// Helper role "work": writes the file given as the second argument (when there is one), stays
// for the milliseconds of the first, and ends with the exit code of the third.
[[maybe_unused]] const int ChildWork = [] {
    if (auto args = ChildArguments(L"work")) {
        if (args->size() > 1 && !(*args)[1].empty())
            std::ofstream(Utf8Path(WideToUtf8((*args)[1]))) << "done";
        Sleep(static_cast<DWORD>(std::stoul(args->front())));
        ExitProcess(args->size() > 2 ? static_cast<UINT>(std::stoul((*args)[2])) : 0);
    }
    return 0;
}();

bool RunWork(int milliseconds, const std::string& resultFile, int exitCode, int limit,
             double& seconds) {
    const std::string params = "--driftpad-child=work " + std::to_string(milliseconds) + " \"" +
                               resultFile + "\" " + std::to_string(exitCode);
    const auto start = std::chrono::steady_clock::now();
    const bool ended = TraceRunAndWait(ProgramFilePath(), params, limit, resultFile, SW_HIDE);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ended;
}

TEST(TraceRunAndWait, UntilTheProgramEndsOrItsResultFileAppears) {
    TTempDir temp;
    double seconds = 0;
    EXPECT_TRUE(RunWork(300, "", 0, 5, seconds));
    EXPECT_GE(seconds, 0.25);
    // An exit code of 259 is an ended program, not a running one.
    EXPECT_TRUE(RunWork(100, "", 259, 5, seconds));
    EXPECT_LT(seconds, 4.0);
    // Limit 0 waits (up to 15 seconds), it does not give up at once.
    EXPECT_TRUE(RunWork(1500, "", 0, 0, seconds));
    EXPECT_GE(seconds, 1.4);
    // The result file ends the wait while the program still runs.
    const std::string result = temp.Path("result.txt");
    EXPECT_FALSE(RunWork(3000, result, 0, 10, seconds));
    EXPECT_LT(seconds, 2.5);
    // The limit ends it too.
    EXPECT_FALSE(RunWork(4000, "", 0, 1, seconds));
    EXPECT_LT(seconds, 3.0);
}

TEST(TraceFilesWin, AReadOnlyFileIsWrittenOnTheSecondTry) {
    TTempDir temp;
    const std::string file = temp.Path("read-only.txt");
    ASSERT_TRUE(TraceWriteFileText(file, "old"));
    ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(TraceWriteFileText(file, "new"));
    std::string text;
    EXPECT_TRUE(TraceReadFileText(file, text));
    EXPECT_EQ(text, "new");
    EXPECT_EQ(TraceGetTempDir().back(), '\\');
}

TEST(TraceClipboard, ReportsWhetherTheTextWentOn) {
    ASSERT_TRUE(TraceSetClipboardText("Driftpad log äö"));
    EXPECT_EQ(TraceGetClipboardText(), "Driftpad log äö");
}

} // namespace
