// The settings dialog: the one place where the user edits the application tree and the options.
// It edits the application list in memory; the main form saves the list when the dialog closes
// with OK and reloads it from the file otherwise. The options are committed only by OK; the
// global hot key is suspended while the dialog is open, so that it can be typed into the entry.
#pragma once
#include "app/settings_tree.h"
#include "platform/forms/forms.h"
#include "platform/vtree/VirtualTrees.h"

#include <memory>
#include <string>

struct IDataObject;
class TButton;
class TLabel;
class TMenuItem;
class TToolButton;
class TVzCheckBox;
class TVzHotKey;
class TVzIconImage;
class TVzLinkLabel;
class TVzPageControl;
class TVzTabSheet;
class TVzToolBar;
class TVzTree;

class TdlgSettings : public TForm {
public:
    explicit TdlgSettings(TComponent* AOwner);
    ~TdlgSettings() override;
    std::string ClassName() const override { return "TdlgSettings"; }

    TVzPageControl* PageControl1 = nullptr;
    TVzTabSheet* tsApps = nullptr;
    TVzTabSheet* tsOptions = nullptr;
    TVzTabSheet* tsAbout = nullptr;
    TVzToolBar* VzToolBar1 = nullptr;
    TLazVirtualStringTree* VirtualStringTree1 = nullptr;
    TVzTree* VzTree1 = nullptr;
    TVzCheckBox* cbAskBeforeExit = nullptr;
    TVzCheckBox* cbCheckForChangesApps = nullptr;
    TVzCheckBox* cbShowDriveLetterInTrayIcon = nullptr;
    TVzCheckBox* cbIncludeWindowsStartMenu = nullptr;
    TVzCheckBox* cbAutoCloseApplications = nullptr;
    TButton* pbUseCustomIcon = nullptr;
    TVzHotKey* HotKeyQuickStart = nullptr;
    TLabel* LabelAboutPrg = nullptr;
    TLabel* LabelCopyright = nullptr;
    TVzLinkLabel* Label4 = nullptr;

    // The pages: 0 applications (tsApps), 1 options (tsOptions), 2 about (tsAbout).
    void SetActivePageIndex(int page);
    // The dialog's copy of the custom tray icon, committed by OK.
    const std::string& TrayIconBytes() const { return FTrayIconBytes; }
    // The tree editor over the application list.
    TSettingsTree& Tree() { return *FTree; }

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void OKBtnClick(TObject* Sender);
    void mnuNewApplicationClick(TObject* Sender);
    void mnuFolderClick(TObject* Sender);
    void pbEditClick(TObject* Sender);
    void pbDeleteClick(TObject* Sender);
    void VirtualStringTree1CompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1,
                                        PVirtualNode Node2, int Column, int& Result);
    void VirtualStringTree1DragOver(TBaseVirtualTree* Sender, TObject* Source, TShiftState Shift,
                                    TDragState State, TPoint Pt, TDropMode Mode,
                                    std::uint32_t& Effect, bool& Accept);
    void VirtualStringTree1DragDrop(TBaseVirtualTree* Sender, TObject* Source, void* DataObject,
                                    TShiftState Shift, TPoint Pt, std::uint32_t& Effect,
                                    TDropMode Mode);
    void VzTree1KeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void pbUseCustomIconClick(TObject* Sender);
    void pbStartWithWindowsClick(TObject* Sender);
    void ActionEnableDialogItemsExecute(TObject* Sender);
    void Label4Click(TObject* Sender);

    void FillTree();
    // Asks for an application in the dialog, name and target filled in, and adds it where the
    // selection says.
    void NewApplication(const std::string& name, const std::string& target);

private:
    std::string FTrayIconBytes;
    std::unique_ptr<TSettingsTree> FTree;
};

// The first file of the file list (CF_HDROP) that a drop from Explorer carries; empty when it
// holds none. Only the first of several dropped files becomes an application.
std::string FirstDroppedFile(IDataObject* data);

// The dialog while it is open, else null.
extern TdlgSettings* dlgSettings;
