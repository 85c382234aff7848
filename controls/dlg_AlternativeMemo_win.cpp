/*
 * Ties the form file's handler names to methods, collects the loaded controls, and adds the key
 * filter and font size steps. The constructor only binds names; the control pointers stay null
 * until FormCreate runs, so it must come before any handler that uses Memo1.
 */
#include "controls/dlg_AlternativeMemo.h"

#include "controls/VzPanel.h"
#include "controls/VzToolBar.h"
#include "platform/forms/actnlist.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "util/mytool_forms.h"

namespace {

// The classes of the form file, registered here so that a program showing the dialog has them.
const bool Registered = [] {
    RegisterComponentClass<Tdlg_AlternativeMemo>("Tdlg_AlternativeMemo");
    RegisterComponentClass<TVzToolBar>("TVzToolBar");
    RegisterComponentClass<TVzPanel>("TVzPanel");
    return true;
}();

} // namespace

// Each string must match the handler name in the form file exactly; the lambdas capture the dialog
// and are valid only while it lives.
Tdlg_AlternativeMemo::Tdlg_AlternativeMemo(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("ActionEscExecute", TNotifyEvent([this](TObject* s) { ActionEscExecute(s); }));
    BindHandler("Memo1KeyPress",
                TKeyPressEvent([this](TObject* s, wchar_t& key) { Memo1KeyPress(s, key); }));
    BindHandler("pbIncTextSizeClick", TNotifyEvent([this](TObject* s) { pbIncTextSizeClick(s); }));
    BindHandler("pbDecTextSizeClick", TNotifyEvent([this](TObject* s) { pbDecTextSizeClick(s); }));
}

void Tdlg_AlternativeMemo::FormCreate(TObject*) {
    VzToolBar1 = FormPart<TVzToolBar>(*this, "VzToolBar1");
    pbIncTextSize = FormPart<TToolButton>(*this, "pbIncTextSize");
    pbDecTextSize = FormPart<TToolButton>(*this, "pbDecTextSize");
    VzPanel1 = FormPart<TVzPanel>(*this, "VzPanel1");
    Memo1 = FormPart<TMemo>(*this, "Memo1");
    VzPanelBottom = FormPart<TVzPanel>(*this, "VzPanelBottom");
    VzPanel2 = FormPart<TVzPanel>(*this, "VzPanel2");
    pbOK = FormPart<TButton>(*this, "pbOK");
    pbCancel = FormPart<TButton>(*this, "pbCancel");
    ActionList1 = FormPart<TActionList>(*this, "ActionList1");
    ActionEsc = FormPart<TAction>(*this, "ActionEsc");
    InitFormCommon(this);
    // The form file gives the outer size; the client area is 586 by 460.
    Handle();
    // Set after Handle(), so that the window exists and its frame can be taken into account.
    SetClientWidth(586);
    SetClientHeight(460);
    // Reset at creation, so a caller has to use SetSingleLine after the form is created, not
    // before.
    FSingleLine = false;
}

void Tdlg_AlternativeMemo::FormShow(TObject*) {
    ShowFormCommon(this, false);
}

// Setting a modal result ends the modal display, with mrCancel as its answer.
void Tdlg_AlternativeMemo::ActionEscExecute(TObject*) {
    SetModalResult(mrCancel);
}

void Tdlg_AlternativeMemo::Memo1KeyPress(TObject*, wchar_t& key) {
    // A key set to 0 is swallowed: Enter arrives as 13 and makes no line break.
    if (FSingleLine && !SingleLineKeepsChar(key))
        key = 0;
}

void Tdlg_AlternativeMemo::pbIncTextSizeClick(TObject*) {
    Memo1->Font().SetSize(Memo1->Font().Size() + 1);
}

void Tdlg_AlternativeMemo::pbDecTextSizeClick(TObject*) {
    // The smallest size reached here is 8: 9 still goes down to 8, and 8 stays.
    if (Memo1->Font().Size() >= 9)
        Memo1->Font().SetSize(Memo1->Font().Size() - 1);
}
