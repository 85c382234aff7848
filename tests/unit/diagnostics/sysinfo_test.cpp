// The system information block's formatting: dates, uptimes, byte sizes, Windows builds, the
// memory, processor and display texts, the address-space sums and the block's labels.
#include "diagnostics/uMyTraceSysInfo.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SystemInfo, DatesUptimesAndSizes) {
    // The stamp is read by position as year, month, day, hour, minute and second. The two expected
    // texts are without and with the time.
    const struct {
        const char *stamp, *date, *dateTime;
    } dates[] = {
        {"", "", ""},
        {"20260105143009", "05-Jan-2026", "05-Jan-2026 14:30:09"},
        {"20261231235959", "31-Dec-2026", "31-Dec-2026 23:59:59"},
        {"20261305000000", "05-Dec-2026", "05-Dec-2026 00:00:00"}, // month 13: "Dec"
        {"2026xx05000000", "05-Jan-2026", "05-Jan-2026 00:00:00"}, // not a number: 1
        {"20260105", "05-Jan-2026", "05-Jan-2026"},                // no time digits
        {"2026010", "2026010", "2026010"},                         // fewer than 8 digits
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.stamp);
        EXPECT_EQ(FormatLogDateText(d.stamp, false), d.date);
        EXPECT_EQ(FormatLogDateText(d.stamp, true), d.dateTime);
    }
    // A default-constructed time counts as unset and gives no text.
    EXPECT_EQ(FormatLogDate(TTraceTime(), true), "");
    // The value is cut down to whole units and its sign is dropped: 3599 / 60 gives 59 minutes,
    // and -61 gives 1.
    const struct {
        std::int64_t seconds;
        const char* text;
    } uptimes[] = {{59, "59 seconds"},
                   {60, "1 minutes"},
                   {3599, "59 minutes"},
                   {3600, "1 hours"},
                   {-61, "1 minutes"}};
    for (const auto& u : uptimes)
        EXPECT_EQ(UptimeText(true, u.seconds), u.text) << u.seconds;
    EXPECT_EQ(UptimeText(false, 100), "0ms");
    // Two decimals are cut, not rounded: 1048575 / 1024 is 1023.999 and shows as 1023.99. The
    // smallest 64-bit value has the magnitude 2^63, which does not fit the signed type; divided by
    // 2^30 it gives 8589934592 GB.
    const struct {
        std::int64_t bytes;
        const char* text;
    } sizes[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1023.99 KB"},
        {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"},
        {-1536, "1.50 KB"},
        {std::numeric_limits<std::int64_t>::min(), "8589934592.00 GB"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(TraceFormatByteSize(s.bytes), s.text) << s.bytes;
}

TEST(SystemInfo, MachineTexts) {
    // The name is chosen from the build number alone, and a build with no known name still shows
    // its number.
    EXPECT_EQ(WindowsVersionText(19045), "Windows 10 (19045)");
    EXPECT_EQ(WindowsVersionText(22631), "Windows 11 (22631)");
    EXPECT_EQ(WindowsVersionText(9200), "Windows 8 (9200)");
    EXPECT_EQ(WindowsVersionText(7601), "Windows 7 (7601)");
    EXPECT_EQ(WindowsVersionText(6002), "Unknown (6002)");
    // The arguments are bytes: 524288 is exactly half a megabyte and becomes 1, while 524287 on
    // the next line falls to 0.
    EXPECT_EQ(MemoryText(524288, 1048576 * 3 / 2), "1/2 MB (free/total)"); // half rounds up
    EXPECT_EQ(MemoryText(524287, 0), "0/0 MB (free/total)");
    EXPECT_EQ(GuiObjectsText(12, 40), "12 (peak:40)");
    // Outer spaces go and inner runs shrink to one. The count appears in front for four processors
    // but not for one, and a blank name drops it as well.
    EXPECT_EQ(ProcessorText("  Intel(R)   Core  ", 4), "4x Intel(R) Core");
    EXPECT_EQ(ProcessorText("One", 1), "One");
    EXPECT_EQ(ProcessorText("   ", 4), "");
    EXPECT_EQ(DisplayModeText(1280, 1024, 24), "1280x1024, 24bit");
    // A command line that is just the program's path, in whatever case, is hidden. The quoted form
    // differs from the path and is shown as it stands.
    EXPECT_EQ(CommandLineShown("E:\\DRIFTPAD.EXE", "E:\\Driftpad.exe"), "");
    EXPECT_EQ(CommandLineShown("\"E:\\Driftpad.exe\"", "E:\\Driftpad.exe"), "\"E:\\Driftpad.exe\"");
}

TEST(SystemInfo, AddressSpaceSums) {
    // A module at 0x1000 (two committed regions), a free gap of two regions, private memory,
    // free space to the end.
    const std::vector<TMemoryRegion> regions = {
        {0x0000, 0x1000, 0, false, true},       {0x1000, 0x1000, 0x1000, true, false},
        {0x2000, 0x2000, 0x1000, true, false},  {0x4000, 0x3000, 0, false, true},
        {0x7000, 0x5000, 0, false, true},       {0xC000, 0x1000, 0xC000, true, false},
        {0xD000, 0x1000, 0xC000, false, false}, {0xE000, 0x9000, 0, false, true},
    };
    int asked = 0;
    const TAddressSpaceSums sums = SumAddressSpace(regions, [&](std::uint64_t base) {
        ++asked;
        return base == 0x1000;
    });
    // The region at 0xC000 alone counts. Its neighbour at 0xD000 shares the base but is not
    // committed, and the regions based at 0x1000 belong to a module.
    EXPECT_EQ(sums.CommittedOutsideModules, 0x1000u);
    // The free space at the end wins: the two adjacent free regions at 0x4000 and 0x7000 come to
    // 0x8000 even when added together.
    EXPECT_EQ(sums.LargestFreeBlock, 0x9000u);
    // The two questions are for the bases 0x1000 and 0xC000; free regions cause none.
    EXPECT_EQ(asked, 2) << "once per run of regions that share a base";
}

TEST(SystemInfo, TheBlockHasItsFourteenLabelledLines) {
    // Fields left unset still get their label, followed by an empty value.
    TSystemInfo info;
    info.Application = "Driftpad.exe";
    const std::string block = FormatSystemInfo(info, "  extra  ");
    EXPECT_EQ(block.rfind("Date/Time      : \r\nApplication    : Driftpad.exe\r\n", 0), 0u);
    EXPECT_NE(block.find("\r\nSystem language: \r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\nDisplay mode   : \r\nextra\r\n"), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t at = block.find("\r\n"); at != std::string::npos;
         at = block.find("\r\n", at + 2))
        ++lines;
    // Fourteen labelled lines and the trimmed extra text.
    EXPECT_EQ(lines, 15u);
    // An extra text of blanks adds no line, so the block is shorter by "extra" and its line break,
    // 5 + 2 characters.
    EXPECT_EQ(FormatSystemInfo(info, " \r\n").size(), block.size() - 7);
}

} // namespace
