/*
 * Does the Windows side of start-up: COM for the calling thread, the random seed, and developer
 * aids that work on files named like the program with another extension. OfferEmbedDebugInfo
 * depends on the flag that UtilityStartup sets and does nothing before that. It and
 * HandleTestBuildParam can end the process, so code after a call to either may not run.
 */
#include "util/mytool_startup.h"

#include "platform/sysutils.h"
#include "platform/text.h"
#include "util/mySimpleIni.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"
#include "util/mytool_seams.h"
#include "util/mytool_startup_os.h"

#include <cstdlib>
#include <ctime>

namespace startup_os {

void InitComForThread() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

// Balances InitComForThread and so belongs on the same thread, since COM is initialised per
// thread.
void DoneComForThread() {
    CoUninitialize();
}

void SeedRandomFromTickCount() {
    std::srand(static_cast<unsigned>(GetTickCount()));
}

} // namespace startup_os

bool DeveloperIdeWindowOpen() {
    // The development environment's window title text and program file are developer settings.
    const std::string title = ReadSimpleIniValue(DeveloperMarkerIni, "MyIdeWindow", "");
    const std::string program = ReadSimpleIniValue(DeveloperMarkerIni, "MyIdeExe", "");
    if (title.empty() || program.empty() || !FindWindowOfProgram(title, program))
        return false;
    return MyFileExists(ChangeFileExt(ProgramFilePath(), ".dbg"));
}

void HandleTestBuildParam() {
    const std::string value = GetQuotedParam(WideToUtf8(GetCommandLineW()), "testbuild");
    if (value.empty())
        return;
    WriteUtf8File(ChangeFileExt(ProgramFilePath(), ".testbuild"), value, false);
    TerminateSelf();
}

void OfferEmbedDebugInfo(bool force) {
    if (!DeveloperFlag())
        return;
    const std::string dbg = ChangeFileExt(ProgramFilePath(), ".dbg");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!MyFileExists(dbg) ||
        !GetFileAttributesExW(Utf8ToWide(dbg).c_str(), GetFileExInfoStandard, &data))
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        // A FILETIME is a 64-bit count of 100-nanosecond ticks split into two halves, hence the
        // division by 10000000 below to get seconds.
        return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // A file written 90 seconds ago differs by 900000000 ticks, which gives 90, so the offer is
    // made. At 60 seconds or less it is made only with force. The absolute value covers a file
    // time ahead of the clock.
    const int64_t seconds = std::llabs(ticks(now) - ticks(data.ftLastWriteTime)) / 10000000;
    if (!force && seconds <= 60)
        return;
    auto& choice = UtilitySeams().ChoiceDialogTopmost;
    // Buttons count from 1, so "Cancel" (2), Esc (-1) and a missing hook all end here.
    if (!choice || choice("Embed DBG/MAP file?", dbg, {"Embed MAP file", "Cancel"}) != 1)
        return;
    const std::string tool = ReadSimpleIniValue("c:\\vazad\\vexlo.ini", "MyMapExe", "");
    if (!tool.empty() && MyFileExists(tool)) {
        RunFileIfExists(tool, "\"" + ProgramFilePath() + "\" /startexe");
        TerminateSelf();
    }
    ShowInfoTopmost("Error: mymap.exe not found (path in vazad\\vexlo.ini)");
}
