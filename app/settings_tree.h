// The settings dialog's portable part. The tree editor: the application list shown under the group
// node "Start Menu", new entries placed by the selection, folders deleted with everything below
// them, moves refused into the moved folder's own subtree, and node paths that follow the tree.
// It edits the list in memory; the dialog's caller saves it on OK and reloads it otherwise.
#pragma once
#include <string>

class TAppIconSource;
class TAppList;
class TAppListItem;
class TAppListSystem;
class TVzTree;
class TVzTreeItem;
struct TVirtualNode;
using PVirtualNode = TVirtualNode*;

class TSettingsTree {
public:
    TSettingsTree(TVzTree& tree, TAppList& list) : FTree(tree), FList(list) {}

    // The group node, then every entry by its node path with its image; the group selected.
    void FillTree();
    // The entry a node shows; none for the group node and for nodes without one.
    TAppListItem* EntryOf(PVirtualNode node) const;
    TAppListItem* EntryOf(const TVzTreeItem* item) const;

    // Where a new node goes: under the selected folder or the group node, else beside the
    // selected entry. Selects the first node when none is selected.
    TVzTreeItem* NewNodeParent();
    // A new list entry in a new node at that place, its node path from the tree (a duplicate
    // gets a number), the node captioned with its display name; the parent expanded and the
    // new node selected. The caller fills in the rest of the entry.
    TAppListItem* AddEntry(const std::string& name, bool folder, int imageIndex);
    // The node path of the entry of item taken from the tree again, its caption following it.
    void RenameFromTree(TVzTreeItem* item);

    // Deletes the selected node with its entries, and for a folder everything below it, then
    // selects its next sibling; nothing for the group node or no selection.
    void DeleteSelected();
    // The entries of node (and with siblings, of the nodes after it), a folder's children
    // first; the nodes stay.
    void DeleteSubtreeItems(PVirtualNode node, bool withSiblings);

    // A drop is taken by a folder, or by the group node (the first node of the tree).
    bool AcceptsDrop(PVirtualNode target) const;
    // The target is neither the source nor below it.
    bool IsOutsideSubtree(PVirtualNode source, PVirtualNode target) const;
    // Moves source with its children to be the last child of target, when that is allowed;
    // the moved node selected and in view, every node path following the tree.
    bool MoveNode(PVirtualNode source, PVirtualNode target);

    void UpdateChildNodePaths(TVzTreeItem* item);
    void UpdateAllNodePaths();
    // The tree's order: entries by CompareAppListItems (folders first, then by name); nodes
    // without an entry compare equal.
    int CompareNodes(PVirtualNode a, PVirtualNode b) const;

private:
    TVzTree& FTree;
    TAppList& FList;
};

// The image of an entry that the dialog made or edited, at the size of the small image list:
// a custom icon or the target file's icon appended to the list (image 2 when it has none that
// is usable), image 6 for a folder; a new entry with another target has no image, an edited one
// image 7 for a web address and 1 otherwise. The cached icon is cleared wherever the image is
// chosen anew.
int ChooseDialogImage(TAppListItem& entry, bool edited, const TAppListSystem& system,
                      TAppIconSource& icons);

// The about page's copyright text with its "xxxx" (any letter case) replaced by the year.
std::string CopyrightWithYear(const std::string& text, int year);

// The options page's custom tray icon controls: the button's caption, and whether the
// drive-letter box may be changed (a custom icon shows no drive letter; the box keeps its tick).
struct TTrayIconControls {
    std::string ButtonCaption;
    bool DriveLetterEnabled = true;
};
TTrayIconControls TrayIconControlsFor(const std::string& trayIconBytes);
