#include "util/mytool_startup.h"

#include "platform/sysutils.h"
#include "platform/text.h"
#include "util/mySimpleIni.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"
#include "util/mytool_seams.h"
#include "util/mytool_startup_os.h"

#include <aclapi.h>
#include <cstdlib>
#include <ctime>

namespace {

// The owner of a file, or false when the file system cannot tell.
bool FileOwnerIsTrusted(const std::string& file, bool& known) {
    known = false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring name = Utf8ToWide(file);
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS ||
        !owner) {
        if (sd)
            LocalFree(sd);
        return false;
    }
    known = true;
    const bool trusted = startup_os::DeveloperMarkerOwnerTrusted(owner);
    LocalFree(sd);
    return trusted;
}

} // namespace

namespace startup_os {

bool DeveloperMarkerOwnerTrusted(const void* ownerSid) {
    const auto owner = const_cast<PSID>(ownerSid);
    if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
        IsWellKnownSid(owner, WinLocalSystemSid))
        return true;
    bool trusted = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::string buffer(size, '\0');
        if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
            trusted = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
        CloseHandle(token);
    }
    return trusted;
}

bool DeveloperMarkerTrusted(const std::string& file) {
    if (!MyFileExists(file))
        return false;
    bool known = false;
    const bool trusted = FileOwnerIsTrusted(file, known);
    // Where ownership cannot be read, the existence of the file stands.
    return trusted || !known;
}

bool DeveloperMarkersTrusted() {
    return DeveloperMarkerTrusted(DeveloperMarkerExe) && DeveloperMarkerTrusted(DeveloperMarkerIni);
}

void InitComForThread() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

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
        return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const int64_t seconds = std::llabs(ticks(now) - ticks(data.ftLastWriteTime)) / 10000000;
    if (!force && seconds <= 60)
        return;
    auto& choice = UtilitySeams().ChoiceDialogTopmost;
    if (!choice || choice("Embed DBG/MAP file?", dbg, {"Embed MAP file", "Cancel"}) != 1)
        return;
    const std::string tool = ReadSimpleIniValue("c:\\vazad\\vexlo.ini", "MyMapExe", "");
    if (!tool.empty() && MyFileExists(tool)) {
        RunFileIfExists(tool, "\"" + ProgramFilePath() + "\" /startexe");
        TerminateSelf();
    }
    ShowInfoTopmost("Error: mymap.exe not found (path in vazad\\vexlo.ini)");
}
