// Launching list entries: web addresses, files (with the check for a changed file), folders,
// and the entries that start with the launcher.
#include "app/applist.h"

#include "app/myglobal.h"
#include "platform/text.h"
#include "util/mytool_process.h"
#include "util/mytool_strings.h"

namespace {

// Letter case is ignored, and any other text, an empty one included, starts the entry normally.
int ShowCommandOf(const std::string& windowstate) {
    const std::string lower = FastLowerCase(windowstate);
    if (lower == "minimized")
        return ShowCmdMinimizedNoActivate;
    if (lower == "maximized")
        return ShowCmdMaximized;
    return ShowCmdNormal;
}

} // namespace

void StartApplication(TAppListSystem& system, const std::string& target, const std::string& params,
                      int showCmd) {
    // Expanded outside the try, so an exception from ExpandPath reaches the caller; only a failed
    // start becomes a message.
    const std::string expanded = system.ExpandPath(target);
    try {
        system.RunWithParams(expanded, params, showCmd);
    } catch (...) {
        system.ShowInfoTopmost("Could not start application:\r\n\r\n" + expanded);
    }
}

void StartApplication(const std::string& target, const std::string& params, int showCmd) {
    StartApplication(DefaultAppListSystem(), target, params, showCmd);
}

void TAppListItem::Launch() {
    TAppListSystem& system = FList ? FList->System() : DefaultAppListSystem();
    if (IsWebAddress(exe)) {
        system.OpenDocument(exe);
        system.TrimWorkingSet();
        return;
    }
    const std::string path = system.ExpandPath(exe);
    if (system.FileExists(path)) {
        const std::string now = system.FileCrc32(path);
        // Both texts are needed to tell a change: an entry with no stored CRC starts without a
        // question.
        if (!now.empty() && !crc32.empty() && now != crc32) {
            // With the option off no dialog appears and the new CRC is taken over silently. Any
            // answer but 1 returns before icon and crc32 change, so the next launch asks again.
            if (AppSettings && AppSettings->CheckForChangedApps &&
                system.ChoiceDialogTopmost(
                    "Warning",
                    "File has been modified since last execution:\r\n\r\n<b>" + EscapeMarkup(path) +
                        "</b>",
                    {"Start modified application", "Cancel"}) != 1)
                return;
            // The cached icon came from the old content; once empty, FileImageIndex extracts it
            // anew when the configuration is next loaded.
            icon.clear();
            crc32 = now;
            if (FList)
                FList->SaveConfig(TConfigSave::Automatic);
        }
        // For a program at "E:\Apps\Driftpad.exe" this is "E", so the parameter "{$drive$}:\data"
        // is passed as "E:\data".
        const std::string drive = LeftChars(system.ProgramPath(), 1);
        StartApplication(system, exe, ReplaceAll(param, "{$drive$}", drive, true),
                         ShowCommandOf(windowstate));
    } else if (system.DirectoryExists(path)) {
        system.OpenDocument(path);
    } else {
        system.ShowInfoTopmost("File or folder not found:\r\n" + path);
    }
    system.TrimWorkingSet();
}

void TAppList::RunAutostartItems() {
    TAppListSystem& system = System();
    if (system.DeveloperIdeRunning())
        return;
    // Index-based: a launch may pump messages, and nothing may rely on an iterator over them.
    for (size_t i = 0; i < FItems.size(); ++i) {
        // Asked before each start, because messages processed in the previous round may have begun
        // to close the application.
        if (system.Terminated())
            return;
        TAppListItem* item = FItems[i].get();
        if (!item->autostart || item->isfolder)
            continue;
        item->Launch();
        system.ProcessMessages();
        system.Sleep(100);
    }
}
