// Windows paths timed under Wine. Filling a shown tree: n entries by AddPath into a tree component
// on the screen, against the same nodes put into the system's tree view (SysTreeView32) of the same
// size with TreeView_InsertItem. Each fill runs inside its update bracket (BeginUpdate/EndUpdate,
// WM_SETREDRAW) and ends with the first paint. The tray menu's handle: the HMENU that the popup
// shows for n entries (half at the top level, half in folders), against plain AppendMenuW of
// the same tree. The Quick Start window from the hot key to its painted lists, against an empty
// form (bench_quickstart_win.cpp). Prints one line per case with the median of the repetitions,
// and the ratios.
//
//   driftpad_bench_win [--entries=N] [--repetitions=N]
#include "app/myglobal.h"
#include "bench/tree_entries.h"
#include "bench/win/bench_win.h"
#include "controls/VzTree.h"
#include "controls/componentseams.h"
#include "controls/mySkinMenu.h"
#include "diagnostics/uMyExcept.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyWinCallstack.h"
#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/text.h"
#include "util/mytool_startup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

class TBenchForm : public TForm {
public:
    using TForm::TForm;
    std::string ClassName() const override { return "TBenchForm"; }
};

double FillOwn(TBenchForm& form, const std::vector<TBenchEntry>& entries) {
    auto* vt = new TLazVirtualStringTree(&form);
    vt->SetParent(&form);
    vt->SetBounds(0, 0, 400, 500);
    vt->Header.Columns.Add().Text = "Name";
    auto* tree = new TVzTree(&form);
    tree->SetVT(vt);
    tree->SetTreeViewStyle(true);
    tree->SetShowHeader(false);
    tree->Loaded();
    Pump();
    const double ms = Milliseconds([&] {
        tree->BeginUpdate();
        for (const TBenchEntry& e : entries)
            tree->AddPath(e.Path(), "Start Menu", 1, nullptr);
        tree->EndUpdate();
        UpdateWindow(vt->Handle());
    });
    Free(tree);
    Free(vt->Parent() != &form ? static_cast<TComponent*>(vt->Parent()) : vt);
    return ms;
}

double FillSystemTreeView(TBenchForm& form, const std::vector<TBenchEntry>& entries) {
    HWND view =
        CreateWindowExW(0, WC_TREEVIEWW, L"",
                        WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 0,
                        0, 400, 500, form.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
    const auto insert = [view](HTREEITEM parent, const std::string& text) {
        const std::wstring caption = Utf8ToWide(text);
        TVINSERTSTRUCTW item{};
        item.hParent = parent;
        item.hInsertAfter = TVI_LAST;
        item.item.mask = TVIF_TEXT;
        item.item.pszText = const_cast<wchar_t*>(caption.c_str());
        return TreeView_InsertItem(view, &item);
    };
    const double ms = Milliseconds([&] {
        SendMessageW(view, WM_SETREDRAW, FALSE, 0);
        // The system's tree has no look-up by caption: the folders are kept in a map.
        std::unordered_map<std::string, HTREEITEM> folders;
        HTREEITEM root = insert(TVI_ROOT, "Start Menu");
        for (const TBenchEntry& e : entries) {
            auto it = folders.find(e.Folder);
            if (it == folders.end())
                it = folders.emplace(e.Folder, insert(root, e.Folder)).first;
            insert(it->second, e.Name);
        }
        TreeView_Expand(view, root, TVE_EXPAND);
        SendMessageW(view, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(view, nullptr, TRUE);
        UpdateWindow(view);
    });
    DestroyWindow(view);
    return ms;
}

// A menu of count entries, half at the top level, half in folders of ten.
void FillMenu(TPopupMenu& menu, TComponent& owner, int count) {
    TMenuItem* folder = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* item = new TMenuItem(&owner);
        item->Caption = BenchCaption("Entry", i);
        item->ImageIndex = 2;
        if (i % 2 == 0) {
            menu.Items()->Add(item);
            continue;
        }
        if (!folder || folder->Count() == 10) {
            folder = new TMenuItem(&owner);
            folder->Caption = BenchCaption("Folder", i);
            menu.Items()->Add(folder);
        }
        folder->Add(item);
    }
}

double MenuHandleOwn(const TPopupMenu& menu) {
    return Milliseconds([&] {
        std::vector<TMenuItem*> commands;
        DestroyMenu(BuildPopupMenuHandle(menu, commands));
    });
}

void AppendPlain(HMENU handle, const TMenuItem& parent, UINT& id) {
    for (const TMenuItem* item : parent.Items()) {
        const std::wstring caption = Utf8ToWide(item->Caption);
        if (item->Count() > 0) {
            HMENU sub = CreatePopupMenu();
            AppendPlain(sub, *item, id);
            AppendMenuW(handle, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                        caption.c_str());
        } else {
            AppendMenuW(handle, MF_STRING, ++id, caption.c_str());
        }
    }
}

double MenuHandleAppendMenu(const TPopupMenu& menu) {
    return Milliseconds([&] {
        HMENU handle = CreatePopupMenu();
        UINT id = 0;
        AppendPlain(handle, *menu.Items(), id);
        DestroyMenu(handle);
    });
}

int Option(int argc, wchar_t** argv, const wchar_t* name, int fallback) {
    const std::size_t length = wcslen(name);
    for (int i = 1; i < argc; ++i)
        if (wcsncmp(argv[i], name, length) == 0)
            return _wtoi(argv[i] + length);
    return fallback;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int count = Option(argc, argv, L"--entries=", 10000);
    const int repetitions = std::max(1, Option(argc, argv, L"--repetitions=", 5));
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&init);
    static TApplication application;
    static TScreen screen;
    Application = &application;
    Screen = &screen;
    // The program's own start-up, for the launcher's windows timed last: the diagnostics
    // first (the main form's crash handler warns without the stack walker's start).
    InitTrace();
    MyWinCallstack_Initialize();
    EnsureMyExcept();
    UtilityStartup();
    InstallComponentSeams();
    MyGlobalStartup();
    Application->Initialize();
    TBenchForm* form = CreateForm<TBenchForm>(nullptr);
    form->SetBounds(20, 20, 420, 540);
    form->Show();
    Pump();
    const std::vector<TBenchEntry> entries = BenchEntries(count);
    std::vector<double> own, system;
    for (int r = 0; r < repetitions; ++r) {
        own.push_back(FillOwn(*form, entries));
        system.push_back(FillSystemTreeView(*form, entries));
    }
    const double a = Median(own), b = Median(system);
    std::printf("BM_TreeFillWin_Own          %9.2f ms  (%d entries, median of %d)\n", a, count,
                repetitions);
    std::printf("BM_TreeFillWin_SysTreeView  %9.2f ms  (%d entries, median of %d)\n", b, count,
                repetitions);
    std::printf("Own / SysTreeView           %9.3f\n", a / b);

    auto* menu = new TPopupMenu(form);
    menu->OwnerDraw = true;
    FillMenu(*menu, *form, count);
    AttachMenuSkin(*form, false); // owner-drawn, as the tray menu is
    std::vector<double> ownMenu, plainMenu;
    for (int r = 0; r < repetitions; ++r) {
        ownMenu.push_back(MenuHandleOwn(*menu));
        plainMenu.push_back(MenuHandleAppendMenu(*menu));
    }
    const double m = Median(ownMenu), n = Median(plainMenu);
    std::printf("BM_TrayMenuHmenu_Own        %9.2f ms  (%d entries, median of %d)\n", m, count,
                repetitions);
    std::printf("BM_TrayMenuHmenu_AppendMenu %9.2f ms  (%d entries, median of %d)\n", n, count,
                repetitions);
    std::printf("Own / AppendMenu            %9.3f\n", m / n);
    Free(form);
    RunQuickStartBench(count / 10, count / 2, repetitions);
    RunProfilerBench(repetitions);
    RunLogMemoBench(count, repetitions);
    RunHtmlViewBench(repetitions);
    return 0;
}
