// The tree component on a real screen: a tree-view-style tree (images, dotted lines, buttons,
// hidden header, long enough to scroll) and a grid (shown header with its sort glyph, markup,
// progress and image cells, check boxes, mark lines, a selected row), saved as screenshots under
// <build>/screenshots; then driven by posted mouse and key messages as a user would drive it:
// clicks, double clicks, expanding, the navigation keys, typed search, header sorting, the
// right-click menu, the wheel, a folder dragged onto another, and files dropped from outside.
#include "controls/VzTree.h"
#include "platform/forms/formfile.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/forms/streaming.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

// A failed save is a non-fatal expectation, so the test goes on to its other checks and reports
// which shot failed.
void SaveShot(HWND window, const std::string& name) {
    EXPECT_TRUE(SaveClientAreaPng(window, TREE_SCREENSHOTS, name)) << name;
}

// Posted messages only wait in the queue until this runs. The sleep between rounds gives timers
// and follow-up messages time to come due, so a check made right after a post without a pump would
// read the old state.
void Pump(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
}

// Packs a point as mouse messages carry it, x in the low word and y in the high word; the drag
// test takes y back out with HIWORD.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// One tree on a form of its own, driven by one component.
class TreeFixture : public ::testing::Test {
protected:
    // Everything is created with Form as its owner, and TearDown frees just the form. The derived
    // fixtures call this first and then Load, which needs both VT and Tree.
    void SetUp() override {
        EnsureTestApplication();
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(40, 40, 420, 300);
        Images = new TImageList(Form);
        Images->SetName("Images");
        for (LPCWSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_ERROR})
            Images->AddIcon(LoadIconW(nullptr, id));
        VT = new TLazVirtualStringTree(Form);
        VT->SetName("VT");
        VT->SetParent(Form);
        VT->SetBounds(10, 10, 380, 240);
        VT->Images = Images;
        Tree = new TVzTree(Form);
        Tree->SetName("VzTree1");
        Tree->SetVT(VT);
    }
    void TearDown() override { Free(Form); }

    // The columns and the style are set before Loaded, and the window is shown last. Header,
    // sorting and check box options are set by the derived fixtures before they call this, so they
    // are in place when Loaded runs. The width of 120 is a start value that Grid replaces
    // afterwards.
    void Load(std::initializer_list<const char*> columns, bool treeViewStyle) {
        for (const char* text : columns) {
            TVirtualTreeColumn& c = VT->Header.Columns.Add();
            c.Text = text;
            c.Width = 120;
        }
        Tree->SetTreeViewStyle(treeViewStyle);
        Tree->Loaded();
        Form->Show();
        Pump();
    }
    HWND Window() { return VT->Handle(); }
    // The centre of a node's row in the tree's client coordinates.
    LPARAM RowPoint(PVirtualNode node, int x = 60) {
        // The rectangle holds for the moment of the call: expanding, sorting or scrolling moves
        // rows, so a point is taken anew for each click. x does not follow the node's indentation,
        // which is why tests pass a larger one to land on the text of nested rows.
        const TRect r = VT->GetDisplayRect(node);
        return At(x, (r.Top + r.Bottom) / 2);
    }
    // Both messages are queued before the pump, so the release is already waiting when the press
    // is handled. The press names its button as held; the release carries 0 because no button is
    // down any more.
    void Click(LPARAM at, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
        PostMessageW(Window(), down, down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, at);
        PostMessageW(Window(), up, 0, at);
        Pump();
    }
    // The two top bits of the key-up parameter say that the key was down before and is now being
    // released, as in a real key-up message.
    void Key(WPARAM key) {
        PostMessageW(Window(), WM_KEYDOWN, key, 0);
        PostMessageW(Window(), WM_KEYUP, key, 0xC0000000);
        Pump();
    }
    // The tree's window text follows the current row, so the tests read it to learn where a click,
    // a key or a search has led.
    std::string WindowText() {
        wchar_t text[256] = {};
        GetWindowTextW(Window(), text, 256);
        return WideToUtf8(text);
    }
    // Walks the items in tree order, so after a sort the captions come out in their sorted order.
    std::vector<std::string> Rows(int column = 0) {
        std::vector<std::string> out;
        for (TVzTreeItem* i = Tree->GetFirstItem(); i; i = Tree->GetNextItem(i))
            out.push_back(i->GetCaption(column));
        return out;
    }

    TTestForm* Form = nullptr;
    TImageList* Images = nullptr;
    TLazVirtualStringTree* VT = nullptr;
    TVzTree* Tree = nullptr;
};

// The settings dialog's kind of tree: folders and entries under "Start Menu".
class TreeViewStyle : public TreeFixture {
protected:
    // Header and column sizing are set before Load, the rows after it. AddPath makes the folders
    // that a path still lacks: the first path creates "Start Menu", Tools and Editor, and the next
    // one adds only "Hex viewer".
    void SetUp() override {
        TreeFixture::SetUp();
        Tree->SetShowHeader(false);
        Tree->SetAutoSizeSingleColumn(true);
        Load({"Name"}, true);
        Tree->BeginUpdate();
        for (const char* path :
             {"\\Tools\\Editor", "\\Tools\\Hex viewer", "\\Tools\\Archives\\Packer",
              "\\Tools\\Archives\\Unpacker", "\\Games\\Chess", "\\Games\\Go", "\\Web\\Search"})
            Tree->AddPath(path, "Start Menu", 1, nullptr);
        // These fourteen rows make the tree taller than its view once Letters is open, which the
        // wheel test needs.
        for (int i = 1; i <= 14; ++i)
            Tree->AddPath("\\Letters\\Letter " + std::to_string(i), "Start Menu", 2, nullptr);
        Tree->EndUpdate();
        // The group is the first item because it was created first. The folders are looked up by
        // caption as nodes and then turned into items.
        Root = Tree->GetFirstItem();
        Tools = Tree->ItemOfNode(Tree->FindChildByCaption(Root->Node, "Tools"));
        Games = Tree->ItemOfNode(Tree->FindChildByCaption(Root->Node, "Games"));
        // Image 0 marks a folder: the drag test's isFolder goes by it, while the entries were
        // added with 1 or 2.
        Tools->SetImageIndex(0);
        Games->SetImageIndex(0);
        // Each test starts from a known current row, "Start Menu".
        Tree->SelectItem(Root);
        Pump();
    }
    // These stay usable when a node is moved within the tree: the drag test reads Games->Node
    // again after the move.
    TVzTreeItem* Root = nullptr;
    TVzTreeItem* Tools = nullptr;
    TVzTreeItem* Games = nullptr;
};

TEST_F(TreeViewStyle, LooksLikeATreeView) {
    // Tools is opened first, then Archives inside it, so that the picture shows three levels below
    // each other.
    VT->SetExpanded(Tools->Node, true);
    VT->SetExpanded(Tree->FindChildByCaption(Tools->Node, "Archives"), true);
    Tree->SelectItem(Tree->ItemOfNode(Tree->FindChildByCaption(Tools->Node, "Hex viewer")));
    VT->SetFocus();
    Pump();
    SaveShot(Window(), "tree-treeview");
    EXPECT_EQ(WindowText(), "Hex viewer");
    EXPECT_FALSE(VT->Header.Options().Contains(TVTHeaderOption::hoVisible));
    // The single column fills the tree.
    EXPECT_EQ(VT->Header.Columns[0].Width, VT->Width() - GetSystemMetrics(SM_CYHSCROLL));
}

// The steps build on each other: each starts with the selection, the open folders and the scroll
// offset that the one before it left, so their order matters.
TEST_F(TreeViewStyle, ClicksKeysAndTheWheel) {
    int doubleClicks = 0;
    Tree->OnDblClick = [&](TObject*) { ++doubleClicks; };
    // A click on a folder's button opens it; a click on the row selects it.
    const TRect tools = VT->GetDisplayRect(Tools->Node);
    // The button lies in the indent step just left of the row's content, and half a step back is
    // its middle. With content starting at 40 and an indent of 20, for example, x is 30.
    const int buttonX = VT->NodeContentLeft(Tools->Node) - VT->Indent / 2;
    Click(At(buttonX, (tools.Top + tools.Bottom) / 2));
    EXPECT_TRUE(VT->Expanded(Tools->Node));
    Click(RowPoint(Games->Node, 90));
    EXPECT_EQ(Tree->GetSelectedItem(), Games);
    EXPECT_EQ(WindowText(), "Games");
    // A double click on a folder's row toggles it and reports the double click.
    PostMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(Games->Node, 90));
    PostMessageW(Window(), WM_LBUTTONUP, 0, RowPoint(Games->Node, 90));
    // Windows makes this message only out of real mouse input, not out of two posted presses, so
    // it is posted in place of the second press.
    PostMessageW(Window(), WM_LBUTTONDBLCLK, MK_LBUTTON, RowPoint(Games->Node, 90));
    PostMessageW(Window(), WM_LBUTTONUP, 0, RowPoint(Games->Node, 90));
    Pump();
    // The single click before only selected Games and left it closed, so one toggle leaves it
    // open.
    EXPECT_TRUE(VT->Expanded(Games->Node));
    EXPECT_EQ(doubleClicks, 1);
    // The keys: Down, Right into a folder, Left back to it, End, Home.
    Key(VK_DOWN);
    EXPECT_EQ(WindowText(), "Chess");
    // On an entry without children Left goes to the parent; on the open folder the next Left
    // closes it and the selection stays.
    Key(VK_LEFT);
    EXPECT_EQ(WindowText(), "Games");
    Key(VK_LEFT);
    EXPECT_FALSE(VT->Expanded(Games->Node));
    Key(VK_RIGHT);
    EXPECT_TRUE(VT->Expanded(Games->Node));
    // End goes to the last visible row. Letters is still closed, so that is the folder itself and
    // not "Letter 14".
    Key(VK_END);
    EXPECT_EQ(WindowText(), "Letters");
    Key(VK_HOME);
    EXPECT_EQ(WindowText(), "Start Menu");
    // A form's key handler runs first and may take a key.
    std::vector<WPARAM> seen;
    // The key comes by reference, and setting it to 0 takes it away from the tree. The handler
    // notes the key before that, so the list also shows the keys that were taken.
    Tree->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) {
        seen.push_back(key);
        if (key == VK_DELETE || key == VK_DOWN)
            key = 0;
    };
    Key(VK_DOWN);
    Key(VK_DELETE);
    EXPECT_EQ(seen, (std::vector<WPARAM>{VK_DOWN, VK_DELETE}));
    // Had the tree still handled Down, the current row would have moved off "Start Menu".
    EXPECT_EQ(WindowText(), "Start Menu");
    // The wheel scrolls the long list.
    VT->SetExpanded(Tree->FindChildByCaption(Root->Node, "Letters"), true);
    Pump();
    // Without more rows than fit the view there would be nothing to scroll, and the offset check
    // below would say nothing about the wheel.
    ASSERT_GT(VT->RowsHeight(), VT->ViewHeight());
    // Unlike the other mouse messages, the wheel message carries screen coordinates, so the client
    // point is converted first.
    POINT screen{50, 50};
    ClientToScreen(Window(), &screen);
    // A negative delta turns the wheel towards the user, which scrolls down; this is one notch.
    PostMessageW(Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), At(screen.x, screen.y));
    Pump();
    // One notch moves three rows. The offset started at 0, as Home had gone to the top; with rows
    // 18 pixels high it would now be 54.
    EXPECT_EQ(VT->OffsetY(), 3 * VT->DefaultNodeHeight());
    // The scroll bar has to agree with the tree's own offset, in the same pixel units.
    SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(Window(), SB_VERT, &info);
    EXPECT_EQ(info.nPos, VT->OffsetY());
}

// The characters are posted in two batches that form one search text: "le" finds "Letters", and
// with "tter 1" added the text is "letter 1". Case does not count, and "Letter 1" is found ahead
// of "Letter 10" to "Letter 14", which begin the same way.
TEST_F(TreeViewStyle, TypedTextFindsTheRow) {
    Tree->SetIncrementalSearch(0);
    for (const wchar_t ch : std::wstring(L"le"))
        PostMessageW(Window(), WM_CHAR, ch, 0);
    Pump();
    EXPECT_EQ(WindowText(), "Letters");
    for (const wchar_t ch : std::wstring(L"tter 1"))
        PostMessageW(Window(), WM_CHAR, ch, 0);
    Pump();
    EXPECT_EQ(WindowText(), "Letter 1");
    EXPECT_TRUE(VT->Expanded(Tree->FindChildByCaption(Root->Node, "Letters")))
        << "a match inside a closed folder opens it";
}

// An open popup menu runs its own message loop, so the pump inside Click does not return until the
// menu closes. The timer that reads and answers the menu must therefore be set before the click.
TEST_F(TreeViewStyle, RightClickSelectsAndOpensThePopupMenu) {
    auto* menu = new TPopupMenu(Form);
    for (const char* caption : {"Edit", "New application", "-", "Delete"}) {
        auto* item = new TMenuItem(Form);
        item->Caption = caption;
        menu->Items()->Add(item);
    }
    std::string clicked;
    menu->Items()->Items()[0]->OnClick = [&](TObject*) { clicked = "Edit"; };
    VT->PopupMenu = menu;
    // While the menu tracks, a timer reads its items and chooses the first.
    static std::vector<std::string> shown;
    // The list is static because the timer callback can capture nothing; clearing it keeps rows of
    // an earlier run in the same process out.
    shown.clear();
    // Without a window the system picks the timer's id and hands it to the callback, which kills
    // the timer at once so that it fires a single time.
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        HWND popup = FindWindowW(L"#32768", nullptr);
        HMENU h = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
        // A missing popup gives a null menu handle and the loop does not run; the list then stays
        // empty and the comparison below fails.
        for (int i = 0; h && i < GetMenuItemCount(h); ++i) {
            wchar_t text[64] = {};
            GetMenuStringW(h, UINT(i), text, 64, MF_BYPOSITION);
            shown.push_back(WideToUtf8(text));
        }
        if (popup) {
            // Down highlights the first item and Return chooses it, which also closes the menu and
            // lets the test go on.
            PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
        }
    });
    Click(RowPoint(Games->Node, 90), WM_RBUTTONDOWN, WM_RBUTTONUP);
    // The extra rounds leave time for the chosen item's command to arrive after the menu has
    // closed.
    Pump(20);
    EXPECT_EQ(Tree->GetSelectedItem(), Games);
    // The item with the caption "-" became a separator, which has no text and so reads as an empty
    // string.
    EXPECT_EQ(shown, (std::vector<std::string>{"Edit", "New application", "", "Delete"}));
    EXPECT_EQ(clicked, "Edit");
}

TEST_F(TreeViewStyle, TheHintOfTheRowUnderTheMouse) {
    Tree->SetShowHint(true);
    // Rows other than Games leave the hint as it came, and that is how a row says it has none.
    Tree->OnGetHint = [](TObject*, TVzTreeItem* e, int, std::string& hint) {
        if (e->GetCaption(0) == "Games")
            hint = "Hint of " + e->GetCaption(0);
    };
    // A tooltip window that does not exist and one that is not visible both read as "(hidden)".
    // Otherwise the text is asked for by the tool's window and an id of 0, and is written into the
    // local buffer.
    const auto hintText = [&]() -> std::string {
        HWND tip = VT->HintWindow();
        if (!tip || !IsWindowVisible(tip))
            return "(hidden)";
        wchar_t text[128] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = Window();
        tool.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
        return WideToUtf8(text);
    };
    // The hover message normally comes once the real pointer has rested for a while. Posting it
    // directly after the move saves the wait and makes the test independent of where the pointer
    // is.
    const auto rest = [&](PVirtualNode node) {
        PostMessageW(Window(), WM_MOUSEMOVE, 0, RowPoint(node, 70));
        PostMessageW(Window(), WM_MOUSEHOVER, 0, RowPoint(node, 70));
        Pump();
    };
    rest(Games->Node);
    EXPECT_EQ(hintText(), "Hint of Games");
    rest(Tools->Node); // no hint for this row: the tooltip goes
    EXPECT_EQ(hintText(), "(hidden)");
    Tree->SetShowHint(false);
    // The handler would still supply a hint for Games, so the hidden tooltip here is due to the
    // switch alone.
    rest(Games->Node);
    EXPECT_EQ(hintText(), "(hidden)");
}

// The settings dialog's drag and drop: a folder moves onto another folder or the group; a drop
// into its own subtree is refused by the drag-over test.
TEST_F(TreeViewStyle, AFolderDraggedOntoAnotherMoves) {
    // In automatic mode the tree starts the drag itself, from a press followed by a move with the
    // button held.
    VT->DragMode = TDragMode::dmAutomatic;
    VT->DragOperations = {TDragOperation::doMove};
    // The group counts as a folder whatever its image is; other nodes need image 0, which the
    // fixture gave to Tools and Games.
    const auto isFolder = [&](PVirtualNode n) {
        TVzTreeItem* i = Tree->ItemOfNode(n);
        return i && (i == Root || i->ImageIndex == 0);
    };
    VT->OnDragOver = [&](TBaseVirtualTree* sender, TObject* source, TShiftState, TDragState, TPoint,
                         TDropMode, std::uint32_t&, bool& accept) {
        // The press at the start of a drag focuses its row, so the focused node is the one being
        // dragged. The target may be null over empty space and is tested before isFolder uses it.
        PVirtualNode target = sender->DropTargetNode();
        PVirtualNode dragged = sender->FocusedNode();
        accept = source == VT && target && isFolder(target) && target != dragged &&
                 !sender->HasAsParent(target, dragged);
    };
    int drops = 0;
    VT->OnDragDrop = [&](TBaseVirtualTree* sender, TObject*, void*, TShiftState, TPoint,
                         std::uint32_t& effect, TDropMode) {
        // The count tells a refused drop from an accepted one: after a refusal it has not changed.
        ++drops;
        effect = DROPEFFECT_MOVE;
        PVirtualNode dragged = sender->FocusedNode();
        // The dragged node becomes a child of the target, and opening the target brings it into
        // view.
        sender->MoveTo(dragged, sender->DropTargetNode());
        sender->SetExpanded(sender->DropTargetNode(), true);
    };
    const auto drag = [&](PVirtualNode from, PVirtualNode to) {
        // Both points are taken before any message is sent, while the rows are still where they
        // were.
        const LPARAM a = RowPoint(from, 90), b = RowPoint(to, 90);
        PostMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, a);
        // Four pixels right and eight down of the press: a small move that sets the drag going
        // before the pointer jumps to the target row.
        PostMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, At(94, HIWORD(a) + 8));
        PostMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, b);
        // The drag has to be under way and the target row known before the release is posted.
        Pump();
        PostMessageW(Window(), WM_LBUTTONUP, 0, b);
        Pump();
    };
    // Games onto Tools.
    drag(Games->Node, Tools->Node);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(VT->NodeParent(Games->Node), Tools->Node);
    EXPECT_EQ(Tree->GetItemPath(Games), "\\Tools\\Games");
    SaveShot(Window(), "tree-after-drag");
    // Tools into its own subtree (onto Games, now inside it): refused.
    drag(Tools->Node, Games->Node);
    // Games has image 0 and is not the dragged node, so it passes the folder test; it is the
    // subtree test that refuses this drop.
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(VT->NodeParent(Tools->Node), Root->Node);
    // Onto an entry that is no folder: refused.
    drag(Games->Node, Tree->FindChildByCaption(Tools->Node, "Editor"));
    // Editor was added with image 1, so isFolder turns it down.
    EXPECT_EQ(drops, 1);
}

// A data object holding a file list, as Explorer gives one to a drop target.
class TFileDrop final : public IDataObject {
public:
    explicit TFileDrop(const std::vector<std::wstring>& files) : FFiles(files) {}
    // Answers for the two interfaces it has and counts the reference it hands out; for others the
    // out pointer is set to null, as COM requires.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    // The count reaching 0 deletes nothing, because the object lives on the test's stack and has
    // to outlast the drop calls.
    ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }
    // Builds a new memory block on each call: a DROPFILES header, then the names, each closed by a
    // null, then one more null that ends the list. Files "a" and "bc" give 6 wide characters, so
    // 12 bytes after the header.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        std::wstring list;
        for (const auto& f : FFiles)
            list += f + L'\0';
        list += L'\0';
        const SIZE_T size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        // The block comes zeroed, so the header fields that are not set below, such as the drop
        // point, are 0.
        HGLOBAL memory = GlobalAlloc(GHND, size);
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        // The offset from the start of the block to the first name; the wide flag below tells the
        // reader that the names are UTF-16.
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
               list.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no releasing object named, the receiver owns the block, and ReleaseStgMedium frees
        // it.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // The medium is a bit mask, since a caller may accept several kinds at once; it is enough
        // that global memory is among them. GetData asks here first, so the two give the same
        // answer.
        return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK
                                                                               : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // The interface wants this field null even when the call is not implemented.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    std::vector<std::wstring> FFiles;
    ULONG FRefs = 1;
};

// Calls the tree's drop target directly, in the order OLE would: enter, over, drop. No real drag
// or pointer is needed, and the data object stands for the other program.
TEST(TreeDropTarget, FilesDroppedFromOutsideReachTheDropHandler) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    form->SetBounds(60, 60, 300, 200);
    auto* vt = new TLazVirtualStringTree(form);
    // Chosen before the tree gets its parent and its window, so that the drop target is there once
    // the form is shown.
    vt->TreeOptions.MiscOptions.Include(TVTMiscOption::toAcceptOLEDrop);
    vt->SetParent(form);
    vt->SetBounds(0, 0, 280, 180);
    auto* tree = new TVzTree(form);
    tree->SetVT(vt);
    vt->Header.Columns.Add().Text = "Name";
    tree->SetTreeViewStyle(true);
    tree->Loaded();
    // An empty path makes just the group and returns its item; the next call puts one entry below
    // it.
    TVzTreeItem* group = tree->AddPath("", "Start Menu", 0, nullptr);
    tree->AddPath("\\Entry", "Start Menu", 1, nullptr);
    form->Show();
    Pump();
    ASSERT_NE(vt->DropTarget(), nullptr);
    vt->OnDragOver = [&](TBaseVirtualTree* sender, TObject* source, TShiftState, TDragState, TPoint,
                         TDropMode, std::uint32_t&, bool& accept) {
        // A drag from outside has no source object in this program, so a null source is what tells
        // it from the tree's own drags.
        accept = !source && sender->DropTargetNode() == group->Node;
    };
    std::vector<std::string> dropped;
    vt->OnDragDrop = [&](TBaseVirtualTree*, TObject* source, void* data, TShiftState, TPoint,
                         std::uint32_t&, TDropMode) {
        EXPECT_EQ(source, nullptr);
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        auto* object = static_cast<IDataObject*>(data);
        ASSERT_EQ(object->GetData(&format, &medium), S_OK);
        auto drop = static_cast<HDROP>(medium.hGlobal);
        // This special index asks for the number of files instead of a name.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t name[MAX_PATH] = {};
            DragQueryFileW(drop, i, name, MAX_PATH);
            dropped.push_back(WideToUtf8(name));
        }
        // Frees the block that GetData allocated, so the names are copied out before this.
        ReleaseStgMedium(&medium);
    };
    TFileDrop files({L"C:\\Tools\\one.exe", L"C:\\Tools\\two.exe", L"C:\\Tools\\three.exe"});
    // The drop target takes screen coordinates, while the row rectangle is in client ones.
    const auto screenOf = [&](PVirtualNode node) {
        const TRect r = vt->GetDisplayRect(node);
        POINT p{40, (r.Top + r.Bottom) / 2};
        ClientToScreen(vt->Handle(), &p);
        return POINTL{p.x, p.y};
    };
    IDropTarget* target = vt->DropTarget();
    // Goes in as the effects the source allows and comes back as the one chosen, so it is filled
    // again before each call.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Over the entry: refused; over the group: accepted as a copy, and dropped.
    ASSERT_EQ(target->DragEnter(&files, MK_LBUTTON, screenOf(vt->GetLastVisible()), &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragOver(MK_LBUTTON, screenOf(group->Node), &effect);
    // Both copy and move were offered and no modifier key is held; the tree settles on copy for
    // files from outside.
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(&files, 0, screenOf(group->Node), &effect);
    EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\Tools\\one.exe", "C:\\Tools\\two.exe",
                                                 "C:\\Tools\\three.exe"}));
    // The drop also clears the target row, so no mark of it stays behind.
    EXPECT_EQ(vt->DropTargetNode(), nullptr);
    Free(form);
}

// The Quick Start's kind of list: a grid with a shown header, sorting and every cell kind.
class Grid : public TreeFixture {
protected:
    // Sorting and check boxes are set before Load, column widths after it, as Load gives each
    // column 120. Items keeps the order of creation however the grid is sorted, so the tests can
    // name a row by its index.
    void SetUp() override {
        TreeFixture::SetUp();
        Tree->SetAllowSort(true);
        Tree->SetShowCheckbox(true);
        Load({"Name", "Note", "Size", "Done", "Icon"}, false);
        VT->Header.Columns[0].Width = 100;
        VT->Header.Columns[1].Width = 110;
        VT->Header.Columns[2].Width = 60;
        VT->Header.Columns[2].Alignment = TAlignment::taRightJustify;
        VT->Header.Columns[3].Width = 70;
        VT->Header.Columns[4].Width = 40;
        // The values are picked for their edge cases: sizes that sort differently as text and as
        // numbers, names in mixed case, and a progress of 150 that goes beyond full.
        const char* rows[][5] = {
            {"Editor", "<b>bold</b> and <i>it</i>", "10 KB", "100", "1"},
            {"apple", "<font color=\"#0000FF\">blue</font>", "9 KB", "50", "2"},
            {"Zip", "plain", "-5", "0", "3"},
            {"banana", "<u>under</u>", "120 KB", "150", "0"},
        };
        for (const auto& row : rows) {
            TVzTreeItem* item = Tree->AddItem();
            for (int c = 0; c < 5; ++c)
                item->SetCaption(c, row[c]);
            item->CellKinds[1] = TVzTreeCellType::ctHtml;
            item->CellKinds[3] = TVzTreeCellType::ctProgress;
            item->CellKinds[4] = TVzTreeCellType::ctImage;
            Items.push_back(item);
        }
        Items[0]->Marked = true;
        Items[2]->Bold = true;
        Items[2]->FontColor = clRed;
        VT->SetCheckState(Items[1]->Node, TCheckState::csCheckedNormal);
        Pump();
    }
    // Clicks the header cell of a column.
    void ClickHeader(int column) {
        // Ten pixels inside the column's left edge, so the click falls on the header cell and not
        // on the border between two columns.
        const int x = VT->Header.Columns.ColumnLeft(column) + 10;
        Click(At(x, VT->Header.VisibleHeight() / 2));
    }
    std::vector<TVzTreeItem*> Items;
};

TEST_F(Grid, LooksLikeAGridAndSortsByItsHeader) {
    ClickHeader(2);
    // Sizes sort by their number: as plain text "10 KB" would come before "9 KB".
    EXPECT_EQ(Rows(2), (std::vector<std::string>{"-5", "9 KB", "10 KB", "120 KB"}));
    ClickHeader(2);
    EXPECT_EQ(Rows(2), (std::vector<std::string>{"120 KB", "10 KB", "9 KB", "-5"}));
    EXPECT_EQ(VT->Header.SortDirection(), TSortDirection::sdDescending);
    // Another column starts ascending again, although the last one was descending. Case does not
    // count, or "Editor" and "Zip" would stand before "apple".
    ClickHeader(0);
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"apple", "banana", "Editor", "Zip"}));
    Click(RowPoint(Items[0]->Node, 40));
    EXPECT_EQ(Tree->GetSelectedItem(), Items[0]);
    // SetUp ticked this row through the tree's check state, and the item's own field has followed
    // it.
    EXPECT_TRUE(Items[1]->Checked);
    // A click on the check box ticks it.
    Click(RowPoint(Items[2]->Node, VT->NodeContentLeft(Items[2]->Node) + 8));
    EXPECT_TRUE(Items[2]->Checked);
    Pump();
    SaveShot(Window(), "tree-grid");
    // The progress bar of 150 is full, in the bar colour, and the one of 0 only a frame.
    TBitmap shot(VT->ClientWidth(), VT->ClientHeight());
    // Has the tree paint into a bitmap, so the pixels read below do not depend on what covers the
    // window on the screen.
    SendMessageW(Window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.Canvas().Handle()),
                 PRF_CLIENT);
    const int done = VT->Header.Columns.ColumnLeft(3);
    const TRect full = VT->GetDisplayRect(Items[3]->Node);
    const TRect empty = VT->GetDisplayRect(Items[2]->Node);
    const int y = (full.Top + full.Bottom) / 2;
    // The column is 70 wide, so this point lies 9 pixels inside its right edge, where only a full
    // bar reaches; the next check looks near the left end.
    EXPECT_EQ(shot.PixelColor(done + 70 - 9, y), 0xD77800);
    EXPECT_EQ(shot.PixelColor(done + 10, y), 0xD77800);
    EXPECT_NE(shot.PixelColor(done + 30, (empty.Top + empty.Bottom) / 2), 0xD77800);
}

// Sorting follows the locale: accents sort with their letters, and punctuation as Windows
// orders it, not by code unit.
TEST_F(Grid, TextSortsAsCompareStringWOrdersIt) {
    Tree->Clear();
    // The escapes are cut off from "cole" because c is a hexadecimal digit and would be read as
    // part of the escape.
    const std::vector<std::string> names{"Zebra",
                                         "\xC3\xA9"
                                         "cole",
                                         "apple",
                                         "_under",
                                         "\xC3\x89mile",
                                         "eagle",
                                         "Ärger",
                                         "(paren)",
                                         "1st"};
    for (const std::string& name : names)
        Tree->AddItem()->SetCaption(0, name);
    ClickHeader(0);
    std::vector<std::string> expected = names;
    // The expected order is computed with the same Windows comparison under the user's own locale,
    // so the test holds whatever that locale is. The sort is stable, so equal names would keep the
    // order in which they were added.
    std::stable_sort(
        expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
            return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Utf8ToWide(a).c_str(), -1,
                                  Utf8ToWide(b).c_str(), -1) == CSTR_LESS_THAN;
        });
    EXPECT_EQ(Rows(0), expected);
    const auto position = [&](const std::string& name) {
        const auto rows = Rows(0);
        return std::find(rows.begin(), rows.end(), name) - rows.begin();
    };
    // A check that does not rest on the computed order: by code unit the accented letter would
    // come after Z.
    EXPECT_LT(position("\xC3\xA9"
                       "cole"),
              position("Zebra"))
        << "an accent sorts as its letter";
}

} // namespace

namespace {

// A form file may name the tree, its images and its menu before or after them: they are found
// once the whole form is read.
TEST(TreeFormFile, ComponentsAreFoundByNameAfterReading) {
    EnsureTestApplication();
    TFormObject desc;
    std::string error;
    // VzTree1 names VT1 before it is declared, and VT1 names Images1 before it too, while Popup1
    // is already known; both directions are covered.
    ASSERT_TRUE(ParseFormFile("object Root: TTestForm\n"
                              "  object VzTree1: TVzTree\n"
                              "    VT = VT1\n"
                              "    TreeViewStyle = True\n"
                              "    ShowHeader = False\n"
                              "    OnSelectRow = RowSelected\n"
                              "  end\n"
                              "  object Popup1: TPopupMenu\n"
                              "  end\n"
                              "  object VT1: TLazVirtualStringTree\n"
                              "    Left = 4\n"
                              "    Width = 200\n"
                              "    Height = 120\n"
                              "    Images = Images1\n"
                              "    PopupMenu = Popup1\n"
                              "    Columns = 'Name|Size'\n"
                              "    TreeOptions.AutoOptions = [toAutoSort]\n"
                              "  end\n"
                              "  object Images1: TImageList\n"
                              "  end\n"
                              "end\n",
                              desc, error))
        << error;
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    int selected = 0;
    // The handler is bound before the components are read, so the name "RowSelected" in the form
    // text can be resolved.
    form->BindHandler("RowSelected",
                      TVzTree_OnSelectRow([&](TObject*, TVzTreeItem*) { ++selected; }));
    ReadComponentTree(form, desc);
    // The cast gives null both for a missing component and for one of another class, and the
    // assertions stop the test before either is used.
    auto* tree = dynamic_cast<TVzTree*>(form->FindComponent("VzTree1"));
    auto* vt = dynamic_cast<TLazVirtualStringTree*>(form->FindComponent("VT1"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(tree->VT(), vt);
    EXPECT_EQ(vt->Images, form->FindComponent("Images1"));
    EXPECT_EQ(vt->PopupMenu, form->FindComponent("Popup1"));
    // The single string 'Name|Size' is split at the bar into two columns.
    ASSERT_EQ(vt->Header.Columns.Count(), 2);
    EXPECT_EQ(vt->Header.Columns[1].Text, "Size");
    // The component's column names are the header texts in lower case.
    EXPECT_EQ(tree->ColumnNames(), (std::vector<std::string>{"name", "size"}));
    EXPECT_TRUE(vt->TreeOptions.AutoOptions.Contains(TVTAutoOption::toAutoSort));
    // The tree now stands in the themed panel that the component put in its place.
    EXPECT_EQ(vt->Parent()->ClassName(), "TVzPanel");
    tree->SelectItem(tree->AddPath("\\A", "", 0, nullptr));
    // One selection gives one call, so neither reading the form nor adding the row had reported a
    // selection.
    EXPECT_EQ(selected, 1);
    Free(form);
}

} // namespace
