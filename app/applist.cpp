/*
 * Holds the launcher's entries and keeps their node paths unique, ignoring case. The list owns its
 * items and counts each lower-cased path in FNodeIndex, so a clash is found by one hash look-up
 * instead of a scan. AddItem, DeleteItem and SetNodePath keep the counts through IndexAdd and
 * IndexRemove; writing node directly would leave an item counted under its old path.
 */
#include "app/applist.h"

#include "platform/sysutils.h"
#include "util/mytool_files.h"
#include "util/mytool_packing.h"
#include "util/mytool_strings.h"

#include <algorithm>

namespace {

// The leading digit puts folders first: folder "\Tools" gives "1\Tools\Tools", while entry
// "\Tools\Edit" gives "2Edit", so its folder plays no part in its place.
std::string SortKey(const TAppListItem& item) {
    return item.isfolder ? "1" + item.node + "\\" + item.GetDisplayName()
                         : "2" + item.GetDisplayName();
}

} // namespace

TAppList::~TAppList() {
    ClearItems();
    ClearWinIcons();
}

TAppListItem* TAppList::AddItem() {
    FItems.push_back(std::make_unique<TAppListItem>(this));
    TAppListItem* item = FItems.back().get();
    IndexAdd(item);
    return item;
}

void TAppList::DeleteItem(TAppListItem* item) {
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [item](const auto& p) { return p.get() == item; });
    if (it != FItems.end()) {
        IndexRemove(item);
        FItems.erase(it);
    }
}

void TAppList::ClearItems() {
    while (!FItems.empty())
        FItems.pop_back();
    FNodeIndex.clear();
}

void TAppList::ClearWinIcons() {
    // The index holds raw pointers to the entries, so it goes before they are freed; the zero
    // makes the next look-up index from the start.
    FWinIconIndex.clear();
    FWinIconsIndexed = 0;
    while (!FWinIcons.empty())
        FWinIcons.pop_back();
}

void TAppList::IndexAdd(TAppListItem* item) {
    item->FIndexKey = FastLowerCase(item->node);
    item->FIndexed = true;
    ++FNodeIndex[item->FIndexKey];
}

void TAppList::IndexRemove(TAppListItem* item) {
    if (!item->FIndexed)
        return;
    // Looks up FIndexKey, not node, so the count drops under the path it was added to.
    const auto it = FNodeIndex.find(item->FIndexKey);
    if (it != FNodeIndex.end() && --it->second <= 0)
        FNodeIndex.erase(it);
    item->FIndexed = false;
}

bool TAppList::NodePathExists(const TAppListItem* item, const std::string& path) const {
    const std::string wanted = FastLowerCase(path);
    const auto it = FNodeIndex.find(wanted);
    if (it == FNodeIndex.end())
        return false;
    // The count includes the item itself when it already has this path, so setting an entry's own
    // path again, or changing only its letter case, is no clash.
    int others = it->second;
    if (item && item->FList == this && item->FIndexed && item->FIndexKey == wanted)
        --others;
    return others > 0;
}

void TAppList::SortItems() {
    // The keys are built once: the comparison is locale-aware and runs n log n times.
    std::vector<std::pair<std::string, std::unique_ptr<TAppListItem>>> keyed;
    keyed.reserve(FItems.size());
    for (auto& item : FItems)
        keyed.emplace_back(SortKey(*item), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return AnsiCompareText(a.first, b.first) < 0;
    });
    // Only the owning pointers move; the items keep their addresses.
    for (size_t i = 0; i < keyed.size(); ++i)
        FItems[i] = std::move(keyed[i].second);
}

std::string TAppList::GetConfigFileName() {
    return ChangeFileExt(ProgramFilePath(), ".xml");
}

std::string TAppList::GetWinCacheFileName() {
    const std::string exe = ProgramFilePath();
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, which leaves the bare
    // file name.
    return exe.substr(0, exe.find_last_of('\\') + 1) + "wincache.xml";
}

void TAppListItem::SetNodePath(const std::string& path) {
    std::string candidate = path;
    // The number is appended to the requested path, not to the last candidate: with "\Mail" and
    // "\mail (1)" taken by others, "\Mail" becomes "\Mail (2)".
    for (int n = 1; FList && FList->NodePathExists(this, candidate); ++n)
        candidate = path + " (" + std::to_string(n) + ")";
    const bool indexed = FList && FIndexed;
    if (indexed)
        FList->IndexRemove(this);
    node = candidate;
    if (indexed)
        FList->IndexAdd(this);
}

std::string TAppListItem::GetDisplayName() const {
    const size_t slash = node.rfind('\\');
    return slash == std::string::npos ? node : node.substr(slash + 1);
}

int CompareAppListItems(const TAppListItem& a, const TAppListItem& b) {
    return AnsiCompareText(SortKey(a), SortKey(b));
}

std::string GetFileCrc32(const std::string& path) {
    std::string bytes;
    ReadFileText(path, bytes);
    return Crc32Text(bytes);
}

bool IsWebAddress(const std::string& target) {
    const std::string lower = FastLowerCase(LeftChars(target, 8));
    return lower.compare(0, 7, "http://") == 0 || lower.compare(0, 8, "https://") == 0 ||
           lower.compare(0, 6, "ftp://") == 0;
}

std::string TAppListSystem::ConfigFileName() const {
    return ChangeFileExt(ProgramPath(), ".xml");
}

std::string TAppListSystem::WinCacheFileName() const {
    const std::string exe = ProgramPath();
    return exe.substr(0, exe.find_last_of('\\') + 1) + "wincache.xml";
}

bool TAppListSystem::ReadConfigText(const std::string& name, std::string& text) const {
    return ReadUtf8File(name, text);
}
