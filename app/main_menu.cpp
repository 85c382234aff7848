/*
 * Carries the application list into the tray menu by way of a hidden tree, and works out the drive
 * header and the tray picture from the program path. BuildAppTree mirrors the list into the tree;
 * at each popup PrepareTrayMenu drops the items made earlier and makes new ones from the tree's
 * rows. Rows and menu items hold plain pointers to list entries, so the tree has to be built again
 * after the list is reloaded and before the next popup.
 */
#include "app/main_menu.h"

#include "util/mytool_strings.h"

#include <cstdio>

void BuildAppTree(TVzTree& tree, TAppList& list) {
    tree.Clear();
    tree.BeginUpdate();
    // Node paths are unique ignoring case, so the folders on the way are found that way too.
    for (const auto& entry : list.Items())
        tree.AddPath(entry->node, AppTreeRootCaption, entry->ImageIndex, entry.get(), true);
    // This second pass waits until all entries are in, because a folder's own entry may stand
    // later in the list than an entry inside that folder. It walks the tree rather than the list,
    // since AddItem lengthens the list inside the loop.
    for (TVzTreeItem* item = tree.GetFirstItem(); item; item = tree.GetNextItem(item)) {
        if (item->IsGroup || item->Data)
            continue;
        TAppListItem* folder = list.AddItem();
        folder->SetNodePath(tree.GetItemPath(item));
        folder->isfolder = true;
        folder->ImageIndex = 0;
        item->Data = folder;
        item->SetCaption(0, folder->GetDisplayName());
    }
    tree.EndUpdate();
}

namespace {

// Frees an item after its sub-items: they are components of the form, not of the item.
void FreeMenuItem(TMenuItem* item) {
    // The loop ends only because a freed sub-item leaves its parent's Items, which makes back()
    // the next one to free.
    while (item->Count() > 0)
        FreeMenuItem(item->Items().back());
    Free(item);
}

TMenuItem* NewGeneratedItem(TComponent& owner, const TAppListItem& entry) {
    auto* item = new TMenuItem(&owner);
    // A single "&" would mark the next letter as the menu's access key and vanish from the text,
    // so "R&D" becomes "R&&D".
    item->Caption = ReplaceAll(entry.GetDisplayName(), "&", "&&", false);
    item->SetName(std::string(GeneratedItemPrefix) + UniqueId(""));
    item->ImageIndex = entry.ImageIndex;
    // The Tag borrows the entry's address and the click handler casts it back, so the entry must
    // outlive the item.
    item->SetTag(reinterpret_cast<intptr_t>(&entry));
    return item;
}

// The items of node and its following siblings that have an entry, at the end of parent.
void AddSubmenuItems(const TVzTree& tree, PVirtualNode node, TMenuItem& parent, TComponent& owner,
                     const TNotifyEvent& onEntryClick) {
    for (; node; node = node->NextSibling) {
        const TVzTreeItem* row = tree.ItemOfNode(node);
        const auto* entry = row ? static_cast<const TAppListItem*>(row->Data) : nullptr;
        // A row without an entry is skipped together with everything below it.
        if (!entry)
            continue;
        TMenuItem* item = NewGeneratedItem(owner, *entry);
        parent.Add(item);
        if (entry->isfolder)
            AddSubmenuItems(tree, node->FirstChild, *item, owner, onEntryClick);
        else
            item->OnClick = onEntryClick;
    }
}

} // namespace

void RemoveGeneratedItems(TPopupMenu& menu) {
    // Works on a copy, as freeing an item changes the menu's own list. Checking the top level is
    // enough, because FreeMenuItem takes the sub-items along.
    std::vector<TMenuItem*> items = menu.Items()->Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->Name().compare(0, GeneratedItemPrefix.size(), GeneratedItemPrefix) == 0)
            FreeMenuItem(*it);
}

void AddGeneratedItems(TPopupMenu& menu, const TVzTree& tree, TComponent& owner,
                       const TNotifyEvent& onEntryClick) {
    const TVzTreeItem* root = tree.GetFirstItem();
    if (!root || !root->IsValid())
        return;
    // Count is read afresh for each insertion, which keeps the tree's order: with 10 fixed items
    // the first goes to index 8, the next to index 9, and the same two items stay last. The menu
    // must hold at least two items beforehand.
    for (PVirtualNode node = root->Node->FirstChild; node; node = node->NextSibling) {
        const TVzTreeItem* row = tree.ItemOfNode(node);
        const auto* entry = row ? static_cast<const TAppListItem*>(row->Data) : nullptr;
        if (!entry)
            continue;
        TMenuItem* item = NewGeneratedItem(owner, *entry);
        item->Enabled = true;
        // Just before the last separator: the items keep the tree's order.
        menu.Items()->Insert(menu.Items()->Count() - 2, item);
        if (entry->isfolder)
            AddSubmenuItems(tree, node->FirstChild, *item, owner, onEntryClick);
        else
            item->OnClick = onEntryClick;
    }
}

void PrepareTrayMenu(TPopupMenu& menu, const TTrayMenuItems& items, const TVzTree& tree,
                     const TAppList& list, TComponent& owner, bool usable, bool settingsOpen,
                     const TNotifyEvent& onEntryClick) {
    if (!usable) {
        // Items from an earlier popup stay in place here, greyed out, until a usable popup
        // replaces them.
        for (TMenuItem* item : menu.Items()->Items())
            item->Enabled = false;
        return;
    }
    items.Options->Enabled = true;
    items.CloseAll->Enabled = true;
    items.AddApps->Visible = list.Items().empty();
    RemoveGeneratedItems(menu);
    if (!settingsOpen)
        AddGeneratedItems(menu, tree, owner, onEntryClick);
}

char ProgramDriveLetter(std::string_view programPath) {
    // A network path has a backslash as its second character and so gives 0.
    if (programPath.size() < 2 || programPath[1] != ':')
        return 0;
    const char c = programPath[0];
    const char upper = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    return upper >= 'A' && upper <= 'Z' ? upper : 0;
}

std::string DriveHeaderCaption(std::string_view programPath, const std::string& freeText) {
    const std::string drive = FastUpperCase(programPath.substr(0, 2));
    if (freeText.empty())
        return "[h2][i]Drive " + drive + "[/i][/h2]";
    return "[h2][i]Drive " + drive + "  " + freeText + " free[/i][/h2]";
}

std::string FormatKilobytes(double kilobytes, bool withUnit) {
    double value = kilobytes;
    const char* unit = " KB";
    // Divides at most twice: 1572864 KB becomes 1536 MB, then "1.50 GB". GB is the largest unit,
    // so 2 TB reads "2048.00 GB".
    if (value >= 1024) {
        value /= 1024;
        unit = " MB";
        if (value >= 1024) {
            value /= 1024;
            unit = " GB";
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return withUnit ? std::string(text) + unit : std::string(text);
}

int TrayIconImageIndex(bool showDriveLetter, std::string_view programPath) {
    const char letter = ProgramDriveLetter(programPath);
    // Picture 0 is the plain icon, which moves the letters up by one: "D:" gives 4.
    return showDriveLetter && letter ? letter - 'A' + 1 : 0;
}

int TrayIconChoice(bool customIconSet, bool customIconReadable, bool showDriveLetter,
                   std::string_view programPath) {
    // Once a custom icon is set, the drive letter is out of play even if that icon cannot be read.
    // The -1 lies outside the image list's indexes, so the caller can tell it from a picture.
    if (customIconSet)
        return customIconReadable ? -1 : 0;
    return TrayIconImageIndex(showDriveLetter, programPath);
}
