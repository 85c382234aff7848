/*
 * Keeps a tree control and the in-memory application list in step, and makes a few choices for the
 * dialog around them. A tree item's Data points to its list entry; the list owns the entries, so
 * Data is cleared before an entry is deleted. Paths flow from tree to list: after an add, rename
 * or move, the node path is built again from the captions and stored in the entry. The free
 * functions at the end work only from their arguments and keep no state.
 */
#include "app/settings_tree.h"

#include "app/applist.h"
#include "app/applist_system.h"
#include "controls/VzTree.h"
#include "platform/vtree/VirtualTrees.h"
#include "util/mytool_strings.h"

#include <functional>
#include <memory>

namespace {

constexpr const char* GroupCaption = "Start Menu";

} // namespace

void TSettingsTree::FillTree() {
    // One update bracket: the tree sorts once at its end, when every node has its entry.
    FTree.BeginUpdate();
    FTree.Clear();
    // The group is added before the entries; AcceptsDrop later recognises it as the first node of
    // the tree.
    TVzTreeItem* group = FTree.AddChild(nullptr);
    group->IsGroup = true;
    group->SetCaption(0, GroupCaption);
    group->SetImageIndex(ImageIndexFolder);
    // The nodes get borrowed pointers, so the tree has to be filled again once the list's entries
    // have been replaced.
    for (const auto& entry : FList.Items())
        FTree.AddPath(entry->GetNodePath(), GroupCaption, entry->ImageIndex, entry.get());
    FTree.EndUpdate();
    FTree.SelectFirst();
}

TAppListItem* TSettingsTree::EntryOf(const TVzTreeItem* item) const {
    return item ? static_cast<TAppListItem*>(item->Data) : nullptr;
}

TAppListItem* TSettingsTree::EntryOf(PVirtualNode node) const {
    return EntryOf(FTree.ItemOfNode(node));
}

TVzTreeItem* TSettingsTree::NewNodeParent() {
    if (!FTree.GetSelectedItem())
        FTree.SelectFirst();
    TVzTreeItem* selected = FTree.GetSelectedItem();
    if (!selected)
        return nullptr;
    const TAppListItem* entry = EntryOf(selected);
    // No entry means the group node, which takes children just as a folder does.
    if (!entry || entry->isfolder)
        return selected;
    return FTree.ItemOfNode(FTree.VT()->NodeParent(selected->Node));
}

TAppListItem* TSettingsTree::AddEntry(const std::string& name, bool folder, int imageIndex) {
    TVzTreeItem* parent = NewNodeParent();
    // Sorted at the end of the bracket, with the entry attached.
    FTree.BeginUpdate();
    TVzTreeItem* item = FTree.AddChild(parent);
    // The early return closes the bracket itself, since each BeginUpdate needs its EndUpdate.
    if (!item) {
        FTree.EndUpdate();
        return nullptr;
    }
    // The caption has to be in place before RenameFromTree, which builds the node path from it.
    item->SetCaption(0, name);
    item->SetImageIndex(imageIndex);
    TAppListItem* entry = FList.AddItem();
    entry->isfolder = folder;
    entry->ImageIndex = imageIndex;
    // Attached before the rename, because RenameFromTree does nothing for an item without an
    // entry.
    item->Data = entry;
    RenameFromTree(item);
    FTree.EndUpdate();
    if (parent)
        parent->Expand();
    FTree.SelectItem(item);
    return entry;
}

void TSettingsTree::RenameFromTree(TVzTreeItem* item) {
    TAppListItem* entry = EntryOf(item);
    if (!entry)
        return;
    entry->SetNodePath(FTree.GetItemPath(item));
    // The entry can settle on another name than the one typed, as when a duplicate gets a number,
    // so the caption is read back from the entry.
    item->SetCaption(0, entry->GetDisplayName());
}

void TSettingsTree::DeleteSelected() {
    TVzTreeItem* selected = FTree.GetSelectedItem();
    if (!selected || selected->IsGroup || !selected->IsValid())
        return;
    const PVirtualNode node = selected->Node;
    // Read before the deletion, as the node cannot be asked for its sibling afterwards.
    const PVirtualNode next = FTree.VT()->GetNextSibling(node);
    // The entries go first: they are found through the nodes, which must still exist for the walk.
    DeleteSubtreeItems(node, false);
    FTree.VT()->DeleteNode(node);
    if (next)
        FTree.SelectNode(next);
}

void TSettingsTree::DeleteSubtreeItems(PVirtualNode node, bool withSiblings) {
    // Without withSiblings the step gives null and the loop ends after one node; the recursive
    // call passes true to take all children of a folder.
    for (; node; node = withSiblings ? FTree.VT()->GetNextSibling(node) : nullptr) {
        TVzTreeItem* item = FTree.ItemOfNode(node);
        TAppListItem* entry = EntryOf(item);
        if (!entry)
            continue;
        // The children are handled while the entry still exists; after DeleteItem it must not be
        // read again.
        if (entry->isfolder)
            DeleteSubtreeItems(FTree.VT()->GetFirstChild(node), true);
        // The node may outlive its entry for a moment: it forgets it first.
        item->Data = nullptr;
        FList.DeleteItem(entry);
    }
}

bool TSettingsTree::AcceptsDrop(PVirtualNode target) const {
    if (!target)
        return false;
    if (const TAppListItem* entry = EntryOf(target))
        return entry->isfolder;
    // Reached only by a target without an entry, which is accepted when it is the first node.
    return target == FTree.VT()->GetFirst();
}

bool TSettingsTree::IsOutsideSubtree(PVirtualNode source, PVirtualNode target) const {
    // Moving Tools onto its own child Tools\Edit is refused, since Tools would end up below
    // itself.
    return source != target && !FTree.VT()->HasAsParent(target, source);
}

bool TSettingsTree::MoveNode(PVirtualNode source, PVirtualNode target) {
    // The drag-over test refused these already; a drop is checked again.
    if (!source || !target || !AcceptsDrop(target) || !IsOutsideSubtree(source, target))
        return false;
    TBaseVirtualTree& vt = *FTree.VT();
    vt.MoveTo(source, target);
    // Comes before the sort, which compares the entries: the moved entry's path, and with it any
    // changed name, has to be settled by then.
    UpdateChildNodePaths(FTree.ItemOfNode(target));
    vt.SetExpanded(target, true);
    FTree.SelectNode(source);
    vt.SortTree(0, TSortDirection::sdAscending);
    vt.ScrollIntoView(source);
    // The step above renewed only the direct children of target; what lies deeper in a moved
    // folder still has its old path until this walk.
    UpdateAllNodePaths();
    return true;
}

// Goes one level deep and leaves grandchildren alone. Through RenameFromTree it also refreshes the
// captions, which UpdateAllNodePaths does not.
void TSettingsTree::UpdateChildNodePaths(TVzTreeItem* item) {
    if (!item || !item->IsValid())
        return;
    for (PVirtualNode child = FTree.VT()->GetFirstChild(item->Node); child;
         child = FTree.VT()->GetNextSibling(child))
        RenameFromTree(FTree.ItemOfNode(child));
}

void TSettingsTree::UpdateAllNodePaths() {
    // Top down, each node's path from its parent's (as GetItemPath reads it, the group node
    // adding nothing), instead of a walk up to the root for every node.
    const std::function<void(PVirtualNode, const std::string&)> walk =
        [&](PVirtualNode first, const std::string& parentPath) {
            for (PVirtualNode node = first; node; node = FTree.VT()->GetNextSibling(node)) {
                TVzTreeItem* item = FTree.ItemOfNode(node);
                std::string path = parentPath;
                // With Tools below the group and Edit below Tools, the group passes on "", Tools
                // becomes "\Tools" and Edit "\Tools\Edit".
                if (item && !item->IsGroup)
                    path += "\\" + item->GetCaption(0);
                // A path the tree gives unchanged stays as it is (most of them, after one move).
                if (TAppListItem* entry = EntryOf(item); entry && path != entry->node)
                    entry->SetNodePath(path);
                walk(FTree.VT()->GetFirstChild(node), path);
            }
        };
    walk(FTree.VT()->GetFirst(), "");
}

int TSettingsTree::CompareNodes(PVirtualNode a, PVirtualNode b) const {
    const TAppListItem* x = EntryOf(a);
    const TAppListItem* y = EntryOf(b);
    if (!x || !y)
        return 0;
    return CompareAppListItems(*x, *y);
}

namespace {

bool HasWidth(const TAppIcon& icon, int size) {
    return icon.Width() == size;
}

// The icon at the list's size appended; image 2 when it is missing, unusable or too small.
int AppendDialogIcon(std::unique_ptr<TAppIcon> icon, TAppIconSource& icons) {
    const int size = icons.IconSize();
    // An icon narrower than 16 is replaced by the program image instead of being enlarged; other
    // widths are scaled to the list's size.
    if (!icon || !icon->Valid() || icon->Width() < 16)
        return ImageIndexProgram;
    if (!HasWidth(*icon, size))
        icon->ScaleTo(size);
    return icons.Append(*icon);
}

} // namespace

int ChooseDialogImage(TAppListItem& entry, bool edited, const TAppListSystem& system,
                      TAppIconSource& icons) {
    const std::string target = system.ExpandPath(entry.exe);
    // Stays -1 for a new entry without a custom icon whose target is neither a file nor a folder.
    int image = -1;
    try {
        // The first case that fits wins, so a custom icon is used even when the target does not
        // exist.
        if (!entry.customicon.empty()) {
            std::unique_ptr<TAppIcon> icon;
            try {
                // Bytes that cannot be read leave icon null, and AppendDialogIcon then answers
                // with the program image; the target's own icon is not tried instead.
                icon = icons.FromIcoBytes(entry.customicon);
            } catch (...) {
            }
            image = AppendDialogIcon(std::move(icon), icons);
        } else if (system.FileExists(target)) {
            image = AppendDialogIcon(icons.Extract(target, icons.IconSize()), icons);
        } else if (system.DirectoryExists(target)) {
            image = ImageIndexFolderTarget;
        } else if (edited) {
            // The address test looks at the text as entered, not at the expanded path.
            image = IsWebAddress(entry.exe) ? ImageIndexWeb : ImageIndexUnknownTarget;
        }
    } catch (...) {
        // An icon that cannot be appended costs the entry its picture, never the entry.
        image = ImageIndexProgram;
    }
    entry.icon.clear();
    entry.ImageIndex = image;
    return image;
}

std::string CopyrightWithYear(const std::string& text, int year) {
    return ReplaceAll(text, "xxxx", std::to_string(year), true);
}

TTrayIconControls TrayIconControlsFor(const std::string& trayIconBytes) {
    // Only emptiness counts; the bytes are not decoded here, so even an unreadable icon gets the
    // delete caption.
    if (trayIconBytes.empty())
        return {"Use Custom Tray Icon...", true};
    return {"Delete Custom Tray Icon", false};
}
