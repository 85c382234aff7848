#include "app/main.h"

#include "app/dlg_quickstart.h"
#include "app/myglobal.h"
#include "controls/myTaskDialog.h"
#include "platform/sysutils.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"
#include "util/mytool_startup.h"
#include "util/mytool_strings.h"

#include <cstdlib>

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
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("FormActivate", TNotifyEvent([this](TObject* s) { FormActivate(s); }));
    BindHandler("FormDestroy", TNotifyEvent([this](TObject* s) { FormDestroy(s); }));
    BindHandler("Timer1Timer", TNotifyEvent([this](TObject* s) { Timer1Timer(s); }));
    BindHandler("mnuQuickStartClick", TNotifyEvent([this](TObject* s) { mnuQuickStartClick(s); }));
    SetMessageHandler(WM_HIDEMAIN, [this](TMessage& m) { WMHideMain(m); });
}

void TfrmMain::Loaded() {
    TForm::Loaded();
    Timer1 = dynamic_cast<TTimer*>(FindComponent("Timer1"));
    TrayIcon1 = dynamic_cast<TTrayIcon*>(FindComponent("TrayIcon1"));
    mnuStart = dynamic_cast<TPopupMenu*>(FindComponent("mnuStart"));
    LabelDriftpad = dynamic_cast<TMenuItem*>(FindComponent("LabelDriftpad"));
    mnuQuickStart = dynamic_cast<TMenuItem*>(FindComponent("mnuQuickStart"));
    mnuDEBUG = dynamic_cast<TMenuItem*>(FindComponent("mnuDEBUG"));
    ImageList16 = dynamic_cast<TImageList*>(FindComponent("ImageList16"));
    VzHotKeyPrograms1 = dynamic_cast<TVzSystemHotKey*>(FindComponent("VzHotKeyPrograms1"));
    if (!Timer1 || !TrayIcon1 || !mnuStart || !LabelDriftpad || !mnuQuickStart || !mnuDEBUG ||
        !ImageList16 || !VzHotKeyPrograms1)
        throw EFormError("TfrmMain: the form file lacks a component the form needs");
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
    // A load that reads no header leaves the key as it is.
    FAppList->QuickStartHotkey = VzHotKeyPrograms1->Key();
    const bool loaded = FAppList->LoadConfig();
    // Setting the key registers it with Windows; a key that another program holds stays
    // unregistered, and the menu then shows no key text.
    VzHotKeyPrograms1->SetKey(static_cast<TShortCut>(FAppList->QuickStartHotkey));
    mnuQuickStart->Caption = "Quick Start...";
    if (VzHotKeyPrograms1->Registered())
        mnuQuickStart->Caption += ShortCutToMenuText(VzHotKeyPrograms1->Key());
    return loaded;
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
    TrayIcon1->SetIcon(nullptr);
}

void TfrmMain::ScaleImageLists() {
    InitFormCommon(this);
    FImageListsSaved = true;
}

void TfrmMain::BuildAppTree() {}

void TfrmMain::UpdateExitItems() {}

void TfrmMain::ShowQuickStart() {
    if (!FActivatedOnce || !frmQuickStart || !MyFileExists(ProgramFilePath()))
        return;
    const HWND foreground = GetForegroundWindow();
    if (foreground != Handle() && foreground != frmQuickStart->Handle())
        PrevForegroundWindow = foreground;
    frmQuickStart->Show();
    SetForegroundWindow(frmQuickStart->Handle());
}
