// The Quick Start window: created at start-up, afterwards only shown and hidden. Every key
// stroke in its search field refills the list of the page shown from the lists in memory; Enter
// or a double click starts the selected row, Esc hides the window and hands the foreground back.
#pragma once
#include "app/quickstart.h"
#include "app/startmenu.h"
#include "platform/forms/forms.h"

#include <cstdint>
#include <memory>

class TEdit;
class TImageList;
class TLazVirtualStringTree;
class TVzCheckBox;
class TVzHtmLabel;
class TVzPageBook;
class TVzPanel;
class TVzTabSheet;
class TVzTree;
class TVzTreeItem;

class TfrmQuickStart : public TForm {
public:
    explicit TfrmQuickStart(TComponent* AOwner);
    std::string ClassName() const override { return "TfrmQuickStart"; }

    TEdit* dfSearch = nullptr;
    TVzCheckBox* cbIncludeWindowsStartMenu = nullptr;
    TVzPageBook* VzPageBook1 = nullptr;
    TVzTabSheet* tsKelvo = nullptr;
    TVzTabSheet* tsAllPrograms = nullptr;
    TLazVirtualStringTree* vtPrograms = nullptr;
    TLazVirtualStringTree* vtAll = nullptr;
    TVzTree* vztPrograms = nullptr;
    TVzTree* vztAll = nullptr;
    TVzPanel* NxPanel1 = nullptr;
    TVzPanel* NxPanel2 = nullptr;
    TVzHtmLabel* HtmlLabel1 = nullptr;
    TVzHtmLabel* HtmlLabelAD = nullptr;
    // The icons of the Start menu entries, one per entry of WinList.
    TImageList* ImageListWindows = nullptr;
    // ImageListWindows followed by the main form's small image list.
    TImageList* ImageListAll = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void dfSearchChange(TObject* Sender);
    void dfSearchKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void dfSearchKeyPress(TObject* Sender, wchar_t& Key);
    void cbIncludeWindowsStartMenuChange(TObject* Sender);
    void vztProgramsSelectRow(TObject* Sender, TVzTreeItem* e);
    void vztAllSelectRow(TObject* Sender, TVzTreeItem* e);
    void vztProgramsDblClick(TObject* Sender);
    void vztAllDblClick(TObject* Sender);
    void ActionCloseExecute(TObject* Sender);
    void ActionHelpExecute(TObject* Sender);
    void ActionDelFilterExecute(TObject* Sender);
    void ActionTabExecute(TObject* Sender);
    void ActionReloadExecute(TObject* Sender);
    void HtmlLabelADLinkClick(TObject* Sender, const std::string& Href);

    // Fills the page that the check box asks for (only once the window was shown).
    void LoadLists();
    void FillOwnList();
    void FillAllList();
    // Forgets the Start menu entries and their icons, and empties both lists, so that no row
    // outlives its entry; the next fill of the all-programs page scans again.
    void ClearLists();
    void SetIconSize();
    // Reads the uninstaller list that the Start menu scan leaves out.
    void LoadUninstallers();
    // The Start menu entries (found by ScanStartMenu when WinList is empty).
    TStartMenuList& StartMenu();
    // The folders, links and registry that the Start menu scan reads; the real ones unless
    // another source is given before the first scan (the timing program gives its own).
    void SetStartMenuSystem(std::unique_ptr<TStartMenuSystem> system);
    bool ShownOnce() const { return FShownOnce; }

private:
    // The tree of the page shown.
    TVzTree* ActiveTree() const;
    void ShowPage(TVzTabSheet* page);
    // The rows into a tree, in their order, the first one selected.
    void ShowRows(TVzTree& tree, const std::vector<TQuickStartRow>& rows);
    void ShowDetail(TVzTreeItem* e);
    // Starts the selected row of the page shown; nothing when none is selected.
    void RunSelectedRow();
    // The own entries, and the Start menu entries, as the search reads them.
    void IndexOwnEntries();
    void IndexStartMenu();

    bool FShownOnce = false;
    // The Start menu was scanned since the last ClearLists (it may have found nothing).
    bool FScanned = false;
    TQuickStartIndex FIndex;
    // The own half of the index was built for this showing.
    bool FOwnIndexed = false;
    std::unique_ptr<TStartMenuSystem> FStartMenuSystem;
    std::unique_ptr<TStartMenuImages> FStartMenuImages;
    std::unique_ptr<TStartMenuList> FStartMenu;
};

extern TfrmQuickStart* frmQuickStart;

// Start-up code of the module: hands the trace layer its instrumentation callbacks.
void QuickStartModuleStartup();
