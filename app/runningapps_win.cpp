/*
 * Gathers the program paths of the top-level windows and passes them to the portable filter, with
 * the first two characters of its own path as the drive prefix.
 */
#include "app/runningapps.h"

#include "platform/sysutils.h"
#include "util/mytool_process.h"

namespace {

BOOL CALLBACK EnumRunningAppsProc(HWND window, LPARAM data) {
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(GetWindowExePath(window));
    return TRUE;
}

} // namespace

std::string GetRunningAppsText(bool shorten) {
    const std::string own = ProgramFilePath();
    std::vector<std::string> exes;
    // EnumWindows makes its callbacks before it returns, so the pointer to the local vector stays
    // valid throughout.
    EnumWindows(EnumRunningAppsProc, reinterpret_cast<LPARAM>(&exes));
    const std::string list = CollectRunningAppsOnDrive(exes, own.substr(0, 2), own);
    return shorten ? ShortenRunningApps(list) : list;
}
