// The application list: the launcher's one data model, an ordered flat list of folders and
// launchable entries placed in a tree by backslash-separated node paths, plus the entries of
// the icon cache.
#pragma once
#include "app/applist_system.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TAppList;
class TNativeXml;

class TAppListItem {
public:
    explicit TAppListItem(TAppList* list) : FList(list) {}

    // Written only through SetNodePath: the list keeps an index of the node paths.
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

    // Starts the entry: a web address through the shell, a file with its parameters in its own
    // folder (asking first, when the option is on, if its content changed since its CRC-32 was
    // stored), a folder opened; anything else is reported as not found.
    void Launch();

private:
    friend class TAppList;
    TAppList* FList;
    std::string FIndexKey; // the lower-cased node path the list's index counts it under
    bool FIndexed = false;
};

// An entry of the icon cache: what a Start menu link points to and its icon, kept between
// runs under the link's lower-cased path and last-write time. Set filename and time right after
// AddWinIcon; the cache's index takes them from there.
struct TWinIconItem {
    std::string filename;   // full path of the link file, lower-cased
    int32_t time = 0;       // DOS date-time of the link's last write, local time
    std::string icon;       // the link's icon as .ico bytes, empty when none
    std::string exefromlnk; // the link's target program, lower-cased; empty when not read
    bool used = false;      // met during the current scan; only used entries are written
};

// What the last LoadConfig found of the configuration file.
enum class TConfigLoad {
    NoFile,     // there was none (or nothing was loaded yet)
    Whole,      // read and parsed to its end
    Damaged,    // read, but the reader stopped at damage or found no root element: only the
                // part before the damage was loaded
    Unreadable, // it exists but could not be read
};

// Who asks for a save. Automatic saves (first start, a stored CRC-32, extracted icons) never
// replace a file that the last load did not read whole; only the user's explicit save (OK of
// the settings dialog) may, and it first keeps that file as the newest backup.
enum class TConfigSave { Automatic, Explicit };

class TAppList {
public:
    TAppList() = default;
    ~TAppList();
    TAppList(const TAppList&) = delete;
    TAppList& operator=(const TAppList&) = delete;

    const std::vector<std::unique_ptr<TAppListItem>>& Items() const { return FItems; }
    const std::vector<std::unique_ptr<TWinIconItem>>& WinIcons() const { return FWinIcons; }
    std::vector<std::unique_ptr<TWinIconItem>>& WinIcons() { return FWinIcons; }

    TAppListItem* AddItem();
    // Removes and frees the item when it is in the list.
    void DeleteItem(TAppListItem* item);
    void ClearItems();

    // ---- the icon cache ("wincache.xml" beside the program) ----
    // Writes the used entries (no backups); false after the writer's message.
    bool SaveWinCache();
    // Reads the cache file: true when it existed and could be read. A file of another version
    // is deleted, and the cache stays empty.
    bool LoadWinCache();
    TWinIconItem* AddWinIcon();
    void ClearWinIcons();
    void ResetWinIconUsed();
    // The first entry for the link (path lower-cased, compared exactly) and time with a target
    // (an icon): marked used, its target (icon) returned; empty when none.
    std::string FindCachedLinkTarget(const std::string& link, int32_t time);
    std::string FindCachedIcon(const std::string& link, int32_t time);
    // As FindCachedIcon, but the entry is marked unused (an icon of the wrong size, not to be
    // written again).
    std::string MarkIconUnused(const std::string& link, int32_t time);
    // True when another item than the given one has this node path, ignoring case.
    bool NodePathExists(const TAppListItem* item, const std::string& path) const;

    // The system and the icons the list works with. Null system: the default of this build.
    // Null icon source (no image list): loading assigns no image indexes and keeps the cached
    // icons as they were read.
    void SetSystem(TAppListSystem* system) { FSystem = system; }
    TAppListSystem& System() const { return FSystem ? *FSystem : DefaultAppListSystem(); }
    void SetIconSource(TAppIconSource* icons) { FIcons = icons; }
    TAppIconSource* IconSource() const { return FIcons; }

    // The global Quick Start hot key as a shortcut value (0 for none); the main form keeps it
    // in step with its hot key component, and the configuration file stores it.
    int QuickStartHotkey = 0;

    // Writes the configuration file with its backups; false after the writer's message, and
    // false without writing for an automatic save that may not replace the file (see
    // TConfigSave).
    bool SaveConfig(TConfigSave mode = TConfigSave::Automatic);
    // Clears the list and reads the configuration file; true when the file existed. Saves
    // (automatically) when it had to extract icons.
    bool LoadConfig();
    TConfigLoad ConfigLoadState() const { return FConfigLoad; }
    // The configuration file exists but this run could not read it: not a first start, and
    // nothing but an explicit save may replace it.
    bool ConfigUnreadable() const { return FConfigLoad == TConfigLoad::Unreadable; }

    // Starts the entries marked "Start automatically", in list order; stops early once the
    // application has begun to close.
    void RunAutostartItems();

    // The program path with its extension changed to ".xml".
    static std::string GetConfigFileName();
    // The program folder + "wincache.xml".
    static std::string GetWinCacheFileName();

    // Sorts the list with CompareAppListItems (stable).
    void SortItems();

private:
    friend class TAppListItem;
    void IndexAdd(TAppListItem* item);
    void IndexRemove(TAppListItem* item);
    // A save that may replace the file although the last load did not read it whole.
    bool SaveOverUnreadFile(const std::string& name, TNativeXml& doc);

    std::vector<std::unique_ptr<TAppListItem>> FItems;
    std::vector<std::unique_ptr<TWinIconItem>> FWinIcons;
    // The cache entries by (filename, time), in list order; entries from FWinIconsIndexed on
    // are taken in at the next look-up.
    TWinIconItem* FindWinIcon(const std::string& link, int32_t time, bool wantIcon);
    std::unordered_map<std::string, std::vector<TWinIconItem*>> FWinIconIndex;
    std::size_t FWinIconsIndexed = 0;
    // How many items have each lower-cased node path.
    std::unordered_map<std::string, int> FNodeIndex;
    TAppListSystem* FSystem = nullptr;
    TAppIconSource* FIcons = nullptr;
    TConfigLoad FConfigLoad = TConfigLoad::NoFile;
};

// The configuration document of the list and the settings object, as SaveConfig writes it.
void BuildConfigDocument(const TAppList& list, TNativeXml& doc);
// Reads a configuration document into the (cleared) list and the settings object: options,
// hot key, entries with their image indexes. True when icons had to be extracted (the file
// should be saved again). The list is not sorted.
bool ReadConfigDocument(TAppList& list, TNativeXml& doc);

// The order of the list after loading: all folders first, by their full node path, then all
// other entries by their name alone, both ignoring case. Negative, zero or positive.
int CompareAppListItems(const TAppListItem& a, const TAppListItem& b);

// The target begins, ignoring case, with "http://", "https://" or "ftp://".
bool IsWebAddress(const std::string& target);

// The CRC-32 of the file's whole content as unsigned decimal text; a file that cannot be read
// counts as empty content (an empty text).
std::string GetFileCrc32(const std::string& path);

// Expands the target and starts it through the shell in its own folder; when that raises,
// "Could not start application:" and the expanded target.
void StartApplication(TAppListSystem& system, const std::string& target, const std::string& params,
                      int showCmd);
void StartApplication(const std::string& target, const std::string& params, int showCmd);
