#include "diagnostics/dlg_MyTraceXX.h"

TdlgMyTraceXX::TdlgMyTraceXX(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
}

void TdlgMyTraceXX::FormCreate(TObject*) {
    // A top-level window of its own, which the viewer finds among the others.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, 0);
    SetCaption("com.vexlo.mytrace");
    Hide();
}
