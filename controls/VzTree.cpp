/*
 * Puts rows with captions, images and cell kinds on top of a virtual string tree that the
 * component does not own. Loaded finds the tree by name, styles it and hooks its events; from then
 * on the tree calls back for texts, images, comparisons and hints. A row is a pair: a node whose
 * data is one pointer, and the TVzTreeItem in FItems it leads to, which points back to the node. A
 * hash index over parent and first caption finds children for AddPath, so it must follow each
 * change of caption, parent or node.
 */
#include "controls/VzTree.h"

#include "controls/mycolors.h"
#include "platform/forms/formfile.h"
#include "platform/sysutils.h"
#include "platform/text.h"
#include "util/mytool_forms.h"
#include "util/mytool_strings.h"

#include <algorithm>

namespace {

// The first count code points of UTF-8 text (an ill-formed byte counts as one).
std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
    // The lead byte gives the length of each sequence, so the cut never falls inside a character:
    // the first 3 code points of "Größe" are the 4 bytes of "Grö". The minimum stops a truncated
    // last sequence at the end of the text.
    std::size_t i = 0;
    while (i < text.size() && count > 0) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        i = std::min(text.size(), i + len);
        --count;
    }
    return text.substr(0, i);
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), that is, one for each
// sequence.
std::size_t CodePointCount(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Reduces a comparison result of any size to -1, 0 or 1: for -37 it is 0 - 1 = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Only ever raises the default height, so a larger one set by the form stays.
void RaiseNodeHeight(TBaseVirtualTree& tree, int minimum) {
    if (tree.DefaultNodeHeight() < minimum)
        tree.SetDefaultNodeHeight(minimum);
}

namespace {} // namespace

// ---- Items ----

TVzTreeItem::TVzTreeItem(TVzTree* tree, PVirtualNode node, int columns)
    : Tree(tree), Node(node), Captions(std::size_t(columns)),
      CellKinds(std::size_t(columns), TVzTreeCellType::ctText),
      CellColors(std::size_t(columns), tree->Dark() ? DarkTextColor : clWindowText) {}

// Checks the tree's present columns and the item's own arrays. The arrays get their size when the
// item is made, so a column added to the tree later is not valid for older items.
bool TVzTreeItem::IsValidColumn(int column) const {
    return Tree && Tree->IsValidColumn(column) && std::size_t(column) < Captions.size() &&
           std::size_t(column) < CellKinds.size() && std::size_t(column) < CellColors.size();
}

std::string TVzTreeItem::GetCaption(int column) const {
    return IsValidColumn(column) ? Captions[std::size_t(column)] : std::string();
}

void TVzTreeItem::SetCaption(int column, const std::string& text) {
    if (!IsValidColumn(column))
        return;
    // Giving a cell a text also turns it back into a text cell, whatever kind it had before.
    CellKinds[std::size_t(column)] = TVzTreeCellType::ctText;
    Captions[std::size_t(column)] = text;
    // The index key contains the first caption, so the item is entered again under the new one;
    // otherwise FindChildByCaption would still look under the old.
    if (column == 0)
        Tree->Index(this);
    Tree->RefreshNode(Node, 0);
}

void TVzTreeItem::SetImageIndex(int index) {
    if (index == ImageIndex)
        return;
    ImageIndex = index;
    Tree->RefreshNode(Node, 0);
}

// Does nothing in the list style, where rows are not meant to open.
void TVzTreeItem::Expand() {
    if (IsValid() && Tree->TreeViewStyle() && Tree->VT())
        Tree->VT()->SetExpanded(Node, true);
}

TColor TVzTreeItem::CellColor(int column) const {
    return IsValidColumn(column) ? CellColors[std::size_t(column)] : 0;
}

// clWindowText counts as "no colour chosen" and is replaced in dark mode; any other font colour is
// kept.
TColor TVzTreeItem::RowColor() const {
    return Tree && Tree->Dark() && FontColor == clWindowText ? DarkTextColor : FontColor;
}

// A progress cell keeps its value as caption text. Text that is no number counts as 0, and the
// range is enforced later, in CellProgressBarRects.
int TVzTreeItem::ProgressValue(int column) const {
    return DigitsToIntDef(GetCaption(column), 0);
}

// Here text that is no number gives -1, no image, because 0 would be a real index.
int TVzTreeItem::ImageIndexOf(int column) const {
    return DigitsToIntDef(GetCaption(column), -1);
}

TVzTreeCellType TVzTreeItem::CellKind(int column) const {
    return IsValidColumn(column) ? CellKinds[std::size_t(column)] : TVzTreeCellType::ctText;
}

TCellProgressBar CellProgressBarRects(const TRect& cell, int value, int (*scale)(int)) {
    TCellProgressBar bar;
    // Unscaled, a cell of 100 by 20 at the origin gets the frame 6, 2, 94, 18 and an inner width
    // of 86; the value 50 fills 43 of it, from 7 to 50.
    bar.Frame = {cell.Left + scale(6), cell.Top + scale(2), cell.Right - scale(6),
                 cell.Bottom - scale(2)};
    const TRect inner{bar.Frame.Left + 1, bar.Frame.Top + 1, bar.Frame.Right - 1,
                      bar.Frame.Bottom - 1};
    // The value is clamped first, so that no caption can overflow the product.
    const int width = std::max(0, inner.Width());
    const int filled = std::min(width, width * std::clamp(value, 0, 100) / 100);
    bar.Bar = {inner.Left, inner.Top, inner.Left + filled, inner.Bottom};
    return bar;
}

// ---- The component ----

TVzTree::TVzTree(TComponent* AOwner) : TComponent(AOwner) {}

TVzTree::~TVzTree() {
    // If the tree went first, Notification has already cleared FVT and there is nothing to detach.
    if (FVT) {
        // The tree may outlive the component: it must not call back into it.
        FVT->OnFreeNode = nullptr;
        FVT->OnNodeMoved = nullptr;
        FVT->RemoveFreeNotification(this);
    }
}

void TVzTree::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FVT) {
        FVT = nullptr;
        // The tree's nodes went with it.
        for (auto& item : FItems)
            item.Node = nullptr;
        FIndexSlots.clear();
        FIndexUsed = 0;
        FLastReportedNode = nullptr;
    }
}

void TVzTree::SetProperty(const std::string& name, const TFormValue& value) {
    // The values go straight into the fields and not through the setters, because the tree is not
    // known before Loaded; ApplyStyle hands the style flags on from there.
    if (name == "VT")
        FVTName = value.Str; // the tree may come later in the file: found in Loaded
    else if (name == "AllowSort")
        FAllowSort = value.AsBool();
    else if (name == "Hottrack")
        FHottrack = value.AsBool();
    else if (name == "MultiSelect")
        FMultiSelect = value.AsBool();
    else if (name == "HighlightAlpha")
        FHighlightAlpha = value.AsBool();
    else if (name == "ShowCheckbox")
        FShowCheckbox = value.AsBool();
    else if (name == "ShowHint")
        FShowHint = value.AsBool();
    else if (name == "ShowHeader")
        FShowHeader = value.AsBool();
    else if (name == "IncrementalSearch")
        FIncrementalSearch = value.AsInt();
    else if (name == "AutoSizeSingleColumn")
        FAutoSizeSingleColumn = value.AsBool();
    else if (name == "TreeViewStyle")
        FTreeViewStyle = value.AsBool();
    else if (name == "OnSelectRow")
        SetEventProperty(OnSelectRow, name, value);
    else if (name == "OnDblClick")
        SetEventProperty(OnDblClick, name, value);
    else if (name == "OnKeyDown")
        SetEventProperty(OnKeyDown, name, value);
    else if (name == "OnGetHint")
        SetEventProperty(OnGetHint, name, value);
    else if (name == "OnFormatCell")
        SetEventProperty(OnFormatCell, name, value);
    else if (name == "aaa_OnInitColumnVariables")
        SetEventProperty(aaa_OnInitColumnVariables, name, value);
    else
        TComponent::SetProperty(name, value);
}

void TVzTree::SetVT(TLazVirtualStringTree* tree) {
    // The notification moves from the old tree to the new one, so that Notification can clear FVT
    // when the new one is freed.
    if (FVT)
        FVT->RemoveFreeNotification(this);
    FVT = tree;
    if (FVT)
        FVT->FreeNotification(this);
    SetShowHeader(FShowHeader);
}

void TVzTree::Loaded() {
    if (!FVTName.empty()) {
        auto* vt = FindNamedComponent<TLazVirtualStringTree>(FVTName, "VT");
        FVTName.clear();
        SetVT(vt);
    }
    TComponent::Loaded();
    SetShowHeader(FShowHeader);
    if (!FVT) {
        ShowInfoTopmost("No VirtualTree assigned: " + Name());
        return;
    }
    // Each node carries just one pointer to its item. The size must be set before the first node
    // is added.
    FVT->NodeDataSize = sizeof(TVzTreeItem*);
    // Names already present are kept; otherwise they are taken from the header texts in lower
    // case.
    if (FColumnNames.empty())
        for (int i = 0; i < FVT->Header.Columns.Count(); ++i)
            FColumnNames.push_back(FastLowerCase(FVT->Header.Columns[i].Text));
    ApplyStyle();
    ApplyHeaderAndFonts();
    HookTreeEvents();
    WrapInPanel();
    // Called last, when tree, style and events are ready for the handler to use.
    if (aaa_OnInitColumnVariables)
        aaa_OnInitColumnVariables(this);
}

void TVzTree::HookTreeEvents() {
    if (!FVT)
        return;
    // Must run only once for a tree: a second call would save this component's own handler as the
    // previous one, and TreeResize would then call itself without end.
    FPreviousOnResize = FVT->OnResize;
    // The form's own compare handler is kept for trees that this component does not sort.
    FPreviousOnCompareNodes = FVT->OnCompareNodes;
    using namespace std::placeholders;
    FVT->OnGetText = [this](TBaseVirtualTree* s, PVirtualNode n, int c, TVSTTextType t,
                            std::string& text) { TreeGetText(s, n, c, t, text); };
    FVT->OnChecked = [this](TBaseVirtualTree* s, PVirtualNode n) { TreeChecked(s, n); };
    FVT->OnGetImageIndex = [this](TBaseVirtualTree* s, PVirtualNode n, TVTImageKind k, int c,
                                  bool& g, int& i) { TreeGetImageIndex(s, n, k, c, g, i); };
    FVT->OnResize = [this](TObject* s) { TreeResize(s); };
    FVT->OnCompareNodes = [this](TBaseVirtualTree* s, PVirtualNode a, PVirtualNode b, int c,
                                 int& r) { TreeCompareNodes(s, a, b, c, r); };
    FVT->OnHeaderClick = [this](TVTHeader* s, TVTHeaderHitInfo h) { TreeHeaderClick(s, h); };
    FVT->OnIncrementalSearch = [this](TBaseVirtualTree* s, PVirtualNode n, const std::string& t,
                                      int& r) { TreeIncrementalSearch(s, n, t, r); };
    FVT->OnChange = [this](TBaseVirtualTree* s, PVirtualNode n) { TreeChange(s, n); };
    FVT->OnDblClick = [this](TObject* s) { TreeDblClick(s); };
    FVT->OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) {
        TreeKeyDown(s, k, sh);
    };
    FVT->OnGetHint = [this](TBaseVirtualTree* s, PVirtualNode n, int c, std::string& h) {
        TreeGetHint(s, n, c, h);
    };
    // Not among the events the component takes over for its own painting and reports, but
    // needed to keep the items right when nodes go or move by other means.
    FVT->OnFreeNode = [this](TBaseVirtualTree* s, PVirtualNode n) { TreeFreeNode(s, n); };
    FVT->OnNodeMoved = [this](TBaseVirtualTree* s, PVirtualNode n) { TreeNodeMoved(s, n); };
#ifdef _WIN32
    FVT->OnPaintText = [this](TBaseVirtualTree* s, TCanvas& c, PVirtualNode n, int col,
                              TVSTTextType t) { TreePaintText(s, c, n, col, t); };
    FVT->OnPaintBackground = [this](TBaseVirtualTree* s, TCanvas& c, const TRect& r, bool& h) {
        TreePaintBackground(s, c, r, h);
    };
    FVT->OnAfterCellPaint = [this](TBaseVirtualTree* s, TCanvas& c, PVirtualNode n, int col,
                                   const TRect& r) { TreeAfterCellPaint(s, c, n, col, r); };
    FVT->OnAfterItemPaint = [this](TBaseVirtualTree* s, TCanvas& c, PVirtualNode n,
                                   const TRect& r) { TreeAfterItemPaint(s, c, n, r); };
    FVT->OnHeaderDrawQueryElements = [this](TVTHeader* s, THeaderPaintInfo& p,
                                            THeaderPaintElements& e) {
        TreeHeaderDrawQueryElements(s, p, e);
    };
    FVT->OnAdvancedHeaderDraw = [this](TVTHeader* s, THeaderPaintInfo& p, THeaderPaintElements e) {
        TreeAdvancedHeaderDraw(s, p, e);
    };
#endif
}

void TVzTree::ApplyStyle() {
    if (!FVT)
        return;
    auto& options = FVT->TreeOptions;
    // Read before the selection options are replaced below, because that would drop a multiple
    // selection set on the tree itself.
    const bool wasMultiSelect =
        options.SelectionOptions.Contains(TVTSelectionOption::toMultiSelect);
    const bool headerImages = FVT->Header.Images != nullptr;
    using H = TVTHeaderOption;
    using P = TVTPaintOption;
    using S = TVTSelectionOption;
    if (FTreeViewStyle) {
        TVTHeaderOptions header{H::hoColumnResize, H::hoDrag, H::hoOwnerDraw};
        // The header options are built anew, so the image option has to be carried over from the
        // presence of an image list.
        if (headerImages)
            header.Include(H::hoShowImages);
        FVT->Header.SetOptions(header);
        options.PaintOptions = {P::toShowButtons,   P::toShowDropmark, P::toShowRoot,
                                P::toShowTreeLines, P::toThemeAware,   P::toUseBlendedImages};
        options.SelectionOptions = {S::toRightClickSelect};
    } else {
        TVTHeaderOptions header{H::hoColumnResize, H::hoOwnerDraw, H::hoVisible};
        if (headerImages)
            header.Include(H::hoShowImages);
        FVT->Header.SetOptions(header);
        using A = TVTAutoOption;
        using M = TVTMiscOption;
        options.AutoOptions = {A::toAutoDropExpand, A::toAutoScrollOnExpand,
                               A::toAutoTristateTracking, A::toAutoDeleteMovedNodes};
        options.MiscOptions = {M::toFullRepaintOnResize, M::toInitOnSave, M::toToggleOnDblClick,
                               M::toWheelPanning};
        options.PaintOptions = {P::toHideFocusRect, P::toShowHorzGridLines, P::toShowVertGridLines,
                                P::toThemeAware, P::toUseBlendedImages};
        options.SelectionOptions = {S::toExtendedFocus, S::toFullRowSelect, S::toRightClickSelect,
                                    S::toSiblingSelectConstraint};
    }
    if (FHottrack)
        options.PaintOptions.Include(P::toHotTrack);
    else
        options.PaintOptions.Exclude(P::toHotTrack);
    // The branches above replace whole option sets, so these setters must come after them. In the
    // list style, for example, MiscOptions is assigned without toCheckSupport, and SetShowCheckbox
    // puts it back if wanted.
    SetShowHint(FShowHint);
    SetShowHeader(FShowHeader);
    SetAllowSort(FAllowSort);
    SetMultiSelect(FMultiSelect);
    SetShowCheckbox(FShowCheckbox);
    SetHighlightAlpha(FHighlightAlpha);
    FVT->LineStyle = FTreeViewStyle ? TVTLineStyle::lsDotted : TVTLineStyle::lsSolid;
    ApplySkin();
    // Applied once more after ApplySkin, so that these selection colours hold whatever the skin
    // has set.
    SetHighlightAlpha(FHighlightAlpha);
    // Multiple selection switched on at the tree survives even when FMultiSelect is false.
    if (wasMultiSelect)
        options.SelectionOptions.Include(S::toMultiSelect);
}

void TVzTree::SetAllowSort(bool value) {
    FAllowSort = value;
    if (!FVT)
        return;
    // The options are changed in a copy and take effect only when they are handed back with
    // SetOptions at the end.
    TVTHeaderOptions header = FVT->Header.Options();
    auto& columns = FVT->Header.Columns;
    if (value) {
        header.Include(TVTHeaderOption::hoHotTrack).Include(TVTHeaderOption::hoShowSortGlyphs);
        for (int i = 0; i < columns.Count(); ++i)
            columns[i].Options.Include(TVTColumnOption::coAllowClick);
    } else {
        header.Exclude(TVTHeaderOption::hoHotTrack).Exclude(TVTHeaderOption::hoShowSortGlyphs);
        for (int i = 0; i < columns.Count(); ++i)
            columns[i].Options.Exclude(TVTColumnOption::coAllowClick);
        // With sorting off no column may remain the sort column, or its mark and direction would
        // come back when sorting is allowed again.
        FVT->Header.SetSortColumn(NoColumn);
        FVT->Header.SetSortDirection(TSortDirection::sdAscending);
    }
    FVT->Header.SetOptions(header);
}

void TVzTree::SetMultiSelect(bool value) {
    FMultiSelect = value;
    if (!FVT)
        return;
    auto& selection = FVT->TreeOptions.SelectionOptions;
    if (value)
        selection.Include(TVTSelectionOption::toMultiSelect);
    else
        selection.Exclude(TVTSelectionOption::toMultiSelect);
}

void TVzTree::SetShowHeader(bool value) {
    FShowHeader = value;
    if (!FVT)
        return;
    TVTHeaderOptions header = FVT->Header.Options();
    if (value)
        header.Include(TVTHeaderOption::hoVisible);
    else
        header.Exclude(TVTHeaderOption::hoVisible);
    FVT->Header.SetOptions(header);
}

void TVzTree::SetShowHint(bool value) {
    FShowHint = value;
    if (!FVT)
        return;
#ifdef _WIN32
    FVT->ShowHint = value;
#endif
    FVT->HintMode = value ? TVTHintMode::hmHint : TVTHintMode::hmDefault;
}

void TVzTree::SetShowCheckbox(bool value) {
    FShowCheckbox = value;
    if (!FVT)
        return;
    auto& misc = FVT->TreeOptions.MiscOptions;
    if (value) {
        misc.Include(TVTMiscOption::toCheckSupport);
        for (PVirtualNode n = FVT->GetFirst(); n; n = FVT->GetNext(n))
            FVT->SetCheckType(n, TCheckType::ctCheckBox);
    } else {
        misc.Exclude(TVTMiscOption::toCheckSupport);
        for (PVirtualNode n = FVT->GetFirst(); n; n = FVT->GetNext(n)) {
            // Hiding the boxes also unchecks the nodes, so showing them again starts with empty
            // boxes.
            n->CheckState = TCheckState::csUncheckedNormal;
            FVT->SetCheckType(n, TCheckType::ctNone);
        }
    }
    if (!FVT->IsUpdating())
        FVT->Invalidate();
}

void TVzTree::SetHighlightAlpha(bool value) {
    FHighlightAlpha = value;
    if (!FVT)
        return;
    auto& colors = FVT->Colors;
    // With the flag set, the selection gets a pale colour and keeps the normal text colour;
    // without it, the system's highlight pair is used. Dark mode has the same colours for both.
    if (value) {
        colors.FocusedSelectionColor = colors.FocusedSelectionBorderColor =
            FDark ? 0x777777 : 0xF2E4D7;
        colors.SelectionTextColor = FDark ? DarkTextColor : clWindowText;
    } else {
        colors.FocusedSelectionColor = colors.FocusedSelectionBorderColor =
            FDark ? 0x777777 : clHighlight;
        colors.SelectionTextColor = FDark ? DarkTextColor : clHighlightText;
    }
}

void TVzTree::SetIncrementalSearch(std::int32_t column) {
    FIncrementalSearch = column;
    if (!FVT)
        return;
    // A negative column switches the search off. Any other value is the column whose captions
    // TreeIncrementalSearch compares.
    if (column < 0) {
        FVT->IncrementalSearch = TVTIncrementalSearch::isNone;
    } else {
        FVT->IncrementalSearch = TVTIncrementalSearch::isAll;
        FVT->IncrementalSearchStart = TVTSearchStart::ssAlwaysStartOver;
    }
}

void TVzTree::SetAutoSizeSingleColumn(bool value) {
    FAutoSizeSingleColumn = value;
    if (FVT)
        TreeResize(FVT);
}

void TVzTree::SetTreeViewStyle(bool value) {
    FTreeViewStyle = value;
    ApplyStyle();
}

TColor TVzTree::DefaultTextColor() const {
    return FDark ? DarkTextColor : clWindowText;
}

void TVzTree::SetDarkMode(bool flag) {
    FDark = flag;
    ApplySkin();
}

void TVzTree::ApplyHeaderAndFonts() {
    if (!FVT)
        return;
    TVTColors& colors = FVT->Colors;
    if (colors.UnfocusedSelectionColor == FVT->Color())
        colors.UnfocusedSelectionColor = colors.UnfocusedSelectionBorderColor =
            FDark ? 0x666666 : clBtnShadow;
    // The replacement may itself equal the background, so the test is repeated. On a dark
    // background of 0x666666 the first step changes nothing and this one takes 0x777777.
    if (colors.UnfocusedSelectionColor == FVT->Color())
        colors.UnfocusedSelectionColor = colors.UnfocusedSelectionBorderColor =
            FDark ? 0x777777 : clHighlight;
    ApplyFontsAndHeights();
    FVT->Header.Style = TVTHeaderStyle::hsPlates;
    if (FVT->Header.MinHeight() < 20)
        FVT->Header.SetMinHeight(20);
}

void TVzTree::TreeResize(TObject* Sender) {
    if (FVT && FAutoSizeSingleColumn && FVT->Header.Columns.Count() > 0) {
        auto& columns = FVT->Header.Columns;
        // The first visible column gets the width; if none is visible, column 0 is used.
        int first = 0;
        for (int i = 0; i < columns.Count(); ++i)
            if (columns[i].Options.Contains(TVTColumnOption::coVisible)) {
                first = i;
                break;
            }
        // Room is left for a scroll bar: with a tree 400 wide and a bar of 17 the column becomes
        // 383.
        columns[first].Width = FVT->Width() - HorizontalScrollBarHeight();
        FVT->Invalidate();
    }
    // The form's own resize handler still runs, also when no column was adjusted and when
    // SetAutoSizeSingleColumn calls this method.
    if (FPreviousOnResize)
        FPreviousOnResize(Sender);
}

// ---- Items ----

std::uint64_t TVzTree::IndexKey(PVirtualNode parent, std::string_view caption) {
    // The caption is hashed in lower case, so that one index serves both exact and
    // case-insensitive searches; FindChildByCaption does the final comparison.
    const std::uint64_t text = std::hash<std::string>()(FastLowerCase(caption));
    const auto node = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(parent));
    // Multiplying by an odd number maps different nodes to different values in 64 bits, so equal
    // captions under different parents spread over the table.
    const std::uint64_t key = text ^ (node * 0x9E3779B97F4A7C15ull);
    // The keys 0 and 1 mark an empty and a removed slot, so a real key of 0 becomes 2 and one of 1
    // becomes 3.
    return key < 2 ? key + 2 : key;
}

template <typename F> void TVzTree::IndexFind(std::uint64_t key, F found) const {
    if (FIndexSlots.empty())
        return;
    // The mask replaces a division and needs a power of two as table size; IndexInsert keeps to
    // that by starting at 64 and doubling.
    const std::size_t mask = FIndexSlots.size() - 1;
    for (std::size_t i = std::size_t(key) & mask;; i = (i + 1) & mask) {
        const TIndexSlot& slot = FIndexSlots[i];
        // An empty slot ends the probe, while a removed one is passed over. The loop ends because
        // at least half the slots are empty.
        if (slot.Key == 0)
            return;
        // Equal keys are not proof of equal rows, so the callback checks each candidate and
        // returns true to stop the search.
        if (slot.Key == key && found(slot.Item))
            return;
    }
}

void TVzTree::IndexRehash(std::size_t capacity) {
    std::vector<TIndexSlot> old = std::move(FIndexSlots);
    FIndexSlots.assign(capacity, TIndexSlot{});
    // The count starts again at zero and IndexInsert builds it up, which drops the removed slots
    // that were still counted as used.
    FIndexUsed = 0;
    for (const TIndexSlot& slot : old)
        if (slot.Key > 1)
            IndexInsert(slot.Key, slot.Item);
}

void TVzTree::IndexInsert(std::uint64_t key, TVzTreeItem* item) {
    // At most half the slots are in use, so that probes stay short.
    if ((FIndexUsed + 1) * 2 > FIndexSlots.size())
        IndexRehash(std::max<std::size_t>(64, FIndexSlots.size() * 2));
    const std::size_t mask = FIndexSlots.size() - 1;
    std::size_t i = std::size_t(key) & mask;
    // Takes the first slot that is empty or removed. It does not look for an existing entry of the
    // item; Index removes that beforehand.
    while (FIndexSlots[i].Key > 1)
        i = (i + 1) & mask;
    // A reused removed slot is already part of the count.
    if (FIndexSlots[i].Key == 0)
        ++FIndexUsed;
    FIndexSlots[i] = {key, item};
}

void TVzTree::Index(TVzTreeItem* item) {
    // The old entry goes first, so that an item has at most one entry. An item without a node then
    // stays out of the index.
    Unindex(item);
    if (!item->Node || !FVT)
        return;
    // The key is stored in the item because caption and parent may have changed by the time
    // Unindex needs to find this entry.
    item->FIndexKey =
        IndexKey(FVT->NodeParent(item->Node), item->Captions.empty() ? "" : item->Captions[0]);
    item->FIndexed = true;
    IndexInsert(item->FIndexKey, item);
}

void TVzTree::Unindex(TVzTreeItem* item) {
    if (!item->FIndexed)
        return;
    item->FIndexed = false;
    const std::size_t mask = FIndexSlots.size() - 1;
    for (std::size_t i = std::size_t(item->FIndexKey) & mask; FIndexSlots[i].Key != 0;
         i = (i + 1) & mask)
        if (FIndexSlots[i].Item == item && FIndexSlots[i].Key == item->FIndexKey) {
            // Marked as removed, not as empty: an empty slot here would cut off the probes for
            // entries that were placed beyond it.
            FIndexSlots[i] = {1, nullptr};
            return;
        }
}

TVzTreeItem* TVzTree::AddChild(TVzTreeItem* parent) {
    return AddCaptionedChild(parent, std::string_view());
}

TVzTreeItem* TVzTree::AddCaptionedChild(TVzTreeItem* parent, std::string_view caption) {
    if (!FVT)
        return nullptr;
    const int columns = ColumnCount();
    if (columns == 0)
        ShowInfoTopmost("VzTree: No columns defined");
    FVT->BeginUpdate();
    TVzTreeItem* item = nullptr;
    try {
        // Also covers a tree that was assigned with SetVT and never went through Loaded.
        if (FVT->NodeDataSize != int(sizeof(TVzTreeItem*)))
            FVT->NodeDataSize = sizeof(TVzTreeItem*);
        // A parent that is no longer valid counts as none, and the row goes to the top level.
        PVirtualNode node = FVT->AddChild(parent && parent->IsValid() ? parent->Node : nullptr);
        if (FShowCheckbox)
            FVT->SetCheckType(node, TCheckType::ctCheckBox);
        FVT->ValidateNode(node, false);
        // The node keeps the address of the item, so FItems must be a container whose elements do
        // not move when it grows.
        item = &FItems.emplace_back(this, node, columns);
        *static_cast<TVzTreeItem**>(FVT->GetNodeData(node)) = item;
        // The caption goes in before the item is indexed: one entry in the index per row.
        if (columns > 0)
            item->Captions[0] = caption;
        Index(item);
    } catch (...) {
        // The update count must be balanced on this way out too, or the tree would stay frozen.
        FVT->EndUpdate();
        throw;
    }
    FVT->EndUpdate();
    return item;
}

TVzTreeItem* TVzTree::AddGroup() {
    // This update block encloses the one in the add call, so the row is not repainted before it is
    // marked as a group.
    BeginUpdate();
    TVzTreeItem* item = AddItem();
    if (item)
        item->IsGroup = true;
    EndUpdate();
    return item;
}

PVirtualNode TVzTree::FindChildByCaption(PVirtualNode parent, std::string_view text,
                                         bool ignoreCase) const {
    // A null parent stands for the top level. The result is null when no child matches.
    if (!FVT || ColumnCount() == 0)
        return nullptr;
    // Usually one child bears the caption; with several, the first in sibling order.
    PVirtualNode first = nullptr;
    bool several = false;
    const std::string lower = ignoreCase ? FastLowerCase(text) : std::string();
    const auto matches = [&](const TVzTreeItem* item) {
        // Parent and caption are both checked again here, since different rows can share a key and
        // the key ignores case.
        if (!item || !item->Node || item->Captions.empty() || FVT->NodeParent(item->Node) != parent)
            return false;
        return ignoreCase ? FastLowerCase(item->Captions[0]) == lower : item->Captions[0] == text;
    };
    IndexFind(IndexKey(parent, text), [&](const TVzTreeItem* item) {
        if (matches(item)) {
            // False at the first match and true at the second, which also stops the probe.
            several = first != nullptr;
            first = first ? first : item->Node;
        }
        return several;
    });
    if (!several)
        return first;
    // The index has no sibling order, so with several matches the children are walked from the
    // first on.
    for (PVirtualNode n = FVT->GetFirstChild(parent); n; n = n->NextSibling)
        if (matches(ItemOfNode(n)))
            return n;
    return nullptr;
}

TVzTreeItem* TVzTree::AddPath(const std::string& path, const std::string& rootCaption,
                              int imageIndex, void* data, bool ignoreCase) {
    if (!FVT)
        return nullptr;
    if (ColumnCount() == 0) {
        ShowInfo("VzTree: No columns defined, please define at least one column");
        return nullptr;
    }
    TVzTreeItem* parent = nullptr;
    TVzTreeItem* result = nullptr;
    // Without a root caption the path starts at the top level; an empty path then creates nothing
    // and returns null.
    if (!rootCaption.empty()) {
        parent = ItemOfNode(FindChildByCaption(nullptr, rootCaption, ignoreCase));
        if (!parent) {
            parent = AddCaptionedChild(nullptr, rootCaption);
            parent->SetImageIndex(imageIndex);
            parent->IsGroup = true;
            // Only a root that is created here, with no path below it, receives the data; an
            // existing one keeps its own.
            if (path.empty() || path == "\\")
                parent->Data = data;
        }
        result = parent;
    }
    TVzTreeItem* const root = parent;
    // The pieces lie between "\", TAB, CR and LF; empty ones are skipped, so a CR LF pair is
    // one break.
    constexpr std::string_view breaks = "\\\t\r\n";
    const std::string_view rest(path);
    for (std::size_t start = rest.find_first_not_of(breaks); start != std::string_view::npos;) {
        // The last piece has no break after it, so the end falls back to the length of the text.
        const std::size_t end = std::min(rest.find_first_of(breaks, start), rest.size());
        const std::string_view piece = rest.substr(start, end - start);
        start = rest.find_first_not_of(breaks, end);
        // Looking ahead for the next piece lets a trailing break pass: in "a\b\" the piece "b" is
        // already the last.
        const bool last = start == std::string_view::npos;
        TVzTreeItem* child =
            ItemOfNode(FindChildByCaption(parent ? parent->Node : nullptr, piece, ignoreCase));
        if (!child) {
            child = AddCaptionedChild(parent, piece);
            child->SetImageIndex(imageIndex);
        }
        // The last piece takes data and image even if it existed before, while existing rows on
        // the way are left alone.
        if (last) {
            child->Data = data;
            child->SetImageIndex(imageIndex);
        }
        parent = child;
        result = child;
    }
    // Opened at the end, when the rows below it exist.
    if (root && root->Node)
        FVT->SetExpanded(root->Node, true);
    return result;
}

std::string TVzTree::GetItemPath(const TVzTreeItem* item) const {
    if (!item || !item->IsValid() || !FVT || ColumnCount() == 0)
        return "";
    std::vector<const TVzTreeItem*> chain;
    // Climbs from the item to the top, so the path is put together in reverse. Groups are left
    // out: for "b" under "a" under a group the result is "\a\b".
    for (PVirtualNode n = item->Node; n; n = FVT->NodeParent(n))
        if (const TVzTreeItem* i = ItemOfNode(n))
            chain.push_back(i);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!(*it)->IsGroup)
            path += "\\" + (*it)->GetCaption(0);
    return path;
}

TVzTreeItem* TVzTree::ItemOfNode(PVirtualNode node) const {
    if (!node || !FVT)
        return nullptr;
    // Relies on each node carrying the pointer that AddCaptionedChild wrote; a node added to the
    // tree directly has no item there.
    return *static_cast<TVzTreeItem**>(FVT->GetNodeData(node));
}

TVzTreeItem* TVzTree::GetSelectedItem() const {
    return FVT ? ItemOfNode(FVT->GetFirstSelected()) : nullptr;
}

TVzTreeItem* TVzTree::GetFirstItem() const {
    return FVT ? ItemOfNode(FVT->GetFirst()) : nullptr;
}

TVzTreeItem* TVzTree::GetNextItem(const TVzTreeItem* item) const {
    if (!item || !item->IsValid() || !FVT)
        return nullptr;
    return ItemOfNode(FVT->GetNext(item->Node));
}

void TVzTree::SelectItem(TVzTreeItem* item) {
    if (item && item->IsValid())
        SelectNode(item->Node);
}

void TVzTree::SelectNode(PVirtualNode node) {
    if (!node || !FVT)
        return;
    FVT->SetFocusedNode(node);
    FVT->SetSelected(node, true);
    FVT->ScrollIntoView(node);
    // Reports the row even if the tree itself did not; if it did, FLastReportedNode keeps
    // OnSelectRow from running twice.
    TreeChange(FVT, node);
}

void TVzTree::SelectFirst() {
    if (!FVT)
        return;
    // Old selections go first, so that only the first row is selected in a multiple selection too.
    // In an empty tree nothing is selected afterwards.
    FVT->ClearSelection();
    SelectNode(FVT->GetFirst());
}

bool TVzTree::IsFirstSelected() const {
    return FVT && FVT->GetFirst() && FVT->GetFirstSelected() == FVT->GetFirst();
}

void TVzTree::ScrollToSelected() {
    if (FVT)
        FVT->ScrollIntoView(FVT->GetFirstSelected());
}

void TVzTree::BeginUpdate() {
    if (FVT)
        FVT->BeginUpdate();
}

void TVzTree::EndUpdate() {
    if (FVT)
        FVT->EndUpdate();
}

void TVzTree::Clear() {
    BeginUpdate();
    // The tree is cleared while items and index still exist, because freeing a node calls
    // TreeFreeNode, which reads both. Afterwards all item pointers held by callers are invalid,
    // unlike after the removal of a single node.
    if (FVT)
        FVT->Clear();
    FIndexSlots.clear();
    FIndexUsed = 0;
    FItems.clear();
    FLastReportedNode = nullptr;
    EndUpdate();
}

void TVzTree::Resort() {
    // Sorts by the column and direction the header shows, for use after a batch of changes, since
    // RefreshNode does nothing during an update.
    if (FAllowSort && FVT && FVT->Header.SortColumn() != NoColumn)
        FVT->SortTree(FVT->Header.SortColumn(), FVT->Header.SortDirection());
}

void TVzTree::RefreshNode(PVirtualNode node, int column) {
    if (!FVT || FVT->IsUpdating())
        return;
    const int sortColumn = FVT->Header.SortColumn();
    // Sorting is repeated only if the changed column is the sort column; -1 stands for the whole
    // row.
    if (FAllowSort && sortColumn != NoColumn && (column == sortColumn || column == -1)) {
        FVT->SortTree(sortColumn, FVT->Header.SortDirection());
        // Sorting may have carried the row out of sight, so it is brought back into view.
        if (node)
            FVT->ScrollIntoView(node);
    }
    if (node)
        FVT->InvalidateNode(node);
    else
        FVT->Invalidate();
}

int TVzTree::ColumnCount() const {
    return FVT ? FVT->Header.Columns.Count() : 0;
}

bool TVzTree::IsValidColumn(int index) const {
    return ColumnCount() > 0 && index >= 0 && index < ColumnCount();
}

// ---- Handlers ----

void TVzTree::TreeGetText(TBaseVirtualTree*, PVirtualNode Node, int Column, TVSTTextType,
                          std::string& CellText) {
    CellText.clear();
    const TVzTreeItem* item = ItemOfNode(Node);
    // Other cell kinds keep a number in their caption that is not to appear as text, so they
    // report an empty one.
    if (!item || Column < 0 || item->CellKind(Column) != TVzTreeCellType::ctText)
        return;
    // Makes one line of a caption with breaks: "a", CR, LF, "b" becomes "a;b", and a line feed
    // alone disappears.
    for (const char c : item->GetCaption(Column)) {
        if (c == '\r')
            CellText += ';';
        else if (c != '\n')
            CellText += c;
    }
}

void TVzTree::TreeCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                               int Column, int& Result) {
    Result = 0;
    if (!FAllowSort) {
        // A tree this component does not sort keeps the order its form gives it.
        if (FPreviousOnCompareNodes)
            FPreviousOnCompareNodes(Sender, Node1, Node2, Column, Result);
        return;
    }
    if (Column == NoColumn || !FVT)
        return;
    const TVzTreeItem* a = ItemOfNode(Node1);
    const TVzTreeItem* b = ItemOfNode(Node2);
    const std::string s1 = a ? a->GetCaption(Column) : std::string();
    const std::string s2 = b ? b->GetCaption(Column) : std::string();
    const bool rightAligned = IsValidColumn(Column) &&
                              FVT->Header.Columns[Column].Alignment == TAlignment::taRightJustify;
    // The first node's cell decides how both are compared.
    const TVzTreeCellType kind = a ? a->CellKind(Column) : TVzTreeCellType::ctText;
    if (rightAligned || kind == TVzTreeCellType::ctProgress) {
        // Numbers are compared as numbers, so 9 comes before 10, which a text comparison would
        // reverse. A caption without a usable number counts as 0.
        const int n1 = DigitsToIntDef(KeepDigits(s1), 0);
        const int n2 = DigitsToIntDef(KeepDigits(s2), 0);
        Result = n1 > n2 ? 1 : n1 < n2 ? -1 : 0;
    } else {
        Result = Sign(AnsiCompareText(s1, s2));
    }
}

void TVzTree::TreeHeaderClick(TVTHeader* Sender, TVTHeaderHitInfo HitInfo) {
    if (!FAllowSort || !FVT)
        return;
    TVTHeader& header = *Sender;
    // A second click on the same column turns ascending into descending and a third turns it back;
    // another column starts ascending.
    const TSortDirection direction = header.SortColumn() == HitInfo.Column &&
                                             header.SortDirection() == TSortDirection::sdAscending
                                         ? TSortDirection::sdDescending
                                         : TSortDirection::sdAscending;
    header.SetSortColumn(HitInfo.Column);
    header.SetSortDirection(direction);
    FVT->SortTree(HitInfo.Column, direction);
    // The selected row may have moved far away, so the view follows it.
    FVT->ScrollIntoView(FVT->GetFirstSelected());
}

void TVzTree::TreeIncrementalSearch(TBaseVirtualTree* Sender, PVirtualNode Node,
                                    const std::string& SearchText, int& Result) {
    // A result other than 0 means no match, so without a search column no row is found.
    Result = 1;
    if (FIncrementalSearch < 0)
        return;
    Sender->IncrementalSearch = TVTIncrementalSearch::isAll;
    const TVzTreeItem* item = ItemOfNode(Node);
    const std::string caption = item ? item->GetCaption(FIncrementalSearch) : std::string();
    // Both texts are cut to the same number of characters, so "ber" finds "Berlin" by comparing
    // "ber" with "Ber" regardless of case.
    const std::size_t length = std::min(CodePointCount(SearchText), CodePointCount(caption));
    Result = AnsiCompareText(std::string(FirstCodePoints(SearchText, length)),
                             std::string(FirstCodePoints(caption, length)));
}

void TVzTree::TreeChange(TBaseVirtualTree*, PVirtualNode Node) {
    if (!OnSelectRow || !Node || Node == FLastReportedNode)
        return;
    // Noted before the call, so that a handler which selects the same row again does not set off
    // another report.
    FLastReportedNode = Node;
    OnSelectRow(FVT, ItemOfNode(Node));
}

void TVzTree::TreeDblClick(TObject* Sender) {
    if (OnDblClick && FVT && FVT->GetFirstSelected())
        OnDblClick(Sender);
}

void TVzTree::TreeKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
    if (OnKeyDown)
        OnKeyDown(Sender, Key, Shift);
}

void TVzTree::TreeGetHint(TBaseVirtualTree*, PVirtualNode Node, int Column, std::string& HintText) {
    // The text is emptied first, so a row without a handler or an item shows no hint.
    HintText.clear();
    TVzTreeItem* item = ItemOfNode(Node);
    if (FShowHint && OnGetHint && item)
        OnGetHint(FVT, item, Column, HintText);
}

void TVzTree::TreeChecked(TBaseVirtualTree*, PVirtualNode Node) {
    // Only the fully checked state counts as checked; a mixed one gives false.
    if (TVzTreeItem* item = ItemOfNode(Node))
        item->Checked = Node->CheckState == TCheckState::csCheckedNormal;
}

void TVzTree::TreeGetImageIndex(TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, int Column,
                                bool&, int& ImageIndex) {
    // Only the main column has the row image, and requests for other kinds, such as state or
    // overlay images, keep the value the tree passed in.
    if (Column > 0 || (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected))
        return;
    if (const TVzTreeItem* item = ItemOfNode(Node))
        ImageIndex = item->ImageIndex;
}

void TVzTree::TreeFreeNode(TBaseVirtualTree*, PVirtualNode Node) {
    // The item stays in the list (the caller may still hold it) but no longer has a node.
    if (TVzTreeItem* item = ItemOfNode(Node)) {
        Unindex(item);
        item->Node = nullptr;
    }
    // A later node may get the same address and would then pass for one already reported.
    if (Node == FLastReportedNode)
        FLastReportedNode = nullptr;
}

void TVzTree::TreeNodeMoved(TBaseVirtualTree*, PVirtualNode Node) {
    // The key contains the parent, so a moved node has to be entered anew under its new one.
    if (TVzTreeItem* item = ItemOfNode(Node))
        Index(item);
}
