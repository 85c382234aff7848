#include "app/dlg_quickstart.h"

#include "app/main.h"
#include "platform/forms/imglist.h"
#include "util/mytool_forms.h"

TfrmQuickStart* frmQuickStart = nullptr;

TfrmQuickStart::TfrmQuickStart(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
}

void TfrmQuickStart::FormCreate(TObject*) {
    InitFormCommon(this);
    ImageListWindows = FormPart<TImageList>(*this, "ImageListWindows");
}

void TfrmQuickStart::FormShow(TObject*) {
    ShowFormCommon(this, false);
}

TStartMenuList& TfrmQuickStart::StartMenu() {
    if (!FStartMenu) {
        // The icon cache is the main form's application list; the icons take the size of its
        // small image list.
        FStartMenuSystem = MakeWinStartMenuSystem();
        FStartMenuImages = MakeWinStartMenuImages(*ImageListWindows, *frmMain->ImageList16);
        FStartMenu = std::make_unique<TStartMenuList>(*frmMain->AppList(), *FStartMenuSystem,
                                                      *FStartMenuImages);
    }
    return *FStartMenu;
}

// The own entries' list arrives with the Quick Start search; the Start menu half is emptied
// with its images.
void TfrmQuickStart::ClearLists() {
    if (FStartMenu)
        FStartMenu->ClearWinList();
    if (!ImageListWindows)
        return;
    ImageListWindows->Clear();
    // The entries' icons take the current small-icon size.
    const TImageList* small = frmMain ? frmMain->ImageList16 : nullptr;
    if (small && (ImageListWindows->Width() != small->Width() ||
                  ImageListWindows->Height() != small->Height()))
        ImageListWindows->SetSize(small->Width(), small->Height());
}

void TfrmQuickStart::LoadUninstallers() {
    StartMenu().LoadUninstallers();
}

void QuickStartModuleStartup() {
    // The trace layer's registration comes with the diagnostics.
}
