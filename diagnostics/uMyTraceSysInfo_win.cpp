/*
 * Reads the facts for the system information block from Windows: registry, version resource,
 * memory status, address space, GUI resource counts and display. The readers mostly pass raw
 * values to the portable formatters and return finished texts, and a reading that fails usually
 * becomes an empty text or a fallback. BuildSystemInfo calls them in turn, fills a TSystemInfo and
 * has it formatted. The Windows build number is the one value cached here; the rest is read anew
 * on each call.
 */
#include "diagnostics/uMyTraceSysInfo.h"

#include "diagnostics/uMyExcept.h"
#include "platform/sysutils.h"
#include "platform/text.h"

#include <psapi.h>

#include <atomic>

namespace {

// Negative means not read yet; GetWindowsBuild fills it on first use.
std::atomic<std::int64_t> WindowsBuild{-1};

// Reads a string value in two queries, the first for type and size, the second for the data. A
// missing key or value, another type or a failed read gives the fallback. REG_EXPAND_SZ text is
// returned with its variables unexpanded.
std::string RegistryString(HKEY root, const std::string& keyPath, const std::string& valueName,
                           const std::string& fallback, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, Utf8ToWide(keyPath).c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return fallback;
    std::string result = fallback;
    DWORD type = 0, size = 0;
    const std::wstring name = Utf8ToWide(valueName);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The size is in bytes, and stored strings may lack their terminator. The extra character
        // supplies one: "AB" stored in 4 bytes gets 3 characters, the last zero.
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        // The size still holds the first query's count, so a value that has grown since then fails
        // here and leaves the fallback.
        if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr,
                             reinterpret_cast<BYTE*>(value.data()), &size) == ERROR_SUCCESS)
            result = WideToUtf8(value.c_str());
    }
    RegCloseKey(key);
    return result;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string TraceReadRegistryString(HKEY root, const std::string& keyPath,
                                    const std::string& valueName, const std::string& fallback) {
    // View 0 means the process's default registry view, which for a 32-bit program on 64-bit
    // Windows can be the redirected one.
    return RegistryString(root, keyPath, valueName, fallback, 0);
}

std::string GetCommandLineText() {
    return CommandLineShown(WideToUtf8(GetCommandLineW()), ProgramFilePath());
}

std::string GetExeVersion(const std::string& file) {
    const std::wstring name = Utf8ToWide(file);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
    if (size == 0)
        return "";
    std::string data(size, '\0');
    if (!GetFileVersionInfoW(name.c_str(), 0, size, data.data()))
        return "";
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The info pointer refers into the data buffer, which must therefore live until the text is
    // built.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return "";
    // Each 32-bit half packs two 16-bit parts, high word first: 0x00020005 gives "2.5".
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionLS));
}

std::string GetUptimeText() {
    const TTraceTime start = TraceStartTime();
    // The zero time means that no start was recorded; the seconds computed from it are then
    // ignored by UptimeText.
    return UptimeText(start != TTraceTime(), SecondsSince(start));
}

std::uint32_t GetWindowsBuild() {
    // Threads that get here together may each read the registry, but they store the same build.
    // The 64-bit view is requested so that a 32-bit process is not redirected.
    if (WindowsBuild < 0)
        WindowsBuild = TraceDigitsToInt(
            TraceKeepDigits(RegistryString(HKEY_LOCAL_MACHINE,
                                           "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                           "CurrentBuildNumber", "", KEY_WOW64_64KEY)),
            0);
    return std::uint32_t(WindowsBuild.load());
}

std::string GetWindowsVersionText() {
    return WindowsVersionText(GetWindowsBuild());
}

std::string GetSystemLanguage() {
    wchar_t name[260] = {};
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE, name, 260) == 0)
        return "";
    return WideToUtf8(name);
}

std::string GetMemoryText() {
    using TStatusEx = BOOL(WINAPI*)(LPMEMORYSTATUSEX);
    const auto statusEx = reinterpret_cast<TStatusEx>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GlobalMemoryStatusEx")));
    MEMORYSTATUSEX status{};
    // Windows requires the structure's length to be set before the call, which otherwise fails.
    status.dwLength = sizeof(status);
    if (!statusEx || !statusEx(&status))
        return "";
    return MemoryText(status.ullAvailPhys, status.ullTotalPhys);
}

TAddressSpaceSums ScanAddressSpace() {
    std::vector<TMemoryRegion> regions;
    MEMORY_BASIC_INFORMATION info{};
    std::uintptr_t address = 0;
    // Each query describes the region at the address, and the next one starts at its end. The call
    // returns 0 beyond the process's address range, which ends the walk. Regions are thus
    // collected in ascending order, as SumAddressSpace needs.
    while (VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info)) == sizeof(info)) {
        regions.push_back({std::uintptr_t(info.BaseAddress), info.RegionSize,
                           std::uintptr_t(info.AllocationBase), info.State == MEM_COMMIT,
                           info.State == MEM_FREE});
        const std::uintptr_t next = std::uintptr_t(info.BaseAddress) + info.RegionSize;
        // The walk stops where the next address would wrap.
        if (info.RegionSize == 0 || next <= address)
            break;
        address = next;
    }
    return SumAddressSpace(regions, [](std::uint64_t base) {
        wchar_t name[MAX_PATH];
        // A module handle is the module's base address, so a file name for the base marks a loaded
        // module. Base 0, which free regions may carry, must be excluded: a null handle would
        // yield the program's own path.
        return base != 0 && GetModuleFileNameW(reinterpret_cast<HMODULE>(std::uintptr_t(base)),
                                               name, MAX_PATH) > 0;
    });
}

std::string GetAllocatedMemoryText() {
    return TraceFormatByteSize(std::int64_t(ScanAddressSpace().CommittedOutsideModules));
}

std::string GetMaxFreeBlockText() {
    return TraceFormatByteSize(std::int64_t(ScanAddressSpace().LargestFreeBlock));
}

std::string GetGdiObjectsText() {
    const HANDLE self = GetCurrentProcess();
    return GuiObjectsText(GetGuiResources(self, GR_GDIOBJECTS),
                          GetGuiResources(self, 2 /* GR_GDIOBJECTS_PEAK */));
}

std::string GetUserObjectsText() {
    const HANDLE self = GetCurrentProcess();
    return GuiObjectsText(GetGuiResources(self, GR_USEROBJECTS),
                          GetGuiResources(self, 4 /* GR_USEROBJECTS_PEAK */));
}

std::string GetProcessorName() {
    return TraceTrimControls(TraceCollapseDoubleSpaces(TraceReadRegistryString(
        HKEY_LOCAL_MACHINE, "hardware\\description\\system\\centralProcessor\\0",
        "ProcessorNameString", "")));
}

int GetProcessorCount() {
    // Processor 0 is counted without asking, so the first number lacking a name is the count:
    // names under 1 to 7 and none under 8 give 8. The search ends at 15, so the result is between
    // 1 and 16.
    for (int n = 1; n <= 15; ++n)
        if (TraceReadRegistryString(HKEY_LOCAL_MACHINE,
                                    "hardware\\description\\system\\centralProcessor\\" +
                                        std::to_string(n),
                                    "ProcessorNameString", "")
                .empty())
            return n;
    return 16;
}

std::string GetProcessorText() {
    return ProcessorText(GetProcessorName(), GetProcessorCount());
}

std::string GetDisplayModeText() {
    HDC dc = GetDC(nullptr);
    // Color depth is bits per pixel times planes, such as 32 x 1; without a screen context it is
    // shown as 0. A context obtained here must be released.
    const int bits = dc ? GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) : 0;
    if (dc)
        ReleaseDC(nullptr, dc);
    return DisplayModeText(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), bits);
}

std::string BuildSystemInfo() {
    TSystemInfo info;
    info.DateTime = FormatLogDate(std::chrono::system_clock::now(), true);
    info.Application = FileNameOf(ProgramFilePath());
    // An exception while reading the command line leaves this line empty instead of ending the
    // whole block.
    try {
        info.CommandLine = GetCommandLineText();
    } catch (...) {
    }
    info.ExeVersion = GetExeVersion(ProgramFilePath());
    info.Uptime = GetUptimeText();
    info.Windows = GetWindowsVersionText();
    try {
        info.Language = GetSystemLanguage();
    } catch (...) {
    }
    info.Memory = GetMemoryText();
    // One walk serves both memory lines, so they describe the same scan; GetAllocatedMemoryText
    // and GetMaxFreeBlockText would each walk again.
    const TAddressSpaceSums space = ScanAddressSpace();
    info.AllocatedMemory = TraceFormatByteSize(std::int64_t(space.CommittedOutsideModules));
    info.MaxFreeBlock = TraceFormatByteSize(std::int64_t(space.LargestFreeBlock));
    info.GdiObjects = GetGdiObjectsText();
    info.UserObjects = GetUserObjectsText();
    info.Processor = GetProcessorText();
    info.DisplayMode = GetDisplayModeText();
    // The handler may be absent; the empty text used then adds no extra line.
    const TMyExcept* handler = ExistingMyExcept();
    return FormatSystemInfo(info, handler ? handler->ExtraInfo : "");
}
