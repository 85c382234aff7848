#include "app/dlg_quickstart.h"

#include "util/mytool_forms.h"

TfrmQuickStart* frmQuickStart = nullptr;

TfrmQuickStart::TfrmQuickStart(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
}

void TfrmQuickStart::FormCreate(TObject*) {
    InitFormCommon(this);
}

void TfrmQuickStart::FormShow(TObject*) {
    ShowFormCommon(this, false);
}

// The lists and the uninstaller scan arrive with the Quick Start search; until then there is
// nothing to clear or read.
void TfrmQuickStart::ClearLists() {}
void TfrmQuickStart::LoadUninstallers() {}

void QuickStartModuleStartup() {
    // The trace layer's registration comes with the diagnostics.
}
