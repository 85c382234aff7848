#include "app/applist.h"

#include "platform/forms/forms.h"
#include "platform/sysutils.h"

void TAppList::RunAutostartItems() {
    for (const auto& item : FItems) {
        if (Application && Application->Terminated())
            return;
        if (item->autostart && !item->isfolder) {
            // Launching an entry comes with the launch code; nothing is started before it.
        }
    }
}

std::string TAppList::GetConfigFileName() {
    return ChangeFileExt(ProgramFilePath(), ".xml");
}

std::string TAppList::GetWinCacheFileName() {
    const std::string exe = ProgramFilePath();
    return exe.substr(0, exe.find_last_of('\\') + 1) + "wincache.xml";
}
