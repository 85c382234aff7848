// The system information block of this process, read from the system: 14 labelled lines with
// what the machine reports (printed, so that a run shows what Wine says).
#include "diagnostics/uMyTraceSysInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(SystemInfoWin, TheBlockOfThisProcess) {
    RecordTraceStartTime();
    const std::string block = BuildSystemInfo();
    std::printf("%s", block.c_str());
    std::size_t lines = 0;
    for (std::size_t at = block.find("\r\n"); at != std::string::npos;
         at = block.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 14u);
    EXPECT_NE(block.find("Application    : diagnostics_tests.exe\r\n"), std::string::npos);
    EXPECT_NE(block.find("Exe-Uptime     : 0 seconds\r\n"), std::string::npos);
    EXPECT_GT(GetWindowsBuild(), 0u);
    EXPECT_NE(GetMemoryText().find(" MB (free/total)"), std::string::npos);
    EXPECT_NE(GetAllocatedMemoryText(), "0 Bytes");
    EXPECT_FALSE(GetDisplayModeText().empty());
    EXPECT_EQ(TraceReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\NoSuchKey", "x", "dflt"),
              "dflt");
}

} // namespace
