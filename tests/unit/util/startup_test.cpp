/*
 * Checks how a quoted parameter is cut out of a command line, and that start-up can be called
 * twice and leaves the calling thread known as the main one.
 */
#include "util/mytool_startup.h"

#include <gtest/gtest.h>

TEST(UtilityStartup, QuotedParam) {
    // An empty result stands for a missing key, a missing quote and an unclosed quote alike.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Driftpad.exe testbuild=\"42\"", "testbuild", "42"},
        {"x.exe TESTBUILD=\"Abc Def\" more", "testbuild", "Abc Def"},
        {"x.exe testbuild=\"\"", "testbuild", ""},
        {"x.exe testbuild=42", "testbuild", ""},
        {"x.exe testbuild=\"open", "testbuild", ""},
        {"x.exe other=\"1\"", "testbuild", ""},
        // The first quote after the key, even one further on, opens the value.
        {"x.exe testbuild= -a \"v\"", "testbuild", "v"},
    };
    for (const auto& [line, key, value] : cases)
        EXPECT_EQ(GetQuotedParam(line, key), value) << line;
}

TEST(UtilityStartup, RunsOnceAndIsMainThread) {
    UtilityStartup();
    EXPECT_TRUE(UtilityStarted());
    UtilityStartup();
    EXPECT_TRUE(UtilityStarted());
    // No marker files on a build machine.
    EXPECT_FALSE(DeveloperFlag());
    EXPECT_FALSE(IsDeveloperIdeRunning());
    EXPECT_TRUE(IsMainThread());
    // Starting from true makes the check depend on the thread's own answer; the join comes before
    // the read.
    bool other = true;
    std::thread([&] { other = IsMainThread(); }).join();
    EXPECT_FALSE(other);
}
