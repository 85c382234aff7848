// The tree component: drives one virtual string tree and turns it into a list or tree of item
// objects, one per node, with a caption, cell kind and colour per column. It takes over the
// tree's events, applies one of two option sets (tree view or grid), sorts on header clicks,
// searches as the user types, paints markup, progress and image cells, and reports row changes,
// double clicks, keys, hints and per-cell formatting through its own events.
//
// The item model, the paths, sorting, searching and the option sets are portable; painting,
// fonts and the panel around the tree are the Windows part (VzTree_win.cpp).
#pragma once
#include "platform/forms/classes.h"
#include "platform/vtree/VirtualTrees.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TVzTreeCellType : std::uint8_t { ctText, ctHtml, ctProgress, ctImage };

class TVzTree;

class TVzTreeItem : public TObject {
public:
    TVzTreeItem(TVzTree* tree, PVirtualNode node, int columns);
    std::string ClassName() const override { return "TVzTreeItem"; }

    TVzTree* Tree;
    PVirtualNode Node; // none once the node is gone
    bool IsGroup = false;
    // Column 0 changes through SetCaption, which keeps the tree's caption index.
    std::vector<std::string> Captions;
    std::vector<TVzTreeCellType> CellKinds;
    std::vector<TColor> CellColors;
    std::int32_t ImageIndex = -1;
    bool Checked = false;
    TColor FontColor = clWindowText;
    bool Bold = false;
    bool Marked = false;
    TColor MarkColor = 0xDE8A6B;
    bool Valid = true;
    void* Data = nullptr;
    std::string DataKind;

    // A column is valid below both the header's column count and the item's own arrays (an
    // item made before its columns has none).
    bool IsValidColumn(int column) const;
    std::string GetCaption(int column) const;
    void SetCaption(int column, const std::string& text);
    void SetImageIndex(int index);
    bool IsValid() const { return Valid && Node; }
    void Expand();
    TColor CellColor(int column) const;
    TColor RowColor() const;
    int ProgressValue(int column) const;
    int ImageIndexOf(int column) const;
    TVzTreeCellType CellKind(int column) const;

private:
    friend class TVzTree;
    // The caption index's key of this item: its parent node and column-0 caption, hashed.
    std::uint64_t FIndexKey = 0;
    bool FIndexed = false;
};

using TVzTree_OnSelectRow = std::function<void(TObject* Sender, TVzTreeItem* e)>;
using TVzTree_OnDblClick = TNotifyEvent;
using TVzTree_OnGetHint =
    std::function<void(TObject* Sender, TVzTreeItem* e, int nColumn, std::string& sprHint)>;
using TVzTree_OnFormatCell =
    std::function<void(TObject* Sender, TVzTreeItem* e, bool bIsRowSelected, int Column,
                       TColor& cTextColor, bool& bBold)>;
using TVzTree_SystemDefaultEvent = TNotifyEvent;

// The geometry of a progress cell: its frame and its bar inside (empty for value 0).
struct TCellProgressBar {
    TRect Frame;
    TRect Bar;
};
// Raises the tree's row height to at least minimum.
void RaiseNodeHeight(TBaseVirtualTree& tree, int minimum);

// The frame and bar of a progress cell of value (clamped to 0..100) in cell at the given scale
// (ScaleDpi).
TCellProgressBar CellProgressBarRects(const TRect& cell, int value, int (*scale)(int));
#ifdef _WIN32
// Draws a progress cell: the frame in the face colour, the bar in the accent colour.
void DrawCellProgressBar(TCanvas& canvas, const TRect& cell, int value, bool dark);
#endif

class TVzTree : public TComponent {
public:
    explicit TVzTree(TComponent* AOwner);
    ~TVzTree() override;
    std::string ClassName() const override { return "TVzTree"; }

    // ---- Published properties ----
    TLazVirtualStringTree* VT() const { return FVT; }
    void SetVT(TLazVirtualStringTree* tree);
    bool AllowSort() const { return FAllowSort; }
    void SetAllowSort(bool value);
    bool Hottrack() const { return FHottrack; }
    void SetHottrack(bool value) { FHottrack = value; }
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool HighlightAlpha() const { return FHighlightAlpha; }
    void SetHighlightAlpha(bool value);
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool value);
    std::int32_t IncrementalSearch() const { return FIncrementalSearch; }
    void SetIncrementalSearch(std::int32_t column);
    bool AutoSizeSingleColumn() const { return FAutoSizeSingleColumn; }
    void SetAutoSizeSingleColumn(bool value);
    bool TreeViewStyle() const { return FTreeViewStyle; }
    void SetTreeViewStyle(bool value);

    TVzTree_OnSelectRow OnSelectRow;
    TVzTree_OnDblClick OnDblClick;
    TKeyEvent OnKeyDown;
    TVzTree_OnGetHint OnGetHint;
    TVzTree_OnFormatCell OnFormatCell;
    TVzTree_SystemDefaultEvent aaa_OnInitColumnVariables;

    // ---- Items ----
    // ignoreCase finds the rows on the way (and the root) by their caption in any letter case.
    TVzTreeItem* AddPath(const std::string& path, const std::string& rootCaption, int imageIndex,
                         void* data, bool ignoreCase = false);
    TVzTreeItem* AddChild(TVzTreeItem* parent);
    TVzTreeItem* AddItem() { return AddChild(nullptr); }
    TVzTreeItem* AddGroup();
    PVirtualNode FindChildByCaption(PVirtualNode parent, std::string_view text,
                                    bool ignoreCase = false) const;
    std::string GetItemPath(const TVzTreeItem* item) const;
    TVzTreeItem* ItemOfNode(PVirtualNode node) const;
    TVzTreeItem* GetSelectedItem() const;
    TVzTreeItem* GetFirstItem() const;
    TVzTreeItem* GetNextItem(const TVzTreeItem* item) const;
    void SelectItem(TVzTreeItem* item);
    void SelectNode(PVirtualNode node);
    void SelectFirst();
    bool IsFirstSelected() const;
    void ScrollToSelected();
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Resort();
    void RefreshNode(PVirtualNode node, int column);
    bool IsValidColumn(int index) const;
    int ColumnCount() const;
    void SetDarkMode(bool flag);
    void ApplySkin();
    bool Dark() const { return FDark; }
    // Every item made by this component, in the order made.
    const std::deque<TVzTreeItem>& Items() const { return FItems; }
    // The lower-cased column texts that Loaded keeps.
    const std::vector<std::string>& ColumnNames() const { return FColumnNames; }

    // ---- Set-up ----
    void Loaded() override;
    void SetProperty(const std::string& name, const TFormValue& value) override;
    void ApplyStyle();
    void ApplyHeaderAndFonts();
    void HookTreeEvents();
    void WrapInPanel();

    // ---- Handlers of the driven tree's events ----
    void TreeGetText(TBaseVirtualTree* Sender, PVirtualNode Node, int Column, TVSTTextType TextType,
                     std::string& CellText);
    void TreeCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                          int Column, int& Result);
    void TreeHeaderClick(TVTHeader* Sender, TVTHeaderHitInfo HitInfo);
    void TreeIncrementalSearch(TBaseVirtualTree* Sender, PVirtualNode Node,
                               const std::string& SearchText, int& Result);
    void TreeChange(TBaseVirtualTree* Sender, PVirtualNode Node);
    void TreeDblClick(TObject* Sender);
    void TreeKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void TreeGetHint(TBaseVirtualTree* Sender, PVirtualNode Node, int Column,
                     std::string& HintText);
    void TreeChecked(TBaseVirtualTree* Sender, PVirtualNode Node);
    void TreeGetImageIndex(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind,
                           int Column, bool& Ghosted, int& ImageIndex);
    void TreeResize(TObject* Sender);
    void TreeFreeNode(TBaseVirtualTree* Sender, PVirtualNode Node);
    void TreeNodeMoved(TBaseVirtualTree* Sender, PVirtualNode Node);
#ifdef _WIN32
    void TreePaintText(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                       int Column, TVSTTextType TextType);
    void TreeAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                            int Column, const TRect& CellRect);
    void TreeAfterItemPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                            const TRect& ItemRect);
    void TreePaintBackground(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, const TRect& R,
                             bool& Handled);
    void TreeHeaderDrawQueryElements(TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                     THeaderPaintElements& Elements);
    void TreeAdvancedHeaderDraw(TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                THeaderPaintElements Elements);
#endif

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TVzTreeItem;
    // The index key of a child's caption under a parent, the same for every letter case; the
    // index keeps no text, so a hit is checked against the item's parent and caption.
    static std::uint64_t IndexKey(PVirtualNode parent, std::string_view caption);

    // AddChild with its column-0 caption already set (AddPath's rows).
    TVzTreeItem* AddCaptionedChild(TVzTreeItem* parent, std::string_view caption);
    void Index(TVzTreeItem* item);
    void Unindex(TVzTreeItem* item);
    // The tree's font and header font, its minimum row heights and the header's height.
    void ApplyFontsAndHeights();
    static int HorizontalScrollBarHeight();
    // The default colour of a ctText cell and of text: $DDDDDD dark, else clWindowText.
    TColor DefaultTextColor() const;
    void PaintedFirst();

    TLazVirtualStringTree* FVT = nullptr;
    std::string FVTName; // from a form file, until Loaded finds the tree
    bool FAllowSort = false;
    bool FHottrack = true;
    bool FMultiSelect = false;
    bool FHighlightAlpha = false;
    bool FShowCheckbox = false;
    bool FShowHint = false;
    bool FShowHeader = true;
    std::int32_t FIncrementalSearch = -1;
    bool FAutoSizeSingleColumn = false;
    bool FTreeViewStyle = false;
    bool FDark = false;
    bool FFirstPaintDone = false;
    TNotifyEvent FPreviousOnResize;
    TBaseVirtualTree::TCompareEvent FPreviousOnCompareNodes;
    std::vector<std::string> FColumnNames;
    PVirtualNode FLastReportedNode = nullptr;
    // A deque keeps the items in place as it grows, and close together.
    std::deque<TVzTreeItem> FItems;
    // The caption index: open addressing with linear probing over (key, item) slots, so that a
    // look-up touches one or two cache lines even in a tree of 100 000 rows. Several items may
    // share a key.
    struct TIndexSlot {
        std::uint64_t Key = 0; // 0 empty, 1 removed, else the key (keys 0 and 1 are moved up)
        TVzTreeItem* Item = nullptr;
    };
    std::vector<TIndexSlot> FIndexSlots;
    std::size_t FIndexUsed = 0; // slots that are not empty (removed ones included)
    void IndexInsert(std::uint64_t key, TVzTreeItem* item);
    void IndexRehash(std::size_t capacity);
    // Calls found(item) for every item under key, until it returns true.
    template <typename F> void IndexFind(std::uint64_t key, F found) const;
};
