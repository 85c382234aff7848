// The main form: never seen; it owns the tray icon, the tray menu, the drive-watch timer, the
// global Quick Start hot key and the application list.
#pragma once
#include "app/applist.h"
#include "app/drivewatch.h"
#include "app/main_captions.h"
#include "controls/VzSystemHotkey.h"
#include "controls/VzTree.h"
#include "diagnostics/uMyExceptHandler.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"
#include "platform/gdiscopes.h"

#include <memory>

// The private message on which the main form hides its window for good.
inline constexpr UINT WM_HIDEMAIN = WM_USER + 13;

class TfrmMain : public TForm {
public:
    explicit TfrmMain(TComponent* AOwner);
    std::string ClassName() const override { return "TfrmMain"; }

    // Components of the form file.
    TTimer* Timer1 = nullptr;
    // The crash handler's settings of this program: its defaults.
    TMyExceptHandler* MyExceptHandler1 = nullptr;
    TTrayIcon* TrayIcon1 = nullptr;
    TPopupMenu* mnuStart = nullptr;
    TMenuItem* LabelDriftpad = nullptr;
    TMenuItem* LabelDrive = nullptr;
    TMenuItem* mnuOptions = nullptr;
    TMenuItem* mnuQuickStart = nullptr;
    TMenuItem* mnuDEBUG = nullptr;
    TMenuItem* mnuExit = nullptr;
    TMenuItem* mnuAddApps = nullptr;
    TMenuItem* mnuCloseAll = nullptr;
    TImageList* ImageList16 = nullptr;
    TImageList* ImageListTray = nullptr;
    TImageList* ImageList32 = nullptr;
    TImageList* ImageList16_SAV = nullptr;
    TImageList* ImageListTray_SAV = nullptr;
    TImageList* ImageList32_SAV = nullptr;
    TLazVirtualStringTree* VirtualStringTree1 = nullptr;
    TVzTree* VzTree1 = nullptr;
    TVzSystemHotKey* VzHotKeyPrograms1 = nullptr;

    TAppList* AppList() const { return FAppList.get(); }
    // The icons of ImageList16 as the list appends them.
    TAppIconSource* AppIcons() const { return FAppIcons.get(); }
    bool ActivatedOnce() const { return FActivatedOnce; }
    bool AutostartRunning() const { return FAutostartRunning; }
    bool FirstStart() const { return FFirstStart; }
    HWND PrevForegroundWindow = nullptr;

    void Loaded() override;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void mnuQuickStartClick(TObject* Sender);
    void TrayIcon1MouseUp(TObject* Sender, int Button, int X, int Y);
    void mnuStartPopup(TObject* Sender);
    void mnuTmpAppClick(TObject* Sender);
    void mnuApplicationsClick(TObject* Sender);
    void mnuSettingsClick(TObject* Sender);
    void mnuAboutClick(TObject* Sender);
    void mnuHelpClick(TObject* Sender);
    void mnuHomepageClick(TObject* Sender);
    void mnuDEBUGClick(TObject* Sender);
    void mnuCloseAllClick(TObject* Sender);
    void mnuExitClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void WMHideMain(TMessage& Message);
    void WMDpiChanged(TMessage& Message);
    void WMSysCommand(TMessage& Message);

    // The list's configuration calls with the hot key in step: loading gives the component the
    // stored key and captions the menu item; saving stores the component's key.
    bool LoadConfig();
    bool SaveConfig(TConfigSave mode);

    void UpdateTrayIcon();
    // "Quick Start..", with the hot key's text while Windows holds it for the launcher.
    void UpdateQuickStartCaption();
    void ScaleImageLists();
    void BuildAppTree();
    void UpdateExitItems();
    // Shows the Quick Start window in front, remembering the window that was in front before.
    void ShowQuickStart();
    void ShowMainWindow();
    void HideMainWindow();
    // Opens the settings dialog modally on a page (0 applications, 1 options, 2 about), saves the
    // list after OK and loads it again in every case; only brings it forward when it is open.
    void ShowSettingsDialog(int page);
    // Brings the open settings dialog to the front (the Quick Start window goes).
    void BringSettingsForward();

private:
    std::unique_ptr<TAppList> FAppList;
    std::unique_ptr<TAppIconSource> FAppIcons; // the icons of ImageList16, for the list
    TIconHandle FTrayIcon;                     // the icon the tray shows
    bool FImageListsSaved = false;
    bool FFirstStart = false;
    bool FActivatedOnce = false;
    bool FAutostartRunning = false;
    TDriveWatch FDriveWatch;
};

extern TfrmMain* frmMain;
