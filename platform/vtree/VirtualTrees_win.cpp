/*
 * Runs a tree control inside a Win32 window: it paints rows and header, turns messages into
 * clicks, keys, scrolling and drags, and reads its settings from form data. WndProc takes the
 * messages, and painting and hit testing work out the same geometry separately, so a change to one
 * needs the other. A drag between trees goes from MouseDown through MouseMove to EndDrag, while
 * OLE brings in files through a COM drop target; both record the row under the pointer in
 * FDropTargetNode. Handlers guard on HandleAllocated because properties can be set before the
 * window exists.
 */
#include "platform/vtree/VirtualTrees.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

namespace {

// The timer's id and its delay in milliseconds. DragOverAt starts it, and WndProc compares the id
// with wParam before it opens the node.
constexpr UINT_PTR DropExpandTimer = 1;
constexpr UINT DropExpandDelay = 1000;
// An odd size gives the button a true centre pixel: 9 / 2 is 4, so the box runs from cx - 4 up to,
// but not including, cx + 5.
constexpr int ButtonSize = 9;
// Used both for drawing in PaintRow and for the clickable range in HitPart, so the two stay equal.
constexpr int CheckBoxSize = 13;

RECT ToRECT(const TRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

// The search is case-sensitive and gives the position in the table as the bit number. When nothing
// matches, bit keeps its former value and the caller must go by the result.
bool ParseFlag(const std::string& name, const char* const* names, int count, unsigned& bit) {
    for (int i = 0; i < count; ++i)
        if (name == names[i]) {
            bit = unsigned(i);
            return true;
        }
    return false;
}

// Reads a form file set of option names into a flag set; unknown names are an error.
template <typename E, std::size_t N>
TFlagSet<E> OptionSet(const TFormValue& value, const char* const (&names)[N]) {
    TFlagSet<E> set;
    for (const std::string& item : value.Items) {
        unsigned bit = 0;
        if (!ParseFlag(item, names, int(N), bit))
            throw EFormError("unknown option " + item);
        // The table position becomes the enumerator directly, without a further lookup.
        set.Include(static_cast<E>(bit));
    }
    return set;
}

// The order in these tables carries meaning: OptionSet casts a name's index to the enum, so
// "toAutoScroll" at index 2 becomes the enumerator with value 2. An entry inserted or moved here
// without the same change in the enum would make form files set other options.
const char* const AutoOptionNames[] = {"toAutoDropExpand",
                                       "toAutoExpand",
                                       "toAutoScroll",
                                       "toAutoScrollOnExpand",
                                       "toAutoSort",
                                       "toAutoTristateTracking",
                                       "toAutoHideButtons",
                                       "toAutoDeleteMovedNodes",
                                       "toDisableAutoscrollOnFocus",
                                       "toAutoChangeScale"};
const char* const MiscOptionNames[] = {
    "toAcceptOLEDrop",  "toCheckSupport", "toEditable",   "toFullRepaintOnResize",
    "toGridExtensions", "toInitOnSave",   "toReportMode", "toToggleOnDblClick",
    "toWheelPanning",   "toReadOnly",     "toFullRowDrag"};
const char* const PaintOptionNames[] = {
    "toHideFocusRect",      "toHideSelection",      "toHotTrack",          "toPopupMode",
    "toShowBackground",     "toShowButtons",        "toShowDropmark",      "toShowHorzGridLines",
    "toShowRoot",           "toShowTreeLines",      "toShowVertGridLines", "toThemeAware",
    "toUseBlendedImages",   "toGhostedIfUnfocused", "toFullVertGridLines", "toAlwaysHideSelection",
    "toUseBlendedSelection"};
const char* const SelectionOptionNames[] = {"toDisableDrawSelection", "toExtendedFocus",
                                            "toFullRowSelect",        "toLevelSelectConstraint",
                                            "toMiddleClickSelect",    "toMultiSelect",
                                            "toRightClickSelect",     "toSiblingSelectConstraint",
                                            "toCenterScrollIntoView", "toAlwaysSelectNode"};
const char* const HeaderOptionNames[] = {"hoAutoResize",     "hoColumnResize", "hoDblClickResize",
                                         "hoDrag",           "hoHotTrack",     "hoOwnerDraw",
                                         "hoRestrictDrag",   "hoShowHint",     "hoShowImages",
                                         "hoShowSortGlyphs", "hoVisible"};

} // namespace

// ---- Files dragged from another program ----

class TLazVirtualStringTree::TOleDropTarget final : public IDropTarget {
public:
    explicit TOleDropTarget(TLazVirtualStringTree& tree) : FTree(tree) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDropTarget) {
            *object = static_cast<IDropTarget*>(this);
            // The caller receives a reference of its own and has to release it.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count is not interlocked, so it relies on calls coming from one thread. OLE delivers
    // drag calls on the thread that registered the window.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because the member no longer exists after delete this.
        const ULONG refs = --FRefs;
        if (refs == 0)
            delete this;
        return refs;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt,
                                        DWORD* effect) override {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Only a source that can deliver a CF_HDROP file list in global memory is remembered. For
        // any other source FData stays null, and Over then answers DROPEFFECT_NONE for the whole
        // drag. No reference is taken, as the pointer serves only as a flag between DragEnter and
        // DragLeave or Drop.
        FData = data && data->QueryGetData(&format) == S_OK ? data : nullptr;
        return Over(keys, pt, effect, TDragState::dsDragEnter);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
        return Over(keys, pt, effect, TDragState::dsDragMove);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        // Cleared so that the pointer does not outlive the drag it belongs to.
        FData = nullptr;
        FTree.DragLeave();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt,
                                   DWORD* effect) override {
        HRESULT result = S_OK;
        // No C++ exception may cross the COM boundary into OLE, so errors from handlers go to the
        // application and the source is told that nothing was dropped.
        try {
            // The release point can differ from the last DragOver, so the target node and the
            // effect are worked out again before OnDragDrop sees them.
            Over(keys, pt, effect, TDragState::dsDragMove);
            if (*effect != DROPEFFECT_NONE && FTree.OnDragDrop) {
                POINT p{pt.x, pt.y};
                ::ScreenToClient(FTree.Handle(), &p);
                std::uint32_t e = *effect;
                // The null source tells the handler that the drag came from outside, with the
                // contents in data. The handler works on the copy e, which is then reported back
                // to the source.
                FTree.OnDragDrop(&FTree, nullptr, data, KeyboardShiftState(), TPoint{p.x, p.y}, e,
                                 FTree.FDropMode);
                *effect = e;
            }
        } catch (...) {
            Application->HandleException(&FTree);
            *effect = DROPEFFECT_NONE;
        }
        FData = nullptr;
        FTree.DragLeave();
        return result;
    }

private:
    // Shared by DragEnter, DragOver and Drop. On entry *effect holds the set of effects the source
    // allows; on return it holds the answer.
    HRESULT Over(DWORD keys, POINTL pt, DWORD* effect, TDragState state) {
        (void)keys;
        // Saved before the next line overwrites it, since input and output share one variable.
        // Starting from DROPEFFECT_NONE means that the early return and an exception both count as
        // a refusal.
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        if (!FData)
            return S_OK;
        try {
            POINT p{pt.x, pt.y};
            ::ScreenToClient(FTree.Handle(), &p);
            FTree.FDropTargetNode = FTree.GetNodeAtPoint({p.x, p.y});
            FTree.FDropMode = FTree.FDropTargetNode ? TDropMode::dmOnNode : TDropMode::dmNowhere;
            // With copy and move both allowed, the mask is 3 and e becomes 1, a copy. With move
            // alone, e stays 2. The handler may still change it.
            std::uint32_t e = allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
            // A copy when the source offers one: the files stay where they are.
            if (e & DROPEFFECT_COPY)
                e = DROPEFFECT_COPY;
            // Without an OnDragOver handler the drop is refused; with one, accept starts as true
            // and the handler only needs to clear it to refuse.
            bool accept = static_cast<bool>(FTree.OnDragOver);
            if (FTree.OnDragOver)
                FTree.OnDragOver(&FTree, nullptr, KeyboardShiftState(), state, TPoint{p.x, p.y},
                                 FTree.FDropMode, e, accept);
            *effect = accept ? e : DROPEFFECT_NONE;
            FTree.Invalidate();
        } catch (...) {
            Application->HandleException(&FTree);
        }
        return S_OK;
    }

    TLazVirtualStringTree& FTree;
    IDataObject* FData = nullptr;
    // The count starts at 1 for the creator. That reference passes to the tree's FDropTarget or is
    // released at once if registration fails.
    ULONG FRefs = 1;
};

// ---- The tree window ----

TLazVirtualStringTree::TLazVirtualStringTree(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clWindow);
    SetBounds(0, 0, 200, 100);
}

TLazVirtualStringTree::~TLazVirtualStringTree() {
    // The drop target keeps a plain reference to this tree, so OLE must let go of it first.
    // RevokeDragDrop gives up the reference OLE holds and needs a live window; Release then gives
    // up the tree's own.
    if (FDropTarget) {
        if (HandleAllocated())
            RevokeDragDrop(Handle());
        FDropTarget->Release();
        FDropTarget = nullptr;
    }
    // The nodes go while the window can still be told (the model's destructor cannot call here).
    OnFreeNode = nullptr;
    // With OnFreeNode cleared just above, no handler of a form that may be half destroyed is
    // called while the nodes go.
    Clear();
}

TImageList* TLazVirtualStringTree::ImageList() const {
    // Gives null both when no list is set and when Images holds another kind of component;
    // painting then goes on without images.
    return dynamic_cast<TImageList*>(Images);
}

// Before the window exists only the field is set, and CreateParams applies it later. On a live
// window the extended style is changed in place, keeping the other style bits.
void TLazVirtualStringTree::SetBorderStyle(TVTBorderStyle style) {
    FBorderStyle = style;
    if (!HandleAllocated())
        return;
    LONG_PTR ex = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    ex = style == TVTBorderStyle::bsSingle ? ex | WS_EX_CLIENTEDGE : ex & ~WS_EX_CLIENTEDGE;
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, ex);
    // Windows caches the frame size, so a changed edge style takes effect only after
    // SWP_FRAMECHANGED. The other flags leave position, size, order and activation alone.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool TLazVirtualStringTree::Focused() {
    return HandleAllocated() && GetFocus() == Handle();
}

void TLazVirtualStringTree::SetFocus() {
    // The global function needs the :: prefix, since the method of the same name would otherwise
    // call itself.
    if (HandleAllocated() && IsWindowVisible(Handle()))
        ::SetFocus(Handle());
}

void TLazVirtualStringTree::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
    if (FBorderStyle == TVTBorderStyle::bsSingle)
        params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The window must exist before the rest runs: drop registration, scroll bars and window text each
// need its handle. This is also where a toAcceptOLEDrop option read from a form file takes effect.
void TLazVirtualStringTree::CreateHandle() {
    TCustomControl::CreateHandle();
    if (TreeOptions.MiscOptions.Contains(TVTMiscOption::toAcceptOLEDrop))
        AcceptOleDrops();
    UpdateScrollBars();
    UpdateWindowText();
}

// Can be called before or after the window is created. The option is stored first, so a call that
// comes too early still leads to registration in CreateHandle; a second call finds FDropTarget set
// and stops.
void TLazVirtualStringTree::AcceptOleDrops() {
    auto misc = TreeOptions.MiscOptions;
    misc.Include(TVTMiscOption::toAcceptOLEDrop);
    TreeOptions.MiscOptions = misc;
    if (!HandleAllocated() || FDropTarget)
        return;
    // RegisterDragDrop fails on a thread where OLE has not been initialised.
    OleInitialize(nullptr);
    auto* target = new TOleDropTarget(*this);
    // On success OLE adds its own reference and the tree keeps the initial one. On failure the
    // Release below takes the count from 1 to 0 and the object deletes itself.
    if (RegisterDragDrop(Handle(), target) == S_OK)
        FDropTarget = target;
    else
        target->Release();
}

// Images and menus are not owned by the tree. When one of them is removed its pointer is set to
// null here, so that painting and MouseUp do not use a freed component.
void TLazVirtualStringTree::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == Images)
        Images = nullptr;
    if (AComponent == PopupMenu)
        PopupMenu = nullptr;
    if (AComponent == Header.Images)
        Header.Images = nullptr;
}

// Dotted names reach into the nested option objects, and a name not handled here goes on to the
// base class. The names of images and popup menu are only stored, because those components may not
// have been read yet; Loaded resolves them.
void TLazVirtualStringTree::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "TreeOptions.AutoOptions")
        TreeOptions.AutoOptions = OptionSet<TVTAutoOption>(value, AutoOptionNames);
    else if (name == "TreeOptions.MiscOptions")
        TreeOptions.MiscOptions = OptionSet<TVTMiscOption>(value, MiscOptionNames);
    else if (name == "TreeOptions.PaintOptions")
        TreeOptions.PaintOptions = OptionSet<TVTPaintOption>(value, PaintOptionNames);
    else if (name == "TreeOptions.SelectionOptions")
        TreeOptions.SelectionOptions = OptionSet<TVTSelectionOption>(value, SelectionOptionNames);
    else if (name == "Header.Options")
        Header.SetOptions(OptionSet<TVTHeaderOption>(value, HeaderOptionNames));
    else if (name == "DefaultNodeHeight")
        SetDefaultNodeHeight(value.AsInt());
    else if (name == "Images")
        FImagesName = value.Str;
    else if (name == "PopupMenu")
        FPopupName = value.Str;
    else if (name == "DragMode")
        DragMode = value.Str == "dmAutomatic" ? TDragMode::dmAutomatic : TDragMode::dmManual;
    else if (name == "DragOperations") {
        // The set is emptied first, so the form file replaces the default instead of adding to it.
        // An item other than doMove or doLink counts as doCopy.
        DragOperations = {};
        for (const std::string& item : value.Items)
            DragOperations.Include(item == "doMove"   ? TDragOperation::doMove
                                   : item == "doLink" ? TDragOperation::doLink
                                                      : TDragOperation::doCopy);
    } else if (name == "BorderStyle")
        SetBorderStyle(value.Str == "bsNone" ? TVTBorderStyle::bsNone : TVTBorderStyle::bsSingle);
    else if (name == "Columns") {
        // The column texts: a string with "|" between them, or a set of one-word texts.
        Header.Columns.Clear();
        std::vector<std::string> texts = value.Items;
        if (value.kind == TFormValue::Kind::String) {
            texts.clear();
            // For "Name|Size" the first bar is at 4, giving "Name", and the next search starts at
            // 5. It finds no bar, so substr runs to the end with "Size" and the loop stops. An
            // empty string gives one column without text, and a bar at the end adds an empty last
            // column.
            for (std::size_t start = 0;;) {
                const std::size_t bar = value.Str.find('|', start);
                texts.push_back(value.Str.substr(start, bar - start));
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
        }
        for (const std::string& text : texts)
            Header.Columns.Add().Text = text;
    } else if (name == "OnKeyDown")
        SetEventProperty(OnKeyDown, name, value);
    else if (name == "OnDragOver")
        SetEventProperty(OnDragOver, name, value);
    else if (name == "OnCompareNodes")
        SetEventProperty(OnCompareNodes, name, value);
    else if (name == "OnDragDrop")
        SetEventProperty(OnDragDrop, name, value);
    else if (name == "OnCompareNodes")
        SetEventProperty(OnCompareNodes, name, value);
    else
        TCustomControl::SetProperty(name, value);
}

void TLazVirtualStringTree::Loaded() {
    // Components named by the form file are found on the owner once the whole form is read.
    if (!FImagesName.empty()) {
        Images = FindNamedComponent<TComponent>(FImagesName, "Images");
        // Asks for the opRemove call that Notification handles, since the image list can be freed
        // before the tree.
        Images->FreeNotification(this);
    }
    if (!FPopupName.empty()) {
        PopupMenu = FindNamedComponent<TPopupMenu>(FPopupName, "PopupMenu");
        PopupMenu->FreeNotification(this);
    }
    TCustomControl::Loaded();
}

// Repaints a strip as wide as the client area for one row. A null node is allowed, so callers can
// pass a hot or drop node without testing it.
void TLazVirtualStringTree::InvalidateNode(PVirtualNode node) {
    if (!node || !HandleAllocated() || IsUpdating())
        return;
    // The row's text may be what changed, and the window text mirrors the focused row even while
    // that row is scrolled out of view.
    if (node == FocusedNode())
        UpdateWindowText();
    const TRect r = GetDisplayRect(node);
    // An empty rectangle means there is no part of the row to repaint.
    if (r.Bottom <= r.Top)
        return;
    RECT rect{0, r.Top, ClientWidth(), r.Bottom};
    // FALSE skips the separate background erase, which would flicker: Paint covers the background
    // itself.
    InvalidateRect(Handle(), &rect, FALSE);
}

void TLazVirtualStringTree::Invalidate() {
    if (!HandleAllocated() || IsUpdating())
        return;
    UpdateWindowText();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TLazVirtualStringTree::UpdateWindowText() {
    // The focused row's text is the window text, so that a screen reader or a test driver reads
    // the selection from outside.
    if (!HandleAllocated())
        return;
    // Column 0 is used, or an empty text when no node has the focus. The comparison below avoids
    // setting the same caption again on every repaint request.
    const std::string text = FocusedNode() ? GetText(FocusedNode(), 0) : std::string();
    if (text != Caption())
        TCustomControl::SetCaption(text);
}

void TLazVirtualStringTree::RowsChanged() {
    if (!HandleAllocated() || IsUpdating())
        return;
    UpdateScrollBars();
}

// Tells the model how much room the rows have and gives both scroll bars their range, page and
// position. The header takes its height from the view because it does not scroll vertically.
void TLazVirtualStringTree::UpdateScrollBars() {
    if (FUpdatingScrollBars)
        return;
    // SetScrollInfo can show or hide a bar, which resizes the client area and sends WM_SIZE, whose
    // handler calls this method again. The flag stops that recursion.
    FUpdatingScrollBars = true;
    RECT client;
    GetClientRect(Handle(), &client);
    SetViewSize(client.right, client.bottom - Header.VisibleHeight());
    // The range is inclusive, hence the - 1. With rows 1800 high and a view of 400 the range is 0
    // to 1799, and Windows stops the thumb at 1799 - 400 + 1 = 1400, just where the last row meets
    // the bottom.
    SCROLLINFO v{sizeof(v),
                 SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL * 0,
                 0,
                 std::max(0, RowsHeight() - 1),
                 UINT(std::max(0, ViewHeight())),
                 OffsetY(),
                 0};
    SetScrollInfo(Handle(), SB_VERT, &v, TRUE);
    const int columnsWidth = Header.Columns.TotalWidth();
    SCROLLINFO h{sizeof(h),
                 SIF_RANGE | SIF_PAGE | SIF_POS,
                 0,
                 std::max(0, columnsWidth - 1),
                 UINT(std::max(0, ViewWidth())),
                 OffsetX(),
                 0};
    SetScrollInfo(Handle(), SB_HORZ, &h, TRUE);
    // Showing or hiding a scroll bar changes the client area: measure again.
    GetClientRect(Handle(), &client);
    SetViewSize(client.right, client.bottom - Header.VisibleHeight());
    FUpdatingScrollBars = false;
}

void TLazVirtualStringTree::Scroll(int bar, WORD code) {
    // One line step is a row vertically and 16 pixels horizontally. No value means the request
    // asks for no move.
    const std::optional<int> pos =
        ScrollRequestPosition(Handle(), bar, code, bar == SB_VERT ? OffsetY() : OffsetX(),
                              bar == SB_VERT ? DefaultNodeHeight() : 16);
    if (!pos)
        return;
    if (bar == SB_VERT)
        SetOffsetY(*pos);
    else
        SetOffsetX(*pos);
}

// ---- Painting ----

void TLazVirtualStringTree::Paint() {
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    // A handler that sets handled has painted the background itself, and the plain fill is left
    // out.
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, client, handled);
    if (!handled) {
        canvas.Brush().SetColor(Color());
        canvas.FillRect(client);
    }
    const int header = Header.VisibleHeight();
    // The first row may start above the header's lower edge. With a header of 20, rows of 18 and
    // an offset of 25, the remainder is 7 and y starts at 13. The arithmetic depends on every row
    // having the height DefaultNodeHeight.
    int y = header - OffsetY() % DefaultNodeHeight();
    PVirtualNode node = GetNodeAt(0);
    // This is a right edge in client coordinates, not a length. Columns totalling 500, scrolled by
    // 100 in a client of 300, give 400, so the row runs from -100 to 400.
    const int width = std::max(ClientWidth(), Header.Columns.TotalWidth() - OffsetX());
    for (; node && y < client.Bottom; node = GetNextVisible(node), y += DefaultNodeHeight()) {
        const TRect row{-OffsetX(), y, width, y + DefaultNodeHeight()};
        // Keeps the part of the top row that is scrolled away from showing in the header's area.
        canvas.SetClipRect({0, header, client.Right, client.Bottom});
        PaintRow(canvas, node, row);
    }
    // The header is painted last and needs the clip opened again to reach the top of the window.
    canvas.SetClipRect(client);
    if (header > 0)
        PaintHeader(canvas);
}

// Paints in layers, and the order matters: selection fill, tree lines and button, check box,
// cells, grid lines, focus rectangle, drop mark. The row rectangle already includes the horizontal
// scroll, so x positions are counted from row.Left.
void TLazVirtualStringTree::PaintRow(TCanvas& canvas, PVirtualNode node, const TRect& row) {
    const bool focused = Focused();
    const auto& paint = TreeOptions.PaintOptions;
    const bool fullRow = TreeOptions.SelectionOptions.Contains(TVTSelectionOption::toFullRowSelect);
    const int contentLeft = row.Left + NodeContentLeft(node);
    // A tree without columns still gets one pass through the cell loop, covering the whole row,
    // and its handlers receive NoColumn.
    const int columns = std::max(1, Header.Columns.Count());
    const bool selected = node->Selected && !paint.Contains(TVTPaintOption::toHideSelection);
    const bool dropTarget = node == FDropTargetNode && FDragAccepted;

    // Selection and focus mark the whole row, or without full-row selection only the image
    // and the text of column 0.
    TRect mark = row;
    if (!fullRow) {
        TImageList* images = ImageList();
        mark.Left = contentLeft;
        // The font must be set before the text is measured, because the canvas may still carry the
        // font of an earlier cell. The 4 and 2 are the same gaps that place the text after an
        // image or without one further down.
        canvas.Font().Assign(Font());
        mark.Right = std::min(row.Right, contentLeft + (images ? images->Width() + 4 : 2) +
                                             canvas.TextWidth(GetText(node, 0)) + 6);
    }
    // The row's background: the selection in the focused or unfocused colours.
    if (selected || dropTarget) {
        const TRect sel = mark;
        // The drop colours win over the selection colours, so a selected row still shows that it
        // would take the drop.
        const TColor fill = dropTarget ? Colors.DropTargetColor
                            : focused  ? Colors.FocusedSelectionColor
                                       : Colors.UnfocusedSelectionColor;
        const TColor border = dropTarget ? Colors.DropTargetBorderColor
                              : focused  ? Colors.FocusedSelectionBorderColor
                                         : Colors.UnfocusedSelectionBorderColor;
        canvas.Brush().SetColor(fill);
        canvas.Pen().SetColor(border);
        canvas.Rectangle(sel);
    } else if (node == FHotNode && paint.Contains(TVTPaintOption::toHotTrack) && fullRow) {
        // Hot tracking underlines nothing here; the text takes the hot colour below.
    }
    if (paint.Contains(TVTPaintOption::toShowTreeLines) ||
        paint.Contains(TVTPaintOption::toShowButtons))
        PaintTreeLines(canvas, node, row);

    int left = contentLeft;
    // Check box, then the image, then the text of column 0.
    if (node->CheckType != TCheckType::ctNone &&
        TreeOptions.MiscOptions.Contains(TVTMiscOption::toCheckSupport)) {
        RECT box{left + 2, row.Top + (row.Height() - CheckBoxSize) / 2, left + 2 + CheckBoxSize,
                 row.Top + (row.Height() - CheckBoxSize) / 2 + CheckBoxSize};
        // Both checked states draw a tick; every other state is drawn as an empty box.
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (node->CheckState == TCheckState::csCheckedNormal ||
            node->CheckState == TCheckState::csCheckedPressed)
            state |= DFCS_CHECKED;
        DrawFrameControl(canvas.Handle(), &box, DFC_BUTTON, state);
        // Moves image and text to the right by 13 + 6 = 19 pixels, so they do not cover the box.
        left += CheckBoxSize + 6;
    }
    TImageList* images = ImageList();
    for (int column = 0; column < columns; ++column) {
        const bool hasColumns = Header.Columns.Count() > 0;
        if (hasColumns && !Header.Columns[column].Options.Contains(TVTColumnOption::coVisible))
            continue;
        const int columnLeft = row.Left + (hasColumns ? Header.Columns.ColumnLeft(column) : 0);
        const int columnRight = hasColumns ? columnLeft + Header.Columns[column].Width : row.Right;
        TRect cell{columnLeft, row.Top, columnRight, row.Bottom};
        int textLeft = cell.Left + 2;
        // Only this cell carries the tree's indent, check box and image. The other columns start
        // their text 2 pixels from their own left edge.
        if (column == 0 || !hasColumns) {
            cell.Left = columnLeft;
            textLeft = left + 2;
            if (images && OnGetImageIndex) {
                bool ghosted = false;
                // A handler that leaves index at -1 asks for no image. The text then stays at left
                // + 2, without a gap where the image would be.
                int index = -1;
                OnGetImageIndex(this, node,
                                selected ? TVTImageKind::ikSelected : TVTImageKind::ikNormal,
                                column, ghosted, index);
                if (index >= 0) {
                    images->Draw(canvas.Handle(), left + 1,
                                 row.Top + (row.Height() - images->Height()) / 2, index, !ghosted);
                    textLeft = left + images->Width() + 4;
                }
            }
        }
        const std::string text = GetText(node, hasColumns ? column : NoColumn);
        // The font is set afresh for each cell, so a change made by OnPaintText in one cell does
        // not carry over to the next.
        canvas.Font().Assign(Font());
        // The selection text colour is used only with the focus, to go with the focused fill. An
        // unfocused selected row keeps the hot or normal colour.
        canvas.Font().SetColor(selected && focused ? Colors.SelectionTextColor
                               : node == FHotNode && paint.Contains(TVTPaintOption::toHotTrack)
                                   ? Colors.HotColor
                                   : Font().Color());
        if (node == FHotNode && paint.Contains(TVTPaintOption::toHotTrack))
            canvas.Font().SetStyle(canvas.Font().Style() + TFontStyles{TFontStyle::fsUnderline});
        // Called after the default font is set and before the text is drawn, so that the handler's
        // font changes take effect.
        if (OnPaintText)
            OnPaintText(this, canvas, node, hasColumns ? column : NoColumn, TVSTTextType::ttNormal);
        if (!text.empty()) {
            TRect textRect{textLeft, row.Top, cell.Right - 2, row.Bottom};
            // A clear brush lets the selection show behind the letters. It is set back to solid
            // after the text because later fills depend on it.
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
            // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter, and
            // long texts end in an ellipsis at the cell's edge.
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
            if (hasColumns) {
                const TAlignment a = Header.Columns[column].Alignment;
                format |= a == TAlignment::taRightJustify ? DT_RIGHT
                          : a == TAlignment::taCenter     ? DT_CENTER
                                                          : DT_LEFT;
            }
            canvas.DrawText(text, textRect, format);
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        }
        if (paint.Contains(TVTPaintOption::toShowVertGridLines) && hasColumns) {
            canvas.Pen().SetColor(Colors.GridLineColor);
            canvas.MoveTo(cell.Right - 1, row.Top);
            canvas.LineTo(cell.Right - 1, row.Bottom);
        }
        if (OnAfterCellPaint)
            OnAfterCellPaint(this, canvas, node, hasColumns ? column : NoColumn, cell);
    }
    if (paint.Contains(TVTPaintOption::toShowHorzGridLines)) {
        canvas.Pen().SetColor(Colors.GridLineColor);
        canvas.MoveTo(row.Left, row.Bottom - 1);
        canvas.LineTo(row.Right, row.Bottom - 1);
    }
    if (node == FocusedNode() && focused && !paint.Contains(TVTPaintOption::toHideFocusRect)) {
        RECT r = ToRECT(mark);
        // DrawFocusRect's dotted pattern depends on the text colour in the device context. The
        // cells leave different colours there, so black is set first for an even look.
        SetTextColor(canvas.Handle(), RGB(0, 0, 0));
        DrawFocusRect(canvas.Handle(), &r);
    }
    if (node == FDropTargetNode && FDragAccepted &&
        paint.Contains(TVTPaintOption::toShowDropmark)) {
        canvas.Pen().SetColor(Colors.DropMarkColor);
        // The clear brush draws only the frame, leaving the content painted before it visible.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.Rectangle(contentLeft, row.Top, row.Right, row.Bottom);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    }
    if (OnAfterItemPaint)
        OnAfterItemPaint(this, canvas, node, row);
}

// Each level is a slot one Indent wide, with its line in the middle. With an Indent of 18 and a
// level of 2, the node's own line is at row.Left + 18 + 9. At level 0 there is no slot, so neither
// lines nor a button appear.
void TLazVirtualStringTree::PaintTreeLines(TCanvas& canvas, PVirtualNode node, const TRect& row) {
    const auto& paint = TreeOptions.PaintOptions;
    const bool root = paint.Contains(TVTPaintOption::toShowRoot);
    const int level = int(GetNodeLevel(node)) + (root ? 1 : 0);
    const int mid = row.Top + row.Height() / 2;
    const HDC dc = canvas.Handle();
    // Dotted lines are filled with a checker pattern (every other pixel in the line colour, the
    // rest in the tree's colour), solid ones in the line colour.
    static const HBRUSH checker = [] {
        // CreateBitmap wants each row aligned to 16 bits, hence WORD for eight pixels. The brush
        // is built on first use and then shared by all trees, and the bitmap can go once the brush
        // has been made from it.
        const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH brush = CreatePatternBrush(bits);
        DeleteObject(bits);
        return brush;
    }();
    const TSaveDCScope saved(dc);
    TBrushHandle solid(CreateSolidBrush(ColorToRGB(Colors.TreeLineColor) & 0xFFFFFF));
    // A one-bit pattern brush has no colours of its own; it takes them from the text and
    // background colours of the device context. The mask keeps just the three colour bytes.
    SetTextColor(dc, ColorToRGB(Colors.TreeLineColor) & 0xFFFFFF);
    SetBkColor(dc, ColorToRGB(Color()) & 0xFFFFFF);
    const HBRUSH lineBrush = LineStyle == TVTLineStyle::lsDotted ? checker : solid.Get();
    const auto vline = [&](int x, int y1, int y2) {
        // FillRect leaves out the right and bottom edges, so this is exactly one pixel wide.
        const RECT r{x, y1, x + 1, y2};
        FillRect(dc, &r, lineBrush);
    };
    const auto hline = [&](int x1, int x2, int y) {
        const RECT r{x1, y, x2, y + 1};
        FillRect(dc, &r, lineBrush);
    };
    if (paint.Contains(TVTPaintOption::toShowTreeLines) && level > 0) {
        // The own level: a line from the parent's line to the node, and on down to the next
        // sibling; every level above: a line through the row where that ancestor has a next
        // sibling.
        const int x = row.Left + (level - 1) * Indent + Indent / 2;
        // The very first row has nothing above it to connect to.
        const bool first = !node->PrevSibling && !NodeParent(node);
        // In a row from 0 to 18 mid is 9. A last sibling gets pixels 0 to 9, the corner included,
        // while a node with a next sibling gets the full height so the line joins the row below.
        vline(x, first ? mid : row.Top, node->NextSibling ? row.Bottom : mid + 1);
        hline(x, x + Indent / 2 + 1, mid);
        PVirtualNode ancestor = NodeParent(node);
        // The node itself has slot level - 1, so its parent starts at level - 2 and each step goes
        // one slot left and one ancestor up. At level 3 the parent is checked for slot 1 and the
        // grandparent for slot 0.
        for (int l = level - 2; l >= 0 && ancestor; --l, ancestor = NodeParent(ancestor))
            if (ancestor->NextSibling)
                vline(row.Left + l * Indent + Indent / 2, row.Top, row.Bottom);
    }
    // Drawn after the lines so that the filled box covers the crossing beneath it.
    if (paint.Contains(TVTPaintOption::toShowButtons) && node->FirstChild && level > 0) {
        const int cx = row.Left + (level - 1) * Indent + Indent / 2;
        const TRect box{cx - ButtonSize / 2, mid - ButtonSize / 2, cx + ButtonSize / 2 + 1,
                        mid + ButtonSize / 2 + 1};
        canvas.Brush().SetColor(Color());
        canvas.Pen().SetColor(Colors.TreeLineColor);
        canvas.Pen().SetStyle(TPenStyle::psSolid);
        canvas.Rectangle(box);
        canvas.Pen().SetColor(Font().Color());
        canvas.MoveTo(box.Left + 2, mid);
        canvas.LineTo(box.Right - 2, mid);
        // The horizontal stroke alone is a minus for an open node; the vertical one added here
        // makes it a plus.
        if (!node->Expanded) {
            canvas.MoveTo(cx, box.Top + 2);
            canvas.LineTo(cx, box.Bottom - 2);
        }
    }
}

void TLazVirtualStringTree::PaintHeader(TCanvas& canvas) {
    const int height = Header.VisibleHeight();
    const int count = Header.Columns.Count();
    const int right = ClientWidth();
    const bool owner = Header.Options().Contains(TVTHeaderOption::hoOwnerDraw);
    // Starts at the negative scroll offset, so the header moves sideways with the columns below
    // it.
    int left = -OffsetX();
    // One cell per visible column, then the rest of the row as an empty cell.
    for (int i = 0; i <= count; ++i) {
        // The extra pass with i equal to count has no column and fills what is left up to the
        // window's right edge. Its width is 0 when the columns already reach that far, and it is
        // then skipped.
        TVirtualTreeColumn* column = i < count ? &Header.Columns[i] : nullptr;
        if (column && !column->Options.Contains(TVTColumnOption::coVisible))
            continue;
        const int width = column ? column->Width : std::max(0, right - left);
        if (width <= 0)
            continue;
        THeaderPaintInfo info;
        info.TargetCanvas = &canvas;
        info.Column = column;
        info.PaintRectangle = {left, 0, left + width, height};
        info.IsDownIndex = column && Header.PressedColumn == i;
        // Starts empty, so the owner paints the background only when the query handler asks for
        // hpeBackground. In all other cases the standard raised or sunken cell is drawn.
        THeaderPaintElements elements;
        if (owner && OnHeaderDrawQueryElements)
            OnHeaderDrawQueryElements(&Header, info, elements);
        if (owner && OnAdvancedHeaderDraw &&
            elements.Contains(THeaderPaintElement::hpeBackground)) {
            OnAdvancedHeaderDraw(&Header, info, elements);
        } else {
            RECT r = ToRECT(info.PaintRectangle);
            canvas.Brush().SetColor(Header.Background);
            canvas.FillRect(info.PaintRectangle);
            DrawEdge(canvas.Handle(), &r, info.IsDownIndex ? EDGE_SUNKEN : BDR_RAISEDINNER,
                     BF_RECT);
        }
        // Text and sort arrow are drawn here over either kind of background, so an owner-draw
        // handler for the background need not draw them.
        if (column) {
            canvas.Font().Assign(FHeaderFont);
            canvas.Brush().SetStyle(TBrushStyle::bsClear);
            TRect text{left + 4, 0, left + width - 4, height};
            const bool glyph = Header.Options().Contains(TVTHeaderOption::hoShowSortGlyphs) &&
                               Header.SortColumn() == i;
            // Makes room for the arrow. In a column 100 wide starting at 0 the text now ends at
            // 84, and the arrow, centred at 90, covers 86 to 94.
            if (glyph)
                text.Right -= 12;
            canvas.DrawText(column->Text, text,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                                (column->Alignment == TAlignment::taRightJustify ? DT_RIGHT
                                 : column->Alignment == TAlignment::taCenter     ? DT_CENTER
                                                                                 : DT_LEFT));
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            if (glyph) {
                // A small triangle: up for ascending, down for descending.
                const int cx = left + width - 10, cy = height / 2;
                const bool up = Header.SortDirection() == TSortDirection::sdAscending;
                const TPoint points[3] = {{cx - 4, up ? cy + 2 : cy - 2},
                                          {cx + 4, up ? cy + 2 : cy - 2},
                                          {cx, up ? cy - 2 : cy + 2}};
                canvas.Brush().SetColor(clBtnShadow);
                canvas.Pen().SetColor(clBtnShadow);
                canvas.Polygon(points);
            }
        }
        left += width;
    }
}

// ---- Mouse ----

int TLazVirtualStringTree::CheckBoxLeft(PVirtualNode node) const {
    // Must give the same x as the box in PaintRow, where the scroll offset comes in through
    // row.Left.
    return NodeContentLeft(node) - OffsetX() + 2;
}

// Looks at x alone; the caller has already found the row from y. The root option shifts the levels
// just as in PaintTreeLines.
TLazVirtualStringTree::THitPart TLazVirtualStringTree::HitPart(PVirtualNode node, int x) const {
    if (!node)
        return THitPart::None;
    const bool root = TreeOptions.PaintOptions.Contains(TVTPaintOption::toShowRoot);
    const int level = int(GetNodeLevel(node)) + (root ? 1 : 0);
    const int buttonLeft = (level - 1) * Indent - OffsetX();
    // The whole indent slot counts as the button, not just the drawn square. With an Indent of 18,
    // level 2 and no scrolling, x from 18 to 35 hits it. A node without children has no button.
    if (node->FirstChild && level > 0 && x >= buttonLeft && x < buttonLeft + Indent &&
        TreeOptions.PaintOptions.Contains(TVTPaintOption::toShowButtons))
        return THitPart::Button;
    const int box = CheckBoxLeft(node);
    if (node->CheckType != TCheckType::ctNone &&
        TreeOptions.MiscOptions.Contains(TVTMiscOption::toCheckSupport) && x >= box &&
        x < box + CheckBoxSize)
        return THitPart::CheckBox;
    return THitPart::Row;
}

void TLazVirtualStringTree::ShowCellHint(TPoint client) {
    PVirtualNode node = GetNodeAtPoint(client);
    if (!ShowHint || HintMode == TVTHintMode::hmDefault || !node || !OnGetHint)
        return;
    const int column =
        Header.Columns.Count() > 0 ? Header.Columns.ColumnAt(client.X + OffsetX()) : NoColumn;
    std::string text;
    OnGetHint(this, node, column, text);
    // Remembered even if the text turns out empty, so that MouseMove does not ask for a hint again
    // while the pointer stays in this cell.
    FHintNode = node;
    FHintColumn = column;
    if (text.empty()) {
        HideHint();
        return;
    }
    // The tooltip window is created at the first hint and reused afterwards. As a tracking tool it
    // appears and disappears only on TTM_TRACKACTIVATE, which is why other code has to call
    // HideHint.
    if (!FHintWindow) {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&init);
        FHintWindow = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, Handle(),
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = Handle();
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(FHintWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(FHintWindow, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    FHintText = Utf8ToWide(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // Together with the zero id, the window handle names the tool registered above. HideHint finds
    // it by the same pair.
    tool.hwnd = Handle();
    tool.lpszText = FHintText.data();
    SendMessageW(FHintWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Placed a little right of and below the pointer so that the pointer does not cover the text.
    // Tracking tooltips take screen coordinates.
    POINT at{client.X + 12, client.Y + 18};
    ::ClientToScreen(Handle(), &at);
    SendMessageW(FHintWindow, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(FHintWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void TLazVirtualStringTree::HideHint() {
    if (!FHintWindow)
        return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Handle();
    SendMessageW(FHintWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// Handles a press by area: the header first, then the right button, then the parts of a row.
// DblClick, MouseMove and MouseUp rely on the fields set here.
void TLazVirtualStringTree::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    FLastMouseDown = {x, y};
    HideHint();
    SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
    if (y < Header.VisibleHeight()) {
        const int column = Header.Columns.ColumnAt(x + OffsetX());
        // Stored for any header press, so that MouseUp can tell whether the button is released
        // over the same column. Only a clickable column is shown pressed.
        FHeaderDownColumn = column;
        if (column >= 0 && Header.Columns[column].Options.Contains(TVTColumnOption::coAllowClick)) {
            Header.PressedColumn = column;
            Invalidate();
        }
        return;
    }
    PVirtualNode node = GetNodeAtPoint({x, y});
    if (button == TMouseButton::mbRight) {
        // Only the selection changes on the press; the popup menu opens in MouseUp and so finds
        // the clicked row already selected.
        if (node && TreeOptions.SelectionOptions.Contains(TVTSelectionOption::toRightClickSelect))
            FocusAndSelect(node);
        return;
    }
    // The second press of a double click is left to DblClick. Handled here as well, it would
    // switch a check box or button once more.
    if (button != TMouseButton::mbLeft || shift.Contains(TShiftStateEnum::ssDouble))
        return;
    switch (HitPart(node, x)) {
    case THitPart::Button:
        SetExpanded(node, !node->Expanded);
        return;
    case THitPart::CheckBox:
        // Any state other than csCheckedNormal, including the pressed ones, becomes checked.
        SetCheckState(node, node->CheckState == TCheckState::csCheckedNormal
                                ? TCheckState::csUncheckedNormal
                                : TCheckState::csCheckedNormal);
        return;
    case THitPart::Row:
        if (shift.Contains(TShiftStateEnum::ssCtrl) &&
            TreeOptions.SelectionOptions.Contains(TVTSelectionOption::toMultiSelect)) {
            SetSelected(node, !node->Selected);
            SetFocusedNode(node);
        } else {
            FocusAndSelect(node);
        }
        if (DragMode == TDragMode::dmAutomatic) {
            // This only arms a drag. It starts in MouseMove once the pointer has gone far enough,
            // so a plain click with a slight tremble stays a click.
            FMaybeDrag = true;
            FDragStart = {x, y};
        }
        return;
    case THitPart::None:
        break;
    }
}

TLazVirtualStringTree* TLazVirtualStringTree::TreeAtScreenPoint(POINT screen) {
    // This tree itself needs no look-up, which also lets posted mouse input drive a drag
    // inside it whatever lies above its window on the screen.
    POINT client = screen;
    ::ScreenToClient(Handle(), &client);
    if (ClientRect().Contains({client.x, client.y}))
        return this;
    HWND window = WindowFromPoint(screen);
    // A window that is not one of this program's trees gives null, which callers treat as no drop
    // target.
    return dynamic_cast<TLazVirtualStringTree*>(TWinControl::FindControl(window));
}

void TLazVirtualStringTree::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // The distance must exceed the system's drag size in one direction: with a size of 4, a move
    // of 4 pixels does nothing and one of 5 starts the drag. The focused node is the one dragged,
    // since the press has just focused it.
    if (FMaybeDrag && !FDragging && shift.Contains(TShiftStateEnum::ssLeft) &&
        (std::abs(x - FDragStart.X) > GetSystemMetrics(SM_CXDRAG) ||
         std::abs(y - FDragStart.Y) > GetSystemMetrics(SM_CYDRAG)) &&
        FocusedNode()) {
        FDragging = true;
        FDragNode = FocusedNode();
    }
    if (FDragging) {
        POINT screen{x, y};
        ::ClientToScreen(Handle(), &screen);
        TLazVirtualStringTree* over = TreeAtScreenPoint(screen);
        // The tree being left clears its mark and its timer before the next one is asked.
        if (FDragOverTree && FDragOverTree != over)
            FDragOverTree->DragLeave();
        FDragOverTree = over;
        std::uint32_t effect = DROPEFFECT_NONE;
        bool accepted = false;
        if (over) {
            POINT client = screen;
            ::ScreenToClient(over->Handle(), &client);
            accepted = over->DragOverAt(*this, {client.x, client.y}, shift, TDragState::dsDragMove,
                                        effect);
        }
        ::SetCursor(LoadCursorW(nullptr, accepted ? IDC_ARROW : IDC_NO));
        // Hints and hot tracking stay off during a drag.
        return;
    }
    if (ShowHint && HintMode != TVTHintMode::hmDefault) {
        PVirtualNode node = GetNodeAtPoint({x, y});
        const int column = Header.Columns.ColumnAt(x + OffsetX());
        // Hover tracking reports once per request, so it is asked for again only on entering
        // another cell. Asking on every move would keep restarting the wait.
        if (node != FHintNode || column != FHintColumn) {
            HideHint();
            FHintNode = node;
            FHintColumn = column;
            TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, Handle(), HOVER_DEFAULT};
            TrackMouseEvent(&track);
        }
    }
    // The header is not part of any row, so nothing is hot while the pointer is over it.
    PVirtualNode hot = y >= Header.VisibleHeight() ? GetNodeAtPoint({x, y}) : nullptr;
    if (hot != FHotNode && TreeOptions.PaintOptions.Contains(TVTPaintOption::toHotTrack)) {
        // Both rows need repainting, the old one to lose the hot look and the new one to gain it.
        InvalidateNode(FHotNode);
        FHotNode = hot;
        InvalidateNode(FHotNode);
    }
}

// Runs on the tree under the pointer, with source being the tree where the drag began; they can be
// the same. MouseMove and EndDrag both call it, and the result says whether a drop here would be
// taken.
bool TLazVirtualStringTree::DragOverAt(TLazVirtualStringTree& source, TPoint client,
                                       TShiftState shift, TDragState state, std::uint32_t& effect) {
    PVirtualNode node = GetNodeAtPoint(client);
    if (node != FDropTargetNode) {
        InvalidateNode(FDropTargetNode);
        FDropTargetNode = node;
        FDropMode = node ? TDropMode::dmOnNode : TDropMode::dmNowhere;
        // A collapsed node that the drag rests on opens after a moment.
        KillTimer(Handle(), DropExpandTimer);
        // Moving to another node gives up the wait for the previous one, so only a node the drag
        // rests on for the full second opens.
        FExpandCandidate = nullptr;
        if (node && node->FirstChild && !node->Expanded &&
            TreeOptions.AutoOptions.Contains(TVTAutoOption::toAutoDropExpand)) {
            FExpandCandidate = node;
            SetTimer(Handle(), DropExpandTimer, DropExpandDelay, nullptr);
        }
    }
    // Only the suggestion for the handler: a move if the source permits it, otherwise a copy.
    effect =
        source.DragOperations.Contains(TDragOperation::doMove) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    bool accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, &source, shift, state, client, FDropMode, effect, accept);
    FDragAccepted = accept && effect != DROPEFFECT_NONE;
    // Repainted on every call, because the handler can change its answer while the pointer stays
    // on the same node.
    InvalidateNode(FDropTargetNode);
    return FDragAccepted;
}

// Also called by the OLE drop target and when no drag is active, so it must work from any state.
// The row is invalidated before its pointer is cleared, since afterwards it could no longer be
// found.
void TLazVirtualStringTree::DragLeave() {
    if (HandleAllocated())
        KillTimer(Handle(), DropExpandTimer);
    FExpandCandidate = nullptr;
    InvalidateNode(FDropTargetNode);
    FDropTargetNode = nullptr;
    FDropMode = TDropMode::dmNowhere;
    FDragAccepted = false;
}

// Ends a drag without a drop. The target tree is told first, while FDragOverTree still names it.
void TLazVirtualStringTree::CancelDrag() {
    if (FDragOverTree)
        FDragOverTree->DragLeave();
    FDragOverTree = nullptr;
    FDragging = FMaybeDrag = false;
    FDragNode = nullptr;
}

void TLazVirtualStringTree::EndDrag(TPoint client, TShiftState shift) {
    // The drag state is moved to locals and cleared before any handler runs. A handler that opens
    // a dialog or changes the mouse capture then finds no drag in progress, and WM_CAPTURECHANGED
    // does not cancel it halfway.
    TLazVirtualStringTree* target = FDragOverTree;
    PVirtualNode dragged = FDragNode;
    FDragging = FMaybeDrag = false;
    FDragOverTree = nullptr;
    FDragNode = nullptr;
    if (!target)
        return;
    POINT screen{client.X, client.Y};
    ::ClientToScreen(Handle(), &screen);
    POINT at = screen;
    ::ScreenToClient(target->Handle(), &at);
    std::uint32_t effect = DROPEFFECT_NONE;
    // Asked again at the release point, so the drop uses a node and effect that are current.
    const bool accepted =
        target->DragOverAt(*this, {at.x, at.y}, shift, TDragState::dsDragMove, effect);
    // The node is removed below only after this handler has run, so the handler can still read it
    // from the source tree.
    if (accepted && target->OnDragDrop)
        target->OnDragDrop(target, this, nullptr, shift, {at.x, at.y}, effect, target->FDropMode);
    target->DragLeave();
    // A node moved onto another tree goes from this one; a move inside one tree is the drop
    // handler's own work.
    if (accepted && effect == DROPEFFECT_MOVE && target != this && dragged &&
        TreeOptions.AutoOptions.Contains(TVTAutoOption::toAutoDeleteMovedNodes))
        DeleteNode(dragged);
}

void TLazVirtualStringTree::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The release that ends a drag goes no further here, so it neither clicks a header nor opens a
    // menu.
    if (FDragging && button == TMouseButton::mbLeft) {
        EndDrag({x, y}, shift);
        TCustomControl::MouseUp(button, shift, x, y);
        return;
    }
    FMaybeDrag = false;
    // Both marks are reset before the click handler runs, wherever the button was released.
    if (FHeaderDownColumn != InvalidColumn) {
        const int down = FHeaderDownColumn;
        FHeaderDownColumn = InvalidColumn;
        Header.PressedColumn = NoColumn;
        Invalidate();
        const int column =
            y < Header.VisibleHeight() ? Header.Columns.ColumnAt(x + OffsetX()) : InvalidColumn;
        // A click needs press and release on the same clickable column. Moving off the header
        // before letting go gives InvalidColumn and cancels it.
        if (column == down && column >= 0 &&
            Header.Columns[column].Options.Contains(TVTColumnOption::coAllowClick) && OnHeaderClick)
            OnHeaderClick(&Header, TVTHeaderHitInfo{column, button, shift});
    }
    TCustomControl::MouseUp(button, shift, x, y);
    if (button == TMouseButton::mbRight && PopupMenu && PopupMenu->AutoPopup &&
        y >= Header.VisibleHeight()) {
        POINT p{x, y};
        ::ClientToScreen(Handle(), &p);
        PopupMenu->Popup(p.x, p.y);
    }
}

void TLazVirtualStringTree::DblClick() {
    // The double click's own press, which the window handed to MouseDown just before.
    const TPoint p = FLastMouseDown;
    // The header has no double-click action here.
    if (p.Y < Header.VisibleHeight())
        return;
    PVirtualNode node = GetNodeAtPoint(p);
    // Only the row part toggles. On the button or check box the first press has already acted.
    if (node && HitPart(node, p.X) == THitPart::Row &&
        TreeOptions.MiscOptions.Contains(TVTMiscOption::toToggleOnDblClick) && node->FirstChild)
        SetExpanded(node, !node->Expanded);
    TCustomControl::DblClick();
}

// ---- Keyboard ----

void TLazVirtualStringTree::KeyDown(std::uint16_t key, TShiftState shift) {
    // Escape during a drag is used up here, so the key handler does not take it as a command.
    if (FDragging && key == VK_ESCAPE) {
        CancelDrag();
        return;
    }
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    // A handler that sets the key to 0 has consumed it, and the built-in navigation is skipped.
    if (key != 0)
        HandleNavigationKey(key, shift);
}

// Messages that are fully handled return at once; those that break also go to the base class for
// its own work.
LRESULT TLazVirtualStringTree::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        // Keeps a dialog from taking the arrow keys for moving between controls. Tab is not
        // requested, so it still leaves the tree.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        KeyDown(static_cast<std::uint16_t>(wParam), KeyboardShiftState());
        return 0;
    case WM_CHAR: {
        const auto ch = static_cast<wchar_t>(wParam);
        // Typed characters feed the incremental search. Control characters are dropped apart from
        // backspace, which is passed on as an editing key.
        if (ch >= 0x20 || ch == 0x08) {
            std::string text;
            if (ch == 0x08)
                text = "\b";
            else if (ch < 0xD800 || ch > 0xDFFF)
                AppendUtf8(text, char32_t(ch));
            // Surrogate halves leave text empty and are not searched for. UpdateWindow paints at
            // once, so the found row shows even during fast typing.
            if (!text.empty() && TypeSearchText(text, GetTickCount64()))
                UpdateWindow(Handle());
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Selection colours and the focus rectangle depend on the focus, so they change with it.
        Invalidate();
        break;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        // Three rows a notch, as Windows sets it by default.
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // A full notch of 120 with 3 lines and rows of 18 moves 120 * 3 * 18 / 120 = 54 pixels.
        // Multiplying before dividing lets a half notch of 60 still move 27.
        SetOffsetY(OffsetY() - delta * int(lines) * DefaultNodeHeight() / WHEEL_DELTA);
        return 0;
    }
    case WM_SIZE: {
        // The base class handles the new size first, so the scroll bars and then the OnResize
        // handler work with current measurements.
        const LRESULT result = TCustomControl::WndProc(msg, wParam, lParam);
        UpdateScrollBars();
        if (OnResize)
            OnResize(this);
        return result;
    }
    case WM_TIMER:
        if (wParam == DropExpandTimer) {
            // Windows timers repeat until stopped; this one is meant to fire once.
            KillTimer(Handle(), DropExpandTimer);
            // The node opens only if the drag is still on it.
            if (FExpandCandidate && FExpandCandidate == FDropTargetNode)
                SetExpanded(FExpandCandidate, true);
            FExpandCandidate = nullptr;
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // If another window takes the mouse, the button release may never arrive here, so the drag
        // is given up.
        if (FDragging && reinterpret_cast<HWND>(lParam) != Handle())
            CancelDrag();
        break;
    case WM_MOUSEHOVER:
        ShowCellHint({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_MOUSELEAVE:
        HideHint();
        // Forgetting the cell lets the hint appear again when the pointer comes back to the same
        // one.
        FHintNode = nullptr;
        FHintColumn = InvalidColumn;
        if (FHotNode) {
            InvalidateNode(FHotNode);
            FHotNode = nullptr;
        }
        break;
    case WM_SETCURSOR:
        // Returning TRUE stops the default handling from replacing the cursor that MouseMove chose
        // to show whether a drop is accepted.
        if (FDragging)
            return TRUE;
        break;
    case WM_DESTROY:
        if (FDropTarget)
            RevokeDragDrop(Handle());
        break;
    default:
        break;
    }
    return TCustomControl::WndProc(msg, wParam, lParam);
}
