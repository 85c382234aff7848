// The Quick Start window: created at start-up, afterwards only shown and hidden.
#pragma once
#include "app/startmenu.h"
#include "platform/forms/forms.h"

#include <memory>

class TImageList;

class TfrmQuickStart : public TForm {
public:
    explicit TfrmQuickStart(TComponent* AOwner);
    std::string ClassName() const override { return "TfrmQuickStart"; }

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);

    // The icons of the Start menu entries, one per entry of WinList.
    TImageList* ImageListWindows = nullptr;

    // Empties the lists of found entries, so the next showing builds them anew.
    void ClearLists();
    // Reads the uninstaller list that the Start menu scan leaves out.
    void LoadUninstallers();
    // The Start menu entries (found by ScanStartMenu when WinList is empty).
    TStartMenuList& StartMenu();

private:
    std::unique_ptr<TStartMenuSystem> FStartMenuSystem;
    std::unique_ptr<TStartMenuImages> FStartMenuImages;
    std::unique_ptr<TStartMenuList> FStartMenu;
};

extern TfrmQuickStart* frmQuickStart;

// Start-up code of the module: hands the trace layer its instrumentation callbacks.
void QuickStartModuleStartup();
