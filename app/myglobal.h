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

// Created by the start-up code of this module and freed by its shut-down code.
extern std::unique_ptr<TAAA> AppSettings;
// Copied from the utility library's developer flag; shows the hidden debug item of the tray menu.
extern bool DebugMode;

void MyGlobalStartup();
void MyGlobalShutdown();
// Sets DebugMode and the defaults of the settings object (QuickStartTab is left as it is).
void SetDefaultSettings();
