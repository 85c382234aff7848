/*
 * Keeps each control object in step with its window: the setters change the object's fields first
 * and then the window, if there is one. A window is made by Handle() or when a control gets a
 * parent that already has one; CreateHandle goes through CreateParams and ties object and window
 * together through FHandle. Messages then run from the static procedure to Dispatch, WindowProc,
 * WndProc and last DefaultHandler. WM_NCDESTROY stops at the static procedure, which clears
 * FHandle, so the same object can make a new window later.
 */
#include "platform/forms/controls.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

#include <algorithm>
#include <commctrl.h>
#include <set>

namespace {

// The window property that names the control of a subclassed system window.
constexpr wchar_t SystemControlProperty[] = L"DriftpadControl";

} // namespace

TShiftState KeyboardShiftState() {
    TShiftState shift;
    // The high bit of the 16-bit result marks a held key, so a held key reads as negative; the
    // toggle bit alone gives 1 and does not count.
    if (GetKeyState(VK_SHIFT) < 0)
        shift.Include(TShiftStateEnum::ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(TShiftStateEnum::ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        shift.Include(TShiftStateEnum::ssAlt);
    return shift;
}

std::optional<int> ScrollRequestPosition(HWND window, int bar, int code, int position,
                                         int lineStep) {
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window, bar, &info);
    // A page is never smaller than a line: with a line step of 16 and nPage 0, paging moves by 16.
    // The results below are not limited to the scroll range; at position 5 a line up gives -11.
    const int page = std::max(lineStep, int(info.nPage));
    switch (code) {
    case SB_LINEUP:
        return position - lineStep;
    case SB_LINEDOWN:
        return position + lineStep;
    case SB_PAGEUP:
        return position - page;
    case SB_PAGEDOWN:
        return position + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The position comes from GetScrollInfo because the scroll message itself carries only 16
        // bits of it.
        return info.nTrackPos;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        // The end of the range, not the start of the last page: for a range of 0 to 99 with a page
        // of 20 this gives 99, while the bar itself stops at 80.
        return info.nMax;
    default:
        return std::nullopt;
    }
}

// In a destructor the call reaches TControl's own SetParent, not an override, so it just takes the
// pointer out of the parent's list.
TControl::~TControl() {
    if (FParent)
        SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    // Asked before anything changes: if it raises, the control is still in its old parent's list
    // and FParent still matches.
    if (parent)
        parent->ValidateInsert(this);
    if (FParent) {
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FParent = parent;
    if (FParent)
        FParent->FControls.push_back(this);
}

void TControl::SetParentComponent(TComponent* parent) {
    // A parent that is null or not a windowed control gives null here, which takes the control out
    // of its present parent.
    SetParent(dynamic_cast<TWinControl*>(parent));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    FLeft = left, FTop = top, FWidth = width, FHeight = height;
}

void TControl::SetProperty(const std::string& name, const TFormValue& value) {
    // Pixel values of form files are at 96 pixels per inch; the class library scales them to the
    // screen rounding to the nearest pixel, as its own form scaling does.
    const auto scaled = [&] {
        // At 120 pixels per inch a value of 15 becomes 18.75 and so 19. Without a Screen the value
        // is taken as it is.
        return Screen ? MulDiv(value.AsInt(), Screen->PixelsPerInch(), 96) : value.AsInt();
    };
    if (name == "Left")
        SetLeft(scaled());
    else if (name == "Top")
        SetTop(scaled());
    else if (name == "Width" || name == "ClientWidth")
        SetWidth(scaled());
    else if (name == "Height" || name == "ClientHeight")
        SetHeight(scaled());
    else if (name == "Caption")
        SetCaption(value.Str);
    else if (name == "Visible")
        SetVisible(value.AsBool());
    else if (name == "Hint")
        SetHint(value.Str);
    else if (name == "ShowHint")
        SetShowHint(value.AsBool());
    else if (!SetAppearanceProperty(name, value))
        TComponent::SetProperty(name, value);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    // WndProc is virtual and looked up when a message arrives, so the override of a derived class
    // is reached although this is set in the base constructor.
    WindowProc = [this](TMessage& m) { m.Result = WndProc(m.Msg, m.WParam, m.LParam); };
}

TWinControl::~TWinControl() {
    // The controls inside go while this window still exists, then the window itself.
    DestroyComponents();
    // What is left has another owner and must outlive this parent. Each SetParent(nullptr) removes
    // the control from FControls, which ends the loop, and a windowed one destroys its own window
    // on the way.
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
    DestroyHandle();
}

HWND TWinControl::Handle() {
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

void TWinControl::CreateParams(TCreateParams& params) {
    params.WindowClass = Utf8ToWide(ClassName());
    params.Caption = Utf8ToWide(FCaption);
    params.X = FLeft, params.Y = FTop, params.Width = FWidth, params.Height = FHeight;
    params.Parent = FParent ? FParent->Handle() : FParentWindow;
    // A control without a parent control starts hidden, whatever FVisible says, until something
    // shows its window.
    if (FVisible && FParent)
        params.Style |= WS_VISIBLE;
    if (!FEnabled)
        params.Style |= WS_DISABLED;
}

void TWinControl::RegisterWindowClass(const std::wstring& name) {
    // Window classes last for the whole process, so each name is registered once, however many
    // controls share it.
    static std::set<std::wstring> registered;
    if (registered.count(name))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Without this style Windows sends no double-click messages to the window.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows expects a system colour index plus one here, so that index 0 differs from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);
    registered.insert(name);
}

void TWinControl::CreateHandle() {
    TCreateParams params;
    CreateParams(params);
    if (params.SystemClass) {
        const HWND window =
            CreateWindowExW(params.ExStyle, params.WindowClass.c_str(), params.Caption.c_str(),
                            params.Style, params.X, params.Y, params.Width, params.Height,
                            params.Parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window) {
            // A system class has its own window procedure, so the messages sent during creation do
            // not reach the object; it is attached only from here on.
            FHandle = window;
            FSystemControl = true;
            SetPropW(window, SystemControlProperty, this);
            SetWindowSubclass(window, SystemSubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
        }
    } else {
        RegisterWindowClass(params.WindowClass);
        // The last argument carries the object to StaticWndProc, which sets FHandle at
        // WM_NCCREATE. That is why the returned handle is not used and the check below looks at
        // FHandle for both kinds of window.
        CreateWindowExW(params.ExStyle, params.WindowClass.c_str(), params.Caption.c_str(),
                        params.Style, params.X, params.Y, params.Width, params.Height,
                        params.Parent, nullptr, GetModuleHandleW(nullptr), this);
    }
    if (!FHandle)
        throw Exception("Cannot create the window of " + Name());
    // Hint and ShowHint may have been set while there was no window to attach the tool to.
    if (FShowHint)
        HintChanged();
    // The windows of the controls inside follow their parent's.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->Handle();
}

void TWinControl::DestroyHandle() {
    if (FHandle)
        DestroyWindow(FHandle); // WM_NCDESTROY clears FHandle
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // The fields come first because SetWindowPos sends its size and move messages before it
    // returns, and their handlers should see the new bounds.
    TControl::SetBounds(left, top, width, height);
    if (FHandle)
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TWinControl::ClientWidth() const {
    RECT r;
    return FHandle && GetClientRect(FHandle, &r) ? r.right - r.left : FWidth;
}

int TWinControl::ClientHeight() const {
    RECT r;
    return FHandle && GetClientRect(FHandle, &r) ? r.bottom - r.top : FHeight;
}

void TControl::SetHint(const std::string& hint) {
    if (hint == FHint)
        return;
    FHint = hint;
    HintChanged();
}

void TControl::SetShowHint(bool show) {
    if (show == FShowHint)
        return;
    FShowHint = show;
    HintChanged();
}

void TWinControl::SetClientWidth(int width) {
    // The difference is the frame: with a width of 200 and an inner width of 184, asking for 300
    // sets 316. Before the window exists both widths are equal and the frame counts as 0.
    SetWidth(width + (Width() - ClientWidth()));
}

void TWinControl::SetClientHeight(int height) {
    SetHeight(height + (Height() - ClientHeight()));
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus() {
    // Focusing a window of a hidden form would activate the form before it shows: the form
    // gives the focus when it is activated instead.
    const HWND root = GetAncestor(Handle(), GA_ROOT);
    // When the control is itself the top window, or the hidden root is not a TForm, the focus is
    // set directly below.
    if (root != Handle() && !IsWindowVisible(root)) {
        if (auto* form = dynamic_cast<TForm*>(FindControl(root))) {
            form->FocusOnActivate(this);
            return;
        }
    }
    ::SetFocus(Handle());
}

void TWinControl::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    // SW_SHOWNA shows the window without activating it, so the active window stays as it was.
    if (FHandle)
        ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetParent(TWinControl* parent) {
    // Repeated from the base because the steps below act on the window: without it,
    // SetParent(nullptr) on a parentless control would destroy its window.
    if (parent == FParent)
        return;
    TControl::SetParent(parent);
    // Without a window, one is made only if the new parent has its own; otherwise it follows when
    // the parent's CreateHandle goes through its controls. Losing the parent destroys the window
    // but keeps the object and its fields.
    if (!FHandle) {
        if (FParent && FParent->HandleAllocated())
            Handle();
    } else if (FParent) {
        ::SetParent(FHandle, FParent->Handle());
    } else {
        DestroyHandle();
    }
}

void TWinControl::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    if (FHandle)
        SetWindowTextW(FHandle, Utf8ToWide(caption).c_str());
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The shared handling goes first: a message it reports as done reaches neither the registered
    // handlers nor DefaultHandler.
    if (TMessage m{msg, wParam, lParam, 0}; HandleControlMessage(m))
        return m.Result;
    if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
        // The screen's cursor (an hourglass while busy) overrides every control's own.
        TCursor cursor = Screen ? Screen->Cursor() : crDefault;
        // DefWindowProc offers a child's WM_SETCURSOR to its parent first, with the child's window
        // in wParam. Without this comparison a parent's cursor would replace, for example, the
        // I-beam of an edit inside it.
        if (cursor == crDefault && reinterpret_cast<HWND>(wParam) == FHandle)
            cursor = FCursor;
        if (cursor != crDefault) {
            ::SetCursor(TScreen::Cursors(cursor));
            return TRUE;
        }
    }
    const auto it = FMessageHandlers.find(msg);
    if (it != FMessageHandlers.end()) {
        TMessage m{msg, wParam, lParam, 0};
        // The handler replaces the default handling altogether; the result is 0 unless it sets
        // Result.
        it->second(m);
        return m.Result;
    }
    return DefaultHandler(msg, wParam, lParam);
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
    // This carries on to the system class's own procedure; DefWindowProcW would bypass it, and an
    // edit or button would lose its built-in behaviour.
    if (FSystemControl)
        return DefSubclassProc(FHandle, msg, wParam, lParam);
    return DefWindowProcW(FHandle, msg, wParam, lParam);
}

LRESULT TWinControl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Done ahead of WindowProc, while the window handle is still valid and whatever a replaced
    // WindowProc does with the message.
    if (msg == WM_DESTROY && FShowHint)
        DropHintTool();
    // An exception must not unwind through the Windows code that called the window procedure, so
    // it ends here and the message answers 0.
    try {
        TMessage m{msg, wParam, lParam, 0};
        WindowProc(m);
        return m.Result;
    } catch (...) {
        Application->HandleException(this);
        return 0;
    }
}

TWinControl* TWinControl::SystemControlOf(HWND window) {
    return static_cast<TWinControl*>(GetPropW(window, SystemControlProperty));
}

LRESULT CALLBACK TWinControl::SystemSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                                 UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<TWinControl*>(data);
    if (msg == WM_NCDESTROY) {
        // The procedure and the id 1 must match those given to SetWindowSubclass, as together they
        // identify the subclass.
        RemoveWindowSubclass(hwnd, SystemSubclassProc, 1);
        RemovePropW(hwnd, SystemControlProperty);
        if (self && self->FHandle == hwnd) {
            self->FHandle = nullptr;
            self->FSystemControl = false;
        }
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    if (!self || self->FHandle != hwnd)
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    return self->Dispatch(msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* self;
    if (msg == WM_NCCREATE) {
        self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before the message is dispatched, because handlers running inside CreateWindowExW,
        // and DefaultHandler itself, already use FHandle.
        self->FHandle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // stored yet.
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->Dispatch(msg, wParam, lParam);
}
