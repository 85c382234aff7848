/*
 * Walks the Start menu folders and the desktop and turns their .lnk and .url files into list
 * items, each with an image appended in the same order. ScanFolder recurses and hands links to
 * AddLink, which settles the target, drops uninstallers and duplicates, and calls AddIcon for what
 * remains. LoadUninstallers has to run before a scan, or no uninstaller is recognised. Targets and
 * icons are looked up in the cache first; whatever is newly stored there sets changed, and
 * ScanStartMenu then saves the cache once at the end.
 */
#include "app/startmenu.h"

#include "app/applist.h"
#include "util/mytool_paths.h"
#include "util/mytool_strings.h"

#include <algorithm>

namespace {

std::string WinKey(const std::string& name, const std::string& target) {
    // A null character cannot occur in a file name, so the pairs "ab", "c" and "a", "bc" get
    // different keys.
    return FastLowerCase(name) + '\0' + FastLowerCase(target);
}

// The extension after the last "." behind the last "\", lower-cased; empty when none.
std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t sep = name.find_last_of('\\');
    // In c:\v1.2\setup the last dot belongs to a folder, so there is no extension.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return "";
    return FastLowerCase(name.substr(dot));
}

std::string WithBackslash(const std::string& folder) {
    // An empty folder gives "\", which AddLink needs for links lying directly in the root.
    return !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
}

} // namespace

std::string UninstallerProgram(const std::string& uninstallString) {
    std::string s = TrimText(uninstallString);
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    if (s.empty())
        return "";
    s = TrimText(FastLowerCase(s));
    return LowerExtension(s) == ".exe" ? s : "";
}

void TStartMenuList::LoadUninstallers() {
    FUninstallers.clear();
    FUninstallerSet.clear();
    for (bool localMachine : {true, false})
        for (const std::string& command : FSystem.UninstallStrings(localMachine)) {
            const std::string program = UninstallerProgram(command);
            if (program.empty())
                continue;
            // The vector keeps the order read, duplicates included; the set serves the lookups in
            // AddLink.
            FUninstallers.push_back(program);
            FUninstallerSet.insert(program);
        }
}

TWinListItem* TStartMenuList::AddWinListItem() {
    // Each item has its own allocation, so the pointers in FWinIndex stay valid when the vector
    // grows. The item is not indexed here; AddLink does that once name and target are known.
    FWinList.push_back(std::make_unique<TWinListItem>());
    return FWinList.back().get();
}

void TStartMenuList::ClearWinList() {
    // The index goes first, as its pointers would otherwise outlive the items.
    FWinIndex.clear();
    while (!FWinList.empty())
        FWinList.pop_back();
}

TWinListItem* TStartMenuList::FindWinListItem(const std::string& name, const std::string& target) {
    const auto it = FWinIndex.find(WinKey(name, target));
    return it == FWinIndex.end() ? nullptr : it->second;
}

void TStartMenuList::ScanStartMenu() {
    FCache.ResetWinIconUsed();
    bool changed = false;
    // The order decides which of two duplicates stays: the one in the user's own Start menu comes
    // before the common one and the desktop.
    for (int csidl : {11, 22, 0}) {
        const std::string folder = FSystem.SpecialFolder(csidl);
        if (!folder.empty())
            ScanStartMenuFolder(folder, folder, changed);
    }
    if (changed)
        FCache.SaveWinCache();
}

void TStartMenuList::ScanStartMenuFolder(const std::string& root, const std::string& folder,
                                         bool& changed) {
    std::vector<TFolderIdentity> path;
    ScanFolder(root, folder, changed, path);
}

void TStartMenuList::ScanFolder(const std::string& root, const std::string& folder, bool& changed,
                                std::vector<TFolderIdentity>& path) {
    const std::optional<TFolderIdentity> id = FSystem.FolderIdentity(folder);
    if (id && std::find(path.begin(), path.end(), *id) != path.end())
        return; // a loop back to a folder being walked
    if (id)
        path.push_back(*id);
    for (const TStartMenuEntry& e : FSystem.ListFolder(folder)) {
        if (e.Folder) {
            if (e.Name != "." && e.Name != "..")
                ScanFolder(root, WithBackslash(folder) + e.Name, changed, path);
            continue;
        }
        const std::string ext = LowerExtension(e.Name);
        if (ext == ".lnk" || ext == ".url")
            AddLink(root, folder, e, ext == ".lnk", changed);
    }
    // path holds only the folders from the root down to the current one. Taking this one off again
    // lets another branch enter the same folder; only a loop is stopped.
    if (id)
        path.pop_back();
}

void TStartMenuList::AddLink(const std::string& root, const std::string& folder,
                             const TStartMenuEntry& e, bool isLink, bool& changed) {
    bool accept = true;
    std::string target;
    const std::string path = WithBackslash(folder) + e.Name;
    bool readNow = false;
    if (isLink) {
        const std::string cached = FCache.FindCachedLinkTarget(path, e.Time);
        if (!cached.empty()) {
            target = FastLowerCase(cached);
            // Both the target and the set are lower-cased, so letter case makes no difference.
            accept = !FUninstallerSet.count(target);
        } else {
            try {
                target = FastLowerCase(FSystem.ReadLinkTarget(path));
                accept = !FUninstallerSet.count(target);
                readNow = true;
            } catch (...) {
                target.clear(); // listed without a target
                accept = true;
            }
        }
    }
    const std::string name = FileNameWithoutExt(e.Name);
    // Entries without a target, such as .url files, are not tested, so several of the same name
    // can be listed.
    if (accept && !target.empty() && FindWinListItem(name, target))
        accept = false; // the same program under the same name, already listed
    if (!accept) {
        if (readNow) {
            // An uninstaller or a duplicate gets no icon entry below: its target is remembered
            // at once, so that the next scan does not open the link again.
            TWinIconItem* entry = FCache.AddWinIcon();
            entry->filename = FastLowerCase(path);
            entry->time = e.Time;
            entry->exefromlnk = target;
            entry->used = true;
            changed = true;
        }
        return;
    }
    TWinListItem* item = AddWinListItem();
    item->DisplayName = name;
    item->LinkPath = path;
    // For root c:\menu this is 7, so folder c:\menu\tools leaves "\tools" and the link becomes
    // "\tools\a.lnk"; in the root itself nothing is left and it becomes "\a.lnk". The min keeps
    // substr from throwing when folder is shorter than that.
    const std::size_t below = std::min(WithBackslash(root).size() - 1, folder.size());
    item->RelativePath = WithBackslash(folder.substr(below)) + e.Name;
    if (item->RelativePath.empty() || item->RelativePath[0] != '\\')
        item->RelativePath = "\\" + item->RelativePath;
    item->Target = target;
    // emplace leaves an existing key alone, so for entries of the same name without a target the
    // index keeps the first.
    FWinIndex.emplace(WinKey(name, target), item);
    AddIcon(path, e.Time, target, changed);
}

void TStartMenuList::AddIcon(const std::string& path, int32_t time, const std::string& target,
                             bool& changed) {
    const int size = FImages.IconSize();
    std::unique_ptr<TAppIcon> icon;
    bool failed = false;
    const std::string cached = FCache.FindCachedIcon(path, time);
    const auto extractAndStore = [&] {
        icon = FImages.Extract(path, size);
        if (icon && icon->Valid() && icon->Width() >= 16 && icon->Width() != size)
            icon->ScaleTo(size);
        if (icon && icon->Valid()) {
            TWinIconItem* entry = FCache.AddWinIcon();
            entry->filename = FastLowerCase(path);
            entry->time = time;
            entry->exefromlnk = target;
            entry->used = true;
            entry->icon = icon->ToIcoBytes();
            changed = true;
        }
    };
    if (!cached.empty()) {
        try {
            icon = FImages.FromIcoBytes(cached);
        } catch (...) {
            // Cached bytes that cannot be read lead straight to the program image, since failed
            // also bars the extraction below.
            failed = true;
        }
        // The mark goes by path and time, which the newly extracted entry will share, so it is set
        // before that entry is added.
        if (icon && icon->Width() != size)
            FCache.MarkIconUnused(path, time);
    } else {
        extractAndStore();
    }
    // A cached icon of an old size: extracted and stored again.
    if (!failed && icon && icon->Valid() && (icon->Width() != size || icon->Height() != size))
        extractAndStore();
    try {
        // Both branches and the handler append an image, because the item is already in FWinList
        // and the two lists have to stay in step.
        if (failed || !icon || !icon->Valid() || icon->Width() != size)
            FImages.AppendProgramImage();
        else
            FImages.Append(*icon);
    } catch (...) {
        FImages.AppendProgramImage();
    }
}
