// The settings dialog: the one place where the user edits the application tree and the options.
// For now the form itself, shown modally on one of its three pages and closed with OK or Cancel;
// its pages and controls come with the dialog's own work.
#pragma once
#include "platform/forms/forms.h"

class TdlgSettings : public TForm {
public:
    explicit TdlgSettings(TComponent* AOwner);
    std::string ClassName() const override { return "TdlgSettings"; }

    // The pages: 0 applications (tsApps), 1 options (tsOptions), 2 about (tsAbout).
    int ActivePageIndex() const { return FActivePage; }
    void SetActivePageIndex(int page) { FActivePage = page == 1 || page == 2 ? page : 0; }

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);

private:
    int FActivePage = 0;
};

// The dialog while it is open, else null.
extern TdlgSettings* dlgSettings;
