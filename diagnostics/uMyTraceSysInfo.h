// The system information block of every error log and of trace logs written with it: 14
// labelled lines on the program, the machine and the process's resource use at the moment of
// writing. The formatting is portable; the readers ask Windows.
#pragma once
#include "diagnostics/uMyTraceUtils.h"

#include <cstdint>
#include <string>
#include <vector>

// The program's start time for the uptime line; the zero time until it is recorded.
void RecordTraceStartTime();
TTraceTime TraceStartTime();

// "dd-Mon-yyyy" (+ " hh:nn:ss" with time) of the time's "yyyymmddhhnnss" text; that text as it
// is when it has fewer than 8 digits (empty for the zero time).
std::string FormatLogDate(TTraceTime time, bool withTime);
std::string FormatLogDateText(const std::string& timestamp, bool withTime);
// "0ms" without a start time; seconds below 60 as "s seconds", below 3600 as "m minutes", else
// "h hours".
std::string UptimeText(bool started, std::int64_t seconds);
// Bytes, KB, MB or GB with two decimals (truncated) of the magnitude: 1536 is "1.50 KB".
std::string TraceFormatByteSize(std::int64_t value);
// "Windows 11" from build 22000, "Windows 10" from 10000, "Windows 8" from 9200, "Windows 7"
// from 7000, else "Unknown", then " (build)".
std::string WindowsVersionText(std::uint32_t build);
// Available and total physical memory in MiB, rounded half up: "a/t MB (free/total)".
std::string MemoryText(std::uint64_t availableBytes, std::uint64_t totalBytes);
// "count (peak:peak)".
std::string GuiObjectsText(std::uint32_t count, std::uint32_t peak);
// The name with runs of blanks collapsed, trimmed, and "n x " in front for more than one.
std::string ProcessorText(const std::string& name, int count);
// "widthxheight, bitsbit".
std::string DisplayModeText(int width, int height, int bits);

// One region of the address space as VirtualQuery describes it.
struct TMemoryRegion {
    std::uint64_t Base = 0, Size = 0, AllocationBase = 0;
    bool Committed = false, Free = false;
};
struct TAddressSpaceSums {
    std::uint64_t CommittedOutsideModules = 0; // committed regions not belonging to a module
    std::uint64_t LargestFreeBlock = 0;        // the longest run of free space
};
// The sums over the regions in address order; isModule tells whether an allocation base is a
// loaded module (asked once per run of regions that share the base).
TAddressSpaceSums SumAddressSpace(const std::vector<TMemoryRegion>& regions,
                                  const std::function<bool(std::uint64_t)>& isModule);

// The block's 14 lines, each "label padded to 15: value" + CR LF, then the extra line when it
// is not empty.
struct TSystemInfo {
    std::string DateTime, Application, CommandLine, ExeVersion, Uptime, Windows, Language, Memory,
        AllocatedMemory, MaxFreeBlock, GdiObjects, UserObjects, Processor, DisplayMode;
};
std::string FormatSystemInfo(const TSystemInfo& info, const std::string& extraInfo);
// The command line, or empty when it is the program's full path (compared without case).
std::string CommandLineShown(const std::string& commandLine, const std::string& programPath);

#ifdef _WIN32
// The block of this process now.
std::string BuildSystemInfo();
std::string GetCommandLineText();
std::string GetExeVersion(const std::string& file);
std::string GetUptimeText();
std::uint32_t GetWindowsBuild();
std::string GetWindowsVersionText();
std::string GetSystemLanguage();
std::string GetMemoryText();
TAddressSpaceSums ScanAddressSpace();
std::string GetAllocatedMemoryText();
std::string GetMaxFreeBlockText();
std::string GetGdiObjectsText();
std::string GetUserObjectsText();
std::string GetProcessorName();
int GetProcessorCount();
std::string GetProcessorText();
std::string GetDisplayModeText();
std::string TraceReadRegistryString(HKEY root, const std::string& keyPath,
                                    const std::string& valueName, const std::string& fallback);
#endif
