/*
 * Collects this machine's folders anew on each call and leaves the expansion to ExpandPathIn.
 */
#include "app/myglobal.h"

#include "util/mytool_paths.h"

std::string ExpandPath(const std::string& stored) {
    const TExpandFolders folders{GetProgramFolder(), GetWindowsDir(), GetProgramFilesDir(),
                                 GetAppDataDir(), GetSpecialFolder(CSIDL_PERSONAL)};
    return ExpandPathIn(stored, folders);
}
