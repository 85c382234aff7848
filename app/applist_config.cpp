// The configuration file: the options, the Quick Start hot key and the application list with
// its icons, in one XML file beside the program.
#include "app/applist.h"

#include "app/myglobal.h"
#include "platform/xml/NativeXml.h"
#include "util/myWinApi.h"
#include "util/mytool_files.h"
#include "util/mytool_files_xml.h"
#include "util/mytool_forms.h"
#include "util/mytool_packing.h"
#include "util/mytool_paths.h"
#include "util/mytool_strings.h"

namespace {

// The accepted window states keep their letter case; anything else becomes "Normal".
std::string ReadWindowState(const TXmlNode& item) {
    std::string state = item.ReadString("windowstate", "Normal");
    const std::string lower = FastLowerCase(state);
    if (lower != "normal" && lower != "minimized" && lower != "maximized")
        state = "Normal";
    return state;
}

// The file-name part of a path (after its last "\" or "/").
std::string FileNamePart(const std::string& path) {
    const size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

bool HasIconSize(const TAppIcon& icon, int size) {
    return icon.Width() == size && icon.Height() == size;
}

// The image index of a target file's icon, from its cached icon or extracted from it. Sets
// changed when the cached icon was extracted anew.
int FileImageIndex(TAppListItem& item, const std::string& expanded, TAppIconSource& icons,
                   bool& changed) {
    const int size = icons.IconSize();
    std::unique_ptr<TAppIcon> icon;
    if (!item.icon.empty()) {
        try {
            icon = icons.FromIcoBytes(item.icon);
        } catch (...) {
            item.icon.clear();
            return ImageIndexProgram;
        }
    } else {
        icon = icons.Extract(expanded, size);
        if (icon && icon->Valid()) {
            if (!HasIconSize(*icon, size))
                icon->ScaleTo(size);
            item.icon = icon->ToIcoBytes();
            changed = true;
        }
    }
    // A cached icon of another size: the screen's DPI changed since it was cached.
    if (icon && icon->Valid() && !HasIconSize(*icon, size)) {
        std::unique_ptr<TAppIcon> fresh = icons.Extract(expanded, size);
        if (fresh && fresh->Valid() && fresh->Width() == size) {
            icon = std::move(fresh);
            item.icon = icon->ToIcoBytes();
            changed = true;
        }
    }
    if (!icon || !icon->Valid() || icon->Width() != size)
        return ImageIndexProgram;
    return icons.Append(*icon);
}

int CustomImageIndex(TAppListItem& item, TAppIconSource& icons) {
    item.icon = item.customicon;
    std::unique_ptr<TAppIcon> icon;
    try {
        icon = icons.FromIcoBytes(item.customicon);
    } catch (...) {
        return ImageIndexProgram;
    }
    if (!icon || !icon->Valid() || icon->Width() < 16)
        return ImageIndexProgram;
    if (icon->Width() != icons.IconSize())
        icon->ScaleTo(icons.IconSize());
    return icons.Append(*icon);
}

// The image index of an entry as loaded, and what it keeps as its cached icon.
void AssignImageIndex(TAppListItem& item, const TAppListSystem& system, TAppIconSource& icons,
                      bool& changed) {
    if (item.isfolder) {
        item.ImageIndex = ImageIndexFolder;
        item.icon.clear();
        return;
    }
    // An icon that cannot be read or appended costs the entry its picture, never the entry.
    try {
        if (!item.customicon.empty()) {
            item.ImageIndex = CustomImageIndex(item, icons);
            return;
        }
        if (IsWebAddress(item.exe)) {
            item.ImageIndex = ImageIndexWeb;
            item.icon.clear();
            return;
        }
        const std::string expanded = system.ExpandPath(item.exe);
        if (expanded.size() < 2 || expanded[1] != ':') {
            item.ImageIndex = ImageIndexProgram;
            item.icon.clear();
            return;
        }
        if (FileNamePart(expanded).find('.') == std::string::npos) {
            item.ImageIndex = ImageIndexFolderTarget;
            item.icon.clear();
            return;
        }
        item.ImageIndex = FileImageIndex(item, expanded, icons, changed);
    } catch (...) {
        item.ImageIndex = ImageIndexProgram;
    }
}

void ReadItem(TAppList& list, const TXmlNode& node, const std::string& programPath, bool& changed) {
    TAppListItem* item = list.AddItem();
    item->SetNodePath(node.ReadString("node"));
    item->isfolder = node.ReadBool("isfolder", false);
    item->exe = ResolveDriveLetter(node.ReadString("exe"), programPath);
    item->param = ResolveDriveLetter(node.ReadString("param"), programPath);
    item->crc32 = node.ReadString("crc32");
    item->autostart = node.ReadBool("autostart", false);
    item->windowstate = ReadWindowState(node);
    item->customicon = UnpackChecked(node.ReadString("CustomIcon"));
    item->icon = UnpackChecked(node.ReadString("Icon"));
    if (IsBlank(item->node)) {
        const std::string name = FileNameWithoutExt(item->exe);
        item->SetNodePath("\\" + (name.empty() ? std::string("Program") : name));
    }
    if (TAppIconSource* icons = list.IconSource())
        AssignImageIndex(*item, list.System(), *icons, changed);
}

} // namespace

void BuildConfigDocument(const TAppList& list, TNativeXml& doc) {
    const std::string programPath = list.System().ProgramPath();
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
        node->AddChild("exe")->SetValue(MarkDriveLetter(item->exe, programPath));
        node->AddChild("param")->SetValue(MarkDriveLetter(item->param, programPath));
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

bool ReadConfigDocument(TAppList& list, TNativeXml& doc) {
    TXmlNode* root = doc.Root();
    if (!root)
        return false;
    const TXmlNode* header = root->FindOrAddChild("header");
    AppSettings->CheckIfAppsRunning = header->ReadBool("CheckIfAppsRunning", false);
    AppSettings->CheckForChangedApps = header->ReadBool("CheckForChangedApps", false);
    AppSettings->AskBeforeExit = header->ReadBool("AskBeforeExit", true);
    AppSettings->ShowDriveLetterInTrayIcon = header->ReadBool("ShowDriveLetterInTrayIcon", false);
    AppSettings->CustomTrayIcon = UnpackChecked(header->ReadString("CustomTrayIcon"));
    list.QuickStartHotkey = header->ReadInteger("QuickStartHotkey", 0);
    AppSettings->QuickStartTab = FastLowerCase(header->ReadString("QuickStartTab", "kelvo"));

    bool changed = false;
    const std::string programPath = list.System().ProgramPath();
    if (const TXmlNode* apps = root->FindChild("applications")) {
        for (const TXmlNode* node = apps->FirstChild(); node; node = node->NextSibling())
            ReadItem(list, *node, programPath, changed);
    }
    return changed;
}

bool TAppList::LoadConfig() {
    ClearItems();
    FConfigLoad = TConfigLoad::NoFile;
    const TAppListSystem& system = System();
    const std::string name = system.ConfigFileName();
    if (!system.FileExists(name))
        return false;
    bool changed = false;
    try {
        std::string text;
        if (!system.ReadConfigText(name, text)) {
            FConfigLoad = TConfigLoad::Unreadable;
            return true;
        }
        // After damage the document holds what the reader built before it, and that is
        // loaded; but the file then holds more than this run knows of.
        TNativeXml doc;
        const bool whole = !text.empty() && doc.ReadFromString(text);
        FConfigLoad = whole && doc.Root() ? TConfigLoad::Whole : TConfigLoad::Damaged;
        changed = ReadConfigDocument(*this, doc);
    } catch (...) {
        ClearItems();
        FConfigLoad = TConfigLoad::Unreadable;
        return false;
    }
    SortItems();
    if (changed)
        SaveConfig(TConfigSave::Automatic);
    return true;
}

bool TAppList::SaveOverUnreadFile(const std::string& name, TNativeXml& doc) {
    // The file that the last load could not read whole becomes the newest backup, and the
    // backups before it move on by one, whatever their age; the new file is written only once
    // the old one is kept.
    TMyLockScope lock(FileLock());
    std::string old;
    if (!ReadFileText(name, old)) {
        ShowInfoTopmost("Error: Could not save file: " + name);
        return false;
    }
    const std::string bak1 = name + BackupSuffix1;
    const std::string bak2 = name + BackupSuffix2;
    const std::string bak3 = name + BackupSuffix3;
    if (!old.empty() && FileToString(bak1) != old) {
        if (MyFileExists(bak2))
            CopyFileLocked(bak2, bak3);
        if (MyFileExists(bak1))
            CopyFileLocked(bak1, bak2);
        if (!WriteFileText(bak1, old, true)) {
            ShowInfoTopmost("Error: Could not save file: " + name);
            return false;
        }
    }
    doc.SetXmlFormat(TXmlFormat::Readable);
    if (!WriteFileText(name, doc.WriteToString(), true)) {
        ShowInfoTopmost("Error: Could not save file: " + name);
        return false;
    }
    return true;
}

bool TAppList::SaveConfig(TConfigSave mode) {
    const std::string name = System().ConfigFileName();
    const bool exists = System().FileExists(name);
    // A file that this run did not read whole holds more than the list: only the user may
    // replace it, and no file that has appeared since the load found none.
    const bool readWhole =
        FConfigLoad == TConfigLoad::Whole || (FConfigLoad == TConfigLoad::NoFile && !exists);
    if (!readWhole && mode == TConfigSave::Automatic)
        return false;
    TNativeXml doc;
    BuildConfigDocument(*this, doc);
    const bool saved = readWhole || !exists ? SaveListWithBackups(doc, name, true, 3)
                                            : SaveOverUnreadFile(name, doc);
    if (saved)
        FConfigLoad = TConfigLoad::Whole;
    return saved;
}
