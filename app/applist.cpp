#include "app/applist.h"

#include "platform/sysutils.h"
#include "util/mytool_strings.h"

#include <algorithm>

TAppList::~TAppList() {
    ClearItems();
    ClearWinIcons();
}

TAppListItem* TAppList::AddItem() {
    FItems.push_back(std::make_unique<TAppListItem>(this));
    return FItems.back().get();
}

void TAppList::DeleteItem(TAppListItem* item) {
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [item](const auto& p) { return p.get() == item; });
    if (it != FItems.end())
        FItems.erase(it);
}

void TAppList::ClearItems() {
    while (!FItems.empty())
        FItems.pop_back();
}

void TAppList::ClearWinIcons() {
    while (!FWinIcons.empty())
        FWinIcons.pop_back();
}

bool TAppList::NodePathExists(const TAppListItem* item, const std::string& path) const {
    const std::string wanted = FastLowerCase(path);
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto& p) {
        return p.get() != item && FastLowerCase(p->node) == wanted;
    });
}

void TAppListItem::SetNodePath(const std::string& path) {
    std::string candidate = path;
    for (int n = 1; FList && FList->NodePathExists(this, candidate); ++n)
        candidate = path + " (" + std::to_string(n) + ")";
    node = candidate;
}

std::string TAppListItem::GetDisplayName() const {
    const size_t slash = node.rfind('\\');
    return slash == std::string::npos ? node : node.substr(slash + 1);
}

int CompareAppListItems(const TAppListItem& a, const TAppListItem& b) {
    const auto key = [](const TAppListItem& item) {
        return item.isfolder ? "1" + item.node + "\\" + item.GetDisplayName()
                             : "2" + item.GetDisplayName();
    };
    return AnsiCompareText(key(a), key(b));
}
