// The timeout object on an injected clock, and the rule that finds a program's window.
#include "util/mytool_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Timeout, ExpiresOnlyAfterItsDeadline) {
    // The timeout reads its clock through this function, so changing the variable moves time on
    // without waiting.
    std::uint64_t now = 5000;
    TMyTimeout timeout([&] { return now; });
    now += 1000000;
    EXPECT_FALSE(timeout.IsExpired()) << "not started";
    // The clock stands at 1005000, so the deadline is 1008000. Reaching it is not enough; one
    // millisecond more is.
    timeout.Start(3);
    now += 3000;
    EXPECT_FALSE(timeout.IsExpired()) << "at the deadline";
    ++now;
    EXPECT_TRUE(timeout.IsExpired());
    // A new start moves the deadline.
    timeout.Start(1);
    EXPECT_FALSE(timeout.IsExpired());
    now += 1001;
    EXPECT_TRUE(timeout.IsExpired());
}

TEST(Timeout, SecondsBelowOneMeanTwoMinutes) {
    for (const int seconds : {0, -5}) {
        std::uint64_t now = 0;
        TMyTimeout timeout([&] { return now; });
        // Zero and negative values both give 120 seconds, again with the deadline itself not yet
        // expired.
        timeout.Start(seconds);
        now = 120000;
        EXPECT_FALSE(timeout.IsExpired()) << seconds;
        now = 120001;
        EXPECT_TRUE(timeout.IsExpired()) << seconds;
    }
}

TEST(Timeout, StartedOnOneThreadTestedOnAnother) {
    // The clock is read by the tester while this thread sets it, so it has to be atomic.
    std::atomic<std::uint64_t> now{1};
    TMyTimeout timeout([&] { return now.load(); });
    std::atomic<bool> seen{false};
    std::thread tester([&] {
        while (!timeout.IsExpired())
            std::this_thread::yield();
        seen = true;
    });
    // The start must come before the clock moves: from 1 the deadline is 2001, and 2002 is past
    // it. The other way round it would be 4002, and the tester would loop for ever.
    timeout.Start(2);
    now = 2002;
    tester.join();
    EXPECT_TRUE(seen);
}

TEST(Timeout, TheSystemClockAdvances) {
    TMyTimeout timeout;
    timeout.Start(1);
    EXPECT_FALSE(timeout.IsExpired());
    // Taken after the start, so 1100 ms from here are surely more than the one second allowed.
    const std::uint64_t start = SystemTickMs();
    while (SystemTickMs() - start < 1100)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(timeout.IsExpired());
}

TEST(FindWindowOfProgram, MatchingRule) {
    struct TWindow {
        std::string caption, exe;
    };
    // Results are indexes into this list, and its size, 5, means that no window was found.
    const std::vector<TWindow> windows = {
        {"", "C:\\Apps\\Tool.exe"},
        {"   ", "C:\\Apps\\Tool.exe"},
        {"Notes - Editor", "C:\\Other\\editor.exe"},
        {"Report - TOOL", "D:\\Apps\\tool.exe"},
        {"Report - Tool", "C:\\Apps\\Tool.exe"},
    };
    int pathQueries = 0;
    const auto find = [&](std::string_view title, std::string_view program) {
        pathQueries = 0;
        return MatchProgramWindow(
            title, program, windows.size(), [&](size_t i) { return windows[i].caption; },
            [&](size_t i) {
                ++pathQueries;
                return windows[i].exe;
            });
    };
    // Captions match on a part of the text in either case, and the first match in list order wins.
    EXPECT_EQ(find("report", ""), 3u);
    EXPECT_EQ(find("REPORT", "tool.exe"), 3u);             // names only
    EXPECT_EQ(find("report", "c:\\apps\\tool.exe"), 4u);   // full paths
    EXPECT_EQ(find("report", "\\\\server\\tool.exe"), 5u); // a network path is a full path
    EXPECT_EQ(find("editor", "EDITOR.EXE"), 2u);
    EXPECT_EQ(find("editor", "editor"), 5u) << "a program name without .exe finds nothing";
    EXPECT_EQ(pathQueries, 0);
    // A blank title finds nothing, although the second caption consists of blanks.
    EXPECT_EQ(find("  ", ""), 5u);
    EXPECT_EQ(find("missing", "tool.exe"), 5u);
    EXPECT_EQ(pathQueries, 0) << "paths are read only for windows whose caption matches";
}
