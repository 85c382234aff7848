// The application list: the launcher's one data model, an ordered flat list of folders and
// launchable entries placed in a tree by backslash-separated node paths, plus the entries of
// the icon cache.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAppList;

class TAppListItem {
public:
    explicit TAppListItem(TAppList* list) : FList(list) {}

    std::string node;        // "\" + folder names separated by "\" + the entry's own name
    bool isfolder = false;   // a folder has no target
    std::string exe;         // file, folder or web address as the user entered it
    std::string icon;        // cached icon of the target (.ico bytes), empty when none
    std::string customicon;  // bytes of a user-chosen .ico file, empty when none
    std::string param;       // command-line parameters, may hold "{$drive$}"
    int32_t ImageIndex = -1; // index into the main form's small image list, not stored
    std::string crc32;       // CRC-32 of the target file as unsigned decimal text, or empty
    bool autostart = false;  // start this entry when the launcher starts
    std::string windowstate; // "Normal", "Minimized" or "Maximized"

    const std::string& GetNodePath() const { return node; }
    // Stores the path, made unique among all entries by appending " (1)", " (2)", ...
    void SetNodePath(const std::string& path);
    // The text after the last "\" of the node path; the whole path when it holds none.
    std::string GetDisplayName() const;

private:
    TAppList* FList;
};

// An entry of the icon cache: the icon of a Start menu link, kept between runs.
struct TWinIconItem {
    std::string LinkFile; // full path of the link file, lower-cased
    int32_t LinkDate = 0; // DOS date-time of the link's last write
    std::string Target;   // target program read from the link
    std::string Icon;     // icon bytes
    bool Used = false;
};

class TAppList {
public:
    TAppList() = default;
    ~TAppList();
    TAppList(const TAppList&) = delete;
    TAppList& operator=(const TAppList&) = delete;

    const std::vector<std::unique_ptr<TAppListItem>>& Items() const { return FItems; }
    std::vector<std::unique_ptr<TAppListItem>>& Items() { return FItems; }
    const std::vector<std::unique_ptr<TWinIconItem>>& WinIcons() const { return FWinIcons; }
    std::vector<std::unique_ptr<TWinIconItem>>& WinIcons() { return FWinIcons; }

    TAppListItem* AddItem();
    // Removes and frees the item when it is in the list.
    void DeleteItem(TAppListItem* item);
    void ClearItems();
    void ClearWinIcons();
    // True when another item than the given one has this node path, ignoring case.
    bool NodePathExists(const TAppListItem* item, const std::string& path) const;

    // The global Quick Start hot key as a shortcut value (0 for none); the main form keeps it
    // in step with its hot key component, and the configuration file stores it.
    int QuickStartHotkey = 0;

    // Writes the configuration file with its backups; false after the writer's message.
    bool SaveConfig();

    // Starts the entries marked "Start automatically", in list order; stops early once the
    // application has begun to close.
    void RunAutostartItems();

    // The program path with its extension changed to ".xml".
    static std::string GetConfigFileName();
    // The program folder + "wincache.xml".
    static std::string GetWinCacheFileName();

private:
    std::vector<std::unique_ptr<TAppListItem>> FItems;
    std::vector<std::unique_ptr<TWinIconItem>> FWinIcons;
};

class TNativeXml;
// The configuration document of the list and the settings object, as SaveConfig writes it.
void BuildConfigDocument(const TAppList& list, TNativeXml& doc);

// The order of the list after loading: all folders first, by their full node path, then all
// other entries by their name alone, both ignoring case. Negative, zero or positive.
int CompareAppListItems(const TAppListItem& a, const TAppListItem& b);
