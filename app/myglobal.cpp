#include "app/myglobal.h"

#include "util/mytool_paths.h"
#include "util/mytool_startup.h"
#include "util/mytool_strings.h"

#include <algorithm>

std::unique_ptr<TAAA> AppSettings;
bool DebugMode = false;

void MyGlobalStartup() {
    AppSettings = std::make_unique<TAAA>();
    SetDefaultSettings();
}

void MyGlobalShutdown() {
    AppSettings.reset();
}

void SetDefaultSettings() {
    DebugMode = DeveloperFlag();
    AppSettings->CheckIfAppsRunning = false;
    AppSettings->CheckForChangedApps = false;
    AppSettings->AskBeforeExit = true;
    AppSettings->ShowDriveLetterInTrayIcon = false;
    AppSettings->CustomTrayIcon.clear();
    AppSettings->LastFolder.clear();
}

namespace {

// The length of the part of a path that ".." never climbs above: "C:\", "\\server\share\" or a
// leading "\"; 0 for a relative path.
size_t RootLength(const std::string& path) {
    if (path.rfind("\\\\", 0) == 0) {
        const size_t server = path.find('\\', 2);
        const size_t share = server == std::string::npos ? server : path.find('\\', server + 1);
        return share == std::string::npos ? path.size() : share + 1;
    }
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\')
        return 3;
    return !path.empty() && path[0] == '\\' ? 1 : 0;
}

} // namespace

std::string NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    const size_t root = RootLength(path);
    // A segment search starts at the root's closing backslash, so the root itself stays.
    const size_t from = root == 0 ? 0 : root - 1;
    // "." segments go first, so that a ".." never takes a "." for the folder it leaves.
    for (size_t p; (p = path.find("\\.\\", from)) != std::string::npos;)
        path.erase(p + 1, 2);
    for (size_t p; (p = path.find("\\..\\", from)) != std::string::npos;) {
        const size_t before = p == 0 ? std::string::npos : path.rfind('\\', p - 1);
        // With no segment before it, a ".." at the root is dropped; a relative path loses
        // everything up to it.
        const size_t start = p + 1 == root ? p + 1 : before == std::string::npos ? 0 : before + 1;
        path.erase(start, p + 4 - start);
    }
    return path;
}

std::string ExpandPathIn(const std::string& stored, const TExpandFolders& folders) {
    std::string path = stored;
    if (!path.empty() && path[0] == '.')
        path = AddTrailingBackslash(folders.ProgramFolder) + path;
    path = NormalizePath(path);
    const std::pair<const char*, const std::string*> placeholders[] = {
        {"%windir%", &folders.WindowsDir},
        {"%ProgramFiles%", &folders.ProgramFilesDir},
        {"%AppData%", &folders.AppDataDir},
        {"%MyDocuments%", &folders.MyDocumentsDir},
    };
    for (const auto& [name, folder] : placeholders)
        path = ReplaceAll(path, name, AddTrailingBackslash(*folder), true);
    // Doubled backslashes go, except the leading pair of a network path.
    if (path.size() > 2) {
        std::string rest = path.substr(2);
        while (rest.find("\\\\") != std::string::npos)
            rest = ReplaceAll(rest, "\\\\", "\\", false);
        path = path.substr(0, 2) + rest;
    }
    return NormalizePath(path);
}
