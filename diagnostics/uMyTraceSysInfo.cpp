/*
 * Turns raw readings into the texts of the system information block and joins them into labelled
 * lines. Apart from the start time, which one function records and another reads, nothing is kept
 * between calls. A caller fills a TSystemInfo with these texts and hands it to FormatSystemInfo.
 * The address space sums are worked out here from a plain list of regions, so they need no system
 * call of their own.
 */
#include "diagnostics/uMyTraceSysInfo.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<std::int64_t> StartTicks{0}; // system clock ticks of the start; 0: not recorded

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters stay as they are.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// value x 100 / divisor, truncated, with "." before the last two digits.
std::string Hundredths(std::uint64_t value, std::uint64_t divisor) {
    std::string digits = std::to_string(value * 100 / divisor);
    // The padding keeps a digit before the point: 5 of 100 gives "5", then "005", then "0.05".
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    digits.insert(digits.size() - 2, ".");
    return digits;
}

} // namespace

void RecordTraceStartTime() {
    StartTicks = std::chrono::system_clock::now().time_since_epoch().count();
}

// An unrecorded start comes out as the clock's epoch, which GetUptimeText compares against.
TTraceTime TraceStartTime() {
    return TTraceTime(TTraceTime::duration(StartTicks.load()));
}

std::string FormatLogDateText(const std::string& stamp, bool withTime) {
    std::size_t digits = 0;
    for (const char c : stamp)
        digits += c >= '0' && c <= '9';
    // Eight digits also mean at least eight characters, so the substr calls for the date stay in
    // range.
    if (digits < 8)
        return stamp;
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // January stands when the two month characters are not both digits.
    int month = 1;
    const std::string mm = stamp.substr(4, 2);
    if (mm.size() == 2 && mm[0] >= '0' && mm[0] <= '9' && mm[1] >= '0' && mm[1] <= '9')
        month = (mm[0] - '0') * 10 + (mm[1] - '0');
    // 12 and any value outside 1..11 give "Dec".
    const char* name = month >= 1 && month <= 11 ? months[month - 1] : months[11];
    // "20240305140709" gives "05-Mar-2024", and with time "05-Mar-2024 14:07:09".
    std::string text = stamp.substr(6, 2) + "-" + name + "-" + stamp.substr(0, 4);
    if (withTime && digits > 8)
        text += " " + stamp.substr(8, 2) + ":" + stamp.substr(10, 2) + ":" + stamp.substr(12, 2);
    return text;
}

std::string FormatLogDate(TTraceTime time, bool withTime) {
    return FormatLogDateText(TimestampText(time), withTime);
}

std::string UptimeText(bool started, std::int64_t seconds) {
    if (!started)
        return "0ms";
    // A system clock set back after the start can make the span negative, so its size is used.
    // Units are cut, not rounded: 7199 seconds read "1 hours".
    const std::int64_t s = seconds < 0 ? -seconds : seconds;
    if (s < 60)
        return std::to_string(s) + " seconds";
    if (s < 3600)
        return std::to_string(s / 60) + " minutes";
    return std::to_string(s / 3600) + " hours";
}

std::string TraceFormatByteSize(std::int64_t value) {
    // The magnitude, taken unsigned: the smallest 64-bit value has no positive twin.
    const std::uint64_t v =
        value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    if (v < 1024)
        return std::to_string(v) + " Bytes";
    if (v < 1048576)
        return Hundredths(v, 1024) + " KB";
    if (v < 1073741824)
        return Hundredths(v / 1024, 1024) + " MB";
    // Dividing down to MiB first keeps the product with 100 within 64 bits: a magnitude of 2^63
    // arrives as 2^43.
    return Hundredths(v / 1024 / 1024, 1024) + " GB";
}

std::string WindowsVersionText(std::uint32_t build) {
    // The first match wins, so the limits must stay in falling order; 19045 fails the first test
    // and gives "Windows 10 (19045)".
    const char* name = build >= 22000   ? "Windows 11"
                       : build >= 10000 ? "Windows 10"
                       : build >= 9200  ? "Windows 8"
                       : build >= 7000  ? "Windows 7"
                                        : "Unknown";
    return std::string(name) + " (" + std::to_string(build) + ")";
}

std::string MemoryText(std::uint64_t availableBytes, std::uint64_t totalBytes) {
    // Adding half a MiB before the division rounds: 1572864 bytes (1.5 MiB) become 2097152 /
    // 1048576 = 2.
    const auto mib = [](std::uint64_t bytes) { return (bytes + 524288) / 1048576; };
    return std::to_string(mib(availableBytes)) + "/" + std::to_string(mib(totalBytes)) +
           " MB (free/total)";
}

std::string GuiObjectsText(std::uint32_t count, std::uint32_t peak) {
    return std::to_string(count) + " (peak:" + std::to_string(peak) + ")";
}

std::string ProcessorText(const std::string& name, int count) {
    const std::string clean = TraceTrimControls(TraceCollapseDoubleSpaces(name));
    if (clean.empty())
        return "";
    return count > 1 ? std::to_string(count) + "x " + clean : clean;
}

std::string DisplayModeText(int width, int height, int bits) {
    return std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(bits) +
           "bit";
}

TAddressSpaceSums SumAddressSpace(const std::vector<TMemoryRegion>& regions,
                                  const std::function<bool(std::uint64_t)>& isModule) {
    // The regions must ascend by address, because the free run lengths are unsigned differences of
    // bases.
    TAddressSpaceSums sums;
    bool haveBase = false, baseIsModule = false;
    std::uint64_t lastBase = 0;
    bool inFree = false;
    std::uint64_t freeStart = 0, end = 0;
    for (const TMemoryRegion& r : regions) {
        if (r.Committed) {
            // The answer for the last base is reused while the base stays the same; haveBase makes
            // the first committed region ask even if its base is 0.
            if (!haveBase || r.AllocationBase != lastBase) {
                baseIsModule = isModule(r.AllocationBase);
                lastBase = r.AllocationBase;
                haveBase = true;
            }
            if (!baseIsModule)
                sums.CommittedOutsideModules += r.Size;
        }
        // Adjacent free regions count as one run, ended by any region that is not free, reserved
        // ones included. Free regions at 0x1000 and 0x2000 followed by a committed one at 0x5000
        // give 0x4000.
        if (r.Free && !inFree) {
            inFree = true;
            freeStart = r.Base;
        } else if (!r.Free && inFree) {
            inFree = false;
            sums.LargestFreeBlock = std::max(sums.LargestFreeBlock, r.Base - freeStart);
        }
        end = r.Base + r.Size;
    }
    // A run that reaches the last region has no successor to close it, so it is measured to the
    // end of the list.
    if (inFree)
        sums.LargestFreeBlock = std::max(sums.LargestFreeBlock, end - freeStart);
    return sums;
}

std::string CommandLineShown(const std::string& commandLine, const std::string& programPath) {
    // The size test comes first because std::equal reads as many characters from the path as the
    // command line has. Quotes or arguments make the lengths differ, so such a line is shown.
    if (commandLine.size() == programPath.size() &&
        std::equal(commandLine.begin(), commandLine.end(), programPath.begin(),
                   [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }))
        return "";
    return commandLine;
}

std::string FormatSystemInfo(const TSystemInfo& info, const std::string& extraInfo) {
    // The array order is the line order. The pointers refer to the caller's info, which outlives
    // them.
    const std::pair<const char*, const std::string*> lines[] = {
        {"Date/Time", &info.DateTime},
        {"Application", &info.Application},
        {"Commandline", &info.CommandLine},
        {"Exe-Version", &info.ExeVersion},
        {"Exe-Uptime", &info.Uptime},
        {"Windows", &info.Windows},
        {"System language", &info.Language},
        {"Memory", &info.Memory},
        {"Alloc. memory", &info.AllocatedMemory},
        {"Max free block", &info.MaxFreeBlock},
        {"GDI objects", &info.GdiObjects},
        {"User objects", &info.UserObjects},
        {"Processor", &info.Processor},
        {"Display mode", &info.DisplayMode},
    };
    std::string block;
    for (const auto& [label, value] : lines) {
        std::string l = label;
        // Pads short labels but would cut longer ones; "System language" fills the 15 exactly.
        l.resize(15, ' ');
        block += l + ": " + *value + "\r\n";
    }
    const std::string extra = TraceTrimControls(extraInfo);
    if (!extra.empty())
        block += extra + "\r\n";
    return block;
}
