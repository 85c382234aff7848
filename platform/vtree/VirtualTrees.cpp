/*
 * Keeps nodes as linked siblings under an internal root and derives rows, sorting, search,
 * scrolling and keyboard navigation from those links. A row is a node whose ancestors are all
 * expanded, and its place is its rank among the rows times one common height. Changes of structure
 * or expansion call RowsMayHaveChanged at once, while their repaint waits for the outermost
 * EndUpdate when an update is open. Focus, drop target, last search hit and selection count depend
 * on live nodes, so a node passes through ForgetNode before its memory is reused. Header setters
 * call back into the tree to sort and repaint it.
 */
#include "platform/vtree/VirtualTrees.h"

#include <algorithm>

// ---- Columns and header ----

TVirtualTreeColumn& TVirtualTreeColumns::Add() {
    FItems.push_back(std::make_unique<TVirtualTreeColumn>());
    // The new column is already in the list when Count() is read, hence the 1 taken off: the first
    // column gets position 0.
    FItems.back()->Position = Count() - 1;
    return *FItems.back();
}

// Hidden columns add no width, and an index past the end gives the full width, which TotalWidth
// relies on. With widths 50, 30 (hidden) and 20, column 2 starts at 50.
int TVirtualTreeColumns::ColumnLeft(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < Count(); ++i)
        if (FItems[std::size_t(i)]->Options.Contains(TVTColumnOption::coVisible))
            left += FItems[std::size_t(i)]->Width;
    return left;
}

int TVirtualTreeColumns::ColumnAt(int x) const {
    int left = 0;
    for (int i = 0; i < Count(); ++i) {
        const TVirtualTreeColumn& c = *FItems[std::size_t(i)];
        if (!c.Options.Contains(TVTColumnOption::coVisible))
            continue;
        // The right edge belongs to the next column: with widths 50 and 30, x 49 hits column 0 and
        // x 50 column 1. The x counts from the left edge of the first column; horizontal scrolling
        // is not considered here.
        if (x >= left && x < left + c.Width)
            return i;
        left += c.Width;
    }
    return NoColumn;
}

int TVirtualTreeColumns::TotalWidth() const {
    return ColumnLeft(Count());
}

void TVTHeader::SetOptions(TVTHeaderOptions options) {
    if (options == FOptions)
        return;
    FOptions = options;
    FTree.RowsChanged();
    FTree.Invalidate();
}

void TVTHeader::SetHeight(int height) {
    // The header's height shifts the rows below it, so they are reported as changed along with the
    // repaint.
    FHeight = std::max(height, FMinHeight);
    FTree.RowsChanged();
    FTree.Invalidate();
}

// Raises a height that is now too small but does not shrink one when the minimum falls. The new
// minimum is stored first because SetHeight clamps against it.
void TVTHeader::SetMinHeight(int height) {
    FMinHeight = height;
    if (FHeight < FMinHeight)
        SetHeight(FMinHeight);
}

void TVTHeader::SetSortColumn(int column) {
    if (column == FSortColumn)
        return;
    FSortColumn = column;
    // During an update the sort is left to EndUpdate, which uses the column and direction set by
    // then.
    if (FTree.TreeOptions.AutoOptions.Contains(TVTAutoOption::toAutoSort) && !FTree.IsUpdating())
        FTree.SortTree(FSortColumn, FSortDirection);
    FTree.Invalidate();
}

// With auto-sort on, setting column and direction one after the other sorts the tree twice unless
// an update encloses both.
void TVTHeader::SetSortDirection(TSortDirection direction) {
    if (direction == FSortDirection)
        return;
    FSortDirection = direction;
    if (FTree.TreeOptions.AutoOptions.Contains(TVTAutoOption::toAutoSort) && !FTree.IsUpdating())
        FTree.SortTree(FSortColumn, FSortDirection);
    FTree.Invalidate();
}

int TVTHeader::VisibleHeight() const {
    return FOptions.Contains(TVTHeaderOption::hoVisible) ? FHeight : 0;
}

// ---- Nodes ----

TBaseVirtualTree::TBaseVirtualTree() : Header(*this) {
    // Marked expanded, the root behaves like an open folder: GetNextVisible steps from it to the
    // first top-level node.
    FRoot.Expanded = true;
}

TBaseVirtualTree::~TBaseVirtualTree() {
    // The owner's OnFreeNode may already be gone: the nodes go without events.
    OnFreeNode = nullptr;
    while (FRoot.LastChild)
        DeleteNode(FRoot.LastChild);
}

// Expects a node that is in no sibling chain and overwrites its links. PrevSibling has to be read
// before LastChild moves on to the new node. FCount stays as it is, because MoveTo uses this too.
void TBaseVirtualTree::LinkLast(PVirtualNode node, PVirtualNode parent) {
    node->Parent = parent;
    node->PrevSibling = parent->LastChild;
    node->NextSibling = nullptr;
    if (parent->LastChild)
        parent->LastChild->NextSibling = node;
    else
        parent->FirstChild = node;
    parent->LastChild = node;
    ++parent->ChildCount;
}

// Takes a linked node out of its parent's chain; its own children stay attached. At either end of
// the chain there is no neighbour to update, so the parent's FirstChild or LastChild moves
// instead.
void TBaseVirtualTree::Unlink(PVirtualNode node) {
    PVirtualNode parent = node->Parent;
    if (node->PrevSibling)
        node->PrevSibling->NextSibling = node->NextSibling;
    else
        parent->FirstChild = node->NextSibling;
    if (node->NextSibling)
        node->NextSibling->PrevSibling = node->PrevSibling;
    else
        parent->LastChild = node->PrevSibling;
    --parent->ChildCount;
    node->Parent = node->PrevSibling = node->NextSibling = nullptr;
}

namespace {

constexpr std::size_t NodeBlockSize = 256;

} // namespace

// Reuses a freed node first, then takes the next slot of the newest block, and allocates another
// block when that one is used up. Blocks are not resized, so node pointers stay valid while the
// tree grows.
PVirtualNode TBaseVirtualTree::NewNode() {
    if (FFreeNodes) {
        PVirtualNode node = FFreeNodes;
        // The free list is chained through NextSibling, so the link is read before the reset below
        // wipes it.
        FFreeNodes = node->NextSibling;
        *node = TVirtualNode{};
        return node;
    }
    if (FNodeBlocks.empty() || FNodeBlockUsed == NodeBlockSize) {
        FNodeBlocks.push_back(std::make_unique<TVirtualNode[]>(NodeBlockSize));
        FNodeBlockUsed = 0;
    }
    return &FNodeBlocks.back()[FNodeBlockUsed++];
}

void TBaseVirtualTree::FreeNodeMemory(PVirtualNode node) {
    *node = TVirtualNode{};
    // Written after the reset, which would erase the link. The memory stays in its block for
    // NewNode until the blocks themselves go.
    node->NextSibling = FFreeNodes;
    FFreeNodes = node;
}

PVirtualNode TBaseVirtualTree::AddChild(PVirtualNode parent) {
    if (!parent)
        parent = &FRoot;
    PVirtualNode node = NewNode();
    LinkLast(node, parent);
    ++FCount;
    RowsMayHaveChanged();
    // Outside an update the comparison handler may meet the new node before AddChild has returned
    // it, so it must cope with data the caller has not set yet. Inside an update the sort comes
    // later.
    AutoSortAfterChange(parent);
    if (!IsUpdating()) {
        RowsChanged();
        Invalidate();
    }
    return node;
}

// The focus is dropped directly rather than through SetFocusedNode, so OnChange does not fire for
// a node that is being freed.
void TBaseVirtualTree::ForgetNode(PVirtualNode node) {
    if (FFocusedNode == node)
        FFocusedNode = nullptr;
    if (FDropTargetNode == node)
        FDropTargetNode = nullptr;
    if (FLastSearchHit == node)
        FLastSearchHit = nullptr;
    if (node->Selected) {
        node->Selected = false;
        --FSelectedCount;
    }
}

// Frees children before their parent, last child first. The caller must have unlinked the node,
// since its siblings and parent are not touched here.
void TBaseVirtualTree::FreeSubtree(PVirtualNode node) {
    while (node->LastChild) {
        PVirtualNode child = node->LastChild;
        Unlink(child);
        FreeSubtree(child);
    }
    // The handler runs before the node's memory is reset and can still read its data, but Parent
    // and the sibling links are already null.
    if (OnFreeNode)
        OnFreeNode(this, node);
    ForgetNode(node);
    --FCount;
    FreeNodeMemory(node);
}

void TBaseVirtualTree::DeleteNode(PVirtualNode node) {
    if (!node || node == &FRoot)
        return;
    // An iterative walk would be needed only for trees deeper than the stack allows; the tree's
    // depth is that of the user's folders.
    Unlink(node);
    FreeSubtree(node);
    RowsMayHaveChanged();
    if (!IsUpdating()) {
        // With fewer rows the old scroll offset may lie past the new end.
        ClampOffsets();
        RowsChanged();
        Invalidate();
    }
}

void TBaseVirtualTree::Clear() {
    // The update bracket turns the many deletions into a single row report and repaint.
    BeginUpdate();
    while (FRoot.LastChild)
        DeleteNode(FRoot.LastChild);
    // An empty tree gives its node memory back.
    FNodeBlocks.clear();
    FNodeBlockUsed = 0;
    // The free list points into the blocks just dropped; left in place, it would make NewNode hand
    // out released memory.
    FFreeNodes = nullptr;
    FOffsetY = FOffsetX = 0;
    FSearchBuffer.clear();
    EndUpdate();
}

void TBaseVirtualTree::MoveTo(PVirtualNode node, PVirtualNode target) {
    if (!node || node == &FRoot)
        return;
    if (!target)
        target = &FRoot;
    // A node never moves into its own subtree.
    if (target == node || HasAsParent(target, node))
        return;
    // The node keeps its subtree, selection and focus and becomes the target's last child, even
    // when the target is already its parent.
    Unlink(node);
    LinkLast(node, target);
    RowsMayHaveChanged();
    // The event precedes the sort, so changes the handler makes to the node's data count in the
    // comparison.
    if (OnNodeMoved)
        OnNodeMoved(this, node);
    AutoSortAfterChange(target);
    if (!IsUpdating()) {
        RowsChanged();
        Invalidate();
    }
}

// Walks in pre-order: the first child, else the next sibling, else the next sibling of the nearest
// ancestor that has one. For A with child B, followed by C, the order is A, B, C, then null.
PVirtualNode TBaseVirtualTree::GetNext(PVirtualNode node) const {
    if (!node)
        return nullptr;
    if (node->FirstChild)
        return node->FirstChild;
    for (; node && node != &FRoot; node = node->Parent)
        if (node->NextSibling)
            return node->NextSibling;
    return nullptr;
}

// Reverses GetNext: the deepest last descendant of the previous sibling, or the parent when there
// is none. The root is not handed out; the first node gives null.
PVirtualNode TBaseVirtualTree::GetPrevious(PVirtualNode node) const {
    if (!node)
        return nullptr;
    if (node->PrevSibling) {
        node = node->PrevSibling;
        while (node->LastChild)
            node = node->LastChild;
        return node;
    }
    return node->Parent == &FRoot ? nullptr : node->Parent;
}

PVirtualNode TBaseVirtualTree::GetLast() const {
    PVirtualNode node = FRoot.LastChild;
    while (node && node->LastChild)
        node = node->LastChild;
    return node;
}

// Null stands for the root here and gives the first top-level node.
PVirtualNode TBaseVirtualTree::GetFirstChild(PVirtualNode node) const {
    return node ? node->FirstChild : FRoot.FirstChild;
}

// A top-level node reports null, which keeps the root internal.
PVirtualNode TBaseVirtualTree::NodeParent(PVirtualNode node) const {
    return !node || node->Parent == &FRoot ? nullptr : node->Parent;
}

unsigned TBaseVirtualTree::GetNodeLevel(PVirtualNode node) const {
    unsigned level = 0;
    for (PVirtualNode p = node ? node->Parent : nullptr; p && p != &FRoot; p = p->Parent)
        ++level;
    return level;
}

// Unlike the other upward walks this one does not stop at the root, so the root counts as an
// ancestor of each linked node. A node is not its own ancestor.
bool TBaseVirtualTree::HasAsParent(PVirtualNode node, PVirtualNode ancestor) const {
    if (!node || !ancestor)
        return false;
    for (PVirtualNode p = node->Parent; p; p = p->Parent)
        if (p == ancestor)
            return true;
    return false;
}

// Only the ancestors matter: a collapsed node is still a row itself. Whether the row is scrolled
// into view plays no part.
bool TBaseVirtualTree::IsVisibleRow(PVirtualNode node) const {
    if (!node)
        return false;
    for (PVirtualNode p = node->Parent; p && p != &FRoot; p = p->Parent)
        if (!p->Expanded)
            return false;
    return true;
}

// Like GetNext, but passes over the children of a collapsed node. The start should be a row
// itself, since from a hidden node the walk goes on through its hidden siblings.
PVirtualNode TBaseVirtualTree::GetNextVisible(PVirtualNode node) const {
    if (!node)
        return nullptr;
    if (node->FirstChild && node->Expanded)
        return node->FirstChild;
    for (; node && node != &FRoot; node = node->Parent)
        if (node->NextSibling)
            return node->NextSibling;
    return nullptr;
}

PVirtualNode TBaseVirtualTree::GetPreviousVisible(PVirtualNode node) const {
    if (!node)
        return nullptr;
    if (node->PrevSibling) {
        node = node->PrevSibling;
        // Descends through open nodes only, so a collapsed previous sibling is itself the row
        // above.
        while (node->Expanded && node->LastChild)
            node = node->LastChild;
        return node;
    }
    return node->Parent == &FRoot ? nullptr : node->Parent;
}

PVirtualNode TBaseVirtualTree::GetLastVisible() const {
    PVirtualNode node = FRoot.LastChild;
    while (node && node->Expanded && node->LastChild)
        node = node->LastChild;
    return node;
}

int TBaseVirtualTree::RowCount() const {
    // A negative cache means the rows must be counted, which walks all of them; until it is reset,
    // further calls reuse the number.
    if (FRowCountCache < 0) {
        int count = 0;
        for (PVirtualNode n = GetFirstVisible(); n; n = GetNextVisible(n))
            ++count;
        FRowCountCache = count;
    }
    return FRowCountCache;
}

unsigned TBaseVirtualTree::VisibleCount() const {
    return static_cast<unsigned>(RowCount());
}

void TBaseVirtualTree::SetExpanded(PVirtualNode node, bool expanded) {
    if (!node || node == &FRoot || node->Expanded == expanded)
        return;
    node->Expanded = expanded;
    RowsMayHaveChanged();
    // The focus never stays on a row that collapsing hid.
    if (!expanded && FFocusedNode && HasAsParent(FFocusedNode, node))
        SetFocusedNode(node);
    // The events run inside an update as well; only the clamping, row report and repaint are put
    // off.
    if (expanded && OnExpanded)
        OnExpanded(this, node);
    if (!expanded && OnCollapsed)
        OnCollapsed(this, node);
    if (!IsUpdating()) {
        ClampOffsets();
        RowsChanged();
        Invalidate();
    }
}

void TBaseVirtualTree::FullExpand() {
    BeginUpdate();
    // GetNext ignores the expansion state, so opening nodes during the walk does not disturb it.
    for (PVirtualNode n = GetFirst(); n; n = GetNext(n))
        if (n->FirstChild)
            SetExpanded(n, true);
    EndUpdate();
}

void TBaseVirtualTree::SetSelected(PVirtualNode node, bool selected) {
    if (!node || node == &FRoot || node->Selected == selected)
        return;
    // Without multi-select the old selection goes first. Clearing after the flag is set would
    // deselect the new node too.
    if (selected && !TreeOptions.SelectionOptions.Contains(TVTSelectionOption::toMultiSelect))
        ClearSelection();
    node->Selected = selected;
    // Flag and count must change together, because GetFirstSelected and ClearSelection stop early
    // by the count.
    FSelectedCount += selected ? 1 : -1;
    InvalidateNode(node);
}

PVirtualNode TBaseVirtualTree::GetFirstSelected() const {
    if (FSelectedCount == 0)
        return nullptr;
    for (PVirtualNode n = GetFirst(); n; n = GetNext(n))
        if (n->Selected)
            return n;
    return nullptr;
}

PVirtualNode TBaseVirtualTree::GetNextSelected(PVirtualNode node) const {
    for (PVirtualNode n = GetNext(node); n; n = GetNext(n))
        if (n->Selected)
            return n;
    return nullptr;
}

void TBaseVirtualTree::ClearSelection() {
    if (FSelectedCount == 0)
        return;
    // The walk ends once the count reaches zero and need not visit the rest of the tree.
    for (PVirtualNode n = GetFirst(); n && FSelectedCount > 0; n = GetNext(n))
        if (n->Selected) {
            n->Selected = false;
            --FSelectedCount;
            InvalidateNode(n);
        }
}

void TBaseVirtualTree::SetFocusedNode(PVirtualNode node) {
    if (node == FFocusedNode)
        return;
    PVirtualNode old = FFocusedNode;
    // Stored before OnChange runs, so the handler sees the new focus, and a repeated call for the
    // same node returns at once. Selection and scrolling are left to FocusAndSelect.
    FFocusedNode = node;
    InvalidateNode(old);
    InvalidateNode(node);
    if (OnChange)
        OnChange(this, node);
}

void TBaseVirtualTree::SetCheckType(PVirtualNode node, TCheckType type) {
    if (!node || node->CheckType == type)
        return;
    node->CheckType = type;
    InvalidateNode(node);
}

void TBaseVirtualTree::SetCheckState(PVirtualNode node, TCheckState state) {
    if (!node || node->CheckState == state)
        return;
    node->CheckState = state;
    InvalidateNode(node);
    // Reports changes made by code as well as by the space key, but not a state set again to the
    // same value.
    if (OnChecked)
        OnChecked(this, node);
}

void TBaseVirtualTree::EndUpdate() {
    // A surplus call is ignored, so the count cannot drop below zero.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0)
        return;
    // Changes made during the update are not recorded one by one, so the whole tree is sorted.
    if (TreeOptions.AutoOptions.Contains(TVTAutoOption::toAutoSort))
        SortTree(Header.SortColumn(), Header.SortDirection());
    ClampOffsets();
    RowsChanged();
    Invalidate();
}

// ---- Sorting ----

void TBaseVirtualTree::SortChildren(PVirtualNode node, int column, TSortDirection direction,
                                    bool recursive) {
    if (node->ChildCount > 1 && OnCompareNodes) {
        std::vector<PVirtualNode> children;
        children.reserve(node->ChildCount);
        for (PVirtualNode c = node->FirstChild; c; c = c->NextSibling)
            children.push_back(c);
        const bool descending = direction == TSortDirection::sdDescending;
        // Descending order reverses the test, not the finished list, so equal nodes keep their
        // order in both directions. Equal nodes must give false, as std::stable_sort requires a
        // strict ordering.
        const auto before = [&](PVirtualNode a, PVirtualNode b) {
            int result = 0;
            OnCompareNodes(this, a, b, column, result);
            return descending ? result > 0 : result < 0;
        };
        // Children in order already (most of them, after one node changed) keep it: a stable
        // sort would leave them as they are, at the cost of all its comparisons.
        if (std::is_sorted(children.begin(), children.end(), before))
            return SortGrandchildren(node, column, direction, recursive);
        std::stable_sort(children.begin(), children.end(), before);
        // Only the links are rewritten. The nodes stay at their addresses, so pointers to the
        // focus or the last hit still hold.
        node->FirstChild = children.front();
        node->LastChild = children.back();
        for (std::size_t i = 0; i < children.size(); ++i) {
            children[i]->PrevSibling = i ? children[i - 1] : nullptr;
            children[i]->NextSibling = i + 1 < children.size() ? children[i + 1] : nullptr;
        }
    }
    SortGrandchildren(node, column, direction, recursive);
}

void TBaseVirtualTree::SortGrandchildren(PVirtualNode node, int column, TSortDirection direction,
                                         bool recursive) {
    // Deeper levels are sorted even when the level above was already in order.
    if (recursive)
        for (PVirtualNode c = node->FirstChild; c; c = c->NextSibling)
            if (c->FirstChild)
                SortChildren(c, column, direction, true);
}

void TBaseVirtualTree::SortTree(int column, TSortDirection direction) {
    if (column <= InvalidColumn)
        return;
    SortChildren(&FRoot, column, direction, true);
    Invalidate();
}

void TBaseVirtualTree::Sort(PVirtualNode node, int column, TSortDirection direction) {
    if (column <= InvalidColumn)
        return;
    // Sorts the children of one node and leaves deeper levels alone; null means the top level.
    SortChildren(node ? node : &FRoot, column, direction, false);
    Invalidate();
}

void TBaseVirtualTree::AutoSortAfterChange(PVirtualNode parent) {
    // Inside an update the outermost EndUpdate sorts once for all changes.
    if (!IsUpdating() && TreeOptions.AutoOptions.Contains(TVTAutoOption::toAutoSort))
        SortChildren(parent, Header.SortColumn(), Header.SortDirection(), false);
}

// ---- Incremental search ----

namespace {

char AsciiLower(char c) {
    // Folds A to Z only; the bytes of multi-byte UTF-8 characters pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

} // namespace

bool TBaseVirtualTree::TypeSearchText(const std::string& character, std::uint64_t now) {
    if (IncrementalSearch == TVTIncrementalSearch::isNone || character.empty())
        return false;
    // A pause longer than the timeout starts a new text. With a timeout of 1000, "a" and "b" typed
    // 400 apart search for "ab", but 1500 apart only for "b".
    if (now - FLastSearchTick > IncrementalSearchTimeout)
        FSearchBuffer.clear();
    FLastSearchTick = now;
    if (character == "\b") {
        if (!FSearchBuffer.empty())
            FSearchBuffer.pop_back();
        return false;
    }
    FSearchBuffer += character;
    // The start node is tried itself, so a growing text stays on the current hit as long as it
    // still matches.
    PVirtualNode start = GetFirst();
    if (IncrementalSearchStart == TVTSearchStart::ssFocusedNode && FFocusedNode)
        start = FFocusedNode;
    else if (IncrementalSearchStart == TVTSearchStart::ssLastHit && FLastSearchHit)
        start = FLastSearchHit;
    const auto next = [this](PVirtualNode n) {
        PVirtualNode m = IncrementalSearch == TVTIncrementalSearch::isVisibleOnly
                             ? GetNextVisible(n)
                             : GetNext(n);
        // Past the last node the search wraps round to the first.
        return m ? m : GetFirst();
    };
    const unsigned total = FCount;
    PVirtualNode n = start;
    // The wrapping walk has no end of its own, so the node count limits it. When collapsed nodes
    // are skipped, some rows may be tried more than once.
    for (unsigned tried = 0; n && tried < total; ++tried, n = next(n)) {
        // Starts as "no match", so a handler that leaves the result alone rejects the node; zero
        // accepts it.
        int result = 1;
        if (OnIncrementalSearch) {
            OnIncrementalSearch(this, n, FSearchBuffer, result);
        } else {
            // Without a handler: the text of column 0 begins with the typed text, ignoring the
            // case of ASCII letters.
            const std::string text = GetText(n, FocusedColumn < 0 ? NoColumn : FocusedColumn);
            // The length test comes first because std::equal would otherwise read past the end of
            // a shorter text.
            result =
                text.size() >= FSearchBuffer.size() &&
                        std::equal(FSearchBuffer.begin(), FSearchBuffer.end(), text.begin(),
                                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); })
                    ? 0
                    : 1;
        }
        if (result == 0) {
            FLastSearchHit = n;
            FocusAndSelect(n);
            return true;
        }
    }
    return false;
}

// ---- Geometry ----

void TBaseVirtualTree::SetDefaultNodeHeight(int height) {
    // A height below 1 is refused because GetNodeAt and the paging keys divide by it.
    if (height < 1 || height == FDefaultNodeHeight)
        return;
    FDefaultNodeHeight = height;
    ClampOffsets();
    RowsChanged();
    Invalidate();
}

int TBaseVirtualTree::RowsHeight() const {
    return RowCount() * FDefaultNodeHeight;
}

void TBaseVirtualTree::SetViewSize(int width, int height) {
    FViewWidth = std::max(0, width);
    FViewHeight = std::max(0, height);
    // A larger view lowers the highest useful offset. No row report or repaint is made here.
    ClampOffsets();
}

void TBaseVirtualTree::ClampOffsets() {
    // Ten rows of 20 in a view of 150 allow offsets 0 to 50. When everything fits, the inner max
    // keeps the upper bound at 0, as std::clamp must not get one below the lower.
    FOffsetY = std::clamp(FOffsetY, 0, std::max(0, RowsHeight() - FViewHeight));
    FOffsetX = std::clamp(FOffsetX, 0, std::max(0, Header.Columns.TotalWidth() - FViewWidth));
}

void TBaseVirtualTree::SetOffsetY(int offset) {
    const int old = FOffsetY;
    FOffsetY = offset;
    ClampOffsets();
    // Compared after clamping, so scrolling further at either end reports nothing.
    if (FOffsetY != old) {
        RowsChanged();
        Invalidate();
    }
}

void TBaseVirtualTree::SetOffsetX(int offset) {
    const int old = FOffsetX;
    FOffsetX = offset;
    ClampOffsets();
    if (FOffsetX != old) {
        RowsChanged();
        Invalidate();
    }
}

// Measures from the top of the first row, without scrolling or header: the third row of height 20
// is at 40. The walk passes all rows above, so its cost grows with the position.
int TBaseVirtualTree::RowTop(PVirtualNode node) const {
    if (!IsVisibleRow(node))
        return -1;
    int top = 0;
    for (PVirtualNode n = GetFirstVisible(); n; n = GetNextVisible(n)) {
        if (n == node)
            return top;
        top += FDefaultNodeHeight;
    }
    return -1;
}

PVirtualNode TBaseVirtualTree::GetNodeAt(int y) const {
    const int absolute = y + FOffsetY;
    // Division rounds towards zero, so without this test -5 / 20 would give row 0 and hit the
    // first node.
    if (absolute < 0)
        return nullptr;
    // With offset 30 and height 20, y 15 is 45 in the content and so falls in row 2, the third.
    int row = absolute / FDefaultNodeHeight;
    for (PVirtualNode n = GetFirstVisible(); n; n = GetNextVisible(n))
        if (row-- == 0)
            return n;
    return nullptr;
}

PVirtualNode TBaseVirtualTree::GetNodeAtPoint(TPoint point) const {
    const int header = Header.VisibleHeight();
    if (point.Y < header)
        return nullptr;
    return GetNodeAt(point.Y - header);
}

TRect TBaseVirtualTree::GetDisplayRect(PVirtualNode node) const {
    const int top = RowTop(node);
    if (top < 0)
        return {};
    // A row top of 100 with offset 60 and a header of 20 gives y 60. The result may lie outside
    // the view.
    const int y = top - FOffsetY + Header.VisibleHeight();
    const int width = std::max(FViewWidth, Header.Columns.TotalWidth());
    return {-FOffsetX, y, width - FOffsetX, y + FDefaultNodeHeight};
}

bool TBaseVirtualTree::ScrollIntoView(PVirtualNode node, bool center) {
    if (!node)
        return false;
    // A node under a collapsed ancestor has no row position, so the ancestors are opened first;
    // this fires OnExpanded for each one opened.
    for (PVirtualNode p = node->Parent; p && p != &FRoot; p = p->Parent)
        if (!p->Expanded)
            SetExpanded(p, true);
    const int top = RowTop(node);
    if (top < 0)
        return false;
    const int old = FOffsetY;
    // Centring a row of 20 at top 200 in a view of 100 gives offset 160, with 40 above and below
    // it. Otherwise the view moves by the least amount: from offset 0, a row at top 100 needs only
    // offset 20.
    if (center)
        FOffsetY = top - (FViewHeight - FDefaultNodeHeight) / 2;
    else if (top < FOffsetY)
        FOffsetY = top;
    else if (top + FDefaultNodeHeight > FOffsetY + FViewHeight)
        FOffsetY = top + FDefaultNodeHeight - FViewHeight;
    ClampOffsets();
    if (FOffsetY == old)
        return false;
    RowsChanged();
    Invalidate();
    return true;
}

int TBaseVirtualTree::NodeContentLeft(PVirtualNode node) const {
    const bool root = TreeOptions.PaintOptions.Contains(TVTPaintOption::toShowRoot);
    // A shown root shifts the nodes by one step: with an Indent of 18, level 2 starts at 54
    // instead of 36.
    const int level = static_cast<int>(GetNodeLevel(node)) + (root ? 1 : 0);
    return level * Indent;
}

// ---- Navigation ----

void TBaseVirtualTree::FocusAndSelect(PVirtualNode node) {
    if (!node)
        return;
    // Needed even before SetSelected, which keeps the other selected nodes under toMultiSelect.
    ClearSelection();
    SetSelected(node, true);
    ScrollIntoView(node);
    // Comes last, so an OnChange handler finds the node already selected and scrolled into view.
    SetFocusedNode(node);
}

bool TBaseVirtualTree::HandleNavigationKey(std::uint16_t key, TShiftState shift) {
    (void)shift;
    PVirtualNode focused = FFocusedNode;
    // A view of 110 with rows of 20 pages by 5 rows; the minimum of 1 keeps paging alive in a tiny
    // view.
    const int pageRows = std::max(1, FViewHeight / FDefaultNodeHeight);
    PVirtualNode target = nullptr;
    switch (key) {
    case vtkeys::Down:
        target = focused ? GetNextVisible(focused) : GetFirstVisible();
        break;
    case vtkeys::Up:
        target = focused ? GetPreviousVisible(focused) : GetFirstVisible();
        break;
    case vtkeys::Home:
        target = GetFirstVisible();
        break;
    case vtkeys::End:
        target = GetLastVisible();
        break;
    case vtkeys::Next:
    case vtkeys::Prior: {
        target = focused ? focused : GetFirstVisible();
        for (int i = 0; i < pageRows && target; ++i) {
            PVirtualNode step =
                key == vtkeys::Next ? GetNextVisible(target) : GetPreviousVisible(target);
            // Near either end the page is cut short, and the last row reached becomes the target.
            if (!step)
                break;
            target = step;
        }
        break;
    }
    case vtkeys::Left:
        if (!focused)
            return true;
        // The first press closes an open node, the next one goes to its parent. A closed top-level
        // node has no parent to offer and keeps the focus.
        if (focused->Expanded && focused->FirstChild)
            SetExpanded(focused, false);
        else
            target = NodeParent(focused);
        break;
    case vtkeys::Right:
        if (!focused)
            return true;
        // Mirrors the left key: open first, then step to the first child.
        if (focused->FirstChild && !focused->Expanded)
            SetExpanded(focused, true);
        else
            target = focused->FirstChild;
        break;
    case vtkeys::Add:
        // SetExpanded ignores null, so no test for a focused node is needed.
        SetExpanded(focused, true);
        return true;
    case vtkeys::Subtract:
        SetExpanded(focused, false);
        return true;
    case vtkeys::Multiply:
        if (focused) {
            BeginUpdate();
            for (PVirtualNode n = focused; n; n = GetNext(n)) {
                // In pre-order a subtree is one unbroken run, so the first node outside it ends
                // the walk.
                if (n != focused && !HasAsParent(n, focused))
                    break;
                if (n->FirstChild)
                    SetExpanded(n, true);
            }
            EndUpdate();
        }
        return true;
    case vtkeys::Space:
        // The key counts as handled even without a check box. Any state other than csCheckedNormal
        // turns into checked.
        if (focused && focused->CheckType != TCheckType::ctNone &&
            TreeOptions.MiscOptions.Contains(TVTMiscOption::toCheckSupport))
            SetCheckState(focused, focused->CheckState == TCheckState::csCheckedNormal
                                       ? TCheckState::csUncheckedNormal
                                       : TCheckState::csCheckedNormal);
        return true;
    default:
        return false;
    }
    // At the first or last row there may be no target: the focus stays, yet the key still counts
    // as handled.
    if (target)
        FocusAndSelect(target);
    return true;
}

std::string TBaseVirtualTree::GetText(PVirtualNode node, int column) {
    std::string text;
    // Without a node or a handler the text stays empty.
    if (node && OnGetText)
        OnGetText(this, node, column, TVSTTextType::ttNormal, text);
    return text;
}
