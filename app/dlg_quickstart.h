// The Quick Start window: created at start-up, afterwards only shown and hidden.
#pragma once
#include "platform/forms/forms.h"

class TfrmQuickStart : public TForm {
public:
    explicit TfrmQuickStart(TComponent* AOwner);
    std::string ClassName() const override { return "TfrmQuickStart"; }

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);

    // Empties the lists of found entries, so the next showing builds them anew.
    void ClearLists();
    // Reads the uninstaller list that the Start menu scan leaves out.
    void LoadUninstallers();
};

extern TfrmQuickStart* frmQuickStart;

// Start-up code of the module: hands the trace layer its instrumentation callbacks.
void QuickStartModuleStartup();
