// The exit check's list of programs running from the launcher's drive: who is listed, once, in
// which order, and how the list is shortened for the question.
#include "app/runningapps.h"

#include <gtest/gtest.h>

TEST(RunningApps, WhoIsListed) {
    const std::vector<std::string> windows = {"E:\\Tools\\Editor.exe",
                                              "C:\\Windows\\notepad.exe",
                                              "e:\\tools\\editor.exe",
                                              "E:\\Driftpad.exe",
                                              "",
                                              "\\\\server\\share\\E:\\x.exe",
                                              "E:\\Games\\chess.exe",
                                              "E:\\Tools\\Editor.exe"};
    EXPECT_EQ(CollectRunningAppsOnDrive(windows, "E:", "e:\\driftpad.exe"),
              "E:\\Tools\\Editor.exe\r\nE:\\Games\\chess.exe")
        << "once each, in window order, never the launcher, a network path or another drive";
    EXPECT_EQ(CollectRunningAppsOnDrive(windows, "F:", "E:\\Driftpad.exe"), "");
    // A launcher started from a network path lists nothing of the network.
    EXPECT_EQ(CollectRunningAppsOnDrive(windows, "\\\\", "\\\\server\\share\\Driftpad.exe"), "");
}

TEST(RunningApps, Shortening) {
    // Folder parts of exactly 30 characters stay; 31 are cut to 25 + "...\"; "ü" is one
    // character of two bytes and is never split.
    const std::string folder30 = "E:\\" + std::string(26, 'a') + "\\";
    const std::string folder31 = "E:\\" + std::string(23, 'b') + "\xC3\xBC" + "ccc\\";
    ASSERT_EQ(folder30.size(), 30u);
    EXPECT_EQ(ShortenRunningApps(folder30 + "x.exe"), folder30 + "x.exe");
    EXPECT_EQ(ShortenRunningApps(folder31 + "y.exe"), "E:\\" + std::string(22, 'b') + "...\\y.exe");
    const std::string cutInside = "E:\\" + std::string(21, 'd') + "\xC3\xBC" + "eeeeeee\\z.exe";
    EXPECT_EQ(ShortenRunningApps(cutInside),
              "E:\\" + std::string(21, 'd') + "\xC3\xBC" + "...\\z.exe");
    std::string nine, ten;
    for (int i = 1; i <= 10; ++i) {
        const std::string line = "E:\\p" + std::to_string(i) + ".exe";
        if (i <= 9)
            nine += (nine.empty() ? "" : "\r\n") + line;
        ten += (ten.empty() ? "" : "\r\n") + line;
    }
    EXPECT_EQ(ShortenRunningApps(nine), nine) << "nine are all listed";
    const std::string shortened = ShortenRunningApps(ten);
    EXPECT_EQ(shortened.substr(shortened.size() - 9), "\r\n+3 more");
    EXPECT_EQ(shortened.find("p8.exe"), std::string::npos);
    EXPECT_NE(shortened.find("p7.exe"), std::string::npos);
    EXPECT_EQ(ShortenRunningApps(""), "");
}
