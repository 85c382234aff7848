#include "app/dlg_quickstart.h"

TfrmQuickStart* frmQuickStart = nullptr;

// The lists and the uninstaller scan arrive with the Quick Start search; until then there is
// nothing to clear or read.
void TfrmQuickStart::ClearLists() {}
void TfrmQuickStart::LoadUninstallers() {}

void QuickStartModuleStartup() {
    // The trace layer's registration comes with the diagnostics.
}
