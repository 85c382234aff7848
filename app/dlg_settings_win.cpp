#include "app/dlg_settings.h"

#include "util/mytool_forms.h"

TdlgSettings* dlgSettings = nullptr;

TdlgSettings::TdlgSettings(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
}

void TdlgSettings::FormCreate(TObject*) {
    InitFormCommon(this);
}

void TdlgSettings::FormShow(TObject*) {
    ShowFormCommon(this, true);
}
