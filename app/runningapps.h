// The running-applications check at exit: the programs whose windows belong to a process
// started from the launcher's drive, each listed once, never the launcher itself; and the
// shortened list the exit question shows. Portable over the windows' program paths.
#pragma once
#include <string>
#include <vector>

// The per-window step (AddWindowExeOnDrive): appends exe + CRLF to found when it lies on the
// drive prefix, is not the launcher's own program and is not listed yet (all compared
// lower-cased).
void AddWindowExeOnDrive(std::string& found, const std::string& exe, const std::string& prefix,
                         const std::string& ownProgram);
// The programs of the windows (in enumeration order) on the drive prefix, one per line, CRLF
// between lines.
std::string CollectRunningAppsOnDrive(const std::vector<std::string>& windowExes,
                                      const std::string& prefix, const std::string& ownProgram);
// A folder longer than 30 characters is cut to its first 25 + "...\" before the file name
// (characters are code points; a cut never splits one); more than 9 lines become 7 and
// "+N more".
std::string ShortenRunningApps(const std::string& list);

#ifdef _WIN32
// The programs running from the launcher's drive (GetRunningAppsText): every top-level window,
// visible or not, through EnumRunningAppsProc.
std::string GetRunningAppsText(bool shorten);
#endif
