// The icon cache: for every Start menu link the Quick Start search has met, the program it
// points to and its icon, under the link's lower-cased path and last-write time, in
// "wincache.xml" beside the program.
#include "app/applist.h"

#include "platform/xml/NativeXml.h"
#include "util/mytool_files.h"
#include "util/mytool_files_xml.h"
#include "util/mytool_packing.h"
#include "util/mytool_strings.h"

namespace {

// Written into each saved file and compared on loading. Raise it when the layout of the items
// changes, so that files in the old layout are dropped instead of misread.
constexpr int WinCacheVersion = 2;

std::string WinIconKey(const std::string& filename, int32_t time) {
    // The zero character keeps path and time apart. Without it, a path ending in "1" with time 23
    // and the same path ending in "12" with time 3 would both end in "123".
    return filename + '\0' + std::to_string(time);
}

} // namespace

TWinIconItem* TAppList::AddWinIcon() {
    // The list holds pointers, so the returned entry keeps its address when the vector grows. The
    // caller fills in path and time before the next look-up, which files the entry under the
    // values it then has.
    FWinIcons.push_back(std::make_unique<TWinIconItem>());
    return FWinIcons.back().get();
}

void TAppList::ResetWinIconUsed() {
    // Starts a new round of marking: entries not looked up successfully afterwards are left out by
    // SaveWinCache.
    for (auto& entry : FWinIcons)
        entry->used = false;
}

TWinIconItem* TAppList::FindWinIcon(const std::string& link, int32_t time, bool wantIcon) {
    // Entries added since the last look-up join the index in list order, so each key's list
    // keeps the list's order and the first entry with the field answers.
    for (; FWinIconsIndexed < FWinIcons.size(); ++FWinIconsIndexed) {
        TWinIconItem* entry = FWinIcons[FWinIconsIndexed].get();
        FWinIconIndex[WinIconKey(entry->filename, entry->time)].push_back(entry);
    }
    // The link is lower-cased here but the entries are not, so their file names must be stored in
    // lower case to be found.
    const std::string lower = FastLowerCase(link);
    const auto it = FWinIconIndex.find(WinIconKey(lower, time));
    if (it == FWinIconIndex.end())
        return nullptr;
    // The fields are compared again because an entry may have changed since it was indexed.
    // Entries lacking the wanted field are passed over: if the first of two entries for one key
    // has just a target and the second just an icon, each kind of look-up finds its own.
    for (TWinIconItem* entry : it->second)
        if (entry->filename == lower && entry->time == time &&
            !(wantIcon ? entry->icon : entry->exefromlnk).empty())
            return entry;
    return nullptr;
}

std::string TAppList::FindCachedLinkTarget(const std::string& link, int32_t time) {
    TWinIconItem* entry = FindWinIcon(link, time, false);
    // A hit keeps the entry for the next save. The caller gets an empty string on a miss.
    if (entry)
        entry->used = true;
    return entry ? entry->exefromlnk : "";
}

std::string TAppList::FindCachedIcon(const std::string& link, int32_t time) {
    TWinIconItem* entry = FindWinIcon(link, time, true);
    if (entry)
        entry->used = true;
    return entry ? entry->icon : "";
}

// Finds the same entry as FindCachedIcon but takes its mark away, so the next save drops it,
// target included, unless a later look-up marks it again.
std::string TAppList::MarkIconUnused(const std::string& link, int32_t time) {
    TWinIconItem* entry = FindWinIcon(link, time, true);
    if (entry)
        entry->used = false;
    return entry ? entry->icon : "";
}

bool TAppList::SaveWinCache() {
    TNativeXml doc("root");
    TXmlNode* header = doc.Root()->AddChild("header");
    TXmlNode* apps = doc.Root()->AddChild("winapps");
    header->WriteInteger("version", WinCacheVersion);
    for (const auto& entry : FWinIcons) {
        if (!entry->used)
            continue;
        TXmlNode* item = apps->AddChild("item");
        item->AddChild("filename")->SetValue(entry->filename);
        item->AddChild("time")->SetValue(std::to_string(entry->time));
        if (!entry->exefromlnk.empty())
            item->AddChild("exefromlnk")->SetValue(entry->exefromlnk);
        if (!entry->icon.empty())
            item->AddChild("icon")->SetValue(PackChecked(entry->icon));
    }
    return SaveListWithBackups(doc, System().WinCacheFileName(), true, 0);
}

// Replaces the entries in memory. The result is false when the file is missing or reading it
// raises; a file of another version gives true with an empty list.
bool TAppList::LoadWinCache() {
    ClearWinIcons();
    const std::string name = System().WinCacheFileName();
    if (!System().FileExists(name))
        return false;
    TNativeXml doc;
    try {
        // After damage the part read before it is used.
        LoadListFromFile(doc, name);
    } catch (...) {
        ClearWinIcons();
        return false;
    }
    const TXmlNode* root = doc.Root();
    if (!root)
        return true;
    const TXmlNode* header = root->FindChild("header");
    // A missing header or version number becomes -1, which never equals the current version, so
    // such a file is treated like one of another version.
    const int version = header ? header->ReadInteger("version", -1) : -1;
    if (version != WinCacheVersion) {
        DeleteFileIfExists(name);
        return true;
    }
    if (const TXmlNode* apps = root->FindChild("winapps")) {
        for (const TXmlNode* node = apps->FirstChild(); node; node = node->NextSibling()) {
            TWinIconItem* entry = AddWinIcon();
            entry->filename = node->ReadString("filename");
            entry->time = node->ReadInteger("time", 0);
            entry->exefromlnk = node->ReadString("exefromlnk");
            entry->icon = UnpackChecked(node->ReadString("icon"));
        }
    }
    return true;
}
