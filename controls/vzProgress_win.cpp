/*
 * Runs the one progress window on top of the portable decisions. ShowProgressWindow makes it on
 * first use, fills and places it and marks State active; the timer then keeps lifting it until
 * HideProgressWindow clears the mark. Hiding keeps the form for the next call, so Instance may be
 * set while State is inactive. Both are shared without a lock, which ties these routines to the
 * GUI thread.
 */
#include "controls/vzProgress.h"

#include "controls/VzGauge.h"
#include "controls/VzHtmLabel.h"
#include "controls/VzLabel.h"
#include "controls/VzPanel.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"

namespace {

// The library's classes that the form file names: registering them here links their units
// with the window, as its form needs them.
const bool Registered = [] {
    RegisterComponentClass<TVzGauge>("TVzGauge");
    RegisterComponentClass<TVzHtmLabel>("TVzHtmLabel");
    RegisterComponentClass<TVzLabel>("TVzLabel");
    RegisterComponentClass<TVzPanel>("TVzPanel");
    return true;
}();

TVzProgress* Instance = nullptr;
TVzProgressState State;

std::optional<TRect> BoundsOf(const TForm* form) {
    if (!form)
        return std::nullopt;
    return form->BoundsRect();
}

// Null without an application, a main form or its window handle. The callers then report the main
// form as neither minimized nor visible, so the window is not lifted, and it shows only for an
// owner on screen.
HWND MainWindow() {
    TForm* main = Application ? Application->MainForm() : nullptr;
    return main && main->HandleAllocated() ? main->Handle() : nullptr;
}

} // namespace

TVzProgress::TVzProgress(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("FormCloseQuery",
                TCloseQueryEvent([this](TObject* s, bool& can) { FormCloseQuery(s, can); }));
    BindHandler("Timer1Timer", TNotifyEvent([this](TObject* s) { Timer1Timer(s); }));
    BindHandler("pbCancelClick", TNotifyEvent([this](TObject* s) { pbCancelClick(s); }));
}

TVzProgress::~TVzProgress() {
    // Freed with its owner: the routines then have no window again.
    if (Instance == this) {
        Instance = nullptr;
        // Left true, this would make the next ShowProgressWindow skip the creation and dereference
        // a null Instance.
        State.Active = false;
    }
}

void TVzProgress::FormCreate(TObject*) {
    InitFormCommon(this);
    // ShowProgressWindow uses several of these pointers unchecked right after CreateForm, so they
    // must be set by then.
    Panel4 = FormPart<TPanel>(*this, "Panel4");
    ProgressBar1 = FormPart<TProgressBar>(*this, "ProgressBar1");
    VzGauge1 = FormPart<TVzGauge>(*this, "VzGauge1");
    VzHtmLabel1 = FormPart<TVzHtmLabel>(*this, "VzHtmLabel1");
    labelCaption = FormPart<TVzLabel>(*this, "labelCaption");
    PanelCancel = FormPart<TVzPanel>(*this, "PanelCancel");
    pbCancel = FormPart<TButton>(*this, "pbCancel");
    Timer1 = FormPart<TTimer>(*this, "Timer1");
    State.KeepOnTop = true;
    State.CloseAllowed = false;
}

void TVzProgress::FormShow(TObject*) {
    ShowFormCommon(this, false);
    SetCaption(Application ? Application->Title() : "");
    // A tick after HideProgressWindow does nothing, as ProgressWindowLifts asks for an active,
    // visible window.
    Timer1->SetEnabled(true);
}

void TVzProgress::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = State.CloseAllowed;
}

void TVzProgress::Timer1Timer(TObject*) {
    const HWND main = MainWindow();
    const bool visible = HandleAllocated() && IsWindowVisible(Handle());
    // HWND_TOP raises the window once without making it topmost, hence the repeat on each tick;
    // SWP_NOACTIVATE leaves the focus where it is.
    if (ProgressWindowLifts(State, visible, main && IsIconic(main), main && IsWindowVisible(main)))
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TVzProgress::pbCancelClick(TObject*) {
    // Stops nothing by itself: the flag stays readable until the next ShowProgressWindow clears
    // it.
    Cancelled = true;
    pbCancel->SetEnabled(false);
}

void ShowProgressWindow(TForm* owner, const std::string& caption, const std::string& text) {
    if (!State.Active && !Instance) {
        Instance = CreateForm<TVzProgress>(Application ? Application->MainForm() : nullptr);
    }
    TVzProgress& w = *Instance;
    State.Active = true;
    State.CloseAllowed = false;
    w.Panel4->SetBorderWidth(ScaleDpi(10));
    w.VzGauge1->SetBounds(w.VzGauge1->Left(), w.VzGauge1->Top(), ScaleDpi(26), ScaleDpi(26));
    w.Cancelled = false;
    w.PanelCancel->SetVisible(false);
    // The height has to be set before ProgressWindowPosition reads it for the centring.
    w.SetHeight(ScaleDpi(160));
    w.labelCaption->SetCaption(caption);
    w.VzHtmLabel1->SetCaption(ProgressMarkupText(text));
    w.ProgressBar1->SetVisible(false);
    TForm* main = Application ? Application->MainForm() : nullptr;
    const TPoint at =
        ProgressWindowPosition(BoundsOf(owner), BoundsOf(main), w.Width(), w.Height(), ScaleDpi);
    w.SetBounds(at.X, at.Y, w.Width(), w.Height());
    w.VzGauge1->SetVisible(false);
    w.VzGauge1->SetEnabled(false);
    State.KeepOnTop = true;
    const HWND mainWindow = MainWindow();
    // State stays active even when the window is not shown here, so ReshowProgressWindow can bring
    // it up later.
    if (ProgressWindowShows(owner != nullptr, owner && IsFormOnScreen(owner),
                            mainWindow && IsIconic(mainWindow),
                            mainWindow && IsWindowVisible(mainWindow)))
        w.Show();
    SetControlsBusy(&w, true);
    // Lets the window paint before the caller's work holds the GUI thread; other waiting events
    // are handled inside this call too.
    if (Application)
        Application->ProcessMessages();
}

void ReshowProgressWindow() {
    if (State.Active && Instance && !IsWindowVisible(Instance->Handle()))
        Instance->Show();
}

void HideProgressWindow() {
    // Showings are not counted: one call ends any number of them, and a second call does nothing.
    if (!State.Active)
        return;
    State.Active = false;
    if (Instance) {
        SetControlsBusy(Instance, false);
        Instance->Hide();
    }
}

bool IsProgressWindowVisible() {
    return State.Active && Instance && IsWindowVisible(Instance->Handle());
}

bool IsProgressWindow(const TForm* form) {
    // False after hiding, although Instance still points to the form.
    return State.Active && form && form == Instance;
}

bool SetProgressStayOnTop(bool flag) {
    return SwapProgressStayOnTop(State, flag);
}

TVzProgress* ProgressWindow() {
    return Instance;
}
