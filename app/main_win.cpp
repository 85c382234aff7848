#include "app/main.h"
#include "app/testfaults.h"

#include "app/dlg_quickstart.h"
#include "app/dlg_settings.h"
#include "app/main_menu.h"
#include "app/myglobal.h"
#include "app/runningapps.h"
#include "controls/VzCheckBox.h"
#include "controls/mySkinToolbar.h"
#include "controls/myTaskDialog.h"
#include "controls/vzProgress.h"
#include "diagnostics/uMyExcept.h"
#include "diagnostics/uMyExceptHandler.h"
#include "platform/forms/stdctrls.h"
#include "platform/sysutils.h"
#include "platform/text.h"
#include "util/myHTMLHelp.h"
#include "util/mytool_dpi.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_icons.h"
#include "util/mytool_process.h"
#include "util/mytool_startup.h"
#include "util/mytool_strings.h"

#include <cstdlib>
#include <type_traits>

TfrmMain* frmMain = nullptr;

namespace {

// The drive watch runs every 20 000 ms; tests shorten it with DRIFTPAD_DRIVEWATCH_MS.
unsigned DriveWatchInterval() {
    const char* value = std::getenv("DRIFTPAD_DRIVEWATCH_MS");
    const int ms = value ? DigitsToIntDef(value, 0) : 0;
    return ms > 0 ? static_cast<unsigned>(ms) : 20000;
}

// The drive letter and its colon, upper-cased: "E:".
std::string ProgramDrive() {
    return FastUpperCase(LeftChars(ProgramFilePath(), 2));
}

} // namespace

TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
    RegisterMyExceptHandler();
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("FormActivate", TNotifyEvent([this](TObject* s) { FormActivate(s); }));
    BindHandler("FormDestroy", TNotifyEvent([this](TObject* s) { FormDestroy(s); }));
    BindHandler("Timer1Timer", TNotifyEvent([this](TObject* s) { Timer1Timer(s); }));
    BindHandler("mnuQuickStartClick", TNotifyEvent([this](TObject* s) { mnuQuickStartClick(s); }));
    BindHandler("TrayIcon1MouseUp",
                std::function<void(TObject*, int, int, int)>(
                    [this](TObject* s, int b, int x, int y) { TrayIcon1MouseUp(s, b, x, y); }));
    const std::pair<const char*, void (TfrmMain::*)(TObject*)> menuHandlers[] = {
        {"mnuStartPopup", &TfrmMain::mnuStartPopup},
        {"mnuTmpAppClick", &TfrmMain::mnuTmpAppClick},
        {"mnuApplicationsClick", &TfrmMain::mnuApplicationsClick},
        {"mnuSettingsClick", &TfrmMain::mnuSettingsClick},
        {"mnuAboutClick", &TfrmMain::mnuAboutClick},
        {"mnuHelpClick", &TfrmMain::mnuHelpClick},
        {"mnuHomepageClick", &TfrmMain::mnuHomepageClick},
        {"mnuDEBUGClick", &TfrmMain::mnuDEBUGClick},
        {"mnuCloseAllClick", &TfrmMain::mnuCloseAllClick},
        {"mnuExitClick", &TfrmMain::mnuExitClick},
    };
    for (const auto& [name, handler] : menuHandlers)
        BindHandler(name, TNotifyEvent([this, handler](TObject* s) { (this->*handler)(s); }));
    BindHandler("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    SetMessageHandler(WM_HIDEMAIN, [this](TMessage& m) { WMHideMain(m); });
    SetMessageHandler(WM_DPICHANGED, [this](TMessage& m) { WMDpiChanged(m); });
    SetMessageHandler(WM_SYSCOMMAND, [this](TMessage& m) { WMSysCommand(m); });
    InstallTestFaults(*this);
}

void TfrmMain::Loaded() {
    TForm::Loaded();
    const auto find = [this](auto*& field, const char* name) {
        field = FormPart<std::remove_reference_t<decltype(*field)>>(*this, name);
    };
    find(Timer1, "Timer1");
    find(MyExceptHandler1, "MyExceptHandler1");
    find(TrayIcon1, "TrayIcon1");
    find(mnuStart, "mnuStart");
    find(LabelDriftpad, "LabelDriftpad");
    find(LabelDrive, "LabelDrive");
    find(mnuOptions, "mnuOptions");
    find(mnuQuickStart, "mnuQuickStart");
    find(mnuDEBUG, "mnuDEBUG");
    find(mnuExit, "mnuExit");
    find(mnuAddApps, "mnuAddApps");
    find(mnuCloseAll, "mnuCloseAll");
    find(ImageList16, "ImageList16");
    find(ImageListTray, "ImageListTray");
    find(ImageList32, "ImageList32");
    find(ImageList16_SAV, "ImageList16_SAV");
    find(ImageListTray_SAV, "ImageListTray_SAV");
    find(ImageList32_SAV, "ImageList32_SAV");
    find(VirtualStringTree1, "VirtualStringTree1");
    find(VzTree1, "VzTree1");
    find(VzHotKeyPrograms1, "VzHotKeyPrograms1");
}

void TfrmMain::FormCreate(TObject*) {
    HandleTestBuildParam();
    OfferEmbedDebugInfo(false);
    InitFormCommon(this);

    FActivatedOnce = false;
    FAutostartRunning = false;
    FImageListsSaved = false;
    FDriveWatch.Reset();

    Application->HelpFile = ChangeFileExt(ProgramFilePath(), ".chm");
    FAppList = std::make_unique<TAppList>();
    FAppIcons = MakeImageListIconSource(*ImageList16);
    FAppList->SetIconSource(FAppIcons.get());
    FFirstStart = !MyFileExists(TAppList::GetConfigFileName());
    mnuDEBUG->Visible = DebugMode;
    LabelDriftpad->Caption = "[h1][i]Driftpad 4.2[/i][/h1]";
    UpdateExitItems();
    TrayIcon1->SetHint("Driftpad (" + ProgramDrive() + ")");
    PrevForegroundWindow = nullptr;
}

void TfrmMain::FormShow(TObject*) {
    ShowFormCommon(this, false);
    // The form is never meant to be seen: it moves itself off the whole virtual screen, after the
    // common step has placed it.
    SetBounds(Screen->DesktopWidth() + 10, Screen->DesktopHeight() + 10, Width(), Height());
    ScaleImageLists();
    TrayIcon1->SetVisible(true);
    LoadConfig();
    FAppList->LoadWinCache();
    // A file that exists, even one this run could not read, was made by an earlier start.
    if (FAppList->ConfigLoadState() != TConfigLoad::NoFile)
        FFirstStart = false;
    if (frmQuickStart)
        frmQuickStart->ClearLists();
    BuildAppTree();
    UpdateExitItems();
}

void TfrmMain::FormActivate(TObject*) {
    if (FActivatedOnce)
        return;
    FActivatedOnce = true;
    Timer1->SetInterval(DriveWatchInterval());
    Timer1->SetEnabled(true);
    UpdateTrayIcon();
    FAutostartRunning = true;
    try {
        FAppList->RunAutostartItems();
    } catch (...) {
        FAutostartRunning = false;
        throw;
    }
    FAutostartRunning = false;
    // Exit chosen while the entries were being started: the rest of the activation is skipped.
    if (Application->Terminated())
        return;
    if (frmQuickStart)
        frmQuickStart->LoadUninstallers();
    if (FFirstStart) {
        MessageDialogTopmost("Welcome",
                             "This is the first start of Driftpad.\r\n\r\nYou can add "
                             "applications via the tray icon and/or call the Quick Start "
                             "feature to quickly start applications.");
        if (!SaveConfig(TConfigSave::Automatic))
            ShowInfoTopmost("Could not save configuration file:\r\n" +
                            TAppList::GetConfigFileName());
    }
    PostMessageW(Handle(), WM_HIDEMAIN, 0, 0);
}

void TfrmMain::WMHideMain(TMessage&) {
    ShowWindow(Handle(), SW_HIDE);
}

void TfrmMain::Timer1Timer(TObject*) {
    // The third tick in a row without the program file: the drive is gone.
    if (FDriveWatch.Tick(MyFileExists(ProgramFilePath())))
        TerminateSelf();
}

void TfrmMain::mnuQuickStartClick(TObject*) {
    ShowQuickStart();
}

bool TfrmMain::LoadConfig() {
    // The list's icons are appended to the image list by every load: it goes back to its own
    // pictures first, so it never grows from one load to the next.
    ImageList16->TruncateTo(OwnImageCount);
    // A load that reads no header leaves the key as it is.
    FAppList->QuickStartHotkey = VzHotKeyPrograms1->Key();
    const bool loaded = FAppList->LoadConfig();
    // Setting the key registers it with Windows; a key that another program holds stays
    // unregistered, and the menu then shows no key text.
    VzHotKeyPrograms1->SetKey(static_cast<TShortCut>(FAppList->QuickStartHotkey));
    UpdateQuickStartCaption();
    return loaded;
}

void TfrmMain::UpdateQuickStartCaption() {
    mnuQuickStart->Caption = "Quick Start...";
    if (VzHotKeyPrograms1->Registered())
        mnuQuickStart->Caption += ShortCutToMenuText(VzHotKeyPrograms1->Key());
}

bool TfrmMain::SaveConfig(TConfigSave mode) {
    FAppList->QuickStartHotkey = VzHotKeyPrograms1->Key();
    return FAppList->SaveConfig(mode);
}

void TfrmMain::FormDestroy(TObject*) {
    FAppList.reset();
    FAppIcons.reset();
}

void TfrmMain::UpdateTrayIcon() {
    // A custom icon wins over the drive letter; one that cannot be read gives the plain icon.
    const bool custom = !AppSettings->CustomTrayIcon.empty();
    TIconHandle customIcon(
        custom ? IconFromIcoBytes(AppSettings->CustomTrayIcon, ImageListTray->Width()) : nullptr);
    const int choice = TrayIconChoice(custom, static_cast<bool>(customIcon),
                                      AppSettings->ShowDriveLetterInTrayIcon, ProgramFilePath());
    FTrayIcon = choice < 0 ? std::move(customIcon) : TIconHandle(ImageListTray->GetIcon(choice));
    TrayIcon1->SetIcon(FTrayIcon.Get());
}

void TfrmMain::ScaleImageLists() {
    InitFormCommon(this);
    // The unscaled copies are taken once per process; every rebuild starts from them.
    if (!FImageListsSaved) {
        ImageList16_SAV->Assign(*ImageList16);
        ImageList32_SAV->Assign(*ImageList32);
        ImageListTray_SAV->Assign(*ImageListTray);
        FImageListsSaved = true;
    }
    ScaleImageListFromOriginal(*ImageList16, *ImageList16_SAV, 16);
    ScaleImageListFromOriginal(*ImageListTray, *ImageListTray_SAV, 16);
    ScaleImageListFromOriginal(*ImageList32, *ImageList32_SAV, 32);
}

void TfrmMain::WMSysCommand(TMessage& Message) {
    if ((Message.WParam & 0xFFF0) == SC_RESTORE)
        ReshowProgressWindow();
    Message.Result = DefWindowProcW(Handle(), Message.Msg, Message.WParam, Message.LParam);
}

void TfrmMain::WMDpiChanged(TMessage& Message) {
    // The main form is never seen, so only its image lists follow the new density.
    Message.Result = DefWindowProcW(Handle(), Message.Msg, Message.WParam, Message.LParam);
    ScaleImageLists();
}

void TfrmMain::BuildAppTree() {
    ::BuildAppTree(*VzTree1, *FAppList);
}

void TfrmMain::UpdateExitItems() {
    mnuCloseAll->Caption = "Exit";
    mnuExit->Visible = false;
}

void TfrmMain::TrayIcon1MouseUp(TObject*, int Button, int, int) {
    if (dlgSettings) {
        BringSettingsForward();
        return;
    }
    if (Button != VK_LBUTTON)
        return; // the right button is the tray icon's own popup menu
    SetForegroundWindow(Handle());
    Application->ProcessMessages();
    POINT p;
    GetCursorPos(&p);
    mnuStart->PopupComponent = this;
    mnuStart->Popup(p.x - ScaleDpi(30), p.y - ScaleDpi(10));
}

void TfrmMain::mnuStartPopup(TObject*) {
    const std::string program = ProgramFilePath();
    std::string freeText;
    if (const char letter = ProgramDriveLetter(program)) {
        ULARGE_INTEGER free{};
        const std::wstring root = std::wstring(1, wchar_t(letter)) + L":\\";
        if (GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr))
            freeText = FormatKilobytes(double(free.QuadPart) / 1024.0, true);
    }
    LabelDrive->Caption = DriveHeaderCaption(program, freeText);
    const bool usable = FActivatedOnce && MyFileExists(program);
    PrepareTrayMenu(*mnuStart, {mnuOptions, mnuAddApps, mnuCloseAll}, *VzTree1, *FAppList, *this,
                    usable, dlgSettings != nullptr,
                    [this](TObject* sender) { mnuTmpAppClick(sender); });
    if (!usable)
        return;
    // While the settings dialog is open the menu only brings it forward.
    if (dlgSettings)
        BringSettingsForward();
    ApplyFormSkins(this, false);
}

void TfrmMain::mnuTmpAppClick(TObject* Sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(Sender))
        if (auto* entry = reinterpret_cast<TAppListItem*>(item->Tag()))
            entry->Launch();
    TrimWorkingSet();
}

void TfrmMain::mnuApplicationsClick(TObject*) {
    ShowSettingsDialog(0);
}

void TfrmMain::mnuSettingsClick(TObject*) {
    ShowSettingsDialog(1);
}

void TfrmMain::mnuAboutClick(TObject*) {
    ShowSettingsDialog(2);
}

void TfrmMain::BringSettingsForward() {
    if (frmQuickStart)
        frmQuickStart->Hide();
    PrevForegroundWindow = nullptr;
    if (!dlgSettings)
        return;
    ::SetFocus(dlgSettings->Handle());
    SetForegroundWindow(dlgSettings->Handle());
}

void TfrmMain::ShowSettingsDialog(int page) {
    if (frmQuickStart)
        frmQuickStart->Hide();
    PrevForegroundWindow = nullptr;
    if (dlgSettings) {
        BringSettingsForward();
        return;
    }
    if (FAutostartRunning) {
        ShowInfoTopmost("Cannot open that dialog during Autostart actions");
        return;
    }
    TdlgSettings* dialog = CreateForm<TdlgSettings>(this, &dlgSettings);
    // Whatever happens, the main form hides again and the dialog goes.
    struct TFinally {
        TfrmMain& Main;
        TdlgSettings* Dialog;
        ~TFinally() {
            Main.HideMainWindow();
            dlgSettings = nullptr;
            Free(Dialog);
            TrimWorkingSet();
        }
    } finally{*this, dialog};
    // The hidden main form owns the dialog's window.
    ShowMainWindow();
    dialog->SetActivePageIndex(page);
    const bool ok = dialog->ShowModal() == mrOk;
    const bool saved = ok && SaveConfig(TConfigSave::Explicit);
    if (ok && !saved)
        ShowInfoTopmost("Could not save configuration file:\r\n" + TAppList::GetConfigFileName());
    // Cancel throws the dialog's edits away by loading the file again. A failed save keeps
    // them in memory instead, so that the menu shows them and the next save writes them.
    if (!ok || saved)
        LoadConfig();
    if (frmQuickStart)
        frmQuickStart->ClearLists();
    BuildAppTree();
    UpdateExitItems();
    UpdateTrayIcon();
}

void TfrmMain::mnuHelpClick(TObject*) {
    ShowHelpContext(10);
    TrimWorkingSet();
}

void TfrmMain::mnuHomepageClick(TObject*) {
    OpenDocument(HomepageAddress);
    TrimWorkingSet();
}

void TfrmMain::mnuDEBUGClick(TObject*) {
    HideMainWindow();
}

void TfrmMain::mnuCloseAllClick(TObject*) {
    if (AppSettings->CheckIfAppsRunning) {
        const std::string running = GetRunningAppsText(true);
        if (!running.empty()) {
            // The paths go into markup: escaped, so that a "<" in a folder name stays text.
            if (ChoiceDialogTopmost("Exit Driftpad",
                                    "The following applications are still running on drive " +
                                        LeftChars(ProgramFilePath(), 2) + "\r\n\r\n<b>" +
                                        EscapeMarkup(running) + "</b>",
                                    {"Exit Now", "Cancel"}) == 1)
                Close();
            return;
        }
    }
    if (AppSettings->AskBeforeExit && AskYesNo("Exit Driftpad?") != BoxIdYes)
        return;
    Close();
}

void TfrmMain::mnuExitClick(TObject*) {
    if (AskYesNo("Do you want to exit without closing running applications?") != BoxIdYes)
        return;
    Timer1->SetEnabled(false);
    Close();
}

void TfrmMain::FormClose(TObject*, TCloseAction&) {
    // An exception while the program shuts down ends it at once, without a dialog.
    EnsureMyExcept().SetSilentTerminate();
    TestFaultOnClose();
}

void TfrmMain::ShowMainWindow() {
    ShowWindow(Handle(), SW_SHOW);
}

void TfrmMain::HideMainWindow() {
    ShowWindow(Handle(), SW_HIDE);
}

void TfrmMain::ShowQuickStart() {
    if (!FActivatedOnce || !frmQuickStart || dlgSettings || !MyFileExists(ProgramFilePath()))
        return;
    const HWND foreground = GetForegroundWindow();
    if (foreground != Handle() && foreground != frmQuickStart->Handle())
        PrevForegroundWindow = foreground;
    frmQuickStart->dfSearch->SetText("");
    frmQuickStart->Show();
    SetForegroundWindow(frmQuickStart->Handle());
    frmQuickStart->cbIncludeWindowsStartMenu->SetChecked(AppSettings &&
                                                         AppSettings->QuickStartTab == "all");
    frmQuickStart->LoadLists();
    if (frmQuickStart->dfSearch->CanFocus())
        frmQuickStart->dfSearch->SetFocus();
}
