/*
 * Fills a search window with two lists, the application list's own entries and those together with
 * the Windows Start menu shortcuts, and starts the chosen row. LoadLists picks the page by the
 * check box; FillOwnList or FillAllList then brings FIndex up to date, queries it with the search
 * text and passes the rows to ShowRows. Typing repeats only the fill. The rows carry bare pointers
 * into the two entry lists plus a kind string, by which ShowDetail and RunSelectedRow cast them
 * back. FormCreate must run first, as it looks up the controls, and LoadLists works only after the
 * first FormShow.
 */
#include "app/dlg_quickstart.h"

#include "app/applist.h"
#include "app/main.h"
#include "app/myglobal.h"
#include "controls/VzCheckBox.h"
#include "controls/VzHtmLabel.h"
#include "controls/VzPageBook.h"
#include "controls/VzPanel.h"
#include "controls/VzTree.h"
#include "controls/vzProgress.h"
#include "diagnostics/uMyTrace.h"
#include "platform/forms/imglist.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "platform/vtree/VirtualTrees.h"
#include "util/myHTMLHelp.h"
#include "util/mytool_dpi.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"

TfrmQuickStart* frmQuickStart = nullptr;

namespace {

// The library's classes that the form file names: registering them here links their units
// with the window, as its form needs them.
const bool Registered = [] {
    // The lambda runs while the program's static objects are initialised, so the names are known
    // before main creates a form; the bool only gives it something to initialise.
    RegisterComponentClass<TVzCheckBox>("TVzCheckBox");
    RegisterComponentClass<TVzHtmLabel>("TVzHtmLabel");
    RegisterComponentClass<TVzPageBook>("TVzPageBook");
    RegisterComponentClass<TVzTabSheet>("TVzTabSheet");
    RegisterComponentClass<TVzPanel>("TVzPanel");
    RegisterComponentClass<TVzTree>("TVzTree");
    return true;
}();

// A row's Data is an untyped pointer, so these strings are the only record of which type it may be
// cast to. ShowRows writes them; ShowDetail and RunSelectedRow compare against them.
constexpr const char* OwnRowKind = "KELVO";
constexpr const char* WinRowKind = "WIN";

// The hourglass over the window while a list is filled, the default cursor again afterwards.
class TBusyCursor {
public:
    // The destructor ends the busy state on every way out of the scope, an exception included.
    // Copying is deleted because a copy would end it a second time.
    explicit TBusyCursor(TForm* form) : FForm(form) { SetControlsBusy(FForm, true); }
    ~TBusyCursor() { SetControlsBusy(FForm, false); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TForm* FForm;
};

// Needs a living main form with its image list; the reference must not be kept beyond either.
TImageList& MainSmallImages() {
    return *frmMain->ImageList16;
}

} // namespace

// The names are the keys under which the form's events find their methods, so a name must stay the
// same on both sides. The lambdas hold this and are valid only as long as the window.
TfrmQuickStart::TfrmQuickStart(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("FormDestroy", TNotifyEvent([this](TObject* s) { FormDestroy(s); }));
    BindHandler("dfSearchChange", TNotifyEvent([this](TObject* s) { dfSearchChange(s); }));
    BindHandler("dfSearchKeyDown", TKeyEvent([this](TObject* s, std::uint16_t& k, TShiftState sh) {
                    dfSearchKeyDown(s, k, sh);
                }));
    BindHandler("dfSearchKeyPress",
                TKeyPressEvent([this](TObject* s, wchar_t& k) { dfSearchKeyPress(s, k); }));
    BindHandler("cbIncludeWindowsStartMenuChange",
                TNotifyEvent([this](TObject* s) { cbIncludeWindowsStartMenuChange(s); }));
    BindHandler("vztProgramsSelectRow", TVzTree_OnSelectRow([this](TObject* s, TVzTreeItem* e) {
                    vztProgramsSelectRow(s, e);
                }));
    BindHandler("vztAllSelectRow",
                TVzTree_OnSelectRow([this](TObject* s, TVzTreeItem* e) { vztAllSelectRow(s, e); }));
    BindHandler("vztProgramsDblClick",
                TNotifyEvent([this](TObject* s) { vztProgramsDblClick(s); }));
    BindHandler("vztAllDblClick", TNotifyEvent([this](TObject* s) { vztAllDblClick(s); }));
    BindHandler("ActionCloseExecute", TNotifyEvent([this](TObject* s) { ActionCloseExecute(s); }));
    BindHandler("ActionHelpExecute", TNotifyEvent([this](TObject* s) { ActionHelpExecute(s); }));
    BindHandler("ActionDelFilterExecute",
                TNotifyEvent([this](TObject* s) { ActionDelFilterExecute(s); }));
    BindHandler("ActionTabExecute", TNotifyEvent([this](TObject* s) { ActionTabExecute(s); }));
    BindHandler("ActionReloadExecute",
                TNotifyEvent([this](TObject* s) { ActionReloadExecute(s); }));
    BindHandler("HtmlLabelADLinkClick", TVzHtmlClickEvent([this](TObject* s, std::string href) {
                    HtmlLabelADLinkClick(s, href);
                }));
}

// While FShownOnce is false, LoadLists and the change handlers of the search field and the check
// box return at once, so change events raised during the setup fill nothing.
void TfrmQuickStart::FormCreate(TObject*) {
    FShownOnce = false;
    InitFormCommon(this);
    dfSearch = FormPart<TEdit>(*this, "dfSearch");
    cbIncludeWindowsStartMenu = FormPart<TVzCheckBox>(*this, "cbIncludeWindowsStartMenu");
    VzPageBook1 = FormPart<TVzPageBook>(*this, "VzPageBook1");
    tsKelvo = FormPart<TVzTabSheet>(*this, "tsKelvo");
    tsAllPrograms = FormPart<TVzTabSheet>(*this, "tsAllPrograms");
    vtPrograms = FormPart<TLazVirtualStringTree>(*this, "vtPrograms");
    vtAll = FormPart<TLazVirtualStringTree>(*this, "vtAll");
    vztPrograms = FormPart<TVzTree>(*this, "vztPrograms");
    vztAll = FormPart<TVzTree>(*this, "vztAll");
    NxPanel1 = FormPart<TVzPanel>(*this, "NxPanel1");
    NxPanel2 = FormPart<TVzPanel>(*this, "NxPanel2");
    HtmlLabel1 = FormPart<TVzHtmLabel>(*this, "HtmlLabel1");
    HtmlLabelAD = FormPart<TVzHtmLabel>(*this, "HtmlLabelAD");
    ImageListWindows = FormPart<TImageList>(*this, "ImageListWindows");
    ImageListAll = FormPart<TImageList>(*this, "ImageListAll");
    // The own entries show the main form's pictures.
    if (frmMain)
        vtPrograms->Images = frmMain->ImageList16;
    // The footer is the outermost of the bottom panels, under the detail line.
    NxPanel2->SetTop(NxPanel1->Top() + NxPanel1->Height() + 1);
    HtmlLabel1->SetCaption("");
    NxPanel1->SetCaption("");
    NxPanel2->SetCaption("");
    // Centred on the primary monitor.
    const TRect area = Screen->WorkAreaRect();
    // Half of the free space goes to each side: a work area from 0 to 1920 and a width of 600 give
    // a left edge of 0 + (1920 - 600) / 2 = 660. Adding area.Left and area.Top keeps this right
    // when a taskbar on the left or top shifts the area's origin.
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
              Width(), Height());
}

// Shows the window but fills no list. Setting FShownOnce opens the way for LoadLists, so the first
// call that is to have an effect must come after this.
void TfrmQuickStart::FormShow(TObject*) {
    ShowFormCommon(this, false);
    SetIconSize();
    HtmlLabelAD->SetCaption(QuickStartFooter(HomepageAddress));
    FShownOnce = true;
    vztPrograms->SetShowHeader(false);
    vztAll->SetShowHeader(false);
}

// The index was built from pointers into the Start menu list, so it is emptied before that list.
// FStartMenu is null when nothing has asked for the Start menu yet.
void TfrmQuickStart::FormDestroy(TObject*) {
    FIndex.Clear();
    if (FStartMenu)
        FStartMenu->ClearWinList();
}

// Only 16, 24 and 32 pixels are accepted; for another result both lists keep their size. A list
// that already matches in width and height is left alone, so a repeated showing does not disturb
// its pictures.
void TfrmQuickStart::SetIconSize() {
    const int size = IconSizeForDpi(16);
    if (size != 16 && size != 24 && size != 32)
        return;
    if (ImageListWindows->Width() != size || ImageListWindows->Height() != size)
        ImageListWindows->SetSize(size, size);
    if (ImageListAll->Width() != size || ImageListAll->Height() != size)
        ImageListAll->SetSize(size, size);
}

// Builds the list on the first call and returns the same one afterwards. The system and the images
// are made before it because its constructor is given both. ImageListWindows and frmMain are used
// here, so FormCreate must have run.
TStartMenuList& TfrmQuickStart::StartMenu() {
    if (!FStartMenu) {
        // The icon cache is the main form's application list; the icons take the size of its
        // small image list.
        if (!FStartMenuSystem)
            FStartMenuSystem = MakeWinStartMenuSystem();
        FStartMenuImages = MakeWinStartMenuImages(*ImageListWindows, MainSmallImages());
        FStartMenu = std::make_unique<TStartMenuList>(*frmMain->AppList(), *FStartMenuSystem,
                                                      *FStartMenuImages);
    }
    return *FStartMenu;
}

// Has an effect only before the first StartMenu() call. Later the list already works with the
// system it was built from, and the one passed in is destroyed with the argument.
void TfrmQuickStart::SetStartMenuSystem(std::unique_ptr<TStartMenuSystem> system) {
    if (!FStartMenu)
        FStartMenuSystem = std::move(system);
}

// Returns the window to its state before the first fill. With both flags lowered, the next fill
// indexes the own entries anew and, on the page with all programs, scans the Start menu again. The
// null tests allow a call while the controls are not there.
void TfrmQuickStart::ClearLists() {
    // The rows point at entries: they go first.
    if (vztPrograms)
        vztPrograms->Clear();
    if (vztAll)
        vztAll->Clear();
    if (HtmlLabel1)
        HtmlLabel1->SetCaption("");
    FIndex.Clear();
    FOwnIndexed = false;
    FScanned = false;
    if (FStartMenu)
        FStartMenu->ClearWinList();
    // The picture lists are emptied along with the rows whose image indexes refer to them. An
    // empty ImageListAll is also the sign by which FillAllList knows that it has to join the
    // pictures again.
    if (ImageListWindows)
        ImageListWindows->Clear();
    if (ImageListAll)
        ImageListAll->Clear();
}

void TfrmQuickStart::LoadUninstallers() {
    StartMenu().LoadUninstallers();
}

// The index gets raw pointers while the application list keeps ownership. After a change to that
// list the index must be rebuilt before it is queried, which clearing FOwnIndexed brings about.
void TfrmQuickStart::IndexOwnEntries() {
    std::vector<const TAppListItem*> entries;
    for (const auto& e : frmMain->AppList()->Items())
        entries.push_back(e.get());
    FIndex.BuildOwn(entries);
    FOwnIndexed = true;
}

// Has to follow each scan, since the links it passes on belong to the list that the scan filled.
void TfrmQuickStart::IndexStartMenu() {
    std::vector<const TWinListItem*> links;
    for (const auto& w : StartMenu().WinList())
        links.push_back(w.get());
    FIndex.BuildStartMenu(links);
}

void TfrmQuickStart::ShowPage(TVzTabSheet* page) {
    // Activating the page shown already would hide and show it again, repainting it for nothing.
    if (VzPageBook1->ActivePage() != page)
        VzPageBook1->SetActivePage(page);
}

// Whatever page is active, other than tsAllPrograms, counts as the page of the own entries.
TVzTree* TfrmQuickStart::ActiveTree() const {
    return VzPageBook1->ActivePage() == tsAllPrograms ? vztAll : vztPrograms;
}

void TfrmQuickStart::LoadLists() {
    if (!FShownOnce)
        return;
    // Both trees are emptied, the hidden one too, because their rows may point at entries that
    // have changed. ProcessMessages then lets the emptied window be painted before a fill that can
    // take long.
    vztPrograms->BeginUpdate();
    vztAll->BeginUpdate();
    vztPrograms->Clear();
    vztAll->Clear();
    vztAll->EndUpdate();
    vztPrograms->EndUpdate();
    Application->ProcessMessages();
    // The own entries may have changed since the last showing: their half of the index follows
    // them. The Start menu entries change only by a scan.
    FOwnIndexed = false;
    if (cbIncludeWindowsStartMenu->Checked()) {
        ShowPage(tsAllPrograms);
        // The answer is kept in a variable so that the progress window is hidden exactly when it
        // was shown, even if the cache file appears during the fill.
        const bool firstBuild = !MyFileExists(TAppList::GetWinCacheFileName());
        if (firstBuild)
            ShowProgressWindow(this, "Driftpad",
                               "Build icon cache, this can take a moment...\r\nThis task is only "
                               "performed once.");
        // No scope object looks after the progress window, so the failing path hides it by hand
        // before passing the exception on.
        try {
            FillAllList();
        } catch (...) {
            if (firstBuild)
                HideProgressWindow();
            throw;
        }
        if (firstBuild)
            HideProgressWindow();
    } else {
        ShowPage(tsKelvo);
        FillOwnList();
    }
    // A hidden window's field cannot take the focus, hence the tests. The key below is posted
    // rather than sent, so it is handled only after this method has returned to the message loop.
    if (Visible() && dfSearch->CanFocus())
        dfSearch->SetFocus();
    // The caret goes behind the text instead of the text being selected.
    if (!dfSearch->Text().empty())
        PostMessageW(dfSearch->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
}

// Replaces all rows; the callers put BeginUpdate and EndUpdate around it. A row whose Own is null
// is taken as a Start menu row. The entries are not copied, so they must outlive the rows.
void TfrmQuickStart::ShowRows(TVzTree& tree, const std::vector<TQuickStartRow>& rows) {
    tree.Clear();
    for (const TQuickStartRow& row : rows) {
        TVzTreeItem* item = tree.AddItem();
        item->SetCaption(0, row.Caption);
        item->SetImageIndex(row.ImageIndex);
        // The rows only read their entries; running one starts it through its list.
        item->Data = row.Own ? static_cast<void*>(const_cast<TAppListItem*>(row.Own))
                             : static_cast<void*>(const_cast<TWinListItem*>(row.Win));
        item->DataKind = row.Own ? OwnRowKind : WinRowKind;
    }
    // With the first row selected, Enter in the search field starts the top match without an arrow
    // key. When there are no rows, RunSelectedRow finds no selection and does nothing.
    tree.SelectFirst();
}

// The index is built once after each LoadLists; further typing only queries it.
void TfrmQuickStart::FillOwnList() {
    const TBusyCursor busy(this);
    if (!FOwnIndexed)
        IndexOwnEntries();
    vztPrograms->BeginUpdate();
    ShowRows(*vztPrograms, FIndex.OwnRows(dfSearch->Text()));
    vztPrograms->EndUpdate();
}

void TfrmQuickStart::FillAllList() {
    const TBusyCursor busy(this);
    // One scan until the lists are cleared, also when it found nothing.
    if (!FScanned) {
        // The picture lists are emptied before the scan that fills ImageListWindows. FScanned is
        // raised after the scan, so one that throws is tried again at the next fill.
        ImageListWindows->Clear();
        ImageListAll->Clear();
        StartMenu().ScanStartMenu();
        FScanned = true;
        // The Start menu half of the index lasts until the next scan.
        IndexStartMenu();
    }
    if (ImageListAll->Count() == 0) {
        // The Windows icons go in first and the main form's behind them. With 40 Windows icons,
        // picture 3 of the main form's list stands at 40 + 3 = 43 here, which is why AllRows is
        // given the counts, read after the join.
        ImageListAll->BeginUpdate();
        for (TImageList* source : {ImageListWindows, &MainSmallImages()})
            for (int i = 0; i < source->Count(); ++i) {
                // GetIcon hands over an icon handle that the caller must destroy once AddIcon is
                // done with it; otherwise each join would leak one handle per picture.
                const HICON icon = source->GetIcon(i);
                ImageListAll->AddIcon(icon);
                if (icon)
                    DestroyIcon(icon);
            }
        ImageListAll->EndUpdate();
    }
    if (!FOwnIndexed)
        IndexOwnEntries();
    vztAll->BeginUpdate();
    ShowRows(*vztAll,
             FIndex.AllRows(dfSearch->Text(), ImageListWindows->Count(), ImageListAll->Count()));
    vztAll->EndUpdate();
}

// The label is emptied first, so that a null row or one without an entry leaves no text of the
// earlier row. Only the pointer that fits the kind is set.
void TfrmQuickStart::ShowDetail(TVzTreeItem* e) {
    HtmlLabel1->SetCaption("");
    if (!e || !e->Data)
        return;
    TQuickStartRow row;
    if (e->DataKind == OwnRowKind)
        row.Own = static_cast<const TAppListItem*>(e->Data);
    else if (e->DataKind == WinRowKind)
        row.Win = static_cast<const TWinListItem*>(e->Data);
    HtmlLabel1->SetCaption(QuickStartDetail(row, dfSearch->Text()));
}

void TfrmQuickStart::vztProgramsSelectRow(TObject*, TVzTreeItem* e) {
    ShowDetail(e);
}

void TfrmQuickStart::vztAllSelectRow(TObject*, TVzTreeItem* e) {
    ShowDetail(e);
}

void TfrmQuickStart::RunSelectedRow() {
    TVzTreeItem* e = ActiveTree()->GetSelectedItem();
    if (!e)
        return;
    // The row's entry is taken before the window hides.
    void* data = e->Data;
    const std::string kind = e->DataKind;
    // Closing comes before the start: it hands the foreground back to the previous window, which
    // would otherwise cover the program just started.
    ActionCloseExecute(nullptr);
    if (data && kind == OwnRowKind)
        static_cast<TAppListItem*>(data)->Launch();
    else if (data && kind == WinRowKind)
        StartApplication(static_cast<TWinListItem*>(data)->LinkPath, "", SW_SHOWNORMAL);
    TrimWorkingSet();
}

void TfrmQuickStart::vztProgramsDblClick(TObject*) {
    RunSelectedRow();
}

void TfrmQuickStart::vztAllDblClick(TObject*) {
    RunSelectedRow();
}

// Runs at each change of the text. The active page, not the check box, decides which list is
// refilled.
void TfrmQuickStart::dfSearchChange(TObject*) {
    if (!FShownOnce)
        return;
    if (VzPageBook1->ActivePage() == tsAllPrograms)
        FillAllList();
    else
        FillOwnList();
}

void TfrmQuickStart::dfSearchKeyDown(TObject*, std::uint16_t& Key, TShiftState) {
    switch (Key) {
    case VK_DOWN:
    case VK_UP:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: {
        // The list moves its selection; the field keeps the focus and its caret.
        const HWND list = (ActiveTree() == vztAll ? vtAll : vtPrograms)->Handle();
        // The keys go to the tree that belongs to the active list. The key-up value is made of a
        // repeat count of 1 and bits 30 and 31, which a WM_KEYUP has set. Key = 0 then marks the
        // key as handled, so the field does not move its caret as well.
        PostMessageW(list, WM_KEYDOWN, Key, 0);
        PostMessageW(list, WM_KEYUP, Key, 0xC0000001);
        Key = 0;
        break;
    }
    default:
        break;
    }
}

// Enter is taken out of the message because a single-line edit field would answer it with a beep.
void TfrmQuickStart::dfSearchKeyPress(TObject*, wchar_t& Key) {
    if (Key == L'\r') {
        Key = 0;
        RunSelectedRow();
    }
}

// FScanned is left as it is, so switching back and forth scans the Start menu only once.
void TfrmQuickStart::cbIncludeWindowsStartMenuChange(TObject*) {
    if (!FShownOnce)
        return;
    const TBusyCursor busy(this);
    vztPrograms->Clear();
    LoadLists();
}

// Only hides the window; rows and index stay. The stored window is cleared before it is used, so
// it gets the foreground once and a second close leaves the foreground alone. IsWindow covers a
// window that was closed in the meantime.
void TfrmQuickStart::ActionCloseExecute(TObject*) {
    Hide();
    if (frmMain && frmMain->PrevForegroundWindow) {
        const HWND previous = frmMain->PrevForegroundWindow;
        frmMain->PrevForegroundWindow = nullptr;
        if (IsWindow(previous)) {
            SetForegroundWindow(previous);
            // The focus can only be given to a window of this thread; another program's window
            // takes its focus back with the activation.
            if (GetWindowThreadProcessId(previous, nullptr) == GetCurrentThreadId())
                ::SetFocus(previous);
        }
    }
    TrimWorkingSet();
}

void TfrmQuickStart::ActionHelpExecute(TObject*) {
    ShowHelpContext(30);
}

void TfrmQuickStart::ActionDelFilterExecute(TObject*) {
    dfSearch->SetText(""); // refills the list
}

void TfrmQuickStart::ActionTabExecute(TObject*) {
    // Tab keeps the focus in the search field.
}

// ClearLists must stand before LoadLists: it lowers FScanned, without which the old Start menu
// entries would be shown again. With the check box off, the new scan waits until the box is set.
void TfrmQuickStart::ActionReloadExecute(TObject*) {
    const TBusyCursor busy(this);
    LoadUninstallers();
    ClearLists();
    LoadLists();
}

void TfrmQuickStart::HtmlLabelADLinkClick(TObject*, const std::string&) {
    // The maker's homepage, whatever link was clicked.
    OpenDocument(HomepageAddress);
}

void QuickStartModuleStartup() {
    // The program has no trace points: the registration only completes the trace state.
    RegisterTracePoints([](std::int64_t) { return std::int64_t(-1); },
                        [](std::uint64_t) { return std::string(); });
}
