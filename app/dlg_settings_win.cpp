/*
 * Moves the options into the controls in FormCreate and back in OKBtnClick, while edits of the
 * tree pass through FTree to the main form's application list at once. The menu, the keyboard and
 * a drop from Explorer all reach NewApplication for a new program. The dialogs for a single entry
 * live for one showing in a TOneShowing: fields are copied in before ShowModal and copied out only
 * after mrOk. FormCreate suspends the main form's hot key and FormClose enables it again, so the
 * two belong together.
 */
#include "app/dlg_settings.h"

#include "app/applist.h"
#include "app/dlg_application.h"
#include "app/dlg_quickstart.h"
#include "app/main.h"
#include "app/myShellLinkTools.h"
#include "app/myglobal.h"
#include "controls/VzCheckBox.h"
#include "controls/VzEdit.h"
#include "controls/VzGroupBox.h"
#include "controls/VzHotkey.h"
#include "controls/VzIconImage.h"
#include "controls/VzLinkLabel.h"
#include "controls/VzPageControl.h"
#include "controls/VzSystemHotkey.h"
#include "controls/VzToolBar.h"
#include "controls/VzTree.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "platform/text.h"
#include "util/mytool_clipboard.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"
#include "util/mytool_paths.h"
#include "util/mytool_process.h"

#include <ctime>
#include <shellapi.h>

TdlgSettings* dlgSettings = nullptr;

namespace {

// The library's classes that the form file names, linked with the dialog.
const bool Registered = [] {
    RegisterComponentClass<TVzCheckBox>("TVzCheckBox");
    RegisterComponentClass<TVzGroupBox>("TVzGroupBox");
    RegisterComponentClass<TVzHotKey>("TVzHotKey");
    RegisterComponentClass<TVzIconImage>("TVzIconImage");
    RegisterComponentClass<TVzLinkLabel>("TVzLinkLabel");
    RegisterComponentClass<TVzPageControl>("TVzPageControl");
    RegisterComponentClass<TVzTabSheet>("TVzTabSheet");
    RegisterComponentClass<TVzToolBar>("TVzToolBar");
    RegisterComponentClass<TVzTree>("TVzTree");
    return true;
}();

constexpr const char* ProductTitle = "Driftpad 4.2";

// tm_year counts from 1900, so 2024 is held as 124 and the sum gives the full year. The Windows
// runtime's localtime_s takes the result first and the time second.
int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return local.tm_year + 1900;
}

std::string HostOf(const std::string& address) {
    std::string host =
        address.substr(address.find("//") == std::string::npos ? 0 : address.find("//") + 2);
    return host.substr(0, host.find('/'));
}

// A dialog made for one showing: its global names it meanwhile; it is freed, and the global
// cleared, when the scope ends, also when an exception passes.
template <typename T> class TOneShowing {
public:
    // The global is held by reference, because the destructor has to clear that very variable and
    // not a copy of the pointer.
    TOneShowing(TComponent* owner, T*& global) : FGlobal(global) {
        FDialog = CreateForm<T>(owner, &global);
    }
    ~TOneShowing() {
        // Cleared before the dialog is freed, so that code running during the freeing does not
        // reach a dialog half taken down through the global.
        FGlobal = nullptr;
        Free(FDialog);
    }
    TOneShowing(const TOneShowing&) = delete;
    TOneShowing& operator=(const TOneShowing&) = delete;
    T* operator->() const { return FDialog; }

private:
    T*& FGlobal;
    T* FDialog = nullptr;
};

} // namespace

// Returns an empty string for null data, for data without a file list, for a list with no files
// and when the memory cannot be locked. The name comes back as UTF-8.
std::string FirstDroppedFile(IDataObject* data) {
    // Asks for the file list in a global memory block; -1 as the index stands for the whole
    // content, as this kind of request requires.
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (!data || data->GetData(&format, &medium) != S_OK)
        return "";
    std::string file;
    if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
        // With the index 0xFFFFFFFF DragQueryFileW returns the number of files instead of a name.
        if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
            // Without a buffer the call returns the length without the closing null. A name of 9
            // characters gets a buffer of 10, the second call writes 9 characters and the null,
            // and resize(9) drops the null again so that it does not end up in the result.
            const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
            std::wstring name(length + 1, L'\0');
            DragQueryFileW(drop, 0, name.data(), length + 1);
            name.resize(length);
            file = WideToUtf8(name);
        }
        GlobalUnlock(medium.hGlobal);
    }
    // Once GetData has succeeded the medium belongs to the caller, so it is released on each path
    // from there, also when the lock failed. It has to be unlocked by then.
    ReleaseStgMedium(&medium);
    return file;
}

// Only connects the handlers. The control pointers and FTree are still null here and are set in
// FormCreate, so no handler that uses them may run earlier.
TdlgSettings::TdlgSettings(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    BindHandler("OKBtnClick", TNotifyEvent([this](TObject* s) { OKBtnClick(s); }));
    BindHandler("mnuNewApplicationClick",
                TNotifyEvent([this](TObject* s) { mnuNewApplicationClick(s); }));
    BindHandler("mnuFolderClick", TNotifyEvent([this](TObject* s) { mnuFolderClick(s); }));
    BindHandler("pbEditClick", TNotifyEvent([this](TObject* s) { pbEditClick(s); }));
    BindHandler("pbDeleteClick", TNotifyEvent([this](TObject* s) { pbDeleteClick(s); }));
    BindHandler("VzTree1KeyDown", TKeyEvent([this](TObject* s, std::uint16_t& k, TShiftState sh) {
                    VzTree1KeyDown(s, k, sh);
                }));
    BindHandler("pbUseCustomIconClick",
                TNotifyEvent([this](TObject* s) { pbUseCustomIconClick(s); }));
    BindHandler("pbStartWithWindowsClick",
                TNotifyEvent([this](TObject* s) { pbStartWithWindowsClick(s); }));
    BindHandler("ActionEnableDialogItemsExecute",
                TNotifyEvent([this](TObject* s) { ActionEnableDialogItemsExecute(s); }));
    BindHandler("Label4Click", TNotifyEvent([this](TObject* s) { Label4Click(s); }));
    // The tree component hands the sort to this handler (its own header sorting is off).
    BindHandler("VirtualStringTree1CompareNodes",
                TBaseVirtualTree::TCompareEvent([this](TBaseVirtualTree* s, PVirtualNode a,
                                                       PVirtualNode b, int column, int& result) {
                    VirtualStringTree1CompareNodes(s, a, b, column, result);
                }));
    BindHandler("VirtualStringTree1DragOver",
                TBaseVirtualTree::TDragOverEvent(
                    [this](TBaseVirtualTree* s, TObject* src, TShiftState sh, TDragState st,
                           TPoint p, TDropMode m, std::uint32_t& e,
                           bool& a) { VirtualStringTree1DragOver(s, src, sh, st, p, m, e, a); }));
    BindHandler("VirtualStringTree1DragDrop",
                TBaseVirtualTree::TDragDropEvent([this](TBaseVirtualTree* s, TObject* src,
                                                        void* data, TShiftState sh, TPoint p,
                                                        std::uint32_t& e, TDropMode m) {
                    VirtualStringTree1DragDrop(s, src, data, sh, p, e, m);
                }));
}

TdlgSettings::~TdlgSettings() = default;

// Relies on frmMain, its application list and AppSettings. The order matters: controls are looked
// up first, then FTree is made, then the options are loaded, and the tree is filled last.
void TdlgSettings::FormCreate(TObject*) {
    InitFormCommon(this);
    PageControl1 = FormPart<TVzPageControl>(*this, "PageControl1");
    tsApps = FormPart<TVzTabSheet>(*this, "tsApps");
    tsOptions = FormPart<TVzTabSheet>(*this, "tsOptions");
    tsAbout = FormPart<TVzTabSheet>(*this, "tsAbout");
    VzToolBar1 = FormPart<TVzToolBar>(*this, "VzToolBar1");
    VirtualStringTree1 = FormPart<TLazVirtualStringTree>(*this, "VirtualStringTree1");
    VzTree1 = FormPart<TVzTree>(*this, "VzTree1");
    cbAskBeforeExit = FormPart<TVzCheckBox>(*this, "cbAskBeforeExit");
    cbCheckForChangesApps = FormPart<TVzCheckBox>(*this, "cbCheckForChangesApps");
    cbShowDriveLetterInTrayIcon = FormPart<TVzCheckBox>(*this, "cbShowDriveLetterInTrayIcon");
    cbIncludeWindowsStartMenu = FormPart<TVzCheckBox>(*this, "cbIncludeWindowsStartMenu");
    cbAutoCloseApplications = FormPart<TVzCheckBox>(*this, "cbAutoCloseApplications");
    pbUseCustomIcon = FormPart<TButton>(*this, "pbUseCustomIcon");
    HotKeyQuickStart = FormPart<TVzHotKey>(*this, "HotKeyQuickStart");
    LabelAboutPrg = FormPart<TLabel>(*this, "LabelAboutPrg");
    LabelCopyright = FormPart<TLabel>(*this, "LabelCopyright");
    Label4 = FormPart<TVzLinkLabel>(*this, "Label4");
    // Made as soon as VzTree1 is known and before any node is added, since the comparison handler
    // calls FTree whenever the tree sorts.
    FTree = std::make_unique<TSettingsTree>(*VzTree1, *frmMain->AppList());

    FormPart<TPanel>(*this, "Panel1")->SetBorderWidth(ScaleDpi(5));
    // The main form's pictures.
    VzToolBar1->Images = frmMain->ImageList16;
    FormPart<TPopupMenu>(*this, "mnuRight")->Images = frmMain->ImageList16;
    VirtualStringTree1->Images = frmMain->ImageList16;
    FormPart<TVzIconImage>(*this, "Image1")->SetImages(frmMain->ImageList32);
    // Drag and drop inside the tree moves nodes; files come from Explorer; sorted throughout.
    VirtualStringTree1->DragMode = TDragMode::dmAutomatic;
    // Only moving is offered, so a drag inside the tree cannot duplicate an entry.
    VirtualStringTree1->DragOperations = {TDragOperation::doMove};
    // The options are changed in a copy and written back as a whole, which keeps those already set
    // on the tree.
    auto options = VirtualStringTree1->TreeOptions.AutoOptions;
    options.Include(TVTAutoOption::toAutoSort);
    options.Include(TVTAutoOption::toAutoDeleteMovedNodes);
    VirtualStringTree1->TreeOptions.AutoOptions = options;
    // Files dropped from Explorer become new applications.
    VirtualStringTree1->AcceptOleDrops();

    SetCaption(ProductTitle);
    LabelAboutPrg->SetCaption(ProductTitle);
    LabelCopyright->SetCaption(CopyrightWithYear(LabelCopyright->Caption(), CurrentYear()));
    Label4->SetCaption(HostOf(HomepageAddress));
    // In a Windows menu the tab sets the shortcut text apart in a column of its own. It is only
    // text: the keys themselves are handled in VzTree1KeyDown, and both places have to be changed
    // together. The key is appended to the caption, so this may run only once for a form.
    for (const auto& [name, key] :
         {std::pair{"pbRightEdit", "F2"}, std::pair{"pbRightNewApplication", "Ctrl+N"},
          std::pair{"pbRightDelete", "Del"}}) {
        TMenuItem* item = FormPart<TMenuItem>(*this, name);
        item->Caption += std::string("\t") + key;
    }
    cbAutoCloseApplications->SetChecked(AppSettings->CheckIfAppsRunning);
    cbCheckForChangesApps->SetChecked(AppSettings->CheckForChangedApps);
    cbAskBeforeExit->SetChecked(AppSettings->AskBeforeExit);
    cbShowDriveLetterInTrayIcon->SetChecked(AppSettings->ShowDriveLetterInTrayIcon);
    // Has to be copied before ActionEnableDialogItemsExecute is called below, which derives the
    // state of two controls from it.
    FTrayIconBytes = AppSettings->CustomTrayIcon;
    // Suspended, so that the user can type it into the entry.
    frmMain->VzHotKeyPrograms1->SetEnabled(false);
    // The key comes from the main form's hot key component and not from AppSettings; OKBtnClick
    // writes it back to the same place.
    HotKeyQuickStart->SetHotkey(frmMain->VzHotKeyPrograms1->Key());
    // A stored value other than "all" leaves the box unchecked, so an empty or unknown one means
    // the own entries.
    cbIncludeWindowsStartMenu->SetChecked(AppSettings->QuickStartTab == "all");
    ActionEnableDialogItemsExecute(nullptr);
    PageControl1->SetActivePage(tsApps);
    FillTree();
    // Centred on the primary monitor.
    const TRect area = Screen->WorkAreaRect();
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
              Width(), Height());
}

// A number other than 1 or 2, a negative one included, opens the applications page.
void TdlgSettings::SetActivePageIndex(int page) {
    PageControl1->SetActivePage(page == 1 ? tsOptions : page == 2 ? tsAbout : tsApps);
}

void TdlgSettings::FormShow(TObject*) {
    ShowFormCommon(this, false);
}

// Derives the button's caption and the state of the drive letter box from FTrayIconBytes, so it
// must be called after each change of these bytes. Disabling the box does not change its check
// mark, and OK stores that mark even while the box is disabled.
void TdlgSettings::ActionEnableDialogItemsExecute(TObject*) {
    const TTrayIconControls controls = TrayIconControlsFor(FTrayIconBytes);
    pbUseCustomIcon->SetCaption(controls.ButtonCaption);
    cbShowDriveLetterInTrayIcon->SetEnabled(controls.DriveLetterEnabled);
}

// Toggles the dialog's copy only, so leaving without OK keeps the icon in AppSettings as it was.
void TdlgSettings::pbUseCustomIconClick(TObject*) {
    ToggleCustomIcon(this, FTrayIconBytes);
    ActionEnableDialogItemsExecute(nullptr);
}

// The leading :: selects the free function of this name; without it the name would be looked up in
// the class and find this method.
void TdlgSettings::pbStartWithWindowsClick(TObject*) {
    ::pbStartWithWindowsClick();
}

// The new key is set while the hot key is still suspended; FormClose enables it afterwards, so the
// combination becomes active only once the dialog closes. Each option loaded in FormCreate needs
// its counterpart here, or a change to it is lost.
void TdlgSettings::OKBtnClick(TObject*) {
    AppSettings->CheckIfAppsRunning = cbAutoCloseApplications->Checked();
    AppSettings->CheckForChangedApps = cbCheckForChangesApps->Checked();
    AppSettings->AskBeforeExit = cbAskBeforeExit->Checked();
    AppSettings->ShowDriveLetterInTrayIcon = cbShowDriveLetterInTrayIcon->Checked();
    AppSettings->CustomTrayIcon = FTrayIconBytes;
    frmMain->VzHotKeyPrograms1->SetKey(HotKeyQuickStart->Hotkey());
    AppSettings->QuickStartTab = cbIncludeWindowsStartMenu->Checked() ? "all" : "kelvo";
}

// Runs however the dialog is closed, so the hot key also comes back after Cancel, then with its
// old combination.
void TdlgSettings::FormClose(TObject*, TCloseAction&) {
    frmMain->VzHotKeyPrograms1->SetEnabled(true);
    frmMain->UpdateQuickStartCaption();
}

void TdlgSettings::Label4Click(TObject*) {
    OpenDocument(HomepageAddress);
}

void TdlgSettings::FillTree() {
    FTree->FillTree();
}

// The column is ignored: the order depends on the two nodes alone, and FTree decides it.
void TdlgSettings::VirtualStringTree1CompareNodes(TBaseVirtualTree*, PVirtualNode Node1,
                                                  PVirtualNode Node2, int, int& Result) {
    Result = FTree->CompareNodes(Node1, Node2);
}

// Nothing is added unless the dialog ends with mrOk. The true passed to AddEntry makes the entry a
// folder; NewApplication passes false.
void TdlgSettings::mnuFolderClick(TObject*) {
    const TOneShowing<TdlgFolder> dialog(this, dlgFolder);
    dialog->dfName->SetText("");
    if (dialog->ShowModal() != mrOk)
        return;
    FTree->AddEntry(dialog->dfName->Text(), true, ImageIndexFolder);
}

void TdlgSettings::mnuNewApplicationClick(TObject*) {
    NewApplication("", "");
}

// The entry is made only after mrOk and starts with nothing but its name; the other fields follow.
// If AddEntry returns null, no entry was added and the remaining input is dropped. The page is
// switched first so that the tree is in view behind the dialog.
void TdlgSettings::NewApplication(const std::string& name, const std::string& target) {
    if (PageControl1->ActivePage() != tsApps)
        PageControl1->SetActivePage(tsApps);
    const TOneShowing<TdlgApplication> dialog(this, dlgApplication);
    dialog->dfName->SetText(name);
    dialog->dfExe->SetText(target);
    if (dialog->ShowModal() != mrOk)
        return;
    TAppList& list = *frmMain->AppList();
    TAppListItem* entry = FTree->AddEntry(dialog->dfName->Text(), false, -1);
    if (!entry)
        return;
    entry->exe = dialog->dfExe->Text();
    entry->param = dialog->dfParam->Text();
    entry->customicon = dialog->CustomIconBytes;
    // The target is stored as it was typed, and ExpandPath is applied only to find the file for
    // the checksum.
    entry->crc32 = GetFileCrc32(list.System().ExpandPath(entry->exe));
    entry->autostart = dialog->cbAutoStart->Checked();
    entry->windowstate = dialog->WindowStateText();
    // The image depends on the entry, so it is chosen after the fields are set and replaces the -1
    // given to AddEntry. The new row is reached through the selection, which relies on AddEntry
    // leaving that row selected.
    const int image = ChooseDialogImage(*entry, false, list.System(), *frmMain->AppIcons());
    if (TVzTreeItem* item = VzTree1->GetSelectedItem())
        item->SetImageIndex(image);
}

// Serves folders and applications with a dialog of their own. The entry is changed in place and
// only after mrOk, so Cancel leaves its fields as they were.
void TdlgSettings::pbEditClick(TObject*) {
    TVzTreeItem* item = VzTree1->GetSelectedItem();
    TAppListItem* entry = FTree->EntryOf(item);
    if (!entry)
        return;
    if (entry->isfolder) {
        const TOneShowing<TdlgFolder> dialog(this, dlgFolder);
        dialog->dfName->SetText(entry->GetDisplayName());
        if (dialog->ShowModal() == mrOk) {
            // The caption is set before RenameFromTree because that method takes the new name from
            // the row. The branch for applications keeps the same order.
            item->SetCaption(0, dialog->dfName->Text());
            FTree->RenameFromTree(item);
        }
    } else {
        const TOneShowing<TdlgApplication> dialog(this, dlgApplication);
        dialog->dfName->SetText(entry->GetDisplayName());
        dialog->dfExe->SetText(entry->exe);
        dialog->CustomIconBytes = entry->customicon;
        dialog->dfParam->SetText(entry->param);
        dialog->cbAutoStart->SetChecked(entry->autostart);
        dialog->SetWindowStateText(entry->windowstate);
        if (dialog->ShowModal() == mrOk) {
            item->SetCaption(0, dialog->dfName->Text());
            entry->exe = dialog->dfExe->Text();
            entry->param = dialog->dfParam->Text();
            entry->customicon = dialog->CustomIconBytes;
            entry->autostart = dialog->cbAutoStart->Checked();
            entry->windowstate = dialog->WindowStateText();
            FTree->RenameFromTree(item);
            TAppList& list = *frmMain->AppList();
            // The stored checksum stays: the next launch compares a new target with it.
            item->SetImageIndex(
                ChooseDialogImage(*entry, true, list.System(), *frmMain->AppIcons()));
        }
    }
    // A renamed folder changes the path of what lies below it, so the paths of all nodes are
    // renewed and not just that of the edited one.
    FTree->UpdateAllNodePaths();
    VzTree1->ScrollToSelected();
}

void TdlgSettings::pbDeleteClick(TObject*) {
    FTree->DeleteSelected();
}

// The handlers ignore their sender, so null will do. 'N' is the virtual key code of the letter,
// the same for small and capital; without Ctrl the key is left to the tree.
void TdlgSettings::VzTree1KeyDown(TObject*, std::uint16_t& Key, TShiftState) {
    if (Key == VK_DELETE)
        pbDeleteClick(nullptr);
    else if (Key == VK_F2)
        pbEditClick(nullptr);
    else if (Key == 'N' && IsCtrlDown())
        mnuNewApplicationClick(nullptr);
}

// Only the node under the pointer counts, so nodes of the tree and files from Explorer are
// accepted by the same rule.
void TdlgSettings::VirtualStringTree1DragOver(TBaseVirtualTree* Sender, TObject*, TShiftState,
                                              TDragState, TPoint, TDropMode, std::uint32_t&,
                                              bool& Accept) {
    Accept = FTree->AcceptsDrop(Sender->DropTargetNode());
}

void TdlgSettings::VirtualStringTree1DragDrop(TBaseVirtualTree* Sender, TObject* Source,
                                              void* DataObject, TShiftState, TPoint,
                                              std::uint32_t& Effect, TDropMode) {
    const PVirtualNode target = Sender->DropTargetNode();
    if (Source == VirtualStringTree1) {
        // NONE is set first, so a move that MoveNode refuses is reported as no move. The node
        // moved is the focused one.
        Effect = DROPEFFECT_NONE;
        if (FTree->MoveNode(Sender->FocusedNode(), target)) {
            Effect = DROPEFFECT_MOVE;
            VirtualStringTree1->SetFocus();
        }
        return;
    }
    // Files from Explorer: the first one becomes a new application in the folder dropped on.
    const std::string file = FirstDroppedFile(static_cast<IDataObject*>(DataObject));
    if (file.empty())
        return;
    // NewApplication adds the entry where the selection says, so the target is selected first;
    // otherwise the program would land beside whatever was selected before the drop.
    VzTree1->SelectNode(target);
    // A dropped D:\Tools\edit.exe opens the dialog with the name "edit" and the full path as its
    // target; the user can still change both or cancel.
    NewApplication(FileNameWithoutExt(file), file);
}
