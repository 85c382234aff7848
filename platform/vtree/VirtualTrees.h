// The virtual string tree: a tree of nodes that hold no text of their own. The owner of the
// tree answers for every node through events (its text, images, order, search matches), so a
// node costs only its links and a few bytes of the caller's data.
//
// TBaseVirtualTree is the portable half: the node model, the option sets, the header and its
// columns, sorting, incremental search, the row geometry and the navigation keys, usable without
// a window. TLazVirtualStringTree adds the window on Windows (VirtualTrees_win.cpp: painting,
// scroll bars, mouse, keyboard, drag and drop); natively it is the model as a component.
#pragma once
#include "platform/flagset.h"
#include "platform/forms/classes.h"
#include "platform/forms/controltypes.h"
#include "platform/graphics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TCheckType { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton };
enum class TCheckState {
    csUncheckedNormal,
    csUncheckedPressed,
    csCheckedNormal,
    csCheckedPressed,
    csMixedNormal,
    csMixedPressed
};

// One node: its links, its state and room for 8 bytes of the owner's data.
struct TVirtualNode {
    TVirtualNode* Parent = nullptr;
    TVirtualNode* PrevSibling = nullptr;
    TVirtualNode* NextSibling = nullptr;
    TVirtualNode* FirstChild = nullptr;
    TVirtualNode* LastChild = nullptr;
    unsigned ChildCount = 0;
    bool Expanded = false;
    bool Selected = false;
    TCheckType CheckType = TCheckType::ctNone;
    TCheckState CheckState = TCheckState::csUncheckedNormal;
    alignas(8) unsigned char Data[8] = {};
};
using PVirtualNode = TVirtualNode*;

// The column that events name when a tree has no columns, and a place outside every column.
inline constexpr int NoColumn = -1;
inline constexpr int InvalidColumn = -2;

enum class TVTAutoOption {
    toAutoDropExpand,
    toAutoExpand,
    toAutoScroll,
    toAutoScrollOnExpand,
    toAutoSort,
    toAutoTristateTracking,
    toAutoHideButtons,
    toAutoDeleteMovedNodes,
    toDisableAutoscrollOnFocus,
    toAutoChangeScale,
};
enum class TVTMiscOption {
    toAcceptOLEDrop,
    toCheckSupport,
    toEditable,
    toFullRepaintOnResize,
    toGridExtensions,
    toInitOnSave,
    toReportMode,
    toToggleOnDblClick,
    toWheelPanning,
    toReadOnly,
    toFullRowDrag,
};
enum class TVTPaintOption {
    toHideFocusRect,
    toHideSelection,
    toHotTrack,
    toPopupMode,
    toShowBackground,
    toShowButtons,
    toShowDropmark,
    toShowHorzGridLines,
    toShowRoot,
    toShowTreeLines,
    toShowVertGridLines,
    toThemeAware,
    toUseBlendedImages,
    toGhostedIfUnfocused,
    toFullVertGridLines,
    toAlwaysHideSelection,
    toUseBlendedSelection,
};
enum class TVTSelectionOption {
    toDisableDrawSelection,
    toExtendedFocus,
    toFullRowSelect,
    toLevelSelectConstraint,
    toMiddleClickSelect,
    toMultiSelect,
    toRightClickSelect,
    toSiblingSelectConstraint,
    toCenterScrollIntoView,
    toAlwaysSelectNode,
};
using TVTAutoOptions = TFlagSet<TVTAutoOption>;
using TVTMiscOptions = TFlagSet<TVTMiscOption>;
using TVTPaintOptions = TFlagSet<TVTPaintOption>;
using TVTSelectionOptions = TFlagSet<TVTSelectionOption>;

// The four option sets of TreeOptions.
struct TStringTreeOptions {
    TVTAutoOptions AutoOptions{
        TVTAutoOption::toAutoDropExpand, TVTAutoOption::toAutoTristateTracking,
        TVTAutoOption::toAutoScrollOnExpand, TVTAutoOption::toAutoDeleteMovedNodes};
    TVTMiscOptions MiscOptions{TVTMiscOption::toAcceptOLEDrop, TVTMiscOption::toFullRepaintOnResize,
                               TVTMiscOption::toInitOnSave, TVTMiscOption::toToggleOnDblClick,
                               TVTMiscOption::toWheelPanning};
    TVTPaintOptions PaintOptions{TVTPaintOption::toShowButtons, TVTPaintOption::toShowDropmark,
                                 TVTPaintOption::toShowRoot,    TVTPaintOption::toShowTreeLines,
                                 TVTPaintOption::toThemeAware,  TVTPaintOption::toUseBlendedImages};
    TVTSelectionOptions SelectionOptions;
};

enum class TVTHeaderOption {
    hoAutoResize,
    hoColumnResize,
    hoDblClickResize,
    hoDrag,
    hoHotTrack,
    hoOwnerDraw,
    hoRestrictDrag,
    hoShowHint,
    hoShowImages,
    hoShowSortGlyphs,
    hoVisible,
};
using TVTHeaderOptions = TFlagSet<TVTHeaderOption>;
enum class TVTHeaderStyle { hsThickButtons, hsFlatButtons, hsPlates };
enum class TVTColumnOption { coAllowClick, coDraggable, coEnabled, coResizable, coVisible };
using TVTColumnOptions = TFlagSet<TVTColumnOption>;
enum class TSortDirection { sdAscending, sdDescending };
enum class TVTLineStyle { lsCustomStyle, lsDotted, lsSolid };
enum class TVTIncrementalSearch { isAll, isNone, isInitializedOnly, isVisibleOnly };
enum class TVTSearchStart { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
enum class TVTHintMode { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
enum class TVTImageKind { ikNormal, ikSelected, ikState, ikOverlay };
enum class TVSTTextType { ttNormal, ttStatic };
enum class TDragMode { dmManual, dmAutomatic };
enum class TDragOperation { doCopy, doMove, doLink };
using TDragOperations = TFlagSet<TDragOperation>;
// Where a drop would put the dragged nodes, relative to the drop target node.
enum class TDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Drop effects, as Windows' DROPEFFECT values.
inline constexpr std::uint32_t DROPEFFECT_NONE_ = 0;
inline constexpr std::uint32_t DROPEFFECT_COPY_ = 1;
inline constexpr std::uint32_t DROPEFFECT_MOVE_ = 2;

class TVirtualTreeColumn {
public:
    std::string Text;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TVTColumnOptions Options{TVTColumnOption::coAllowClick, TVTColumnOption::coDraggable,
                             TVTColumnOption::coEnabled, TVTColumnOption::coResizable,
                             TVTColumnOption::coVisible};
    int Width = 50;
    int Position = 0; // the column's index
};

class TVirtualTreeColumns {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TVirtualTreeColumn& Add();
    TVirtualTreeColumn& operator[](int index) { return *FItems[std::size_t(index)]; }
    const TVirtualTreeColumn& operator[](int index) const { return *FItems[std::size_t(index)]; }
    void Clear() { FItems.clear(); }
    // The left edge of each visible column, in order.
    int ColumnLeft(int index) const;
    // The visible column at x (from the tree's left edge, unscrolled); NoColumn when none.
    int ColumnAt(int x) const;
    int TotalWidth() const;

private:
    std::vector<std::unique_ptr<TVirtualTreeColumn>> FItems;
};

class TBaseVirtualTree;

class TVTHeader {
public:
    explicit TVTHeader(TBaseVirtualTree& tree) : FTree(tree) {}
    TVTHeaderOptions Options() const { return FOptions; }
    void SetOptions(TVTHeaderOptions options);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int height);
    TVTHeaderStyle Style = TVTHeaderStyle::hsThickButtons;
    int SortColumn() const { return FSortColumn; }
    void SetSortColumn(int column);
    TSortDirection SortDirection() const { return FSortDirection; }
    void SetSortDirection(TSortDirection direction);
    TVirtualTreeColumns Columns;
    // The header's image list (a TImageList on Windows); none by default.
    TComponent* Images = nullptr;
    // The column whose header is pressed, for painting; NoColumn when none.
    int PressedColumn = NoColumn;
    TColor Background = clBtnFace;
    // The height the header takes in the tree: 0 while it is hidden.
    int VisibleHeight() const;

private:
    TBaseVirtualTree& FTree;
    TVTHeaderOptions FOptions{TVTHeaderOption::hoColumnResize, TVTHeaderOption::hoDrag,
                              TVTHeaderOption::hoShowSortGlyphs};
    int FHeight = 19;
    int FMinHeight = 10;
    int FSortColumn = NoColumn;
    TSortDirection FSortDirection = TSortDirection::sdAscending;
};

// The colours the view paints with.
struct TVTColors {
    TColor BorderColor = clBtnFace;
    TColor DisabledColor = clBtnShadow;
    TColor DropMarkColor = clHighlight;
    TColor DropTargetColor = clHighlight;
    TColor DropTargetBorderColor = clHighlight;
    TColor FocusedSelectionColor = clHighlight;
    TColor FocusedSelectionBorderColor = clHighlight;
    TColor GridLineColor = clBtnFace;
    TColor HeaderHotColor = clBtnShadow;
    TColor HotColor = clWindowText;
    TColor SelectionRectangleBlendColor = clHighlight;
    TColor SelectionRectangleBorderColor = clHighlight;
    TColor SelectionTextColor = clHighlightText;
    TColor TreeLineColor = clBtnShadow;
    TColor UnfocusedColor = clBtnFace;
    TColor UnfocusedSelectionColor = clBtnFace;
    TColor UnfocusedSelectionBorderColor = clBtnFace;
};

struct TVTHeaderHitInfo {
    int Column = NoColumn;
    TMouseButton Button = TMouseButton::mbLeft;
    TShiftState Shift;
};

// Virtual key codes of the navigation keys, as Windows numbers them.
namespace vtkeys {
inline constexpr std::uint16_t Back = 0x08, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23,
                               Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                               Add = 0x6B, Subtract = 0x6D, Multiply = 0x6A;
}

class TBaseVirtualTree {
public:
    using TNodeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
    using TGetTextEvent =
        std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, int Column,
                           TVSTTextType TextType, std::string& CellText)>;
    using TCompareEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node1,
                                             PVirtualNode Node2, int Column, int& Result)>;
    using TIncrementalSearchEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node,
                                                       const std::string& SearchText, int& Result)>;
    using TGetImageEvent =
        std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind Kind,
                           int Column, bool& Ghosted, int& ImageIndex)>;
    using THeaderClickEvent = std::function<void(TVTHeader* Sender, TVTHeaderHitInfo HitInfo)>;
    using TGetHintEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node,
                                             int Column, std::string& HintText)>;
    // Source is the tree the drag started in, none for a drag from another program (files from
    // Explorer), whose data object is then DataObject.
    using TDragOverEvent = std::function<void(TBaseVirtualTree* Sender, TObject* Source,
                                              TShiftState Shift, TDragState State, TPoint Pt,
                                              TDropMode Mode, std::uint32_t& Effect, bool& Accept)>;
    using TDragDropEvent =
        std::function<void(TBaseVirtualTree* Sender, TObject* Source, void* DataObject,
                           TShiftState Shift, TPoint Pt, std::uint32_t& Effect, TDropMode Mode)>;

    TBaseVirtualTree();
    virtual ~TBaseVirtualTree();
    TBaseVirtualTree(const TBaseVirtualTree&) = delete;
    TBaseVirtualTree& operator=(const TBaseVirtualTree&) = delete;

    // The tree as the Sender of the events that take a plain object.
    virtual TObject* AsObject() = 0;

    // ---- Nodes ----
    PVirtualNode RootNode() { return &FRoot; }
    // A new last child of parent (top level for none).
    PVirtualNode AddChild(PVirtualNode parent);
    // Frees the node and everything below it; OnFreeNode runs for each, children first.
    void DeleteNode(PVirtualNode node);
    void Clear();
    // Moves node (with its children) to be the last child of target.
    void MoveTo(PVirtualNode node, PVirtualNode target);
    // Nodes are made whole when they are added; kept for callers of the class library.
    void ValidateNode(PVirtualNode, bool) {}
    unsigned TotalCount() const { return FCount; }
    unsigned RootNodeCount() const { return FRoot.ChildCount; }

    PVirtualNode GetFirst() const { return FRoot.FirstChild; }
    // The next node in tree order: the first child, else the next sibling, else the next
    // sibling of the nearest ancestor that has one.
    PVirtualNode GetNext(PVirtualNode node) const;
    PVirtualNode GetPrevious(PVirtualNode node) const;
    PVirtualNode GetLast() const;
    PVirtualNode GetFirstChild(PVirtualNode node) const;
    PVirtualNode GetNextSibling(PVirtualNode node) const {
        return node ? node->NextSibling : nullptr;
    }
    PVirtualNode GetPreviousSibling(PVirtualNode node) const {
        return node ? node->PrevSibling : nullptr;
    }
    // The parent; none for a top-level node.
    PVirtualNode NodeParent(PVirtualNode node) const;
    unsigned GetNodeLevel(PVirtualNode node) const;
    // Whether node lies inside ancestor's subtree (ancestor itself excluded).
    bool HasAsParent(PVirtualNode node, PVirtualNode ancestor) const;

    // Rows: the nodes whose ancestors are all expanded.
    PVirtualNode GetFirstVisible() const { return GetFirst(); }
    PVirtualNode GetNextVisible(PVirtualNode node) const;
    PVirtualNode GetPreviousVisible(PVirtualNode node) const;
    PVirtualNode GetLastVisible() const;
    bool IsVisibleRow(PVirtualNode node) const;
    unsigned VisibleCount() const;

    void* GetNodeData(PVirtualNode node) const { return node ? node->Data : nullptr; }
    int NodeDataSize = 0;

    bool Expanded(PVirtualNode node) const { return node && node->Expanded; }
    void SetExpanded(PVirtualNode node, bool expanded);
    void FullExpand();

    bool Selected(PVirtualNode node) const { return node && node->Selected; }
    // Selects or deselects one node; without toMultiSelect selecting one deselects the rest.
    void SetSelected(PVirtualNode node, bool selected);
    PVirtualNode GetFirstSelected() const;
    PVirtualNode GetNextSelected(PVirtualNode node) const;
    unsigned SelectedCount() const { return FSelectedCount; }
    void ClearSelection();
    PVirtualNode FocusedNode() const { return FFocusedNode; }
    // Focuses the node (none: no focus); fires OnChange when the focus moves.
    void SetFocusedNode(PVirtualNode node);
    int FocusedColumn = 0;

    void SetCheckType(PVirtualNode node, TCheckType type);
    void SetCheckState(PVirtualNode node, TCheckState state);

    // ---- Updates ----
    void BeginUpdate() { ++FUpdateCount; }
    // The outermost EndUpdate sorts (toAutoSort) and repaints.
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    // ---- Sorting ----
    // Sorts the children of every node by OnCompareNodes, stably; descending reverses.
    void SortTree(int column, TSortDirection direction);
    // Sorts the children of one node.
    void Sort(PVirtualNode node, int column, TSortDirection direction);

    // ---- Options and appearance ----
    TStringTreeOptions TreeOptions;
    TVTHeader Header;
    TVTColors Colors;
    int DefaultNodeHeight() const { return FDefaultNodeHeight; }
    void SetDefaultNodeHeight(int height);
    TVTLineStyle LineStyle = TVTLineStyle::lsDotted;
    int Indent = 18;
    TVTHintMode HintMode = TVTHintMode::hmDefault;
    TDragMode DragMode = TDragMode::dmManual;
    TDragOperations DragOperations{TDragOperation::doCopy, TDragOperation::doMove};
    // The tree's image list (a TImageList on Windows).
    TComponent* Images = nullptr;

    // ---- Incremental search ----
    TVTIncrementalSearch IncrementalSearch = TVTIncrementalSearch::isNone;
    TVTSearchStart IncrementalSearchStart = TVTSearchStart::ssFocusedNode;
    // Milliseconds after the last typed character when the typed text starts anew.
    unsigned IncrementalSearchTimeout = 1000;
    // A typed character at the tick count now (milliseconds); searches with the text typed so far
    // and selects the first match. True when a node matched.
    bool TypeSearchText(const std::string& character, std::uint64_t now);
    const std::string& SearchBuffer() const { return FSearchBuffer; }
    void ResetSearch() { FSearchBuffer.clear(); }

    // ---- Geometry (client coordinates; the header above the rows while it is visible) ----
    int OffsetY() const { return FOffsetY; }
    // Scrolls vertically; clamped to the rows' height less the client height.
    void SetOffsetY(int offset);
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int offset);
    // The size of the area that shows rows (client less header); the view keeps it current.
    void SetViewSize(int width, int height);
    int ViewWidth() const { return FViewWidth; }
    int ViewHeight() const { return FViewHeight; }
    int RowsHeight() const;
    // The row's top in the scrolled rows area (0 is the first row); -1 for a node that is no row.
    int RowTop(PVirtualNode node) const;
    // The row at y of the rows area (scroll offset applied); none below the last row.
    PVirtualNode GetNodeAt(int y) const;
    // The node at a client point (the header counted); none over the header or below the rows.
    PVirtualNode GetNodeAtPoint(TPoint point) const;
    // The row's rectangle in client coordinates.
    TRect GetDisplayRect(PVirtualNode node) const;
    // Opens collapsed parents and scrolls so that the node's row is shown whole; true when the
    // offset changed.
    bool ScrollIntoView(PVirtualNode node, bool center = false);
    // The left edge of a node's content (after its indent, tree lines and button).
    int NodeContentLeft(PVirtualNode node) const;

    // ---- Navigation ----
    // The built-in keys: Up, Down, Home, End, Page Up, Page Down move the focus and selection,
    // Left collapses or goes to the parent, Right expands or goes to the first child, "+", "-"
    // and "*" expand, collapse and expand fully, Space toggles the check box. True when the key
    // was one of them.
    bool HandleNavigationKey(std::uint16_t key, TShiftState shift);
    // Focuses and selects the node alone and shows it.
    void FocusAndSelect(PVirtualNode node);

    // ---- Text of the nodes ----
    std::string GetText(PVirtualNode node, int column);

    // ---- Events ----
    TGetTextEvent OnGetText;
    TCompareEvent OnCompareNodes;
    TIncrementalSearchEvent OnIncrementalSearch;
    TGetImageEvent OnGetImageIndex;
    THeaderClickEvent OnHeaderClick;
    TGetHintEvent OnGetHint;
    TNodeEvent OnChange, OnChecked, OnFreeNode, OnExpanded, OnCollapsed, OnNodeMoved;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    // The node a drag is over, and where the drop would go; none outside a drag.
    PVirtualNode DropTargetNode() const { return FDropTargetNode; }

    // Repaints; the view overrides them, the model has nothing to paint.
    virtual void InvalidateNode(PVirtualNode) {}
    virtual void Invalidate() {}

protected:
    // The rows' height or the offsets changed: the view sets its scroll bars.
    virtual void RowsChanged() {}
    // The node is going away: references to it are dropped.
    void ForgetNode(PVirtualNode node);
    PVirtualNode FDropTargetNode = nullptr;
    TDropMode FDropMode = TDropMode::dmNowhere;

private:
    void FreeSubtree(PVirtualNode node);
    void Unlink(PVirtualNode node);
    void LinkLast(PVirtualNode node, PVirtualNode parent);
    void SortChildren(PVirtualNode node, int column, TSortDirection direction, bool recursive);
    // The children of each child, when recursive.
    void SortGrandchildren(PVirtualNode node, int column, TSortDirection direction, bool recursive);
    void AutoSortAfterChange(PVirtualNode parent);
    void ClampOffsets();
    int RowCount() const;

    // Nodes come from blocks of a few hundred, so that the rows of a tree lie close together;
    // a freed node waits on a free list for the next one.
    PVirtualNode NewNode();
    void FreeNodeMemory(PVirtualNode node);
    std::vector<std::unique_ptr<TVirtualNode[]>> FNodeBlocks;
    std::size_t FNodeBlockUsed = 0;
    PVirtualNode FFreeNodes = nullptr;

    TVirtualNode FRoot;
    unsigned FCount = 0;
    unsigned FSelectedCount = 0;
    PVirtualNode FFocusedNode = nullptr;
    int FUpdateCount = 0;
    int FDefaultNodeHeight = 18;
    int FOffsetY = 0;
    int FOffsetX = 0;
    int FViewWidth = 0;
    int FViewHeight = 0;
    std::string FSearchBuffer;
    std::uint64_t FLastSearchTick = 0;
    PVirtualNode FLastSearchHit = nullptr;
    // Rows are counted again only after the tree changed.
    mutable int FRowCountCache = -1;
    friend class TVTHeader;

protected:
    void RowsMayHaveChanged() { FRowCountCache = -1; }
};

#ifdef _WIN32
#include "platform/vtree/VirtualTrees_win.h"
#else
// Natively the tree is the model as a component, for tests of the code that drives it.
class TLazVirtualStringTree : public TComponent, public TBaseVirtualTree {
public:
    explicit TLazVirtualStringTree(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TLazVirtualStringTree"; }
    TObject* AsObject() override { return this; }
    // Natively a tree has no window and never has the focus.
    bool Focused() const { return false; }
    int Width() const { return FWidth; }
    void SetWidth(int width) { FWidth = width; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    TNotifyEvent OnDblClick, OnResize;
    TKeyEvent OnKeyDown;

private:
    int FWidth = 200;
    TColor FColor = clWindow;
};
#endif
