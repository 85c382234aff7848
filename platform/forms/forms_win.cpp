/*
 * Turns form resources into live windows and pumps the thread's messages through them. Initialize
 * registers the component classes by name; AfterConstruction then loads a form's tree, fires
 * OnCreate and makes the window. Run, ProcessMessages and the modal loop, which goes through
 * HandleOneMessage, draw on the same queue and hand each message to HandleMessage, where help,
 * action shortcuts and buttons get a key before normal dispatch. Forms record the active one in
 * Screen and ask Application whether they are the main form, because an accepted close of that one
 * ends the message loop.
 */
#include "platform/forms/forms.h"

#include "platform/forms/actnlist.h"
#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"

#include "platform/forms/extctrls.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/scrollbox.h"
#include "platform/forms/spin.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "platform/graphics.h"
#include "platform/text.h"

#include <algorithm>
#include <set>

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// A key pressed in one of our forms goes first to the form's action lists, so that a shortcut
// works whichever control has the focus.
bool ActionShortCutKeyDown(const MSG& msg) {
    // Windows reports keys pressed with Alt held as WM_SYSKEYDOWN, so without the second message
    // no Alt shortcut would ever match.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    const auto key = static_cast<std::uint16_t>(msg.wParam & 0xFF);
    // A modifier alone is no shortcut; it is read as shift state when the next key arrives.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    // GA_ROOT climbs from the control to its top-level window but does not follow owners, so keys
    // in an owned form go to that form's action lists and not to those of its owner.
    const auto* form =
        dynamic_cast<TForm*>(TWinControl::FindControl(GetAncestor(msg.hwnd, GA_ROOT)));
    if (!form)
        return false;
    const TShiftState shift = KeyboardShiftState();
    return ActionListsTakeShortCut(form, ShortCut(key, shift));
}

// The enabled, visible button of a control tree that is(button) picks; null when it has none.
template <typename Pick> TButton* FindButton(TWinControl* parent, Pick is) {
    // The search goes depth first in the order of Controls(), so the first button that fits wins
    // when several do. A hidden container is skipped with all it holds.
    for (TControl* c : parent->Controls()) {
        if (auto* button = dynamic_cast<TButton*>(c); button && is(*button) && button->CanFocus())
            return button;
        if (auto* inner = dynamic_cast<TWinControl*>(c); inner && inner->Visible())
            if (TButton* found = FindButton(inner, is))
                return found;
    }
    return nullptr;
}

TForm* FormOfWindow(HWND window) {
    return dynamic_cast<TForm*>(TWinControl::FindControl(GetAncestor(window, GA_ROOT)));
}

// Enter in one of our forms presses the focused push button, else the form's default button;
// a control that takes Enter itself (a memo, one that wants every key) keeps it. Esc presses
// the form's cancel button.
bool KeyPressesButton(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE))
        return false;
    // Shift is let through on purpose of the test below: Shift+Enter presses a button just as
    // Enter does, while Ctrl and Alt combinations go on to the control.
    const TShiftState shift = KeyboardShiftState();
    if (shift.Contains(TShiftStateEnum::ssCtrl) || shift.Contains(TShiftStateEnum::ssAlt))
        return false;
    // The control may look at the message through lParam, as it can in a dialog's loop. It gets a
    // copy, so the caller's message stays unchanged for normal dispatch.
    MSG copy = msg;
    const LRESULT code =
        SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    // Other wishes, such as DLGC_WANTCHARS or DLGC_WANTARROWS from a plain edit, do not keep Enter
    // from the default button.
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return false;
    TForm* form = FormOfWindow(msg.hwnd);
    if (!form)
        return false;
    TButton* button = nullptr;
    if (msg.wParam == VK_ESCAPE) {
        button = FindButton(form, [](const TButton& b) { return b.Cancel; });
    } else {
        button = dynamic_cast<TButton*>(TWinControl::FindControl(msg.hwnd));
        if (!button || !button->CanFocus())
            button = FindButton(form, [](const TButton& b) { return b.Default(); });
    }
    if (!button)
        return false;
    // The click is sent, not posted, so its handler has finished before the key counts as used. A
    // handler that shows a modal form holds this call open until that form closes.
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    return true;
}

} // namespace

TForm* GetParentForm(TControl* control) {
    for (TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<TForm*>(c))
            return form;
    return nullptr;
}

// ---- TForm ----

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    // The first Show depends on this: it fires OnShow only when the form counts as hidden.
    FVisible = false;
}

TForm::~TForm() {
    // Without this ActiveForm() would go on pointing at the freed form. Another form that has
    // become active since is left in place.
    if (Screen && Screen->FActiveForm == this)
        Screen->FActiveForm = nullptr;
}

void TForm::AfterConstruction() {
    // A class without a form resource is no error: the form starts bare and still gets OnCreate. A
    // resource that cannot be parsed throws, with the class name in front of the parser's message.
    const std::string text = LoadFormResource(ClassName());
    if (!text.empty()) {
        TFormObject desc;
        std::string error;
        if (!ParseFormFile(text, desc, error))
            throw EFormError(ClassName() + ": " + error);
        ReadComponentTree(this, desc);
    }
    if (OnCreate)
        OnCreate(this);
    // The window exists, hidden, from creation on, so that it can own dialogs and receive
    // posted messages before it is first shown.
    Handle();
}

void TForm::BeforeDestruction() {
    if (!FDestroyFired) {
        // Set before the handler runs, so OnDestroy fires at most once even if the handler leads
        // back here.
        FDestroyFired = true;
        if (OnDestroy)
            OnDestroy(this);
    }
}

void TForm::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "OnCreate")
        SetEventProperty(OnCreate, name, value);
    else if (name == "OnShow")
        SetEventProperty(OnShow, name, value);
    else if (name == "OnHide")
        SetEventProperty(OnHide, name, value);
    else if (name == "OnActivate")
        SetEventProperty(OnActivate, name, value);
    else if (name == "OnDeactivate")
        SetEventProperty(OnDeactivate, name, value);
    else if (name == "OnDestroy")
        SetEventProperty(OnDestroy, name, value);
    else if (name == "OnClose")
        SetEventProperty(OnClose, name, value);
    else if (name == "OnCloseQuery")
        SetEventProperty(OnCloseQuery, name, value);
    else if (name == "FormStyle") {
        // ReadEnum gets no link between a name and its value other than the position, so this list
        // and the ones below must stand in the order of their enumerators.
        if (!ReadEnum(value, {"fsNormal", "fsStayOnTop", "fsSystemStayOnTop"}, FFormStyle))
            throw EFormError(Name() + ".FormStyle: unknown value " + value.Str);
    } else if (name == "PopupMode") {
        if (value.Str != "pmExplicit" && value.Str != "pmNone")
            throw EFormError(Name() + ".PopupMode: unsupported value " + value.Str);
    } else if (name == "BorderStyle") {
        if (!ReadEnum(value, {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow"},
                      FBorderStyle))
            throw EFormError(Name() + ".BorderStyle: unknown value " + value.Str);
    } else if (name == "BorderIcons") {
        // The set in the form file replaces the default of all three icons: [biSystemMenu] leaves
        // a form without minimise and maximise boxes, and an empty set removes all three.
        FBorderIcons = {};
        for (const std::string& item : value.Items) {
            TBorderIcon icon;
            if (!ReadEnum(TFormValue{TFormValue::Kind::Ident, 0, item, {}},
                          {"biSystemMenu", "biMinimize", "biMaximize"}, icon))
                throw EFormError(Name() + ".BorderIcons: unknown value " + item);
            FBorderIcons.Include(icon);
        }
    } else if (name == "KeyPreview")
        KeyPreview = value.AsBool();
    else if (name == "Constraints.MinWidth")
        MinWidth = value.AsInt();
    else if (name == "Constraints.MinHeight")
        MinHeight = value.AsInt();
    else
        TWinControl::SetProperty(name, value);
}

void TForm::CreateParams(TCreateParams& params) {
    // The base class has to go first: the border style then replaces its Style completely, while
    // ExStyle bits are only added to what it chose.
    TWinControl::CreateParams(params);
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone:
        params.Style = WS_POPUP;
        break;
    case TFormBorderStyle::bsSingle:
        params.Style = WS_OVERLAPPED | WS_CAPTION;
        break;
    case TFormBorderStyle::bsSizeable:
        params.Style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
        break;
    case TFormBorderStyle::bsDialog:
        params.Style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    case TFormBorderStyle::bsToolWindow:
        params.Style = WS_POPUP | WS_CAPTION;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FBorderStyle != TFormBorderStyle::bsNone) {
        if (FBorderIcons.Contains(TBorderIcon::biSystemMenu))
            params.Style |= WS_SYSMENU;
        // A dialog gets no minimise or maximise box, whatever BorderIcons holds. A form with
        // bsNone skips the whole block, as it has no caption to carry buttons.
        if (FBorderStyle != TFormBorderStyle::bsDialog) {
            if (FBorderIcons.Contains(TBorderIcon::biMinimize))
                params.Style |= WS_MINIMIZEBOX;
            if (FBorderIcons.Contains(TBorderIcon::biMaximize))
                params.Style |= WS_MAXIMIZEBOX;
        }
    }
    params.Style |= WS_CLIPCHILDREN;
    params.Parent = FPopupParent ? FPopupParent->Handle() : nullptr;
    if (FFormStyle != TFormStyle::fsNormal)
        params.ExStyle |= WS_EX_TOPMOST;
    if (Application && Application->MainForm() == this && Application->MainFormOnTaskBar)
        params.ExStyle |= WS_EX_APPWINDOW;
}

void TForm::FocusOnActivate(TWinControl* control) {
    // The window handle is kept rather than the control's pointer, so WM_ACTIVATE can test it with
    // IsChild and pass over a control whose window has gone in the meantime.
    FFocusOnActivate = control ? control->Handle() : nullptr;
}

void TForm::SetFormStyle(TFormStyle style) {
    FFormStyle = style;
    // An existing window has to be moved between the topmost and the normal windows by hand; one
    // still to be made picks the style up in CreateParams.
    if (HandleAllocated())
        SetWindowPos(Handle(), style == TFormStyle::fsNormal ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0,
                     0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetPopupParent(TForm* parent) {
    FPopupParent = parent;
    // For a top-level window GWLP_HWNDPARENT sets the owner, not a parent, so the form stays a
    // window of its own. Without a window yet, CreateParams passes the owner on.
    if (HandleAllocated())
        SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT,
                          reinterpret_cast<LONG_PTR>(parent ? parent->Handle() : nullptr));
}

void TForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

void TForm::Show() {
    const HWND h = Handle();
    if (!FVisible) {
        // Set before OnShow, so a Show called from the handler does not fire the event again.
        FVisible = true;
        // As in the class library, OnShow runs before the window appears, so a handler may
        // still move or resize it.
        if (OnShow)
            OnShow(this);
    }
    // The bounds are read only now because OnShow may have changed them. Stacking order and
    // activation are left to the two calls below, which also run for a form that is already
    // visible and so bring it forward.
    SetWindowPos(h, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
}

void TForm::Hide() {
    if (FVisible) {
        // Cleared before OnHide runs, so a Hide from the handler ends at once. The check below
        // avoids making a window only to hide it.
        FVisible = false;
        if (HandleAllocated())
            ShowWindow(Handle(), SW_HIDE);
        if (OnHide)
            OnHide(this);
    }
}

TModalResult TForm::ShowModal() {
    // The other windows of the thread are disabled while the form is modal.
    struct TDisabled {
        HWND Self;
        std::vector<HWND> Windows;
    } disabled{Handle(), {}};
    // Has to be read before Show, which moves the activation to this form.
    const HWND activeBefore = GetActiveWindow();
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* d = reinterpret_cast<TDisabled*>(data);
            // Only windows that were still enabled are listed, which makes nested modal forms
            // work. If a first dialog has disabled the main form and opens a second one, the
            // second lists just the first dialog; when it ends, the main form stays disabled until
            // the first ends too.
            if (window != d->Self && IsWindowEnabled(window)) {
                EnableWindow(window, FALSE);
                d->Windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    FModal = true;
    // Cleared before Show and not after it, so a result set in OnShow survives and the loop below
    // ends without waiting for a message.
    FModalResult = mrNone;
    Show();
    for (bool quit = false; !quit;) {
        while (FModalResult == mrNone) {
            if (!Application || !Application->HandleOneMessage()) {
                FModalResult = mrCancel;
                quit = true;
                break;
            }
        }
        // The result closes the form: its close event runs, and caNone keeps it open (unless
        // the application is quitting).
        TCloseAction action = TCloseAction::caHide;
        if (OnClose)
            OnClose(this, action);
        if (action != TCloseAction::caNone)
            break;
        // After caNone the result is cleared and the loop waits for the next one. On a quit
        // mrCancel stays, because another round would only meet the same quit message, which
        // HandleOneMessage has put back.
        if (!quit)
            FModalResult = mrNone;
    }
    // This comes before Hide: when the active window disappears, Windows activates another one but
    // passes over disabled windows, so a different program could come to the front.
    for (HWND window : disabled.Windows)
        EnableWindow(window, TRUE);
    FModal = false;
    Hide();
    // Handlers may have destroyed or hidden the earlier window while the loop ran.
    if (activeBefore && activeBefore != disabled.Self && IsWindow(activeBefore) &&
        IsWindowVisible(activeBefore))
        SetActiveWindow(activeBefore);
    return FModalResult;
}

void TForm::SetModalResult(TModalResult result) {
    FModalResult = result;
    // The loop waits for a posted message: a result set while a sent message (a click from
    // another thread, BM_CLICK) is handled would otherwise wait for the next input.
    if (FModal && result != mrNone && HandleAllocated())
        PostMessageW(Handle(), WM_NULL, 0, 0);
}

void TForm::Close() {
    if (FModal) {
        bool canClose = true;
        if (OnCloseQuery)
            OnCloseQuery(this, canClose);
        // A modal form is not hidden here: the result wakes the loop in ShowModal, which fires
        // OnClose and hides the form. A result already set is kept, so a close after mrOk does not
        // turn it into mrCancel.
        if (canClose && FModalResult == mrNone)
            SetModalResult(mrCancel);
        return;
    }
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    if (!canClose)
        return;
    TCloseAction action = Application && Application->MainForm() == this ? TCloseAction::caFree
                                                                         : TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone)
        return;
    // For the main form each action except caNone ends the program's loop, so the difference
    // between hiding, minimising and freeing matters only to the other forms.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == TCloseAction::caMinimize)
        ShowWindow(Handle(), SW_MINIMIZE);
    else
        Hide();
    // Freeing from inside one of its own handlers would pull the object away under the
    // caller: the release is posted and done from the message loop.
    if (action == TCloseAction::caFree)
        PostMessageW(Handle(), WM_APP + 0x3FF0, 0, 0);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETMINMAXINFO:
        if (MinWidth > 0 || MinHeight > 0) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // The limits count pixels at 96 per inch: a MinWidth of 400 at 144 pixels per inch
            // becomes 600. The larger of this and Windows' own minimum wins, so a limit of 0
            // changes nothing.
            const int ppi = Screen ? Screen->PixelsPerInch() : 96;
            info->ptMinTrackSize.x =
                std::max<LONG>(info->ptMinTrackSize.x, MulDiv(MinWidth, ppi, 96));
            info->ptMinTrackSize.y =
                std::max<LONG>(info->ptMinTrackSize.y, MulDiv(MinHeight, ppi, 96));
            return 0;
        }
        break;
    case WM_ACTIVATE: {
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The focus comes back here when the form is activated again.
            const HWND focus = GetFocus();
            // A focus on the form's own window, or none, leaves an earlier wish from
            // FocusOnActivate in place.
            if (focus && IsChild(Handle(), focus))
                FFocusOnActivate = focus;
        }
        // The default gives the focus to the form's window; the control that should have it
        // gets it afterwards, and OnActivate may still move it.
        const LRESULT result = TWinControl::WndProc(msg, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE) {
            // Deactivation does not clear this, so ActiveForm() still names the last active form
            // while another program is in front.
            Screen->FActiveForm = this;
            if (FFocusOnActivate && IsChild(Handle(), FFocusOnActivate) &&
                IsWindowVisible(FFocusOnActivate) && IsWindowEnabled(FFocusOnActivate))
                ::SetFocus(FFocusOnActivate);
            // The wish counts for one activation and is dropped even if the control could not take
            // the focus, so it cannot pull the focus back later.
            FFocusOnActivate = nullptr;
            if (!FActive) {
                FActive = true;
                if (OnActivate)
                    OnActivate(this);
            }
        } else if (FActive) {
            FActive = false;
            if (OnDeactivate)
                OnDeactivate(this);
        }
        return result;
    }
    case WM_CLOSE:
        // The default handling would destroy the window; returning 0 leaves its fate to the close
        // events and their action.
        Close();
        return 0;
    case WM_MOVE:
    case WM_SIZE: {
        if (msg == WM_SIZE)
            FWindowState = wParam == SIZE_MINIMIZED   ? TWindowState::wsMinimized
                           : wParam == SIZE_MAXIMIZED ? TWindowState::wsMaximized
                                                      : TWindowState::wsNormal;
        // A minimised window sits at an iconic position; the form keeps its own bounds.
        if (IsIconic(Handle()))
            break;
        RECT r;
        // These are screen coordinates with the frame included, the same measure that Show gives
        // to SetWindowPos.
        GetWindowRect(Handle(), &r);
        FLeft = r.left, FTop = r.top, FWidth = r.right - r.left, FHeight = r.bottom - r.top;
        break;
    }
    case WM_APP + 0x3FF0:
        // The object is gone after this call, so the case must return at once and touch no member.
        Free(this);
        return 0;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

TMonitor TForm::Monitor() const {
    // The stored bounds are used because a minimised window does not update them: the answer is
    // the monitor the form comes back to.
    const RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
    return TMonitor(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

// ---- TMonitor ----

namespace {
TRect ToTRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}
} // namespace

TRect TMonitor::BoundsRect() const {
    MONITORINFO info{};
    // GetMonitorInfoW refuses a structure without its size. It also fails for a monitor that has
    // been removed, and the caller then gets a default rectangle.
    info.cbSize = sizeof(info);
    return GetMonitorInfoW(FHandle, &info) ? ToTRect(info.rcMonitor) : TRect{};
}

TRect TMonitor::WorkareaRect() const {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    return GetMonitorInfoW(FHandle, &info) ? ToTRect(info.rcWork) : TRect{};
}

// ---- TApplication ----

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    // System colours come from Windows' current colour scheme.
    SysColorToRGB = [](int index) { return static_cast<TColor>(GetSysColor(index)); };
    // These names connect the class names in form files with C++ types.
    RegisterComponentClass<TTimer>("TTimer");
    RegisterComponentClass<TTrayIcon>("TTrayIcon");
    RegisterComponentClass<TPopupMenu>("TPopupMenu");
    RegisterComponentClass<TMenuItem>("TMenuItem");
    RegisterComponentClass<TImageList>("TImageList");
    RegisterComponentClass<TLabel>("TLabel");
    RegisterComponentClass<TPanel>("TPanel");
    RegisterComponentClass<TImage>("TImage");
    RegisterComponentClass<TToolBar>("TToolBar");
    RegisterComponentClass<TToolButton>("TToolButton");
    RegisterComponentClass<TEdit>("TEdit");
    RegisterComponentClass<TButton>("TButton");
    RegisterComponentClass<TBitBtn>("TBitBtn");
    RegisterComponentClass<TCheckBox>("TCheckBox");
    RegisterComponentClass<TRadioButton>("TRadioButton");
    RegisterComponentClass<TProgressBar>("TProgressBar");
    RegisterComponentClass<TComboBox>("TComboBox");
    RegisterComponentClass<TMemo>("TMemo");
    RegisterComponentClass<TSpinEdit>("TSpinEdit");
    RegisterComponentClass<TScrollBox>("TScrollBox");
    RegisterComponentClass<TActionList>("TActionList");
    RegisterComponentClass<TAction>("TAction");
}

void TApplication::Notification(TComponent* c, TOperation op) {
    // MainForm() gives null from here on instead of a pointer to a form being removed.
    if (op == TOperation::opRemove && c == FMainForm)
        FMainForm = nullptr;
}

bool TApplication::HandleMessage(MSG& msg) {
    try {
        // Help comes first, so F1 over a control with a help context does not reach an action that
        // has F1 as its shortcut.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && HelpKeyDown(msg.hwnd))
            return true;
        // A key taken here is not translated either, so no WM_CHAR follows that would type into
        // the focused control.
        if (ActionShortCutKeyDown(msg) || KeyPressesButton(msg))
            return true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    } catch (...) {
        // Second net: the window procedures catch already.
        HandleException(this);
    }
    return msg.message != WM_QUIT;
}

void TApplication::Run() {
    if (FMainForm && ShowMainForm)
        FMainForm->Show();
    MSG msg;
    BOOL got = TRUE;
    // The flag is needed beside the quit message: ProcessMessages, called from a handler, takes
    // that message off the queue and leaves only FTerminated to end this loop.
    while (!FTerminated) {
        got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0)
            break;
        HandleMessage(msg);
    }
    // Ended by Terminate from a handler: its quit message is still queued. Left there it would
    // close the next message box (one shown while the program shuts down) as it opens, and end
    // the next loop before it starts.
    if (got > 0)
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    FTerminated = true;
}

void TApplication::Terminate() {
    // Repeated calls post a single quit message, which matches the single one that Run takes out
    // at its end.
    if (!FTerminated) {
        FTerminated = true;
        PostQuitMessage(0);
    }
}

bool TApplication::HandleOneMessage() {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW gives 0 for the quit message and -1 for a failure. A failure is passed on as a
    // quit with code 0, so the outer loop ends as well.
    if (got <= 0) {
        // The quit message stays for the loop outside.
        PostQuitMessage(got == 0 ? int(msg.wParam) : 0);
        return false;
    }
    HandleMessage(msg);
    return true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            FTerminated = true;
            break;
        }
        HandleMessage(msg);
    }
}

void TApplication::HandleException(TObject* Sender) {
    // This finds an exception only while a catch block is active, as in HandleMessage; elsewhere e
    // is null and the text stays "Unknown error".
    const std::exception_ptr e = std::current_exception();
    if (OnException) {
        try {
            OnException(Sender, e);
            return;
        } catch (...) {
            // An exception inside the handler falls back to the plain message below.
        }
    }
    std::string text = "Unknown error";
    // Throwing again is how the type behind an exception_ptr is reached. Anything not derived from
    // std::exception keeps the general text.
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        text = ex.what();
    } catch (...) {
    }
    MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(FTitle).c_str(),
                MB_ICONERROR | MB_OK);
}

// ---- TScreen ----

int TScreen::PixelsPerInch() const {
    if (FPixelsPerInch == 0) {
        const HDC dc = GetDC(nullptr);
        const int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc)
            ReleaseDC(nullptr, dc);
        // Without a screen device context or a usable answer the value is 96, so the result is
        // always above zero.
        FPixelsPerInch = ppi > 0 ? ppi : 96;
    }
    return FPixelsPerInch;
}

TRect TScreen::WorkAreaRect() const {
    // The whole primary screen is the answer that remains if the call below fails.
    RECT r{0, 0, Width(), Height()};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return ToTRect(r);
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor != FCursor) {
        FCursor = cursor;
        ::SetCursor(Cursors(cursor));
    }
}

HCURSOR TScreen::Cursors(TCursor cursor) {
    const wchar_t* id = IDC_ARROW;
    switch (cursor) {
    case crIBeam:
        id = IDC_IBEAM;
        break;
    case crHourGlass:
        id = IDC_WAIT;
        break;
    case crAppStart:
        id = IDC_APPSTARTING;
        break;
    case crHandPoint:
        id = IDC_HAND;
        break;
    default:
        break;
    }
    // With a null module this is a shared system cursor, which callers must not destroy.
    return LoadCursorW(nullptr, id);
}

namespace {
int CALLBACK AddFontFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
    auto& names = *reinterpret_cast<std::set<std::string>*>(data);
    // Vertical variants ("@Name") are not families of their own.
    if (lf->lfFaceName[0] != L'@')
        names.insert(WideToUtf8(lf->lfFaceName));
    // A non-zero result keeps the enumeration going.
    return 1;
}
} // namespace

const std::vector<std::string>& TScreen::Fonts() const {
    if (!FFontsRead) {
        // Set before the reading, so a failed attempt leaves an empty list and is not repeated.
        FFontsRead = true;
        std::set<std::string> names;
        LOGFONTW lf{};
        // This character set with an empty face name asks for all families in all character sets.
        // The same family can therefore be reported several times, and the set keeps one of each.
        lf.lfCharSet = DEFAULT_CHARSET;
        const HDC dc = GetDC(nullptr);
        if (dc) {
            EnumFontFamiliesExW(dc, &lf, AddFontFamily, reinterpret_cast<LPARAM>(&names), 0);
            ReleaseDC(nullptr, dc);
        }
        FFonts.assign(names.begin(), names.end());
    }
    return FFonts;
}

bool TScreen::HasFont(const std::string& name) const {
    // The ordinal comparison ignores case without regard to the user's language: "arial" finds
    // "Arial".
    const std::wstring wanted = Utf8ToWide(name);
    return std::any_of(Fonts().begin(), Fonts().end(), [&](const std::string& font) {
        return CompareStringOrdinal(Utf8ToWide(font).c_str(), -1, wanted.c_str(), -1, TRUE) ==
               CSTR_EQUAL;
    });
}

// ---- form resources ----

std::string LoadFormResource(const std::string& className) {
    std::wstring name = Utf8ToWide(className);
    // The name is changed in place: a class TMainForm is looked up as TMAINFORM.
    CharUpperW(name.data());
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC res = FindResourceW(module, name.c_str(), L"FORMDATA");
    if (!res)
        return "";
    const HGLOBAL data = LoadResource(module, res);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        return "";
    // The length comes from the resource, since its bytes need not end in a NUL. The text is
    // copied, and the locked resource needs no release.
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, res));
}
