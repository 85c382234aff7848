#include "app/myglobal.h"

std::unique_ptr<TAAA> AppSettings;
bool DebugMode = false;

void MyGlobalStartup() {
    AppSettings = std::make_unique<TAAA>();
    SetDefaultSettings();
}

void MyGlobalShutdown() { AppSettings.reset(); }

void SetDefaultSettings() {
    DebugMode = false; // DeveloperFlag(), once the utility start-up is linked in
    AppSettings->CheckIfAppsRunning = false;
    AppSettings->CheckForChangedApps = false;
    AppSettings->AskBeforeExit = true;
    AppSettings->ShowDriveLetterInTrayIcon = false;
    AppSettings->CustomTrayIcon.clear();
    AppSettings->LastFolder.clear();
}
