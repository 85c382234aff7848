// Process-wide objects of the launcher: the settings object and the path helpers.
#pragma once
#include <memory>
#include <string>

// The settings object; loading the configuration overwrites all fields but LastFolder.
class TAAA {
public:
    bool CheckIfAppsRunning = false;
    bool CheckForChangedApps = false;
    bool AskBeforeExit = true;
    bool ShowDriveLetterInTrayIcon = false;
    std::string CustomTrayIcon; // raw bytes of a user-chosen .ico file
    std::string QuickStartTab;  // "all" or "kelvo"; empty behaves like "kelvo"
    std::string LastFolder;
};

// The maker's homepage, which the tray menu's Homepage item opens: a setting of the product.
inline constexpr const char* HomepageAddress = "https://driftpad.example/";

// Created by the start-up code of this module and freed by its shut-down code.
extern std::unique_ptr<TAAA> AppSettings;
// Copied from the utility library's developer flag; shows the hidden debug item of the tray menu.
extern bool DebugMode;

void MyGlobalStartup();
void MyGlobalShutdown();
// Sets DebugMode and the defaults of the settings object (QuickStartTab is left as it is).
void SetDefaultSettings();

// "/" becomes "\"; "\..\" and "\.\" segments are resolved.
std::string NormalizePath(std::string path);

// The folders that ExpandPath puts in place of a leading "." and of its placeholders.
struct TExpandFolders {
    std::string ProgramFolder;   // with a trailing backslash
    std::string WindowsDir;      // %windir%
    std::string ProgramFilesDir; // %ProgramFiles%
    std::string AppDataDir;      // %AppData%
    std::string MyDocumentsDir;  // %MyDocuments%
};
// A real path for a stored target, with the given folders.
std::string ExpandPathIn(const std::string& stored, const TExpandFolders& folders);
// A real path for a stored target, with this machine's folders.
std::string ExpandPath(const std::string& stored);
