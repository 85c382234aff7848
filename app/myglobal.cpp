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

std::string NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    for (size_t p; (p = path.find("\\..\\")) != std::string::npos;) {
        const size_t before = p == 0 ? std::string::npos : path.rfind('\\', p - 1);
        const size_t from = before == std::string::npos ? 0 : before + 1;
        path.erase(from, p + 4 - from);
    }
    for (size_t p; (p = path.find("\\.\\")) != std::string::npos;)
        path.erase(p + 1, 2);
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
