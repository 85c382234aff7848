// The fixture of every scenario: drives E: and F: present and empty, no copy of a program
// running from them, before and after each test, also when a test fails half-way; windows
// left to Wine rather than to a window manager.
#pragma once
#include "tests/e2e/driver.h"

#include <gtest/gtest.h>

#include <functional>

// How long a started program may take to show a window or do its first work.
constexpr uint32_t kStartTimeoutMs = 10000;

// Polls done every 20 ms until it holds (true) or the time is up (false).
inline bool WaitUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    const uint64_t end = NowMs() + timeoutMs;
    while (!done()) {
        if (NowMs() >= end)
            return false;
        SleepMs(20);
    }
    return true;
}

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseUnmanagedWindows();
        Clean();
    }
    void TearDown() override { Clean(); }

private:
    static void Clean() {
        for (const char letter : {'E', 'F'}) {
            const std::string root = std::string(1, letter) + ":\\";
            KillProgramsIn(root);
            EnsureDrivePresent(letter);
            ASSERT_TRUE(EmptyFolder(root)) << root;
        }
    }
};
