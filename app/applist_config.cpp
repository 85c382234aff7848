// The configuration file: the options, the Quick Start hot key and the application list with
// its icons, in one XML file beside the program.
#include "app/applist.h"

#include "app/myglobal.h"
#include "platform/xml/NativeXml.h"
#include "util/mytool_files_xml.h"
#include "util/mytool_packing.h"
#include "util/mytool_paths.h"

void BuildConfigDocument(const TAppList& list, TNativeXml& doc) {
    doc = TNativeXml("root");
    TXmlNode* header = doc.Root()->AddChild("header");
    TXmlNode* apps = doc.Root()->AddChild("applications");
    header->WriteInteger("version", 1);
    header->WriteBool("CheckIfAppsRunning", AppSettings->CheckIfAppsRunning);
    header->WriteBool("CheckForChangedApps", AppSettings->CheckForChangedApps);
    header->WriteBool("AskBeforeExit", AppSettings->AskBeforeExit);
    header->WriteBool("ShowDriveLetterInTrayIcon", AppSettings->ShowDriveLetterInTrayIcon);
    header->WriteInteger("QuickStartHotkey", list.QuickStartHotkey);
    header->WriteString("QuickStartTab", AppSettings->QuickStartTab);
    if (!AppSettings->CustomTrayIcon.empty())
        header->WriteString("CustomTrayIcon", PackChecked(AppSettings->CustomTrayIcon));
    for (const auto& item : list.Items()) {
        TXmlNode* node = apps->AddChild("item");
        // Children are added, not looked up: each entry writes every element once, in order.
        node->AddChild("node")->SetValue(item->node);
        node->AddChild("isfolder")->SetValue(item->isfolder ? "True" : "False");
        node->AddChild("exe")->SetValue(MarkOwnDriveLetter(item->exe));
        node->AddChild("param")->SetValue(MarkOwnDriveLetter(item->param));
        node->AddChild("crc32")->SetValue(item->crc32);
        if (item->autostart)
            node->AddChild("autostart")->SetValue("True");
        node->AddChild("windowstate")->SetValue(item->windowstate);
        if (!item->customicon.empty())
            node->AddChild("customicon")->SetValue(PackChecked(item->customicon));
        if (!item->icon.empty())
            node->AddChild("icon")->SetValue(PackChecked(item->icon));
    }
}

bool TAppList::SaveConfig() {
    TNativeXml doc;
    BuildConfigDocument(*this, doc);
    return SaveListWithBackups(doc, GetConfigFileName(), true, 3);
}
