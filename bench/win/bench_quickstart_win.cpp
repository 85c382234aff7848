// The Quick Start window timed from the hot key's message to the window shown and painted with
// its list filled: the launcher's main form and Quick Start window as the program creates them,
// ownEntries entries in the configuration beside this program, and a Start menu of
// startMenuEntries links that the first showing scans (their icons extracted once and cached,
// as on a user's second and later showings). Against it, a form of the same size with two empty
// trees, shown and painted. Both pages are timed: the launcher's own entries, and the Start
// menu page with every row.
#include "app/applist.h"
#include "app/dlg_quickstart.h"
#include "app/main.h"
#include "app/myglobal.h"
#include "app/startmenu.h"
#include "bench/tree_entries.h"
#include "bench/win/bench_win.h"
#include "controls/VzSystemHotkey.h"
#include "controls/VzTree.h"
#include "platform/forms/forms.h"
#include "platform/sysutils.h"
#include "platform/vtree/VirtualTrees.h"
#include "util/mytool_files.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* BenchStartMenu = "C:\\Driftpad Bench Start Menu";

// A Start menu of links in folders, each link pointing at this program (which has an icon).
class TBenchStartMenu : public TStartMenuSystem {
public:
    explicit TBenchStartMenu(int count) : FEntries(BenchEntries(count)) {}

    std::vector<TStartMenuEntry> ListFolder(const std::string& folder) override {
        std::vector<TStartMenuEntry> out;
        if (folder == BenchStartMenu) {
            std::string last;
            for (const TBenchEntry& e : FEntries)
                if (e.Folder != last) {
                    out.push_back({e.Folder, true, 0});
                    last = e.Folder;
                }
            return out;
        }
        const std::string name = folder.substr(folder.find_last_of('\\') + 1);
        for (const TBenchEntry& e : FEntries)
            if (e.Folder == name)
                out.push_back({e.Name + ".lnk", false, 0x5A210000});
        return out;
    }
    std::optional<TFolderIdentity> FolderIdentity(const std::string&) override {
        return std::nullopt;
    }
    std::string ReadLinkTarget(const std::string&) override { return ProgramFilePath(); }
    std::string SpecialFolder(int csidl) override { return csidl == 11 ? BenchStartMenu : ""; }
    std::vector<std::string> UninstallStrings(bool) override { return {}; }

private:
    std::vector<TBenchEntry> FEntries;
};

class TEmptyForm : public TForm {
public:
    using TForm::TForm;
    std::string ClassName() const override { return "TEmptyForm"; }
};

// The configuration beside this program: count entries in folders, each starting this program.
void WriteConfig(int count) {
    DeleteFileIfExists(TAppList::GetConfigFileName());
    DeleteFileIfExists(TAppList::GetWinCacheFileName());
    TAppList list;
    for (const TBenchEntry& e : BenchEntries(count)) {
        TAppListItem* item = list.AddItem();
        item->SetNodePath(e.Path());
        item->exe = ProgramFilePath();
    }
    list.SaveConfig(TConfigSave::Explicit);
}

// The hot key pressed: its message to the hot key's window, then the first paint.
double ShowByHotKey() {
    const double ms = Milliseconds([] {
        SendMessageW(frmMain->VzHotKeyPrograms1->WindowHandle(), WM_HOTKEY, 0, 0);
        PaintNow(frmQuickStart->Handle());
        Pump();
    });
    frmQuickStart->ActionCloseExecute(nullptr);
    Pump();
    return ms;
}

double ShowEmptyForm(TEmptyForm& form) {
    const double ms = Milliseconds([&] {
        form.Show();
        SetForegroundWindow(form.Handle());
        PaintNow(form.Handle());
        Pump();
    });
    form.Hide();
    Pump();
    return ms;
}

// A form of the Quick Start window's size with two empty trees, one above the other.
TEmptyForm* CreateEmptyForm() {
    TEmptyForm* form = CreateForm<TEmptyForm>(nullptr);
    form->SetBounds(frmQuickStart->Left(), frmQuickStart->Top(), frmQuickStart->Width(),
                    frmQuickStart->Height());
    for (int i = 0; i < 2; ++i) {
        auto* vt = new TLazVirtualStringTree(form);
        vt->SetParent(form);
        vt->SetBounds(0, i * form->ClientHeight() / 2, form->ClientWidth(),
                      form->ClientHeight() / 2);
        vt->Header.Columns.Add().Text = "Name";
        auto* tree = new TVzTree(form);
        tree->SetVT(vt);
        tree->SetShowHeader(false);
        tree->Loaded();
    }
    return form;
}

void Report(const char* name, double ms, const char* what, int repetitions) {
    std::printf("%-37s %9.2f ms  (%s, median of %d)\n", name, ms, what, repetitions);
}

} // namespace

void RunQuickStartBench(int ownEntries, int startMenuEntries, int repetitions) {
    WriteConfig(ownEntries);
    Application->CreateForm(frmMain);
    Application->CreateForm(frmQuickStart);
    frmQuickStart->SetStartMenuSystem(std::make_unique<TBenchStartMenu>(startMenuEntries));
    frmMain->Show();
    for (int i = 0; i < 500 && !frmMain->ActivatedOnce(); ++i) {
        Pump();
        Sleep(10);
    }
    Pump();
    TEmptyForm* empty = CreateEmptyForm();
    // The first showing of each page fills its caches: the Start menu scan and its icons.
    std::vector<double> own, all, none;
    for (const char* tab : {"kelvo", "all"}) {
        AppSettings->QuickStartTab = tab;
        ShowByHotKey();
        for (int r = 0; r < repetitions; ++r)
            (std::string(tab) == "all" ? all : own).push_back(ShowByHotKey());
    }
    ShowEmptyForm(*empty);
    for (int r = 0; r < repetitions; ++r)
        none.push_back(ShowEmptyForm(*empty));

    const std::string ownText = std::to_string(ownEntries) + " own rows";
    const std::string allText = std::to_string(ownEntries + startMenuEntries) + " rows";
    const double a = Median(own), b = Median(all), e = Median(none);
    Report("BM_QuickStartShow_Own/own-page", a, ownText.c_str(), repetitions);
    Report("BM_QuickStartShow_Own/start-menu-page", b, allText.c_str(), repetitions);
    Report("BM_QuickStartShow_EmptyForm", e, "two empty trees", repetitions);
    std::printf("Own page / EmptyForm                  %9.3f\n", a / e);
    std::printf("Start menu page / EmptyForm           %9.3f\n", b / e);
    std::fflush(stdout);
    Free(empty);
    // The launcher's windows go before the program's static objects do.
    Free(frmQuickStart);
    frmQuickStart = nullptr;
    Free(frmMain);
    frmMain = nullptr;
    DeleteFileIfExists(TAppList::GetConfigFileName());
    DeleteFileIfExists(TAppList::GetWinCacheFileName());
}
