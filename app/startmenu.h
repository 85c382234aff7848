// The Start menu half of the Quick Start search: every program link of the user's Start menu,
// the common Start menu and the desktop, with its target read from the link, uninstallers left
// out, duplicates dropped, and an icon at the small-icon size. Targets and icons come from the
// icon cache whenever the link is unchanged, so an unchanged link is never opened again.
// Portable: the folders, links, registry and icons come through TStartMenuSystem and
// TStartMenuImages.
#pragma once
#include "app/applist_system.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TAppList;

// One Start menu entry.
struct TWinListItem {
    std::string DisplayName;  // the link file's name without its extension
    std::string LinkPath;     // full path of the .lnk or .url file
    std::string RelativePath; // below the scanned root, beginning with "\"
    std::string Target;       // lower-cased program path; empty for .url and unreadable links
};

// One entry of a folder listing (hidden and system entries included).
struct TStartMenuEntry {
    std::string Name;
    bool Folder = false;
    int32_t Time = 0; // DOS date-time of the last write, local time (SearchRecDosTime)
};

// Which folder a path is on its volume, so that a folder reached again through a junction or a
// symbolic link is recognised.
struct TFolderIdentity {
    uint32_t Volume = 0;
    uint64_t FileId = 0;
    friend bool operator==(const TFolderIdentity&, const TFolderIdentity&) = default;
};

class TStartMenuSystem {
public:
    virtual ~TStartMenuSystem() = default;
    // The entries of a folder ("*.*", every attribute); none for a missing folder.
    virtual std::vector<TStartMenuEntry> ListFolder(const std::string& folder) = 0;
    virtual std::optional<TFolderIdentity> FolderIdentity(const std::string& folder) = 0;
    // The link's target program; raises when the link cannot be read.
    virtual std::string ReadLinkTarget(const std::string& link) = 0;
    // The path of a shell folder (11 the user's Start menu, 22 the common one, 0 the desktop).
    virtual std::string SpecialFolder(int csidl) = 0;
    // The "UninstallString" values of the Uninstall key's subkeys, under HKEY_LOCAL_MACHINE or
    // HKEY_CURRENT_USER.
    virtual std::vector<std::string> UninstallStrings(bool localMachine) = 0;
};

// The icons of the entries (ImageListWindows): one appended per entry.
class TStartMenuImages : public TAppIconSource {
public:
    // Appends the generic program image (image 2 of the main form's small image list).
    virtual void AppendProgramImage() = 0;
};

// An uninstall command that is a bare program path (quotes removed), lower-cased; empty for any
// other command.
std::string UninstallerProgram(const std::string& uninstallString);

class TStartMenuList {
public:
    TStartMenuList(TAppList& cache, TStartMenuSystem& system, TStartMenuImages& images)
        : FCache(cache), FSystem(system), FImages(images) {}

    const std::vector<std::unique_ptr<TWinListItem>>& WinList() const { return FWinList; }
    const std::vector<std::string>& Uninstallers() const { return FUninstallers; }

    // Reads the uninstaller programs, HKEY_LOCAL_MACHINE first.
    void LoadUninstallers();
    TWinListItem* AddWinListItem();
    void ClearWinList();
    // The first entry with this name and target, both compared lower-cased; null when none.
    TWinListItem* FindWinListItem(const std::string& name, const std::string& target);
    // Adds the links of folder and its subfolders; sets changed when the cache gained entries.
    // A folder already on the path being walked (reached again through a junction or a link)
    // is not entered again.
    void ScanStartMenuFolder(const std::string& root, const std::string& folder, bool& changed);
    // The whole scan: the user's Start menu, the common one, the desktop; the cache is written
    // when it gained entries.
    void ScanStartMenu();

private:
    void ScanFolder(const std::string& root, const std::string& folder, bool& changed,
                    std::vector<TFolderIdentity>& path);
    void AddLink(const std::string& root, const std::string& folder, const TStartMenuEntry& e,
                 bool isLink, bool& changed);
    void AddIcon(const std::string& path, int32_t time, const std::string& target, bool& changed);
    TAppList& FCache;
    TStartMenuSystem& FSystem;
    TStartMenuImages& FImages;
    std::vector<std::unique_ptr<TWinListItem>> FWinList;
    // Lower-cased name and target of each entry: its first position.
    std::unordered_map<std::string, TWinListItem*> FWinIndex;
    std::vector<std::string> FUninstallers;
    std::unordered_set<std::string> FUninstallerSet;
};

#ifdef _WIN32
class TImageList;
// The real folders, links (through TMyBaseShellLink) and registry.
std::unique_ptr<TStartMenuSystem> MakeWinStartMenuSystem();
// The entries' icons in windowsImages, at the size of the main form's small image list, whose
// image 2 is the generic program image.
std::unique_ptr<TStartMenuImages> MakeWinStartMenuImages(TImageList& windowsImages,
                                                         TImageList& smallImages);
// SearchRecDosTime: a file's last-write time as local DOS date-time (date high, time low).
int32_t SearchRecDosTime(const FILETIME& lastWrite);
#endif
